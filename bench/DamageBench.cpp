// Cars' dents and per-frame graphics: one impact on a body section of 15,000 vertices, a
// replay seek that rebuilds the dents of 104 cars, and the per-frame update of 105 cars.
#include "app/render/Deformable.h"
#include "app/render/VehGraphics.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMesh.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

using namespace qorv;

// A curved panel of columns x rows vertices 2 cm apart facing up, all its quads triangulated.
std::unique_ptr<zelkMesh> BenchPanel(int32_t columns, int32_t rows)
{
    // Vertices are added column by column and their returned indices stored at c * rows + r, the
    // same formula the lambda uses to find them again. The height falls off with x squared: at 150
    // columns the edge x = -1.5 lies at 1 - 0.05 * 2.25 = 0.8875. That panel has 149 * 99 * 2 =
    // 29,502 triangles.
    auto mesh = std::make_unique<zelkMesh>();
    std::vector<int32_t> index(static_cast<size_t>(columns * rows));
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < rows; ++r)
        {
            const float x = (c - columns / 2) * 0.02f;
            const float z = (r - rows / 2) * 0.02f;
            index[static_cast<size_t>(c * rows + r)] = mesh->AddVertex(x, 1.0f - 0.05f * x * x, z);
        }
    const auto at = [&](int32_t c, int32_t r) { return index[static_cast<size_t>(c * rows + r)]; };
    for (int32_t c = 0; c + 1 < columns; ++c)
        for (int32_t r = 0; r + 1 < rows; ++r)
        {
            mesh->AddTriangle(at(c, r + 1), at(c, r), at(c + 1, r), nullptr);
            mesh->AddTriangle(at(c + 1, r), at(c + 1, r + 1), at(c, r + 1), nullptr);
        }
    return mesh;
}

// A downward hit at height 1, the crown of the panel, whose magnitude matches the length of its
// velocity.
DeformAction BenchImpact(float time, float x, float z)
{
    DeformAction action;
    action.kind = DeformAction::kImpact;
    action.time = time;
    action.point = {x, 1.0f, z};
    action.velocity = {0.0f, -0.08f, 0.0f};
    action.magnitude = 0.08f;
    return action;
}

// Times AddAction alone; the panel, the rules and the section are made once before the loop. The
// section is set up from a part that points at the local body, so the body is declared first and
// destroyed last.
void BM_ImpactOnLargeSection(benchmark::State& state)
{
    zelkInstance body("BODY", 0);
    body.AddMesh(BenchPanel(150, 100));
    VehPart part;
    part.ins = &body;
    DamageRules rules;
    // Limits and radii are given squared, so 0.15 becomes 0.0225.
    rules.defaultLimitSq = 0.15f * 0.15f;
    rules.forceFields.push_back({{0.0f, 0.9f, 0.0f}, 0.2f * 0.2f, {}});
    Deformable section;
    section.Setup(rules, part);
    float time = 0.0f;
    for (auto _ : state)
    {
        // Each impact gets a later time than the last, and the time also picks the spot: 1 gives x
        // = -0.9, 19 gives 0.9, 20 wraps to -1.0. The hits therefore walk over 20 places instead
        // of striking one.
        time += 1.0f;
        section.AddAction(BenchImpact(time, -1.0f + 0.1f * static_cast<float>(static_cast<int32_t>(time) % 20), 0.0f));
    }
    state.counters["vertices"] = 15000;
}
BENCHMARK(BM_ImpactOnLargeSection)->Unit(benchmark::kMicrosecond);

// 104 cars of a body of 3,000 vertices and two panels of 600, each section with eight dents,
// seeking back to the start and forwards again as a replay does.
struct BenchField
{
    static constexpr int32_t kCars = 104;

