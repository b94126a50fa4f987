// Collisions: one 40 Hz cycle of a pile of 20 boxed cars pressed into each other (every car's
// search, contacts and response), one 40 Hz step of 200 moving cones on a floor, one engine
// test of a car's 20 points against a track of 100,000 triangles, and the reference: one
// engine test of a car's 13 segments against one box.
#include "app/support/CollisionScene.h"

#include "app/slots/CollisionMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/SearchGrid.h"
#include "app/vehicle/CollisionContact.h"
#include "app/vehicle/Vehicle.h"
#include "engine/graphics/zelkScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

using namespace qorv;

// Half extents in metres: the box is 1.8 wide, 1.0 high and 4.4 long. The spacing of the pile and
// the source points are worked out from these figures.
const Vector3 kCarHalf{0.9f, 0.5f, 2.2f};

// A 400 m floor, the grid over it and the manager over the scene.
void BuildWorld(zelkScene& scene)
{
    // The box is centred 1 m down with a half height of 1 m, which puts the floor's surface at y =
    // 0. The grid and the manager are built from the scene's contents, so whatever they should
    // know of must be added first; BM_Step200ActiveCones adds its cones before calling this.
    auto floor = std::make_unique<zelkInstance>("FLOOR");
    floor->AddMesh(test::BoxMesh({0.0f, -1.0f, 0.0f}, {200.0f, 1.0f, 200.0f}));
    scene.AddInstance(std::move(floor));
    gSearchGrid.Build(&scene);
    gCollisionMan.Init(&scene);
}

// Fills in by hand what the collision code needs of a car: body, bounds, inertia, source points,
// wheels and radii. The car keeps a plain pointer to the body, so the caller must keep the body
// alive and clear the pointer afterwards. AddVehicle comes last, when the fields are set.
void SetUpCar(Vehicle& car, zelkInstance* body)
{
    car.SetControl(CONTROL_AI, false);
    car.mGraphics.mBody.ins = body;
    car.mGraphics.mBodyBoundsMin = kCarHalf * -1.0f;
    car.mGraphics.mBodyBoundsMax = kCarHalf;
    car.mInvInertia[0] = 1.0f / 1500.0f;
    car.mInvInertia[1] = 1.0f / 1800.0f;
    car.mInvInertia[2] = 1.0f / 500.0f;
    for (int32_t i = 0; i < kNumSourcePoints; ++i)
    {
        // The four corners, then points along the sides and the roof.
        const float sx = i % 2 == 0 ? kCarHalf.x : -kCarHalf.x;
        // Pairs of points share a z, stepping through rear extent, front extent and middle: points
        // 0 and 1 get -2.2, 2 and 3 get 2.2, 4 and 5 get 0, then the cycle repeats. From point 10
        // on, y rises to the roof at 0.5.
        const float sz = (i / 2) % 3 == 0 ? -kCarHalf.z : ((i / 2) % 3 == 1 ? kCarHalf.z : 0.0f);
        car.mSourcePoint[i] = {sx, i >= 10 ? kCarHalf.y : 0.0f, sz};
    }
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        car.mWheel[w].mLocalPos = {w % 2 == 0 ? 0.8f : -0.8f, -0.2f, w < 2 ? -1.3f : 1.4f};
        car.mWheel[w].mRadius = 0.32f;
    }
    // The distance from centre to corner, sqrt(0.81 + 0.25 + 4.84), about 2.43 m, so the sphere
    // encloses the box; the body radius adds 0.1 m.
    car.mCollisionRadius = Vector3{kCarHalf.x, kCarHalf.y, kCarHalf.z}.Length();
    car.mBodyRadius = car.mCollisionRadius + 0.1f;
    car.mSlot->mSlotFlags |= SLOTFLAG_COLLISIONS;
    gCollisionMan.AddVehicle(car);
}

