// The height tree's cache file: the grid, the smoothed corner vertices and the section tree
// with each triangle's corners, midpoint heights and terrain, as one gzip stream. Reading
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

#include <cmath>
#include <cstdio>
#include <cstring>

namespace qorv
{

namespace
{

constexpr size_t kVertexRecordSize = 16;
constexpr size_t kTriangleRecordSize = 34;
// The smallest node record: a leaf's range and flags.
constexpr size_t kMinNodeRecordSize = 9;
// A decompressed cache larger than this is refused.
constexpr size_t kMaxCacheBytes = size_t(512) << 20;
constexpr uint64_t kIndexMask = (uint64_t(1) << 21) - 1;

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
    return poly.Fit(triangle, true);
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
    char header[kCacheHeaderSize];
    if (!in.GetBytes(header, sizeof(header)) || std::memcmp(header, kCacheHeader, sizeof(header)) != 0)
        return -1;
    uint32_t checksum;
    if (!in.GetU32(checksum) || (mSceneCollected && checksum != mGeometryChecksum))
        return -1;
    double grid[4];
    int32_t n;
    int32_t sections;
    int32_t numVertices;
    for (double& value : grid)
        if (!in.GetDouble(value) || !std::isfinite(value))
            return -1;
    if (!in.GetI32(n) || !in.GetI32(sections) || !in.GetI32(numVertices))
        return -1;
    if (n < 0 || numVertices < 0 || sections != CountSections(n))
        return -1;
    // The records must fit in what is left before anything is allocated for them.
    const uint64_t needed = uint64_t(numVertices) * kVertexRecordSize + uint64_t(n) * kTriangleRecordSize +
                            uint64_t(sections) * kMinNodeRecordSize;
    if (needed > in.Remaining())
        return -1;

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
    // The file carries no overlap marks; recomputing them lets callers trust a triangle
    // that overlaps nothing without searching the tree.
    std::vector<uint8_t> marks(static_cast<size_t>(n));
    if (n > 0)
        MarkPlanOverlaps(context.planCorners.data(), marks.size(), marks.data());
    for (int32_t i = 0; i < n; ++i)
        mPolys[static_cast<size_t>(i)].mOverlaps = marks[static_cast<size_t>(i)];
    if (!mSceneCollected)
        mGeometryChecksum = checksum;
    return 0;
}

int32_t HTree::ReadCache(const std::string& path)
{
    SmartFile file;
    if (path.empty() || !file.ReadOpen(path.c_str(), SFMODE_BINARY))
        return -1;
    std::vector<uint8_t> bytes;
    uint8_t piece[65536];
    for (;;)
    {
        const int32_t count = file.Read(piece, static_cast<int32_t>(sizeof(piece)));
        if (count <= 0)
            break;
        if (bytes.size() + static_cast<size_t>(count) > kMaxCacheBytes)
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
    if (!file.WriteOpen(temporary.c_str(), SFCOMPRESS_LEVEL9, SFMODE_BINARY, true, true))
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
