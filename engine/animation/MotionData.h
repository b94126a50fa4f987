// A motion file's content as the reader gives it and the writer takes it: the motion parts
// with their key tracks, the motion events and the facial tracks of expression parts and
// phonemes. Skeletal tracks are sampled linearly, rotations along the shorter arc; facial
// tracks by cubic Hermite curves through their keys.
#pragma once

#include "engine/animation/SkeletonFileInfo.h"
#include "engine/util/Quat.h"
#include "engine/util/Vector3.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct VectorKey
{
    float time = 0.0f; // seconds
    Vector3 value;
};

// A rotation key: each quaternion component times 32767, cut toward zero.
struct RotationKey
{
    float time = 0.0f;
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
    int16_t w = 32767;
};

// A quaternion component in the rotation keys' form; out of range it is held at +-32767 and a
// NaN is 0.
int16_t QuantiseRotation(float component);
RotationKey MakeRotationKey(float time, const Quat& rotation);
Quat RotationOfKey(const RotationKey& key);

// One node's animation. A track without keys leaves its channel at the pose.
struct MotionPartData
{
    std::string name; // the node it moves
    Vector3 posePosition;
    Quat poseRotation;
    Vector3 poseScale{1.0f, 1.0f, 1.0f};
    // Kept as the file gives it; the part plays from its pose.
    Vector3 bindPosePosition;
    Quat bindPoseRotation;
    Vector3 bindPoseScale{1.0f, 1.0f, 1.0f};
    // Each in time order from 0 (a file's track that starts later is moved to start at 0).
    std::vector<VectorKey> positions;
    std::vector<RotationKey> rotations;
    std::vector<VectorKey> scales;
};

struct MotionEventData
{
    float time = 0.0f;
    std::string type;
    std::string parameters;
};

// A weight of a facial track: 0 to 255 for 0 to 1.
struct WeightKey
{
    float time = 0.0f;
    uint8_t weight = 0;
};

// The weight over time of the expression part or phoneme of that name.
struct FacialTrackData
{
    std::string name;
    std::vector<WeightKey> keys;
};

struct MotionData
{
    std::string name;
    SkeletonFileInfo fileInfo;
    // The latest last key of any part's track; 0 without keys.
    float duration = 0.0f;
    std::vector<MotionPartData> parts;
    std::vector<MotionEventData> events;
    std::vector<FacialTrackData> expressions;
    // One per phoneme, in the file's phoneme order. Every phoneme track has a key at every
    // time of the file's phoneme keys, the weight of at most one of them above 0.
    std::vector<FacialTrackData> phonemes;

    // The first part of that node; null for none.
    const MotionPartData* FindPart(std::string_view node) const;
    // Appends a part moving that node, for writers that build a motion; the reference holds
    // until the next part is added.
    MotionPartData& AddPart(std::string node);
};
