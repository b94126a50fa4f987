// The career, the season records and the player file's opponent count over the game's own
// content folder: its scene list, vehicle list and game database.
#include "app/core/Config.h"
#include "app/core/GameTypes.h"
#include "app/player/CareerStats.h"
#include "app/player/FilteredVehicleList.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/RaceCareer.h"
#include "app/player/SceneList.h"
#include "app/player/Season.h"
#include "app/player/SettingsMode.h"
#include "app/player/VehMan.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/RaceField.h"
#include "app/support/SampleContent.h"
#include "engine/util/SmartFile.h"
#include "engine/util/StringUtil.h"
#include "platform/DataPath.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Points the process-wide globals (the config folders, player file, scene list, vehicle list and
// game database) at the content folder for one test and puts them back afterwards. Whatever a test
// changes in them outlives it unless TearDown or the test itself restores it, so a test that
// touches another global setting has to save and restore that setting itself.
class CareerContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folders set below are relative, such as GAMEDATA\, so the working directory has to
        // be the content folder before anything loads. The old one is kept for TearDown.
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(std::string(CHICANE_SOURCE_DIR) + "/content");
        for (ConfigFolder folder : {CONFIG_SEASONDIR, CONFIG_TRACKSDIR, CONFIG_VEHICLESDIR})
            mSaved.push_back(gConfig.GetFolder(folder));
        gConfig.SetFolder(CONFIG_SEASONDIR, "GAMEDATA\\");
        gConfig.SetFolder(CONFIG_TRACKSDIR, "LOCATIONS\\");
        gConfig.SetFolder(CONFIG_VEHICLESDIR, "TEAMS\\");
        // These three options are changed by tests below. The two strings are held as std::string
        // copies, so a later Set on the option cannot alter the saved text.
        mClassMask = gPlrFile.GAMEOPT_class_filter_index.Get();
        mVehicleFile = gPlrFile.DRIVER_vehicle_file.Get().c_str();
        mDescription = gPlrFile.SCENE_desc.Get().c_str();
        gGameDatabase.Clear();
        // The counts are exact: adding a scene or a vehicle to the content means changing them
        // here. A fatal failure skips the test body, but GoogleTest still runs TearDown, which
        // therefore has to cope with lists that were only partly loaded.
        ASSERT_EQ(1, gSceneList.Build());
        ASSERT_EQ(17, gVehMan.LoadVehicles());
        ASSERT_TRUE(gGameDatabase.Load("GAMEDATA\\SIM_OFFICIAL.gdb", nullptr));
    }
    void TearDown() override
    {
        gFilteredVehList.Clear();
        gVehMan.LoadVehicles(nullptr, 0);
        gSceneList.Clear();
        gGameDatabase.Clear();
        gPlrFile.GAMEOPT_class_filter_index.Set(mClassMask);
        gPlrFile.DRIVER_vehicle_file.Set(mVehicleFile.c_str());
        gPlrFile.SCENE_desc.Set(mDescription.c_str());
        // mSaved is read back by position, so this folder list has to keep the same order as the
        // one in SetUp.
        int32_t i = 0;
        for (ConfigFolder folder : {CONFIG_SEASONDIR, CONFIG_TRACKSDIR, CONFIG_VEHICLESDIR})
            gConfig.SetFolder(folder, mSaved[i++].c_str());
        std::filesystem::current_path(mPrevious);
    }

    // The state found before the test, written by SetUp and read by TearDown.
    std::filesystem::path mPrevious;
    std::vector<std::string> mSaved;
    uint32_t mClassMask = 0;
    std::string mVehicleFile;
    std::string mDescription;
};

