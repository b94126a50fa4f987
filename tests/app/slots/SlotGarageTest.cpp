#include "app/support/PitOrder.h"
#include "app/support/RaceField.h"

#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/race/Steward.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace qorv;

namespace
{

// Three cars and a track whose first three garages have pit boxes and three garage spots
// each; the pit order names "Alpha" (two cars) and "Falcon" (three cars).
class SlotGarageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gAIDatabase.AllocateSpots();
        for (int32_t g = 0; g < 3; ++g)
        {
            SetPitBox(g, true);
            for (int32_t k = 0; k < 3; ++k)
                gAIDatabase.mGarageSpots[test::GarageSpotIndex(g, k)].mPos = {10.0f * g, 0.0f, 3.0f * k + 1.0f};
        }
        test::SetPitOrder({"Alpha", "Falcon"}, {"2", "3"});
        for (int32_t id = 0; id < 3; ++id)
            test::PreparePitSlot(gSlots[id], "", 20 + 2 * id);
    }
    void TearDown() override
    {
        gSteward.Post();
        gGameDatabase.Clear();
        gAIDatabase.Post();
        for (int32_t id = 0; id < 3; ++id)
            test::PreparePitSlot(gSlots[id], "", -1);
    }
    // Only the first garage has a box, and only its first spot: room for one car.
    static void OneGarageOfOneSpot()
    {
        for (int32_t g = 1; g < 3; ++g)
            SetPitBox(g, false);
        for (int32_t k = 1; k < 3; ++k)
            gAIDatabase.mGarageSpots[test::GarageSpotIndex(0, k)].mPos = {};
        test::SetPitOrder({"Alpha"}, {"1"});
    }
    static void SetPitBox(int32_t garage, bool present)
    {
        gAIDatabase.mPitSpots[static_cast<size_t>(garage)].mPos =
            present ? Vector3{10.0f * garage, 0.0f, -5.0f} : Vector3{};
    }

    test::RaceField mField{3};
};

TEST_F(SlotGarageTest, CarsOfOnePitGroupTakeTheirSpotsInNumberOrder)
{
    test::PreparePitSlot(gSlots[0], "Falcon", 12);
    test::PreparePitSlot(gSlots[1], "FALCON", 13);
    test::PreparePitSlot(gSlots[2], "falcon", 3);
    EXPECT_TRUE(gSlots[0].AssignGarageLocation());
    EXPECT_TRUE(gSlots[1].AssignGarageLocation());
    EXPECT_TRUE(gSlots[2].AssignGarageLocation());
    EXPECT_EQ(gSlots[0].mGarageIndex, 1);
    EXPECT_EQ(gSlots[0].mGarageSpot, 2);
    EXPECT_EQ(gSlots[1].mGarageIndex, 1);
    EXPECT_EQ(gSlots[1].mGarageSpot, 0);
    // An odd number below 13 starts at the near spot, takes 0 and 2 taken, ends at 1.
    EXPECT_EQ(gSlots[2].mGarageIndex, 1);
    EXPECT_EQ(gSlots[2].mGarageSpot, 1);
}

TEST_F(SlotGarageTest, AGarageWithoutAPitBoxIsNeverChosen)
{
    SetPitBox(1, false);
    test::PreparePitSlot(gSlots[0], "Falcon", 12);
    EXPECT_FALSE(gSlots[0].AssignGarageLocation());
    EXPECT_NE(gSlots[0].mGarageIndex, 1);
    EXPECT_EQ(gSlots[0].mGarageIndex, 0);
    EXPECT_EQ(gSlots[0].mGarageSpot, 2);
}

TEST_F(SlotGarageTest, FallBackToTheFirstFreeListedSpotThenToUnlistedOnes)
{
    // Garage 0 lists one spot, garage 1 one; only garages 0 and 1 have pit boxes.
    test::SetPitOrder({"Alpha", "Falcon"}, {"1", "1"});
    SetPitBox(2, false);
    // Even numbers from 13 on start at the near spot. Slot 0 starts at garage 0 (its ID
    // mod 51) and takes its one listed spot.
    EXPECT_FALSE(gSlots[0].AssignGarageLocation());
    EXPECT_EQ(gSlots[0].mGarageIndex, 0);
    EXPECT_EQ(gSlots[0].mGarageSpot, 0);
    // Slot 1 starts at garage 1 and takes its listed spot.
    EXPECT_FALSE(gSlots[1].AssignGarageLocation());
    EXPECT_EQ(gSlots[1].mGarageIndex, 1);
    EXPECT_EQ(gSlots[1].mGarageSpot, 0);
    // Slot 2's own garage has no pit box and every listed spot is taken: the first unlisted
    // spot of the first garage.
    EXPECT_FALSE(gSlots[2].AssignGarageLocation());
    EXPECT_EQ(gSlots[2].mGarageIndex, 0);
    EXPECT_EQ(gSlots[2].mGarageSpot, 2);
}

