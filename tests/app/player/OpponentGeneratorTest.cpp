// The field, the player's car and the grid of a session outside a season.
#include "app/player/OpponentGenerator.h"

#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/GridFixture.h"
#include "engine/util/RandomTable.h"
#include "framework/GameRand.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

class OpponentGeneratorTest : public test::GridFixture
{
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        gRandomTable.Init();
        gRandomTable.SetIndex(0);
        GameSrand(7);
    }
    void UseCars(const std::vector<test::TestCar>& cars)
    {
        mPaths = LoadCars(cars);
        gPlrFile.DRIVER_vehicle_file.Set(mPaths[0].c_str());
    }
    // The vehicle files of slots 0..n-1 without their folders.
    static std::vector<std::string> FieldFiles()
    {
        std::vector<std::string> files;
        for (int32_t i = 0; i < gNumVehicles; ++i)
            files.push_back(gSlots[i].GetUnpathedVehicleFile());
        return files;
    }
    static std::vector<int32_t> SlotPlaces()
    {
        std::vector<int32_t> places;
        for (int32_t i = 0; i < gNumVehicles; ++i)
            places.push_back(gSlots[i].mScore.mPlace);
        return places;
    }
    static void Mode(int32_t mode) { gPlrFile.GAMEOPT_settings_type.Set(mode); }

    std::vector<std::string> mPaths;
};

const std::vector<test::TestCar> kFourCars = {{"Own.car", "1", "TOURING", "Own Driver", 90},
                                              {"Fast.car", "2", "TOURING", "Fast Driver", 70},
                                              {"Mid.car", "3", "TOURING", "Mid Driver", 80},
                                              {"Slow.car", "4", "TOURING", "Slow Driver", 95}};

TEST_F(OpponentGeneratorTest, TheGameModeDecidesHowManyCarsRun)
{
    UseCars(kFourCars);
    for (int32_t mode : {SETTING_TIMETRIAL, SETTING_DRIVERDUEL, SETTING_DRIVINGSCHOOL})
    {
        Mode(mode);
        gDynMan.SetNumVehicles(6);
        GenerateSlotData("TOURING");
        EXPECT_EQ(1, gNumVehicles) << mode;
        EXPECT_EQ(CONTROL_PLAYER, gSlots[0].mVehicle.GetControl());
        EXPECT_STREQ("Own.car", gSlots[0].GetUnpathedVehicleFile());
    }
    Mode(SETTING_TESTDAY);
    gPlrFile.GAMEOPT_private_test_day.Set(1);
    GenerateSlotData("TOURING");
    EXPECT_EQ(1, gNumVehicles);
    gPlrFile.GAMEOPT_private_test_day.Set(0);
    for (int32_t run = 0; run < 20; ++run)
    {
        GenerateSlotData("TOURING");
        EXPECT_GE(gNumVehicles, 3);
        EXPECT_LE(gNumVehicles, 5);
    }
}

TEST_F(OpponentGeneratorTest, AFieldIsDrawnAndSortedByRating)
{
    UseCars(kFourCars);
    gGameDatabase.AddNode("FieldSelection", "fastest", nullptr, nullptr);
    Mode(SETTING_QUICKRACE);
    gDynMan.SetNumVehicles(4);
    GenerateSlotData("TOURING");
    // Every other car once, fastest first; the player's own car is not drawn while others are.
    EXPECT_EQ((std::vector<std::string>{"Own.car", "Fast.car", "Mid.car", "Slow.car"}), FieldFiles());
    for (int32_t i = 1; i < 4; ++i)
    {
        EXPECT_EQ(CONTROL_AI, gSlots[i].mVehicle.GetControl());
        EXPECT_EQ(i, gSlots[i].ID());
    }
    // The same data give the same field again.
    GenerateSlotData("TOURING");
    EXPECT_EQ((std::vector<std::string>{"Own.car", "Fast.car", "Mid.car", "Slow.car"}), FieldFiles());
}

