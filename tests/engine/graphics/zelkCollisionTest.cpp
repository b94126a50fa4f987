/*
 * Checks collision points, the segments an instance carries, against the triangles of other
 * instances, and the grid that narrows down which triangles need testing. Small code-built floors
 * and walls are the targets; a probe instance runs its segment against them, and the contact
 * record kept for the point is compared with numbers worked out by hand. The grid is compared with
 * a plain visit to every triangle, which serves as the reference answer. Later tests cover
 * placement, tests nested inside a contact callback and meshes whose vertices move between tests.
 * The nested test also needs an engine and a scene, since its callback is reached through an
 * actor.
 */
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkActor.h"
#include "engine/graphics/zelkCollisionGrid.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMath.h"
#include "engine/graphics/zelkScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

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
    // The corner order decides which side is the front: (c - a) x (b - a) = (2, 0, 2) x (2, 0, 0)
    // = (0, 4, 0), which points up. Swapping two corners would turn the floor over and its
    // segments from above would no longer cross. Triangle 0 covers the half where x exceeds z
    // about the centre, triangle 1 the other half.
    mesh->AddTriangle(a, c, b, material);
    mesh->AddTriangle(a, d, c, material);
    return mesh;
}

// Places the floor through its vertices and leaves the instance at the origin, so x, y and z are
// scene coordinates. The instance takes over the mesh, and callers reach it again with GetMesh(0).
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
    // A segment is six floats, the start's x, y, z and then the end's. The body is not moved here,
    // so its own coordinates and the scene's agree until a test places it elsewhere.
    explicit PointProbe(const float segment[6])
    {
        // The points are passed as rows of six floats, so the single segment is copied into an
        // array of one row.
        float points[1][6];
        std::copy(segment, segment + 6, points[0]);
        body.CreateCollisionPoints(points, 1);
    }
    zelkInstance body{"PROBE", ZELK_INSTANCE_MOVEABLE};
};

// A crossing needs the start strictly in front of the plane and the end strictly behind it, so a
// segment that only touches the plane with either end finds nothing. The triangle's edges count as
// inside: the case at x = 1 runs exactly down the floor's outer edge and is a hit.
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
        // The share of the segment used up at the plane y = 0. In the slanted case it is 2 / (2 +
        // 2) = 0.5, so the crossing lies at x = 0 + 0.5 * 0.5 = 0.25.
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
        // The flags are compared whole, so the contact bit must be the only one set after a hit.
        EXPECT_EQ(probe.body.GetCollisionPointFlags(0), uint32_t{ZELK_POINT_CONTACT});
    }
}

// The point (0.2, 0.2) lies on the diagonal that both triangles own, and since edges count as
// inside, each reports it. The hit count is therefore a count of crossings and not of points: one
// point gives 2 here. Triangles are visited in index order, so the record left is that of triangle
// 1.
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

// The point keeps its latest hit and not the nearest one. The upper floor at 0.5 is the first the
// segment meets and would leave a distance of 1.5 to the end at -1, but the lower floor is tested
// second and its 1.0 replaces it. Callers that test several targets must not take the record for
// the first surface along the segment.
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

// One segment that does cross the floor is used throughout, and each failing case changes a single
// condition from the first one, so the result can be put down to that condition.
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
        // The mesh comes with its collision flag already set, so it has to be taken off here for
        // the last case; passing 1 keeps it on for the others.
        floor->SetMeshFlag(c.flag ? 1 : 0, 0);
        PointProbe probe(segment);
        probe.body.TestCollision(floor.get(), c.mode);
        zelkCollisionContact contact;
        EXPECT_EQ(probe.body.GetCollisionContact(0, contact), c.found) << c.what;
    }
    // A floor with points of its own is not tested against itself.
    auto floor = MakeFloor("FLOOR", 0.0f, nullptr);
    // This is the same segment that hits in the first case above, so only the target being the
    // tester itself can explain the missing contact.
    const float points[1][6] = {{0.5f, 1.0f, -0.5f, 0.5f, -1.0f, -0.5f}};
    floor->CreateCollisionPoints(points, 1);
    floor->TestCollision(floor.get(), 1);
    zelkCollisionContact contact;
    EXPECT_EQ(floor->GetCollisionContact(0, contact), 0);
}

