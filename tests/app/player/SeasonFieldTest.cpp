// Preparing a championship race: the field, its slots and grid, car changes and the options
// the session runs with.
#include "app/core/GameTypes.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/Season.h"
#include "app/player/SettingsMode.h"
#include "app/player/VehMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/GridFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Each test describes an event and a field, calls PrepareEvent and then compares the season's
// driver entries with the global slots and the player file's options. An entry's TempGridPosition
// is the number of the slot its car sits in, which links the two sides.
class SeasonFieldTest : public test::GridFixture
{
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        // Opponents picks a car by its index in this list: 0 is the player's own, 1 the only one
        // with XCLASS, 2 a plain touring car.
        mCars = LoadCars({{"Own.car", "1", "TOURING", "Me"},
                          {"X.car", "2", "TOURING XCLASS", "X Driver"},
                          {"Y.car", "3", "TOURING", "Y Driver"}});
        Player().Name.Assign("Me");
        Player().VehFile.Assign(mCars[0].c_str());
        Player().Active = true;
    }
    void TearDown() override
    {
        // PrepareEvent leaves this global flag set, so it is cleared here for the tests that
        // follow.
        gDynMan.mSlotDataReady = false;
        GridFixture::TearDown();
    }

    // The event of the first two races at a track whose season-race entry holds body.
    void Event(const std::string& body, const std::vector<std::pair<std::string, std::string>>& event = {})
    {
        if (gSceneList.NumScenes() == 0)
        {
            AddTrack("Ring", body);
        }
        else
        {
            // The scene stays; its season-race entry is read again.
            std::string path = Write("Locations/Ring/Ring.gdb", "Ring\n{\n" + body + "}\n");
            // LoadSceneDatabase takes the path without its extension, so the four characters of
            // ".gdb" are cut off.
            path.resize(path.size() - 4);
            gSceneList.LoadSceneDatabase(path.c_str());
        }
        // The nodes are added to whatever the database holds. A test that wants a second event
        // clears gGameDatabase first, or the old SceneOrder would still be there.
        DataNode* order = gGameDatabase.AddNode("SceneOrder", nullptr, nullptr, nullptr);
        DataNode* entry = gGameDatabase.AddNode("Ring", nullptr, nullptr, order);
        for (const auto& [name, value] : event)
            gGameDatabase.AddNode(name.c_str(), value.c_str(), nullptr, entry);
    }
    // Opponents first..last drive car.
    void Opponents(int32_t first, int32_t last, int32_t car)
    {
        for (int32_t i = first; i <= last; ++i)
        {
            SeasonDriver& driver = *mSeason.GetEntry(i);
            driver.Active = true;
            driver.Name.Assign(("Driver " + std::to_string(i)).c_str());
            driver.VehFile.Assign(mCars[static_cast<size_t>(car)].c_str());
        }
    }
    SeasonDriver& Player() { return *mSeason.GetPlayerEntry(); }
    std::vector<int32_t> TakingPart()
    {
        std::vector<int32_t> records;
        // ControlType 1 marks an opponent who takes part; -1 marks one left out. The result is in
        // entry order, not grid order.
        for (int32_t i = 0; i < Season::kMaxOpponents; ++i)
            if (mSeason.GetEntry(i)->ControlType == 1)
                records.push_back(i);
        return records;
    }

    std::vector<std::string> mCars;
    qorv::Season mSeason;
};