TEST_F(OpponentGeneratorTest, ThePlayersCarIsDrawnAfterEveryCarPickedOnce)
{
    UseCars(
        {{"Own.car", "1", "TOURING", "Own Driver", 60}, {"Other.car", "2", "TOURING", "Other Driver", 90}});
    gGameDatabase.AddNode("FieldSelection", "FASTEST", nullptr, nullptr);
    OpponentGenerator generator;
    // Other (0 -> 2), Other (2 -> 4), Own (3), Other (4).
    ASSERT_EQ(4, generator.GenerateOpponents(4, mPaths[0].c_str(), "TOURING"));
    std::map<std::string, int> picks;
    for (int32_t i = 0; i < 4; ++i)
        ++picks[gVehMan.GetVehicle(generator.GetOpponent(i))->mFilePath.c_str()];
    EXPECT_EQ(3, picks[mPaths[1]]);
    EXPECT_EQ(1, picks[mPaths[0]]);
    // Own has the smaller comparative time: first in the sorted field.
    EXPECT_EQ(gVehMan.FindIndex(mPaths[0].c_str()), generator.GetOpponent(0));
    // Past the field: reported, and vehicle 0.
    test::BoxProbe probe;
    EXPECT_EQ(0, generator.GetOpponent(4));
    EXPECT_EQ(test::AssertBoxText("!\"Asking opponent generator for more opponents than were generated\""),
              probe.LastText());
}

TEST_F(OpponentGeneratorTest, AClassCapLetsOneCarOverBeforeItWeighs)
{
    UseCars({{"Own.car", "1", "OTHER", "Own Driver"},
             {"X1.car", "2", "XCLASS TOURING", "X1 Driver"},
             {"X2.car", "3", "TOURING XCLASS", "X2 Driver"},
             {"X3.car", "4", "XCLASS", "X3 Driver"},
             {"Y1.car", "5", "YCLASS", "Y1 Driver"},
             {"XX.car", "6", "XCLASSIC", "XX Driver"}});
    AddTrack("Capped", "  Max Vehicles Per Class\n  {\n    XCLASS = 2\n  }\n");
    gGameDatabase.AddNode("FieldSelection", "FASTEST", nullptr, nullptr);
    OpponentGenerator generator;
    ASSERT_EQ(5, generator.GenerateOpponents(5, mPaths[0].c_str(), "OR: XCLASS OR: YCLASS"));
    std::map<std::string, int> picks;
    for (int32_t i = 0; i < 5; ++i)
        ++picks[gVehMan.GetVehicle(generator.GetOpponent(i))->mFilePath.c_str()];
    // Three X cars (the third one before the cap weighs), then Y and XX (not of class X);
    // the player's car and a fourth X car stay out.
    EXPECT_EQ(3, picks[mPaths[1]] + picks[mPaths[2]] + picks[mPaths[3]]);
    EXPECT_EQ(1, picks[mPaths[4]]);
    EXPECT_EQ(1, picks[mPaths[5]]);
    EXPECT_EQ(0, picks[mPaths[0]]);
}

TEST_F(OpponentGeneratorTest, NoVehicleForTheFilterLeavesThePlayerAlone)
{
    UseCars(kFourCars);
    Mode(SETTING_QUICKRACE);
    gDynMan.SetNumVehicles(4);
    test::BoxProbe probe;
    GenerateSlotData("RALLY");
    EXPECT_EQ(test::AssertBoxText("!\"No vehicles exist that satisfy filter passed to GenerateOpponents\""),
              probe.LastText());
    EXPECT_EQ(1, gNumVehicles);
    EXPECT_STREQ("Own.car", gSlots[0].GetUnpathedVehicleFile());
}

TEST_F(OpponentGeneratorTest, WithoutALocalPlayerSlotZeroIsTheProfilesCarUnderAI)
{
    UseCars(kFourCars);
    Mode(SETTING_QUICKRACE);
    gDynMan.mLocalPlayer = false;
    gDynMan.SetNumVehicles(3);
    GenerateSlotData("TOURING");
    EXPECT_EQ(3, gNumVehicles);
    EXPECT_EQ(CONTROL_AI, gSlots[0].mVehicle.GetControl());
    EXPECT_STREQ("Own.car", gSlots[0].GetUnpathedVehicleFile());
    EXPECT_EQ(CONTROL_AI, gSlots[2].mVehicle.GetControl());
}