// Writes a small season file with three drivers, reads it back and checks that each driver's
// category comes from the car named in VehFile. The file itself holds no category.
TEST_F(CareerContentTest, DriversReadTakeTheCategoryOfTheirCar)
{
    // The order of adding fixes the numbers expected below: SUPER is 1, CLASSIC is 2, and the
    // uncategorised place comes one past the last, at 3.
    DataNode* category = gGameDatabase.AddNode("Category", nullptr, nullptr, nullptr);
    gGameDatabase.AddNode("SUPER", "ST", nullptr, category);
    gGameDatabase.AddNode("CLASSIC", "CT", nullptr, category);
    const std::string classic = test::SampleCar("12")->mFilePath.c_str();
    // Opponent 5 drives a car the vehicle list does not hold, read right after opponent 4's.
    const std::string text = "[PLAYER]\nVehFile=\"" + classic + "\"\n\n[OPPONENT04]\nVehFile=\"" +
                             test::SampleCar("34")->mFilePath.c_str() +
                             "\"\nActive=1\n\n[OPPONENT05]\nVehFile=\"GAMEDATA\\TEAMS\\Gone\\Gone.veh\"\n"
                             "Active=1\n\n\n";
    test::TempDir dir;
    const std::string path = dir / "career_content_season.txt";
    {
        // The writer is closed and goes out of scope before the same path is opened for reading.
        SmartFile out;
        ASSERT_TRUE(out.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false, false));
        out.PutString(text.c_str());
        out.Close();
    }
    auto season = std::make_unique<Season>();
    SmartFile file;
    ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_ASCII));
    ASSERT_TRUE(season->Read(file));
    file.Close();
    EXPECT_EQ(season->GetPlayerEntry()->CategoryIndex, 2);
    EXPECT_STREQ(season->GetPlayerEntry()->mCategoryString, "CLASSIC");
    EXPECT_STREQ(season->GetPlayerEntry()->CategoryDescription, "CT");
    EXPECT_EQ(season->GetEntry(4)->CategoryIndex, 1);
    EXPECT_STREQ(season->GetEntry(4)->mCategoryString, "SUPER");
    // No car, no category: the uncategorised place after the list, never the last car's.
    EXPECT_EQ(season->GetEntry(5)->CategoryIndex, 3);
    EXPECT_STREQ(season->GetEntry(5)->mCategoryString, "");
    EXPECT_STREQ(season->GetEntry(5)->CategoryDescription, "-");
}

// Checks both kinds of track record. The career looks them up by scene alone, while the statistics
// also tell car description and mode apart. A scene outside the scene list gives a null pointer
// and adds nothing.
TEST_F(CareerContentTest, TrackRecordsAreAddedForKnownScenesOnly)
{
    const char* scene = "GAMEDATA\\LOCATIONS\\Eastmoor\\2006_Eastmoor";
    RaceCareer career;
    career.Reset();
    TrackStat* stat = career.FindOrAddTrackStat(scene);
    ASSERT_NE(stat, nullptr);
    EXPECT_STREQ(stat->Trackname.c_str(), "2006_Eastmoor");
    // The lookup ignores case, so this returns the record already made. With the refused scene
    // after it, three calls leave a count of 1.
    EXPECT_EQ(career.FindOrAddTrackStat("gamedata\\locations\\EASTMOOR\\2006_eastmoor"), stat);
    EXPECT_EQ(career.FindOrAddTrackStat("GAMEDATA\\LOCATIONS\\Nowhere\\Nowhere"), nullptr);
    EXPECT_EQ(career.mTrackStats.Count(), 1);

    CareerStats stats;
    TrackStat* sim = stats.FindOrAddTrackStat(scene, "#12 Aurel Works", 2);
    ASSERT_NE(sim, nullptr);
    EXPECT_EQ(sim->Mode, 2);
    EXPECT_STREQ(sim->CarDescription.c_str(), "#12 Aurel Works");
    // Same scene and car, but mode 0 instead of 2, so a second record is made. The first keeps its
    // place and its address, which the PeekAt check relies on.
    TrackStat* arcade = stats.FindOrAddTrackStat(scene, "#12 Aurel Works", 0);
    EXPECT_NE(arcade, sim);
    EXPECT_EQ(stats.mTrackStats.PeekAt(0), sim);
    EXPECT_EQ(stats.FindOrAddTrackStat("Nowhere", "#12 Aurel Works", 0), nullptr);
    EXPECT_EQ(stats.mTrackStats.Count(), 2);
}