TEST_F(SeasonFieldTest, AtMostFifteenOpponentsTakePartWhateverTheTrackAllows)
{
    for (const char* body : {"  Max Vehicles = 30\n", ""})
    {
        SCOPED_TRACE(body);
        gGameDatabase.Clear();
        Event(body);
        // Thirty active opponents are more than either case admits, so the limit and not the
        // supply decides the size of the field.
        Opponents(0, 29, 2);
        mSeason.CurrentRace = 0;
        mSeason.PrepareEvent();
        ASSERT_EQ(15u, TakingPart().size());
        // Opponents fill grid places 0 to 14 in entry order and the player comes last at 15, which
        // makes 16 vehicles.
        EXPECT_EQ(14, mSeason.GetEntry(14)->TempGridPosition);
        EXPECT_EQ(-1, mSeason.GetEntry(15)->ControlType);
        EXPECT_EQ(15, Player().TempGridPosition);
        EXPECT_EQ(0, Player().ControlType);
        EXPECT_EQ(15, gPlrFile.GAMEOPT_opponents[SETTING_CHAMPIONSHIP].Get());
        EXPECT_EQ(16, gNumVehicles);
        EXPECT_TRUE(gDynMan.mSlotDataReady);
        EXPECT_EQ(CONTROL_PLAYER, gSlots[15].mVehicle.GetControl());
        EXPECT_STREQ("Me", gSlots[15].GetDriverInfo(gSlots[15].mCurrentDriver).mName);
        EXPECT_EQ(CONTROL_AI, gSlots[3].mVehicle.GetControl());
        EXPECT_STREQ("Y.car", gSlots[3].GetUnpathedVehicleFile());
        EXPECT_STREQ("Driver 3", gSlots[3].GetDriverInfo(gSlots[3].mCurrentDriver).mName);
    }
    // The event's own limit wins over the track's.
    gGameDatabase.Clear();
    // The limit counts the player too: 4 vehicles leave room for 3 opponents.
    Event("  Max Vehicles = 30\n", {{"Max Vehicles", "4"}});
    mSeason.PrepareEvent();
    EXPECT_EQ(3u, TakingPart().size());
    // Slots of the earlier, larger field are emptied.
    EXPECT_EQ(CONTROL_NONE, gSlots[15].mVehicle.GetControl());
    EXPECT_EQ(CONTROL_NONE, gSlots[103].mVehicle.GetControl());
    EXPECT_EQ(4, gNumVehicles);
}

TEST_F(SeasonFieldTest, TheTracksFilterComesFirstAndTheRestFillTheField)
{
    // Eight vehicles mean seven opponents. The first pass takes the X cars, entries 5 to 7, for
    // places 0 to 2. The second gives places 3 to 6 to entries 0 to 3, and entry 4 finds no room.
    Event("  AI Vehicle Filter = XCLASS\n  Max Vehicles = 8\n");
    Opponents(0, 4, 2);
    Opponents(5, 7, 1);
    // Opponents 0..4 drive Y, outside the filter: they fill the places X leaves.
    mSeason.CurrentRace = 0;
    mSeason.PrepareEvent();
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 5, 6, 7}), TakingPart());
    EXPECT_EQ(0, mSeason.GetEntry(5)->TempGridPosition);
    EXPECT_EQ(2, mSeason.GetEntry(7)->TempGridPosition);
    EXPECT_EQ(3, mSeason.GetEntry(0)->TempGridPosition);
    EXPECT_EQ(6, mSeason.GetEntry(3)->TempGridPosition);
    // An opponent left out has position 0, the same as entry 5, who really holds it. The position
    // means something only together with ControlType.
    EXPECT_EQ(0, mSeason.GetEntry(4)->TempGridPosition);
    EXPECT_EQ(-1, mSeason.GetEntry(4)->ControlType);
    // A car the vehicle list lost keeps its driver out instead of giving him another car.
    mSeason.GetEntry(5)->VehFile.Assign("Gone.car");
    mSeason.PrepareEvent();
    EXPECT_EQ(-1, mSeason.GetEntry(5)->ControlType);
    // The place that entry 5 gives up goes to entry 4, so the field keeps its seven opponents.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4, 6, 7}), TakingPart());
}

TEST_F(SeasonFieldTest, ContinueTakesTheGridFromThePreviousFinishAndStartsAtTheWarmUp)
{
    Event("", {{"SpecialEvent", "continue"}});
    Opponents(0, 3, 2);
    // Finishes count from 1 and grid places from 0, so 2 and 4 become places 1 and 3, and the
    // player's 1 becomes place 0. The 999 and the -1 both stand for no finish; those drivers take
    // the free places 2 and 4 in entry order.
    const int32_t finish[4] = {2, 999, 4, -1};
    for (int32_t i = 0; i < 4; ++i)
        mSeason.GetEntry(i)->FinishPosition[0] = finish[i];
    Player().FinishPosition[0] = 1;
    mSeason.CurrentRace = 1;
    // The season starts from practice so that the jump to the warm-up is visible.
    mSeason.RaceSession = GSESS_PRACTICE1;
    mSeason.PrepareEvent();
    EXPECT_EQ(GSESS_WARMUP, mSeason.RaceSession);
    EXPECT_EQ(GSESS_WARMUP, gPlrFile.GAMEOPT_race_session.Get());
    // Drivers without a finish go to the back, on places nobody holds.
    EXPECT_EQ(0, Player().CurrentGridPosition);
    EXPECT_EQ(1, mSeason.GetEntry(0)->CurrentGridPosition);
    EXPECT_EQ(3, mSeason.GetEntry(2)->CurrentGridPosition);
    EXPECT_EQ(2, mSeason.GetEntry(1)->CurrentGridPosition);
    EXPECT_EQ(4, mSeason.GetEntry(3)->CurrentGridPosition);
    // The slot is found by TempGridPosition, while its places come from CurrentGridPosition plus
    // one: 0 becomes place 1, and 4 becomes start place 5.
    EXPECT_EQ(1, gSlots[Player().TempGridPosition].mScore.mPlace);
    EXPECT_EQ(5, gSlots[mSeason.GetEntry(3)->TempGridPosition].mScore.mStartPlace);
}

