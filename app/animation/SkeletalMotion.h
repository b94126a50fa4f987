// Skeletal motions, their playing instances and an actor's queue of them: what the game's
// animated figures use of the character-animation runtime. Motions are made in code until
// the runtime's file importer exists; a motion's only tracks are node positions.
#pragma once

#include "engine/util/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{

// One key of a position track.
struct PositionKey
{
    float mTime = 0.0f;
    Vector3 mValue;
};

// The keys of one node's position, in time order.
class KeyTrack
{
public:
    // The position at time, linear between keys, held before the first and after the last;
    // zero without keys.
    Vector3 SampleAt(float time) const;
    int32_t GetNumKeys() const { return static_cast<int32_t>(mKeys.size()); }
    PositionKey& GetKey(int32_t index) { return mKeys[static_cast<size_t>(index)]; }
    const PositionKey& GetKey(int32_t index) const { return mKeys[static_cast<size_t>(index)]; }
    void AddKey(float time, const Vector3& value) { mKeys.push_back({time, value}); }

private:
    std::vector<PositionKey> mKeys;
};

// The animated part of one node.
struct MotionPart
{
    std::string mNodeName;
    KeyTrack mPosition;
};

class SkeletalMotion
{
public:
    explicit SkeletalMotion(std::string name = "", float length = 0.0f) : mName(std::move(name)), mLength(length) {}

    // The part of that node (exact name); null when the motion does not move it.
    MotionPart* FindPart(const char* nodeName);
    MotionPart& AddPart(const char* nodeName);

    std::string mName;
    // Seconds.
    float mLength = 0.0f;
    std::vector<MotionPart> mParts;
};

// How a motion is played.
struct PlaybackInfo
{
    float mBlendIn = 0.3f;
    float mBlendOut = 0.3f;
    float mSpeed = 1.0f;
    float mWeight = 1.0f;
    // -1 loops until stopped.
    int32_t mNumLoops = 1;
    // Cleared for a motion queued behind the playing one.
    bool mPlayNow = true;
    bool mReposition = false;
    // Played over the motions already playing (a driver's shift over his steering), which
    // stay; it runs and ends on its own.
    bool mMix = false;
};

class MotionInstance
{
public:
    MotionInstance(SkeletalMotion* motion, const PlaybackInfo& info);

    // Advances the time by dt × speed: a loop that ends starts the next while the loop limit
    // allows, else the instance holds at the end and is finished. dt 0 settles a time set
    // from outside.
    void Update(float dt);
    SkeletalMotion* GetMotion() const { return mMotion; }
    bool HasEnded() const { return mFinished != 0 || mFinishedBlend != 0; }

    SkeletalMotion* mMotion;
    PlaybackInfo mInfo;
    double mCurrentTime = 0.0;
    float mPreviousTime = 0.0f;
    int32_t mCurLoops = 0;
    int32_t mMaxLoops = 1;
    uint8_t mFinished = 0;
    uint8_t mFinishedBlend = 0;
    // A paused instance keeps its time; only its owner moves it.
    uint8_t mPaused = 0;
};

// An actor's motions: the current one first, then the queued ones in order.
class MotionSystem
{
public:
    // Plays now (replacing every motion), mixed over the motions playing, or, without the
    // play-now flag, queued behind.
    MotionInstance* Play(SkeletalMotion* motion, const PlaybackInfo& info);
    // Whether the instance is still in the system.
    bool IsPlaying(const MotionInstance* instance) const;
    bool HasMotions() const { return !mEntries.empty(); }
    MotionInstance* GetCurrent() const { return mEntries.empty() ? nullptr : mEntries.front().get(); }
    int32_t GetNumEntries() const { return static_cast<int32_t>(mEntries.size()); }
    MotionInstance* GetEntry(int32_t index) const;
    void Remove(const MotionInstance* instance);
    void RemoveAt(int32_t index);
    // Removes every queued motion behind the current one.
    void ClearQueue();
    void Clear() { mEntries.clear(); }
    // Advances the current motion and the mixed ones; an ended current one gives way to the
    // next queued, an ended mixed one goes.
    void Update(float dt);

private:
    std::vector<std::unique_ptr<MotionInstance>> mEntries;
};

} // namespace qorv