// All three segments cross the floor, so a missing contact comes from the flags alone. The count
// of 2 is one real crossing by point 0 and one for the disabled point 1; the skipped point 2 adds
// nothing.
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
    // The hit leaves the contact bit alone: the bit that setting the point had put there is gone.
    EXPECT_EQ(body.GetCollisionPointFlags(0), uint32_t{ZELK_POINT_CONTACT});
    zelkCollisionContact contact;
    EXPECT_EQ(body.GetCollisionContact(1, contact), 0);
    EXPECT_EQ(body.GetCollisionContact(2, contact), 0);

    // Every point disabled: the test stops before the target.
    body.ClearCollisionContact(zelkInstance::kAllPoints);
    for (int32_t i = 0; i < 3; ++i)
        body.SetCollisionPointSkip(i, ZELK_POINT_DISABLED);
    // Point 0 is disabled a second time, yet the count below is 3 and not 4, so a point already
    // disabled is not counted again.
    body.SetCollisionPointSkip(0, ZELK_POINT_DISABLED);
    body.TestCollision(floor.get(), 1);
    EXPECT_EQ(body.GetCollisionObject()->hitCount, 3);
}

// Clearing a point takes away its contact and the mesh pointer in its record, and leaves its
// neighbours as they were. The instance reports a contact as long as one point still has one,
// which is why it turns false only after point 0 is cleared as well.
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
    EXPECT_TRUE(body.HasCollisionContact());
    body.ClearCollisionContact(0);
    EXPECT_FALSE(body.HasCollisionContact());
    // The points themselves survive clearing: the same segments are tested again without being set
    // anew, which gives the clearing of all points something to clear.
    body.TestCollision(floor.get(), 1);
    body.ClearCollisionContact(zelkInstance::kAllPoints);
    EXPECT_EQ(body.GetCollisionContact(0, contact), 0);
    EXPECT_EQ(body.GetCollisionContact(1, contact), 0);
    EXPECT_FALSE(body.HasCollisionContact());
    // Without points clearing does nothing, and there is no contact.
    zelkInstance bare("BARE");
    bare.ClearCollisionContact(zelkInstance::kAllPoints);
    EXPECT_FALSE(bare.HasCollisionContact());
}

// A fan of segments from one start is its points set one by one: the same segments, flags and
// radius, to the bit, on an instance whose mesh puts its centre off the origin; a fan of more
// points than the instance holds sets none.
TEST(zelkCollision, AFanOfSegmentsIsItsPointsSetOneByOne)
{
    const Vector3 start{0.3f, 0.9f, -0.2f};
    // Three ends are used for the matching fan. The two empty ones only fill the array up to five,
    // for the call that must be refused.
    const Vector3 ends[5] = {{0.5f, -1.0f, -0.5f}, {-2.5f, -1.0f, 0.5f}, {0.1f, 3.0f, 0.2f}, {}, {}};
    auto byPoint = MakeFloor("A", 0.5f, nullptr, 0.7f, 0.0f);
    auto byFan = MakeFloor("B", 0.5f, nullptr, 0.7f, 0.0f);
    // Null in place of segments makes four points without positions. Three of them are set below,
    // and the fourth stays untouched in both bodies.
    for (zelkInstance* body : {byPoint.get(), byFan.get()})
        body->CreateCollisionPoints(nullptr, 4);
    for (int32_t i = 0; i < 3; ++i)
    {
        const float segment[6] = {start.x, start.y, start.z, ends[i].x, ends[i].y, ends[i].z};
        ASSERT_EQ(byPoint->SetCollisionPoint(segment, i), 0);
    }
    ASSERT_EQ(byFan->SetCollisionFan(start, ends, 3), 0);
    const zelkCollisionObject& a = *byPoint->GetCollisionObject();
    const zelkCollisionObject& b = *byFan->GetCollisionObject();
    EXPECT_GT(b.radius, 0.0f);
    // Comparing the bits is stricter than comparing the floats, which would take 0 and -0 as equal
    // and rule out a NaN that matches itself. Both ways of setting points must do the same
    // arithmetic in the same order for this to hold.
    EXPECT_EQ(std::bit_cast<uint32_t>(a.radius), std::bit_cast<uint32_t>(b.radius));
    // Goes over all four points and not just the three that were set, so a fan that wrote past its
    // last end would show.
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(a.points[i].flags, b.points[i].flags) << i;
        EXPECT_TRUE(std::equal(a.points[i].start, a.points[i].start + 3, b.points[i].start)) << i;
        EXPECT_TRUE(std::equal(a.points[i].end, a.points[i].end + 3, b.points[i].end)) << i;
    }
    // Five ends do not fit in four points. The refusal must come before anything is written: the
    // first start is still 0.3 and not the 9 passed here.
    EXPECT_EQ(byFan->SetCollisionFan({9.0f, 9.0f, 9.0f}, ends, 5), -1);
    EXPECT_EQ(b.points[0].start[0], start.x);
}

