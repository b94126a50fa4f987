/*
 * Turns a whole file in memory into an ActorData or a MotionData. The public methods set one
 * target in a SkeletonReadState, and that target decides which header is accepted and which chunk
 * kinds may follow. ReadChunks checks the header and then calls ProcessChunk until it says stop,
 * with the position, framing and log lines all going through the state. What depends on the whole
 * file, such as a motion's duration, is worked out after the last chunk.
 */
#include "engine/animation/SkeletonFileReader.h"

#include "engine/animation/SkeletonChunkReaders.h"
#include "engine/animation/SkeletonChunks.h"

#include <algorithm>
#include <cstring>

namespace
{

// The target a chunk needs; CHUNK_OF_EITHER passes both target checks in ProcessChunk.
enum ChunkFileKind : int32_t
{
    CHUNK_OF_ACTOR,
    CHUNK_OF_MOTION,
    CHUNK_OF_EITHER,
};

// One chunk kind the reader knows, in its versions from 1 to the newest.
struct KnownChunk
{
    int32_t id;
    ChunkFileKind kind;
    // Returns whether the reading goes on, which ProcessChunk passes to its own caller.
    SkeletonChunkReader read;
};

// Id 5 has no row, so such a chunk is skipped by its size. A new version of a kind also needs its
// number raised in kSkeletonChunkNewest, or FindKnownChunk will not find it.
constexpr KnownChunk kKnownChunks[] = {
    {SKELETON_CHUNK_NODE, CHUNK_OF_ACTOR, ReadNodeChunk},
    {SKELETON_CHUNK_MOTIONPART, CHUNK_OF_MOTION, ReadMotionPartChunk},
    {SKELETON_CHUNK_KEYTRACK, CHUNK_OF_MOTION, ReadKeyTrackChunk},
    {SKELETON_CHUNK_MESH, CHUNK_OF_ACTOR, ReadMeshChunk},
    {SKELETON_CHUNK_SKINNINGINFO, CHUNK_OF_ACTOR, ReadSkinningChunk},
    {SKELETON_CHUNK_STANDARDMATERIAL, CHUNK_OF_ACTOR, ReadStandardMaterialChunk},
    {SKELETON_CHUNK_MATERIALLAYER, CHUNK_OF_ACTOR, ReadMaterialLayerChunk},
    {SKELETON_CHUNK_NODELIMIT, CHUNK_OF_ACTOR, ReadNodeLimitChunk},
    {SKELETON_CHUNK_PHYSICSINFO, CHUNK_OF_ACTOR, ReadPhysicsChunk},
    {SKELETON_CHUNK_MESHEXPRESSIONPART, CHUNK_OF_ACTOR, ReadMeshExpressionPartChunk},
    {SKELETON_CHUNK_EXPRESSIONMOTIONPART, CHUNK_OF_MOTION, ReadExpressionMotionPartChunk},
    {SKELETON_CHUNK_PHONEMEMOTIONDATA, CHUNK_OF_MOTION, ReadPhonemeMotionDataChunk},
    {SKELETON_CHUNK_FXMATERIAL, CHUNK_OF_ACTOR, ReadFXMaterialChunk},
    {SKELETON_CHUNK_REPOSITIONINGNODE, CHUNK_OF_ACTOR, ReadRepositioningChunk},
    {SKELETON_CHUNK_MOTIONEVENT, CHUNK_OF_MOTION, ReadMotionEventChunk},
    {SKELETON_CHUNK_FILEINFO, CHUNK_OF_EITHER, ReadFileInfoChunk},
};

const KnownChunk* FindKnownChunk(int32_t id, int32_t version)
{
    for (const KnownChunk& known : kKnownChunks)
    {
        // The id is compared with a row first, so the array of 17 is indexed only by ids from the
        // table, whatever number the file holds. A node chunk of version 3 is found; one of
        // version 4 gives null and is handled as unknown.
        if (known.id == id && version >= 1 && version <= kSkeletonChunkNewest[id])
            return &known;
    }
    return nullptr;
}

// The long header of the kind, else the short one: its length, 0 when neither is valid.
// shortFraming tells whether the file is of version 1.0.
size_t CheckHeader(const uint8_t* bytes, size_t size, bool actor, bool& shortFraming)
{
    // Byte 4 is the major version, byte 5 the minor one and byte 6 the actor flag, where any value
    // but 0 means an actor. The size is tested first, so a short buffer is not read past its end.
    if (size >= 7 && std::memcmp(bytes, kSkeletonLongMagic, 4) == 0 && bytes[4] == 1 &&
        (bytes[6] != 0) == actor)
    {
        shortFraming = bytes[5] == 0;
        return 7;
    }
    // The short header has no flag byte; its magic alone tells the kind.
    if (size >= 6 && std::memcmp(bytes, actor ? kSkeletonActorMagic : kSkeletonMotionMagic, 4) == 0 &&
        bytes[4] == 1)
    {
        shortFraming = bytes[5] == 0;
        return 6;
    }
    return 0;
}

// One chunk; whether the reading goes on.
bool ProcessChunk(SkeletonReadState& state)
{
    SkeletonFieldReader& in = state.in;
    // Ending exactly between two chunks is the normal end and gives no problem line; a few bytes
    // too few for a header do.
    if (in.Left() == 0)
        return false;
    const size_t at = in.Position();
    int32_t id = 0;
    int32_t size = 0;
    // Stays 1 in the short framing, whose header carries no version.
    int32_t version = 1;
    if (state.shortFraming)
    {
        in.SignedByte(id);
        in.Pad(3);
        in.Int(size);
    }
    else
    {
        in.Int(id);
        in.Int(size);
        in.Int(version);
    }
    if (in.Failed())
    {
        state.Problem("The data ends inside a chunk header at byte %zu.", at);
        return false;
    }
    // A known chunk is read by its fields alone; the size from its header is not passed on.
    if (const KnownChunk* known = FindKnownChunk(id, version))
    {
        if (known->kind == CHUNK_OF_ACTOR && state.actor == nullptr)
        {
            state.Problem(id == SKELETON_CHUNK_MESHEXPRESSIONPART ? "Passed actor seems to be invalid!"
                                                                  : "Passed actor seems to be not valid!");
            return false;
        }
        if (known->kind == CHUNK_OF_MOTION && state.motion == nullptr)
        {
            state.Problem("Passed motion seems to be not valid!");
            return false;
        }
        if (known->read(state, version))
            return true;
        // A reader can also stop while the field reader has not failed; no line is added here
        // then.
        if (in.Failed())
            state.Problem(
                "Chunk (ID=%d, version %d) at byte %zu runs past the data or breaks its own counts; reading "
                "stops.",
                id, version, at);
        return false;
    }
    // A negative size has to stop here, before the cast to size_t below turns -1 into a huge
    // count.
    if (!state.shortFraming && (size < 0 || version < 0))
    {
        state.Problem("Chunk has a negative size or version number. Returning.");
        return false;
    }
    if (state.shortFraming && size < 0)
    {
        state.Problem("Chunk has a negative size. Returning.");
        return false;
    }
    state.Report("Importer::ProcessChunk() - Unknown chunk (ID=%d  Size=%d bytes), skipping...", id, size);
    if (!in.Skip(static_cast<size_t>(size)))
    {
        state.Problem("Unknown chunk (ID=%d) at byte %zu runs past the data; reading stops.", id, at);
        return false;
    }
    return true;
}

// The flag any keeps "no key yet" apart from a time of 0: a first track ending at -2 gives -2, not
// 0. Only the last key is looked at, which is the latest when the keys ascend in time.
template <class Key> void TakeLastKey(const std::vector<Key>& keys, bool& any, float& last)
{
    if (keys.empty())
        return;
    last = any ? std::max(last, keys.back().time) : keys.back().time;
    any = true;
}

// The latest last key of any part's track, 0 without keys.
float MotionDuration(const MotionData& motion)
{
    bool any = false;
    float last = 0.0f;
    for (const MotionPartData& part : motion.parts)
    {
        // Tracks ending at 1.0 and 2.5 with no scale keys give 2.5.
        TakeLastKey(part.positions, any, last);
        TakeLastKey(part.rotations, any, last);
        TakeLastKey(part.scales, any, last);
    }
    return any ? last : 0.0f;
}

// The header of the state's file kind, then every chunk behind it; false when the header is
// none of that kind.
bool ReadChunks(SkeletonReadState& state, const uint8_t* bytes, size_t size)
{
    const bool actor = state.actor != nullptr;
    // A null buffer counts as a wrong header, whatever its size says.
    const size_t header = bytes != nullptr ? CheckHeader(bytes, size, actor, state.shortFraming) : 0;
    if (header == 0)
    {
        state.Problem(actor ? "Invalid actor file header." : "Invalid motion file header.");
        return false;
    }
    state.in.Pad(header);
    // Each round that returns true has consumed at least a chunk header of 8 or 12 bytes, so the
    // loop ends.
    while (ProcessChunk(state))
    {
    }
    return true;
}

} // namespace

