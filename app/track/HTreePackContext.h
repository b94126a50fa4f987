// What packing the section tree and reading it back share: the cache's field lists, the tree
// whose arrays are handed out in order, the counters that guard them, and the side's own data
// (the build list and the cache bytes being written, or the vertex records being read).
#pragma once

#include "app/track/HTree.h"
#include "app/track/HTreeVertex.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace qorv
{

class HTreeByteWriter;
class HTreePolyList;

// The fields before the section tree: the same in both versions up to the section count,
// then the current version's scene digest or the older one's vertex count (its vertex
// records follow).
struct HTreeCacheHead
{
    char text[HTree::kCacheHeaderSize] = {};
    uint32_t checksum = 0;
    double grid[4] = {};
    int32_t polys = 0;
    int32_t sections = 0;
    uint64_t digest = 0;
    int32_t vertices = 0;

    bool IsCurrent() const { return std::memcmp(text, HTree::kCacheHeader, sizeof(text)) == 0; }
    bool IsFitting() const { return std::memcmp(text, HTree::kFittingCacheHeader, sizeof(text)) == 0; }

    // A reader gets the text first, so the version it names chooses the last field.
    template <class Visitor, class Head> static void Fields(Visitor& visitor, Head& head)
    {
        visitor.Bytes(head.text, sizeof(head.text));
        visitor.U32(head.checksum);
        for (auto& value : head.grid)
            visitor.Double(value);
        visitor.I32(head.polys);
        visitor.I32(head.sections);
        if (head.IsCurrent())
            visitor.U64(head.digest);
        else if (head.IsFitting())
            visitor.I32(head.vertices);
    }
};

// A fitted triangle's record in a leaf of the current version: the height function before
// its terrain's sink, the edge lines, the terrain and the overlap mark.
template <class Visitor, class Poly, class Terrain> void HTreeFittedFields(Visitor& visitor, Poly& poly, Terrain& terrain)
{
    for (auto& value : poly.mSurface)
        visitor.Double(value);
    for (auto& edge : poly.mEdge)
        for (auto& value : edge)
            visitor.Float(value);
    visitor.U16(terrain);
    visitor.U8(poly.mOverlaps);
}

// One triangle's place in a split: its range along the direction and the range's centre.
struct HTreeSortEntry
{
    int32_t poly;
    float min;
    float max;
    float centre;
};

// Two lists of a split (heads of mNext chains) with their ranges, and the split's cost.
struct HTreeSplitRecord
{
    int32_t list0 = -1;
    float lo0 = 0.0f;
    float hi0 = 0.0f;
    int32_t list1 = -1;
    float lo1 = 0.0f;
    float hi1 = 0.0f;
    float cost = 0.0f;
};

// The grid's cells after the section tree in the current version: each the index of the
// smallest section covering it, -1 for none.
template <class Visitor, class Cells> void HTreeCellFields(Visitor& visitor, Cells& cells)
{
    for (auto& cell : cells)
        visitor.I32(cell);
}

class HTreePackContext
{
public:
    HTree& tree;
    int32_t mNumSections = 0;
    int32_t mMaxSections = 0;
    int32_t mNumPolys = 0;
    int32_t mMaxPolys = 0;

    // Packing: the build list and the cache bytes.
    HTreePolyList* list = nullptr;
    HTreeByteWriter* out = nullptr;
    std::vector<HTreeSortEntry> sort;

    // Reading: whether the leaves hold fitted triangles (the current version); else the
    // vertex records and, per triangle read, its corners in plan (x0 z0 x1 z1 x2 z2) for the
    // overlap marks.
    bool fitted = true;
    std::vector<HTreeVertexRecord> vertices;
    std::vector<float> planCorners;

    explicit HTreePackContext(HTree& owner) : tree(owner) {}
};

} // namespace qorv
