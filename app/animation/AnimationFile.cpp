/*
 * Reads node skeletons and motions from chunked animation files and writes such files. Reader and
 * writer send each record through the same Visit templates, FieldReader filling the fields and
 * FieldWriter appending them, so a change of layout is made in one place for both. Reading checks
 * the header, whose minor version selects the chunk framing, then steps from one known chunk to
 * the next; nodes are gathered first and linked by name in BuildSkeleton, while a key track
 * belongs to the motion part read last. Data that breaks off after a valid header yields what was
 * read until then, not null.
 */
#include "app/animation/AnimationFile.h"

#include "app/core/Trace.h"
#include "engine/util/LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace qorv
{
namespace
{

// A node record as any version stores it; what the skeleton keeps of it is the name, the
// parent's name and the position.
struct NodeRecord
{
    std::string name;
    std::string parent;
    float position[3] = {};
    float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Version 1 stores neither this nor the shear, so both keep these defaults there; the inverse
    // matrix is stored by version 1 alone.
    float scaleOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float scale[3] = {1.0f, 1.0f, 1.0f};
    float shear[3] = {};
    float inverse[16] = {};
};

// The defaults amount to a neutral pose: position 0, rotation 0, 0, 0, 1 and scale 1.
// ReadAnimationMotion reads the poses only to move past them and keeps just the name.
struct MotionPartRecord
{
    std::string name;
    float pose[10] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    float bindPose[10] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f};
};

struct KeyTrackHeader
{
    int32_t count = 0;
    // Read and written to keep the layout; ReadAnimationMotion does not act on it.
    uint8_t interpolation = 'L';
    uint8_t type = 'P';
};

// The records' fields, in file order, walked alike by the reader and the writer.
template <class V> void VisitFloats(float* values, int32_t count, V& v)
{
    for (int32_t i = 0; i < count; ++i)
        v.Float(values[i]);
}

// Version 1 takes 184 bytes: two names of 40 and 26 floats. Version 2 takes 324: two names of 128
// and 17 floats. Version 3 has the same 17 floats, but its names follow them with their lengths.
// The record is not const because the reader fills it through the same calls.
template <class V> void VisitNode(NodeRecord& n, int32_t version, V& v)
{
    if (version == 1)
    {
        v.Fixed(n.name, 40);
        v.Fixed(n.parent, 40);
        VisitFloats(n.position, 3, v);
        VisitFloats(n.rotation, 4, v);
        VisitFloats(n.scale, 3, v);
        VisitFloats(n.inverse, 16, v);
        return;
    }
    if (version == 2)
    {
        v.Fixed(n.name, 128);
        v.Fixed(n.parent, 128);
    }
    VisitFloats(n.position, 3, v);
    VisitFloats(n.rotation, 4, v);
    VisitFloats(n.scaleOrientation, 4, v);
    VisitFloats(n.scale, 3, v);
    VisitFloats(n.shear, 3, v);
    if (version == 3)
    {
        v.String(n.name);
        v.String(n.parent);
    }
}

// The name leads in versions 1 and 2, in 40 or 128 bytes, and comes last in version 3. Only
// version 1 lacks the bind pose.
template <class V> void VisitMotionPart(MotionPartRecord& p, int32_t version, V& v)
{
    if (version != 3)
        v.Fixed(p.name, version == 1 ? 40 : 128);
    VisitFloats(p.pose, 10, v);
    if (version != 1)
        VisitFloats(p.bindPose, 10, v);
    if (version == 3)
        v.String(p.name);
}

template <class V> void VisitKeyTrackHeader(KeyTrackHeader& h, V& v)
{
    v.Int(h.count);
    v.Byte(h.interpolation);
    v.Byte(h.type);
    // Rounds the header up to eight bytes; the keys follow directly.
    v.Pad(2);
}

// Reads the records' fields through a cursor over the file; a field past the end reads as
// zero and marks the cursor as overrun.
class FieldReader
{
public:
    FieldReader(const uint8_t* bytes, size_t size) : mBytes(bytes), mSize(size), mCursor(bytes, size) {}

    void Float(float& value) { value = mCursor.GetFloat(); }
    void Int(int32_t& value) { value = mCursor.GetInt(); }
    void Byte(uint8_t& value) { mCursor.GetBytes(&value, 1); }
    void Pad(size_t count) { mCursor.Skip(count); }
    // A NUL-ended text in a field of count bytes; a text without its NUL is cut at the field.
    void Fixed(std::string& text, size_t count)
    {
        std::vector<char> field(count);
        mCursor.GetBytes(field.data(), count);
        text.assign(field.data(), strnlen(field.data(), count));
    }
    void String(std::string& text)
    {
        const int32_t length = mCursor.GetInt();
        text.clear();
        if (length <= 0 || mCursor.Overrun())
            return;
        // The skip comes before the copy so that a length running past the data is noticed first;
        // no text is then allocated or read, and it stays empty.
        const size_t at = mCursor.Position();
        mCursor.Skip(static_cast<size_t>(length));
        if (!mCursor.Overrun())
            text.assign(reinterpret_cast<const char*>(mBytes + at), static_cast<size_t>(length));
    }
    // Moves on by count; past the end the cursor is overrun.
    void Skip(size_t count) { mCursor.Skip(count); }
    bool AtEnd() const { return mCursor.Position() >= mSize; }
    bool Overrun() const { return mCursor.Overrun(); }
    size_t Position() const { return mCursor.Position(); }

private:
    const uint8_t* mBytes;
    size_t mSize;
    RecordCursor mCursor;
};

// Appends to the caller's vector, which must outlive it. Its methods match FieldReader's in name
// and signature, references that are not const included, because the Visit templates call either
// one.
class FieldWriter
{
public:
    explicit FieldWriter(std::vector<uint8_t>& bytes) : mBytes(bytes) {}

    void Float(float& value)
    {
        uint32_t bits;
        // Copies the float's bit pattern; a cast of the value would convert the number instead.
        std::memcpy(&bits, &value, 4);
        Put(bits);
    }
    void Int(int32_t& value) { Put(static_cast<uint32_t>(value)); }
    void Byte(uint8_t& value) { mBytes.push_back(value); }
    void Pad(size_t count) { mBytes.insert(mBytes.end(), count, 0); }
    void Fixed(std::string& text, size_t count)
    {
        // One byte is kept for the NUL, so a 128-byte field holds at most 127 characters. The
        // count must be at least 1, or the subtraction wraps around.
        const size_t used = std::min(text.size(), count - 1);
        mBytes.insert(mBytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(used));
        mBytes.insert(mBytes.end(), count - used, 0);
    }
    void String(std::string& text)
    {
        int32_t length = static_cast<int32_t>(text.size());
        Int(length);
        mBytes.insert(mBytes.end(), text.begin(), text.end());
    }
    void Put(uint32_t value)
    {
        // Lowest byte first whatever the machine's own order: 0x01020304 is written as 04 03 02
        // 01.
        for (int i = 0; i < 4; ++i)
            mBytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }

private:
    std::vector<uint8_t>& mBytes;
};

constexpr uint8_t kLongMagic[4] = {'L', 'M', 'A', ' '};
constexpr uint8_t kActorMagic[4] = {'F', 'X', 'A', ' '};
constexpr uint8_t kMotionMagic[4] = {'F', 'X', 'M', ' '};

// Checks the long header of the kind, else the short one; the minor version of the header
// taken, or -1 when neither is valid.
int32_t ReadHeader(FieldReader& in, const uint8_t* bytes, size_t size, bool actor)
{
    // The long header serves both kinds and tells them apart by its seventh byte, nonzero for an
    // actor. The size is tested first so that no byte past the data is read.
    if (size >= 7 && std::memcmp(bytes, kLongMagic, 4) == 0 && bytes[4] == 1 && (bytes[6] != 0) == actor)
    {
        in.Skip(7);
        // The byte is taken as signed, so values from 128 up turn negative, and the callers reject
        // them like a wrong header.
        return static_cast<int8_t>(bytes[5]);
    }
    if (size >= 6 && std::memcmp(bytes, actor ? kActorMagic : kMotionMagic, 4) == 0 && bytes[4] == 1)
    {
        in.Skip(6);
        return static_cast<int8_t>(bytes[5]);
    }
    return -1;
}

// The size covers the body alone, not the header, so skipping it from the body's start lands on
// the next chunk.
struct ChunkHeader
{
    int32_t id = 0;
    int32_t size = 0;
    int32_t version = 1;
};

// The next chunk's header in the file's framing; false at the end, on a truncated header or
// on a negative size or version.
bool ReadChunkHeader(FieldReader& in, bool shortFraming, ChunkHeader& chunk)
{
    if (in.AtEnd())
        return false;
    // The short framing is eight bytes: an id byte, three of padding and the size. It carries no
    // version, so 1 is assumed. The long one is twelve bytes: id, size and version.
    if (shortFraming)
    {
        uint8_t id = 0;
        in.Byte(id);
        in.Pad(3);
        chunk.id = static_cast<int8_t>(id);
        in.Int(chunk.size);
        chunk.version = 1;
    }
    else
    {
        in.Int(chunk.id);
        in.Int(chunk.size);
        in.Int(chunk.version);
    }
    // Tested before the values, since fields past the end read as zero and would pass for an empty
    // chunk.
    if (in.Overrun())
        return false;
    if (chunk.size < 0 || chunk.version < 0)
    {
        TRACE_LINE(TRACE_ERROR, "animation: Chunk has a negative size or version number. Returning.");
        return false;
    }
    return true;
}

// Keeps the Visit templates to the versions they lay out; a chunk of another version is skipped
// like one of an unknown id.
bool IsKnown(const ChunkHeader& chunk)
{
    switch (chunk.id)
    {
    case ANIM_CHUNK_NODE:
    case ANIM_CHUNK_MOTIONPART:
        return chunk.version >= 1 && chunk.version <= 3;
    case ANIM_CHUNK_KEYTRACK:
        return chunk.version == 1;
    default:
        return false;
    }
}

// The header of the next chunk this reader builds from, skipping the others; false at the
// end of the reading (the data's end, a broken header, a skip past the end).
bool NextKnownChunk(FieldReader& in, bool shortFraming, ChunkHeader& chunk)
{
    while (ReadChunkHeader(in, shortFraming, chunk))
    {
        if (IsKnown(chunk))
            return true;
        // Only skipped chunks are passed by their size. For a known one the cursor is left at the
        // body, which the caller reads field by field.
        in.Skip(static_cast<size_t>(chunk.size));
        if (in.Overrun())
            return false;
    }
    return false;
}

// Adds the nodes so that every parent comes before its children: a parent is the first node
// of its name; a node whose parent is missing, or lies on a loop of parents, is a root.
void BuildSkeleton(AnimationActor& actor, const std::vector<NodeRecord>& nodes)
{
    const size_t count = nodes.size();
    std::vector<int32_t> parent(count, -1);
    for (size_t i = 0; i < count; ++i)
    {
        if (nodes[i].parent.empty())
            continue;
        // Searches all nodes, later ones included, as a child may stand before its parent in the
        // file. The first match wins when names repeat.
        for (size_t j = 0; j < count; ++j)
            if (nodes[j].name == nodes[i].parent)
            {
                parent[i] = static_cast<int32_t>(j);
                break;
            }
        if (parent[i] < 0)
            TRACE_LINE(TRACE_ERROR, "animation: Failed to resolve parent node '%s'", nodes[i].parent.c_str());
    }
    // Holds the actor's node for each record and doubles as the mark that it has been added.
    std::vector<ActorNode*> made(count, nullptr);
    size_t left = count;
    while (left > 0)
    {
        bool progress = false;
        for (size_t i = 0; i < count; ++i)
        {
            // A node waits until its parent is added. Records listed parent first need one pass; a
            // chain listed child first needs one per node.
            if (made[i] != nullptr || (parent[i] >= 0 && made[static_cast<size_t>(parent[i])] == nullptr))
                continue;
            const NodeRecord& n = nodes[i];
            made[i] = actor.AddNode(n.name.c_str(), parent[i] >= 0 ? made[static_cast<size_t>(parent[i])] : nullptr,
                                    {n.position[0], n.position[1], n.position[2]});
            --left;
            progress = true;
        }
        if (!progress)
        {
            // What is left hangs on a loop of parents: the first of it becomes a root.
            const size_t first = static_cast<size_t>(std::find(made.begin(), made.end(), nullptr) - made.begin());
            // Only the link is cut here; the next pass adds the node. With A under B and B under
            // A, A becomes the root and B is then added below it.
            parent[first] = -1;
        }
    }
}

} // namespace

