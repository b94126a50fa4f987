// The height tree's cache file: the grid, the smoothed corner vertices and the section tree
// with each triangle's corners, midpoint heights and terrain, stored as they are (a cache in
// one gzip stream, as earlier versions wrote it, reads the same). Reading
// refits every triangle, so the loaded tree equals the built one. Everything read is checked
// before use; any fault makes the file "no cache".
#include "app/effects/SpecialFX.h"
#include "app/track/HTree.h"
#include "app/track/HTreeBytes.h"
#include "app/track/HTreeGeometry.h"
#include "app/track/HTreePackContext.h"
#include "app/track/HTreePolyList.h"
#include "app/track/HTreeSection.h"
#include "engine/util/FileSafeName.h"
#include "engine/util/FileUtil.h"
#include "engine/util/SmartFile.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace qorv
{

namespace
{

constexpr size_t kVertexRecordSize = 16;
constexpr size_t kTriangleRecordSize = 34;
// The smallest node record, a leaf's range and flags, and the largest without its
// triangles, an inner node's with its angle byte.
constexpr size_t kMinNodeRecordSize = 9;
constexpr size_t kMaxNodeRecordSize = 10;
// A decompressed cache is refused beyond what its counts need, and beyond this in any case.
constexpr size_t kMaxCacheBytes = size_t(64) << 20;
constexpr uint64_t kIndexMask = (uint64_t(1) << 21) - 1;

// The fields before the vertex records.
struct CacheHead
{
    char text[HTree::kCacheHeaderSize];
    uint32_t checksum;
    double grid[4];
    int32_t polys;
    int32_t sections;
    int32_t vertices;
};
constexpr size_t kCacheHeadSize = HTree::kCacheHeaderSize + 4 + 4 * 8 + 3 * 4;

bool ReadHead(HTreeByteReader& in, CacheHead& head)
{
    if (!in.GetBytes(head.text, sizeof(head.text)) || !in.GetU32(head.checksum))
        return false;
    for (double& value : head.grid)
        if (!in.GetDouble(value))
            return false;
    return in.GetI32(head.polys) && in.GetI32(head.sections) && in.GetI32(head.vertices);
}

// The most bytes a cache with the head's counts can hold; 0 for counts no cache has.
uint64_t LargestCache(const CacheHead& head)
{
    if (head.polys < 0 || head.sections < 0 || head.vertices < 0)
        return 0;
    return kCacheHeadSize + uint64_t(head.vertices) * kVertexRecordSize +
           uint64_t(head.polys) * kTriangleRecordSize + uint64_t(head.sections) * kMaxNodeRecordSize;
}

int32_t ReadRecord(HTreePoly& poly, HTreeByteReader& in, HTreePackContext& context)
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

} // namespace

int32_t HTreeSection::Read(HTreeByteReader& in, HTreePackContext& context, int32_t depth)
{
    uint8_t flags;
    if (depth > kMaxReadDepth || !in.GetFloat(mMin) || !in.GetFloat(mMax) || !in.GetU8(flags))
        return -1;
    mFlags = static_cast<int8_t>(flags);
    if (InvalidFlags())
        return -1;
    if (IsLeaf())
    {
        const int32_t count = LeafCount();
        if (context.mNumPolys + count > context.mMaxPolys)
            return -1;
        mChildren = context.mNumPolys;
        context.mNumPolys += count;
        for (int32_t i = 0; i < count; ++i)
            if (ReadRecord(context.tree.GetPoly(mChildren + i), in, context) != 0)
                return -1;
        return 0;
    }
    uint8_t angles;
    if (!in.GetU8(angles))
        return -1;
    mLookupXAngle = angles & 0x0F;
    mLookupZAngle = angles >> 4;
    if (mLookupXAngle > HTree::kDirections || mLookupZAngle > HTree::kDirections)
        return -1;
    if (context.mNumSections + 2 > context.mMaxSections)
        return -1;
    mChildren = context.mNumSections;
    context.mNumSections += 2;
    if (context.tree.GetSection(mChildren).Read(in, context, depth + 1) != 0)
        return -1;
    return context.tree.GetSection(mChildren + 1).Read(in, context, depth + 1);
}

int32_t HTree::DecodeCache(const uint8_t* data, size_t size)
{
    HTreeByteReader in(data, size);
    CacheHead head;
    if (!ReadHead(in, head) || std::memcmp(head.text, kCacheHeader, sizeof(head.text)) != 0)
        return -1;
    if (mSceneCollected && head.checksum != mGeometryChecksum)
        return -1;
    for (const double value : head.grid)
        if (!std::isfinite(value))
            return -1;
    const int32_t n = head.polys;
    const int32_t sections = head.sections;
    const int32_t numVertices = head.vertices;
    if (n < 0 || numVertices < 0 || sections != CountSections(n))
        return -1;
    // The records must fit in what is left before anything is allocated for them.
    const uint64_t needed = uint64_t(numVertices) * kVertexRecordSize + uint64_t(n) * kTriangleRecordSize +
                            uint64_t(sections) * kMinNodeRecordSize;
    if (needed > in.Remaining())
        return -1;

    const double* grid = head.grid;
    mOriginX = grid[0];
    mScaleX = grid[1];
    mOriginZ = grid[2];
    mScaleZ = grid[3];
    Allocate(n, sections);
    HTreePackContext context(*this);
    context.vertices.resize(static_cast<size_t>(numVertices));
    for (HTreeVertexRecord& vertex : context.vertices)
        if (!in.GetFloat(vertex.x) || !in.GetDouble(vertex.y) || !in.GetFloat(vertex.z))
            return -1;
    if (sections > 0)
    {
        context.planCorners.reserve(static_cast<size_t>(n) * 6);
        context.mNumSections = 1;
        context.mMaxSections = sections;
        context.mNumPolys = 0;
        context.mMaxPolys = n;
        if (mSectionArray.front().Read(in, context, 0) != 0)
            return -1;
        if (context.mNumPolys != n || context.mNumSections != sections)
            return -1;
    }
    // Bytes beyond the last record are no part of a cache.
    if (in.Remaining() != 0)
        return -1;
    // The file carries no overlap marks; recomputing them lets callers trust a triangle
    // that overlaps nothing without searching the tree.
    std::vector<uint8_t> marks(static_cast<size_t>(n));
    if (n > 0)
        MarkPlanOverlaps(context.planCorners.data(), marks.size(), marks.data());
    for (int32_t i = 0; i < n; ++i)
        mPolys[static_cast<size_t>(i)].mOverlaps = marks[static_cast<size_t>(i)];
    if (!mSceneCollected)
        mGeometryChecksum = head.checksum;
    return 0;
}

int32_t HTree::ReadCache(const std::string& path)
{
    SmartFile file;
    if (path.empty() || !file.ReadOpen(path.c_str(), SFMODE_BINARY))
        return -1;
    // The head's counts bound the rest: a stream that inflates beyond them is refused as soon
    // as it does, not after it filled memory.
    std::vector<uint8_t> bytes(kCacheHeadSize);
    bytes.resize(
        static_cast<size_t>(std::max(file.Read(bytes.data(), static_cast<int32_t>(kCacheHeadSize)), 0)));
    HTreeByteReader headBytes(bytes.data(), bytes.size());
    CacheHead head;
    if (!ReadHead(headBytes, head))
        return -1;
    const uint64_t largest = std::min<uint64_t>(LargestCache(head), kMaxCacheBytes);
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
    if (path.empty() || mPackedCache.empty())
        return false;
    const std::string temporary = path + ".tmp";
    char encodedTemporary[SmartFile::kEncodedNameSize];
    char encodedTarget[SmartFile::kEncodedNameSize];
    if (!EncodeFileSafeName(temporary.c_str(), encodedTemporary, sizeof(encodedTemporary)) ||
        !EncodeFileSafeName(path.c_str(), encodedTarget, sizeof(encodedTarget)))
        return false;
    // Removing first means the open never writes through a link left at the temporary name.
    ULVRemoveFile(encodedTemporary);
    SmartFile file;
    // Uncompressed: its doubles and floats shrink by a third at most, and inflating them took
    // longer at every start than reading the bytes.
    if (!file.WriteOpen(temporary.c_str(), SFCOMPRESS_OFF, SFMODE_BINARY, true, true))
        return false;
    const bool written = file.Write(mPackedCache.data(), static_cast<int32_t>(mPackedCache.size())) ==
                         static_cast<int32_t>(mPackedCache.size());
    const bool closed = file.Close();
    const std::string from = platform::ResolveDataPath(encodedTemporary);
    if (!written || !closed)
    {
        std::remove(from.c_str());
        return false;
    }
    // One rename replaces the old cache (a link at its name is replaced, never followed).
    return std::rename(from.c_str(), platform::ResolveDataPath(encodedTarget).c_str()) == 0;
}

} // namespace qorv
