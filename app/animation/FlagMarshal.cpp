/*
 * Runs a marshal's two states from its flag and keeps the marshal sorted in the steward's list.
 * The pending flag is copied to the current one by ApplyPendingFlag, and the active state notices
 * it on its next Update, which switches state or changes the texture frame. Load must set the
 * states' owners, because their updates do nothing without one.
 */
#include "app/animation/FlagMarshal.h"

#include "app/animation/AnimationActor.h"
#include "app/animation/AnimationLoader.h"
#include "app/race/Steward.h"
#include "app/track/AIDatabase.h"

#include <iterator>

namespace qorv
{
namespace
{

// The texture frame of each flag code.
constexpr int32_t kFlagFrames[] = {-1, 0, 2, 5, 4, 3, 1, 1, 6};
// A marshal needs its idle motion and both waving ones.
constexpr size_t kMarshalMotions = 3;

} // namespace

void MarshalIdleState::Update(float)
{
    if (mOwner != nullptr && mOwner->GetFlag() != POST_FLAG_NONE)
        mOwner->SetState(&mOwner->mFlagState);
}

void MarshalFlagState::Enter(AnimState* previous)
{
    if (mOwner != nullptr)
    {
        mShown = mOwner->GetFlag();
        mOwner->SetTextureFrame(FlagMarshal::FlagFrame(mShown));
    }
    ObjectMotion::Enter(previous);
}

void MarshalFlagState::Update(float)
{
    if (mOwner == nullptr || mOwner->GetFlag() == mShown)
        return;
    const int32_t frame = FlagMarshal::FlagFrame(mOwner->GetFlag());
    if (frame < 0)
    {
        mOwner->SetState(&mOwner->mIdle);
        return;
    }
    // Only the texture changes here: going from code 3 to 5 swaps frame 5 for 3 while the waving
    // motion runs on.
    mShown = mOwner->GetFlag();
    mOwner->SetTextureFrame(frame);
}

FlagMarshal::~FlagMarshal()
{
    gSteward.RemoveFlagMarshal(this);
    if (mActor != nullptr)
        gAnimMan.UnloadActor(mActor);
}

int32_t FlagMarshal::FlagFrame(int32_t flag)
{
    return flag >= 0 && flag < static_cast<int32_t>(std::size(kFlagFrames)) ? kFlagFrames[flag] : -1;
}

bool FlagMarshal::Load(const char* actorFile, zelkInstance* instance, const std::vector<std::string>* motions)
{
    if (!CharacterObject::Load(actorFile, instance, motions))
        return false;
    mIdle.mOwner = this;
    mFlagState.mOwner = this;
    if (motions != nullptr && motions->size() >= kMarshalMotions)
    {
        mIdle.Load(mActor, (*motions)[0].c_str(), false);
        // The side is judged from where the instance stands at load; a later SetPosition does not
        // choose again.
        mFlagState.Load(mActor, (*motions)[IsLeftOfTrack() ? 1 : 2].c_str(), false);
    }
    SetState(&mIdle);
    mLapDistance = LapDistanceHere();
    gSteward.AddFlagMarshal(this);
    return true;
}

void FlagMarshal::Reset()
{
    mFlag = POST_FLAG_NONE;
    SetState(&mIdle);
}

void FlagMarshal::SetPosition(const Vector3& position, float heading)
{
    AnimationObject::SetPosition(position, heading);
    // The distance must be new before the marshal is added again, as it decides the place in the
    // list.
    mLapDistance = LapDistanceHere();
    gSteward.RemoveFlagMarshal(this);
    gSteward.AddFlagMarshal(this);
}

void FlagMarshal::ApplyPendingFlag()
{
    if (mPendingFlag != mFlag)
        mFlag = mPendingFlag;
}

float FlagMarshal::LapDistanceHere() const
{
    return mInstance != nullptr ? gAIDatabase.GetLapDistance(GetPosition()) : 0.0f;
}

} // namespace qorv