std::unique_ptr<ActorData> SkeletonFileReader::ReadActor(const uint8_t* bytes, size_t size,
                                                         const std::string& name) const
{
    SkeletonReadState state(bytes, size, mSink, mLogging);
    state.Report("- Trying to load actor '%s'...", name.c_str());
    auto actor = std::make_unique<ActorData>();
    actor->name = name;
    // Must be set before ReadChunks, which takes a state without an actor for a motion's.
    state.actor = actor.get();
    if (!ReadChunks(state, bytes, size))
        return nullptr;
    // Also runs when the chunks stopped early, so a partly read actor is finished too.
    FinishActor(state);
    return actor;
}

std::unique_ptr<MotionData> SkeletonFileReader::ReadMotion(const uint8_t* bytes, size_t size,
                                                           const std::string& name) const
{
    SkeletonReadState state(bytes, size, mSink, mLogging);
    state.Report("- Trying to load LMA motion file '%s'...", name.c_str());
    auto motion = std::make_unique<MotionData>();
    motion->name = name;
    state.motion = motion.get();
    if (!ReadChunks(state, bytes, size))
        return nullptr;
    // Taken from the motion parts only; events, expression tracks and phonemes do not lengthen it.
    motion->duration = MotionDuration(*motion);
    return motion;
}
