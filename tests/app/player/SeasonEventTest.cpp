// The settings of a championship event read from the game database's "SceneOrder".
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/RaceCareer.h"
#include "app/player/SceneList.h"
#include "app/player/Season.h"
#include "app/support/DataFolderFixture.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

// Three scenes (Alpha, Beta, Gamma), each with its season-race entry, and a season of the
// events named in the game database text given to Order.
class SeasonEventTest : public test::DataFolderFixture
{
protected:
    void SetUp() override
    {
        // The base class goes first because AddScene writes its files through the data folder. The
        // scene list is global, so clearing it before the loop makes these three scenes the whole
        // list, in this order.
        DataFolderFixture::SetUp();
        gSceneList.Clear();
        for (const char* name : {"Alpha", "Beta", "Gamma"})
            AddScene(name);
    }
    void TearDown() override
    {
        gSceneList.Clear();
        // The tests set options in the global player file, such as GAMEOPT_champgdb and the
        // championship's multipliers. Resetting each field of the master list keeps those values
        // from reaching the next test.
        for (int32_t index = 0; index < gPlrFile.mMasterList.Count(); ++index)
            gPlrFile.mMasterList.GetField(index)->Reset();
        DataFolderFixture::TearDown();
    }
    void AddScene(const std::string& name)
    {
        // The scene's database lies beside the track file under the same base name, and is written
        // before the scene is added. Its block is empty, so the event settings checked below come
        // from the season's text alone.
        Write("Locations/" + name + "/" + name + ".gdb", name + "\n{\n}\n");
        std::string path = Write("Locations/" + name + "/" + name + ".trk", "");
        gSceneList.AddScene(path.data());
    }
    // Replaces the season's database; the scenes' entries stay.
    void Order(const std::string& text)
    {
        const std::string path = Write("Season.gdb", text);
        // Each call writes to the same file name, so the nodes of the previous text are unloaded
        // before the new text is read. Without this a second Order in one test could still find
        // the events of the first.
        gGameDatabase.UnloadFile(path.c_str());
        ASSERT_TRUE(gGameDatabase.Load(path.c_str(), nullptr));
    }

    // The type is qualified because inside the fixture plain Season() is a function that gives the
    // season folder's path, as the scene file check below uses it.
    qorv::Season mSeason;
};

// Beta is event 0 and Gamma event 1, while in the scene list they stand at 1 and 2. Mixing up
// event and scene numbers therefore shows as a wrong name. The two entries share no key, so a
// value carried over from the other event is visible.
const char* const kTwoEvents =
    "SceneOrder\n{\n"
    "  Beta\n  {\n    SpecialEvent = doublepoints NoPoints\n    RaceLaps = 12\n"
    "    QualifyTime = 20\n    Weather = 3\n    StartMode = FormationRollingStart\n  }\n"
    "  Gamma\n  {\n    QualifyLaps = 4\n    RaceTime = 45\n  }\n"
    "}\n";

// With two races per event the event is the race number divided by two: 2 / 2 and 3 / 2 both give
// 1, which is Gamma.
TEST_F(SeasonEventTest, BothRacesOfAnEventReadItsEntryAndMakeItsSceneCurrent)
{
    Order(kTwoEvents);
    for (int32_t race : {2, 3})
    {
        const String* name = mSeason.ReadEventSettings(race);
        ASSERT_NE(name, nullptr) << race;
        EXPECT_STREQ(name->c_str(), "Gamma");
        EXPECT_STREQ(gSceneList.GetCurrentEntry()->mDescription, "Gamma");
        // The scene file is kept as a path with backslashes and without an extension.
        EXPECT_EQ(std::string(mSeason.mEventSceneFile.c_str()), Season() + "Locations\\Gamma\\Gamma");
        EXPECT_EQ(mSeason.QualifyLaps, 4);
        // Gamma's entry has neither QualifyTime nor RaceLaps. A length that is not given comes out
        // as -1, but missing weather comes out as 0.
        EXPECT_EQ(mSeason.QualifyTime, -1);
        EXPECT_EQ(mSeason.RaceLaps, -1);
        EXPECT_EQ(mSeason.RaceTime, 45);
        EXPECT_EQ(mSeason.Weather, 0);
    }

    // One race per event: race 1 is the second entry.
    mSeason.TwoRacesPerEvent = false;
    ASSERT_NE(mSeason.ReadEventSettings(1), nullptr);
    EXPECT_STREQ(gSceneList.GetCurrentEntry()->mDescription, "Gamma");
    ASSERT_NE(mSeason.ReadEventSettings(0), nullptr);
    EXPECT_STREQ(gSceneList.GetCurrentEntry()->mDescription, "Beta");
}