// The opponent limit is the smaller of two numbers: the cars that pass the class filter, less the
// player's own if it is among them, and the field's 15 free places.
TEST_F(CareerContentTest, AIOpponentsLeaveOutThePlayersCar)
{
    PlayerFile& player = gPlrFile;
    player.SCENE_desc.Set("2006_Eastmoor");
    gSceneList.SetCurrent(0);
    player.GAMEOPT_class_filter_index.Set(3);
    // Sixteen touring cars, six classic and ten super tourers; the player's car 34 is a super
    // tourer. The track's field of 16 leaves room for 15 opponents.
    player.DRIVER_vehicle_file.Set("");
    // With no player car all 16 cars pass the filter and the field limits the result to 15. With
    // car 34 chosen, 16 - 1 leaves 15 as well.
    EXPECT_EQ(player.GetMaxAIOpponents(), 15);
    player.DRIVER_vehicle_file.Set(test::SampleCar("34")->mFilePath.c_str());
    EXPECT_EQ(player.GetMaxAIOpponents(), 15);
    // Mask 1 selects the six classics. Car 34 is not one of them, so nothing is taken off.
    player.GAMEOPT_class_filter_index.Set(1);
    EXPECT_EQ(player.GetMaxAIOpponents(), 6);
    // Mask 2 selects the ten super tourers, car 34 among them: 10 - 1 = 9.
    player.GAMEOPT_class_filter_index.Set(2);
    EXPECT_EQ(player.GetMaxAIOpponents(), 9);
}

// Both SetGDB calls name the database that is already set, once in different case, and return
// false. The vehicle filter must still follow the settings mode: TOURING with 16 cars in a
// championship, the player's class mask in a quick race.
TEST_F(CareerContentTest, SwitchingModesRebuildsTheVehicleFilter)
{
    PlayerFile& player = gPlrFile;
    // The base TearDown does not restore these two options, so the end of the test does. The
    // checks in between are EXPECT rather than ASSERT, because a fatal one would return before the
    // restore.
    const std::string gdb = player.GAMEOPT_gdb.Get().c_str();
    const int32_t mode = player.GAMEOPT_settings_type.Get();
    player.GAMEOPT_gdb.Set("SIM_OFFICIAL.gdb");
    player.GAMEOPT_settings_type.Set(SETTING_CHAMPIONSHIP);
    EXPECT_FALSE(player.SetGDB("sim_official.gdb"));
    EXPECT_STREQ(gFilteredVehList.GetFilterText(), "TOURING");
    EXPECT_EQ(gFilteredVehList.Count(), 16);

    player.GAMEOPT_class_filter_index.Set(1);
    player.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
    EXPECT_FALSE(player.SetGDB("SIM_OFFICIAL.gdb"));
    EXPECT_STREQ(gGameDatabase.GetValue("Game Filter"), "OR: CLASSIC");
    EXPECT_EQ(gFilteredVehList.Count(), 6);
    player.GAMEOPT_gdb.Set(gdb.c_str());
    player.GAMEOPT_settings_type.Set(mode);
}