    // Builds each car's parts as children of its body. The graphics keep plain pointers while
    // mBodies owns the bodies and, through them, the children. The sections are set up only when
    // all parts are in place, and the dents come after that.
    BenchField()
    {
        for (int32_t i = 0; i < kCars; ++i)
        {
            VehGraphics& g = gSlots[i].mVehicle.mGraphics;
            g.SetOwner(&gSlots[i]);
            auto body = std::make_unique<zelkInstance>("SLOT", 0x10);
            body->AddMesh(BenchPanel(60, 50));
            g.mBody.ins = body.get();
            g.mBody.Set(false, false, 0);
            for (int32_t k = 0; k < 2; ++k)
            {
                auto piece = std::make_unique<zelkInstance>("PART", 0x10);
                piece->AddMesh(BenchPanel(30, 20));
                g.mBodyPart[k].ins = piece.get();
                g.mBodyPart[k].Set(true, false, 0);
                // The part's pointer was taken with get() above, because ownership passes to the
                // body here.
                body->AttachChild(std::move(piece));
            }
            for (int32_t w = 0; w < W_MAX; ++w)
            {
                auto tyre = std::make_unique<zelkInstance>("TIRE", 0x10);
                g.mWheel[w].glowMesh[0] = tyre->AddMesh(BenchPanel(8, 8));
                g.mWheel[w].tire.ins = tyre.get();
                g.mWheel[w].tire.Set(true, false, 0);
                body->AttachChild(std::move(tyre));
            }
            g.SetupDeformables(DamageRules{});
            // Eight dents at times 1 to 8, moving from x = -0.5 to 0.34. BM_RebuildDeformation104
            // chooses its seek times around this range.
            for (int32_t a = 0; a < 8; ++a)
                g.AddImpact(static_cast<float>(a + 1), {-0.5f + 0.12f * static_cast<float>(a), 1.0f, 0.0f},
                            {0.0f, -0.05f, 0.0f});
            mBodies.push_back(std::move(body));
        }
    }
    // The destructor's body runs before mBodies is destroyed, so the global slots let go of their
    // pointers while the instances still exist. A new part or pointer set in the constructor has
    // to be reset here too.
    ~BenchField()
    {
        for (int32_t i = 0; i < kCars; ++i)
        {
            VehGraphics& g = gSlots[i].mVehicle.mGraphics;
            g.mBody = {};
            for (VehPart& part : g.mBodyPart)
                part = {};
            for (WheelGraphics& wheel : g.mWheel)
                wheel = {};
            for (Deformable& section : g.mDeformable)
                section.Release();
            g.mNumDeformables = 0;
        }
    }

    std::vector<std::unique_ptr<zelkInstance>> mBodies;
};

// Time 0.5 lies before the first dent and 20 after the eighth, so one pass takes all cars back to
// undented and then forward over all eight dents.
void BM_RebuildDeformation104(benchmark::State& state)
{
    BenchField field;
    for (auto _ : state)
    {
        for (int32_t i = 0; i < BenchField::kCars; ++i)
            gSlots[i].mVehicle.mGraphics.RebuildDeformation(0.5f);
        for (int32_t i = 0; i < BenchField::kCars; ++i)
            gSlots[i].mVehicle.mGraphics.RebuildDeformation(20.0f);
    }
}
BENCHMARK(BM_RebuildDeformation104)->Unit(benchmark::kMillisecond);

void BM_VehGraphicsUpdate105(benchmark::State& state)
{
    BenchField field;
    for (auto _ : state)
    {
        // One more than BenchField fills: slot 104 receives no parts from it, so its update runs
        // without the field's meshes.
        for (int32_t i = 0; i < BenchField::kCars + 1; ++i)
        {
            VehGraphics& g = gSlots[i].mVehicle.mGraphics;
            // Set again on every pass so that each update sees the same steering and brake glow.
            g.mSteering = 0.3f;
            g.mWheel[0].brakeGlowIntensity = 0.5f;
            g.Update();
        }
    }
}
BENCHMARK(BM_VehGraphicsUpdate105)->Unit(benchmark::kMicrosecond);

} // namespace