TEST_F(SeasonEventTest, SpecialEventFlagsAreSetButNeverCleared)
{
    Order(kTwoEvents);
    ASSERT_NE(mSeason.ReadEventSettings(0), nullptr);
    // The one SpecialEvent value carries two flags separated by a space, and they are matched
    // without regard to case: "doublepoints" sets DoublePoints.
    EXPECT_TRUE(mSeason.DoublePoints);
    EXPECT_TRUE(mSeason.NoPoints);
    EXPECT_FALSE(mSeason.Continue);
    EXPECT_FALSE(mSeason.Endurance);
    EXPECT_EQ(mSeason.RaceLaps, 12);
    EXPECT_EQ(mSeason.QualifyTime, 20);
    EXPECT_EQ(mSeason.Weather, 3);
    EXPECT_EQ(mSeason.StartMode, 2);

    // The next event has no flags and no start mode: the earlier values stay.
    ASSERT_NE(mSeason.ReadEventSettings(2), nullptr);
    EXPECT_TRUE(mSeason.DoublePoints);
    EXPECT_TRUE(mSeason.NoPoints);
    EXPECT_EQ(mSeason.StartMode, 2);
}

// A value matches when it is a beginning of a mode's word, ignoring case. "Formation" fits the
// rolling and the standing formation start, and the rolling one, 2, is taken. "StandingStartNow"
// is longer than the word it resembles, so it matches nothing.
TEST_F(SeasonEventTest, TheDatabaseStartModeIsABeginningOfItsWord)
{
    struct Case
    {
        const char* value;
        int32_t expected;
    };
    // The season's start mode is 7 before each read, so a value that matches no word keeps it.
    const Case cases[] = {
        {"StandingStart", 0},         {"standing", 0},         {"Formation", 2}, {"formationstanding", 1},
        {"FormationRollingStart", 2}, {"StandingStartNow", 7}, {"Rolling", 7},
    };
    for (const Case& c : cases)
    {
        Order(std::string("StartMode = ") + c.value + "\nSceneOrder\n{\n  Alpha\n}\n");
        mSeason.StartMode = 7;
        ASSERT_NE(mSeason.ReadEventSettings(0), nullptr);
        EXPECT_EQ(mSeason.StartMode, c.expected) << c.value;
    }
    // The event's own start mode wins over the database's.
    Order(
        "StartMode = FormationRollingStart\nSceneOrder\n{\n  Alpha\n  {\n    StartMode = Standing\n  }\n}\n");
    // The loop leaves StartMode at 7, so the 0 can only come from this read: the database offers 2
    // and the event's own "Standing" gives 0.
    ASSERT_NE(mSeason.ReadEventSettings(0), nullptr);
    EXPECT_EQ(mSeason.StartMode, 0);
}

TEST_F(SeasonEventTest, MissingEventsGiveNoScene)
{
    EXPECT_EQ(mSeason.ReadEventSettings(0), nullptr);

    Order(kTwoEvents);
    // Race 4 belongs to event 4 / 2 = 2, one past the last. A negative race needs its own check,
    // since integer division turns -1 / 2 into event 0.
    EXPECT_EQ(mSeason.ReadEventSettings(4), nullptr);
    EXPECT_EQ(mSeason.ReadEventSettings(-1), nullptr);

    // An entry that names no season race is reported.
    Order("SceneOrder\n{\n  Nowhere\n}\n");
    // The probe must exist before the call, so that it answers the assertion box and counts it.
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    EXPECT_EQ(mSeason.ReadEventSettings(0), nullptr);
    EXPECT_EQ(probe.Count(), 1u);
    EXPECT_EQ(probe.LastText(), test::AssertBoxText("eventEntry != 0"));
}

