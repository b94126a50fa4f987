// The information pages' lists over two small scenes, a few career records and one car: the
// records box's full and continuation rows and its rebuild every 2 s, the track data's sections,
// the player's totals on the track, the career totals, the car's data in both unit systems, the
// driver's biography and the current track's name.
#include "app/ui/pages/StatisticsTexts.h"

#include "app/player/CareerStats.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/SettingsMode.h"
#include "app/player/VehMan.h"
#include "app/support/DataFolderFixture.h"
#include "app/ui/Options_Frame.h"
#include "support/CurrentFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

using Rows = std::vector<std::string>;

// The scene list, the player file, the car list and the game database are globals, so the fixture
// fills them for each test and TearDown puts back the options it saved. The text gizmos read those
// globals, and the tests compare their rows as strings through RowsOf.
class StatisticsTextsTest : public test::DataFolderFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, because AddScene and Season below work in the data folder it sets
        // up.
        DataFolderFixture::SetUp();
        gSceneList.Clear();
        // Ring has a value for each key the track texts look up, while Bare has only a venue name,
        // so it stands for a scene without data.
        AddScene("Ring", "GrandPrixName = Ring GP\nVenueName = Ring Park\nTrackName = Ring Circuit\n"
                         "EventDate = June 4\nLocation = Eastwood\nLength = 3.2 km\n"
                         "TrackInfo = Fast||Flowing|Tight\nTrack Record = A,B,C,D,E\n");
        AddScene("Bare", "VenueName = Bare Loop\n");
        // The load order fixes the indices the tests use: Ring is scene 0 and Bare is scene 1.
        for (const char* name : {"Ring", "Bare"})
            ASSERT_TRUE(gSceneList.LoadSceneDatabase((Season() + "Locations\\" + name + "\\" + name + ".trk").c_str()));
        gSceneList.SetCurrent(0);
        gSceneList.StoreCurrentInPlayerFile(nullptr);
        gPlrFile.mCareer.Reset();
        mUnits = gPlrFile.GAMEOPT_measurement_units.Get();
        mMode = gPlrFile.GAMEOPT_settings_type.Get();
        // Copied into a std::string, so the saved name stays as it was when a test sets the option
        // anew.
        mChampGdb = gPlrFile.GAMEOPT_champgdb.Get().c_str();
        // Three different font names let a row's suffix tell which of the frame's fonts the gizmo
        // chose for it.
        mFrame.SetFont1("TEXT");
        mFrame.SetFont2("HEAD");
        mFrame.SetFont3("VALUE");
    }
    void TearDown() override
    {
        gPlrFile.GAMEOPT_measurement_units.Set(mUnits);
        gPlrFile.GAMEOPT_settings_type.Set(mMode);
        gPlrFile.GAMEOPT_champgdb.Set(mChampGdb.c_str());
        gPlrFile.mCareer.Reset();
        // Loading no paths empties the global car list, so a car from LoadCar does not reach the
        // next test.
        gVehMan.LoadVehicles(nullptr, 0);
        gSceneList.Clear();
        DataFolderFixture::TearDown();
    }
    // Joins each row's text and font with a slash, so one comparison checks both. A blank row in
    // the first font reads "/TEXT", and tabs inside the text separate the columns.
    static Rows RowsOf(const Options_SelectBox& box)
    {
        Rows rows;
        for (int32_t i = 0; i < box.GetCount(); ++i)
            rows.push_back(std::string(box.GetItemText(i)) + "/" + box.GetItemFont(i));
        return rows;
    }
    // Adds a record of 12 laps to the list given, since the records box and the player's totals
    // read different lists of the career. The track file is built like a scene's path without its
    // extension, such as "Locations\Ring\Ring". A best time of 0 stands for no timed lap.
    static void AddRecord(PtrList<TrackStat>& list, const char* scene, const char* car, int32_t mode, float best)
    {
        auto* record = new TrackStat();
        record->Trackname = scene;
        record->TrackFile = (std::string("Locations\\") + scene + "\\" + scene).c_str();
        record->CarDescription = car;
        record->Mode = mode;
        record->TotalNumLaps = 12;
        record->BestLapTime = best;
        list.Append(record, true);
    }
    // One car of the vehicle list, current.
    VehData& LoadCar()
    {
        for (const char* data : {"Car.HDC", "Car.HED", "Car.CAS", "Car.AUD"})
            mDir.Write(data, "// data\n");
        const std::string file = mDir.Write("Car.car", "HDVehicle=\"Car.HDC\"\nHeadPhysics=\"Car.HED\"\n"
                                                       "Graphics=\"Car.CAS\"\nSounds=\"Car.AUD\"\n");
        const char* paths[] = {file.c_str()};
        // The car names its data files by bare names, found in the current folder.
        const test::CurrentFolder inFolder(mDir.Path());
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns a reference.
        EXPECT_EQ(gVehMan.LoadVehicles(paths, 1), 1);
        gVehMan.SelectByName(gVehMan.GetVehicle(0)->mFilePath.c_str());
        return *gVehMan.GetVehicle(0);
    }

    Options_Frame mFrame;
    int32_t mUnits = 0;
    int32_t mMode = 0;
    std::string mChampGdb;
};

