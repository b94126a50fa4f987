// What packing the section tree and reading it back share: the tree whose arrays are handed
// out in order, the counters that guard them, and the side's own data (the build list and
// the cache bytes being written, or the vertex records being read).
#pragma once

#include "app/track/HTreeVertex.h"

#include <cstdint>
#include <vector>

namespace qorv
{

class HTree;
class HTreeByteWriter;
class HTreePolyList;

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

class HTreePackContext
{
public:
    // Corner indices are written in 21-bit fields.
    static constexpr int32_t kMaxCornerIndex = 1 << 20;

    HTree& tree;
    int32_t mNumSections = 0;
    int32_t mMaxSections = 0;
    int32_t mNumPolys = 0;
    int32_t mMaxPolys = 0;

    // Packing: the build list and the cache bytes, and whether every index fit its field.
    HTreePolyList* list = nullptr;
    HTreeByteWriter* out = nullptr;
    std::vector<HTreeSortEntry> sort;
    bool indicesFit = true;

    // Reading: the vertex records and, per triangle read, its corners in plan (x0 z0 x1 z1
    // x2 z2) for the overlap marks.
    std::vector<HTreeVertexRecord> vertices;
    std::vector<float> planCorners;

    explicit HTreePackContext(HTree& owner) : tree(owner) {}
};

} // namespace qorv
