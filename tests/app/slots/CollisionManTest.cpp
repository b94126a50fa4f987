// The collision manager: which scene instances become which objects, the capacities, the
// AI-to-AI test interval, the active list, the cap on one kind and a restart's reset.
#include "app/slots/CollisionMan.h"

#include "app/replay/ReplayMan.h"
#include "app/slots/EventPayloads.h"
#include "app/slots/EventQueue.h"
#include "app/support/CollisionScene.h"
#include "app/track/SearchGrid.h"
#include "app/vehicle/CollisionContact.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMesh.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace qorv;

// The manager sets aside room per slot, for 105 slots: one object for the car itself, then 4
// wheels, 2 wings and 8 parts, so 105 + 4 x 105 + 2 x 105 + 8 x 105 = 1575. Each scene below adds
// its own objects on top of this number.
constexpr int32_t kCarPieces = 105 + 420 + 210 + 840;
// Half sizes, measured from the box's centre to its faces, as the wall's radius check further down
// relies on.
const Vector3 kSmall{0.1f, 0.2f, 0.1f};

TEST(CollisionMan, SceneWithoutNamedInstancesHoldsTheCarsAndTheirPieces)
{
    test::CollisionScene scene;
    scene.Build();
    EXPECT_EQ(gCollisionMan.MaxActive(), kCarPieces);
    EXPECT_EQ(gCollisionMan.MaxOf(COT_WHEEL), 420);
    EXPECT_EQ(gCollisionMan.MaxOf(COT_WING), 210);
    EXPECT_EQ(gCollisionMan.MaxOf(COT_PART), 840);
    EXPECT_EQ(gCollisionMan.NumActive(), 0);
    // The car pieces have no instance until a car binds them; they rest nowhere.
    const CollisionObject* wheel = gCollisionMan.GetObject(COT_WHEEL, 0);
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->Instance(), nullptr);
    EXPECT_EQ(wheel->mActiveIndex, -1);
}

