/*
 * Poses a mesh's nodes from shared keyframe data and keeps the mesh's list of animations.
 * ApplyAnimation passes control to Apply, which picks one pair of keys for the given time, blends
 * them for every node with a usable track and writes the result into the mesh's own node records.
 * Time comes from the caller; the timer is not read here.
 */
#include "engine/graphics/zelkKeyframe.h"

#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMath.h"
#include "engine/graphics/zelkMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void zelkKeyframeData::Release()
{
    // With both bits set, only the tracks are cleared.
    if ((flags & ZELK_KEYFRAME_TRACKS) != 0)
        tracks.clear();
    else if ((flags & ZELK_KEYFRAME_GROUPS) != 0)
        groups.clear();
}

void zelkKeyframeAnimation::Apply(zelkMesh& mesh, float time)
{
    const zelkKeyframeData* data = mData;
    // Written as a negated test so that a NaN duration is turned away too.
    if (data == nullptr || !(data->duration > 0.0f) || data->keyCount <= 0)
        return;
    time = std::clamp(time, 0.0f, data->duration);
    const int32_t count = data->keyCount;
    // With 5 keys over 2 seconds, time 1 gives 1 / 2 * 5 = 2.5, so key 2 blends towards key 3.
    // From key 4 on, both ends are the last key and its pose holds.
    int32_t key = static_cast<int32_t>(time / data->duration * static_cast<float>(count));
    key = std::clamp(key, 0, count);
    int32_t next = key + 1;
    if (key >= count - 1)
    {
        key = count - 1;
        next = key;
    }
    mCurrentKey = key;
    // The placements change: this mesh's own node records, not those it shares.
    uint8_t* nodes = mesh.GetNodeCount() > 0 ? mesh.mNodes.Edit() : nullptr;
    for (int32_t node = 0; node < mesh.GetNodeCount(); ++node)
    {
        uint8_t* record = nodes + static_cast<size_t>(node) * ZELK_MESH_NODE_SIZE;
        const uint8_t track = record[4];
        if (track == ZELK_NODE_NOT_ANIMATED || track >= data->tracks.size())
            continue;
        const std::vector<zelkKey>& keys = data->tracks[track].keys;
        // A track shorter than keyCount could be indexed past its end by key or next.
        if (static_cast<int32_t>(keys.size()) < count)
            continue;
        const zelkKey& k0 = keys[static_cast<size_t>(key)];
        const zelkKey& k1 = keys[static_cast<size_t>(next)];
        const float span = k1.time - k0.time;
        // The span is zero when both ends are the last key; t = 0 then avoids dividing by zero.
        const float t = span != 0.0f ? (time - k0.time) / span : 0.0f;
        Quat rotation;
        zelkMath::Slerp(rotation, k0.rotation, k1.rotation, t);
        zelkMatrix matrix;
        // The present matrix is read first, so elements that neither the rotation nor the position
        // overwrites keep their values.
        std::memcpy(&matrix, record + ZELK_MESH_NODE_PLACEMENT + 4, sizeof matrix);
        zelkMath::QuaternionToMatrix(rotation, matrix);
        const Vector3 position = k0.position + (k1.position - k0.position) * t;
        matrix.m[3][0] = position.x;
        matrix.m[3][1] = position.y;
        matrix.m[3][2] = position.z;
        std::memcpy(record + ZELK_MESH_NODE_PLACEMENT + 4, &matrix, sizeof matrix);
    }
    mFlags |= ZELK_ANIMATION_APPLIED;
    if (mesh.GetInstance() != nullptr)
        mesh.GetInstance()->MarkTransformChanged();
}

void ZelkPauseAnimation(zelkKeyframeAnimation* animation)
{
    if (animation == nullptr)
        return;
    // The cleared mask 0x1D00 includes the applied bit, so flags of 0x1001 become 0x201.
    animation->mFlags = (animation->mFlags & ~uint32_t{ZELK_ANIMATION_PLAY_BITS}) | ZELK_ANIMATION_PAUSED;
    animation->mTimer.Stop();
}

zelkKeyframeAnimation* zelkMesh::FindAnimation(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    return mAnimations.Find([&](const zelkKeyframeAnimation& animation)
                            { return animation.mData != nullptr && animation.mData->name == name; });
}

void zelkMesh::ApplyAnimation(zelkKeyframeAnimation* animation, float time)
{
    if (animation != nullptr)
        animation->Apply(*this, time);
}

void zelkMesh::AddAnimation(zelkKeyframeAnimation* animation)
{
    mAnimations.Append(animation, true);
}
