// The race flags: what applying each flag shows, sounds, switches and resets, the flag
// event race control posts, and which machines apply a received flag.
#include "app/support/RaceField.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/hud/MessageCenter.h"
#include "app/race/PitSounds.h"
#include "app/support/PitRadio.h"
#include "app/race/SafetyCar.h"
#include "app/race/Steward.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventDispatch.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/support/QueuedOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

// The race field is a member, so it is built before SetUp runs and lives until after TearDown;
// both can rely on its slots. The steward, the safety car and the game state are globals, so
// whatever a case changes beyond what TearDown restores it has to put back itself.
class StewardFlagsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gGameState.mSession = GSESS_RACE1;
        gGameState.mPhase = GPHASE_GREEN;
        gMessageCenter.Clear();
    }
    // The mode is put back here because the client case switches it to 2 and SetUp does not set
    // it. Doing it in TearDown also covers a case that an ASSERT ends early.
    void TearDown() override
    {
        gMessageCenter.Clear();
        gMainQueue.Clear();
        gGameState.mMode = 3;
    }

    // The state every flag case starts from: a caution under way.
    void ArmCaution()
    {
        // Each value checked after a flag differs from the one a reset leaves (2 against 0 here, 3
        // against 0 for the laps, sector 2 against 1), so both a missing reset and an unwanted one
        // fail.
        for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
            gDynMan.PSlot(index)->mScore.mSafetyCarLapDelta = 2;
        // The safety car's slot lies past those of the race vehicles, so it is armed apart from
        // the loop over the field.
        gSlots[kMaxRaceVehicles + AV_SAFETY_CAR].mScore.mSafetyCarLapDelta = 1;
        gSafetyCar.mLaps = 3;
        gSafetyCar.mLapCounted = true;
        gSafetyCar.mSector = 2;
        gSafetyCar.mDeployDist = -7.0f;
        gSteward.mTrackOrder.AddBehind(gDynMan.PSlot(0), 1.0f);
    }

    test::RaceField mField{3};
};

TEST_F(StewardFlagsTest, EachFlagShowsItsMessageSoundsItsCallAndSetsItsPhase)
{
    const struct
    {
        int32_t flag;
        const char* message; // null: none posted
        bool sound;
        int32_t phase;
    } cases[] = {
        {RF_GREEN, "Green Flag!", false, GPHASE_GREEN},
        {RF_FULL_COURSE_YELLOW, "Full-Course Yellow", true, GPHASE_SAFETY_CAR},
        {RF_SAFETY_CAR_OUT, "Full-Course Yellow", true, GPHASE_SAFETY_CAR},
        {RF_SAFETY_CAR_LAP, "", false, GPHASE_SAFETY_CAR},
        {RF_SAFETY_CAR_LAP_COUNTED, "", false, GPHASE_SAFETY_CAR},
        {RF_SAFETY_CAR_LAP_LATE, "", false, GPHASE_SAFETY_CAR},
        {RF_SAFETY_CAR_IN, nullptr, false, GPHASE_SAFETY_CAR},
        {RF_RESTART, "Green Flag!", false, GPHASE_GREEN},
        {RF_RED, "Red Flag Detected", false, GPHASE_RED},
    };
    const test::PitRadio radio;
    // Without a local player: the restart's check of his place in line has tests of its own.
    gDynMan.mLocalPlayer = false;
    for (const auto& c : cases)
    {
        gMessageCenter.Clear();
        // No row expects the formation phase, so the phase checked below must have been set by the
        // flag. Starting from the green of SetUp, the green rows would pass without any change.
        gGameState.mPhase = GPHASE_FORMATION;
        ArmCaution();
        gSteward.SetFlag(c.flag, 255);
        EXPECT_EQ(gSteward.mRaceFlag, c.flag);
        EXPECT_EQ(gGameState.mPhase, c.phase) << c.flag;
        const std::vector<std::string> shown = test::LiveMessages();
        // A null and an empty text both expect an empty list of live messages.
        const bool none = c.message == nullptr || c.message[0] == '\0';
        EXPECT_EQ(shown, none ? std::vector<std::string>{} : std::vector<std::string>{c.message}) << c.flag;
        EXPECT_EQ(test::PitRadio::TakeOne(), c.sound ? 71 : -1) << c.flag;
        // Only the full-course yellow starts the caution's count again.
        const bool reset = c.flag == RF_FULL_COURSE_YELLOW;
        EXPECT_EQ(gDynMan.PSlot(1)->mScore.mSafetyCarLapDelta, reset ? 0 : 2) << c.flag;
        EXPECT_EQ(gSlots[kMaxRaceVehicles + AV_SAFETY_CAR].mScore.mSafetyCarLapDelta, reset ? 0 : 1)
            << c.flag;
        EXPECT_EQ(gSafetyCar.mLaps, reset ? 0 : 3) << c.flag;
        EXPECT_EQ(gSafetyCar.mLapCounted, !reset) << c.flag;
        // The sector starts again at 1, while the laps and the lap deltas go back to 0.
        EXPECT_EQ(gSafetyCar.mSector, reset ? 1 : 2) << c.flag;
        EXPECT_EQ(gSteward.mTrackOrder.Contains(gDynMan.PSlot(0)), !reset) << c.flag;
        // All flags but the full-course yellow leave the car in the order, and ArmCaution adds it
        // again for the next row, so the order is emptied between rows.
        gSteward.mTrackOrder.Clear();
    }
    // TearDown does not restore the local player, so later cases depend on this line.
    gDynMan.mLocalPlayer = true;
}