TEST(CollisionMan, NamesSortInstancesIntoKinds)
{
    test::CollisionScene scene;
    struct Case
    {
        const char* name;
        int32_t type;
    };
    // "DSCONE" is a cone once, not twice; any name on the first four letters of "SHARD" is a
    // shard; names are compared at their start (the engine stores them upper-cased).
    const Case cases[] = {{"DSCONE01", COT_CONE},   {"CONE7", COT_CONE},          {"POST_A", COT_POST},
                          {"SIGNBOARD", COT_SIGN},  {"WHEEL3", COT_WHEEL},        {"WING", COT_WING},
                          {"PART12", COT_PART},     {"SHARK", COT_SHARD},         {"SHARD9", COT_SHARD},
                          {"DSPOLY4", COT_SCORING}, {"DSINDICATOR2", COT_SCORING}};
    float x = 0.0f;
    for (const Case& c : cases)
        scene.AddLoose(c.name, {x += 3.0f, 0.5f, 0.0f}, kSmall);
    scene.AddLoose("cone", {0.0f, 0.5f, 30.0f}, kSmall);  // stored as "CONE": a cone
    scene.AddLoose("XCONE", {0.0f, 0.5f, 33.0f}, kSmall); // not at the start: nothing
    scene.AddWall("BARRIER", {0.0f, 1.0f, -20.0f}, {10.0f, 1.0f, 0.5f});
    scene.AddWall("DSPOLY_GATE", {0.0f, 0.0f, 20.0f}, {1.0f, 0.01f, 1.0f});
    auto bare = std::make_unique<zelkInstance>("SCENERY");
    bare->AddMesh(test::BoxMesh({40.0f, 0.0f, 0.0f}, kSmall));
    bare->GetMesh(0)->SetFlags(0); // no collision flag: not a track object
    scene.Scene().AddInstance(std::move(bare));
    scene.Build();

    // DSCONE01, CONE7 and the lower-case cone make three; XCONE is not among them.
    EXPECT_EQ(gCollisionMan.MaxOf(COT_CONE), 3);
    EXPECT_EQ(gCollisionMan.MaxOf(COT_POST), 1);
    EXPECT_EQ(gCollisionMan.MaxOf(COT_SIGN), 1);
    EXPECT_EQ(gCollisionMan.MaxOf(COT_WHEEL), 421);
    EXPECT_EQ(gCollisionMan.MaxOf(COT_WING), 211);
    EXPECT_EQ(gCollisionMan.MaxOf(COT_PART), 841);
    EXPECT_EQ(gCollisionMan.MaxOf(COT_SHARD), 2);
    // DSPOLY4 and DSINDICATOR2 come from the table, the third is DSPOLY_GATE: a wall's name
    // decides its kind too, so only BARRIER is left as a track object.
    EXPECT_EQ(gCollisionMan.MaxOf(COT_SCORING), 3);
    EXPECT_EQ(gCollisionMan.MaxOf(COT_TRACK), 1);
    // 1575 car pieces and 14 scene objects make 1589. The total would come out higher if XCONE or
    // SCENERY had been taken in under some kind not checked above.
    EXPECT_EQ(gCollisionMan.MaxActive(), kCarPieces + 3 + 1 + 1 + 1 + 1 + 1 + 2 + 3 + 1);

    // The scene's own pieces follow the cars'; each one shows its instance and rests.
    const CollisionObject* wheel = gCollisionMan.GetObject(COT_WHEEL, 420);
    // Indices 0 to 419 belong to the cars' wheels, so 420 is the first wheel of the scene itself.
    ASSERT_NE(wheel->Instance(), nullptr);
    EXPECT_STREQ(wheel->Instance()->GetName(), "WHEEL3");
    EXPECT_EQ(wheel->mActiveIndex, -1);
    EXPECT_GT(wheel->mRadius, 0.0f);
    // Loose and scoring instances no longer collide with the cars' segments by themselves.
    EXPECT_EQ(gCollisionMan.GetObject(COT_CONE, 0)->Instance()->GetMeshFlag(0), 0);
    EXPECT_EQ(gCollisionMan.GetObject(COT_SCORING, 0)->Instance()->GetMeshFlag(0), 0);
    // The wall's sphere holds every corner of its box.
    const CollisionObject* wall = gCollisionMan.GetObject(COT_TRACK, 0);
    EXPECT_NEAR(wall->mCentre[2], -20.0f, 0.01f);
    // The distance from the centre to a corner is the length of the half sizes, sqrt(100 + 1 +
    // 0.25), about 10.06. The small allowance covers float rounding only.
    EXPECT_GE(wall->mRadius, Vector3(10.0f, 1.0f, 0.5f).Length() - 1e-4f);
}

TEST(CollisionMan, AIToAIRateGivesTicksBetweenTests)
{
    struct Case
    {
        int32_t rate;
        int32_t ticks;
    };
    // The expected ticks are 400 divided by the rate, cut down to a multiple of 10: rate 3 gives
    // 133 and then 130, rate 16 gives 25 and then 20, rate 30 gives 13 and then 10. Rates 1, 20
    // and 40 divide evenly and lose nothing.
    for (const Case& c : {Case{1, 400}, Case{40, 10}, Case{3, 130}, Case{16, 20}, Case{20, 20}, Case{30, 10}})
        EXPECT_EQ(AIToAIInterval(c.rate), c.ticks) << "rate " << c.rate;
}

