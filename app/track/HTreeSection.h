// A node of the height tree's section tree. An inner node splits its triangles in two along
// one of 14 fixed directions in the horizontal plane; a leaf holds one or two triangles.
#pragma once

#include <cstdint>

namespace qorv
{

class HTree;
class HTreePackContext;
struct HTreeQuery;

class HTreeSection
{
public:
    enum Flags : int16_t
    {
        SECTION_LEAF_TWO = -2,
        SECTION_LEAF_ONE = -1,
        SECTION_INNER = 0,
        SECTION_INNER_HIGH = 1, // an inner node whose direction index is above 7
        SECTION_UNFILLED = -3,
    };
    static constexpr uint8_t kNoAngle = 255;

    bool IsLeaf() const { return mFlags == SECTION_LEAF_ONE || mFlags == SECTION_LEAF_TWO; }
    bool InvalidFlags() const { return mFlags < SECTION_LEAF_TWO || mFlags > SECTION_INNER_HIGH; }
    int32_t LeafCount() const { return mFlags == SECTION_LEAF_TWO ? 2 : 1; }

    // A point's projection on a split direction, as every range test takes it.
    static float Project(float x, float z, float dirX, float dirZ) { return z * dirZ + x * dirX; }

    // The step between the split directions tried for a node of count triangles (4, 2 or 1);
    // the first tried is count mod step.
    static int32_t DirectionStep(int32_t count);
    // Sections nest at most this deep in a cache file.
    static constexpr int32_t kMaxReadDepth = 64;

    // Tests the query against every triangle below this node whose range holds its projection.
    void Search(const HTree& tree, HTreeQuery& query) const;
    // The same with the ranges and the triangles' edges widened by margin metres.
    void SearchNear(const HTree& tree, HTreeQuery& query, float margin) const;
    // Builds the subtree over the packing list starting at first, writing its file records
    // and fitting its triangles. 0, or -1 when a subtree failed.
    int32_t Pack(int32_t first, HTreePackContext& context);
    // The smallest node of the subtree whose triangles include every one touching the
    // rectangle; null when none touches it.
    const HTreeSection* FindCovering(const HTree& tree, float x0, float x1, float z0, float z1) const;

    // The range of the node's triangles along its parent's direction.
    float mMin = 0.0f;
    float mMax = 0.0f;
    int16_t mFlags = SECTION_UNFILLED;
    uint8_t mLookupXAngle = kNoAngle;
    uint8_t mLookupZAngle = kNoAngle;
    // Inner node: index of child 0 in the node array (child 1 follows); leaf: index of the
    // first triangle in the triangle array.
    int32_t mChildren = -1;
};

} // namespace qorv
