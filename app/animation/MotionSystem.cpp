/*
 * Owns an actor's motion instances in two lists: mEntries, whose front is the current motion, and
 * mFading, for those on their way out. Play adds to the entries, Advance moves times and weights,
 * and Settle then passes whatever ended to the fading list through Retire. An instance is
 * destroyed once it is removed or its fade is done, so a holder of its pointer asks IsPlaying
 * before reading it.
 */
#include "app/animation/MotionSystem.h"

#include "app/animation/SkeletalMotion.h"
#include "framework/DialogAssert.h"

#include <algorithm>

namespace qorv
{

MotionInstance::MotionInstance(SkeletalMotion* motion, const PlaybackInfo& info)
    : mMotion(motion), mInfo(info), mMaxLoops(info.mNumLoops), mTargetWeight(info.mWeight)
{
    // A weight of 1 over 0.5 seconds gives a rate of 2, so an update of 0.1 adds 0.2; without a
    // blend time the instance starts at its full weight.
    if (info.mBlendIn > 0.0f)
        mBlendRate = mTargetWeight / info.mBlendIn;
    else
        mWeight = mTargetWeight;
}

void MotionInstance::Update(float dt)
{
    mPreviousTime = static_cast<float>(mCurrentTime);
    if (mStopping != 0)
    {
        mWeight = std::max(0.0f, mWeight - mBlendRate * dt);
        if (mWeight == 0.0f)
            mFinishedBlend = 1;
    }
    else if (mWeight < mTargetWeight)
    {
        mWeight = std::min(mTargetWeight, mWeight + mBlendRate * dt);
    }
    // The weight above moves even while the time is held, so a paused or ended motion can still
    // fade out.
    if (HasEnded() || mPaused != 0)
        return;
    mCurrentTime += static_cast<double>(dt * mInfo.mSpeed);
    const double length = mMotion != nullptr ? mMotion->mLength : 0.0;
    // One long dt may wrap several times and the remainder carries over: with endless loops,
    // length 1 and time 2.5 leave 0.5. A limit of 2 gives two passes in all, and a length of 0
    // finishes at once instead of looping here without end.
    while (mCurrentTime >= length)
    {
        if (length > 0.0 && (mMaxLoops == -1 || mCurLoops + 1 < mMaxLoops))
        {
            ++mCurLoops;
            mCurrentTime -= length;
            continue;
        }
        mCurrentTime = length;
        mFinished = 1;
        break;
    }
}

void MotionInstance::Stop(float seconds)
{
    mStopping = 1;
    mTargetWeight = 0.0f;
    if (seconds > 0.0f && mWeight > 0.0f)
    {
        mBlendRate = mWeight / seconds;
        return;
    }
    mWeight = 0.0f;
    mFinishedBlend = 1;
}

MotionInstance* MotionSystem::Play(SkeletalMotion* motion, const PlaybackInfo& info)
{
    if (motion == nullptr)
        return nullptr;
    if (info.mPlayNow && !info.mMix)
    {
        while (!mEntries.empty())
            Retire(mEntries.size() - 1, info.mBlendIn);
    }
    mEntries.push_back(std::make_unique<MotionInstance>(motion, info));
    return mEntries.back().get();
}

bool MotionSystem::IsPlaying(const MotionInstance* instance) const
{
    if (instance == nullptr)
        return false;
    // Compares addresses without reading through instance, so the pointer may belong to an
    // instance already destroyed.
    const auto same = [&](const auto& entry) { return entry.get() == instance; };
    if (std::any_of(mEntries.begin(), mEntries.end(), same))
        return true;
    const auto fading = std::find_if(mFading.begin(), mFading.end(), same);
    return fading != mFading.end() && !(*fading)->HasEnded();
}

MotionInstance* MotionSystem::GetEntry(int32_t index) const
{
    DIALOG_ASSERT(index >= 0 && index < GetNumEntries());
    if (index < 0 || index >= GetNumEntries())
        return nullptr;
    return mEntries[static_cast<size_t>(index)].get();
}

void MotionSystem::Retire(size_t index, float seconds)
{
    std::unique_ptr<MotionInstance> instance = std::move(mEntries[index]);
    mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(index));
    // Stop comes before the test because it finishes an instance without weight or fade time at
    // once; that one is destroyed here.
    instance->Stop(seconds);
    if (instance->mFinishedBlend == 0)
        mFading.push_back(std::move(instance));
}

void MotionSystem::Stop(const MotionInstance* instance, float seconds)
{
    for (size_t i = 0; i < mEntries.size(); ++i)
    {
        if (mEntries[i].get() == instance)
        {
            Retire(i, seconds);
            return;
        }
    }
    for (size_t i = 0; i < mFading.size(); ++i)
    {
        if (mFading[i].get() != instance)
            continue;
        mFading[i]->Stop(seconds);
        if (mFading[i]->mFinishedBlend != 0)
            mFading.erase(mFading.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

void MotionSystem::Remove(const MotionInstance* instance)
{
    const auto same = [&](const auto& entry) { return entry.get() == instance; };
    std::erase_if(mEntries, same);
    std::erase_if(mFading, same);
}

void MotionSystem::RemoveAt(int32_t index)
{
    if (index >= 0 && index < GetNumEntries())
        mEntries.erase(mEntries.begin() + index);
}

void MotionSystem::ClearQueue()
{
    if (mEntries.size() > 1)
        mEntries.erase(std::remove_if(mEntries.begin() + 1, mEntries.end(),
                                      [](const auto& entry) { return !entry->mInfo.mMix; }),
                       mEntries.end());
}

void MotionSystem::Clear()
{
    mEntries.clear();
    mFading.clear();
}

void MotionSystem::Update(float dt)
{
    Advance(dt);
    Settle();
}

void MotionSystem::Advance(float dt)
{
    for (const std::unique_ptr<MotionInstance>& fading : mFading)
        fading->Update(dt);
    if (mEntries.empty())
        return;
    // Queued motions that are not mixed stand still, so their blend in starts when they reach the
    // front.
    mEntries.front()->Update(dt);
    for (size_t i = 1; i < mEntries.size(); ++i)
        if (mEntries[i]->mInfo.mMix)
            mEntries[i]->Update(dt);
}

void MotionSystem::Settle()
{
    std::erase_if(mFading, [](const auto& entry) { return entry->mFinishedBlend != 0; });
    // Runs from the back because Retire erases at i, and before the front retires, since a mixed
    // entry moved up to the front would be passed over.
    for (size_t i = mEntries.size(); i-- > 1;)
        if (mEntries[i]->mInfo.mMix && mEntries[i]->HasEnded())
            Retire(i, mEntries[i]->mInfo.mBlendOut);
    if (!mEntries.empty() && mEntries.front()->HasEnded())
        Retire(0, mEntries.front()->mInfo.mBlendOut);
}

} // namespace qorv