// The car slot 0 takes is known to the draw, so no car runs twice: the profile's car under the
// computer (a car drawn for slot 0 went under it, and a second copy of the car drawn for slot 0
// ran in the field: the auto-launched race had the same car and driver twice), and a local
// player's current car when the profile names none (the sample's quick race ran the player's
// car 3 a second time). Without a local player, a profile whose car is not installed leaves
// slot 0 to the draw.
TEST_F(OpponentGeneratorTest, NoCarRunsTwice)
{
    struct Case
    {
        bool local;
        const char* profileCar; // nullptr keeps the fixture's own car
        bool ownCarInSlot0;
    };
    const Case cases[] = {
        {false, nullptr, true},
        {false, "GAMEDATA\\TEAMS\\Gone.car", false},
        {true, "", true},
    };
    UseCars(kFourCars);
    Mode(SETTING_QUICKRACE);
    gVehMan.SelectByName(mPaths[0].c_str());
    const std::string ownCar = gPlrFile.DRIVER_vehicle_file.Get().c_str();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.local << " " << (c.profileCar ? c.profileCar : "own"));
        gDynMan.mLocalPlayer = c.local;
        gPlrFile.DRIVER_vehicle_file.Set(c.profileCar != nullptr ? c.profileCar : ownCar.c_str());
        for (const uint32_t seed : {1u, 2u, 3u, 4u, 5u})
        {
            GameSrand(seed);
            gDynMan.SetNumVehicles(4);
            GenerateSlotData("TOURING");
            ASSERT_EQ(4, gNumVehicles);
            std::vector<std::string> files = FieldFiles();
            if (c.ownCarInSlot0)
            {
                EXPECT_EQ("Own.car", files[0]) << seed;
            }
            std::sort(files.begin(), files.end());
            EXPECT_EQ((std::vector<std::string>{"Fast.car", "Mid.car", "Own.car", "Slow.car"}), files) << seed;
        }
    }
}

// A field larger than the cars the filter leaves drew a car, and so its driver, a second time
// (the sample weekend listed "Tomas Ferreira" sixth and seventh): the field is the cars there
// are, each once, beside the player's own; with his car the only one, he races alone.
TEST_F(OpponentGeneratorTest, AFieldLargerThanTheCarsRunsEachCarOnce)
{
    UseCars(kFourCars);
    Mode(SETTING_RACE);
    for (const bool local : {true, false})
    {
        SCOPED_TRACE(local ? "local player" : "no local player");
        gDynMan.mLocalPlayer = local;
        for (const uint32_t seed : {1u, 2u, 3u})
        {
            GameSrand(seed);
            gDynMan.SetNumVehicles(8);
            GenerateSlotData("TOURING");
            ASSERT_EQ(4, gNumVehicles) << seed;
            std::vector<std::string> files = FieldFiles();
            EXPECT_EQ("Own.car", files[0]) << seed;
            std::sort(files.begin(), files.end());
            EXPECT_EQ((std::vector<std::string>{"Fast.car", "Mid.car", "Own.car", "Slow.car"}), files) << seed;
        }
    }
    gDynMan.mLocalPlayer = true;
    UseCars({{"Own.car", "1", "TOURING", "Own Driver", 90}, {"Other.car", "2", "RALLY", "Other Driver", 80}});
    gDynMan.SetNumVehicles(4);
    GenerateSlotData("TOURING");
    EXPECT_EQ(1, gNumVehicles);
    EXPECT_STREQ("Own.car", gSlots[0].GetUnpathedVehicleFile());
}

TEST_F(OpponentGeneratorTest, TheStartingPositionOptionPlacesThePlayer)
{
    UseCars(kFourCars);
    Mode(SETTING_QUICKRACE);
    gDynMan.SetNumVehicles(4);
    GenerateSlotData("TOURING");
    gDynMan.MapSlots();
    struct Case
    {
        int32_t option;
        std::vector<int32_t> places;
    };
    for (const Case& c : {Case{1, {1, 2, 3, 4}}, Case{3, {3, 1, 2, 4}}, Case{9, {4, 1, 2, 3}}})
    {
        gPlrFile.GAMEOPT_quick_race_starting_pos.Set(c.option);
        SetStartingOrderFromOption();
        EXPECT_EQ(c.places, SlotPlaces()) << c.option;
        EXPECT_EQ(c.places[0], gSlots[0].mScore.mStartPlace);
        EXPECT_FLOAT_EQ(-1.0f, gSlots[1].mScore.mStartTime);
    }
    gPlrFile.GAMEOPT_quick_race_starting_pos.Set(0);
    for (int32_t run = 0; run < 10; ++run)
    {
        SetStartingOrderFromOption();
        std::vector<int32_t> places = SlotPlaces();
        std::sort(places.begin(), places.end());
        EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4}), places);
    }
    // Outside modes 1 to 5 the grid is left alone, and an empty field draws nothing.
    Mode(SETTING_TIMETRIAL);
    gPlrFile.GAMEOPT_quick_race_starting_pos.Set(1);
    const std::vector<int32_t> before = SlotPlaces();
    SetStartingOrderFromOption();
    EXPECT_EQ(before, SlotPlaces());
    Mode(SETTING_QUICKRACE);
    gPlrFile.GAMEOPT_quick_race_starting_pos.Set(0);
    gDynMan.SetNumVehicles(0);
    SetStartingOrderFromOption();
}

