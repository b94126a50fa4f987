// The garages' dressing: an occupied pit shows its tent behind an open door, a free one its
// closed door, crews shown only while they work; the pieces are forgotten with the session.
#include "app/support/PitOrder.h"
#include "app/support/RaceField.h"

#include "app/player/GameDatabase.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkScene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// The scene holds a door, a tent and a crew for pits 0 and 1 and only a door for pit 51. Both cars
// start in pit 0, which leaves pit 1 free. The steward looks the pieces up by name in
// LoadPitDressing, so the scene must be filled first.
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
        // Passing null makes the steward drop the pieces while the scene that owns them is still
        // alive; the scene is destroyed only after TearDown.
        gSteward.LoadPitDressing(nullptr);
        gSlots[0].mGarageIndex = -1;
        gSlots[1].mGarageIndex = -1;
    }
    // The lookup result is used unchecked, so the name must be one that SetUp added.
    bool Shown(const char* name) const { return mScene.FindInstance(name, nullptr)->IsVisible(); }

    test::RaceField mField{2};
    zelkScene mScene;
};

TEST_F(StewardPitDressingTest, AnOccupiedPitHidesItsDoorAndShowsItsTentAFreeOneTheOpposite)
{
    // Both crews are brought out first, so finding them hidden afterwards shows that the update
    // put them in, whether their pit is occupied or free.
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
    // The cars share pit 0, so both have to move before it counts as free.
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
        // Pit 2 has no pieces, 51 has a door but no crew, and 52 is the first past the lane.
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
    // Pit 0 is still occupied, so an update that still knew the pieces would hide its door. The
    // door staying visible and the crew staying hidden show that neither call reached the scene.
    gSteward.UpdatePitDressing();
    EXPECT_TRUE(Shown("PDOOR00"));
    EXPECT_FALSE(Shown("PCREW00"));
}

// Three pits with boxes and three garage spots each; the pit order names its teams.
class StewardReassignGaragesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The spots must exist before their positions are written below. Pit g stands at x = 10g
        // and z = -5, with its garage spots at z = 1, 4 and 7.
        gAIDatabase.AllocateSpots();
        for (int32_t g = 0; g < 3; ++g)
        {
            gAIDatabase.mPitSpots[static_cast<size_t>(g)].mPos = {10.0f * g, 0.0f, -5.0f};
            for (int32_t k = 0; k < 3; ++k)
                gAIDatabase.mGarageSpots[test::GarageSpotIndex(g, k)].mPos = {10.0f * g, 0.0f,
                                                                              3.0f * k + 1.0f};
        }
        // A team's place in this order is its garage: Falcon, second, gives slot 0 garage 1, and
        // Alpha gives slot 1 garage 0.
        test::SetPitOrder({"Alpha", "Falcon"});
        test::PreparePitSlot(gSlots[0], "Falcon", 12);
        test::PreparePitSlot(gSlots[1], "Alpha", 20);
    }
    void TearDown() override
    {
        gSteward.Post();
        gGameDatabase.Clear();
        gAIDatabase.Post();
        for (int32_t id = 0; id < 2; ++id)
            test::PreparePitSlot(gSlots[id], "", -1);
    }
    static Vector3 Where(const Slot& slot)
    {
        Vector3 pos;
        Vector3 angles;
        slot.mVehicle.GetReferencePose(pos, angles);
        return pos;
    }

    test::RaceField mField{2};
};

TEST_F(StewardReassignGaragesTest, ACarInItsGarageMovesIntoItsNewOneACarOnTheTrackStaysWhereItIs)
{
    Vector3 pos;
    Vector3 ori;
    // The call both assigns the garage index and returns the pose; the car is not in its garage
    // until PlaceAt puts it there.
    gSteward.GetGaragePosition(gSlots[0], pos, ori);
    ASSERT_EQ(gSlots[0].mGarageIndex, 1);
    gSlots[0].mVehicle.PlaceAt(pos, ori);
    gSteward.GetGaragePosition(gSlots[1], pos, ori);
    ASSERT_EQ(gSlots[1].mGarageIndex, 0);
    const Vector3 onTrack{200.0f, 0.0f, 200.0f};
    // Slot 1 has a garage assigned but stands far from it, so its index must change below while
    // its position does not.
    gSlots[1].mVehicle.PlaceAt(onTrack, {});

    test::SetPitOrder({"Falcon", "Alpha"});
    gSteward.ReassignGarages();
    EXPECT_EQ(gSlots[0].mGarageIndex, 0);
    EXPECT_EQ(gSlots[1].mGarageIndex, 1);
    EXPECT_TRUE(gSlots[0].mVehicle.IsInGarage());
    // The limit is on the squared length, so the car may be off by at most 0.01.
    EXPECT_LT((Where(gSlots[1]) - onTrack).LengthSquared(), 1e-4f);
}

// The logos' year text: the four-digit run that starts latest, never the name's first
// character's; a name without one, or shorter than four characters, gives what it has.
TEST(StewardPitLogoTest, TheYearTextIsTheLatestFourDigitRunElseTheNamesStart)
{
    const struct
    {
        const char* name;
        const char* year;
    } cases[] = {
        {"Chicane 1998 Season", "1998"},
        {"Cup 2006", "2006"},
        {"1998 to 2006 Cup", "2006"},
        {"199871", "9871"},
        {"2006", "2006"},
        {"Chicane Touring Cars", "Chic"},
        {"Cup", "Cup"},
        {"", ""},
    };
    // In "199871" the runs start at the first, second and third characters, and the latest gives
    // "9871". "2006" has only the run at its first character, which does not count, yet the
    // fallback to the first four characters gives the same text.
    for (const auto& c : cases)
        EXPECT_EQ(Steward::PitLogoYear(c.name), c.year) << c.name;
}

TEST(StewardPitLogoTest, AnyPitBoxTriesTheTeamsYearLogoThenItsLogoThenItsOwnTexture)
{
    // The team is cut to its first four characters, "Kest".
    EXPECT_EQ(Steward::PitLogoTextures("Kestrel Racing", "2006", "PBOX07"),
              (std::vector<std::string>{"LogoKest2006.bmp", "LogoKest.bmp", "PBOX07.bmp"}));
    // A shorter team name is used whole. Without a year the first two names are equal, and both
    // stay in the list, which keeps its three entries.
    EXPECT_EQ(Steward::PitLogoTextures("KR", "", "PBOX51"),
              (std::vector<std::string>{"LogoKR.bmp", "LogoKR.bmp", "PBOX51.bmp"}));
}

} // namespace
} // namespace qorv
