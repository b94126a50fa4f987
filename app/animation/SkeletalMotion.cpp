/*
 * Samples a motion's keys at a given time and finds its parts by node name. Vector and rotation
 * tracks share one search and one template, with an overload of BetweenKeys blending each value
 * type, while expression weights use the same search but a smooth curve. The keys must be in time
 * order, since the search is binary and nothing here sorts them.
 */
#include "app/animation/SkeletalMotion.h"

#include "engine/util/Rotation.h"
#include "platform/DataPath.h"

#include <algorithm>

namespace qorv
{
namespace
{

// The first key after time (keys in time order); keys.size() when none.
template <class Key> size_t MotionKeyAfter(const std::vector<Key>& keys, float time)
{
    // A key exactly at time counts as passed: with keys at 0, 1 and 2, time 1 gives index 2. Of
    // several keys at one time the last one therefore takes effect.
    return static_cast<size_t>(std::upper_bound(keys.begin(), keys.end(), time,
                                                [](float t, const Key& key) { return t < key.mTime; }) -
                               keys.begin());
}

Vector3 BetweenKeys(const Vector3& a, const Vector3& b, float f)
{
    return a + (b - a) * f;
}

Quat BetweenKeys(const Quat& a, const Quat& b, float f)
{
    Quat out;
    QuaternionSlerp(out, a, b, f);
    return out;
}

} // namespace

template <class Value> Value Track<Value>::SampleAt(float time) const
{
    if (mKeys.empty())
        return {};
    const size_t k = MotionKeyAfter(mKeys, time);
    if (k == 0)
        return mKeys.front().mValue;
    if (k == mKeys.size())
        return mKeys.back().mValue;
    const TrackKey<Value>& a = mKeys[k - 1];
    const TrackKey<Value>& b = mKeys[k];
    const float span = b.mTime - a.mTime;
    // With keys at 1 and 3, time 1.5 blends a quarter of the way from a to b.
    return BetweenKeys(a.mValue, b.mValue, span > 0.0f ? (time - a.mTime) / span : 0.0f);
}

// SampleAt is defined in this source file, so each value type used elsewhere needs its
// instantiation here.
template class Track<Vector3>;
template class Track<Quat>;

Vector3 MotionPart::PositionAt(float time) const
{
    return mPosition.GetNumKeys() > 0 ? mPosition.SampleAt(time) : mPosePosition;
}

Quat MotionPart::RotationAt(float time) const
{
    return mRotation.GetNumKeys() > 0 ? mRotation.SampleAt(time) : mPoseRotation;
}

Vector3 MotionPart::ScaleAt(float time) const
{
    // An empty track would sample as zero and collapse the node, hence the pose scale instead.
    return mScale.GetNumKeys() > 0 ? mScale.SampleAt(time) : mPoseScale;
}

float WeightTrack::SampleAt(float time) const
{
    if (mKeys.empty())
        return 0.0f;
    const size_t k = MotionKeyAfter(mKeys, time);
    if (k == 0)
        return std::clamp(mKeys.front().mWeight, 0.0f, 1.0f);
    if (k == mKeys.size())
        return std::clamp(mKeys.back().mWeight, 0.0f, 1.0f);
    const Key& a = mKeys[k - 1];
    const Key& b = mKeys[k];
    const float span = b.mTime - a.mTime;
    if (!(span > 0.0f))
        return std::clamp(b.mWeight, 0.0f, 1.0f);
    // Each key's slope from its neighbours (one-sided at the ends), as Catmull and Rom take it.
    const auto slope = [&](size_t i)
    {
        const Key& before = mKeys[i > 0 ? i - 1 : i];
        const Key& after = mKeys[i + 1 < mKeys.size() ? i + 1 : i];
        const float dt = after.mTime - before.mTime;
        return dt > 0.0f ? (after.mWeight - before.mWeight) / dt : 0.0f;
    };
    // The slopes are per second while s runs from 0 to 1, so each is multiplied by span. For
    // weights 0, 1, 1 at times 0, 1, 2, time 0.5 has slopes 1 and 0.5 and gives 0.125 + 0.5 -
    // 0.0625 = 0.5625.
    const float s = (time - a.mTime) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float value = (2.0f * s3 - 3.0f * s2 + 1.0f) * a.mWeight +
                        (s3 - 2.0f * s2 + s) * span * slope(k - 1) + (-2.0f * s3 + 3.0f * s2) * b.mWeight +
                        (s3 - s2) * span * slope(k);
    // The curve can overshoot its keys: the same weights give 1.0625 at time 1.5, which is held to
    // 1.
    return std::clamp(value, 0.0f, 1.0f);
}

MotionPart* SkeletalMotion::FindPart(const char* nodeName)
{
    return const_cast<MotionPart*>(static_cast<const SkeletalMotion*>(this)->FindPart(nodeName));
}

const MotionPart* SkeletalMotion::FindPart(const char* nodeName) const
{
    // With several parts of one name the first added is found; nodeName must not be null.
    for (const MotionPart& part : mParts)
    {
        if (part.mNodeName == nodeName)
            return &part;
    }
    return nullptr;
}

MotionPart* SkeletalMotion::FindPartNoCase(const char* nodeName)
{
    return const_cast<MotionPart*>(static_cast<const SkeletalMotion*>(this)->FindPartNoCase(nodeName));
}

const MotionPart* SkeletalMotion::FindPartNoCase(const char* nodeName) const
{
    for (const MotionPart& part : mParts)
    {
        if (platform::EqualsNoCase(part.mNodeName.c_str(), nodeName))
            return &part;
    }
    return nullptr;
}

MotionPart& SkeletalMotion::AddPart(const char* nodeName)
{
    // Growing the vector can move the parts, so pointers and references from earlier FindPart or
    // AddPart calls may no longer hold. No check is made for a part of the same name.
    MotionPart& part = mParts.emplace_back();
    part.mNodeName = nodeName;
    return part;
}

} // namespace qorv