// The name is given in small letters and comes back in capitals in the messages. With two points
// the valid indices are 0 and 1, so 2 is the first bad one. Reading a contact has no error code of
// its own: it answers 0, as for a point without contact, and only the last error tells the two
// apart.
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
    // The message expected next is the one already stored by the failed call above, so it is
    // cleared first; otherwise the check would pass even if reading the contact reported nothing.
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
    // With the body at height 0.5 the segment runs from 0.75 down to -0.5 in the scene. It meets
    // the floor at 0 and has 0.5 left, the distance expected below.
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
    // The roll is half a turn about z, which turns the floor's normal from up to down. The segment
    // climbs from 1 to 3, meets the plane at 2 with 1 left, and comes from the side the front now
    // faces.
    lid.SetPositionAndOrientation(0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 3.14159265f);
    const float up[6] = {0.5f, 1.0f, 0.5f, 0.5f, 3.0f, 0.5f};
    PointProbe probe(up);
    probe.body.TestCollision(&lid, 1);
    ASSERT_EQ(probe.body.GetCollisionContact(0, contact), 1);
    EXPECT_NEAR(contact.normal[1], -1.0f, 1e-5f);
    EXPECT_NEAR(contact.position[1], 2.0f, 1e-5f);
    EXPECT_NEAR(contact.distance, 1.0f, 1e-5f);
}

