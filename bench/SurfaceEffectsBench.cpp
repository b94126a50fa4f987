// The cars' surface effects over flat ground: the per-frame refresh of 105 cars (wheel marks
// at the shown wheels and, for the remote half, the skid and road-noise sounds) and the 40 Hz
// levels of 105 computer and remote cars, against the plain cached surface queries of their
// 420 wheels; the special effects' frame step over 20,000 particles flowing among 104 cars, and
// one 40 Hz batch of the emitters of 104 cars.
#include "app/core/SimClock.h"
#include "app/effects/EffectUtil.h"
#include "app/effects/SpecialFX.h"
#include "app/render/VidMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/TrackSurface.h"
#include "app/track/HTree.h"
#include "app/track/HTreeQuery.h"
#include "app/vehicle/Vehicle.h"

#include "engine/graphics/zelkScene.h"
#include "engine/util/RandomTable.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace
{

using namespace qorv;

// 105 active cars spread over the ground, every other one remote, sliding on every wheel.
void PrepareField()
{
    // The ground comes first, as the terrain material changed below belongs to it.
    test::TrackSurface::Flat(0.0f).Build();
    TerrainMaterial& asphalt = *const_cast<TerrainMaterial*>(gSpecialFX.GetTerrain(0));
    test::SetSurfaceReactions(asphalt, {RT_DUST, RT_TIRESMOKE});
    asphalt.mSkidSound = 20;
    asphalt.mRoadNoiseSound = 30;
    // The cars stand in rows of 11, 3.4 apart in x and 3.8 in z. Car 104 is at column 5 of row 9,
    // so x = -18 + 17 = -1 and z = -18 + 34.2 = 16.2. Even slots are computer cars and odd ones
    // remote.
    for (int32_t car = 0; car < kSlotCount; ++car)
    {
        Slot& slot = gSlots[car];
        Vehicle& v = slot.mVehicle;
        v.mControl = car % 2 == 0 ? CONTROL_AI : CONTROL_REMOTE;
        slot.mSlotFlags |= SLOTFLAG_ACTIVE;
        const Vector3 at{-18.0f + 3.4f * static_cast<float>(car % 11), 0.3f,
                         -18.0f + 3.8f * static_cast<float>(car / 11)};
        // The pose is written to the vehicle and to its graphics copy, so both agree without a
        // simulation step between them.
        v.mPosition = at;
        v.mOrientation = Matrix3{};
        v.mGraphics.mPosition = at;
        v.mGraphics.mOrientation = Matrix3{};
        v.mVelocity = {0.0f, 0.0f, -20.0f};
        v.mSound.mVelocity = v.mVelocity;
        v.mRevLimit = 1000.0f;
        v.mEngineSpeed = 600.0f;
        const float wx[W_MAX] = {0.8f, -0.8f, 0.8f, -0.8f};
        const float wz[W_MAX] = {-1.3f, -1.3f, 1.4f, 1.4f};
        for (int32_t w = 0; w < W_MAX; ++w)
        {
            v.mWheel[w].mLocalPos = {wx[w], 0.0f, wz[w]};
            v.mWheel[w].mRadius = 0.3f;
            v.mWheel[w].mMaxFriction = 20000.0f;
            v.mWheel[w].mGripUsage = 0.5f;
            v.mGraphics.mWheelOffset[w] = 0.28f;
            v.mGraphics.mWheelEffect[w].hardSkidAlpha = 0.5f;
        }
        v.mGraphics.mTerrainState[3] = 0xD5;
    }
}

// Undoes the parts of PrepareField that would reach the next benchmark through the global slots,
// terrain and height tree. The library may call a benchmark function several times while it
// settles the iteration count, so each PrepareField needs its RestoreField.
void RestoreField()
{
    for (Slot& slot : gSlots)
    {
        slot.mVehicle.mControl = CONTROL_NONE;
        slot.mSlotFlags &= ~SLOTFLAG_ACTIVE;
        // The wheels drop their cached triangles before gHTree.Clear(), so that no wheel keeps a
        // pointer into a cleared tree.
        for (VehicleWheel& wheel : slot.mVehicle.mWheel)
            wheel.mGroundPoly = nullptr;
    }
    test::ReleaseSurfaceReactions();
    gHTree.Clear();
}

// The cars have a velocity but nothing here moves them, so after the first pass each wheel is
// refreshed at the spot where it was last time.
void BM_SurfaceRefresh105(benchmark::State& state)
{
    PrepareField();
    for (auto _ : state)
        for (Slot& slot : gSlots)
            slot.mVehicle.RefreshSurfaceEffects();
    RestoreField();
}
BENCHMARK(BM_SurfaceRefresh105);

void BM_SurfaceEffects105(benchmark::State& state)
{
    PrepareField();
    for (auto _ : state)
        for (Slot& slot : gSlots)
            slot.mVehicle.UpdateSurfaceEffects();
    RestoreField();
}
BENCHMARK(BM_SurfaceEffects105);

// The cost of the ground lookups alone: 105 cars with four wheels each make 420 FindPoly calls an
// iteration, to be set against the two benchmarks above.
void BM_WheelQueryReference(benchmark::State& state)
{
    PrepareField();
    for (Slot& slot : gSlots)
        slot.mVehicle.RefreshSurfaceEffects(); // every wheel finds its triangle
    for (auto _ : state)
        for (const Slot& slot : gSlots)
            for (const VehicleWheel& wheel : slot.mVehicle.mWheel)
            {
                // A new query for each wheel starts from the triangle that wheel has cached. The
                // wheel is const here and keeps its triangle, so every iteration repeats the same
                // 420 lookups.
                HTreeQuery query;
                const Vector3 p = slot.mVehicle.mPosition + wheel.mLocalPos;
                query.x = p.x;
                query.y = p.y;
                query.z = p.z;
                query.maxAbove = 0.1;
                query.hit = wheel.mGroundPoly;
                benchmark::DoNotOptimize(gHTree.FindPoly(query));
            }
    RestoreField();
}
BENCHMARK(BM_WheelQueryReference);

// The effects of the special-effects file below, with particle systems in a scene of their own.
class EffectField
{
public:
    // Order matters here: the scene is set before the particle systems are created, and the
    // effects are loaded before their reactions are looked up. PrepareField fills the slots and
    // terrain first, then the lines after it replace its reactions and its split of computer and
    // remote cars.
    EffectField()
    {
        // The file is only needed until LoadFile has read it, and is removed a few lines down. The
        // writing stream is a temporary, closed at the end of its statement, so the text is
        // complete by then.
        const std::filesystem::path file = std::filesystem::temp_directory_path() / "chicane_bench_specialfx.tec";
        std::ofstream(file) << "[LOOSE]\n"
                               "REACTION=DUST MAX=8192 GROWTH=(1,1,1) ASDENVELOPE=(100,100,100)\n"
                               "REACTION=TIRESMOKE MAX=8192 GROWTH=(1,1,1) ASDENVELOPE=(100,100,100)\n"
                               "REACTION=SPRAY MAX=4096 GROWTH=(1,1,1) ASDENVELOPE=(100,100,100)\n"
                               "REACTION=EXHAUST MAX=1024 ASDENVELOPE=(100,100,100)\n"
                               "REACTION=WHITESMOKE MAX=1024 ASDENVELOPE=(100,100,100)\n"
                               "REACTION=FLAMES MAX=1024 ASDENVELOPE=(100,100,100)\n";
        gVidMan.SetTrackScene(&mScene);
        gSpecialFX.LoadFile(file.c_str(), "");
        gSpecialFX.CreateReactionSystems();
        gSpecialFX.FillReactionSlots();
        std::filesystem::remove(file);
        PrepareField();
        TerrainMaterial& asphalt = *const_cast<TerrainMaterial*>(gSpecialFX.GetTerrain(0));
        // The set from PrepareField is emptied and given the first three loaded reactions: dust,
        // tyre smoke and spray.
        asphalt.mReactionSet = ReactionSet{};
        for (int32_t i = 0; i < 3; ++i)
            asphalt.mReactionSet.AddReaction(gSpecialFX.GetReaction(i));
        // Slots 0 to 103 take part and slot 104 is left without control; slot 0 then becomes the
        // player's.
        for (int32_t car = 0; car < kSlotCount; ++car)
            gSlots[car].mVehicle.mControl = car < 104 ? CONTROL_AI : CONTROL_NONE;
        gSlots[0].mVehicle.mControl = CONTROL_PLAYER;
        gDynMan.SetNumVehicles(104);
        gDynMan.SetPlayerSlot(0);
        gDynMan.SetCurrentSlot(0);
        // The benchmarks never advance this clock themselves; the emissions of the update
        // benchmark use the same time, 1.0.
        gSimClock.mTime = 1.0;
        gSimClock.mFrameStep = 1.0 / 60.0;
    }
    ~EffectField()
    {
        // Runs while the reactions still exist, as the terrain refers to them until
        // ReleaseSurfaceReactions.
        RestoreField();
        gDynMan.SetNumVehicles(1);
        gSpecialFX.Post();
        // gVidMan holds a plain pointer to mScene, which is destroyed right after this body, so
        // the pointer is cleared here, once Post is done.
        gVidMan.SetTrackScene(nullptr);
        gSimClock.mTime = 0.0;
        gSimClock.mFrameStep = 0.0;
    }

private:
    zelkScene mScene;
};

// 20,000 particles of dust, tyre smoke and spray among the 104 cars, all flowing over every
// car, stepped and placed once a frame.
void BM_SpecialFXUpdate104(benchmark::State& state)
{
    EffectField field;
    gSortedFlowKeys.Build();
    // The counts add up to 20,000 and each stays within its reaction's MAX, for spray 3616 of
    // 4096. They are indexed like the reactions in the file.
    const int32_t counts[3] = {8192, 8192, 3616};
    for (int32_t r = 0; r < 3; ++r)
    {
        Reaction& reaction = *gSpecialFX.GetReaction(r);
        for (int32_t i = 0; i < counts[r]; ++i)
        {
            // Particles are dealt to the cars in turn: 8192 = 78 * 104 + 80, so cars 0 to 79 get
            // 79 of the dust and the others 78.
            const Vehicle& car = gSlots[i % 104].mVehicle;
            const Vector3 at = car.mPosition + Vector3{gRandomTable.NextSigned() * 3.0f, 0.0f,
                                                       gRandomTable.NextSigned() * 3.0f};
            // The last argument, 104, is the slot just past the cars taking part; the emitter
            // benchmark passes the emitting car's own index there.
            if (reaction.mType == RT_SPRAY)
                reaction.EmitSpray(1.0f, at, {0.0f, 0.0f, -20.0f}, 1.0f, nullptr, 104);
            else
                reaction.EmitParticle(1.0f, at, {0.0f, 0.5f, 0.0f}, 1.0f, nullptr, true, 104);
        }
    }
    for (auto _ : state)
        gSpecialFX.Update();
    // Counted after the timed loop, so the figure shows how many particles were still alive at its
    // end; one below 20,000 means that part of the run stepped fewer.
    int32_t active = 0;
    for (int32_t r = 0; r < gSpecialFX.GetNumReactions(); ++r)
        active += gSpecialFX.GetReaction(r)->mNumActive;
    state.counters["particles"] = static_cast<double>(active);
}
BENCHMARK(BM_SpecialFXUpdate104)->Unit(benchmark::kMicrosecond);

// One 40 Hz step of the emitters of 104 cars: four wheels of dust, tyre smoke and spray, the
// engine's smoke and flames and the exhaust, time moving on by a tick each time.
void BM_EmitterBatch104(benchmark::State& state)
{
    EffectField field;
    // Bound after the field is built, since its constructor replaces this terrain's set.
    const ReactionSet& set = gSpecialFX.GetTerrain(0)->mReactionSet;
    float time = 1.0f;
    // The effect levels are set once, outside the timing, and stay above zero so that each kind of
    // emitter has something to emit.
    for (int32_t car = 0; car < 104; ++car)
    {
        VehGraphics& graphics = gSlots[car].mVehicle.mGraphics;
        for (WheelEffectState& wheel : graphics.mWheelEffect)
        {
            wheel.dust = 0.5f;
            wheel.tireSmoke = 0.5f;
            wheel.spray = 0.5f;
        }
        graphics.mEngine.whiteSmoke = 0.3f;
        graphics.mEngine.flames = 0.3f;
        graphics.mExhaust.exhaust = 0.5f;
    }
    // One iteration makes 416 wheel calls (104 cars by four wheels), 104 engine calls and 104
    // exhaust calls.
    for (auto _ : state)
    {
        time += 0.025f;
        for (int32_t car = 0; car < 104; ++car)
        {
            Vehicle& v = gSlots[car].mVehicle;
            // The car moves as far as its velocity takes it in a tick: 20 * 0.025 = 0.5 towards
            // negative z. Emission points thus advance with the time passed to the emitters.
            v.mPosition.z -= 0.5f;
            for (int32_t w = 0; w < W_MAX; ++w)
                set.EmitWheelEffects(v.mGraphics.mWheelEffect[w], time, v.mPosition + v.mWheel[w].mLocalPos, v.mVelocity,
                                     v.mWheel[w].mGroundPoly, car);
            gSpecialFX.EmitVehicleReactions(v.mGraphics.mEngine, time, v.mPosition, v.mVelocity, car);
            gSpecialFX.EmitExhaust(v.mGraphics.mExhaust, time, v.mPosition, v.mOrientation, v.mVelocity, car);
        }
    }
}
BENCHMARK(BM_EmitterBatch104)->Unit(benchmark::kMicrosecond);

} // namespace