// A championship over the content: the season's field fills the grid of its first event, and
// the sessions' results, set here by hand, score its first race.
class ChampionshipContentTest : public CareerContentTest
{
protected:
    // The base class loads the content first, then the race field is made. The 10 laps match what
    // EndSession gives each slot, so every car has covered the full distance.
    void SetUp() override
    {
        CareerContentTest::SetUp();
        mField = std::make_unique<test::RaceField>(1);
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_CHAMPIONSHIP);
        gSteward.mMaxLaps = 10;
    }
    // Undoes SetUp in reverse: the race field is destroyed before the base class empties the
    // content lists.
    void TearDown() override
    {
        gSteward.mMaxLaps = INT_MAX;
        gDynMan.mSlotDataReady = false;
        mField.reset();
        CareerContentTest::TearDown();
    }

    // The player drives car 34; every other racing car of the content is an opponent.
    void StartSeason()
    {
        int32_t opponent = 0;
        for (int32_t v = 0; v < gVehMan.NumVehicles(); ++v)
        {
            const VehData* car = gVehMan.GetVehicle(v);
            if (StrIStr(car->mClasses, "NotAI") != nullptr)
                continue;
            const bool mine = std::string(car->mNumber) == "34";
            // The index moves on only when an opponent is stored, so opponents fill entries 0, 1,
            // 2 and so on without a gap, wherever car 34 stands in the vehicle list.
            SeasonDriver& driver = mine ? *mSeason.GetPlayerEntry() : *mSeason.GetEntry(opponent++);
            driver.Name.Assign(car->mDrivers[0]);
            driver.VehFile.Assign(car->mFilePath.c_str());
            driver.Active = true;
            driver.SetCategory(mine);
        }
        mOpponents = opponent;
        mSeason.CurrentRace = 0;
        mSeason.RaceSession = GSESS_PRACTICE1;
    }
    // Ends the session: slot s finishes at places[s] (1-based), its class place following.
    void EndSession(int32_t session, const std::vector<int32_t>& places)
    {
        mSeason.RaceSession = session;
        gPlrFile.GAMEOPT_race_session.Set(session);
        for (size_t s = 0; s < places.size(); ++s)
        {
            Score& score = gSlots[s].mScore;
            score.mPlace = places[s];
            score.mLaps = 10;
            score.mFinishStatus = FINISH_FINISHED;
        }
        // Places within the class, in the order of the places.
        for (size_t s = 0; s < places.size(); ++s)
        {
            // One plus the number of cars of the same category that finished ahead. With places 3,
            // 1, 2 and slots 0 and 2 sharing a category, slot 0 is second in class and slot 2
            // first. The places must be distinct, or tied cars would share a class place.
            int32_t classPlace = 1;
            for (size_t o = 0; o < places.size(); ++o)
                if (places[o] < places[s] && std::string(gSlots[o].mCategoryText) == gSlots[s].mCategoryText)
                    ++classPlace;
            gSlots[s].mScore.mClassPlace = classPlace;
        }
        // Results are processed while RaceSession still names the session that ended;
        // AdvanceSession then changes it.
        mSeason.ProcessSessionResults();
        mSeason.AdvanceSession();
    }
    // Finds the season driver placed in a slot by TempGridPosition, so it is useful only after
    // PrepareEvent. Opponents count only with ControlType 1, and a slot that matches nobody gives
    // a null pointer.
    SeasonDriver* InSlot(int32_t slot)
    {
        if (mSeason.GetPlayerEntry()->TempGridPosition == slot)
            return mSeason.GetPlayerEntry();
        for (int32_t i = 0; i < Season::kMaxOpponents; ++i)
            if (mSeason.GetEntry(i)->ControlType == 1 && mSeason.GetEntry(i)->TempGridPosition == slot)
                return mSeason.GetEntry(i);
        return nullptr;
    }

    std::unique_ptr<test::RaceField> mField;
    qorv::Season mSeason;
    // Set by StartSeason. As opponents take slots 0 to mOpponents - 1, it is also the player's
    // slot number.
    int32_t mOpponents = 0;
};

