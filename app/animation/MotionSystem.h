// How an actor plays its motions: the playback settings of one play, the playing instance of
// a motion with its time, loops and blend weight, and the actor's motion system. The system
// holds the current motion first, then the motions queued behind it and those mixed over it;
// an instance that is stopped, or replaced by a motion played now, leaves that list and fades
// out over its blend time before it goes.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace qorv
{

class SkeletalMotion;

// How a motion is played.
struct PlaybackInfo
{
    // Seconds to reach the target weight, and to fade from it when stopped or ended.
    float mBlendIn = 0.3f;
    float mBlendOut = 0.3f;
    float mSpeed = 1.0f;
    float mWeight = 1.0f;
    // -1 loops until stopped.
    int32_t mNumLoops = -1;
    // Higher priorities are blended over lower ones.
    int32_t mPriority = 6;
    // Played over the motions already playing (a driver's shift over his steering), which
    // stay; it runs and ends on its own.
    bool mMix = false;
    // Cleared for a motion queued behind the playing one.
    bool mPlayNow = true;
    bool mReposition = false;
};

class MotionInstance
{
public:
    MotionInstance(SkeletalMotion* motion, const PlaybackInfo& info);

    // Advances the time by dt x speed: a loop that ends starts the next while the loop limit
    // allows, else the instance holds at the end and is finished. dt 0 settles a time set
    // from outside. The weight moves towards its target over the blend time.
    void Update(float dt);
    // Fades the weight to 0 over seconds (at once for 0 or less); the instance is then gone.
    void Stop(float seconds);
    SkeletalMotion* GetMotion() const { return mMotion; }
    bool HasEnded() const { return mFinished != 0 || mFinishedBlend != 0; }
    // Being faded out (stopped, or replaced by a motion played now).
    bool IsStopping() const { return mStopping != 0; }
    // The weight is still on its way to the target.
    bool IsBlending() const { return mWeight != mTargetWeight; }

    SkeletalMotion* mMotion;
    PlaybackInfo mInfo;
    double mCurrentTime = 0.0;
    float mPreviousTime = 0.0f;
    int32_t mCurLoops = 0;
    int32_t mMaxLoops = -1;
    uint8_t mFinished = 0;
    // The fade after a stop has reached 0.
    uint8_t mFinishedBlend = 0;
    // A paused instance keeps its time; only its owner moves it.
    uint8_t mPaused = 0;
    uint8_t mStopping = 0;
    float mWeight = 0.0f;
    float mTargetWeight = 1.0f;
    // Weight per second towards the target.
    float mBlendRate = 0.0f;
    // The actor's node and the motion's part of each node the motion moves, by number (set by
    // the actor that plays it).
    std::vector<std::pair<int32_t, int32_t>> mLinks;
};

class MotionSystem
{
public:
    // Plays now (every motion playing fades out as the new one blends in), mixed over the
    // motions playing, or, without the play-now flag, queued behind; null for no motion.
    MotionInstance* Play(SkeletalMotion* motion, const PlaybackInfo& info);
    // Whether the instance is playing: current, queued, mixed, or fading after a stop (not
    // one that has run to its end).
    bool IsPlaying(const MotionInstance* instance) const;
    bool HasMotions() const { return !mEntries.empty(); }
    MotionInstance* GetCurrent() const { return mEntries.empty() ? nullptr : mEntries.front().get(); }
    // The current, queued and mixed motions; the fading ones are not entries.
    int32_t GetNumEntries() const { return static_cast<int32_t>(mEntries.size()); }
    MotionInstance* GetEntry(int32_t index) const;
    // The instances fading out, oldest first.
    int32_t GetNumFading() const { return static_cast<int32_t>(mFading.size()); }
    MotionInstance* GetFading(int32_t index) const { return mFading[static_cast<size_t>(index)].get(); }
    // Fades the instance out over seconds (at once for 0 or less); nothing for one the system
    // does not hold.
    void Stop(const MotionInstance* instance, float seconds);
    // Takes the instance out at once.
    void Remove(const MotionInstance* instance);
    void RemoveAt(int32_t index);
    // Removes the motions queued behind the current one.
    void ClearQueue();
    void Clear();
    // Advance, then Settle.
    void Update(float dt);
    // Advances the current motion, the mixed ones and the fading ones by dt.
    void Advance(float dt);
    // An ended current motion gives way to the next queued, an ended mixed one goes, each
    // fading out from its weight; faded ones go.
    void Settle();

private:
    // Moves entry index to the fading ones, fading over seconds.
    void Retire(size_t index, float seconds);

    std::vector<std::unique_ptr<MotionInstance>> mEntries;
    std::vector<std::unique_ptr<MotionInstance>> mFading;
};

} // namespace qorv
