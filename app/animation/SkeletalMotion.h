// A skeletal motion of the animation runtime: per node it moves, a part with its pose and its
// position, rotation and scale keys (each track sampled linearly, rotations along the shorter
// arc, a track without keys holding the part's pose), the motion's length, and the weight
// tracks of the actor's expression parts (cubic Hermite curves through their keys).
#pragma once

#include "engine/util/Quat.h"
#include "engine/util/Vector3.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

// One key of a track.
template <class Value> struct TrackKey
{
    float mTime = 0.0f;
    Value mValue{};
};

// Keys in time order: vectors (positions, scales) sampled linearly, rotations along the shorter
// arc; held before the first key and after the last; the default value (zero, the identity)
// without keys.
template <class Value> class Track
{
public:
    Value SampleAt(float time) const;
    int32_t GetNumKeys() const { return static_cast<int32_t>(mKeys.size()); }
    TrackKey<Value>& GetKey(int32_t index) { return mKeys[static_cast<size_t>(index)]; }
    const TrackKey<Value>& GetKey(int32_t index) const { return mKeys[static_cast<size_t>(index)]; }
    void AddKey(float time, const Value& value) { mKeys.push_back({time, value}); }

private:
    std::vector<TrackKey<Value>> mKeys;
};

using PositionKey = TrackKey<Vector3>;
using KeyTrack = Track<Vector3>;
using RotationTrack = Track<Quat>;

// The animated part of one node.
struct MotionPart
{
    std::string mNodeName;
    Vector3 mPosePosition;
    Quat mPoseRotation;
    Vector3 mPoseScale{1.0f, 1.0f, 1.0f};
    KeyTrack mPosition;
    RotationTrack mRotation;
    KeyTrack mScale;

    // Each channel at time: its track's value, or the pose where the track has no keys.
    Vector3 PositionAt(float time) const;
    Quat RotationAt(float time) const;
    Vector3 ScaleAt(float time) const;
};

// The weight over time (0 to 1) of the expression part of that name.
struct WeightTrack
{
    std::string mName;
    struct Key
    {
        float mTime = 0.0f;
        float mWeight = 0.0f;
    };
    std::vector<Key> mKeys;

    // A cubic Hermite curve through the keys (tangents from the neighbouring keys), held
    // outside them and kept within 0 .. 1; 0 without keys.
    float SampleAt(float time) const;
};

class SkeletalMotion
{
public:
    explicit SkeletalMotion(std::string name = "", float length = 0.0f)
        : mName(std::move(name)), mLength(length)
    {
    }

    // The part of that node (exact name); null when the motion does not move it.
    MotionPart* FindPart(const char* nodeName);
    const MotionPart* FindPart(const char* nodeName) const;
    // The same without regard to case.
    MotionPart* FindPartNoCase(const char* nodeName);
    const MotionPart* FindPartNoCase(const char* nodeName) const;
    MotionPart& AddPart(const char* nodeName);

    std::string mName;
    // Seconds.
    float mLength = 0.0f;
    std::vector<MotionPart> mParts;
    std::vector<WeightTrack> mExpressions;
};

} // namespace qorv
