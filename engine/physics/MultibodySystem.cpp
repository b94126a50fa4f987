/*
 * Empties a multibody system, looks up its parts by name, refreshes its constraints from the
 * bodies' current poses and moves bodies as one rigid assembly. The constraints refer to bodies by
 * pointer into the system's body array, which is how PlaceRigidly turns them back into indices.
 */
#include "engine/physics/MultibodySystem.h"

#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

#include <array>

void MultibodySystem::Clear()
{
    mBody.reset();
    mJoint.reset();
    mHinge.reset();
    mBar.reset();
    mNumBodies = 0;
    mNumJoints = 0;
    mNumHinges = 0;
    mNumBars = 0;
    mNumUnknowns = 0;
    mConsMatrix.reset();
    mOwnedRows.reset();
    mOwnedRhs.reset();
    // Cleared together with the owned arrays, so that neither pointer outlasts storage just freed.
    mRows = nullptr;
    mRhs = nullptr;
    mKernel = nullptr;
    mSolver.Release();
    mStepOpen = false;
    mStepFailed = false;
    mLastSolveFailed = false;
    mHoldsFactors = false;
    mLastStepPutBack = false;
    mFailedSteps = 0;
}

RigidBody* MultibodySystem::FindBody(const char* name)
{
    for (int32_t i = 0; i < mNumBodies; ++i)
    {
        if (platform::EqualsNoCase(mBody[i].mName, name))
            return &mBody[i];
    }
    return nullptr;
}

Bar* MultibodySystem::FindBar(const char* name)
{
    for (int32_t i = 0; i < mNumBars; ++i)
    {
        // Unnamed bars are skipped, so an empty name finds no bar.
        if (!mBar[i].mName.empty() && platform::EqualsNoCase(mBar[i].mName, name))
            return &mBar[i];
    }
    return nullptr;
}

void MultibodySystem::ClearForces()
{
    for (int32_t i = 0; i < mNumBodies; ++i)
    {
        mBody[i].mForce = {};
        mBody[i].mTorque = {};
    }
}

// Flattened: the updates, called for every constraint of every solve, inline here.
[[gnu::flatten]] void MultibodySystem::UpdateConstraints()
{
    // Each update reads its bodies' orientations, and a bar's their positions too, so the results
    // hold only until a body moves.
    for (int32_t i = 0; i < mNumJoints; ++i)
        mJoint[i].Update();
    for (int32_t i = 0; i < mNumHinges; ++i)
        mHinge[i].Update();
    for (int32_t i = 0; i < mNumBars; ++i)
        mBar[i].Update();
}

int32_t MultibodySystem::PlaceRigidly(RigidBody* reference, const Vector3d& position, const Vector3d& angles,
                                      bool connectedOnly)
{
    // The marks below have a fixed size of kMaxBodies, so a larger system is left unmoved.
    DIALOG_ASSERT_TEXT(mNumBodies <= kMaxBodies, "mNumBodies <= (32)");
    if (mNumBodies > kMaxBodies)
        return mNumBodies;
    int32_t i = 0;
    while (i < mNumBodies && &mBody[i] != reference)
        ++i;
    DIALOG_ASSERT(i < mNumBodies);
    if (i >= mNumBodies)
        return mNumBodies;

    std::array<bool, kMaxBodies> marked{};
    if (connectedOnly)
    {
        marked[static_cast<size_t>(i)] = true;
        auto indexOf = [this](const RigidBody* body) { return static_cast<size_t>(body - mBody.get()); };
        // Spreads the marks over one enabled constraint; true when it marked a body.
        auto spread = [&](const auto& constraint)
        {
            if (constraint.IsDisabled())
                return false;
            bool& pos = marked[indexOf(constraint.mPosBody)];
            bool& neg = marked[indexOf(constraint.mNegBody)];
            // Equal marks mean that both ends are already reached or neither is yet, so there is
            // nothing to spread.
            if (pos == neg)
                return false;
            pos = neg = true;
            return true;
        };
        // Passes repeat until one marks nothing, because constraints come in no particular order.
        // From A, with joints listed B-C then A-B, the first pass marks B, the second C, and the
        // third ends the loop. spread stands before the || so that it runs for each constraint
        // even after added is true.
        for (bool added = true; added;)
        {
            added = false;
            for (int32_t c = 0; c < mNumJoints; ++c)
                added = spread(mJoint[c]) || added;
            for (int32_t c = 0; c < mNumHinges; ++c)
                added = spread(mHinge[c]) || added;
            for (int32_t c = 0; c < mNumBars; ++c)
                added = spread(mBar[c]) || added;
        }
    }
    else
    {
        marked.fill(true);
    }

    // Takes the reference from its present orientation to the requested one. This and origin are
    // fixed before the loop, which moves the reference too. With no change of angles, a reference
    // going from (1, 0, 0) to (0, 5, 0) takes a body at (3, 0, 0) to (2, 5, 0).
    const Matrix3d turn = Matrix3d::FromEuler(angles) * reference->mOri.Transposed();
    const Vector3d origin = reference->mPos;
    for (int32_t k = 0; k < mNumBodies; ++k)
    {
        if (!marked[static_cast<size_t>(k)])
            continue;
        RigidBody& body = mBody[k];
        body.mPos = turn.Transform(body.mPos - origin) + position;
        Vector3d euler;
        (turn * body.mOri).ToEuler(euler);
        body.SetOrientation(euler);
    }
    return mNumBodies;
}