TEST_F(ChampionshipContentTest, TheFirstEventFillsItsGridAndScoresItsFirstRace)
{
    StartSeason();
    // Slot 8 has to hold an opponent, since its tenth place is checked at the end.
    ASSERT_GE(mOpponents, 9);
    mSeason.PrepareEvent();
    // Every opponent has a car of the track's filter and fits the field.
    const int32_t cars = mOpponents + 1;
    EXPECT_EQ(cars, gNumVehicles);
    EXPECT_EQ(mOpponents, gPlrFile.GAMEOPT_opponents[SETTING_CHAMPIONSHIP].Get());
    EXPECT_STREQ("2006_Eastmoor", mSeason.mEventSceneName.c_str());
    for (int32_t slot = 0; slot < cars; ++slot)
    {
        const SeasonDriver* driver = InSlot(slot);
        ASSERT_NE(nullptr, driver) << slot;
        EXPECT_TRUE(platform::EqualsNoCase(driver->VehFile.c_str(), gSlots[slot].mVehicleFile)) << slot;
        EXPECT_STREQ(driver->Name.c_str(), gSlots[slot].GetDriverInfo(gSlots[slot].mCurrentDriver).mName);
    }
    EXPECT_EQ(CONTROL_PLAYER, gSlots[mOpponents].mVehicle.GetControl());
    // The slot just past the field stays empty.
    EXPECT_EQ(CONTROL_NONE, gSlots[cars].mVehicle.GetControl());

    // Practice, then qualifying puts the player on pole.
    for (int32_t session = GSESS_PRACTICE1; session < GSESS_QUALIFY; ++session)
        mSeason.AdvanceSession();
    std::vector<int32_t> places;
    // The player gets place 1 and the opponent in slot n gets n + 2, so the places run from 1 to
    // the number of cars without a repeat.
    for (int32_t slot = 0; slot < cars; ++slot)
        places.push_back(slot == mOpponents ? 1 : slot + 2);
    EndSession(GSESS_QUALIFY, places);
    // Grid positions count from 0, while the places handed to EndSession count from 1.
    EXPECT_EQ(0, mSeason.GetPlayerEntry()->CurrentGridPosition);
    EXPECT_EQ(GSESS_QUALIFY2, mSeason.RaceSession);
    mSeason.AdvanceSession();
    mSeason.AdvanceSession();
    ASSERT_EQ(GSESS_RACE1, mSeason.RaceSession);

    // The race: the opponent in slot 0 wins, the player is second.
    places.clear();
    // Slot 0 gets 1, the player 2 and any other slot n gets n + 2: slot 1 is third and slot 8
    // tenth.
    for (int32_t slot = 0; slot < cars; ++slot)
        places.push_back(slot == mOpponents ? 2 : (slot == 0 ? 1 : slot + 2));
    EndSession(GSESS_RACE1, places);
    const SeasonDriver& me = *mSeason.GetPlayerEntry();
    const SeasonDriver& winner = *InSlot(0);
    EXPECT_EQ(1, winner.FinishPosition[0]);
    EXPECT_FLOAT_EQ(20.0f, winner.SeasonPoints);
    EXPECT_EQ(2, me.FinishPosition[0]);
    EXPECT_FLOAT_EQ(15.0f, me.SeasonPoints);
    // PointsPosition counts from 0, unlike FinishPosition above, so the leader has 0 and the
    // player in second has 1.
    EXPECT_EQ(0, winner.PointsPosition);
    EXPECT_EQ(1, me.PointsPosition);
    // Tenth scores the table's last point.
    EXPECT_FLOAT_EQ(1.0f, InSlot(8)->FinishPoints[0]);
    // Both first cars are super tourers: second in the category too.
    EXPECT_STREQ("SUPER", me.mCategoryString);
    // Category points are kept apart from the overall ones: first and second earn 10 and 8 here,
    // against 20 and 15 overall.
    EXPECT_FLOAT_EQ(10.0f, winner.CategorySeasonPoints);
    EXPECT_FLOAT_EQ(8.0f, me.CategorySeasonPoints);
    EXPECT_EQ(1, me.CategoryPointsPosition);
    // The race is counted and the weekend moves on to the second race.
    EXPECT_EQ(1, mSeason.CurrentRace);
    EXPECT_GT(mSeason.GetMakePoints("Aurel"), 0);
}

} // namespace
} // namespace qorv