TEST(CollisionMan, DeactivatingMovesTheLastEntryIntoTheGap)
{
    test::CollisionScene scene;
    scene.Build();
    CollisionObject* objects[4];
    for (int32_t i = 0; i < 4; ++i)
    {
        objects[i] = gCollisionMan.GetObject(COT_PART, i);
        gCollisionMan.Activate(objects[i]);
        // An activated object goes to the end of the list, so its index is the number of objects
        // that were active before it.
        EXPECT_EQ(objects[i]->mActiveIndex, i);
    }
    gCollisionMan.Deactivate(objects[3]); // the last: the others keep their places
    EXPECT_EQ(objects[3]->mActiveIndex, -1);
    // The rule the list must keep: the entry at an object's own index is that object. Deactivate
    // finds its gap through this index, so a stale one would take out the wrong object.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(gCollisionMan.GetActive(objects[i]->mActiveIndex), objects[i]);
    EXPECT_EQ(objects[0]->mActiveIndex, 0);
    EXPECT_EQ(objects[2]->mActiveIndex, 2);

    // The list is now 0, 1, 2. Object 2 moves to place 0 and must have its index rewritten from 2
    // to 0, while object 1 stays where it is. The order of the active list is therefore not the
    // order of activation.
    gCollisionMan.Deactivate(objects[0]); // the first: the last takes its place
    EXPECT_EQ(gCollisionMan.NumActive(), 2);
    EXPECT_EQ(objects[2]->mActiveIndex, 0);
    EXPECT_EQ(objects[1]->mActiveIndex, 1);
    EXPECT_EQ(gCollisionMan.GetActive(0), objects[2]);

    test::BoxProbe probe;
    // Object 0 already left the list and has index -1. A second deactivation must be reported once
    // and must not take another object's entry with it.
    gCollisionMan.Deactivate(objects[0]);
    EXPECT_EQ(probe.Count(), 1u);
    EXPECT_EQ(gCollisionMan.NumActive(), 2);
}

TEST(CollisionMan, TooManyOfOneKindAreCappedWithAReport)
{
    struct Case
    {
        const char* prefix;
        int32_t type;
        int32_t kept; // scoring keeps room for race control's polygons
    };
    for (const Case& c :
         {Case{"CONE", COT_CONE, CollisionMan::maxLoose - 1}, Case{"DSPOLY", COT_SCORING, 378}})
    {
        test::CollisionScene scene;
        // The instances stand in rows of 40, the rows 0.5 apart: number 85 lies at x = 5, z = 1.
        for (int32_t i = 0; i < CollisionMan::maxLoose + 5; ++i)
            scene.AddLoose((c.prefix + std::to_string(i)).c_str(),
                           {static_cast<float>(i % 40), 0.3f, 0.5f * static_cast<float>(i / 40)}, kSmall);
        test::BoxProbe probe;
        scene.Build();
        // Several instances are over the limit, six in the case of the cones, yet the whole build
        // gives a single report.
        EXPECT_EQ(probe.Count(), 1u);
        EXPECT_NE(probe.LastText().find("Too many loose objects"), std::string::npos);
        EXPECT_EQ(gCollisionMan.MaxOf(c.type), c.kept);
        // Objects are numbered in the order the scene added them and the surplus is dropped from
        // the end, so the last scoring object kept is DSPOLY377.
        EXPECT_EQ(gCollisionMan.GetObject(c.type, c.kept - 1)->Instance()->GetName(),
                  c.prefix + std::to_string(c.kept - 1));
    }
}

TEST(CollisionMan, ResetPutsSceneObjectsBackAtRest)
{
    test::CollisionScene scene;
    scene.AddLoose("CONE1", {2.0f, 0.3f, 4.0f}, kSmall);
    scene.Build();
    CollisionObject* cone = gCollisionMan.GetObject(COT_CONE, 0);
    LooseBody& body = *cone->Body();
    LooseState thrown;
    thrown.time = 1.0f;
    thrown.position = {5.0f, 2.0f, 6.0f};
    thrown.velocity = {3.0f, 0.0f, 0.0f};
    body.SetState(thrown);
    // Setting the body's state alone does not put the cone on the active list; the reset has to
    // undo both the state and the waking.
    cone->Wake();
    EXPECT_GE(cone->mActiveIndex, 0);

    gCollisionMan.ResetObjects();
    EXPECT_EQ(cone->mActiveIndex, -1);
    EXPECT_FLOAT_EQ(cone->mCentre[0], 2.0f);
    EXPECT_FLOAT_EQ(cone->mCentre[2], 4.0f);
    EXPECT_DOUBLE_EQ(body.mBody.mVel.x, 0.0);
    // The drawn instance holds a position of its own besides the object's centre, so a reset that
    // moved only one of them would show the cone in the wrong place.
    const Vector3 shown = cone->Instance()->GetPosition();
    EXPECT_FLOAT_EQ(shown.x, 2.0f);
    EXPECT_FLOAT_EQ(shown.y, 0.3f);
}

