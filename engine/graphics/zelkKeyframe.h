// Rigid keyframe animation of a mesh's nodes. Keyframe data (shared, held by the scene) keeps
// one track of evenly counted keys per animated node; a mesh's animation applies it at any
// time the game chooses, writing each animated node's pose into its placement matrix. There is
// no file format for the data: it is filled in code.
#pragma once

#include "engine/graphics/zelkTimer.h"
#include "engine/util/Quat.h"
#include "engine/util/Vector3.h"

#include <cstdint>
#include <string>
#include <vector>

class zelkMesh;

enum zelkKeyframeLayout : uint32_t
{
    ZELK_KEYFRAME_TRACKS = 0x1,
    ZELK_KEYFRAME_GROUPS = 0x2,
};

struct zelkKey
{
    float time = 0.0f;
    Vector3 position;
    Quat rotation;
};

struct zelkKeyframeTrack
{
    std::vector<zelkKey> keys;
};

struct zelkKeyframeData
{
    uint32_t flags = ZELK_KEYFRAME_TRACKS;
    std::string name;
    float duration = 0.0f;
    // keyCount keys in every track.
    int32_t keyCount = 0;
    std::vector<zelkKeyframeTrack> tracks;
    // The grouped layout's blocks, owned.
    std::vector<std::vector<uint8_t>> groups;

    // Frees the tracks (layout 0x1) or the groups (layout 0x2); other data owns nothing.
    void Release();
};

// Play-state bits of an animation.
enum zelkKeyframePlay : uint32_t
{
    ZELK_ANIMATION_PAUSED = 0x200,
    ZELK_ANIMATION_APPLIED = 0x1000,
    ZELK_ANIMATION_PLAY_BITS = 0x1D00,
};

class zelkKeyframeAnimation
{
public:
    // Applies the data to the mesh's nodes at time (clamped to 0 .. duration). Data with no
    // duration or no keys, and node tracks past the data's tracks or keys, apply nothing.
    void Apply(zelkMesh& mesh, float time);

    uint32_t mFlags = 0;
    zelkTimer mTimer;
    int32_t mCurrentKey = 0;
    const zelkKeyframeData* mData = nullptr;
};

// Stops the animation's timer and marks it paused; null is ignored.
void ZelkPauseAnimation(zelkKeyframeAnimation* animation);
