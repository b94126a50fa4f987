/*
 * Bends a pit crew's fixed motions to the real car: a fuel man's nozzle is blended to the filler
 * and his hands follow it, carried actors ride on a carrier's node, and a hose is laid along a
 * curve. BuildCrewControllers creates what an actor's type needs, gives it to the skeleton to own
 * and keeps raw pointers in the actor. UpdateControllerTargets copies the filler data into them,
 * and their Update methods turn it into node matrices. FuelController switches both HandIKSolver
 * objects and leaves them its mRoll, so it has to update before they do.
 */
#include "app/race/PitCrewControllers.h"

#include "app/animation/SkeletalMotion.h"
#include "app/race/PitCrew.h"
#include "app/race/PitCrewActor.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMath.h"
#include "engine/util/Rotation.h"

#include <algorithm>
#include <cmath>

namespace qorv
{
namespace
{

// A zero vector comes back unchanged instead of being divided by its length.
Vector3 HoseUnit(const Vector3& v)
{
    const float length = std::sqrt(Vector3::Dot(v, v));
    return length > 0.0f ? v * (1.0f / length) : v;
}

Vector3 HoseCross(const Vector3& a, const Vector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector3 MatrixRow(const zelkMatrix& m, int r)
{
    return {m.m[r][0], m.m[r][1], m.m[r][2]};
}

// A matrix with the first axis along dir, the other two from the up hint, at position.
zelkMatrix AxisFrame(const Vector3& dir, const Vector3& upHint, const Vector3& position)
{
    // The hint need not be square to dir: z is taken square to both, then y square to z and x,
    // which gives three perpendicular unit rows. It must not be parallel to dir, though, as their
    // cross product is then zero and no second axis can be found.
    const Vector3 x = HoseUnit(dir);
    const Vector3 z = HoseUnit(HoseCross(x, upHint));
    const Vector3 y = HoseUnit(HoseCross(z, x));
    zelkMatrix m = zelkMatrix::Identity();
    const Vector3 axes[3] = {x, y, z};
    for (int r = 0; r < 3; ++r)
    {
        m.m[r][0] = axes[r].x;
        m.m[r][1] = axes[r].y;
        m.m[r][2] = axes[r].z;
    }
    m.m[3][0] = position.x;
    m.m[3][1] = position.y;
    m.m[3][2] = position.z;
    return m;
}

// The quaternion of the upper 3 x 3 of a row-vector matrix (whose rows are the axes).
Quat RowMatrixToQuaternion(const zelkMatrix& m)
{
    // The matrix keeps its axes as rows and the conversion wants them as columns, so the copy
    // swaps the indices.
    Matrix3 columns;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            columns(c, r) = m.m[r][c];
    return MatrixToQuaternion(columns);
}

} // namespace

FuelController::FuelController(AnimationActor* owner, ActorNode* cap, PitCrewActor* actor, HandIKSolver* left,
                               HandIKSolver* right)
    : Controller(owner), mCap(cap), mActor(actor), mLeft(left), mRight(right)
{
}

void FuelController::SetHands(bool on) const
{
    if (mLeft != nullptr)
        mLeft->SetEnabled(on);
    if (mRight != nullptr)
        mRight->SetEnabled(on);
}

// Derives the weight from how far the bound motion has run, and moves on to the next mode once it
// no longer plays. The share still to run, u, is squared to ease the blend: halfway through, u =
// 0.5 gives 0.75 when blending in and 0.25 when blending out. MODE_OFF takes the default case and
// leaves mBlend as it is.
void FuelController::UpdateBlend()
{
    const bool playing = mBound != nullptr && mOwner->GetMotionSystem().IsPlaying(mBound);
    const float length = playing && mBound->mMotion != nullptr ? mBound->mMotion->mLength : 0.0f;
    // A playing motion of zero length gives u = 0, the finished value of either blend, and avoids
    // a division by zero.
    const float u = playing && length > 0.0f ? 1.0f - static_cast<float>(mBound->mCurrentTime) / length : 0.0f;
    switch (mMode)
    {
    case MODE_BLEND_IN:
        if (playing)
        {
            mBlend = 1.0f - u * u;
        }
        else
        {
            // A fuel-in that ends early leaves the nozzle fully on.
            mMode = MODE_ON;
            mBound = nullptr;
            mBlend = 1.0f;
        }
        break;
    case MODE_BLEND_OUT:
        if (playing)
        {
            mBlend = u * u;
        }
        else
        {
            // The weight becomes exactly 0.0 here, which is what Update compares against to let go
            // of the hands.
            mMode = MODE_OFF;
            mBound = nullptr;
            mBlend = 0.0f;
        }
        break;
    case MODE_ON:
        mBlend = 1.0f;
        break;
    default:
        break;
    }
}

// Starts from the pose already in the cap's mWorld, moves it towards the filler by mBlend and
// records the roll this added for the hands.
void FuelController::Update()
{
    UpdateBlend();
    if (mBlend == 0.0f)
    {
        SetHands(false);
        return;
    }
    if (mCap == nullptr || mActor == nullptr || mActor->mCrew == nullptr)
        return;
    const float flip = mActor->mType == CREW_FTR ? 0.0f : 3.1415927f;
    const CrewCar& car = mActor->mCrew->mCar;
    // The filler goes from the car's body frame to the world, then to the crew's frame, and ends
    // as an offset from the actor. The car's pose is read on each update, so a moving car is
    // followed without setting mTarget again.
    const Vector3 world = Matrix3Transform(car.mOrientation, mTarget) + car.mPosition;
    const Vector3 d = mActor->mCrew->ToCrewLocal(world) - mActor->mPosition;
    const Quat goal = EulerToQuaternion({0.0f, flip, mTargetAngle});
    const zelkMatrix old = mCap->mWorld;
    Quat current = RowMatrixToQuaternion(old);
    Quat turned;
    QuaternionSlerp(turned, current, goal, mBlend);
    const Matrix3 r = QuaternionToMatrix(turned);
    zelkMatrix m = zelkMatrix::Identity();
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c)
            m.m[row][c] = r(c, row);
    // The position is mixed with the same weight as the rotation. At 0.75, an old z of 1 and a
    // goal of 3 give 0.75 * 3 + 0.25 * 1 = 2.5.
    for (int c = 0; c < 3; ++c)
    {
        const float dc = c == 0 ? d.x : c == 1 ? d.y : d.z;
        m.m[3][c] = mBlend * dc + (1.0f - mBlend) * old.m[3][c];
    }
    mCap->SetWorldMatrix(m);
    // The angle by which the cap was turned about z, read from its y axis before and after; old
    // was copied earlier for this. From an unturned cap to one turned by 0.5, the second atan2 is
    // -0.5, so the roll is 0 - (-0.5) = 0.5.
    mRoll = std::atan2(old.m[1][0], old.m[1][1]) - std::atan2(m.m[1][0], m.m[1][1]);
    SetHands(true);
}

// The blend state goes along, so a copy made in the middle of a blend starts at the same weight.
std::unique_ptr<Controller> FuelController::Clone(AnimationActor* owner) const
{
    auto copy = std::make_unique<FuelController>(owner, mCap, mActor, mLeft, mRight);
    copy->mBlend = mBlend;
    copy->mMode = mMode;
    copy->mBound = mBound;
    copy->mTarget = mTarget;
    copy->mTargetAngle = mTargetAngle;
    copy->mRoll = mRoll;
    copy->mEnabled = mEnabled;
    return copy;
}

// Solves the arm first and then turns the solved hand about z by the nozzle's roll. The loop
// leaves out row 3, so the hand keeps its position. Only the sine and cosine of the roll are used,
// so a difference beyond pi needs no wrapping.
void HandIKSolver::Update()
{
    TwoLinkIKSolver::Update();
    if (mFuel == nullptr || mEnd == nullptr)
        return;
    const float r = mFuel->mRoll;
    const float c = std::cos(r);
    const float s = std::sin(r);
    zelkMatrix m = mEnd->mWorld;
    for (int row = 0; row < 3; ++row)
    {
        const float x = m.m[row][0];
        const float y = m.m[row][1];
        m.m[row][0] = c * x - s * y;
        m.m[row][1] = c * y + s * x;
    }
    mEnd->SetWorldMatrix(m);
}

std::unique_ptr<Controller> HandIKSolver::Clone(AnimationActor* owner) const
{
    auto copy = std::make_unique<HandIKSolver>(owner, mUpper, mMiddle, mEnd);
    copy->SetGoalNode(mGoal);
    copy->SetBendDirection(mBend);
    copy->mFuel = mFuel;
    copy->SetEnabled(mEnabled);
    return copy;
}

void AttachController::Update()
{
    if (mTarget == nullptr || mNode == nullptr)
        return;
    if (mTarget->mHose != nullptr && !mTarget->mHoseBones.empty())
    {
        // A carried hose moves by its first bone only.
        zelkMatrix turn = zelkMatrix::Identity();
        // A half turn about y, which reverses the x and z axes. As the first factor with row
        // vectors, it acts in the node's own frame, before the node's placement.
        turn.m[0][0] = std::cos(3.1415927f);
        turn.m[0][2] = -std::sin(3.1415927f);
        turn.m[2][0] = std::sin(3.1415927f);
        turn.m[2][2] = std::cos(3.1415927f);
        zelkMath::Multiply(turn, mNode->mWorld, mTarget->mHoseBones.front()->mLocal);
        return;
    }
    if (mTarget->mInstance == nullptr)
        return;
    const zelkMatrix& m = mNode->mWorld;
    const Quat q = RowMatrixToQuaternion(m);
    const Vector3 angles = QuaternionToEuler(q);
    mTarget->mInstance->SetPositionAndOrientation(m.m[3][0], m.m[3][1], m.m[3][2], angles.x, angles.y, angles.z);
    mTarget->mInstance->MarkTransformChanged();
    // With mNoDetachUpdate set in the carrier's current animation, the instance still moves, but
    // the target's own mPosition and mRotation keep their earlier values.
    const PitAnim* anim = mCarrier != nullptr ? mCarrier->mCurrentAnim : nullptr;
    if (anim == nullptr || anim->mNoDetachUpdate == 0)
    {
        // A released actor stays where it was let go.
        mTarget->mPosition = {m.m[3][0], m.m[3][1], m.m[3][2]};
        mTarget->mRotation = angles;
    }
}

std::unique_ptr<Controller> AttachController::Clone(AnimationActor* owner) const
{
    auto copy = std::make_unique<AttachController>(owner, mCarrier, mNode);
    copy->mTarget = mTarget;
    copy->SetEnabled(mEnabled);
    return copy;
}

// The shortening changes the actor's bone itself and adds up, so this constructor should run once
// for a hose.
HoseController::HoseController(AnimationActor* owner, PitCrewActor* hose) : Controller(owner), mHose(hose)
{
    if (hose != nullptr && hose->mHoseBones.size() >= 2)
        hose->mHoseBones[1]->mLocal.m[3][0] -= 0.1f;
    if (owner != nullptr)
    {
        owner->SetMode(2);
        owner->UpdateWorldMatrices();
    }
}

void HoseController::SetEnd(const Vector3& point)
{
    // The curve ends 0.3 nearer to x = 0 than the given point: 0.9 becomes 0.6 and -0.9 becomes
    // -0.6.
    mEnd = {point.x < 0.0f ? point.x + 0.3f : point.x - 0.3f, point.y, point.z};
    if (mHose == nullptr || mHose->mHoseBones.empty())
        return;
    // A quarter turn about z, which points the first bone's x axis straight up.
    const float c = std::cos(1.5707964f);
    const float s = std::sin(1.5707964f);
    zelkMatrix& m = mHose->mHoseBones.front()->mLocal;
    m = zelkMatrix::Identity();
    m.m[0][0] = c;
    m.m[0][1] = s;
    m.m[1][0] = -s;
    m.m[1][1] = c;
    m.m[3][0] = point.x;
    m.m[3][1] = point.y - 0.5f;
    m.m[3][2] = point.z;
    mOwner->UpdateWorldMatrices();
}

// Lays the bones along a Hermite curve that leaves in the direction of the first bone and arrives
// at mEnd pointing up. With six bones the step is 1/3: bones 1, 2 and 3 sit at 0, 1/3 and 2/3 of
// the curve and bone 4 at its end.
void HoseController::Update()
{
    if (mHose == nullptr)
        return;
    std::vector<ActorNode*>& bones = mHose->mHoseBones;
    const int32_t n = static_cast<int32_t>(bones.size());
    // With three bones the step below would divide by zero.
    if (n < 4)
        return;
    mOwner->UpdateWorldMatrices();
    const Vector3 p0 = bones[1]->GetWorldPosition();
    const Vector3 t0 = HoseUnit(bones[1]->GetWorldPosition() - bones[0]->GetWorldPosition());
    const Vector3 t1{0.0f, 1.0f, 0.0f};
    const float step = 1.0f / static_cast<float>(n - 3);
    for (int32_t i = 0; i <= n - 4; ++i)
    {
        const float s = static_cast<float>(i) * step;
        Vector3 p;
        Vector3 q;
        zelkMath::Vec3Hermite(p, p0, t0, mEnd, t1, s);
        // A second point a fifth of a step further on gives the bone its direction.
        zelkMath::Vec3Hermite(q, p0, t0, mEnd, t1, s + 0.2f * step);
        ActorNode* bone = bones[static_cast<size_t>(i) + 1];
        // Taking the parent's y axis as the hint carries the twist on from one bone to the next.
        const Vector3 up = bone->mParent != nullptr ? MatrixRow(bone->mParent->mWorld, 1) : Vector3{0.0f, 1.0f, 0.0f};
        bone->SetWorldMatrix(AxisFrame(q - p, up, p));
    }
    // This bone points along y, so the hint has to be another axis; z is used.
    bones[static_cast<size_t>(n) - 2]->SetWorldMatrix(AxisFrame(t1, {0.0f, 0.0f, 1.0f}, mEnd));
}

std::unique_ptr<Controller> HoseController::Clone(AnimationActor* owner) const
{
    // The private constructor leaves the bones alone, where the public one would shorten the
    // second bone by another 0.1.
    auto copy = std::unique_ptr<HoseController>(new HoseController(owner, mHose, mEnd));
    copy->SetEnabled(mEnabled);
    return copy;
}

void StretchRootZ(SkeletalMotion& motion, int32_t kind, float windowStart, float windowEnd, float dz)
{
    MotionPart* root = motion.FindPart(kRootNodeName);
    if (root == nullptr || root->mPosition.GetNumKeys() == 0)
        return;
    KeyTrack& track = root->mPosition;
    // Both ends are sampled before the loop, since it rewrites the keys they come from.
    const float z0 = track.SampleAt(windowStart).z;
    const float z1 = track.SampleAt(windowEnd).z;
    float travel = 0.0f;
    if (kind == 1)
        travel = z1 - z0;
    else if (kind == 2)
        travel = z0 - z1;
    else if (kind == 3)
        travel = z1 - z0 - 0.08f;
    // A window without z travel keeps its keys.
    if (kind >= 1 && kind <= 3 && travel == 0.0f)
        return;
    // For kind 1, z0 = 1, z1 = 3 and dz = 3 give a scale of 1.5, so a key at 2 moves to 2.5 and
    // the window ends at 4. Later keys shift by the same 1, from 3.5 to 4.5, so the walk goes on
    // without a jump. Kind 2 does the same for a walk towards falling z.
    const float scale = kind >= 1 && kind <= 3 ? dz / travel : 1.0f;
    for (int32_t k = 0; k < track.GetNumKeys(); ++k)
    {
        PositionKey& key = track.GetKey(k);
        if (key.mTime < windowStart)
            continue;
        if (key.mTime <= windowEnd)
            key.mValue.z = z0 + (key.mValue.z - z0) * scale;
        else if (kind == 1)
            key.mValue.z -= z1 - z0 - dz;
        else
            key.mValue.z += z0 - z1 - dz;
    }
}

void PitCrewActor::UpdateControllerTargets()
{
    if (mCrew == nullptr)
        return;
    const CrewCar& car = mCrew->mCar;
    if ((mType == CREW_FTL || mType == CREW_FTR) && mFuel != nullptr)
    {
        const bool left = mType == CREW_FTL;
        // The target is a copy, so this has to run again when the filler or the body offset
        // changes.
        mFuel->mTarget = (left ? car.mFillerL : car.mFillerR) + car.mBodyOffset;
        mFuel->mTargetAngle = (left ? car.mFillerAngleL : car.mFillerAngleR) * kCrewDegrees;
    }
    if ((mType == CREW_FHL || mType == CREW_FHR) && mHose != nullptr)
    {
        // The hose comes down to the filler from the rig's boom beside the car.
        const bool left = mType == CREW_FHL;
        mHose->SetEnd({left ? 0.9f : -0.9f, 2.05f, (left ? car.mFillerL.z : car.mFillerR.z) + car.mBodyOffset.z});
    }
}

void BuildCrewControllers(PitCrewActor& actor, const char*)
{
    AnimationActor* skeleton = actor.mSkeleton;
    if (skeleton == nullptr)
        return;
    const int32_t type = actor.mType;
    if (type == CREW_FTL || type == CREW_FTR)
    {
        auto left = std::make_unique<HandIKSolver>(skeleton, skeleton->FindNodeByName("Bip01 L UpperArm"),
                                                   skeleton->FindNodeByName("Bip01 L Forearm"),
                                                   skeleton->FindNodeByName("Bip01 L Hand"));
        auto right = std::make_unique<HandIKSolver>(skeleton, skeleton->FindNodeByName("Bip01 R UpperArm"),
                                                    skeleton->FindNodeByName("Bip01 R Forearm"),
                                                    skeleton->FindNodeByName("Bip01 R Hand"));
        // The bend directions are opposite for the two arms, and both swap with the side of the
        // car.
        const float bend = type == CREW_FTR ? 1.0f : -1.0f;
        left->SetBendDirection({0.0f, 0.0f, bend});
        right->SetBendDirection({0.0f, 0.0f, -bend});
        left->SetGoalNode(skeleton->FindNodeByName("FU_HandTarg_L"));
        right->SetGoalNode(skeleton->FindNodeByName("FU_HandTarg_R"));
        // The raw pointers taken here and below stay valid after the moves, because the objects
        // themselves do not move when the skeleton takes them over.
        auto fuel = std::make_unique<FuelController>(skeleton, actor.mAttachNode[0], &actor, left.get(), right.get());
        left->mFuel = fuel.get();
        right->mFuel = fuel.get();
        fuel->SetEnabled(false);
        left->SetEnabled(false);
        right->SetEnabled(false);
        actor.mLeftHand = left.get();
        actor.mRightHand = right.get();
        actor.mFuel = static_cast<FuelController*>(skeleton->AddController(std::move(fuel)));
        skeleton->AddController(std::move(left));
        skeleton->AddController(std::move(right));
    }
    if ((type == CREW_FHL || type == CREW_FHR) && actor.mHoseBones.size() >= 3)
        actor.mHose = static_cast<HoseController*>(skeleton->AddController(std::make_unique<HoseController>(skeleton, &actor)));
    if (type >= CREW_TE && type <= CREW_FTR)
    {
        for (int32_t slot = 0; slot < 3; ++slot)
        {
            // One controller for each attach slot, disabled until Attach gives it a target.
            auto attach = std::make_unique<AttachController>(skeleton, &actor, actor.mAttachNode[slot]);
            attach->SetEnabled(false);
            actor.mAttachController[slot] = static_cast<AttachController*>(skeleton->AddController(std::move(attach)));
        }
    }
    // The walks that must cover the car's wheelbase.
    if (actor.mCrew != nullptr)
    {
        const CrewCar& car = actor.mCrew->mCar;
        const float dz = car.mWheel[3].z - car.mWheel[1].z;
        for (PitAnim& anim : actor.mAnims)
        {
            if (anim.mScaleZTrans == 0 || anim.mMotion == nullptr)
                continue;
            // The window is the whole motion unless both of the first two detach times are set;
            // then it runs from the earlier to the later, in whichever order they were written.
            float start = 0.0f;
            float end = anim.mMotion->mLength;
            if (anim.mDetachTime[0] != kCrewNoTime && anim.mDetachTime[1] != kCrewNoTime)
            {
                start = std::min(anim.mDetachTime[0], anim.mDetachTime[1]);
                end = std::max(anim.mDetachTime[0], anim.mDetachTime[1]);
            }
            StretchRootZ(*anim.mMotion, anim.mScaleZTrans, start, end, dz);
        }
    }
}

} // namespace qorv
