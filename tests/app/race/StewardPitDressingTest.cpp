// The garages' dressing: an occupied pit shows its tent behind an open door, a free one its
// closed door, crews shown only while they work; the pieces are forgotten with the session.
#include "app/support/RaceField.h"

#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkScene.h"

#include <gtest/gtest.h>

#include <memory>

namespace qorv
{
namespace
{

class StewardPitDressingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"PDOOR00", "PTENT00", "PCREW00", "PDOOR01", "PTENT01", "PCREW01", "PDOOR51"})
            mScene.AddInstance(std::make_unique<zelkInstance>(name));
        gSteward.LoadPitDressing(&mScene);
        gSlots[0].mGarageIndex = 0;
        gSlots[1].mGarageIndex = 0;
    }
    void TearDown() override
    {
        gSteward.LoadPitDressing(nullptr);
        gSlots[0].mGarageIndex = -1;
        gSlots[1].mGarageIndex = -1;
    }
    bool Shown(const char* name) const { return mScene.FindInstance(name, nullptr)->IsVisible(); }

    test::RaceField mField{2};
    zelkScene mScene;
};

TEST_F(StewardPitDressingTest, AnOccupiedPitHidesItsDoorAndShowsItsTentAFreeOneTheOpposite)
{
    gSteward.ShowPitCrew(0);
    gSteward.ShowPitCrew(1);
    gSteward.UpdatePitDressing();
    EXPECT_FALSE(Shown("PDOOR00"));
    EXPECT_TRUE(Shown("PTENT00"));
    EXPECT_TRUE(Shown("PDOOR01"));
    EXPECT_FALSE(Shown("PTENT01"));
    EXPECT_TRUE(Shown("PDOOR51"));
    // Every crew goes back in.
    EXPECT_FALSE(Shown("PCREW00"));
    EXPECT_FALSE(Shown("PCREW01"));

    // The cars leave pit 0 for pit 1.
    gSlots[0].mGarageIndex = 1;
    gSlots[1].mGarageIndex = 1;
    gSteward.UpdatePitDressing();
    EXPECT_TRUE(Shown("PDOOR00"));
    EXPECT_FALSE(Shown("PTENT00"));
    EXPECT_FALSE(Shown("PDOOR01"));
    EXPECT_TRUE(Shown("PTENT01"));
}

TEST_F(StewardPitDressingTest, ACrewIsShownAndHiddenByItsPitAndAPitOutsideTheLaneIsIgnored)
{
    gSteward.HidePitCrew(0);
    gSteward.ShowPitCrew(1);
    EXPECT_FALSE(Shown("PCREW00"));
    EXPECT_TRUE(Shown("PCREW01"));
    gSteward.HidePitCrew(1);
    EXPECT_FALSE(Shown("PCREW01"));
    // Pits without pieces and past the lane's 52 change nothing.
    for (const int32_t pit : {-1, 2, 51, 52, 1000})
    {
        gSteward.ShowPitCrew(pit);
        gSteward.HidePitCrew(pit);
    }
    EXPECT_FALSE(Shown("PCREW00"));
}

TEST_F(StewardPitDressingTest, TheSessionsEndForgetsThePieces)
{
    gSteward.HidePitCrew(0);
    gSteward.Post();
    gSteward.ShowPitCrew(0);
    gSteward.UpdatePitDressing();
    EXPECT_TRUE(Shown("PDOOR00"));
    EXPECT_FALSE(Shown("PCREW00"));
}

} // namespace
} // namespace qorv