TEST_F(OpponentGeneratorTest, TheTracksQualifyingListOrdersTheGrid)
{
    UseCars(kFourCars);
    AddTrack("Listed", "  Qualifying\n  {\n    Slow Driver = 81.5\n    Own Driver = 82.0\n"
                       "    Fast Driver = 5\n  }\n");
    gPlrFile.DRIVER_name.Set("Own Driver");
    Mode(SETTING_QUICKRACE);
    gDynMan.SetNumVehicles(4);
    GenerateSlotData("TOURING");
    gPlrFile.GAMEOPT_quick_race_starting_pos.Set(105);
    SetStartingOrderFromOption();
    std::map<std::string, int32_t> places;
    for (int32_t i = 0; i < 4; ++i)
        places[gSlots[i].GetUnpathedVehicleFile()] = gSlots[i].mScore.mPlace;
    EXPECT_EQ(1, places["Slow.car"]);
    EXPECT_EQ(2, places["Own.car"]);
    EXPECT_EQ(3, places["Fast.car"]);
    // Mid's driver is not listed: last.
    EXPECT_EQ(4, places["Mid.car"]);
    EXPECT_FLOAT_EQ(82.0f, gSlots[0].mScore.mStartTime);

    EXPECT_EQ(1, GetQualifyingListPlace("slow driver"));
    EXPECT_EQ(104, GetQualifyingListPlace("Nobody"));
    EXPECT_EQ(104, GetQualifyingListPlace(nullptr));
    EXPECT_FLOAT_EQ(-1.0f, GetQualifyingListTime("Fast Driver"));
    EXPECT_EQ(gVehMan.FindIndex(mPaths[3].c_str()), FindQualifyingListVehicle(0));
    EXPECT_EQ(0, FindQualifyingListVehicle(50));
}

TEST_F(OpponentGeneratorTest, AGridByNumberLeavesHighNumbersWithoutAPlace)
{
    UseCars({{"Own.car", "7", "TOURING", "Own Driver"},
             {"Pace.car", "999", "TOURING", "Pace Driver"},
             {"Low.car", "3", "TOURING", "Low Driver"}});
    Mode(SETTING_QUICKRACE);
    gGameDatabase.AddNode("FieldSelection", "FASTEST", nullptr, nullptr);
    gDynMan.SetNumVehicles(3);
    GenerateSlotData("TOURING");
    gDynMan.MapSlots();
    for (int32_t i = 0; i < 3; ++i)
        gSlots[i].mScore.mPlace = -1;
    SetStartingOrderByNumber();
    std::map<std::string, int32_t> places;
    for (int32_t i = 0; i < 3; ++i)
        places[gSlots[i].GetUnpathedVehicleFile()] = gSlots[i].mScore.mPlace;
    EXPECT_EQ(1, places["Low.car"]);
    EXPECT_EQ(2, places["Own.car"]);
    EXPECT_EQ(-1, places["Pace.car"]);
}

TEST_F(OpponentGeneratorTest, TheSafetyCarSlotTakesSafetyCarOrTheFirstVehicle)
{
    UseCars({{"Own.car", "1", "TOURING", "Own Driver"}, {"safetycar.car", "900", "NotAI", "Pace Driver"}});
    SetUpAuxiliarySlots();
    Slot& aux = gSlots[kMaxRaceVehicles];
    EXPECT_STREQ("safetycar.car", aux.GetUnpathedVehicleFile());
    EXPECT_EQ(CONTROL_AI, aux.mVehicle.GetControl());
    EXPECT_EQ(kMaxRaceVehicles, aux.ID());

    UseCars({{"Own.car", "1", "TOURING", "Own Driver"}, {"Other.car", "2", "TOURING", "Other Driver"}});
    SetUpAuxiliarySlots();
    EXPECT_STREQ("Own.car", aux.GetUnpathedVehicleFile());
    aux.mVehicle.SetControl(CONTROL_NONE, false);
}

TEST_F(OpponentGeneratorTest, ClassWordsMatchWholeWordsOnly)
{
    struct Case
    {
        const char* text;
        const char* word;
        bool match;
    };
    for (const Case& c :
         {Case{"XCLASS TOURING", "xclass", true}, Case{"TOURING XCLASS", "XCLASS", true},
          Case{"XCLASSIC", "XCLASS", false}, Case{"AXCLASS", "XCLASS", false},
          Case{"XCLASSIC XCLASS", "XCLASS", true}, Case{"", "X", false}, Case{"X", "", false}})
        EXPECT_EQ(c.match, HasClassWord(c.text, c.word)) << c.text << " / " << c.word;
}

} // namespace
} // namespace qorv
