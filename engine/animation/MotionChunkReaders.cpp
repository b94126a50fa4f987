// The readers of the motion chunks: motion parts, their key tracks and motion events.
#include "engine/animation/MotionChunkFields.h"
#include "engine/animation/SkeletonChunkReaders.h"

#include <type_traits>
#include <utility>

namespace
{

// Reads count keys onto the track, then moves the whole track to start at 0 when its first
// key lies later.
template <class Key>
bool ReadKeys(SkeletonReadState& state, std::vector<Key>& keys, int32_t count, size_t keyBytes)
{
    // Checked before the reserve, so that memory is set aside only for keys the remaining bytes
    // can hold.
    if (!state.in.Fits(count, keyBytes))
        return false;
    // The track may already hold keys from an earlier chunk for the same part and channel; the new
    // ones go behind them.
    keys.reserve(keys.size() + static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k)
    {
        Key key;
        // Decided at compile time, since the key types have different members. Rotation keys pass
        // through a quaternion of floats and are stored as 16-bit integers, while vector keys are
        // read straight into place.
        if constexpr (std::is_same_v<Key, RotationKey>)
            RotationKeyFields(key, state.in);
        else
            VectorKeyFields(key, state.in);
        keys.push_back(key);
    }
    if (state.in.Failed())
        return false;
    // Keys at 1, 1.5 and 3 become 0, 0.5 and 2, with the spacing kept. A first key at or below 0
    // leaves the track as it is.
    if (!keys.empty() && keys.front().time > 0.0f)
    {
        // Copied first, because the loop sets the front key's own time to 0 before it reaches the
        // others.
        const float first = keys.front().time;
        for (Key& key : keys)
            key.time -= first;
    }
    return true;
}

} // namespace

// Appends a part without keys. It becomes the last part, and ReadKeyTrackChunk fills that one
// until the next part arrives, so the order of chunks decides which part owns a track.
bool ReadMotionPartChunk(SkeletonReadState& state, int32_t version)
{
    MotionPartData part;
    MotionPartFields(part, version, state.in);
    if (state.in.Failed())
        return false;
    if (version == 3)
    {
        state.Report("- Motion Part='%s'", part.name.c_str());
    }
    else
    {
        state.Report("- Motion Part:");
        state.Report("    + Name = '%s'", part.name.c_str());
    }
    state.Report("    + Pose Position: x=%f, y=%f, z=%f", part.posePosition.x, part.posePosition.y,
                 part.posePosition.z);
    state.Report("    + Pose Rotation: x=%f, y=%f, z=%f, w=%f", part.poseRotation.x, part.poseRotation.y,
                 part.poseRotation.z, part.poseRotation.w);
    state.Report("    + Pose Scale:    x=%f, y=%f, z=%f", part.poseScale.x, part.poseScale.y,
                 part.poseScale.z);
    // Version 1 stores no bind pose, so the members keep their defaults and are not logged.
    if (version != 1)
    {
        state.Report("    + Bind Pose Position: x=%f, y=%f, z=%f", part.bindPosePosition.x,
                     part.bindPosePosition.y, part.bindPosePosition.z);
        state.Report("    + Bind Pose Rotation: x=%f, y=%f, z=%f, w=%f", part.bindPoseRotation.x,
                     part.bindPoseRotation.y, part.bindPoseRotation.z, part.bindPoseRotation.w);
        state.Report("    + Bind Pose Scale:    x=%f, y=%f, z=%f", part.bindPoseScale.x, part.bindPoseScale.y,
                     part.bindPoseScale.z);
    }
    state.motion->parts.push_back(std::move(part));
    return true;
}

// The version goes unnamed because the header and the keys are read the same way for each.
bool ReadKeyTrackChunk(SkeletonReadState& state, int32_t)
{
    KeyTrackHeaderRecord header;
    KeyTrackHeaderFields(header, state.in);
    if (state.in.Failed())
        return false;
    state.Report("    - Animation");
    state.Report("       + NrKeys    = %d", header.count);
    state.Report("       + AnimType  = %c", static_cast<char>(header.type));
    state.Report("       + IPType    = %c", static_cast<char>(header.interpolation));
    // A key track names no part, so one must have been read before it. Calling back() on an empty
    // list would be undefined.
    if (state.motion->parts.empty())
    {
        state.Problem("Can't get last motion part.");
        return false;
    }
    MotionPartData& part = state.motion->parts.back();
    // The last argument is the size of one key in the file: 16 bytes for a time and three floats,
    // 20 for a time and a quaternion's four. A rotation key is smaller in memory, so sizeof would
    // give the wrong figure.
    switch (header.type)
    {
    case 'P':
        return ReadKeys(state, part.positions, header.count, 16);
    case 'R':
        return ReadKeys(state, part.rotations, header.count, 20);
    case 'S':
        return ReadKeys(state, part.scales, header.count, 16);
    default:
        // No keys of another type are read, whatever the count: the next chunk follows the header.
        return true;
    }
}

// Events belong to the motion as a whole and not to the last part, so their chunks may stand
// before or after any part. They are kept in file order and are not sorted by time here.
bool ReadMotionEventChunk(SkeletonReadState& state, int32_t version)
{
    MotionEventData event;
    MotionEventFields(event, version, state.in);
    if (state.in.Failed())
        return false;
    state.Report("- Motion Event");
    state.Report("   + Time = %f", event.time);
    state.Report("   + Type = '%s'", event.type.c_str());
    state.Report("   + Parameters = '%s'", event.parameters.c_str());
    state.motion->events.push_back(std::move(event));
    return true;
}