TEST_F(SlotGarageTest, MoreCarsThanSpotsIsReportedAndGivesNone)
{
    OneGarageOfOneSpot();
    EXPECT_FALSE(gSlots[0].AssignGarageLocation());
    EXPECT_EQ(gSlots[0].mGarageSpot, 0);

    test::BoxProbe probe;
    EXPECT_FALSE(gSlots[1].AssignGarageLocation());
    EXPECT_NE(probe.LastText().find("more vehicles than available pit/garage spots"), std::string::npos);
    EXPECT_EQ(gSlots[1].mGarageIndex, -1);
    EXPECT_EQ(gSlots[1].mGarageSpot, -1);
}

// The 104-car race looked at the garage of every car without one each tick: each look searched
// every garage again and reported the shortage again.
TEST_F(SlotGarageTest, ACarWithoutASpotAsksAgainOnlyOnceAGarageIsGivenUp)
{
    OneGarageOfOneSpot();
    EXPECT_FALSE(gSlots[0].AssignGarageLocation());
    EXPECT_EQ(gSlots[0].mGarageIndex, 0);

    test::BoxProbe probe;
    Vector3 pos;
    Vector3 ori;
    for (int32_t look = 0; look < 3; ++look)
    {
        gSteward.GetGaragePosition(gSlots[1], pos, ori);
        gSteward.GetPitPosition(gSlots[1], pos, ori);
    }
    EXPECT_EQ(probe.Count(), 1u);
    EXPECT_EQ(gSlots[1].mGarageIndex, -1);

    gSlots[0].UnsetGarage();
    gSteward.GetGaragePosition(gSlots[1], pos, ori);
    EXPECT_EQ(gSlots[1].mGarageIndex, 0);
    EXPECT_EQ(gSlots[1].mGarageSpot, 0);
    EXPECT_EQ(probe.Count(), 1u);
}

TEST_F(SlotGarageTest, TheGarageSpotIsAssignedWhenFirstAskedFor)
{
    test::PreparePitSlot(gSlots[0], "Alpha", 12);
    Vector3 pos;
    Vector3 ori;
    gSteward.GetGaragePosition(gSlots[0], pos, ori);
    EXPECT_EQ(gSlots[0].mGarageIndex, 0);
    EXPECT_EQ(gSlots[0].mGarageSpot, 2);
    EXPECT_EQ(pos.z, 7.0f);
    gSteward.GetPitPosition(gSlots[0], pos, ori);
    EXPECT_EQ(pos.z, -5.0f);
}

TEST_F(SlotGarageTest, ThePitOrderKeepsTheDefaultShareForAValueOutOfBounds)
{
    test::SetPitOrder({"Alpha", "Falcon"}, {"5", "3"});
    EXPECT_STREQ(gSteward.GetPitTeamName(0), "Alpha");
    EXPECT_EQ(gSteward.GetPitShareCount(0), gPlrFile.GAMEOPT_vehicles_per_pit.Get());
    EXPECT_EQ(gSteward.GetPitShareCount(1), 3);
    EXPECT_EQ(gSteward.GetPitTeamName(2), nullptr);
    EXPECT_EQ(gSteward.GetPitShareCount(7), gPlrFile.GAMEOPT_vehicles_per_pit.Get());
}

TEST_F(SlotGarageTest, ASharingListOfAnotherLengthIsTracedAndTheOrderStillLoads)
{
    test::BoxProbe probe;
    test::SetPitOrder({"Alpha", "Falcon", "Kestrel"}, {"2", "3"});
    EXPECT_STREQ(gSteward.GetPitTeamName(2), "Kestrel");
    EXPECT_EQ(gSteward.GetPitShareCount(0), 2);
    EXPECT_EQ(gSteward.GetPitShareCount(1), 3);
    EXPECT_EQ(gSteward.GetPitShareCount(2), gPlrFile.GAMEOPT_vehicles_per_pit.Get());
    EXPECT_EQ(probe.Count(), 0u);
}

} // namespace