// Gathers all node records before building, because a parent may be stored after its child. Null
// comes only from an invalid header; a file without nodes gives an actor without nodes.
std::unique_ptr<AnimationActor> ReadAnimationActor(const uint8_t* bytes, size_t size, const char* name)
{
    FieldReader in(bytes, size);
    const int32_t minor = ReadHeader(in, bytes, size, true);
    if (minor < 0)
    {
        TRACE_LINE(TRACE_ERROR, "animation: Invalid actor file header.");
        return nullptr;
    }
    std::vector<NodeRecord> nodes;
    ChunkHeader chunk;
    while (NextKnownChunk(in, minor == 0, chunk))
    {
        if (chunk.id != ANIM_CHUNK_NODE)
        {
            TRACE_LINE(TRACE_ERROR, "animation: Passed actor seems to be not valid!");
            break;
        }
        NodeRecord node;
        VisitNode(node, chunk.version, in);
        // A record cut off by the end holds zeros for the lost fields, so it is dropped and the
        // nodes before it are kept.
        if (in.Overrun())
            break;
        nodes.push_back(std::move(node));
    }
    auto actor = std::make_unique<AnimationActor>(name != nullptr ? name : "");
    BuildSkeleton(*actor, nodes);
    return actor;
}

std::unique_ptr<SkeletalMotion> ReadAnimationMotion(const uint8_t* bytes, size_t size, const char* name)
{
    FieldReader in(bytes, size);
    const int32_t minor = ReadHeader(in, bytes, size, false);
    if (minor < 0)
    {
        TRACE_LINE(TRACE_ERROR, "animation: Invalid motion file header.");
        return nullptr;
    }
    auto motion = std::make_unique<SkeletalMotion>(name != nullptr ? name : "");
    // Per part and track ('P', 'R', 'S'): whether it holds keys, and its last key's time.
    struct TrackEnds
    {
        bool has[3] = {};
        float last[3] = {};
    };
    // Grows together with motion->mParts, so the last entry of each belongs to the same part.
    std::vector<TrackEnds> ends;
    ChunkHeader chunk;
    while (NextKnownChunk(in, minor == 0, chunk))
    {
        if (chunk.id == ANIM_CHUNK_NODE)
        {
            TRACE_LINE(TRACE_ERROR, "animation: Passed motion seems to be not valid!");
            break;
        }
        if (chunk.id == ANIM_CHUNK_MOTIONPART)
        {
            MotionPartRecord part;
            VisitMotionPart(part, chunk.version, in);
            if (in.Overrun())
                break;
            motion->mParts.push_back({part.name, {}});
            ends.emplace_back();
            continue;
        }
        KeyTrackHeader track;
        VisitKeyTrackHeader(track, in);
        if (in.Overrun() || track.count < 0)
            break;
        if (motion->mParts.empty())
        {
            TRACE_LINE(TRACE_ERROR, "animation: Can't get last motion part.");
            break;
        }
        const int32_t channel = track.type == 'P' ? 0 : track.type == 'R' ? 1 : track.type == 'S' ? 2 : -1;
        if (channel < 0)
            continue;
        // Positions are kept; rotation and scale keys only count towards the length.
        const size_t keySize = channel == 1 ? 20 : 16;
        // Checks the count against the bytes left before any key is read: 100 bytes allow six
        // position keys of 16 bytes. The overrun test above keeps the subtraction from wrapping.
        if (static_cast<size_t>(track.count) > (size - in.Position()) / keySize)
            break;
        if (track.count == 0)
            continue;
        KeyTrack& positions = motion->mParts.back().mPosition;
        TrackEnds& end = ends.back();
        float first = 0.0f;
        for (int32_t k = 0; k < track.count; ++k)
        {
            float key[5] = {};
            VisitFloats(key, channel == 1 ? 5 : 4, in);
            if (channel == 0)
                positions.AddKey(key[0], {key[1], key[2], key[3]});
            if (k == 0)
                first = key[0];
            // Ends as the time of the last key in file order, which the length below relies on.
            end.last[channel] = key[0];
        }
        // A track's first keys start it at time 0.
        if (!end.has[channel] && first > 0.0f)
        {
            // Position keys at 0.5, 1.0 and 2.0 become 0, 0.5 and 1.5, and the end becomes 1.5.
            // This happens for the first track of a type only; the keys of a later one for the
            // same part are appended with their times unchanged.
            end.last[channel] -= first;
            // Testing the channel in the loop condition keeps a rotation or scale track from
            // shifting the part's position keys.
            for (int32_t k = 0; channel == 0 && k < positions.GetNumKeys(); ++k)
                positions.GetKey(k).mTime -= first;
        }
        end.has[channel] = true;
    }
    // The motion lasts until the latest end among all parts and track types, and 0 when there are
    // no keys.
    float length = 0.0f;
    for (const TrackEnds& end : ends)
        for (int32_t channel = 0; channel < 3; ++channel)
            if (end.has[channel])
                length = std::max(length, end.last[channel]);
    motion->mLength = length;
    return motion;
}

