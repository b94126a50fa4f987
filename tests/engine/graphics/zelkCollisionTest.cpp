#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkInstance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{

std::string CollisionLastError()
{
    char text[ZELK_LAST_ERROR_SIZE];
    ZelkGetLastError(nullptr, nullptr, text);
    return text;
}

// A collidable square of side 2 at height y about (x, z), facing up: two triangles sharing
// the diagonal from (x - 1, z - 1) to (x + 1, z + 1).
std::unique_ptr<zelkMesh> MakeFloorMesh(float y, const zelkMaterial* material, float x = 0.0f, float z = 0.0f)
{
    auto mesh = std::make_unique<zelkMesh>();
    mesh->SetFlags(ZELK_MESH_COLLTARGET);
    const int32_t a = mesh->AddVertex(x - 1, y, z - 1);
    const int32_t b = mesh->AddVertex(x + 1, y, z - 1);
    const int32_t c = mesh->AddVertex(x + 1, y, z + 1);
    const int32_t d = mesh->AddVertex(x - 1, y, z + 1);
    mesh->AddTriangle(a, c, b, material);
    mesh->AddTriangle(a, d, c, material);
    return mesh;
}

std::unique_ptr<zelkInstance> MakeFloor(const char* name, float y, const zelkMaterial* material,
                                        float x = 0.0f, float z = 0.0f)
{
    auto instance = std::make_unique<zelkInstance>(name);
    instance->AddMesh(MakeFloorMesh(y, material, x, z));
    return instance;
}

// One point in world coordinates on an instance at the origin.
struct PointProbe
{
    explicit PointProbe(const float segment[6])
    {
        float points[1][6];
        std::copy(segment, segment + 6, points[0]);
        body.CreateCollisionPoints(points, 1);
    }
    zelkInstance body{"PROBE", ZELK_INSTANCE_MOVEABLE};
};

TEST(zelkCollision, OnlyASegmentFromTheFrontThroughTheInsideCrosses)
{
    const zelkMaterial tarmac("TARMAC");
    auto floor = MakeFloor("FLOOR", 0.0f, &tarmac);
    const struct
    {
        const char* what;
        float segment[6];
        bool crosses;
    } cases[] = {
        {"down through the front", {0.25f, 1.0f, 0.5f, 0.25f, -1.0f, 0.5f}, true},
        {"ending on the plane", {0.25f, 1.0f, 0.5f, 0.25f, 0.0f, 0.5f}, false},
        {"starting on the plane", {0.25f, 0.0f, 0.5f, 0.25f, -1.0f, 0.5f}, false},
        {"up through the back", {0.25f, -1.0f, 0.5f, 0.25f, 1.0f, 0.5f}, false},
        {"parallel above", {-0.5f, 0.5f, 0.0f, 0.5f, 0.5f, 0.0f}, false},
        {"parallel in the plane", {-0.5f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f}, false},
        {"beside the square", {1.5f, 1.0f, 0.0f, 1.5f, -1.0f, 0.0f}, false},
        {"on the outer edge", {1.0f, 1.0f, 0.0f, 1.0f, -1.0f, 0.0f}, true},
        {"slanted, inside", {0.0f, 2.0f, 0.0f, 0.5f, -2.0f, 0.0f}, true},
    };
    for (const auto& c : cases)
    {
        PointProbe probe(c.segment);
        probe.body.TestCollision(floor.get(), 1);
        zelkCollisionContact contact;
        EXPECT_EQ(probe.body.GetCollisionContact(0, contact), c.crosses ? 1 : 0) << c.what;
        EXPECT_EQ(probe.body.GetCollisionObject()->hitCount, c.crosses ? 1 : 0) << c.what;
        if (!c.crosses)
            continue;
        const float t = c.segment[1] / (c.segment[1] - c.segment[4]);
        EXPECT_EQ(contact.instance, &probe.body) << c.what;
        EXPECT_EQ(contact.other, floor.get());
        EXPECT_EQ(contact.mesh, floor->GetMesh(0));
        EXPECT_EQ(contact.material, &tarmac);
        EXPECT_EQ(contact.point, 0);
        EXPECT_FLOAT_EQ(contact.normal[1], 1.0f) << c.what;
        EXPECT_NEAR(contact.position[0], c.segment[0] + t * (c.segment[3] - c.segment[0]), 1e-6f) << c.what;
        EXPECT_FLOAT_EQ(contact.position[1], 0.0f);
        // The distance left to the segment's end.
        const Vector3 end{c.segment[3], c.segment[4], c.segment[5]};
        const Vector3 at{contact.position[0], contact.position[1], contact.position[2]};
        EXPECT_NEAR(contact.distance, (end - at).Length(), 1e-6f) << c.what;
        EXPECT_EQ(probe.body.GetCollisionPointFlags(0), uint32_t{ZELK_POINT_CONTACT});
    }
}

