/*
 * Builds small meshes in code and checks what is derived from their vertices: triangle planes and
 * centroids, fitted boxes, world-space boxes and centres, and primitive counts. Vertices land in
 * the mesh's last section but are numbered across all of them. Derived values must follow when the
 * vertices are shifted, while world boxes are kept until the frame marks are cleared.
 */
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

// The result is twice the axis number, plus one unless the component is positive. On a tie the
// later axis wins: (1, 1, 0) gives y and (1, 0.2, 1) gives z. A zero normal therefore ends up as
// 5, z without a positive sign.
TEST(zelkMesh, TheDominantAxisFollowsTheLargestNormalComponentAndItsSign)
{
    struct Case
    {
        Vector3 normal;
        uint8_t axis;
    };
    const Case cases[] = {
        {{1, 0.5f, 0.2f}, 0},  {{-1, 0.5f, 0.2f}, 1}, {{0.1f, 1, 0.5f}, 2}, {{0.1f, -1, 0.5f}, 3},
        {{0.1f, 0.2f, 1}, 4},  {{0.1f, 0.2f, -1}, 5}, {{1, 0.2f, 1}, 4},    {{0.2f, 1, 1}, 4},
        {{-1, 0.2f, -1}, 5},   {{1, 1, 0}, 2},        {{0, 0, 0}, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZelkDominantAxis(c.normal), c.axis) << c.normal.x << " " << c.normal.y << " " << c.normal.z;
}

TEST(zelkMesh, ACodeBuiltTriangleGetsItsPlaneCentroidRadiusAndAxis)
{
    zelkMesh mesh;
    // No section has been added, so the first vertex has to create one.
    const int32_t a = mesh.AddVertex(0, 0, 0);
    const int32_t b = mesh.AddVertex(0, 0, 3);
    const int32_t c = mesh.AddVertex(3, 0, 0);
    mesh.AddTriangle(a, b, c, nullptr);
    ASSERT_EQ(mesh.GetSectionCount(), 1);
    const zelkMeshTriangle* triangle = mesh.GetTriangle(0);
    ASSERT_NE(triangle, nullptr);
    // The sum times the single-precision third, not a division by three.
    EXPECT_EQ(triangle->centroid.x, 3.0f * 0.33333334f);
    EXPECT_EQ(triangle->centroid.z, 3.0f * 0.33333334f);
    EXPECT_EQ(triangle->axis, 2); // (b - a) x (c - a) points up
    zelkPlane plane;
    // The cross product of (0, 0, 3) and (3, 0, 0) is (0, 9, 0), normalised to (0, 1, 0).
    ASSERT_TRUE(mesh.GetTrianglePlane(0, plane));
    EXPECT_FLOAT_EQ(plane.b, 1.0f);
    EXPECT_FLOAT_EQ(plane.d, 0.0f);
    // The radius is measured from the centroid (1, 0, 1) to the farthest corner: (0, 0, 3) is (-1,
    // 0, 2) away, the root of 5.
    EXPECT_NEAR(triangle->radius, std::sqrt(5.0f), 1e-5f);
    EXPECT_EQ(mesh.GetTriangle(1), nullptr);
    EXPECT_FALSE(mesh.GetTrianglePlane(-1, plane));

    // The shift is subtracted, so -2 raises the triangle to y = 2. The plane's d is the normal
    // times a point on it, here +2, the opposite sign to planes written as a x + b y + c z + d =
    // 0.
    mesh.ShiftVertices(0, -2, 0);
    ASSERT_TRUE(mesh.GetTrianglePlane(0, plane));
    EXPECT_FLOAT_EQ(plane.d, 2.0f);
    EXPECT_FLOAT_EQ(mesh.GetTriangle(0)->centroid.y, 2.0f);
}

TEST(zelkMesh, VerticesAreAddressedAcrossSectionsAndEndAtTheCount)
{
    zelkMesh mesh;
    mesh.AddVertex(1, 2, 3);
    // From here on vertices go to the second section, yet their indices carry on from the first: 1
    // and 2.
    mesh.AddSection(nullptr);
    mesh.AddVertex(4, 5, 6);
    const int32_t last = mesh.AddVertex(7, 8, 9);
    EXPECT_EQ(last, 2);
    EXPECT_EQ(mesh.GetVertexCount(), 3);
    float x = 0, y = 0, z = 0;
    ASSERT_TRUE(mesh.GetVertexPosition(1, &x, &y, &z));
    EXPECT_EQ(z, 6.0f);
    EXPECT_EQ(mesh.GetVertex(2).y, 8.0f);
    EXPECT_NE(mesh.GetVertex(2, ZELK_VERTEX_OWN_STRIDE), nullptr);
    EXPECT_NE(mesh.GetVertex(2, ZELK_VERTEX_64), nullptr);
    // Asking for a layout the vertices do not have yields null, so a caller cannot step through
    // them with the wrong stride.
    EXPECT_EQ(mesh.GetVertex(2, ZELK_VERTEX_88), nullptr);
    EXPECT_EQ(mesh.GetVertex(2, 0x2), nullptr);
    EXPECT_EQ(mesh.GetVertex(3, ZELK_VERTEX_OWN_STRIDE), nullptr);
    EXPECT_EQ(mesh.GetVertex(-1, ZELK_VERTEX_OWN_STRIDE), nullptr);
    EXPECT_FALSE(mesh.GetVertexPosition(3, &x, &y, &z));

    // Set by hand so that the check below can see a colour write clear it.
    mesh.SetFlags(ZELK_MESH_COLOURS_CLEAN);
    mesh.SetVertexColorAt(1, 0xFF102030);
    EXPECT_EQ(mesh.GetVertexColor(1), 0xFF102030u);
    EXPECT_EQ(mesh.GetVertexColor(0), 0xFFFFFFFFu);
    EXPECT_FALSE(mesh.HasFlag(ZELK_MESH_COLOURS_CLEAN));
    mesh.SetVertexColor(0x11223344);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(mesh.GetVertexColor(i), 0x11223344u);
    // Past the end the colour is 0, which differs from the opaque white of a vertex nobody has
    // coloured.
    EXPECT_EQ(mesh.GetVertexColor(3), 0u);
}

TEST(zelkMesh, AnAxisAlignedBoxFitsItsExtentsInCornerOrder)
{
    zelkMesh mesh;
    for (int32_t i = 0; i < 8; ++i)
        mesh.AddVertex((i & 1) != 0 ? 4.0f : -2.0f, (i & 2) != 0 ? 1.0f : -1.0f, (i & 4) != 0 ? 6.0f : 0.0f);
    mesh.ComputeOrientedBox(true);
    // (+x,-y,-z), (+x,-y,+z), (-x,-y,+z), (-x,-y,-z), then the same at +y.
    const Vector3 expected[8] = {{4, -1, 0}, {4, -1, 6}, {-2, -1, 6}, {-2, -1, 0},
                                 {4, 1, 0},  {4, 1, 6},  {-2, 1, 6},  {-2, 1, 0}};
    for (int32_t i = 0; i < 8; ++i)
    {
        EXPECT_NEAR(mesh.mLocalCorners[i].x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(mesh.mLocalCorners[i].y, expected[i].y, 1e-5f) << i;
        EXPECT_NEAR(mesh.mLocalCorners[i].z, expected[i].z, 1e-5f) << i;
    }
    EXPECT_NEAR(mesh.mLocalCentre.x, 1.0f, 1e-5f);
    EXPECT_NEAR(mesh.mLocalCentre.z, 3.0f, 1e-5f);
    // The half extents are 3, 1 and 3, so the radius reaches from the centre (1, 0, 3) to a
    // corner.
    EXPECT_NEAR(mesh.mRadius, std::sqrt(9.0f + 1.0f + 9.0f), 1e-5f);
    const zelkMeshSection& section = *mesh.GetSection(0);
    EXPECT_NEAR(section.localCorners[5].z, 6.0f, 1e-5f);
    EXPECT_NEAR(section.radius, mesh.mRadius, 1e-5f);

    zelkMatrix shift = zelkMatrix::Identity();
    shift.m[3][1] = 10.0f;
    mesh.UpdateWorldBox(&shift);
    // Row 3 moves the box: corner 0 goes from y = -1 to 9.
    EXPECT_NEAR(mesh.mWorldCorners[0].y, 9.0f, 1e-5f);
    shift.m[3][1] = 20.0f;
    mesh.UpdateWorldBox(&shift); // up to date until the frame marks clear
    EXPECT_NEAR(mesh.mWorldCorners[0].y, 9.0f, 1e-5f);
    mesh.ClearFrameMarks();
    mesh.UpdateWorldBox(&shift);
    EXPECT_NEAR(mesh.mWorldCorners[0].y, 19.0f, 1e-5f);
}

TEST(zelkMesh, AShiftMovesTheFittedCentreAndBoxesWithTheVertices)
{
    zelkMesh mesh;
    for (int32_t i = 0; i < 8; ++i)
        mesh.AddVertex((i & 1) != 0 ? 4.0f : -2.0f, (i & 2) != 0 ? 1.0f : -1.0f, (i & 4) != 0 ? 6.0f : 0.0f);
    mesh.ComputeOrientedBox(true);
    // Subtracted from every point: the centre (1, 0, 3) lands on the origin and corner 1 goes from
    // (4, -1, 6) to (3, -1, 3).
    mesh.ShiftVertices(1.0f, 0.0f, 3.0f);
    EXPECT_NEAR(mesh.mLocalCentre.x, 0.0f, 1e-5f);
    EXPECT_NEAR(mesh.mLocalCentre.z, 0.0f, 1e-5f);
    EXPECT_NEAR(mesh.mLocalCorners[1].x, 3.0f, 1e-5f);
    EXPECT_NEAR(mesh.mLocalCorners[1].z, 3.0f, 1e-5f);
    const zelkMeshSection& section = *mesh.GetSection(0);
    EXPECT_NEAR(section.localCentre.x, 0.0f, 1e-5f);
    EXPECT_NEAR(section.localCorners[5].z, 3.0f, 1e-5f);
}

TEST(zelkMesh, ZBiasAndPrimitiveCountsFollowTheSectionKind)
{
    zelkMesh mesh;
    zelkMeshSection* section = mesh.AddSection(nullptr);
    section->indexCount = 12;
    section->SetPrimitives(false);
    EXPECT_EQ(section->primitiveType, ZELK_PRIMITIVE_STRIP);
    // A strip makes a triangle from each index after the first two, 12 - 2 = 10, while a list uses
    // three indices per triangle, 12 / 3 = 4.
    EXPECT_EQ(section->primitiveCount, 10);
    section->SetPrimitives(true);
    EXPECT_EQ(section->primitiveType, ZELK_PRIMITIVE_LIST);
    EXPECT_EQ(section->primitiveCount, 4);
    EXPECT_NE(section->flags & ZELK_SECTION_TRIANGLE_LIST, 0u);
    section->indexCount = 1;
    section->SetPrimitives(false);
    // One index would give 1 - 2 = -1, so the count must stop at 0.
    EXPECT_EQ(section->primitiveCount, 0);

    mesh.SetZBias(0.5f);
    EXPECT_NE(section->flags & ZELK_SECTION_Z_BIAS, 0u);
    EXPECT_EQ(section->zBias, 0.5f);
    // A bias of zero switches the section flag off again.
    mesh.SetZBias(0.0f);
    EXPECT_EQ(section->flags & ZELK_SECTION_Z_BIAS, 0u);
}

TEST(zelkMesh, TheWorldCentreFollowsAMoveableInstanceOnce)
{
    zelkInstance car("CAR", ZELK_INSTANCE_MOVEABLE);
    // The instance owns the mesh; the pointer returned is only valid while the instance keeps it.
    zelkMesh* mesh = car.AddMesh(std::make_unique<zelkMesh>());
    mesh->SetInstance(&car);
    mesh->mLocalCentre = {1, 0, 0};
    car.SetPosition(0, 5, 0);
    // The world transform has to be updated after the move and before the centre is read: (1, 0,
    // 0) plus (0, 5, 0) gives (1, 5, 0).
    car.UpdateWorldTransform();
    float x = 0, y = 0, z = 0;
    mesh->GetWorldCentre(&x, &y, &z);
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_FLOAT_EQ(y, 5.0f);
    EXPECT_TRUE(mesh->IsOnMoveableInstance());
    zelkMesh loose;
    EXPECT_FALSE(loose.IsOnMoveableInstance());
}

} // namespace