TEST_F(SeasonEventTest, ThePlayersPositionOnlyForRacesAlreadyRun)
{
    Order(kTwoEvents);
    mSeason.CurrentRace = 2;
    mSeason.GetPlayerEntry()->FinishPosition[0] = 4;
    mSeason.GetPlayerEntry()->FinishPosition[1] = 7;
    // Race 2 is the current race and not yet run. The 9 stored for it must not show, so its
    // position reads -1.
    mSeason.GetPlayerEntry()->FinishPosition[2] = 9;
    mSeason.ReadEventSettings(1);
    EXPECT_EQ(mSeason.PlayerEventPosition, 7);
    mSeason.ReadEventSettings(2);
    EXPECT_EQ(mSeason.PlayerEventPosition, -1);
}

TEST_F(SeasonEventTest, ACustomChampionshipBringsItsRaceConditions)
{
    Order(std::string("Flag Rules = 1\nTime Scaled Weather = 0\nSafetycar Threshold = 0.5\n"
                      "Tire Multiplier = 99\n") +
          kTwoEvents);
    PlayerFile& file = gPlrFile;
    // Both values differ from the defaults 1 and 0 checked at the end, and neither has a key in
    // the text. Their return to the defaults can thus be seen.
    file.GAMEOPT_fuel_mult[SETTING_CHAMPIONSHIP].Set(5);
    file.RACECOND_full_course_yellows[SETTING_CHAMPIONSHIP].Set(1);

    // The official database leaves the options alone.
    mSeason.ReadEventSettings(0);
    // The text asks for flag rules 1, yet the option keeps 2 as long as GAMEOPT_champgdb does not
    // name a custom database.
    EXPECT_EQ(file.RACECOND_flag_rules[SETTING_CHAMPIONSHIP].Get(), 2);
    EXPECT_EQ(file.GAMEOPT_fuel_mult[SETTING_CHAMPIONSHIP].Get(), 5);

    file.GAMEOPT_champgdb.Set("My Custom.gdb");
    mSeason.ReadEventSettings(0);
    EXPECT_EQ(file.RACECOND_flag_rules[SETTING_CHAMPIONSHIP].Get(), 1);
    EXPECT_EQ(file.RACECOND_timescaled_weather[SETTING_CHAMPIONSHIP].Get(), 0);
    EXPECT_FLOAT_EQ(file.RACECOND_safetycar_thresh[SETTING_CHAMPIONSHIP].Get(), 0.5f);
    // Limited to the option's maximum; missing keys bring the defaults back.
    EXPECT_EQ(file.GAMEOPT_tire_mult[SETTING_CHAMPIONSHIP].Get(), 7);
    EXPECT_EQ(file.GAMEOPT_fuel_mult[SETTING_CHAMPIONSHIP].Get(), 1);
    EXPECT_EQ(file.RACECOND_full_course_yellows[SETTING_CHAMPIONSHIP].Get(), 0);
    // Only the championship's set changes.
    EXPECT_EQ(file.RACECOND_flag_rules[SETTING_RACE].Get(), 2);
}

TEST_F(SeasonEventTest, TheCareerReadsTheCurrentSeasonsCurrentRace)
{
    Order(kTwoEvents);
    RaceCareer career;
    EXPECT_EQ(career.GetCurrentSceneOrder(), nullptr);
    EXPECT_FALSE(career.PrepareNextEvent());

    qorv::Season* season = new qorv::Season;
    // Race 1 is the second race of event 0, so the career must give Beta. Taking the race number
    // for the event number would give Gamma.
    season->CurrentRace = 1;
    career.mSeasons.Append(season, true);
    const String* name = career.GetCurrentSceneOrder();
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->c_str(), "Beta");
    EXPECT_TRUE(career.PrepareNextEvent());
}

} // namespace
} // namespace qorv