// Writes the six-byte header of the kind. The minor version 1 makes the readers expect the long
// chunk framing, which is the one BeginChunk writes.
AnimationFileWriter::AnimationFileWriter(bool actor)
{
    const uint8_t* magic = actor ? kActorMagic : kMotionMagic;
    mBytes.assign(magic, magic + 4);
    mBytes.push_back(1);
    mBytes.push_back(1);
}

void AnimationFileWriter::BeginChunk(int32_t id, int32_t version)
{
    FieldWriter out(mBytes);
    out.Int(id);
    // Holds the place until EndChunk knows the real size. Only one start is remembered, so a chunk
    // must be ended before the next begins.
    int32_t size = 0;
    out.Int(size);
    out.Int(version);
    mChunkStart = mBytes.size();
}

void AnimationFileWriter::EndChunk()
{
    const uint32_t size = static_cast<uint32_t>(mBytes.size() - mChunkStart);
    // The size lies eight bytes before the body, ahead of the four-byte version. In the file's
    // first chunk the body starts at byte 18 and the size at byte 10. The byte order must match
    // FieldWriter::Put.
    for (int i = 0; i < 4; ++i)
        mBytes[mChunkStart - 8 + static_cast<size_t>(i)] = static_cast<uint8_t>(size >> (8 * i));
}