TEST_F(SeasonFieldTest, TheEventSetsTheSessionsOptionsAndTheCarsWeights)
{
    Event("", {{"StartMode", "FormationRollingStart"}, {"Weather", "3"}});
    Opponents(0, 1, 1);
    mSeason.GetEntry(1)->WeightPenalty = 20;
    mSeason.GetEntry(1)->PointsPenalty = 5;
    mSeason.CurrentRace = 0;
    mSeason.PrepareEvent();
    // A rolling start runs as the formation lap with a standing start, the option's limit.
    EXPECT_EQ(1, gPlrFile.RACECOND_start_mode.Get());
    EXPECT_EQ(3, gPlrFile.RACECOND_weather[SETTING_CURRENT].Get());
    EXPECT_EQ(3, gPlrFile.RACECOND_weather[SETTING_CHAMPIONSHIP].Get());
    EXPECT_STREQ("Me", gPlrFile.DRIVER_name.Get().c_str());
    EXPECT_STREQ(mCars[0].c_str(), gPlrFile.DRIVER_vehicle_file.Get().c_str());
    EXPECT_STREQ(mCars[0].c_str(), gPlrFile.DRIVER_profile_vehicle_file.Get().c_str());
    // The slot's weight is the sum of both penalties, 20 + 5 = 25.
    EXPECT_FLOAT_EQ(25.0f, gSlots[1].mVehicle.mWeightPenalty);
    // An endurance event runs without ballast.
    gGameDatabase.Clear();
    Event("", {{"SpecialEvent", "ENDURANCE"}});
    mSeason.PrepareEvent();
    // The penalties are still in the entry, but the endurance event replaces their sum with 0.1,
    // not with zero.
    EXPECT_FLOAT_EQ(0.1f, gSlots[1].mVehicle.mWeightPenalty);
}

TEST_F(SeasonFieldTest, ACarChangesAtTheEventItNames)
{
    // The second car is written first because its path goes into the first car's 2ndVEHFile line.
    const std::string second = WriteCar("Second.car", "Number=9\nClasses=\"TOURING\"\nDriver=\"X Driver\"\n");
    const std::string first = WriteCar(
        "First.car", "Number=8\nClasses=\"TOURING\"\nDriver=\"X Driver\"\nChangeCarAtRace=\"Mill, ring\"\n"
                     "2ndVEHFile=\"" +
                         second + "\"\n");
    const char* paths[] = {mCars[0].c_str(), first.c_str(), second.c_str()};
    // The player's car and both of the opponent's cars are loaded, since a driver whose car is not
    // in the vehicle list is kept out of the field.
    ASSERT_EQ(3, gVehMan.LoadVehicles(paths, 3));
    // The track is "Ring" and the car's list says "Mill, ring": the names are separated by commas
    // and compared without regard to case.
    Event("");
    Opponents(0, 0, 0);
    mSeason.GetEntry(0)->VehFile.Assign(first.c_str());
    mSeason.CurrentRace = 0;
    mSeason.PrepareEvent();
    // Comparing the positions in the vehicle list keeps the check independent of how the entry
    // spells the path.
    EXPECT_EQ(gVehMan.FindIndex(second.c_str()), gVehMan.FindIndex(mSeason.GetEntry(0)->VehFile.c_str()));
    EXPECT_STRCASEEQ("Second.car", gSlots[0].GetUnpathedVehicleFile());
}

} // namespace
} // namespace qorv
