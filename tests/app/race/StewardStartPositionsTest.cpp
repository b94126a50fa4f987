// Where each car starts by session, phase, start mode, network role, menus and pit start:
// its grid spot, its pit box or its garage spot, each at a distinct place on a small track.
#include "app/support/RaceField.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace qorv
{
namespace
{

enum class Spot
{
    Grid,
    Pit,
    Garage
};

class StewardStartPositionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gAIDatabase.AllocateSpots();
        for (size_t i = 0; i < gAIDatabase.mGridSpots.size(); ++i)
            gAIDatabase.mGridSpots[i].mPos = {0.0f, 0.0f, 8.0f * static_cast<float>(i) + 1.0f};
        gAIDatabase.mPitSpots[0].mPos = {50.0f, 0.0f, -5.0f};
        for (int32_t k = 0; k < 3; ++k)
            gAIDatabase.mGarageSpots[static_cast<size_t>(k * gAIDatabase.mNumPitSpots)].mPos = {60.0f, 0.0f,
                                                                                                 3.0f * k + 1.0f};
        for (int32_t id = 0; id < 2; ++id)
        {
            gSlots[id].mGarageIndex = 0;
            gSlots[id].mGarageSpot = id;
        }
        gSimClock.mTime = 100.0;
    }
    void TearDown() override
    {
        for (int32_t id = 0; id < 2; ++id)
        {
            gSlots[id].mGarageIndex = -1;
            gSlots[id].mGarageSpot = -1;
        }
        gAIDatabase.Post();
        gGameState.mStartMode = GSTART_FORMATION;
        gGameState.mMenuMode = false;
        gGameState.mMode = 3;
        gSteward.mPhaseStart = FLT_MAX;
        gSteward.mSkipTime = FLT_MAX;
        gSimClock.mTime = 0.0;
    }

    // The spot the answer's position is, with the answer's grid flag checked against it.
    static Spot Answer(Slot& slot)
    {
        Vector3 pos;
        Vector3 ori;
        const bool grid = gSteward.GetStartPosition(slot, pos, ori);
        Vector3 expected;
        gSteward.GetGridPosition(slot, expected, ori);
        if ((pos - expected).LengthSquared() < 1e-6f)
        {
            EXPECT_TRUE(grid);
            return Spot::Grid;
        }
        EXPECT_FALSE(grid);
        gSteward.GetPitPosition(slot, expected, ori);
        return (pos - expected).LengthSquared() < 1e-6f ? Spot::Pit : Spot::Garage;
    }

    test::RaceField mField{2};
};

TEST_F(StewardStartPositionsTest, EachCarStartsOnItsGridSpotInItsPitBoxOrInItsGarage)
{
    const struct
    {
        const char* name;
        int32_t session;
        int32_t phase;
        int32_t startMode;
        bool network;
        bool menus;
        bool pitStart;
        int32_t slot;
        Spot spot;
    } cases[] = {
        {"practice: the garage", GSESS_PRACTICE1, GPHASE_GREEN, GSTART_FORMATION, false, false, false, 1,
         Spot::Garage},
        {"practice online: still the garage", GSESS_PRACTICE1, GPHASE_GREEN, GSTART_FORMATION, true, false, false,
         1, Spot::Garage},
        {"formation mode restarts on the grid", GSESS_RACE1, GPHASE_GREEN, GSTART_FORMATION, false, false, false, 1,
         Spot::Grid},
        {"formation mode online too", GSESS_RACE2, GPHASE_SAFETY_CAR, GSTART_FORMATION, true, false, false, 1,
         Spot::Grid},
        {"standing start before the race: the grid", GSESS_RACE1, GPHASE_BEFORE, GSTART_STANDING, false, false,
         false, 1, Spot::Grid},
        {"standing start in the walk-through", GSESS_RACE1, GPHASE_WALKTHROUGH, GSTART_STANDING, false, false,
         false, 1, Spot::Grid},
        // A race without a walk-through begins in its countdown: the field lines up, it does
        // not wait in the garages.
        {"standing start in the countdown: the grid", GSESS_RACE1, GPHASE_COUNTDOWN, GSTART_STANDING, false,
         false, false, 1, Spot::Grid},
        {"standing start online in the countdown: the grid", GSESS_RACE1, GPHASE_COUNTDOWN, GSTART_STANDING,
         true, false, false, 1, Spot::Grid},
        {"standing start online in the race: the pit box", GSESS_RACE1, GPHASE_GREEN, GSTART_STANDING, true,
         false, false, 1, Spot::Pit},
        {"rolling start in the countdown: the grid", GSESS_RACE1, GPHASE_COUNTDOWN, GSTART_ROLLING, false, false,
         false, 1, Spot::Grid},
        {"rolling start in the race: the garage", GSESS_RACE1, GPHASE_GREEN, GSTART_ROLLING, false, false, false,
         1, Spot::Garage},
        {"online player under the menus: the garage", GSESS_RACE1, GPHASE_GREEN, GSTART_FORMATION, true, true,
         false, 0, Spot::Garage},
        {"online player under the menus before the race", GSESS_RACE1, GPHASE_BEFORE, GSTART_STANDING, true, true,
         false, 0, Spot::Garage},
        {"single player under the menus keeps the grid", GSESS_RACE1, GPHASE_GREEN, GSTART_FORMATION, false, true,
         false, 0, Spot::Grid},
        {"online under the menus, another car: the grid", GSESS_RACE1, GPHASE_BEFORE, GSTART_STANDING, true, true,
         false, 1, Spot::Grid},
        {"pit starter lines up before the formation lap", GSESS_RACE1, GPHASE_BEFORE, GSTART_FORMATION, false,
         false, true, 1, Spot::Grid},
        {"pit starter in the race: the pit box", GSESS_RACE1, GPHASE_GREEN, GSTART_FORMATION, false, false, true, 1,
         Spot::Pit},
        {"pit starter with a standing start: the pit box", GSESS_RACE1, GPHASE_BEFORE, GSTART_STANDING, false,
         false, true, 1, Spot::Pit},
    };
    for (const auto& c : cases)
    {
        gGameState.mSession = c.session;
        gGameState.mPhase = c.phase;
        gGameState.mStartMode = c.startMode;
        gGameState.mMenuMode = c.menus;
        gNetComm.SetMode(c.network ? NETCOMM_MODE_SERVER : NETCOMM_MODE_NONE);
        Slot& slot = gSlots[c.slot];
        slot.mPitStart = c.pitStart;
        EXPECT_EQ(Answer(slot), c.spot) << c.name;
        slot.mPitStart = false;
    }
    gNetComm.SetMode(NETCOMM_MODE_NONE);
}

