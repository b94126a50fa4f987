// The height tree's cache file: the grid, the section tree with every triangle as the build
// fitted it (height function, edge lines, terrain and overlap mark) and the section each grid
// cell starts from, stored as they are, so a read fills the tree's arrays in one pass. The
// version before it held the smoothed corner vertices and each triangle's corners, midpoint
// heights and terrain, and no digest of the scene: it still reads where it is the only source
// (no scene loaded, the dedicated server), refitting every triangle and marking the overlaps
// again, so its tree too equals the built one. A cache in one gzip stream, as earlier versions
// wrote it, reads the same. Everything read is checked before use; any fault makes the file
// "no cache".
#include "app/effects/SpecialFX.h"
#include "app/track/HTree.h"
#include "app/track/HTreeBytes.h"
#include "app/track/HTreeGeometry.h"
#include "app/track/HTreePackContext.h"
#include "app/track/HTreePolyList.h"
#include "app/track/HTreeSection.h"
#include "engine/util/AtomicFile.h"
#include "engine/util/ByteDigest.h"
#include "engine/util/FileSafeName.h"
#include "engine/util/SmartFile.h"
#include "platform/DataPath.h"
#include "platform/MappedFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace qorv
{

namespace
{

enum class CacheVersion
{
    kUnknown,
    // Triangles refitted from their corners and midpoint heights.
    kFitting,
    // Triangles stored fitted, and the grid's cells.
    kFitted,
};

constexpr size_t kVertexRecordSize = 16;
constexpr size_t kFittingRecordSize = 34;
// The smallest node record, a leaf's range and flags, and the largest without its
// triangles, an inner node's with its angle byte.
constexpr size_t kMinNodeRecordSize = 9;
constexpr size_t kMaxNodeRecordSize = 10;
// A decompressed cache is refused beyond what its counts need, and beyond this in any case.
constexpr size_t kMaxCacheBytes = size_t(64) << 20;
constexpr uint64_t kIndexMask = (uint64_t(1) << 21) - 1;

// The head's bytes in a file of the version whose text it names.
size_t HeadSize(const char* text)
{
    HTreeFieldSize size;
    HTreeCacheHead head;
    std::memcpy(head.text, text, sizeof(head.text));
    HTreeCacheHead::Fields(size, head);
    return size.Size();
}

size_t FittedRecordSize()
{
    HTreeFieldSize size;
    HTreePoly poly;
    uint16_t terrain = 0;
    HTreeFittedFields(size, poly, terrain);
    return size.Size();
}

size_t CellsSize()
{
    HTreeFieldSize size;
    int32_t cells[HTree::kCells] = {};
    HTreeCellFields(size, cells);
    return size.Size();
}

bool ReadHead(HTreeByteReader& in, HTreeCacheHead& head)
{
    HTreeFieldReader reader(in);
    HTreeCacheHead::Fields(reader, head);
    return reader.Good();
}

CacheVersion VersionOf(const HTreeCacheHead& head)
{
    if (head.IsCurrent())
        return CacheVersion::kFitted;
    return head.IsFitting() ? CacheVersion::kFitting : CacheVersion::kUnknown;
}

// The fewest bytes after the head that its counts need, or with largestNodes the most they
// can take; -1 for counts no cache has.
int64_t RecordBytes(CacheVersion version, const HTreeCacheHead& head, bool largestNodes)
{
    if (head.polys < 0 || head.sections < 0 || head.vertices < 0 || version == CacheVersion::kUnknown)
        return -1;
    const uint64_t nodes =
        uint64_t(head.sections) * (largestNodes ? kMaxNodeRecordSize : kMinNodeRecordSize);
    if (version == CacheVersion::kFitted)
        return static_cast<int64_t>(uint64_t(head.polys) * FittedRecordSize() + nodes + CellsSize());
    return static_cast<int64_t>(uint64_t(head.vertices) * kVertexRecordSize +
                                uint64_t(head.polys) * kFittingRecordSize + nodes);
}

// One record of FittedRecordSize() bytes at record.
int32_t ReadFittedRecord(HTreePoly& poly, const uint8_t* record)
{
    uint16_t terrain = 0;
    HTreeFieldUnpacker reader(record);
    HTreeFittedFields(reader, poly, terrain);
    // A terrain the table does not hold would leave the triangle without one.
    poly.mTerrain = gSpecialFX.GetTerrain(terrain);
    if (poly.mTerrain == nullptr || poly.mOverlaps > 1)
        return -1;
    for (const double value : poly.mSurface)
        if (!std::isfinite(value))
            return -1;
    for (const auto& edge : poly.mEdge)
        for (const float value : edge)
            if (!std::isfinite(value))
                return -1;
    // Edge lines that meet nowhere make no triangle: the grid's cells could not be told
    // what it covers.
    if (poly.HasParallelEdges())
        return -1;
    poly.SinkIntoTerrain();
    return 0;
}

int32_t ReadFittingRecord(HTreePoly& poly, HTreeByteReader& in, HTreePackContext& context)
{
    double midHeight[3];
    uint64_t packed;
    uint16_t terrain;
    if (!in.GetDouble(midHeight[0]) || !in.GetDouble(midHeight[1]) || !in.GetDouble(midHeight[2]) ||
        !in.GetU64(packed) || !in.GetU16(terrain))
        return -1;
    const uint64_t index[3] = {packed & kIndexMask, (packed >> 21) & kIndexMask, packed >> 42};
    // A terrain the table does not hold would leave the triangle without one.
    if (gSpecialFX.GetTerrain(terrain) == nullptr)
        return -1;
    HTreeVertex vertex[6];
    HTreeBuildPoly triangle;
    triangle.mOverlaps = 1;
    triangle.mGroup = 0;
    triangle.mTerrainID = terrain;
    for (int32_t c = 0; c < 3; ++c)
    {
        if (index[c] >= context.vertices.size())
            return -1;
        const HTreeVertexRecord& record = context.vertices[static_cast<size_t>(index[c])];
        HTreeVertex& corner = vertex[2 * c];
        corner.x = record.x;
        corner.y = record.y;
        corner.height = record.y;
        corner.z = record.z;
        vertex[2 * c + 1].height = midHeight[c];
        context.planCorners.push_back(record.x);
        context.planCorners.push_back(record.z);
    }
    for (int32_t i = 0; i < 6; ++i)
        triangle.mVertex[i] = &vertex[i];
    if (poly.Fit(triangle, true) != 0)
        return -1;
    // Corners that rounding left on one line in plan can still take a surface, but their
    // edge lines meet nowhere.
    return poly.HasParallelEdges() ? -1 : 0;
}

// A leaf's count triangles, its records next in the file. 0 or -1.
int32_t ReadLeafRecords(int32_t first, int32_t count, HTreeByteReader& in, HTreePackContext& context)
{
    if (!context.fitted)
    {
        for (int32_t i = 0; i < count; ++i)
            if (ReadFittingRecord(context.tree.GetPoly(first + i), in, context) != 0)
                return -1;
        return 0;
    }
    // The leaf's records are taken whole, then unpacked without a check per field.
    static const size_t recordSize = FittedRecordSize();
    const uint8_t* records = in.Take(recordSize * static_cast<size_t>(count));
    if (records == nullptr)
        return -1;
    for (int32_t i = 0; i < count; ++i)
    {
        const uint8_t* record = records + recordSize * static_cast<size_t>(i);
        if (ReadFittedRecord(context.tree.GetPoly(first + i), record) != 0)
            return -1;
    }
    return 0;
}

// The section tree as the file holds it: each node's range and flags, an inner node's angle
// byte, a leaf's triangle records, child 0's subtree before child 1's. The nodes are handed
// out in that order, a node's two children side by side when the node is read, so that the
// array is the one the packing made; at most kMaxReadDepth levels below the root. One node at
// a time from a list of those still to read, in place of a call per node. 0 or -1.
int32_t ReadSections(HTreeByteReader& in, HTreePackContext& context)
{
    struct Waiting
    {
        int32_t section;
        int32_t depth;
    };
    // A node waits for each level above the one read (its ancestors' second children, one a
    // level at most) and a read inner node adds its two children.
    Waiting waiting[HTreeSection::kMaxReadDepth + 2];
    int32_t count = 0;
    waiting[count++] = {0, 0};
    while (count > 0)
    {
        const Waiting next = waiting[--count];
        const uint8_t* head = in.Take(kMinNodeRecordSize);
        if (next.depth > HTreeSection::kMaxReadDepth || head == nullptr)
            return -1;
        HTreeSection& section = context.tree.GetSection(next.section);
        section.mMin = std::bit_cast<float>(LoadLittle<uint32_t>(head));
        section.mMax = std::bit_cast<float>(LoadLittle<uint32_t>(head + 4));
        section.mFlags = static_cast<int8_t>(head[8]);
        if (section.InvalidFlags())
            return -1;
        if (section.IsLeaf())
        {
            const int32_t polys = section.LeafCount();
            if (context.mNumPolys + polys > context.mMaxPolys)
                return -1;
            section.mChildren = context.mNumPolys;
            context.mNumPolys += polys;
            if (ReadLeafRecords(section.mChildren, polys, in, context) != 0)
                return -1;
            continue;
        }
        uint8_t angles;
        if (!in.GetU8(angles))
            return -1;
        section.mLookupXAngle = angles & 0x0F;
        section.mLookupZAngle = angles >> 4;
        if (section.mLookupXAngle > HTree::kDirections || section.mLookupZAngle > HTree::kDirections)
            return -1;
        if (context.mNumSections + 2 > context.mMaxSections)
            return -1;
        section.mChildren = context.mNumSections;
        context.mNumSections += 2;
        waiting[count++] = {section.mChildren + 1, next.depth + 1};
        waiting[count++] = {section.mChildren, next.depth + 1};
    }
    return 0;
}

} // namespace

int32_t HTree::DecodeCache(const uint8_t* data, size_t size)
{
    mCacheDigestKnown = false;
    HTreeByteReader in(data, size);
    HTreeCacheHead head;
    if (!ReadHead(in, head))
        return -1;
    const CacheVersion version = VersionOf(head);
    if (version == CacheVersion::kUnknown)
        return -1;
    // A scene collected must be the one the cache was built from: its checksum and the digest
    // of every triangle collected and its terrain. The older version
    // carries no digest, so with a scene it is built again (and replaced); it is read where
    // it is the only source.
    if (mSceneCollected &&
        (version != CacheVersion::kFitted || head.checksum != mGeometryChecksum || head.digest != mSceneDigest))
        return -1;
    for (const double value : head.grid)
        if (!std::isfinite(value))
            return -1;
    const int32_t n = head.polys;
    const int32_t sections = head.sections;
    const int32_t numVertices = head.vertices;
    if (n < 0 || sections != CountSections(n))
        return -1;
    // The records must fit in what is left before anything is allocated for them.
    const int64_t needed = RecordBytes(version, head, false);
    if (needed < 0 || static_cast<uint64_t>(needed) > in.Remaining())
        return -1;

    mOriginX = head.grid[0];
    mScaleX = head.grid[1];
    mOriginZ = head.grid[2];
    mScaleZ = head.grid[3];
    Allocate(n, sections);
    HTreePackContext context(*this);
    context.fitted = version == CacheVersion::kFitted;
    if (!context.fitted)
    {
        context.vertices.resize(static_cast<size_t>(numVertices));
        for (HTreeVertexRecord& vertex : context.vertices)
            if (!in.GetFloat(vertex.x) || !in.GetDouble(vertex.y) || !in.GetFloat(vertex.z))
                return -1;
        context.planCorners.reserve(static_cast<size_t>(n) * 6);
    }
    if (sections > 0)
    {
        context.mNumSections = 1;
        context.mMaxSections = sections;
        context.mNumPolys = 0;
        context.mMaxPolys = n;
        if (ReadSections(in, context) != 0)
            return -1;
        if (context.mNumPolys != n || context.mNumSections != sections)
            return -1;
    }
    if (context.fitted)
    {
        int32_t cells[kCells];
        HTreeFieldReader reader(in);
        HTreeCellFields(reader, cells);
        if (!reader.Good())
            return -1;
        for (const int32_t cell : cells)
            if (cell < -1 || cell >= sections)
                return -1;
        for (int32_t i = 0; i < kCells; ++i)
            mCellSection[i] = cells[i] < 0 ? nullptr : &mSectionArray[static_cast<size_t>(cells[i])];
        BuildPointGrid();
    }
    // Bytes beyond the last record are no part of a cache.
    if (in.Remaining() != 0)
        return -1;
    if (!context.fitted)
    {
        // The older file carries no overlap marks; recomputing them lets callers trust a
        // triangle that overlaps nothing without searching the tree.
        std::vector<uint8_t> marks(static_cast<size_t>(n));
        if (n > 0)
            MarkPlanOverlaps(context.planCorners.data(), marks.size(), marks.data());
        for (int32_t i = 0; i < n; ++i)
            mPolys[static_cast<size_t>(i)].mOverlaps = marks[static_cast<size_t>(i)];
        BuildSections();
    }
    if (!mSceneCollected)
    {
        mGeometryChecksum = head.checksum;
        mSceneDigest = head.digest;
    }
    // A fitted cache's tree follows from its bytes alone; an older one's from its bytes and
    // the terrains' sink depths, so it has no digest.
    mCacheDigestKnown = context.fitted;
    if (context.fitted)
    {
        ByteDigest digest;
        digest.Add(data, size);
        mCacheDigest = digest.Value();
    }
    return 0;
}

int32_t HTree::ReadCache(const std::string& path)
{
    if (path.empty())
        return -1;
    // A cache as this version writes it, uncompressed, is decoded straight from the file's
    // pages: no copy of its bytes is made. It is only ever replaced through a rename, so the
    // mapped bytes stay whole while they are read.
    char encoded[SmartFile::kEncodedNameSize];
    platform::MappedFile mapped;
    if (!SmartFile::IsMemoryName(path.c_str()) && EncodeFileSafeName(path.c_str(), encoded, sizeof(encoded)) &&
        mapped.Open(platform::ResolveDataPath(encoded), kMaxCacheBytes) && mapped.Size() >= kCacheHeaderSize &&
        (std::memcmp(mapped.Data(), kCacheHeader, kCacheHeaderSize) == 0 ||
         std::memcmp(mapped.Data(), kFittingCacheHeader, kCacheHeaderSize) == 0))
        return DecodeCache(mapped.Data(), mapped.Size());
    mapped.Close();
    // Anything else (a gzip stream, a file in memory) is read through the smart file.
    SmartFile file;
    if (!file.ReadOpen(path.c_str(), SFMODE_BINARY))
        return -1;
    // The head's counts bound the rest: a stream that inflates beyond them is refused as soon
    // as it does, not after it filled memory.
    const size_t headSize = std::max(HeadSize(kCacheHeader), HeadSize(kFittingCacheHeader));
    std::vector<uint8_t> bytes(headSize);
    bytes.resize(static_cast<size_t>(std::max(file.Read(bytes.data(), static_cast<int32_t>(headSize)), 0)));
    HTreeByteReader headBytes(bytes.data(), bytes.size());
    HTreeCacheHead head;
    if (!ReadHead(headBytes, head))
        return -1;
    const int64_t records = RecordBytes(VersionOf(head), head, true);
    if (records < 0)
        return -1;
    const uint64_t largest = std::min<uint64_t>(headSize + static_cast<uint64_t>(records), kMaxCacheBytes);
    bytes.reserve(static_cast<size_t>(largest));
    uint8_t piece[65536];
    for (;;)
    {
        const int32_t count = file.Read(piece, static_cast<int32_t>(sizeof(piece)));
        if (count <= 0)
            break;
        if (bytes.size() + static_cast<size_t>(count) > largest)
            return -1;
        bytes.insert(bytes.end(), piece, piece + count);
    }
    file.Close();
    return DecodeCache(bytes.data(), bytes.size());
}

bool HTree::WriteCache(const std::string& path) const
{
    if (path.empty() || mPackedCache.empty() || SmartFile::IsMemoryName(path.c_str()))
        return false;
    char encoded[SmartFile::kEncodedNameSize];
    if (!EncodeFileSafeName(path.c_str(), encoded, sizeof(encoded)))
        return false;
    // Uncompressed: its doubles and floats shrink by a third at most, and inflating them took
    // longer at every start than reading the bytes. Each writer's new file has a name of its
    // own, so two writers of one cache never meet, and a link at the cache's name is replaced,
    // never followed.
    return AtomicFile::Save(encoded, mPackedCache.data(), mPackedCache.size(), nullptr, AtomicFile::Link::Replace);
}

} // namespace qorv
