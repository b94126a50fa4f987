// The build mesh of the height tree: triangles whose corners and edge midpoints are vertices
// shared through two point quadtrees, so that smoothing sees each triangle's neighbours.
// One is made per build and freed at its end.
#pragma once

#include "app/track/HTreeVertex.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace qorv
{

// The attribute word that travels with a triangle: byte 0 the group, bytes 2-3 the terrain.
constexpr uint32_t MakeHTreeAttribute(uint8_t group, uint16_t terrain)
{
    return static_cast<uint32_t>(group) | (static_cast<uint32_t>(terrain) << 16);
}
// The group of every triangle taken from the scene.
constexpr uint8_t kHTreeSceneGroup = 0xFF;

class HTreeBuildPoly
{
public:
    // Corner i (0..2) and the midpoint of edge i, from corner i to corner i + 1.
    HTreeVertex* Corner(int32_t i) const;
    HTreeVertex* Midpoint(int32_t i) const;
    uint32_t Attribute() const { return MakeHTreeAttribute(mGroup, mTerrainID); }
    // Whether the two triangles overlap in plan by more than a millimetre.
    bool OverlapsInPlan(const HTreeBuildPoly& other) const;
    // x0 z0 x1 z1 x2 z2 of the corners.
    void GetPlanCorners(float corners[6]) const;

    // Boundary order: corner 0, midpoint 0, corner 1, midpoint 1, corner 2, midpoint 2.
    HTreeVertex* mVertex[6] = {};
    uint8_t mOverlaps = 1;
    uint8_t mGroup = 0;
    uint16_t mTerrainID = 0xFFFF;
    // Next triangle of a packing list (index), -1 at its end.
    int32_t mNext = -1;
};

class HTreePolyList
{
public:
    // Room grows by this many triangles.
    static constexpr int32_t kGrowth = 8192;

    HTreePolyList() = default;
    HTreePolyList(const HTreePolyList&) = delete;
    HTreePolyList& operator=(const HTreePolyList&) = delete;

    // Empties the list and makes room for n triangles.
    void Reserve(int32_t n);
    // Empties the list and frees both vertex trees.
    void Clear();
    // Takes over other's triangles and vertices; other ends empty.
    void TakeFrom(HTreePolyList& other);

    // Adds a triangle; heights, when given, become the heights of its three edge midpoints.
    void AddPoly(const HTreeVertexRecord& v0, const HTreeVertexRecord& v1, const HTreeVertexRecord& v2,
                 uint32_t attribute, const double* heights);

    int32_t NumPolys() const { return mNumPolys; }
    HTreeBuildPoly* GetPoly(int32_t i);
    const HTreeBuildPoly* GetPoly(int32_t i) const;

    // One smoothing pass over every vertex and triangle.
    void Smooth();
    // Drops every triangle with two corners at the same x and z; the last one moves in.
    void RemoveDegenerate();
    // Drops every triangle to which no surface can be fitted, so that none is stored.
    void RemoveUnfittable();
    // Sets each triangle's overlap mark: 1 when another triangle overlaps it in plan.
    void MarkOverlaps();
    // Chains every triangle to the next; the first, or -1 for an empty list.
    int32_t LinkAll();

    // Every corner vertex, then every midpoint vertex, in the trees' pre-order: a node, its
    // quadrants 0..3, then its other-height child.
    template <typename Visit> void ForEachCorner(Visit&& visit) const { Walk(mCornerRoot, visit); }
    template <typename Visit> void ForEachMidpoint(Visit&& visit) const { Walk(mMidpointRoot, visit); }

private:
    template <typename Visit> static void Walk(HTreeVertex* root, Visit& visit)
    {
        std::vector<HTreeVertex*> stack;
        if (root != nullptr)
            stack.push_back(root);
        while (!stack.empty())
        {
            HTreeVertex* vertex = stack.back();
            stack.pop_back();
            visit(*vertex);
            for (int32_t i = HTreeVertex::kChildren - 1; i >= 0; --i)
                if (vertex->mChild[i] != nullptr)
                    stack.push_back(vertex->mChild[i]);
        }
    }

    HTreeVertex* NewVertex(const HTreeVertexRecord& position);
    HTreeVertex* Insert(HTreeVertex*& root, const HTreeVertexRecord& position);
    // The midpoint of the edge from a to b shared with a neighbour already listed at both.
    HTreeVertex* FindSharedMidpoint(const HTreeVertex* a, const HTreeVertex* b) const;
    void RemoveAt(int32_t i);

    std::vector<HTreeBuildPoly> mPolyArray;
    int32_t mNumPolys = 0;
    int32_t mAllocPolys = 0;
    HTreeVertex* mCornerRoot = nullptr;
    HTreeVertex* mMidpointRoot = nullptr;
    std::deque<HTreeVertex> mVertexPool;
};

// Component-wise mean: x and z rounded to single precision, y kept in double.
HTreeVertexRecord HTreeMidpoint(const HTreeVertexRecord& a, const HTreeVertexRecord& b);

} // namespace qorv