// The formation lap's first 2 s still count as the grid stage; a pit starter leaves for the
// pits once race control has a skip pending, and at once on the other machines.
TEST_F(StewardStartPositionsTest, APitStarterLinesUpOnlyAtTheFormationLapsStartUnlessItIsSkipped)
{
    const struct
    {
        const char* name;
        float sincePhaseStart;
        int32_t mode;
        float skipTime;
        Spot spot;
    } cases[] = {
        {"1 s into the lap", 1.0f, 3, FLT_MAX, Spot::Grid},
        {"3 s into the lap", 3.0f, 3, FLT_MAX, Spot::Pit},
        {"skip pending on race control", 1.0f, 3, 105.0f, Spot::Pit},
        {"a client does not know of a skip", 1.0f, 2, FLT_MAX, Spot::Pit},
    };
    gGameState.mSession = GSESS_RACE1;
    gGameState.mPhase = GPHASE_FORMATION;
    gGameState.mStartMode = GSTART_ROLLING;
    Slot& slot = gSlots[1];
    slot.mPitStart = true;
    for (const auto& c : cases)
    {
        gSteward.mPhaseStart = static_cast<float>(gSimClock.mTime) - c.sincePhaseStart;
        gGameState.mMode = c.mode;
        gSteward.mSkipTime = c.skipTime;
        EXPECT_EQ(Answer(slot), c.spot) << c.name;
    }
    slot.mPitStart = false;
}

// The safety car stands on its spot ahead of the grid only before it leads a formation lap;
// otherwise it waits in its garage: put back on its spot ahead of the pole when it parked at
// the formation lap's end, it stood on the track through the race.
TEST_F(StewardStartPositionsTest, TheSafetyCarWaitsOnItsSpotOnlyToLeadAFormationLap)
{
    const struct
    {
        const char* name;
        int32_t phase;
        int32_t startMode;
        Spot spot;
    } cases[] = {
        {"before a rolling start", GPHASE_BEFORE, GSTART_ROLLING, Spot::Grid},
        {"the walk-through before a formation lap", GPHASE_WALKTHROUGH, GSTART_FORMATION, Spot::Grid},
        {"parked in the formation lap", GPHASE_FORMATION, GSTART_FORMATION, Spot::Garage},
        {"the countdown after a formation lap", GPHASE_COUNTDOWN, GSTART_FORMATION, Spot::Garage},
        {"before a standing start", GPHASE_BEFORE, GSTART_STANDING, Spot::Garage},
        {"the race", GPHASE_GREEN, GSTART_FORMATION, Spot::Garage},
    };
    Slot& safetyCar = gDynMan.RASlot(AV_SAFETY_CAR);
    const int32_t garage = safetyCar.mGarageIndex;
    const int32_t spot = safetyCar.mGarageSpot;
    safetyCar.mGarageIndex = 0;
    safetyCar.mGarageSpot = 2;
    gGameState.mSession = GSESS_RACE1;
    gSteward.mPhaseStart = static_cast<float>(gSimClock.mTime) - 1.0f;
    for (const auto& c : cases)
    {
        gGameState.mPhase = c.phase;
        gGameState.mStartMode = c.startMode;
        EXPECT_EQ(Answer(safetyCar), c.spot) << c.name;
    }
    safetyCar.mGarageIndex = garage;
    safetyCar.mGarageSpot = spot;
}

// Before a weekend's grid is set (its practice) a car has no start place: it has no grid
// spot and is on none, where the database was asked for spot -2 and reported it.
TEST_F(StewardStartPositionsTest, ACarWithoutAStartPlaceHasNoGridSpot)
{
    const struct
    {
        int32_t startPlace;
        bool placed;
        float z;
    } cases[] = {{-1, false, 1.0f}, {0, false, 1.0f}, {105, false, 1.0f}, {1, true, 1.0f}, {2, true, 9.0f}};
    Slot& slot = gSlots[1];
    const int32_t kept = slot.mScore.mStartPlace;
    for (const auto& c : cases)
    {
        slot.mScore.mStartPlace = c.startPlace;
        Vector3 pos;
        Vector3 ori;
        EXPECT_EQ(gSteward.GetGridPosition(slot, pos, ori), c.placed) << c.startPlace;
        EXPECT_FLOAT_EQ(pos.z, c.z) << c.startPlace;
        // Standing still on the pole spot lines up only the car whose spot it is.
        slot.mVehicle.PlaceAt({0.0f, 0.0f, 1.0f}, ori);
        EXPECT_EQ(slot.mScore.CheckLinedUp(false, false), c.placed && c.startPlace == 1) << c.startPlace;
    }
    slot.mScore.mStartPlace = kept;
}

} // namespace
} // namespace qorv