// The location events posted since the last processing.
std::vector<Event> Posted()
{
    std::vector<Event> events;
    Event e;
    while (gMainQueue.NextEvent(e) != 0)
        events.push_back(e);
    // Processing closes the batch just read, so the next call returns only events posted after
    // this one.
    gMainQueue.Process();
    return events;
}

TEST(CollisionMan, MovedObjectsReportTheirLocationOnceAndShardsNever)
{
    // The queue is global, so events left by earlier tests must go before any are counted.
    gMainQueue.Process();
    test::CollisionScene scene;
    scene.AddLoose("CONE1", {2.0f, 0.3f, 4.0f}, kSmall);
    scene.AddLoose("SHARD1", {6.0f, 0.3f, 4.0f}, kSmall);
    scene.Build();
    CollisionObject& cone = *gCollisionMan.GetObject(COT_CONE, 0);
    CollisionObject& shard = *gCollisionMan.GetObject(COT_SHARD, 0);
    // One contact serves both calls: the depth of 0.5 along x shifts the cone from 2.0 to 2.5, and
    // the impulse of 1 gives it its speed.
    CollisionContact push;
    push.depth = 0.5f;
    push.normal = {1.0f, 0.0f, 0.0f};
    push.impulse = 1.0f;
    push.impulseDir = {1.0f, 0.0f, 0.0f};
    push.point = {2.0f, 0.3f, 4.0f};
    for (CollisionObject* object : {&cone, &shard})
    {
        object->ApplyImpulse(push, 1.0f);
        object->ApplyOffset(push);
        // State 0 means moved but not yet reported. The next update turns it to 1, for the shard
        // as well although it posts nothing, and from then on ordinary updates stay silent.
        EXPECT_EQ(object->mReportState, 0);
    }

    gCollisionMan.Update(1.01f);
    std::vector<Event> events = Posted();
    ASSERT_EQ(events.size(), 1u); // the cone's; a shard has no location event
    EXPECT_EQ(events[0].GetClass(), ECLASS_LOC);
    EXPECT_EQ(events[0].GetType(), ETYPE_CONELOC);
    EXPECT_EQ(events[0].GetSendMode(), ESEND_NORMAL);
    LooseLocation location;
    location.Read(events[0].mPayload);
    EXPECT_EQ(location.mIndex, 0);
    EXPECT_NEAR(location.mPosition.x, 2.5f, 0.01f);
    EXPECT_NEAR(location.mVelocity.x, 0.4f, 0.02f); // 1 N s on 2.5 kg
    EXPECT_EQ(cone.mReportState, 1);
    EXPECT_EQ(shard.mReportState, 1);
    gCollisionMan.Update(1.02f);
    EXPECT_TRUE(Posted().empty());

    // While a replay records, every moving object reports each 0.3 s, locally.
    gReplayMan.SetMode(1);
    gCollisionMan.Update(1.5f);
    events = Posted();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].GetSendMode(), ESEND_LOCAL);
    // Only 0.1 s after the report at 1.5, so the 0.3 s have not passed yet.
    gCollisionMan.Update(1.6f);
    EXPECT_TRUE(Posted().empty());
    gReplayMan.SetMode(0);

    // A shard that stops leaves quietly; a cone gives its last location.
    shard.Body()->mExpiryET = 2.0f;
    // Both bodies expire at 2.0, so the step to 2.1 takes both off the active list at once, and
    // the single event that follows must be the cone's.
    cone.Body()->mExpiryET = 2.0f;
    gCollisionMan.StepObjects(2.1f);
    EXPECT_EQ(shard.mActiveIndex, -1);
    EXPECT_EQ(cone.mActiveIndex, -1);
    events = Posted();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].GetType(), ETYPE_CONELOC);
}