TEST(zelkCollision, ACrossingOnASharedEdgeIsReportedTwiceTheLaterRecordKept)
{
    auto floor = MakeFloor("FLOOR", 0.0f, nullptr);
    const float diagonal[6] = {0.2f, 1.0f, 0.2f, 0.2f, -1.0f, 0.2f};
    PointProbe probe(diagonal);
    probe.body.TestCollision(floor.get(), 1);
    EXPECT_EQ(probe.body.GetCollisionObject()->hitCount, 2);
    zelkCollisionContact contact;
    ASSERT_EQ(probe.body.GetCollisionContact(0, contact), 1);
    EXPECT_EQ(contact.triangle, 1);
}

TEST(zelkCollision, AHitOverwritesTheEarlierRecordWhereverItLies)
{
    auto lower = MakeFloor("LOWER", 0.0f, nullptr);
    auto upper = MakeFloor("UPPER", 0.5f, nullptr);
    const float segment[6] = {0.5f, 1.0f, -0.5f, 0.5f, -1.0f, -0.5f};
    PointProbe probe(segment);
    probe.body.TestCollision(upper.get(), 1);
    probe.body.TestCollision(lower.get(), 1);
    zelkCollisionContact contact;
    ASSERT_EQ(probe.body.GetCollisionContact(0, contact), 1);
    EXPECT_EQ(contact.other, lower.get());
    EXPECT_FLOAT_EQ(contact.distance, 1.0f);
}

TEST(zelkCollision, NothingIsTestedAgainstAHiddenTargetWithoutModeBitOrFlagOrItself)
{
    const float segment[6] = {0.5f, 1.0f, -0.5f, 0.5f, -1.0f, -0.5f};
    const struct
    {
        const char* what;
        int32_t mode;
        bool hidden;
        bool flag;
        int32_t found;
    } cases[] = {
        {"tested", 1, false, true, 1},
        {"mode without bit 0x1", 2, false, true, 0},
        {"hidden", 1, true, true, 0},
        {"no collision flag", 1, false, false, 0},
    };
    for (const auto& c : cases)
    {
        auto floor = MakeFloor("FLOOR", 0.0f, nullptr);
        if (c.hidden)
            floor->Hide();
        floor->SetMeshFlag(c.flag ? 1 : 0, 0);
        PointProbe probe(segment);
        probe.body.TestCollision(floor.get(), c.mode);
        zelkCollisionContact contact;
        EXPECT_EQ(probe.body.GetCollisionContact(0, contact), c.found) << c.what;
    }
    // A floor with points of its own is not tested against itself.
    auto floor = MakeFloor("FLOOR", 0.0f, nullptr);
    const float points[1][6] = {{0.5f, 1.0f, -0.5f, 0.5f, -1.0f, -0.5f}};
    floor->CreateCollisionPoints(points, 1);
    floor->TestCollision(floor.get(), 1);
    zelkCollisionContact contact;
    EXPECT_EQ(floor->GetCollisionContact(0, contact), 0);
}

TEST(zelkCollision, PointFlagsSkipAndCountPoints)
{
    auto floor = MakeFloor("FLOOR", 0.0f, nullptr);
    const float segments[3][6] = {{0.5f, 1.0f, -0.5f, 0.5f, -1.0f, -0.5f},
                                  {-0.5f, 1.0f, 0.5f, -0.5f, -1.0f, 0.5f},
                                  {0.5f, 1.0f, -0.6f, 0.5f, -1.0f, -0.6f}};
    zelkInstance body("BODY", ZELK_INSTANCE_MOVEABLE);
    body.CreateCollisionPoints(segments, 3);
    EXPECT_EQ(body.GetCollisionPointFlags(0), 0u);
    body.SetCollisionPoint(segments[0], 0);
    EXPECT_EQ(body.GetCollisionPointFlags(0), uint32_t{ZELK_POINT_SET});
    // Exactly 0x20 counts as hit; 0x40 is only skipped.
    body.SetCollisionPointSkip(1, ZELK_POINT_DISABLED);
    body.SetCollisionPointSkip(2, ZELK_POINT_SKIPPED);
    body.TestCollision(floor.get(), 1);
    EXPECT_EQ(body.GetCollisionObject()->hitCount, 2);
    EXPECT_EQ(body.GetCollisionPointFlags(0), uint32_t{ZELK_POINT_CONTACT});
    zelkCollisionContact contact;
    EXPECT_EQ(body.GetCollisionContact(1, contact), 0);
    EXPECT_EQ(body.GetCollisionContact(2, contact), 0);

    // Every point disabled: the test stops before the target.
    body.ClearCollisionContact(zelkInstance::kAllPoints);
    for (int32_t i = 0; i < 3; ++i)
        body.SetCollisionPointSkip(i, ZELK_POINT_DISABLED);
    body.SetCollisionPointSkip(0, ZELK_POINT_DISABLED);
    body.TestCollision(floor.get(), 1);
    EXPECT_EQ(body.GetCollisionObject()->hitCount, 3);
}