TEST_F(StatisticsTextsTest, RecordsOfOneTrackAndDifficultyGiveAFullRowAndContinuationRows)
{
    Options_TrackRecordsBox box;
    box.AttachFrame(&mFrame);
    box.OnPageEnter();
    box.Advance(0.0f);
    EXPECT_EQ(RowsOf(box), (Rows{"-\t-\t-:--.---/TEXT"})) << "no records";

    PtrList<TrackStat>& records = gPlrFile.mCareer.mStats.mTrackStats;
    AddRecord(records, "Ring", "Car A", 1, 83.456f);
    AddRecord(records, "Ring", "Car B", 1, 0.0f);
    AddRecord(records, "Ring", "Car C", 2, 45.5f);
    AddRecord(records, "Gone", "Car D", 0, 61.0f);
    // Not rebuilt before 2 s have passed; then the new records show without leaving the page.
    box.Advance(1.5f);
    EXPECT_EQ(box.GetCount(), 1);
    box.Advance(0.6f);
    // Car B shares Car A's track and difficulty, so its row starts with blanks instead of the
    // name; Car C differs in difficulty and starts a new group. The blank row between groups has
    // the font of the group after it. Ring, the current scene, is shown in the third font, and
    // "Gone" is in the first and has no name because no loaded scene matches it.
    EXPECT_EQ(RowsOf(box), (Rows{"Ring GP (Pro)\tCar A\t1:23.456/VALUE", "  \tCar B\t-:--.---/VALUE", "/VALUE",
                                 "Ring GP (Sim)\tCar C\t0:45.500/VALUE", "/TEXT", " (Beg)\tCar D\t1:01.000/TEXT"}));

    // 83.456 s is one minute and 23.456 s. Below a minute the 0 is still written, and the fraction
    // is padded to three digits.
    EXPECT_EQ(FormatStatsLapTime(83.456f), "1:23.456");
    EXPECT_EQ(FormatStatsLapTime(45.5f), "0:45.500");
}

