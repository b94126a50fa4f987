// The cars' surface effects over flat ground: the per-frame refresh of 105 cars (wheel marks
// at the shown wheels and, for the remote half, the skid and road-noise sounds) and the 40 Hz
// levels of 105 computer and remote cars, against the plain cached surface queries of their
// 420 wheels.
#include "app/effects/SpecialFX.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/TrackSurface.h"
#include "app/track/HTree.h"
#include "app/track/HTreeQuery.h"
#include "app/vehicle/Vehicle.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace qorv;

// 105 active cars spread over the ground, every other one remote, sliding on every wheel.
void PrepareField()
{
    test::TrackSurface::Flat(0.0f).Build();
    TerrainMaterial& asphalt = *const_cast<TerrainMaterial*>(gSpecialFX.GetTerrain(0));
    test::SetSurfaceReactions(asphalt, {RT_DUST, RT_TIRESMOKE});
    asphalt.mSkidSound = 20;
    asphalt.mRoadNoiseSound = 30;
    for (int32_t car = 0; car < kSlotCount; ++car)
    {
        Slot& slot = gSlots[car];
        Vehicle& v = slot.mVehicle;
        v.mControl = car % 2 == 0 ? CONTROL_AI : CONTROL_REMOTE;
        slot.mSlotFlags |= SLOTFLAG_ACTIVE;
        const Vector3 at{-18.0f + 3.4f * static_cast<float>(car % 11), 0.3f,
                         -18.0f + 3.8f * static_cast<float>(car / 11)};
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

void RestoreField()
{
    for (Slot& slot : gSlots)
    {
        slot.mVehicle.mControl = CONTROL_NONE;
        slot.mSlotFlags &= ~SLOTFLAG_ACTIVE;
        for (VehicleWheel& wheel : slot.mVehicle.mWheel)
            wheel.mGroundPoly = nullptr;
    }
    gHTree.Clear();
}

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

void BM_WheelQueryReference(benchmark::State& state)
{
    PrepareField();
    for (Slot& slot : gSlots)
        slot.mVehicle.RefreshSurfaceEffects(); // every wheel finds its triangle
    for (auto _ : state)
        for (const Slot& slot : gSlots)
            for (const VehicleWheel& wheel : slot.mVehicle.mWheel)
            {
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

} // namespace
