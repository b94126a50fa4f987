#include "app/support/AIWText.h"
#include "app/support/RaceField.h"

#include "app/core/SimClock.h"
#include "app/dynamics/HDVehicle.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/race/Steward.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/CollisionMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "platform/InterruptSignal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

using namespace qorv;

namespace
{

// Two cars, the player's in slot 0 and an AI car in slot 1, at the start of a session.
class PhysicsTickTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gDynMan.SetPlayerSlot(0);
        gDynMan.mLocalPlayer = true;
        gDynMan.mTickCount = 0;
        gDynMan.mTickPhase = 0;
        gSimClock.Reset();
        gHDVehicle.Clear();
        gCollisionMan.Init();
        Player().mVehicle.mMarkerLocal = {};
    }
    void TearDown() override
    {
        gCollisionMan.Clear();
        gHDVehicle.Clear();
        gSimClock.Reset();
        gReplayMan.SetMode(0);
        gPlrFile.DRIVEAIDS_half_rate.Set(0);
        for (Slot& slot : gSlots)
        {
            slot.mAIDrivingTime = 0.0f;
            slot.mPlayerDrivingTime = 0.0f;
            slot.mDriverInfo[0].mDrivingTime = 0.0f;
            slot.mDriverInfo[1].mDrivingTime = 0.0f;
            slot.mScore.mBlueTime = 0.0f;
            slot.mScore.mBlueCar = -1;
            slot.mScore.mInPitLane = 0;
            slot.mScore.mPitSpeeding = 0.0f;
            slot.mVehicle.mPitModel.mInPitLane = 0;
            slot.mSlotFlags |= SLOTFLAG_MOVING;
        }
        gDynMan.mTickCount = 0;
        gDynMan.mTickPhase = 0;
    }

    static Slot& Player() { return gSlots[0]; }
    static Slot& AICar() { return gSlots[1]; }

    // Both cars held up by a faster car, as the blue-flag check left them; outside green a
    // check forgets it. The player speeds in the pit lane by 2 m/s, which the driving rules
    // sum each check.
    static void ArmRuleChecks()
    {
        for (Slot* slot : {&Player(), &AICar()})
        {
            slot->mScore.mBlueTime = 1.0f;
            slot->mScore.mBlueCar = 3;
        }
        Player().mVehicle.mPitModel.mInPitLane = 1;
        Player().mScore.mInPitLane = 1;
        Player().mVehicle.mVelocity = {0.0f, 0.0f, -(gSteward.mPitSpeedLimit + 2.0f)};
    }
    static bool BlueFlagChecked(const Slot& slot) { return slot.mScore.mBlueTime == 0.0f && slot.mScore.mBlueCar == -1; }

    // Runs frames up to the clock time t.
    static void RunTo(double t)
    {
        gSimClock.mTime = t;
        gDynMan.Update();
    }

    // The ticks at which the detailed model moved, one tick at a time from tick `from`.
    static std::vector<int32_t> PlayerStepPhases(int32_t ticks)
    {
        std::vector<int32_t> phases;
        for (int32_t i = 0; i < ticks; ++i)
        {
            const int32_t phase = gDynMan.mTickPhase;
            const double before = gHDVehicle.mSimTime;
            RunTo((gDynMan.mTickCount + 1) * DynMan::kTickLength);
            if (gHDVehicle.mSimTime != before)
                phases.push_back(phase);
        }
        return phases;
    }

    test::RaceField mField{2};
};

TEST_F(PhysicsTickTest, AHundredthOfASecondFromTheGridRunsFourTicks)
{
    gDynMan.mTickCount = 400;
    RunTo(1.0);
    EXPECT_EQ(gDynMan.mTickCount, 400);
    ArmRuleChecks();
    RunTo(1.01);
    EXPECT_EQ(gDynMan.mTickCount, 404);
    EXPECT_EQ(gDynMan.mTickPhase, 4);
    // Phase 0 ran the 40 Hz work: the player's rules were checked once.
    EXPECT_FLOAT_EQ(Player().mScore.mPitSpeeding, 2.0f * 0.025f);
    EXPECT_TRUE(BlueFlagChecked(Player()));
    // The detailed model integrated up to the last tick's time.
    EXPECT_FLOAT_EQ(static_cast<float>(gHDVehicle.mSimTime), 1.01f);
}