// A mesh of scattered triangles of many sizes along a 200 m strip, as a circuit's walls are
// long and thin: small ones, some metres long, one lying over the whole strip, a degenerate
// one and one whose centroid is not a number.
std::unique_ptr<zelkMesh> MakeScatteredMesh()
{
    auto mesh = std::make_unique<zelkMesh>();
    mesh->SetFlags(ZELK_MESH_COLLTARGET);
    uint32_t state = 12345u;
    // A small generator with a fixed start, so each run draws the same numbers. The state wraps
    // around in 32 bits, and dropping the low 8 leaves 24 bits, which a float holds exactly; the
    // result is at least 0 and below 1.
    const auto next = [&state]()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    const auto add = [&mesh](const Vector3& a, const Vector3& b, const Vector3& c)
    {
        mesh->AddTriangle(mesh->AddVertex(a.x, a.y, a.z), mesh->AddVertex(b.x, b.y, b.z),
                          mesh->AddVertex(c.x, c.y, c.z), nullptr);
    };
    for (int32_t i = 0; i < 300; ++i)
    {
        const Vector3 at{next() * 200.0f - 100.0f, next() * 2.0f, next() * 20.0f - 10.0f};
        // Every tenth triangle, 30 of the 300, is 8 m wide, while the rest are between 0.5 and 1.5
        // m. The mixed sizes matter because a triangle's radius widens the distance at which a
        // query must name it.
        const float size = i % 10 == 0 ? 8.0f : 0.5f + next();
        add(at, at + Vector3{size, next(), 0.0f}, at + Vector3{0.0f, next(), size * next()});
    }
    add({-150.0f, 0.0f, -40.0f}, {150.0f, 0.0f, -40.0f}, {0.0f, 0.0f, 40.0f});
    add({5.0f, 1.0f, 5.0f}, {5.0f, 1.0f, 5.0f}, {5.0f, 1.0f, 5.0f});
    add({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    // The centroid is overwritten after the triangle has been added, since no ordinary corners
    // would give this value. It is the last triangle, index 302, and the grid test relies on that
    // position.
    mesh->mTriangles.Edit()[mesh->mTriangles.size() - 1].centroid.x = std::numeric_limits<float>::quiet_NaN();
    return mesh;
}

// The triangles the collision test's sphere test lets through, found by visiting every one.
std::vector<int32_t> TrianglesNear(const zelkMesh& mesh, const Vector3& centre, float reach)
{
    std::vector<int32_t> near;
    for (int32_t k = 0; k < mesh.GetTriangleCount(); ++k)
    {
        const zelkMeshTriangle& triangle = *mesh.GetTriangle(k);
        const float r = reach + triangle.radius;
        // The comparison is negated rather than written as <= on purpose: with a NaN centroid
        // every ordered comparison is false, so this form lets the triangle through while <= would
        // drop it. Squaring also makes a negative sum count by its size: a reach of -3 and a
        // radius of 0.5 give -2.5, which lets through the same triangles as 2.5.
        if (!(zelkMath::DistanceSquared(triangle.centroid, centre) > r * r))
            near.push_back(k);
    }
    return near;
}

// The grid may name more triangles than the sphere test lets through but must not miss one, so
// each reference triangle is searched for in its answer. The answer has to be ascending and
// without repeats, because the order of testing decides which record a point keeps and a repeat
// would count a crossing twice. When the centre or the reach is not finite the grid declines by
// returning false.
TEST(zelkCollision, TheGridNamesEveryTriangleTheSphereTestLetsThroughInOrder)
{
    auto mesh = MakeScatteredMesh();
    const zelkCollisionGrid grid(*mesh);
    EXPECT_TRUE(grid.Matches(*mesh));
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* what;
        Vector3 centre;
        float reach;
        bool answered;
    } cases[] = {
        {"inside the strip", {10.0f, 0.5f, 2.0f}, 3.0f, true},
        {"at the strip's end", {-99.0f, 0.0f, -9.0f}, 4.0f, true},
        {"no reach", {0.0f, 0.0f, 0.0f}, 0.0f, true},
        {"a negative reach", {20.0f, 1.0f, 0.0f}, -3.0f, true},
        {"far above", {0.0f, 500.0f, 0.0f}, 3.0f, true},
        {"beyond every triangle", {5000.0f, 0.0f, 5000.0f}, 3.0f, true},
        {"far from the origin", {-60000.0f, 0.0f, 70000.0f}, 3.0f, true},
        {"over the whole strip", {0.0f, 0.0f, 0.0f}, 150.0f, true},
        {"on the degenerate triangle", {5.0f, 1.0f, 5.0f}, 0.0f, true},
        {"a centre that is not a number", {std::nanf(""), 0.0f, 0.0f}, 3.0f, false},
        {"an endless reach", {0.0f, 0.0f, 0.0f}, inf, false},
    };
    std::vector<int32_t> candidates;
    for (const auto& c : cases)
    {
        ASSERT_EQ(grid.Candidates(c.centre, c.reach, candidates), c.answered) << c.what;
        if (!c.answered)
        {
            // The same list serves all the cases and still holds the answer of the case before, so
            // this shows that a declined query empties it.
            EXPECT_TRUE(candidates.empty()) << c.what;
            continue;
        }
        EXPECT_TRUE(std::is_sorted(candidates.begin(), candidates.end())) << c.what;
        EXPECT_EQ(std::adjacent_find(candidates.begin(), candidates.end()), candidates.end()) << c.what;
        for (const int32_t k : TrianglesNear(*mesh, c.centre, c.reach))
            EXPECT_TRUE(std::binary_search(candidates.begin(), candidates.end(), k)) << c.what << ": triangle " << k;
        // The last triangle's centroid is not a number: no sphere test turns it away.
        EXPECT_EQ(candidates.back(), mesh->GetTriangleCount() - 1) << c.what;
    }
    // In the strip the grid spares most of the triangles.
    ASSERT_TRUE(grid.Candidates({10.0f, 0.5f, 2.0f}, 3.0f, candidates));
    // The mesh has 303 triangles, so fewer than 75 may be named. Without this bound a grid that
    // simply named everything would pass all the checks above.
    EXPECT_LT(candidates.size(), static_cast<size_t>(mesh->GetTriangleCount() / 4));

    // Sliding the query along the strip in small steps meets every boundary of the cells.
    for (float x = -110.0f; x <= 110.0f; x += 0.37f)
    {
        // The remainder keeps the sign of x, so z sweeps between -10 and 10, the width of the
        // strip, while x moves along it. The walk starts and ends 10 m beyond the strip's ends.
        const Vector3 centre{x, 0.3f, std::fmod(x, 10.0f)};
        ASSERT_TRUE(grid.Candidates(centre, 2.5f, candidates));
        for (const int32_t k : TrianglesNear(*mesh, centre, 2.5f))
            EXPECT_TRUE(std::binary_search(candidates.begin(), candidates.end(), k)) << x << ": triangle " << k;
    }
}

// Here no triangle is huge or without a centroid, so an answer can come from a single cell with
// nothing to merge, or be put together from several cells. Both ways must give the same ascending
// list without repeats and miss nothing that the reference finds.
TEST(zelkCollision, TheGridsAnswerFromOneCellOrFromSeveralIsInOrderAndWhole)
{
    // Small triangles over a 40 m by 40 m square, none of them always named: a query of no
    // reach mostly falls in one cell, one of some metres spans several.
    auto mesh = std::make_unique<zelkMesh>();
    mesh->SetFlags(ZELK_MESH_COLLTARGET);
    for (int32_t i = 0; i < 40; ++i)
        for (int32_t j = 0; j < 40; ++j)
        {
            const float x = static_cast<float>(i) - 20.0f;
            const float z = static_cast<float>(j) - 20.0f;
            mesh->AddTriangle(mesh->AddVertex(x, 0.0f, z), mesh->AddVertex(x + 0.6f, 0.0f, z),
                              mesh->AddVertex(x, 0.2f, z + 0.6f), nullptr);
        }
    const zelkCollisionGrid grid(*mesh);
    std::vector<int32_t> candidates;
    for (const float reach : {0.0f, 0.3f, 2.5f})
        for (float x = -21.0f; x <= 21.0f; x += 0.83f)
        {
            // The slope takes the queries diagonally over the square, so that x and z cross cell
            // borders at different moments. The walk begins and ends 1 m or more outside the
            // triangles' corners in x.
            const Vector3 centre{x, 0.1f, 0.61f * x + 0.37f};
            ASSERT_TRUE(grid.Candidates(centre, reach, candidates));
            EXPECT_TRUE(std::is_sorted(candidates.begin(), candidates.end())) << x << " " << reach;
            EXPECT_EQ(std::adjacent_find(candidates.begin(), candidates.end()), candidates.end()) << x << " " << reach;
            for (const int32_t k : TrianglesNear(*mesh, centre, reach))
                EXPECT_TRUE(std::binary_search(candidates.begin(), candidates.end(), k))
                    << x << " " << reach << ": triangle " << k;
        }
}

// A wall of 64 triangles along x from x0, facing -z, in scene coordinates: the lower triangle
// of the metres [x0 + 2i, x0 + 2i + 2] is triangle 2i.
std::unique_ptr<zelkMesh> MakeWallMesh(float x0)
{
    auto mesh = std::make_unique<zelkMesh>();
    mesh->SetFlags(ZELK_MESH_COLLTARGET);
    for (int32_t i = 0; i < 32; ++i)
    {
        const float x = x0 + static_cast<float>(i) * 2.0f;
        const int32_t a = mesh->AddVertex(x, 0.0f, 0.0f);
        const int32_t b = mesh->AddVertex(x + 2.0f, 0.0f, 0.0f);
        const int32_t c = mesh->AddVertex(x + 2.0f, 1.0f, 0.0f);
        const int32_t d = mesh->AddVertex(x, 1.0f, 0.0f);
        mesh->AddTriangle(a, c, b, nullptr);
        mesh->AddTriangle(a, d, c, nullptr);
    }
    return mesh;
}

// The inner test of the case below, run from the outer test's first contact.
zelkInstance* gInnerProbe = nullptr;
// A contact callback receives nothing but the contact, so what the inner test needs is handed over
// in globals.
zelkInstance* gInnerWall = nullptr;
int32_t gContactsSeen = 0;

// Starts the inner test on the first contact only, but counts each one. The inner probe has no
// actor, so its own contact does not come back here and the count stays that of the outer test.
void TestAgainFromTheContact(zelkCollisionContact*)
{
    if (gContactsSeen++ == 0)
        gInnerProbe->TestCollision(gInnerWall, 1);
}

// The inner test runs while the outer one is still going through its candidates. If both used the
// same list, the inner wall's triangles would replace the outer wall's, and the second point,
// which is tested after the callback, would miss its triangle or find a wrong one.
TEST(zelkCollision, ATestRunFromAContactLeavesTheOuterTestsTrianglesAlone)
{
    zelkEngineParams params;
    params.Init();
    params.flags = ZELK_STARTUP_NULL_DEVICE | ZELK_STARTUP_NO_TIMERS | ZELK_STARTUP_NO_SYSTEM_INFO;
    zelkEngine* engine = nullptr;
    ASSERT_EQ(ZelkCreateEngine(&engine, &params), 0);
    {
        // The inner block ends the scene, and with it the outer instance, before the engine is
        // destroyed below.
        zelkScene scene;
        zelkInstance* outer = nullptr;
        scene.CreateInstance(&outer, "OUTER", ZELK_INSTANCE_MOVEABLE);
        // Two points through the wall 50 m apart: the outer test's candidates span many cells.
        const float points[2][6] = {{10.5f, 0.1f, -1.0f, 10.5f, 0.1f, 1.0f}, {60.5f, 0.1f, -1.0f, 60.5f, 0.1f, 1.0f}};
        outer->CreateCollisionPoints(points, 2);
        ASSERT_EQ(ZelkCreateActor("PROBE", TestAgainFromTheContact, 0), 0);
        scene.SetInstanceActor(outer, "PROBE");
        zelkInstance wall("WALL");
        wall.AddMesh(MakeWallMesh(0.0f));
        zelkInstance innerWall("INNER WALL");
        innerWall.AddMesh(MakeWallMesh(500.0f));
        const float through[6] = {530.5f, 0.1f, -1.0f, 530.5f, 0.1f, 1.0f};
        // The globals are set to locals of this block, so the outer test has to run before it
        // ends.
        PointProbe inner(through);
        gInnerProbe = &inner.body;
        gInnerWall = &innerWall;
        gContactsSeen = 0;

        outer->TestCollision(&wall, 1);
        EXPECT_EQ(gContactsSeen, 2);
        zelkCollisionContact contact;
        ASSERT_EQ(outer->GetCollisionContact(0, contact), 1);
        // A probe at x hits triangle 2 * floor((x - x0) / 2): 10.5 gives 10 and 60.5 gives 60. The
        // inner wall starts at 500, so 530.5 gives 30. Each test thus expects a number the others
        // do not.
        EXPECT_EQ(contact.triangle, 10);
        ASSERT_EQ(outer->GetCollisionContact(1, contact), 1);
        EXPECT_EQ(contact.triangle, 60);
        ASSERT_EQ(inner.body.GetCollisionContact(0, contact), 1);
        EXPECT_EQ(contact.triangle, 30);

        // The lists kept between tests serve the next ones alike.
        gContactsSeen = 1;
        outer->ClearCollisionContact(zelkInstance::kAllPoints);
        outer->TestCollision(&wall, 1);
        ASSERT_EQ(outer->GetCollisionContact(1, contact), 1);
        EXPECT_EQ(contact.triangle, 60);
    }
    ZelkDestroyEngine(&engine);
}

// The probes before the move are part of the test: anything the wall keeps from them describes the
// old positions and must not be used for the answers after the refit.
TEST(zelkCollision, AWallInSceneCoordinatesIsHitWhereItStandsAfterItsTrianglesAreRefitted)
{
    // A wall of 64 triangles along x, facing -z, then moved 20 m along x and refitted.
    zelkInstance wall("WALL");
    auto mesh = MakeWallMesh(0.0f);
    // The wall takes over the mesh on the next line, so a reference is kept to change the vertices
    // afterwards. It stays valid because only the ownership moves and not the mesh itself.
    zelkMesh& target = *mesh;
    wall.AddMesh(std::move(mesh));
    // A probe 1 m long through the wall's plane at x, 0.1 m up (in the lower triangle).
    const auto hit = [&wall](float x)
    {
        const float through[6] = {0.0f, 0.1f, -1.0f, 0.0f, 0.1f, 1.0f};
        PointProbe probe(through);
        // The segment is written about x = 0 and carried to its place by the body. The result is
        // the index of the triangle hit, or -1 for none, which cannot be mistaken for triangle 0.
        probe.body.SetPositionAndOrientation(x, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        probe.body.TestCollision(&wall, 1);
        zelkCollisionContact contact;
        return probe.body.GetCollisionContact(0, contact) == 1 ? contact.triangle : -1;
    };
    EXPECT_EQ(hit(0.5f), 0);
    EXPECT_EQ(hit(40.5f), 40);
    EXPECT_EQ(hit(63.5f), 62);
    EXPECT_EQ(hit(70.0f), -1);
    // The shift is subtracted from the vertices: -20 moves the wall forward, from 0 to 64 over to
    // 20 to 84. Moving the vertices does not by itself bring the triangles' own data up to date,
    // so the rebuild has to follow before the next test.
    target.ShiftVertices(-20.0f, 0.0f, 0.0f);
    target.BuildTriangleInfo();
    EXPECT_EQ(hit(0.5f), -1);
    EXPECT_EQ(hit(20.5f), 0);
    // 80.5 is 60.5 m from the wall's new start, which is triangle 60. Before the move the wall
    // ended at 64, so only the new positions can give a hit here.
    EXPECT_EQ(hit(80.5f), 60);
}

} // namespace