// Every cycle puts the cars back into the same overlapping pile and then runs the objects' step
// and each car's collision update. The slots and managers are globals, so the end of the function
// must undo what the setup did to them.
void BM_ContactPile20Cars(benchmark::State& state)
{
    constexpr int32_t kCars = 20;
    zelkScene scene;
    BuildWorld(scene);
    gDynMan.SetNumVehicles(kCars);
    gDynMan.mTickPhase = 0;
    std::vector<std::unique_ptr<zelkInstance>> bodies;
    std::vector<Vector3> start;
    for (int32_t i = 0; i < kCars; ++i)
    {
        bodies.push_back(std::make_unique<zelkInstance>("CARBODY", ZELK_INSTANCE_MOVEABLE));
        bodies.back()->AddMesh(test::BoxMesh({}, kCarHalf));
        SetUpCar(gSlots[i].mVehicle, bodies.back().get());
        // Five across and four deep, each overlapping its neighbours by 0.2 m.
        start.push_back({1.6f * static_cast<float>(i % 5), 0.5f, 4.2f * static_cast<float>(i / 5)});
    }
    int64_t contacts = 0;
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kCars; ++i)
        {
            Vehicle& car = gSlots[i].mVehicle;
            // Without this reset the response would push the pile apart and later cycles would
            // find fewer contacts. Car 7, for example, returns to (3.2, 0.5, 4.2): 1.6 m spacing
            // against a width of 1.8 leaves the 0.2 m overlap, and y = 0.5 rests the box on the
            // floor.
            car.mPosition = start[static_cast<size_t>(i)];
            car.mMarkerWorld = car.mPosition;
            // A point far away from the whole pile, so the stored query position can't match where
            // the car stands.
            car.mObjectQueryPos = {1e6f, 0.0f, 0.0f};
            // Odd and even slots move against each other across the row: cars 0 and 1 close at 2
            // m/s while cars 1 and 2 draw apart.
            car.mVelocity = car.mLocalVelocity = {i % 2 == 0 ? 1.0f : -1.0f, 0.0f, -0.5f};
            car.mAngularVelocity = {};
        }
        gCollisionMan.StepObjects(1.0f);
        for (int32_t i = 0; i < kCars; ++i)
        {
            gSlots[i].mVehicle.UpdateCollisions();
            // Read straight after each car's update and summed; the counter below divides the sum
            // by the number of cycles.
            contacts += gNumContacts;
        }
    }
    state.counters["contacts/cycle"] =
        benchmark::Counter(static_cast<double>(contacts) / static_cast<double>(state.iterations()));
    for (int32_t i = 0; i < kCars; ++i)
    {
        // The bodies are locals and the slots outlive them, so the pointers are dropped before the
        // bodies are destroyed. The manager and the grid are likewise cleared while the scene
        // still exists.
        gSlots[i].mVehicle.mGraphics.mBody.ins = nullptr;
        gSlots[i].mVehicle.SetControl(CONTROL_NONE, false);
        gSlots[i].mSlotFlags &= ~SLOTFLAG_COLLISIONS;
    }
    gDynMan.SetNumVehicles(1);
    gCollisionMan.Clear();
    gSearchGrid.Clear();
}
BENCHMARK(BM_ContactPile20Cars)->Unit(benchmark::kMicrosecond);

void BM_Step200ActiveCones(benchmark::State& state)
{
    constexpr int32_t kCones = 200;
    zelkScene scene;
    // Rows of 20 cones, 2 m apart: cone 45 stands at (10, 0.3, 4). With a half height of 0.3 m its
    // base is on the floor.
    for (int32_t i = 0; i < kCones; ++i)
    {
        auto cone = std::make_unique<zelkInstance>("CONE", ZELK_INSTANCE_MOVEABLE);
        cone->AddMesh(test::BoxMesh({}, {0.15f, 0.3f, 0.15f}));
        cone->SetPosition(2.0f * static_cast<float>(i % 20), 0.3f, 2.0f * static_cast<float>(i / 20));
        scene.AddInstance(std::move(cone));
    }
    BuildWorld(scene);
    float t = 1.0f;
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kCones; ++i)
        {
            CollisionObject& cone = *gCollisionMan.GetObject(COT_CONE, i);
            // Each cone is put back 1 cm above its resting height with fresh speed and spin before
            // every step, so that none settles and the load stays at 200 moving objects.
            LooseState moving;
            moving.time = t;
            moving.position = {2.0f * static_cast<float>(i % 20), 0.31f, 2.0f * static_cast<float>(i / 20)};
            moving.velocity = {0.5f, 0.0f, 0.2f};
            moving.angularVelocity = {0.0f, 0.0f, 1.0f};
            cone.Body()->SetState(moving);
            cone.Wake();
        }
        // The states were stamped with the old t, so stepping to the new one covers 0.025 s, one
        // 40 Hz step.
        t += 0.025f;
        gCollisionMan.StepObjects(t);
    }
    gCollisionMan.Clear();
    gSearchGrid.Clear();
}
BENCHMARK(BM_Step200ActiveCones)->Unit(benchmark::kMicrosecond);