TEST_F(StewardFlagsTest, GreenAfterTheSafetyCarTakesEveryCarOutOfTheCautionAtOnce)
{
    // The restart leaves each car in the caution until its next finish line; green takes the
    // whole field out, drivers racing again.
    gDynMan.mLocalPlayer = false;
    for (const int32_t flag : {RF_RESTART, RF_GREEN})
    {
        // The restart itself turns the phase green, so the caution is set up afresh for each flag;
        // otherwise the green flag would not start from the safety car phase.
        gGameState.mPhase = GPHASE_SAFETY_CAR;
        for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
        {
            Slot& slot = *gDynMan.PSlot(index);
            slot.mScore.SetCaution(true);
            slot.mDriver.mRacing = 0;
        }
        // After the restart each car must still have the caution phase and mRacing 0; after green,
        // the green phase and mRacing 1.
        gSteward.SetFlag(flag, 255);
        const bool out = flag == RF_GREEN;
        for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
        {
            const Slot& slot = *gDynMan.PSlot(index);
            EXPECT_EQ(slot.mScore.mPhase, out ? GPHASE_GREEN : kScorePhaseCaution) << flag << " " << index;
            EXPECT_EQ(slot.mDriver.mRacing, out ? 1 : 0) << flag << " " << index;
        }
    }
    // The restart and green flags leave their mark on the scores, which TearDown does not touch.
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
        gDynMan.PSlot(index)->mScore.mPhase = 0;
    gDynMan.mLocalPlayer = true;
}

TEST_F(StewardFlagsTest, TheSafetyCarOutFlagMarksWhereADeployedCarWentOut)
{
    Slot& car = gSlots[kMaxRaceVehicles + AV_SAFETY_CAR];
    // The same flag is sent twice and only mDeployed changes in between. The -7 must survive the
    // first and give way to the car's track distance on the second.
    gSafetyCar.mDeployDist = -7.0f;
    gSafetyCar.mDeployed = false;
    gSteward.SetFlag(RF_SAFETY_CAR_OUT, 255);
    EXPECT_EQ(gSafetyCar.mDeployDist, -7.0f);
    gSafetyCar.mDeployed = true;
    gSteward.SetFlag(RF_SAFETY_CAR_OUT, 255);
    EXPECT_EQ(gSafetyCar.mDeployDist, car.mVehicle.GetTrackDistance());
}

TEST_F(StewardFlagsTest, TheRestartFlagRemovesTheWaitingMessageEvenWhenNoneIsShown)
{
    // With no waiting message posted, the removal finds nothing and green must still be announced.
    // The second round posts two messages, and only the waiting one may go: the pit lane message
    // stays, ahead of the new one.
    gSteward.SetFlag(RF_RESTART, 255);
    EXPECT_EQ(test::LiveMessages(), std::vector<std::string>{"Green Flag!"});
    gMessageCenter.Clear();
    gMessageCenter.PostMessage("Cannot Wave Green Yet", 3, MSG_DEFAULT_COLOUR, 5.0f);
    gMessageCenter.PostMessage("Pit Lane Open", 3, MSG_DEFAULT_COLOUR, 5.0f);
    gSteward.SetFlag(RF_RESTART, 255);
    EXPECT_EQ(test::LiveMessages(), (std::vector<std::string>{"Pit Lane Open", "Green Flag!"}));
}

