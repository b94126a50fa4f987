/*
 * Checks how gDynMan maps indices to slots, walks the occupied slots, keeps the viewed and the
 * player's car, and writes timing texts. Cars are put into the global gSlots by control type
 * alone, and the tests then ask gDynMan for IDs, pointers or text. That state outlives a test, so
 * CarsIn empties the slots again in its destructor, and tests that change the network mode or the
 * game state by hand set them to a resting value before they end. The timing test builds its two
 * cars with RaceField instead and feeds a table of scores through FormatTimingText.
 */
#include "app/support/RaceField.h"

#include "app/core/GameState.h"
#include "app/net/NetComm.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qorv;

namespace
{

// Cars in the given slot IDs only.
class CarsIn
{
public:
    // Adds cars to the listed slots and sets the vehicle count to match. Slots not listed keep
    // their control, so the constructor relies on them being empty beforehand.
    explicit CarsIn(const std::vector<int32_t>& ids)
    {
        for (int32_t id : ids)
            gSlots[id].mVehicle.SetControl(CONTROL_AI, false);
        gDynMan.SetNumVehicles(static_cast<int32_t>(ids.size()));
    }
    // Clears every slot, not just the listed ones, because a test may have changed others. The
    // count goes back to 1 and both the viewed and the player slot to 0.
    ~CarsIn()
    {
        for (Slot& slot : gSlots)
            slot.mVehicle.SetControl(CONTROL_NONE, false);
        gDynMan.SetNumVehicles(1);
        gDynMan.SetCurrentSlot(0);
        gDynMan.SetPlayerSlot(0);
    }
};

// Walks from FirstSlotID until NextSlotID returns kSlotCount, the end mark.
std::vector<int32_t> IteratedIDs()
{
    std::vector<int32_t> ids;
    for (int32_t id = gDynMan.FirstSlotID(); id != kSlotCount; id = gDynMan.NextSlotID())
    {
        ids.push_back(id);
        // Stops a walk that never reaches the end mark; the test then fails on a list of 201 IDs
        // instead of hanging.
        if (ids.size() > 200)
            break;
    }
    return ids;
}

TEST(DynManTest, CarsAreMappedFirstThenTheOtherRaceSlots)
{
    CarsIn cars({3, 7, 12});
    std::vector<int32_t> expected = {3, 7, 12};
    // The expected order by index is 3, 7, 12, then 0, 1, 2, 4 and so on: index 3 gives slot 0 and
    // index 6 gives slot 4.
    for (int32_t id = 0; id < kMaxRaceVehicles; ++id)
    {
        if (id != 3 && id != 7 && id != 12)
            expected.push_back(id);
    }
    std::vector<int32_t> mapped;
    for (int32_t index = 0; index < kMaxRaceVehicles; ++index)
        mapped.push_back(gDynMan.PSlot(index)->ID());
    EXPECT_EQ(mapped, expected);
    EXPECT_EQ(gDynMan.PSlot(104), &gDynMan.RASlot(AV_SAFETY_CAR));
    EXPECT_EQ(gDynMan.PSlot(104)->ID(), 104);
    EXPECT_EQ(gDynMan.MapSlots(), 3);
    // The walk skips race slots without a car but still ends with the safety car's slot 104.
    EXPECT_EQ(IteratedIDs(), (std::vector<int32_t>{3, 7, 12, 104}));
}

TEST(DynManTest, WithoutCarsTheIterationYieldsTheAuxiliarySlotThenTheEnd)
{
    CarsIn cars({});
    EXPECT_EQ(gDynMan.FirstSlotID(), 104);
    EXPECT_EQ(gDynMan.NextSlotID(), 105);
    // A further call past the end stays at 105 and does not start the walk again.
    EXPECT_EQ(gDynMan.NextSlotID(), 105);
}

TEST(DynManTest, TheViewedSlotKeepsItsIndexWhenTheAuxiliarySlotIsViewed)
{
    CarsIn cars({3, 7, 12});
    gDynMan.SetCurrentSlot(7);
    EXPECT_EQ(gDynMan.GetCurrentIndex(), 1);
    // Viewing slot 104 changes what PCurrent returns, while the current slot ID stays at 7, the
    // last race car viewed.
    gDynMan.SetCurrentSlot(104);
    EXPECT_EQ(gDynMan.PCurrent(), &gSlots[104]);
    EXPECT_EQ(gDynMan.GetCurrentSlotID(), 7);
    gDynMan.SetPlayerSlot(12);
    EXPECT_EQ(gDynMan.GetPlayerIndex(), 2);
    EXPECT_EQ(gDynMan.GetPlayerSlotID(), 12);
}

TEST(DynManTest, IndicesFromOutsideAreReportedAndReadNothingOutsideTheSlots)
{
    CarsIn cars({3});
    // A known player slot is set first, so the check after the loop can show that the refused
    // values did not move it.
    gDynMan.SetPlayerSlot(3);
    test::BoxProbe probe;
    // The values are one below the first slot, one past the last, one far outside and the most
    // negative integer.
    for (int32_t bad : {-1, 105, 1000000, INT32_MIN})
    {
        probe.Clear();
        EXPECT_EQ(gDynMan.PSlot(bad), &gSlots[104]) << bad;
        EXPECT_EQ(gDynMan.PAbsoluteSlot(bad), &gSlots[104]) << bad;
        gDynMan.SetPlayerSlot(bad);
        gDynMan.SetCurrentSlot(bad);
        gDynMan.SetCurrentIndex(bad);
        // Five reports, one for each of the five calls above.
        EXPECT_EQ(probe.Count(), 5u) << bad;
    }
    EXPECT_EQ(gDynMan.PPlayer(), &gSlots[3]);

    probe.Clear();
    // A count of 105 is reported and cut to 104, the number of race slots.
    gDynMan.SetNumVehicles(105);
    EXPECT_NE(probe.LastText().find("num <= (104)"), std::string::npos);
    EXPECT_EQ(gDynMan.NumVehicles(), 104);
}

TEST(DynManTest, ADedicatedServerHasNoLocalPlayer)
{
    CarsIn cars({0});
    gNetComm.SetMode(NETCOMM_MODE_DEDICATED);
    gDynMan.UpdateSessionFlag();
    EXPECT_EQ(gDynMan.PPlayerOrNull(), nullptr);
    // PPlayer still gives slot 0 on a dedicated server; code that must know whether there is a
    // local player has to ask PPlayerOrNull.
    EXPECT_EQ(gDynMan.PPlayer(), &gSlots[0]);
    gNetComm.SetMode(NETCOMM_MODE_NONE);
    gDynMan.UpdateSessionFlag();
    EXPECT_EQ(gDynMan.PPlayerOrNull(), &gSlots[0]);
}

TEST(DynManTest, ResetSlotsTakesEveryCarOut)
{
    CarsIn cars({2, 5});
    // Set to true first, so that the check below sees ResetSlots clear it.
    gDynMan.mSlotDataReady = true;
    gDynMan.ResetSlots();
    EXPECT_FALSE(gDynMan.mSlotDataReady);
    for (int32_t id = 0; id < kSlotCount; ++id)
    {
        // The reset removes the cars, but each slot must keep the ID that equals its position in
        // gSlots.
        EXPECT_EQ(gSlots[id].ID(), id);
        EXPECT_EQ(gSlots[id].mVehicle.GetControl(), CONTROL_NONE);
    }
}

// A load that stopped before the cars (the track could not be read) still ends with Post:
// cars it never loaded are not unloaded, where each one's removal from the collision objects
// put up an assertion box.
TEST(DynManTest, ASessionWhoseCarsWereNeverLoadedEndsWithoutAReport)
{
    // CarsIn sets only control and count, so these two cars are present without having been
    // loaded.
    CarsIn cars({0, 1});
    gGameState.SetState(GSTATE_POST);
    test::BoxProbe boxes;
    gDynMan.Post();
    EXPECT_EQ(boxes.Count(), 0u) << boxes.LastText();
    EXPECT_EQ(gNumVehicles, 0);
    gGameState.SetState(GSTATE_SETUP);
}

// One row of the timing table: the session and the score of car 1, with the text and return code
// they should give.
struct TimingCase
{
    const char* name;
    int32_t session;
    int32_t phase;
    bool sectorMode;
    // Goes into mBest[0]; a negative value means no time and gives dashes.
    float bestLap;
    int32_t laps;
    // 0 while the car is still running, otherwise one of the FINISH_ values.
    int32_t finish;
    float raceTime;
    float trackDist;
    int32_t dnfReason;
    const char* expected;
    // In these tests 3 goes with a car disqualified or retired in a race, 2 with one in the pits,
    // 1 with one on the track and 0 with an index that has no car.
    int32_t result;
};

TEST(DynManTest, TimingTexts)
{
    // Car 0 leads (place 1): 20 laps in 3725.5 s; the car under test is car 1.
    const TimingCase cases[] = {
        {"sector time", GSESS_PRACTICE1, GPHASE_GREEN, false, 83.25f, 3, 0, 0.0f, 0.0f, 0, "1:23.250", 2},
        {"no sector time", GSESS_QUALIFY, GPHASE_GREEN, false, -1.0f, 3, 0, 0.0f, 0.0f, 0, "--:--.---", 2},
        {"sector mode in a race", GSESS_RACE1, GPHASE_GREEN, true, 61.5f, 3, 0, 0.0f, 0.0f, 0, "1:01.500", 2},
        {"finished on the lap", GSESS_RACE1, GPHASE_CHECKERED, false, 0, 20, FINISH_FINISHED, 3730.75f, 0, 0,
         "+0:05.250", 2},
        {"one lap down", GSESS_RACE1, GPHASE_CHECKERED, false, 0, 19, FINISH_FINISHED, 3800.0f, 0, 0,
         "+1 Lap", 2},
        {"laps down", GSESS_RACE2, GPHASE_CHECKERED, false, 0, 17, FINISH_FINISHED, 3800.0f, 0, 0, "+3 Laps",
         2},
        {"gap of 70 m at the lowest speed", GSESS_RACE1, GPHASE_GREEN, false, 0, 20, 0, 0, 430.0f, 0, "+0:07.000", 2},
        {"lapped while running", GSESS_RACE1, GPHASE_SAFETY_CAR, false, 0, 18, 0, 0, 300.0f, 0, "+2 Laps", 2},
        {"before the green flag", GSESS_RACE1, GPHASE_FORMATION, false, 0, 0, 0, 0, 0, 0, "--:--.---", 2},
        {"disqualified", GSESS_RACE1, GPHASE_GREEN, false, 0, 20, FINISH_DQ, 0, 0, 0, "DQ", 3},
        {"retired", GSESS_RACE2, GPHASE_GREEN, false, 0, 5, FINISH_DNF, 0, 0, 4, "Suspension", 3},
        {"retired outside the races", GSESS_QUALIFY, GPHASE_GREEN, false, 90.0f, 5, FINISH_DNF, 0, 0, 4,
         "1:30.000", 2},
    };
    test::RaceField field(2);
    Score& leader = field.At(0);
    Score& own = field.At(1);
    // Car 1 stands in the pits for the whole table, hence the 2 in most rows. A retirement or
    // disqualification in a race takes precedence and gives 3.
    gSlots[1].mVehicle.mPitModel.StartInPits();
    for (const TimingCase& c : cases)
    {
        gGameState.mSession = c.session;
        gGameState.mPhase = c.phase;
        leader.mLaps = 20;
        leader.mFinishStatus = FINISH_FINISHED;
        // A finisher on the leader's lap shows the difference in race time: 3730.75 - 3725.5 =
        // 5.25 s, so "+0:05.250".
        leader.mRaceTime = 3725.5f;
        // A running car on the same lap shows a gap made from distance: 500 - 430 = 70 m at a
        // lowest speed of 10 m/s is 7 s.
        leader.mTrackDist = 500.0f;
        own.mBest[0] = c.bestLap;
        own.mLaps = c.laps;
        own.mFinishStatus = c.finish;
        own.mRaceTime = c.raceTime;
        own.mTrackDist = c.trackDist;
        own.mDnfReason = c.dnfReason;
        char text[32] = {};
        EXPECT_EQ(gDynMan.FormatTimingText(1, text, sizeof text, 0, c.sectorMode), c.result) << c.name;
        EXPECT_STREQ(text, c.expected) << c.name;
    }

    // The last row left a qualifying session, and the leader's total time is shown in a race:
    // 3725.5 s is 1 h, 2 min and 5.5 s.
    gGameState.mSession = GSESS_RACE1;
    char text[32] = {};
    EXPECT_EQ(gDynMan.FormatTimingText(0, text, sizeof text, 0, false), 2);
    EXPECT_STREQ(text, "1:02:05.500");
    gSlots[0].mVehicle.mPitModel.StartOnTrack();
    EXPECT_EQ(gDynMan.FormatTimingText(0, text, sizeof text, 0, false), 1);
    gSlots[0].mVehicle.mPitModel.StartInPits();
    // The field holds cars 0 and 1, so index 2 is the first without a car.
    EXPECT_EQ(gDynMan.FormatTimingText(2, text, sizeof text, 0, false), 0);
    EXPECT_EQ(gDynMan.FormatTimingText(-1, text, sizeof text, 0, false), 0);
}

} // namespace