TEST_F(StatisticsTextsTest, TheTrackDataShowsEachSectionItHoldsAndFollowsTheCurrentScene)
{
    Options_TrackStatsText text(false);
    text.AttachFrame(&mFrame);
    text.OnPageEnter();
    // "TrackInfo" of three words with an empty piece gives three rows; five "Track Record"
    // pieces show four, the first after a blank.
    EXPECT_EQ(RowsOf(text), (Rows{"location/HEAD", "/TEXT", "Eastwood/TEXT", "length/HEAD", "/TEXT", "3.2 km/TEXT",
                                  "track info/HEAD", "/TEXT", "Fast/TEXT", "Flowing/TEXT", "Tight/TEXT",
                                  "track record/HEAD", "/TEXT", " A/TEXT", "B/TEXT", "C/TEXT", "D/TEXT"}));
    gSceneList.SetCurrent(1);
    // Update alone must notice the changed scene; the page is not entered again.
    text.Update();
    EXPECT_TRUE(RowsOf(text).empty()) << "a scene without those keys";

    gSceneList.SetCurrent(0);
    Options_TrackStatsText abbreviated(true);
    abbreviated.AttachFrame(&mFrame);
    abbreviated.OnPageEnter();
    // The abbreviated form gives just the event date, with no heading and no blank row.
    EXPECT_EQ(RowsOf(abbreviated), (Rows{"June 4/TEXT"}));
}

TEST_F(StatisticsTextsTest, ThePlayersTotalsOnTheTrackAndTheCareerTotals)
{
    AddRecord(gPlrFile.mCareer.mTrackStats, "Ring", "", 0, 83.456f);
    // Lower case on purpose: the record is stored under "Ring" and must still be found.
    gPlrFile.SCENE_desc.Set("ring");
    Options_PlayerTrackStatsText player;
    player.AttachFrame(&mFrame);
    player.Update();
    EXPECT_EQ(RowsOf(player), (Rows{"/TEXT", "Experience:\t12 Laps/TEXT", "Best Lap:\t1:23.456/TEXT"}));
    gPlrFile.SCENE_desc.Set("Bare");
    player.Update();
    // No record exists for Bare, so both values become dashes while the three rows stay.
    EXPECT_EQ(RowsOf(player), (Rows{"/TEXT", "Experience:\t- Laps/TEXT", "Best Lap:\t-/TEXT"}));

    RaceCareer& career = gPlrFile.mCareer;
    career.TotalLaps = 340;
    career.TotalRaces = 9;
    career.AvgStartPosition = 4.25f;
    career.TotalChampionships = 1;
    Options_CareerStatsBox totals;
    totals.AttachFrame(&mFrame);
    totals.OnPageEnter();
    const Rows rows = RowsOf(totals);
    // Stops the test before the indexing below if rows are missing; index 8 is the last of the
    // nine.
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0], "Experience:\t340 Laps/TEXT");
    EXPECT_EQ(rows[1], "Starts:\t9/TEXT");
    // 4.25 is exact in binary and lies halfway between 4.2 and 4.3; the expected text takes the
    // even digit.
    EXPECT_EQ(rows[2], "Avg. Starting Position:\t4.2/TEXT");
    EXPECT_EQ(rows[8], "Drivers Championships:\t1/TEXT");
}

