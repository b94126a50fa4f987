// The field lists of the facial expression chunks, walked by the reader and the writer alike:
// the expression parts of an actor file, and the expression and phoneme tracks of a motion
// file.
#pragma once

#include "engine/animation/ActorData.h"
#include "engine/animation/MotionData.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A quantised position delta component in the range minimum to maximum, and back; a range of
// no width (or none at all) quantises everything to 0.
uint16_t QuantiseDelta(float value, float minimum, float maximum);
float DequantiseDelta(int32_t quantised, float minimum, float maximum);
// A normal delta component of -1 to 1 in a byte, and back.
uint8_t QuantiseNormalDelta(float value);
float DequantiseNormalDelta(int32_t quantised);

// The counts of an expression part's deform data, transformations and phoneme set values.
struct ExpressionPartCounts
{
    int32_t deforms = 0;
    int32_t transformations = 0;
    int32_t phonemeSets = 0;
};

template <class F, class Part>
void ExpressionPartFields(Part& p, ExpressionPartCounts& counts, int32_t version, F& f)
{
    if (version != 3)
        f.Fixed(p.name, 40);
    f.Float(p.rangeMinimum);
    f.Float(p.rangeMaximum);
    f.Int(p.lod);
    f.Flag(p.phoneme);
    f.Pad(3);
    f.Int(counts.deforms);
    f.Int(counts.transformations);
    f.Int(counts.phonemeSets);
    if (version == 3)
        f.String(p.name);
}

// A deform data's header: its node by name, its vertex count and (versions 2 and 3) the range
// its position deltas are quantised in.
struct DeformHeaderRecord
{
    std::string node;
    int32_t vertices = 0;
    float minimum = 0.0f;
    float maximum = 0.0f;
};

template <class F, class Header> void DeformHeaderFields(Header& h, int32_t version, F& f)
{
    if (version != 3)
        f.Fixed(h.node, 40);
    f.Int(h.vertices);
    if (version >= 2)
    {
        f.Float(h.minimum);
        f.Float(h.maximum);
    }
    if (version == 3)
        f.String(h.node);
}

// The position deltas, the normal deltas and the vertex numbers of count vertices: version 1
// in floats, versions 2 and 3 quantised (three uint16 a position in the deform data's range,
// three uint8 a normal).
template <class F, class Deform> void DeformDeltaFields(Deform& d, int32_t count, int32_t version, F& f)
{
    if (!f.Fits(count, version == 1 ? 28 : 13))
        return;
    f.Resize(d.positionDeltas, count);
    f.Resize(d.normalDeltas, count);
    f.Resize(d.vertices, count);
    if (version == 1)
    {
        for (auto& delta : d.positionDeltas)
            f.Vector(delta);
        for (auto& delta : d.normalDeltas)
            f.Vector(delta);
    }
    else
    {
        for (auto& delta : d.positionDeltas)
        {
            float* components[3] = {nullptr, nullptr, nullptr};
            if constexpr (F::kReading)
                components[0] = &delta.x, components[1] = &delta.y, components[2] = &delta.z;
            const float values[3] = {delta.x, delta.y, delta.z};
            for (int32_t c = 0; c < 3; ++c)
            {
                int32_t quantised = QuantiseDelta(values[c], d.deltaMinimum, d.deltaMaximum);
                f.Short(quantised);
                if constexpr (F::kReading)
                    *components[c] = DequantiseDelta(quantised, d.deltaMinimum, d.deltaMaximum);
            }
        }
        for (auto& delta : d.normalDeltas)
        {
            int32_t quantised[3] = {QuantiseNormalDelta(delta.x), QuantiseNormalDelta(delta.y),
                                    QuantiseNormalDelta(delta.z)};
            for (int32_t& c : quantised)
                f.Byte(c);
            if constexpr (F::kReading)
                delta = {DequantiseNormalDelta(quantised[0]), DequantiseNormalDelta(quantised[1]),
                         DequantiseNormalDelta(quantised[2])};
        }
    }
    for (auto& vertex : d.vertices)
        f.Int(vertex);
}

template <class F, class Name, class Transformation>
void TransformationFields(Name& node, Transformation& t, int32_t version, F& f)
{
    if (version != 3)
        f.Fixed(node, 40);
    f.Vector(t.positionOffset);
    f.Vector(t.scaleOffset);
    f.Rotation(t.rotation);
    if (version == 3)
        f.String(node);
}

// An expression track: weights stored as uint16 of 0 to 65535, held in a byte of 0 to 255.
template <class F, class Track> void ExpressionTrackFields(Track& t, int32_t version, F& f)
{
    int32_t count = static_cast<int32_t>(t.keys.size());
    if (version == 1)
    {
        f.Fixed(t.name, 40);
        f.Int(count);
    }
    else
    {
        f.Int(count);
        f.String(t.name);
    }
    if (!f.Fits(count, 8))
        return;
    f.Resize(t.keys, count);
    for (auto& key : t.keys)
    {
        int32_t weight = key.weight * 257;
        f.Float(key.time);
        f.Short(weight);
        f.Pad(2);
        if constexpr (F::kReading)
            key.weight = static_cast<uint8_t>(weight * 255 / 65535);
    }
}

// The phoneme keys as a file stores them: each sets one phoneme's weight at its time.
struct PhonemeKeyRecord
{
    float time = 0.0f;
    int32_t phoneme = 0;
    int32_t weight = 0;
};

struct PhonemeDataRecord
{
    std::vector<std::string> names;
    std::vector<PhonemeKeyRecord> keys;
};

// Version 1: the phoneme and key counts, the names, the keys. Version 2 has no names (its
// first count is not used).
template <class F, class Record> void PhonemeDataFields(Record& r, int32_t version, F& f)
{
    int32_t phonemes = static_cast<int32_t>(r.names.size());
    int32_t keys = static_cast<int32_t>(r.keys.size());
    f.Int(phonemes);
    f.Int(keys);
    if (version == 1)
    {
        if (!f.Fits(phonemes, 40))
            return;
        f.Resize(r.names, phonemes);
        for (auto& name : r.names)
            f.Fixed(name, 40);
    }
    if (!f.Fits(keys, 8))
        return;
    f.Resize(r.keys, keys);
    for (auto& key : r.keys)
    {
        f.Float(key.time);
        f.SignedByte(key.phoneme);
        f.Byte(key.weight);
        f.Pad(2);
    }
}