void BM_SegmentTestReference(benchmark::State& state)
{
    zelkInstance car("CARBODY", ZELK_INSTANCE_MOVEABLE);
    car.AddMesh(test::BoxMesh({}, kCarHalf));
    zelkInstance other("CARBODY", ZELK_INSTANCE_MOVEABLE);
    other.AddMesh(test::BoxMesh({}, kCarHalf));
    other.SetPosition(1.6f, 0.0f, 0.0f);
    // Each segment is a start point and an end point, three floats each. The starts stay at the
    // car's origin; the ends go to four corners at mid height, repeating every four segments. The
    // other box begins at x = 1.6 - 0.9 = 0.7, so the even segments, which end at x = 0.9, reach
    // into it.
    float segments[kNumSourcePoints][6] = {};
    for (int32_t i = 0; i < kNumSourcePoints; ++i)
    {
        segments[i][3] = i % 2 == 0 ? kCarHalf.x : -kCarHalf.x;
        segments[i][5] = (i / 2) % 2 == 0 ? -kCarHalf.z : kCarHalf.z;
    }
    car.CreateCollisionPoints(segments, kNumSourcePoints);
    for (auto _ : state)
    {
        // Contacts of the pass before are dropped, so each pass begins from the same state.
        car.ClearCollisionContact(zelkInstance::kAllPoints);
        for (int32_t i = 0; i < kNumSourcePoints; ++i)
            car.SetCollisionPoint(segments[i], i);
        car.TestCollision(&other, 1);
        benchmark::DoNotOptimize(car.GetCollisionObject()->hitCount);
    }
}
BENCHMARK(BM_SegmentTestReference)->Unit(benchmark::kMicrosecond);

// A track of 100,000 triangles: 250 x 200 one-metre squares facing up, two triangles each.
std::unique_ptr<zelkInstance> TrackOf100000Triangles()
{
    constexpr int32_t kColumns = 250;
    constexpr int32_t kRows = 200;
    auto mesh = std::make_unique<zelkMesh>();
    mesh->SetFlags(ZELK_MESH_COLLTARGET);
    for (int32_t r = 0; r <= kRows; ++r)
        for (int32_t c = 0; c <= kColumns; ++c)
            mesh->AddVertex(static_cast<float>(c), 0.0f, static_cast<float>(r));
    for (int32_t r = 0; r < kRows; ++r)
        for (int32_t c = 0; c < kColumns; ++c)
        {
            // A row has 251 vertices, one more than its squares, and the indices rely on vertices
            // being numbered in the order added. For r = 1, c = 2: a = 253, b = 254, d = 504, and
            // both triangles share the diagonal from 253 to 505.
            const int32_t a = r * (kColumns + 1) + c;
            const int32_t b = a + 1;
            const int32_t d = a + kColumns + 1;
            mesh->AddTriangle(a, d + 1, b, nullptr);
            mesh->AddTriangle(a, d, d + 1, nullptr);
        }
    // Fitted as the mesh file's loader fits it.
    mesh->ComputeOrientedBox(true);
    auto track = std::make_unique<zelkInstance>("TRACK");
    track->AddMesh(std::move(mesh));
    return track;
}

// One test of a car's 20 points (downwards, through the track) against the whole track.
void BM_TestCollision20PointsTrack100000Triangles(benchmark::State& state)
{
    const std::unique_ptr<zelkInstance> track = TrackOf100000Triangles();
    zelkInstance car("CARBODY", ZELK_INSTANCE_MOVEABLE);
    car.AddMesh(test::BoxMesh({}, kCarHalf));
    car.SetPosition(125.37f, 0.4f, 100.37f);
    float segments[20][6] = {};
    for (int32_t i = 0; i < 20; ++i)
    {
        // Four points across by five along: x takes -0.9, -0.3, 0.3 and 0.9, z runs from -2.2 to
        // 2.2 in steps of 1.1. With the car at y = 0.4 each segment goes from 0.4 down to -0.1 and
        // so crosses the track's plane at 0.
        const float x = -kCarHalf.x + 2.0f * kCarHalf.x * static_cast<float>(i % 4) / 3.0f;
        const float z = -kCarHalf.z + 2.0f * kCarHalf.z * static_cast<float>(i / 4) / 4.0f;
        const float segment[6] = {x, 0.0f, z, x, -kCarHalf.y, z};
        std::copy(segment, segment + 6, segments[i]);
    }
    car.CreateCollisionPoints(segments, 20);
    for (auto _ : state)
    {
        car.ClearCollisionContact(zelkInstance::kAllPoints);
        car.TestCollision(track.get(), 1);
        benchmark::DoNotOptimize(car.GetCollisionObject()->hitCount);
    }
    state.counters["hits"] = static_cast<double>(car.GetCollisionObject()->hitCount);
}
BENCHMARK(BM_TestCollision20PointsTrack100000Triangles)->Unit(benchmark::kMicrosecond);

} // namespace
