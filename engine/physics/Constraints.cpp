#include "engine/physics/Constraints.h"

#include "engine/physics/RigidBody.h"
#include "framework/RepeatedFailure.h"

#include <cmath>

void Joint::Update()
{
    mPosHalf->mWorldOffset = mPosBody->mOri.Transform(mPosHalf->mOffset);
    mNegHalf->mWorldOffset = mNegBody->mOri.Transform(mNegHalf->mOffset);
}

void Hinge::Update()
{
    // One half leads: its directions across the axis are turned with its body and the other
    // half's follow them. The positive half leads unless its body is spun by its owner (a
    // wheel on its hub), so that the constraint rows keep their directions over a step as
    // nearly as the carrier does.
    const bool negLeads = mPosBody->mSpunByOwner;
    HalfHinge& lead = negLeads ? *mNegHalf : *mPosHalf;
    HalfHinge& follow = negLeads ? *mPosHalf : *mNegHalf;
    const RigidBody& leadBody = negLeads ? *mNegBody : *mPosBody;
    const RigidBody& followBody = negLeads ? *mPosBody : *mNegBody;
    lead.mWorldU = leadBody.mOri.Transform(lead.mU);
    lead.mWorldV = leadBody.mOri.Transform(lead.mV);
    // Not normalised: the following axis stays a unit vector and u is nearly perpendicular.
    follow.mU = followBody.mOri.TransformTransposed(lead.mWorldU);
    follow.mV = follow.mAxis.Cross(follow.mU);
    follow.mU = follow.mV.Cross(follow.mAxis);
    follow.mWorldU = followBody.mOri.Transform(follow.mU);
    follow.mWorldV = followBody.mOri.Transform(follow.mV);
}

void Bar::Update()
{
    mPosHalf->mWorldOffset = mPosBody->mOri.Transform(mPosHalf->mOffset);
    mNegHalf->mWorldOffset = mNegBody->mOri.Transform(mNegHalf->mOffset);
    const Vector3d d = (mPosBody->mPos + mPosHalf->mWorldOffset) - (mNegBody->mPos + mNegHalf->mWorldOffset);
    // Scaled as NormalizeIfNonZero does, into a new value, and the check after the stores:
    // with the check's call first, the direction waited on the stack across it and was read
    // back as a pair before its stores had landed.
    const double len2 = d.LengthSquared();
    const Vector3d dir = len2 > 0.0 ? d * (1.0 / std::sqrt(len2)) : d;
    mPosHalf->mWorldDir = dir;
    mNegHalf->mWorldDir = dir;
    // A bar whose ends meet has no direction: it holds nothing this step rather than filling
    // the solve with values that are not numbers.
    DIALOG_ASSERT_EACH_STEP(d.LengthSquared() > 0.0 && "zero-length bar");
}

void Bar::ResetRestLength()
{
    const Vector3d pos = mPosBody->mPos + mPosBody->mOri.Transform(mPosHalf->mOffset);
    const Vector3d neg = mNegBody->mPos + mNegBody->mOri.Transform(mNegHalf->mOffset);
    const double length = (pos - neg).Length();
    mPosHalf->mRestLength = length;
    mNegHalf->mRestLength = length;
}

void RigidBody::AllocateHalves()
{
    mHJoint = std::make_unique<HalfJoint[]>(static_cast<size_t>(mNumHJoints));
    mHHinge = std::make_unique<HalfHinge[]>(static_cast<size_t>(mNumHHinges));
    mHBar = std::make_unique<HalfBar[]>(static_cast<size_t>(mNumHBars));
    mCapacityHJoints = mNumHJoints;
    mCapacityHHinges = mNumHHinges;
    mCapacityHBars = mNumHBars;
    const size_t termRows = static_cast<size_t>(NumTermRows());
    mTermColumns = std::make_unique<double[]>(9 * termRows);
    mPairRows = 0;
    mPairEntries.reset();
    mNumHJoints = 0;
    mNumHHinges = 0;
    mNumHBars = 0;
}

HalfJoint* RigidBody::AddHalfJoint(const Vector3d& point, int32_t row, uint8_t sign)
{
    if (mNumHJoints >= mCapacityHJoints)
        return nullptr;
    HalfJoint& half = mHJoint[mNumHJoints++];
    half.mOffset = mOri.TransformTransposed(point - mPos);
    half.mRow = row;
    half.mSign = sign;
    return &half;
}

HalfHinge* RigidBody::AddHalfHinge(const Vector3d& axis, int32_t row, uint8_t sign, Hinge* hinge)
{
    if (mNumHHinges >= mCapacityHHinges)
        return nullptr;
    HalfHinge& half = mHHinge[mNumHHinges++];
    MakeBasis(mOri.TransformTransposed(axis), half.mAxis, half.mU, half.mV);
    half.mHinge = hinge;
    half.mRow = row;
    half.mSign = sign;
    return &half;
}

HalfBar* RigidBody::AddHalfBar(const Vector3d& point, int32_t row, uint8_t sign, double restLength)
{
    if (mNumHBars >= mCapacityHBars)
        return nullptr;
    HalfBar& half = mHBar[mNumHBars++];
    half.mOffset = mOri.TransformTransposed(point - mPos);
    half.mRow = row;
    half.mSign = sign;
    half.mRestLength = restLength;
    return &half;
}
