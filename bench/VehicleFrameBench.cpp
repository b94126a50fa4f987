// Placing the cars each frame: xPolator::Position for 104 remote cars fed by events at 10 Hz
// on a 5 km loop of waypoints, and the frame drive of 105 cars, each against one pass that
// copies every car's pose (the least any per-frame placement must do).
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/slots/ZipLoc.h"
#include "app/slots/xPolator.h"
#include "app/track/AIDatabase.h"
#include "app/track/Waypoint.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

using namespace qorv;

constexpr int kRemoteCars = kMaxRaceVehicles;
constexpr int kLoopWaypoints = 5000;
constexpr float kRadius = 5000.0f / 6.2831855f;

// A 5 km loop of linked waypoints 1 m apart, built in place of a loaded AIW file.
std::unique_ptr<Waypoint[]> BuildLoop()
{
    std::unique_ptr<Waypoint[]> loop(new Waypoint[kLoopWaypoints]);
    for (int i = 0; i < kLoopWaypoints; ++i)
    {
        const float angle = 6.2831855f * static_cast<float>(i) / kLoopWaypoints;
        Waypoint& w = loop[i];
        w.mPos = w.mPathPoint = {kRadius * std::cos(angle), 0.0f, kRadius * std::sin(angle)};
        w.mDir = {-std::sin(angle), 0.0f, std::cos(angle)};
        w.mDistToNext = 1.0f;
        w.mPerp = {std::cos(angle), 0.0f, std::sin(angle)};
        w.mDWidth[0] = w.mDWidth[1] = 6.0f;
        w.mPredictedSpeed = 50.0f;
        w.mBranchID = BID_MAIN;
        w.next = &loop[(i + 1) % kLoopWaypoints];
        w.prev = &loop[(i + kLoopWaypoints - 1) % kLoopWaypoints];
    }
    return loop;
}

Event CarAt(int car, float time, const Waypoint& w)
{
    Event e;
    e.Set(ECLASS_LOC, ETYPE_ZIPLOC, Event::kExpandedZipLocSize, car, time, ESEND_NORMAL);
    ZipLoc loc(e);
    loc.SetExpandedPose(w.mPathPoint, {0.0f, 0.3f, 0.0f});
    loc.SetVelocityAndRotation(w.mDir * 48.0f, {0.0f, 0.05f, 0.0f});
    loc.SetGear(4);
    loc.SetEngineSpeed(700.0f);
    return e;
}

void BM_xPolatorPosition104(benchmark::State& state)
{
    std::unique_ptr<Waypoint[]> loop = BuildLoop();
    std::vector<xPolator> polators(kRemoteCars);
    float now = 1.0f;
    int frame = 0;
    Event out;
    for (auto _ : state)
    {
        // A new event every fifth frame (10 Hz at 50 frames per second).
        if (frame % 5 == 0)
        {
            for (int car = 0; car < kRemoteCars; ++car)
            {
                // The car's nearest waypoint follows it, as its vehicle keeps it.
                Waypoint& w = loop[(car * 40 + frame) % kLoopWaypoints];
                gSlots[car].mVehicle.mBestWaypoint = &w;
                polators[car].TestEvent(now, CarAt(car, now, w));
            }
        }
        for (int car = 0; car < kRemoteCars; ++car)
            benchmark::DoNotOptimize(polators[car].Position(now, out, 0.0f, true));
        now += 0.02f;
        ++frame;
    }
    for (int car = 0; car < kRemoteCars; ++car)
        gSlots[car].mVehicle.mBestWaypoint = nullptr;
}
BENCHMARK(BM_xPolatorPosition104);

void BM_FrameDrive105(benchmark::State& state)
{
    gDynMan.SetNumVehicles(kMaxRaceVehicles);
    gDynMan.SetCurrentSlot(0);
    for (int car = 0; car < kSlotCount; ++car)
    {
        Vehicle& v = gSlots[car].mVehicle;
        v.mControl = car % 2 == 0 ? CONTROL_AI : CONTROL_REMOTE;
        v.mVelocity = {30.0f, 0.0f, -20.0f};
        v.mAngularVelocity = {0.0f, 0.2f, 0.0f};
        v.mRevLimit = 1000.0f;
    }
    float now = 0.0f;
    for (auto _ : state)
    {
        for (Slot& slot : gSlots)
            slot.mVehicle.UpdateFrame(now);
        now += 0.02f;
    }
    for (Slot& slot : gSlots)
        slot.mVehicle.mControl = CONTROL_NONE;
}
BENCHMARK(BM_FrameDrive105);

// One pass that copies every car's pose into its graphics.
void BM_PoseCopyReference(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (Slot& slot : gSlots)
        {
            Vehicle& v = slot.mVehicle;
            v.mGraphics.SetTransform(v.mPosition, v.mAngles, v.mOrientation);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PoseCopyReference);

} // namespace