TEST_F(StatisticsTextsTest, TheCarsDataInMetricAndImperialUnits)
{
    VehData& car = LoadCar();
    car.mEngineVolume = 2000.0f;
    car.mValves = 16;
    std::strcpy(car.mEngine, "V8");
    car.mHorsepower = 300;
    car.mHorsepowerRpm = 7000;
    car.mTorque = 400;
    car.mTorqueRpm = 5000;
    car.mWeight = 1200;
    car.mRearWheelDrive = true;
    std::strcpy(car.mTransmission, "6 speed");
    Options_CarStatsText text;
    text.AttachFrame(&mFrame);
    gPlrFile.GAMEOPT_measurement_units.Set(0);
    text.OnPageEnter();
    // Each heading is followed by one value, so values sit at the odd indices: 1 is the engine, 3
    // the power, 5 the torque and 7 the weight.
    EXPECT_EQ(RowsOf(text), (Rows{"engine type/HEAD", "2000cc V8 16 valves /TEXT", "horsepower/HEAD",
                                  "300bhp@7000rpm/TEXT", "max torque/HEAD", "400Nm@5000rpm/TEXT", "weight/HEAD",
                                  "1200Kg/TEXT", "transmission/HEAD", "6 speed/TEXT", "drivetrain/HEAD",
                                  "rear wheel drive/TEXT"}));
    gPlrFile.GAMEOPT_measurement_units.Set(1);
    // The rows are rebuilt when the page is entered, so a changed unit or car field needs this
    // call before it shows.
    text.OnPageEnter();
    const Rows imperial = RowsOf(text);
    ASSERT_EQ(imperial.size(), 12u);
    // 2000 cc at 16.387 cc per cubic inch is about 122, 400 Nm at 0.7376 is about 295 ft-lb, and
    // 1200 kg is about 2645.5 lb, shown as 2645.
    EXPECT_EQ(imperial[1], "122CID V8 16 valves /TEXT");
    EXPECT_EQ(imperial[5], "295ft-lb@5000rpm/TEXT");
    EXPECT_EQ(imperial[7], "2645lb/TEXT");

    // Zero means unknown here. Without valves the whole engine row becomes N/A, although the
    // volume and the "V8" are still set; the headings stay in place.
    car.mValves = 0;
    car.mHorsepower = 0;
    car.mTorque = 0;
    text.OnPageEnter();
    EXPECT_EQ(RowsOf(text)[1], "N/A/TEXT");
    EXPECT_EQ(RowsOf(text)[3], "N/A/TEXT");
    EXPECT_EQ(RowsOf(text)[5], "N/A/TEXT");

    // A gizmo without a frame is said once and shows nothing.
    Options_CarStatsText bare;
    bare.OnPageEnter();
    EXPECT_EQ(bare.GetCount(), 0);
}

TEST_F(StatisticsTextsTest, TheDriversBiographyShowsTheChildrenItHas)
{
    VehData& car = LoadCar();
    // The driver's name is the key: the biography is the database node with exactly this name.
    std::strcpy(car.mDrivers[0], "Ann Driver");
    Options_DriverStatsText text;
    text.AttachFrame(&mFrame);
    text.OnPageEnter();
    EXPECT_TRUE(RowsOf(text).empty()) << "no node of the driver";

    const std::string file = Write("Drivers.gdb", "Ann Driver\n{\n  Nationality = British\n  Starts = 12\n"
                                                  "  Wins = 3\n  CareerHighlights\n  {\n    First = Won at Ring\n"
                                                  "    Empty\n    Second = Champion 2004\n  }\n}\n");
    ASSERT_TRUE(gGameDatabase.Load(file.c_str(), nullptr));
    text.OnPageEnter();
    // Children the node lacks get no heading. The career highlights show their values without the
    // keys, and "Empty", which has no value, gives no row.
    EXPECT_EQ(RowsOf(text), (Rows{"driver name/HEAD", "Ann Driver/TEXT", "nationality/HEAD", "British/TEXT",
                                  "starts/HEAD", "12/TEXT", "wins/HEAD", "3/TEXT", "career highlights/HEAD",
                                  "Won at Ring/TEXT", "Champion 2004/TEXT"}));
}

TEST_F(StatisticsTextsTest, TheCurrentTrackNameIsTheVenueOutsideAnOfficialChampionship)
{
    Options_CurrentTrackText name;
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
    // The caption is made in Update alone, so this gizmo needs neither a frame nor a page entry.
    name.Update();
    EXPECT_STREQ(name.GetCaptionText(), "RING PARK");
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_CHAMPIONSHIP);
    // Both conditions must hold for the track's own name: championship settings and an official
    // championship file. The custom file below changes the second alone and brings the venue back.
    gPlrFile.GAMEOPT_champgdb.Set("SIM_OFFICIAL.gdb");
    name.Update();
    EXPECT_STREQ(name.GetCaptionText(), "RING CIRCUIT");
    gPlrFile.GAMEOPT_champgdb.Set("Custom\\Club_Cup.gdb");
    name.Update();
    EXPECT_STREQ(name.GetCaptionText(), "RING PARK");
}

} // namespace
} // namespace qorv