TEST_F(PhysicsTickTest, APlayerStepIsNeverMadeOnA40HzTick)
{
    // Not stepped by the collision manager either: only the tick's own player steps show.
    EXPECT_EQ(PlayerStepPhases(20),
              (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
}

TEST_F(PhysicsTickTest, HalfRateStepsThePlayerOnTheEvenPhasesBetweenThe40HzTicks)
{
    gPlrFile.DRIVEAIDS_half_rate.Set(1);
    EXPECT_EQ(PlayerStepPhases(20), (std::vector<int32_t>{2, 4, 6, 8, 12, 14, 16, 18}));
}

TEST_F(PhysicsTickTest, TheCollisionManagerStepsEveryMovingCarAt40Hz)
{
    gCollisionMan.AddVehicle(Player().mVehicle);
    EXPECT_EQ(PlayerStepPhases(12).size(), 12u);
    // Whatever steps it, after a run of ticks the detailed model stands at the clock.
    RunTo(0.5);
    EXPECT_FLOAT_EQ(static_cast<float>(gHDVehicle.mSimTime), 0.5f);
    EXPECT_EQ(gDynMan.mTickCount, 200);
}

TEST_F(PhysicsTickTest, AStoppedCarIsNotSteppedEvenWhenItIsThePlayers)
{
    gCollisionMan.AddVehicle(Player().mVehicle);
    Player().SetMoving(false);
    EXPECT_TRUE(PlayerStepPhases(12).empty());
}

TEST_F(PhysicsTickTest, ALongStallRunsAtMost201Ticks)
{
    RunTo(2.0);
    EXPECT_EQ(gDynMan.mTickCount, 800);
    // Ticks 599..800 ran: the phase moved on by 201 from 0.
    EXPECT_EQ(gDynMan.mTickPhase, 201);
}

// A termination asked for during a frame's catch-up ends it after the tick it came in: the
// program leaves the session in its next frame, however slow the ticks left would be.
TEST_F(PhysicsTickTest, ATerminationEndsAFramesCatchUpAfterTheTickItCameIn)
{
    platform::InstallInterruptHandler();
    std::raise(SIGTERM);
    RunTo(2.0);
    EXPECT_EQ(gDynMan.mTickCount, 600);
    EXPECT_EQ(gDynMan.mTickPhase, 1);
    // The request is left for the main loop to take; without it the frames catch up again.
    EXPECT_TRUE(platform::TakeInterruptRequest());
    RunTo(2.0);
    EXPECT_EQ(gDynMan.mTickCount, 800);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

TEST_F(PhysicsTickTest, DrivingTimesGrowAt8Hz)
{
    Player().mCurrentDriver = 1;
    RunTo(49 * DynMan::kTickLength);
    EXPECT_FLOAT_EQ(Player().mPlayerDrivingTime, 0.125f);
    EXPECT_FLOAT_EQ(Player().mDriverInfo[1].mDrivingTime, 0.125f);
    EXPECT_FLOAT_EQ(Player().mDriverInfo[0].mDrivingTime, 0.0f);
    EXPECT_FLOAT_EQ(AICar().mAIDrivingTime, 0.125f);
    RunTo(51 * DynMan::kTickLength);
    EXPECT_FLOAT_EQ(Player().mPlayerDrivingTime, 0.25f);
    EXPECT_FLOAT_EQ(AICar().mPlayerDrivingTime, 0.0f);
    Player().mCurrentDriver = 0;
}

TEST_F(PhysicsTickTest, ReplayPlaybackRunsNoTick)
{
    gReplayMan.SetMode(kReplayPlayback);
    RunTo(1.0);
    EXPECT_EQ(gDynMan.mTickCount, 0);
    EXPECT_EQ(gHDVehicle.mSimTime, 0.0);
}

TEST_F(PhysicsTickTest, ADedicatedServerChecksEveryCarAndStepsNoPlayer)
{
    gNetComm.SetMode(NETCOMM_MODE_DEDICATED);
    gDynMan.UpdateSessionFlag();
    ArmRuleChecks();
    RunTo(0.1);
    EXPECT_EQ(gHDVehicle.mSimTime, 0.0);
    // Only the blue flags are judged there, for every car.
    EXPECT_TRUE(BlueFlagChecked(Player()));
    EXPECT_TRUE(BlueFlagChecked(AICar()));
    EXPECT_EQ(Player().mScore.mPitSpeeding, 0.0f);
    gNetComm.SetMode(NETCOMM_MODE_NONE);
    gDynMan.UpdateSessionFlag();
}

TEST_F(PhysicsTickTest, OnlyThePlayersRulesAreCheckedOffADedicatedServer)
{
    ArmRuleChecks();
    RunTo(0.1);
    // The player's driving rules ran; the AI car's blue flags were not judged.
    EXPECT_GT(Player().mScore.mPitSpeeding, 0.0f);
    EXPECT_TRUE(BlueFlagChecked(Player()));
    EXPECT_FALSE(BlueFlagChecked(AICar()));
}

// The results file and the simulated finish of a race the player leaves read how far into
// its lap each car is.
TEST_F(PhysicsTickTest, EachTickStoresHowFarIntoItsLapEveryCarIs)
{
    const std::vector<test::AIWWaypoint> loop = test::CircleLoop(100, 159.155f);
    test::LoadAIW("lap_length=1000\n" + test::WaypointBlocks(loop));
    AICar().mVehicle.mPosition = loop[40].pos;
    AICar().mVehicle.mBestWaypoint = nullptr;
    AICar().mSlotFlags &= ~SLOTFLAG_MOVING;
    RunTo(DynMan::kTickLength);
    EXPECT_NEAR(AICar().mScore.mLapDistTravelled, loop[40].lapDist, 0.5f);
    EXPECT_EQ(AICar().mScore.mLapDistTravelled, AICar().mScore.mTrackDist);
}

TEST_F(PhysicsTickTest, TheTickFollowsAJumpOfTheClock)
{
    EXPECT_EQ(gDynMan.SetTickFromTime(1.2345), 493);
    gDynMan.mTickPhase = 7;
    RunTo(1.2345);
    EXPECT_EQ(gDynMan.mTickCount, 493);
    EXPECT_EQ(gDynMan.mTickPhase, 7);
}

} // namespace