// Writes version 3, whose names are not limited to a fixed field. Rotation, scale and the rest go
// out with the record's defaults.
void AnimationFileWriter::AddNode(const std::string& name, const std::string& parent, const Vector3& position)
{
    NodeRecord node;
    node.name = name;
    node.parent = parent;
    node.position[0] = position.x;
    node.position[1] = position.y;
    node.position[2] = position.z;
    BeginChunk(ANIM_CHUNK_NODE, 3);
    FieldWriter out(mBytes);
    VisitNode(node, 3, out);
    EndChunk();
}

// Writes the part and then its position track, in that order because the reader gives a track to
// the part before it. Keys that start after time 0 come back from ReadAnimationMotion shifted to
// start at 0.
void AnimationFileWriter::AddMotionPart(const std::string& node, const std::vector<PositionKey>& keys)
{
    MotionPartRecord part;
    part.name = node;
    BeginChunk(ANIM_CHUNK_MOTIONPART, 3);
    FieldWriter out(mBytes);
    VisitMotionPart(part, 3, out);
    EndChunk();
    KeyTrackHeader track;
    // The type stays at its default 'P', matching the four floats written per key. Without keys
    // the track is still written with count 0, and the reader passes over it.
    track.count = static_cast<int32_t>(keys.size());
    BeginChunk(ANIM_CHUNK_KEYTRACK, 1);
    VisitKeyTrackHeader(track, out);
    for (const PositionKey& key : keys)
    {
        float values[4] = {key.mTime, key.mValue.x, key.mValue.y, key.mValue.z};
        VisitFloats(values, 4, out);
    }
    EndChunk();
}

} // namespace qorv
