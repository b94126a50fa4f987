#include "app/animation/SkeletalMotion.h"

#include "framework/DialogAssert.h"

#include <algorithm>

namespace qorv
{

Vector3 KeyTrack::SampleAt(float time) const
{
    if (mKeys.empty())
        return {};
    if (time <= mKeys.front().mTime)
        return mKeys.front().mValue;
    for (size_t k = 1; k < mKeys.size(); ++k)
    {
        const PositionKey& b = mKeys[k];
        if (time > b.mTime)
            continue;
        const PositionKey& a = mKeys[k - 1];
        const float span = b.mTime - a.mTime;
        const float f = span > 0.0f ? (time - a.mTime) / span : 0.0f;
        return a.mValue + (b.mValue - a.mValue) * f;
    }
    return mKeys.back().mValue;
}

MotionPart* SkeletalMotion::FindPart(const char* nodeName)
{
    for (MotionPart& part : mParts)
    {
        if (part.mNodeName == nodeName)
            return &part;
    }
    return nullptr;
}

MotionPart& SkeletalMotion::AddPart(const char* nodeName)
{
    mParts.push_back({nodeName, {}});
    return mParts.back();
}

MotionInstance::MotionInstance(SkeletalMotion* motion, const PlaybackInfo& info)
    : mMotion(motion), mInfo(info), mMaxLoops(info.mNumLoops)
{
}

void MotionInstance::Update(float dt)
{
    mPreviousTime = static_cast<float>(mCurrentTime);
    if (HasEnded() || mPaused != 0)
        return;
    mCurrentTime += static_cast<double>(dt * mInfo.mSpeed);
    const double length = mMotion != nullptr ? mMotion->mLength : 0.0;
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

MotionInstance* MotionSystem::Play(SkeletalMotion* motion, const PlaybackInfo& info)
{
    if (motion == nullptr)
        return nullptr;
    if (info.mPlayNow && !info.mMix)
        mEntries.clear();
    mEntries.push_back(std::make_unique<MotionInstance>(motion, info));
    return mEntries.back().get();
}

bool MotionSystem::IsPlaying(const MotionInstance* instance) const
{
    return instance != nullptr && std::any_of(mEntries.begin(), mEntries.end(),
                                              [&](const auto& entry) { return entry.get() == instance; });
}

MotionInstance* MotionSystem::GetEntry(int32_t index) const
{
    DIALOG_ASSERT(index >= 0 && index < GetNumEntries());
    if (index < 0 || index >= GetNumEntries())
        return nullptr;
    return mEntries[static_cast<size_t>(index)].get();
}

void MotionSystem::Remove(const MotionInstance* instance)
{
    mEntries.erase(std::remove_if(mEntries.begin(), mEntries.end(),
                                  [&](const auto& entry) { return entry.get() == instance; }),
                   mEntries.end());
}

void MotionSystem::RemoveAt(int32_t index)
{
    if (index >= 0 && index < GetNumEntries())
        mEntries.erase(mEntries.begin() + index);
}

void MotionSystem::ClearQueue()
{
    while (mEntries.size() > 1)
        mEntries.pop_back();
}

void MotionSystem::Update(float dt)
{
    if (mEntries.empty())
        return;
    mEntries.front()->Update(dt);
    for (size_t i = 1; i < mEntries.size(); ++i)
        if (mEntries[i]->mInfo.mMix)
            mEntries[i]->Update(dt);
    const auto mixedEnded = [](const auto& entry) { return entry->mInfo.mMix && entry->HasEnded(); };
    if (mEntries.size() > 1)
        mEntries.erase(std::remove_if(mEntries.begin() + 1, mEntries.end(), mixedEnded), mEntries.end());
    if (mEntries.front()->HasEnded())
        mEntries.erase(mEntries.begin());
}

} // namespace qorv
