/*
 * Runs a field of computer-driven cars round one circuit by stepping the global managers directly.
 * SetUp loads the ground and the AI path, StartField puts the cars on the grid in the countdown
 * phase, GoGreen releases them, and Run advances clock, drivers and cars tick by tick. Progress is
 * kept per car as a lap distance and a signed count of line crossings, which Driven combines.
 * Slots, race control and the clock outlive a test, so TearDown puts them back by hand.
 */
#include "app/support/SampleTrackRace.h"

#include "app/support/TrackSurface.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/player/PlayerFile.h"
#include "app/race/PitOccupancy.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/HTree.h"
#include "engine/util/RandomTable.h"
#include "engine/util/SmartFile.h"

#include <algorithm>
#include <cfloat>
#include <string>

namespace test
{

namespace
{

const std::string kRoot = std::string(CHICANE_SOURCE_DIR) + "/content/";
constexpr const char* kGround = "UserData/Log/HAT/2006_Eastmoor.hat";
constexpr const char* kAIFile = "GameData/Locations/Eastmoor/2006_Eastmoor.AIW";
// 0.025 s a tick makes 40 ticks a second; Run's phase step of 10 in 400 and its recovery interval
// are matched to it.
constexpr float kTick = 0.025f;

} // namespace

void LoadSampleCircuit()
{
    // The circuit's asphalt and grass are the first two terrains of the test table.
    InstallSurfaceTerrains();
    qorv::HTreeBuildSources ground;
    ground.cachePath = kRoot + kGround;
    ground.dedicated = true;
    ASSERT_EQ(0, qorv::gHTree.Build(ground, 2));
    SmartFile file;
    ASSERT_TRUE(file.ReadOpen((kRoot + kAIFile).c_str(), SFMODE_ASCII));
    // Parsing starts from an empty database, so nothing of an earlier circuit stays in it. The
    // strength adjustment and Restart follow once the file's data is in.
    qorv::gAIDatabase = qorv::AIDatabase{};
    qorv::gAIDatabase.ParseAIW(&file);
    file.Close();
    qorv::gAIDatabase.ComputeStrengthAdjust(qorv::gPlrFile.GAMEOPT_ai_driver_strength.Get());
    qorv::gAIDatabase.Restart();
}

void UnloadSampleCircuit()
{
    qorv::gAIDatabase.Post();
    qorv::gHTree.Clear();
}

void SampleTrackRace::SetUp()
{
    SampleCarFixture::SetUp();
    // Starting the random table at the same index gives each test the same sequence of draws,
    // whatever ran before it.
    gRandomTable.SetIndex(0);
    LoadSampleCircuit();
    qorv::gPitOccupancy.Restart();
    qorv::gSimClock.mTime = 0.0;
}

void SampleTrackRace::TearDown()
{
    // Goes over all slots and not just mCars, so the reset does not depend on how many cars the
    // test started.
    for (int32_t id = 0; id < qorv::kSlotCount; ++id)
    {
        qorv::Slot& slot = qorv::gSlots[id];
        slot.mVehicle.Clear();
        // The brands go with the fixture's tyre manager.
        slot.mVehicle.mTireBrand = nullptr;
        slot.mVehicle.SetControl(qorv::CONTROL_NONE, false);
        // Assigning a new Driver also wipes its link to the slot, so owner and slot id are set
        // again.
        slot.mDriver = qorv::Driver{};
        slot.mDriver.SetOwner(&slot);
        slot.mDriver.SetSlotId(slot.mSlotID);
        slot.mScore.mPlace = -1;
        slot.mScore.mStartPlace = -1;
        slot.mScore.mLaps = 0;
        slot.mGarageIndex = -1;
        slot.mGarageSpot = -1;
    }
    qorv::gDynMan.SetNumVehicles(1);
    qorv::gPitOccupancy.Restart();
    qorv::gSteward.mPhaseStart = FLT_MAX;
    qorv::gSteward.mMaxLaps = INT_MAX;
    qorv::gGameState.mSession = qorv::GSESS_PRACTICE1;
    qorv::gGameState.mPhase = qorv::GPHASE_BEFORE;
    qorv::gSimClock.mTime = 0.0;
    // The circuit goes before the base fixture is torn down, the reverse of the order in SetUp.
    UnloadSampleCircuit();
    SampleCarFixture::TearDown();
}

void SampleTrackRace::StartField(int32_t cars, int32_t laps)
{
    // The per-car arrays hold kMaxCars entries, so a larger request is cut to 24.
    mCars = std::min(cars, kMaxCars);
    qorv::gGameState.mSession = qorv::GSESS_RACE1;
    qorv::gGameState.mPhase = qorv::GPHASE_COUNTDOWN;
    // The countdown has no start signal yet.
    qorv::gSteward.mPhaseStart = FLT_MAX;
    qorv::gSteward.mMaxLaps = laps;
    qorv::gDynMan.SetNumVehicles(mCars);
    for (int32_t id = 0; id < mCars; ++id)
    {
        qorv::Slot& slot = qorv::gSlots[id];
        slot.mScore.mPlace = id + 1;
        slot.mScore.mStartPlace = id + 1;
        slot.mScore.mLaps = 0;
        // Two cars share a garage: car 5 gets garage 2, spot 1.
        slot.mGarageIndex = id / 2;
        slot.mGarageSpot = id % 2;
        slot.SetDriverName(0, ("Sample Driver " + std::to_string(id)).c_str(), false);
        SetUpCar(slot.mVehicle, "AW_12.HDC");
    }
    qorv::gAIDatabase.mPredictedLapTime = -1.0f;
    qorv::gSlots[0].mVehicle.ResyncTrackPosition();
    // A second pass, so that every car of the field has its place, garage and vehicle before the
    // first is put on the grid.
    for (int32_t id = 0; id < mCars; ++id)
    {
        qorv::Slot& slot = qorv::gSlots[id];
        slot.mDriver.ResetForSession(true);
        Vector3 pos;
        Vector3 angles;
        qorv::gSteward.GetGridPosition(slot, pos, angles);
        slot.mVehicle.PlaceAt(pos, angles);
        slot.mVehicle.DropToGround();
        slot.mVehicle.ResetMotion();
        slot.mDriver.PrepareStart(false);
        slot.mVehicle.StartEngine(true);
        // Read only after the car stands on its spot. With the last distance equal to it and no
        // laps, Driven begins at exactly 0.
        mStartDist[id] = slot.mVehicle.GetTrackDistance();
        mLastLapDist[id] = mStartDist[id];
        mLaps[id] = 0;
    }
}

void SampleTrackRace::GoGreen()
{
    qorv::gGameState.mPhase = qorv::GPHASE_GREEN;
    // The green phase is timed from the present clock, replacing the FLT_MAX that stood for no
    // start signal.
    qorv::gSteward.mPhaseStart = static_cast<float>(qorv::gSimClock.mTime);
    for (int32_t id = 0; id < mCars; ++id)
        qorv::gSlots[id].mDriver.mStartRun = 2;
}

void SampleTrackRace::Run(float seconds)
{
    // Adding 0.5 rounds to the nearest tick, so a quotient just under a whole number does not lose
    // one: 1 s gives 40 ticks.
    const auto ticks = static_cast<int32_t>(seconds / kTick + 0.5f);
    const float length = qorv::gAIDatabase.mLapLength;
    for (int32_t t = 0; t < ticks; ++t)
    {
        qorv::gSimClock.mTime += kTick;
        const auto now = static_cast<float>(qorv::gSimClock.mTime);
        // All drivers decide before any car moves, so none reacts to a rival already moved in this
        // tick.
        for (int32_t id = 0; id < mCars; ++id)
            qorv::gSlots[id].mDriver.Update();
        // The tick counter within the second, as the dynamics manager counts it.
        qorv::gDynMan.mTickPhase = (qorv::gDynMan.mTickPhase + 10) % 400;
        for (int32_t id = 0; id < mCars; ++id)
        {
            qorv::Slot& slot = qorv::gSlots[id];
            // Under race control each car's pit model takes its tick, as the vehicle's update
            // gives it.
            if (mTimedLaps)
                slot.mVehicle.mPitModel.Update(now);
            slot.mVehicle.StepSimple(now);
            const float dist = slot.mVehicle.GetTrackDistance();
            // A jump of more than half a lap means the car crossed the line, as no car covers that
            // much in a tick. On a 4000 m lap, going from 3990 to 5 adds a lap; rolling back from
            // 5 to 3990 takes it away again.
            if (dist < mLastLapDist[id] - 0.5f * length)
                ++mLaps[id];
            else if (dist > mLastLapDist[id] + 0.5f * length)
                --mLaps[id];
            mLastLapDist[id] = dist;
            // Laps here are full lengths from the car's own grid spot, not line crossings; the
            // clamp keeps a car that has rolled backwards at 0.
            if (!mTimedLaps)
                slot.mScore.mLaps = std::max(0, static_cast<int32_t>(Driven(id) / length));
        }
        // With the phase at multiples of 10, the recovery test below passes every fifth tick, and
        // 5 times 0.025 s is the 0.125 s it hands over.
        if (mTimedLaps)
        {
            qorv::gSteward.TestTriggerPolygons();
            // The recovery checks at 8 Hz, a stuck car's retirement among them.
            if (qorv::gDynMan.mTickPhase % 50 == 0)
                for (int32_t id = 0; id < mCars; ++id)
                    qorv::gSlots[id].mVehicle.UpdateRecovery(0.125f);
        }
    }
}

float SampleTrackRace::Driven(int32_t index) const
{
    // Started at 3900 m of a 4000 m lap and now at 5 m after one crossing, a car has driven 4000 +
    // 5 - 3900 = 105 m. The result is negative for a car behind its start.
    return static_cast<float>(mLaps[index]) * qorv::gAIDatabase.mLapLength + mLastLapDist[index] -
           mStartDist[index];
}

qorv::Waypoint* SampleTrackRace::PitEntry()
{
    // Returns the first match in waypoint order. The branch's own id is checked too, since a
    // main-path waypoint may branch to something other than the pits.
    for (int32_t i = 0; i < qorv::gAIDatabase.mNumWaypoints; ++i)
    {
        qorv::Waypoint* w = qorv::gAIDatabase.GetWaypoint(i);
        if (w->mBranchID == qorv::BID_MAIN && w->branch != nullptr && w->branch->mBranchID == qorv::BID_PIT)
            return w;
    }
    return nullptr;
}

} // namespace test
