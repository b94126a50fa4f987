// The field lists of the motion chunks, walked by the reader and the writer alike.
#pragma once

#include "engine/animation/MotionData.h"

#include <cstdint>

template <class F, class Part> void MotionPartFields(Part& p, int32_t version, F& f)
{
    if (version == 1)
        f.Fixed(p.name, 40);
    else if (version == 2)
        f.Fixed(p.name, 128);
    f.Vector(p.posePosition);
    f.Rotation(p.poseRotation);
    f.Vector(p.poseScale);
    if (version != 1)
    {
        f.Vector(p.bindPosePosition);
        f.Rotation(p.bindPoseRotation);
        f.Vector(p.bindPoseScale);
    }
    if (version == 3)
        f.String(p.name);
}

// A key track's header: its key count, its interpolation (one character, not used) and its
// type, 'P' position, 'R' rotation or 'S' scale.
struct KeyTrackHeaderRecord
{
    int32_t count = 0;
    int32_t interpolation = 'L';
    int32_t type = 'P';
};

template <class F, class Header> void KeyTrackHeaderFields(Header& h, F& f)
{
    f.Int(h.count);
    f.Byte(h.interpolation);
    f.Byte(h.type);
    f.Pad(2);
}

template <class F, class Key> void VectorKeyFields(Key& k, F& f)
{
    f.Float(k.time);
    f.Vector(k.value);
}

// A rotation key's quaternion is stored in floats.
template <class F, class Key> void RotationKeyFields(Key& k, F& f)
{
    Quat rotation;
    if constexpr (!F::kReading)
        rotation = RotationOfKey(k);
    f.Float(k.time);
    f.Rotation(rotation);
    if constexpr (F::kReading)
        k = MakeRotationKey(k.time, rotation);
}

template <class F, class Event> void MotionEventFields(Event& e, int32_t version, F& f)
{
    if (version == 1)
    {
        f.Fixed(e.type, 128);
        f.Fixed(e.parameters, 256);
        f.Float(e.time);
        return;
    }
    f.Float(e.time);
    f.String(e.type);
    f.String(e.parameters);
}