TEST(zelkCollision, ClearingOnePointOrEveryPoint)
{
    auto floor = MakeFloor("FLOOR", 0.0f, nullptr);
    const float segments[2][6] = {{0.5f, 1.0f, -0.5f, 0.5f, -1.0f, -0.5f},
                                  {-0.5f, 1.0f, 0.5f, -0.5f, -1.0f, 0.5f}};
    zelkInstance body("BODY", ZELK_INSTANCE_MOVEABLE);
    body.CreateCollisionPoints(segments, 2);
    zelkCollisionContact contact;
    body.TestCollision(floor.get(), 1);
    body.ClearCollisionContact(1);
    EXPECT_EQ(body.GetCollisionContact(0, contact), 1);
    EXPECT_EQ(body.GetCollisionContact(1, contact), 0);
    EXPECT_EQ(body.GetCollisionObject()->points[1].contact.mesh, nullptr);
    body.TestCollision(floor.get(), 1);
    body.ClearCollisionContact(zelkInstance::kAllPoints);
    EXPECT_EQ(body.GetCollisionContact(0, contact), 0);
    EXPECT_EQ(body.GetCollisionContact(1, contact), 0);
    // Without points clearing does nothing.
    zelkInstance bare("BARE");
    bare.ClearCollisionContact(zelkInstance::kAllPoints);
}

TEST(zelkCollision, MissingPointsAndBadIndicesAreReportedWithTheInstanceName)
{
    zelkInstance body("sign7", ZELK_INSTANCE_MOVEABLE);
    const float segment[6] = {0, 0, 0, 1, 0, 0};
    zelkCollisionContact contact;
    EXPECT_EQ(body.SetCollisionPoint(segment, 0), -1);
    EXPECT_EQ(CollisionLastError(), "No collision object in instance SIGN7");
    EXPECT_EQ(body.GetCollisionContact(0, contact), 0);
    EXPECT_EQ(CollisionLastError(), "No collision object in instance SIGN7");
    body.CreateCollisionPoints(nullptr, 2);
    EXPECT_EQ(body.SetCollisionPoint(segment, 2), -1);
    EXPECT_EQ(CollisionLastError(), "Invalid collision point index in instance SIGN7");
    ZelkClearLastError(nullptr);
    EXPECT_EQ(body.GetCollisionContact(2, contact), 0);
    EXPECT_EQ(CollisionLastError(), "Invalid collision point index in instance SIGN7");
    EXPECT_EQ(body.SetCollisionPoint(segment, 1), 0);
}

TEST(zelkCollision, PointsFollowTheirInstanceAndAMoveableTargetItsPlacement)
{
    // A meshless body far from the origin measures its points from its own origin, so its
    // short segment still reaches the floor beneath it.
    auto floor = MakeFloor("FLOOR", 0.0f, nullptr, 100.0f, 50.0f);
    zelkInstance body("CONE01", ZELK_INSTANCE_MOVEABLE);
    body.SetPositionAndOrientation(100.25f, 0.5f, 50.0f, 0.0f, 0.0f, 0.0f);
    const float down[1][6] = {{0.0f, 0.25f, 0.0f, 0.0f, -1.0f, 0.0f}};
    body.CreateCollisionPoints(down, 1);
    body.TestCollision(floor.get(), 1);
    zelkCollisionContact contact;
    ASSERT_EQ(body.GetCollisionContact(0, contact), 1);
    EXPECT_FLOAT_EQ(contact.position[0], 100.25f);
    EXPECT_FLOAT_EQ(contact.distance, 0.5f);

    // Points made empty and placed afterwards reach as far as their new segments.
    zelkInstance late("LATE", ZELK_INSTANCE_MOVEABLE);
    late.CreateCollisionPoints(nullptr, 1);
    const float placedLater[6] = {100.25f, 1.0f, 50.0f, 100.25f, -1.0f, 50.0f};
    late.SetCollisionPoint(placedLater, 0);
    late.TestCollision(floor.get(), 1);
    EXPECT_EQ(late.GetCollisionContact(0, contact), 1);

    // A moveable floor rolled over at height 2 faces down: a segment from below crosses it.
    zelkInstance lid("LID", ZELK_INSTANCE_MOVEABLE);
    lid.AddMesh(MakeFloorMesh(0.0f, nullptr));
    lid.SetMeshFlag(1, 0);
    lid.SetPositionAndOrientation(0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 3.14159265f);
    const float up[6] = {0.5f, 1.0f, 0.5f, 0.5f, 3.0f, 0.5f};
    PointProbe probe(up);
    probe.body.TestCollision(&lid, 1);
    ASSERT_EQ(probe.body.GetCollisionContact(0, contact), 1);
    EXPECT_NEAR(contact.normal[1], -1.0f, 1e-5f);
    EXPECT_NEAR(contact.position[1], 2.0f, 1e-5f);
    EXPECT_NEAR(contact.distance, 1.0f, 1e-5f);
}

} // namespace