// The search over 125 candidate centres, each against every vertex: the sphere a static
// object must get, however the search skips vertices that cannot be the farthest.
void PlainStaticSphere(const std::vector<Vector3>& points, Vector3& best, float& radius)
{
    // The first point starts both corners, so the list must not be empty.
    Vector3 low = points[0];
    Vector3 high = points[0];
    for (const Vector3& p : points)
    {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    best = {(low.x + high.x) / 2.0f, (low.y + high.y) / 2.0f, (low.z + high.z) / 2.0f};
    const Vector3 size = high - low;
    // Half the box's diagonal reaches every point from the box's centre, so it is a valid radius
    // to start from, though often larger than needed.
    radius = size.Length() / 2.0f;
    for (int32_t a = -2; a <= 2; ++a)
        for (int32_t b = -2; b <= 2; ++b)
            for (int32_t c = -2; c <= 2; ++c)
            {
                // Each axis is shifted by -4, -2, 0, 2 or 4 percent of the box's size, for a 40 m
                // length by -1.6 to 1.6 m. The shift is added to the best centre so far, not to
                // the box's centre, so an accepted candidate moves the later ones and the order of
                // the loops affects the result.
                const Vector3 candidate = best + Vector3{0.02f * a * size.x, 0.02f * b * size.y, 0.02f * c * size.z};
                float farSq = 0.0f;
                for (const Vector3& p : points)
                    farSq = std::max(farSq, (p - candidate).LengthSquared());
                // Strictly smaller, so on a tie the earlier centre stays. A lone point starts with
                // radius 0 and keeps its own position.
                if (std::sqrt(farSq) < radius)
                {
                    best = candidate;
                    radius = std::sqrt(farSq);
                }
            }
}

TEST(CollisionMan, StaticSpheresAreThoseOfTheSearchOverEveryVertex)
{
    struct Shape
    {
        const char* name;
        Vector3 extent;
        int32_t count;
    };
    const Shape shapes[] = {
        {"long barrier", {40.0f, 1.2f, 0.6f}, 600},
        {"flat sign", {3.0f, 2.0f, 0.05f}, 200},
        {"tyre stack", {1.0f, 1.0f, 1.0f}, 300},
        {"lone point", {0.0f, 0.0f, 0.0f}, 1},
    };
    uint32_t seed = 12345u;
    // The seed is fixed, so every run tests the same points; its product wraps at 32 bits by
    // design. Dropping 8 bits leaves 24, which a float holds exactly, and the result lies from
    // -0.5 up to but not including 0.5.
    const auto next = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) - 0.5f;
    };
    for (const Shape& shape : shapes)
    {
        zelkInstance instance(shape.name, 0);
        auto mesh = std::make_unique<zelkMesh>();
        std::vector<Vector3> points;
        for (int32_t i = 0; i < shape.count; ++i)
        {
            // Points scattered through a box, some of them repeats of earlier ones.
            Vector3 p{next() * shape.extent.x, next() * shape.extent.y, next() * shape.extent.z};
            if (i % 7 == 3)
                p = points[static_cast<size_t>(i / 2)];
            points.push_back(p + Vector3{5.0f, -2.0f, 30.0f});
            mesh->AddVertex(points.back().x, points.back().y, points.back().z);
        }
        instance.AddMesh(std::move(mesh));
        float centre[3] = {};
        float radius = 0.0f;
        ComputeStaticSphere(instance, centre, radius);
        Vector3 expected;
        float expectedRadius = 0.0f;
        PlainStaticSphere(points, expected, expectedRadius);
        // Compared exactly, not nearly: centres accepted along the way steer the later candidates,
        // so even a small difference means the search took another path.
        EXPECT_EQ(radius, expectedRadius) << shape.name;
        EXPECT_EQ(centre[0], expected.x) << shape.name;
        EXPECT_EQ(centre[1], expected.y) << shape.name;
        EXPECT_EQ(centre[2], expected.z) << shape.name;
        // Checks the sphere apart from the plain search, which could share a mistake with it; the
        // factor allows for rounding in the square roots.
        for (const Vector3& p : points)
            EXPECT_LE((p - Vector3{centre[0], centre[1], centre[2]}).Length(), radius * 1.000001f) << shape.name;
    }
}

} // namespace