TEST_F(StewardFlagsTest, AFlagNoRaceHasChangesNothing)
{
    // The flag is written directly because SetFlag would also move the phase to the safety car's,
    // and the checks below need it still green.
    gSteward.mRaceFlag = RF_SAFETY_CAR_LAP;
    for (const int32_t flag : {-1, 9, 255})
    {
        gSteward.SetFlag(flag, 255);
        EXPECT_EQ(gSteward.mRaceFlag, RF_SAFETY_CAR_LAP) << flag;
        EXPECT_EQ(gGameState.mPhase, GPHASE_GREEN) << flag;
        EXPECT_TRUE(test::LiveMessages().empty()) << flag;
    }
}

// Records the flags the dispatcher hands on.
class FlagEventRecorder : public EventHandlers
{
public:
    // Packs both arguments into one number so a single comparison checks them: flag 2 with cause 7
    // gives 2007. A cause from 0 to 999 keeps the two apart.
    void SetFlag(int32_t flag, int32_t cause) override { mFlags.push_back(flag * 1000 + cause); }
    std::vector<int32_t> mFlags;
};

TEST_F(StewardFlagsTest, RaceControlPostsTheFlagOnceAndAppliesItAtOnce)
{
    gMainQueue.Clear();
    gSimClock.mTime = 42.0;
    // The second argument is a vehicle index, but the payload carries that vehicle's slot ID. The
    // flag is already set when the call returns, before the queued event is dispatched.
    gSteward.PostFlagEvent(RF_RED, 1);
    EXPECT_EQ(gSteward.mRaceFlag, RF_RED);
    ASSERT_EQ(gMainQueue.NumEvents(), 1);
    Event event;
    ASSERT_EQ(gMainQueue.NextEvent(event), 1);
    EXPECT_EQ(event.GetClass(), ECLASS_SYS);
    EXPECT_EQ(event.GetType(), ETYPE_FLAG);
    EXPECT_EQ(event.GetSize(), 2);
    EXPECT_EQ(event.GetOwner(), kNoEventOwner);
    EXPECT_EQ(event.GetSendMode(), ESEND_GUARANTEED);
    EXPECT_EQ(event.mTime, 42.0f);
    EXPECT_EQ(event.mPayload[0], RF_RED);
    EXPECT_EQ(event.mPayload[1], gDynMan.PSlot(1)->mSlotID);

    // Race control does not apply its own flag a second time when the event comes round.
    FlagEventRecorder recorder;
    SetEventHandlers(&recorder);
    DispatchEvent(event);
    EXPECT_TRUE(recorder.mFlags.empty());
    // The recorder is local to this case, so the handlers must let go of it before it is
    // destroyed.
    SetEventHandlers(nullptr);

    gMainQueue.Clear();
    gSteward.PostFlagEvent(RF_GREEN, -1);
    ASSERT_EQ(gMainQueue.NumEvents(), 1);
    ASSERT_EQ(gMainQueue.NextEvent(event), 1);
    // An index of -1 names no vehicle and travels as 255.
    EXPECT_EQ(event.mPayload[1], 255);
    gSimClock.Reset();
}

TEST_F(StewardFlagsTest, AClientAppliesAFlagInTheRacingPhasesOnlyAndNeverInPlayback)
{
    Event event;
    event.Set(ECLASS_SYS, ETYPE_FLAG, 2, kNoEventOwner, 1.0f, ESEND_GUARANTEED);
    event.mPayload[0] = RF_SAFETY_CAR_OUT;
    event.mPayload[1] = 7;
    FlagEventRecorder recorder;
    SetEventHandlers(&recorder);
    gGameState.mMode = 2;
    // The loop relies on the phases being consecutive numbers. Those before green and the
    // chequered phase must drop the event; green up to red must hand it on exactly once.
    for (int32_t phase = GPHASE_BEFORE; phase <= GPHASE_CHECKERED; ++phase)
    {
        recorder.mFlags.clear();
        gGameState.mPhase = phase;
        DispatchEvent(event);
        const bool applies = phase >= GPHASE_GREEN && phase <= GPHASE_RED;
        EXPECT_EQ(recorder.mFlags, applies ? std::vector<int32_t>{2007} : std::vector<int32_t>{}) << phase;
    }
    recorder.mFlags.clear();
    // Green is a phase in which the client applied the flag above, so an empty record here can
    // only come from playback.
    gGameState.mPhase = GPHASE_GREEN;
    gReplayMan.SetMode(kReplayPlayback);
    DispatchEvent(event);
    gReplayMan.SetMode(0);
    EXPECT_TRUE(recorder.mFlags.empty());
    SetEventHandlers(nullptr);
}

} // namespace
} // namespace qorv
