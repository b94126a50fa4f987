// Instance geometry: the top detail rank picks the meshes, bounds without vertices, the
// support point and reach, and the ray-triangle test.
#include "app/render/InstanceBounds.h"

#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMesh.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

namespace qorv
{
namespace
{

// Checks instance bounds, reach, support point and the ray-triangle test against values that can
// be worked out by hand. The helper gives an instance a mesh of two opposite points, (x, 1, 0) and
// (-x, -1, 0), so the x bounds are -x to x and the squared reach is x * x + 1. The load distance
// and flags passed in set the mesh's rank, which decides whether its points count. The ray cases
// need no instance and share one triangle in the plane z = 0.
zelkMesh* AddPointMesh(zelkInstance& instance, float x, float lodIn, uint32_t flags)
{
    auto mesh = std::make_unique<zelkMesh>();
    mesh->AddVertex(x, 1.0f, 0.0f);
    mesh->AddVertex(-x, -1.0f, 0.0f);
    mesh->mLodIn = lodIn;
    mesh->SetFlags(mesh->GetFlags() | flags);
    return instance.AddMesh(std::move(mesh));
}

TEST(InstanceBoundsTest, TheTopRankedMeshesGiveTheBounds)
{
    zelkInstance instance("I", ZELK_INSTANCE_MOVEABLE);
    // The lower the rank, the wider the mesh, so one counted by mistake would push the bounds past
    // 2.
    AddPointMesh(instance, 9.0f, 50.0f, 0);               // rank 0
    AddPointMesh(instance, 5.0f, 0.0f, ZELK_MESH_COLLTARGET); // rank 3
    AddPointMesh(instance, 2.0f, 0.0f, 0);                // rank 4
    EXPECT_EQ(InstanceTopDetailRank(instance), 4);
    float low[3];
    float high[3];
    ASSERT_TRUE(ComputeInstanceBounds(instance, low, high));
    EXPECT_FLOAT_EQ(low[0], -2.0f);
    EXPECT_FLOAT_EQ(high[0], 2.0f);
    // 2 * 2 + 1 * 1 from the rank 4 mesh alone.
    EXPECT_DOUBLE_EQ(InstanceMaxRadiusSq(instance), 5.0);
    Vector3 support{7.0f, 7.0f, 7.0f};
    InstanceSupportPoint(instance, {1.0f, 0.0f, 0.0f}, support);
    EXPECT_FLOAT_EQ(support.x, 2.0f);
    // Both points have z = 0, so each dot product is 0 and the 2 from the call before stays.
    InstanceSupportPoint(instance, {0.0f, 0.0f, 1.0f}, support);
    EXPECT_FLOAT_EQ(support.x, 2.0f) << "no positive dot product leaves the output";

    zelkInstance far("F", ZELK_INSTANCE_MOVEABLE);
    AddPointMesh(far, 9.0f, 50.0f, 0);
    ASSERT_TRUE(ComputeInstanceBounds(far, low, high));
    EXPECT_FLOAT_EQ(high[0], 9.0f) << "all rank 0: those meshes count";
}

TEST(InstanceBoundsTest, AnInstanceWithoutVerticesHasInvertedBounds)
{
    zelkInstance empty("E", ZELK_INSTANCE_MOVEABLE);
    float low[3];
    float high[3];
    EXPECT_FALSE(ComputeInstanceBounds(empty, low, high));
    // Inverted limits let the first vertex replace both in a min/max pass.
    EXPECT_EQ(low[1], FLT_MAX);
    EXPECT_EQ(high[1], -FLT_MAX);
    EXPECT_EQ(InstanceMaxRadiusSq(empty), -DBL_MAX);
}

TEST(InstanceBoundsTest, RayTriangleHitsMissesAndCulls)
{
    const Vector3 v0{0.0f, 0.0f, 0.0f};
    const Vector3 v1{1.0f, 0.0f, 0.0f};
    const Vector3 v2{0.0f, 1.0f, 0.0f};
    double t = 0.0;
    double u = 0.0;
    double v = 0.0;
    struct Case
    {
        Vector3 origin;
        Vector3 direction;
        bool cull;
        bool hit;
    };
    const Case cases[] = {
        {{0.25f, 0.25f, 2.0f}, {0.0f, 0.0f, -1.0f}, false, true},
        {{0.25f, 0.25f, -2.0f}, {0.0f, 0.0f, 1.0f}, false, true},
        // The culled side is the one whose normal e1 x e2 faces the ray.
        {{0.25f, 0.25f, 2.0f}, {0.0f, 0.0f, -1.0f}, true, false},
        {{0.25f, 0.25f, -2.0f}, {0.0f, 0.0f, 1.0f}, true, true},
        {{2.0f, 2.0f, 2.0f}, {0.0f, 0.0f, -1.0f}, false, false},
        // In the triangle's plane: edge-on.
        {{-1.0f, 0.25f, 0.0f}, {1.0f, 0.0f, 0.0f}, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RayTriangleIntersect(c.origin, c.direction, v0, v1, v2, t, u, v, c.cull), c.hit)
            << c.origin.z << " cull " << c.cull;
    // The ray meets z = 0 at (0.25, 0.5), which is 0.25 * v1 + 0.5 * v2; unequal weights would
    // show u and v swapped.
    ASSERT_TRUE(RayTriangleIntersect({0.25f, 0.5f, -2.0f}, {0.0f, 0.0f, 1.0f}, v0, v1, v2, t, u, v, true));
    EXPECT_DOUBLE_EQ(t, 2.0);
    EXPECT_DOUBLE_EQ(u, 0.5) << "u weighs v2";
    EXPECT_DOUBLE_EQ(v, 0.25) << "v weighs v1";
}

} // namespace
} // namespace qorv
