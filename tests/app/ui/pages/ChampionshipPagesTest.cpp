// The championship pages: the locked button by the database's unlock keys and the school medals,
// the event counter, every newly unlocked championship listed, and the season summary's dashes
// without a running season.
#include "app/ui/pages/ChampionshipPages.h"

#include "app/core/Config.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/Season.h"
#include "app/player/SettingsMode.h"
#include "engine/util/DataTree.h"
#include "support/GizmoFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

// Builds championship widgets one at a time, without a menu file, and checks their captions, rows
// and visible or disabled state. What they show comes from globals: the unlock keys in
// gGameDatabase, and the career results, season list and options in gPlrFile. A test therefore
// fills those first, then calls OnPageEnter, Update or PreRelease, and looks at the widget last.
// TearDown empties the shared lists and resets the options, so a test that changes another global
// has to put it back itself.
class ChampionshipPagesTest : public test::GizmoFixture
{
protected:
    void TearDown() override
    {
        gGameDatabase.Clear();
        gPlrFile.mCareerResults.mUnlockedChampionships.Clear();
        gPlrFile.mCareer.mSeasons.Clear();
        gPlrFile.GAMEOPT_settings_type.Reset();
        gPlrFile.GAMEOPT_gdb.Reset();
        gPlrFile.GAMEOPT_champgdb.Reset();
        GizmoFixture::TearDown();
    }
};

// UnlockGold is met by golds alone, while UnlockPass counts golds and passes together. With "4"
// needed, 1 gold and 2 passes make 3 and stay locked, 1 and 3 make 4 and open; with "2" golds
// needed, 1 gold and 5 passes stay locked.
TEST_F(ChampionshipPagesTest, TheLockedButtonByTheUnlockKeysAndTheMedals)
{
    struct Case
    {
        // Null leaves the key out of the database, and a key that is absent asks for nothing.
        const char* gold;
        const char* pass;
        int32_t golds, passes;
        bool locked;
    };
    const Case cases[] = {
        {nullptr, nullptr, 0, 0, false}, {"2", nullptr, 1, 5, true}, {"2", nullptr, 2, 0, false},
        {nullptr, "4", 1, 2, true},      {nullptr, "4", 1, 3, false}, {"1", "3", 1, 2, false},
    };
    for (const Case& c : cases)
    {
        // Without this the UnlockGold of an earlier case would still apply to the cases that give
        // only UnlockPass.
        gGameDatabase.Clear();
        if (c.gold != nullptr)
            gGameDatabase.AddNode("UnlockGold", c.gold, "test.gdb", nullptr);
        if (c.pass != nullptr)
            gGameDatabase.AddNode("UnlockPass", c.pass, "test.gdb", nullptr);
        EXPECT_EQ(IsCurrentChampionshipLocked(c.golds, c.passes), c.locked)
            << (c.gold ? c.gold : "-") << "/" << (c.pass ? c.pass : "-") << " with " << c.golds << "+" << c.passes;
        // The function above takes the counts as arguments, but the button reads them from the
        // career results, so the same numbers are stored there.
        gPlrFile.mCareerResults.mGoldCount = c.golds;
        gPlrFile.mCareerResults.mPassCount = c.passes;
        Options_ChampLockedButton button;
        Place(button, 0, 0, 100, 20);
        button.Update();
        // The sense is reversed: this button is live while the championship is locked and disabled
        // once it is open.
        EXPECT_EQ(button.IsDisabled(), !c.locked);
    }
}

TEST_F(ChampionshipPagesTest, TheEventCounterCountsTwoRacesAnEvent)
{
    char text[64];
    // Five races make 5 / 2 = 2 full events, so the event under way is the third. The total is
    // already in events and is shown as given. With no race run the counter starts at 1, not 0.
    FormatEventStats(5, 10, text, sizeof text);
    EXPECT_STREQ(text, "CHAMPIONSHIP EVENT 3/10");
    FormatEventStats(0, 4, text, sizeof text);
    EXPECT_STREQ(text, "CHAMPIONSHIP EVENT 1/4");
}

// The points of the season just recorded, as a whole number; none before any season.
TEST_F(ChampionshipPagesTest, ThePointsTextShowsTheLastSeasonsPoints)
{
    Options_ChampPointsText text;
    Place(text, 0, 0, 100, 20);
    // TearDown does not restore mLastPoints, so the test keeps the value and writes it back at its
    // end.
    const float saved = gPlrFile.mCareerResults.mLastPoints;
    struct Case
    {
        float points;
        const char* shown;
    };
    // 87.4 and 87.6 tell rounding from truncation, which would show 87 for both.
    for (const Case& c : {Case{0.0f, "0"}, Case{87.4f, "87"}, Case{87.6f, "88"}, Case{312.0f, "312"}})
    {
        gPlrFile.mCareerResults.mLastPoints = c.points;
        text.Update();
        EXPECT_STREQ(text.mCaption1.c_str(), c.shown) << c.points;
    }
    gPlrFile.GAMEOPT_champgdb.Set("SIM_OFFICIAL.gdb");
    // Here the points arrive through the call that records a result instead of a direct write,
    // which ties the text to the field that call fills.
    gPlrFile.mCareerResults.SetChampionshipResult(41.0f, 4);
    text.Update();
    EXPECT_STREQ(text.mCaption1.c_str(), "41");
    gPlrFile.mCareerResults.mLastPoints = saved;
}

TEST_F(ChampionshipPagesTest, EveryNewlyUnlockedChampionshipIsListed)
{
    PtrList<String>& unlocked = gPlrFile.mCareerResults.mUnlockedChampionships;
    unlocked.Append(new String("Custom\\First.gdb"), true);
    unlocked.Append(new String("Custom\\Second.gdb"), true);
    Options_UnlockedChampionshipsList list;
    Place(list, 0, 0, 300, 100);
    // The second visit shows that entering the page rebuilds the list. If it only appended, the
    // count would be 4, and if the first visit used up the unlocked names, it would be 0.
    for (int32_t visit = 0; visit < 2; ++visit)
    {
        list.OnPageEnter();
        ASSERT_EQ(list.GetCount(), 2) << "visit " << visit;
        EXPECT_STREQ(list.GetItemText(0), "Custom\\First.gdb");
        EXPECT_STREQ(list.GetItemText(1), "Custom\\Second.gdb");
    }
}

TEST_F(ChampionshipPagesTest, WithoutARunningSeasonTheSummaryShowsDashes)
{
    Options_PlayerSeasonSummaryList list;
    Place(list, 0, 0, 300, 100);
    list.UpdateLayout();
    // Created before the loop but handed to the career on the second pass only. The first pass
    // sees no season at all, the second one that is over, and both must show dashes; the order
    // matters because the season stays in the list.
    auto season = new Season();
    season->SeasonStatus = Season::kStatusOver;
    for (const bool withSeason : {false, true})
    {
        if (withSeason)
            gPlrFile.mCareer.mSeasons.Append(season, true);
        list.Update();
        // Fatal, so the row checks below do not read past a short list.
        ASSERT_EQ(list.GetCount(), Options_PlayerSeasonSummaryList::kRows);
        EXPECT_STREQ(list.GetItemText(0), "\tDriver Position:\t-");
        EXPECT_STREQ(list.GetItemText(1), "\tTeam Position:\t-");
        EXPECT_STREQ(list.GetItemText(5), "");
        EXPECT_STREQ(list.GetItemText(6), "Next Race:\t-");
    }
}

// The leave buttons hide once the season is over; the button that goes on with the season also
// while there is none to go on with.
TEST_F(ChampionshipPagesTest, TheLeaveButtonsHideOnceTheSeasonIsOverTheResumeButtonWithoutOneInProgress)
{
    struct Case
    {
        int32_t mode;
        int32_t seasonStatus; // -1 no season
        // Expected for the leave button, which hides only for a season that is over in
        // championship mode.
        bool hidden;
        // Expected for the resume button, which also hides when there is no season. In race mode
        // neither looks at the season, so both stay.
        bool overHidden;
    };
    const Case cases[] = {
        {SETTING_CHAMPIONSHIP, Season::kStatusOver, true, true},
        {SETTING_CHAMPIONSHIP, 0, false, false},
        {SETTING_CHAMPIONSHIP, 2, false, false},
        {SETTING_CHAMPIONSHIP, -1, false, true},
        {SETTING_RACE, Season::kStatusOver, false, false},
        {SETTING_RACE, -1, false, false},
    };
    for (const Case& c : cases)
    {
        // Drops the season of the case before, so that a case with status -1 really has none.
        gPlrFile.mCareer.mSeasons.Clear();
        if (c.seasonStatus >= 0)
        {
            auto* season = new Season();
            season->SeasonStatus = c.seasonStatus;
            gPlrFile.mCareer.mSeasons.Append(season, true);
        }
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        // New buttons for each case, so a button hidden by one case cannot affect the next.
        Options_ChampOptionsNavButton leave;
        Options_ChampOverHiddenButton over;
        Place(leave, 0, 0, 100, 20);
        Place(over, 0, 30, 100, 50);
        leave.OnPageEnter();
        leave.Update();
        over.OnPageEnter();
        EXPECT_EQ(leave.IsVisible(), !c.hidden) << "mode " << c.mode << " status " << c.seasonStatus;
        EXPECT_EQ(over.IsVisible(), !c.overHidden) << "mode " << c.mode << " status " << c.seasonStatus;
        // Hiding goes together with disabling for this button.
        EXPECT_EQ(over.IsDisabled(), c.overHidden) << "mode " << c.mode << " status " << c.seasonStatus;
        EXPECT_STREQ(leave.mCaption1.GetText(), c.mode == SETTING_CHAMPIONSHIP ? "LEAVE CHAMPIONSHIP" : "BACK");
    }
}

TEST_F(ChampionshipPagesTest, CustomChampionshipButtonsFollowTheDatabaseNames)
{
    Options_CustomChampStartButton start;
    Options_CustomChampOnlyButton only;
    Place(start, 0, 0, 100, 20);
    Place(only, 0, 30, 100, 50);
    // Over an official season in progress, a start whose caption 3 names the question asks it
    // and keeps the season as it is (a new season itself, official or custom, is played
    // through the whole program).
    gPlrFile.GAMEOPT_champgdb.Set("SIM_OFFICIAL.gdb");
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_CHAMPIONSHIP);
    auto* season = new Season();
    // Puts the season past its start, so a new one would replace something and the start button
    // has to ask.
    season->CurrentRace = 1;
    gPlrFile.mCareer.mSeasons.Append(season, true);
    start.SetCaption3("NEWSEASON_CHAMP");
    // In both calls here -1 comes back when the question is asked instead of a season being
    // started.
    EXPECT_EQ(start.PreRelease(), -1);
    // Compares pointers: the very same season must still be current, not a new one with equal
    // values.
    EXPECT_EQ(gPlrFile.mCareer.GetCurrentSeason(), season);
    EXPECT_EQ(gPlrFile.mCareer.AbortedSeasons, 0);
    // A custom championship's start asks the same, its season's length left until it starts.
    gPlrFile.GAMEOPT_champgdb.Set("Championships\\Custom\\Mine.gdb");
    // A marker value: if the press already applied the custom season's length, the check after it
    // would no longer read 0.5. TearDown does not cover this option, hence the Reset below.
    gPlrFile.GAMEOPT_endurance_race_length.Set(0.5f);
    EXPECT_EQ(start.PreRelease(), -1);
    EXPECT_EQ(gPlrFile.mCareer.GetCurrentSeason(), season);
    EXPECT_FLOAT_EQ(gPlrFile.GAMEOPT_endurance_race_length.Get(), 0.5f);
    gPlrFile.GAMEOPT_endurance_race_length.Reset();
    for (const bool custom : {false, true})
    {
        // This button goes by GAMEOPT_gdb, not GAMEOPT_champgdb: the latter still names the custom
        // championship on both passes, yet the button hides on the first.
        gPlrFile.GAMEOPT_gdb.Set(custom ? "Custom\\Mine.gdb" : "SIM_OFFICIAL.gdb");
        only.Update();
        EXPECT_EQ(only.IsVisible(), custom);
    }
    // The icon is the database's picture from the game-data folder, its leading blanks dropped.
    gPlrFile.GAMEOPT_gdb.Set("  SIM_OFFICIAL.gdb");
    Options_ChampIconPicture icon;
    char name[128];
    icon.GetPictureFileName(name, sizeof name);
    // Folder and file name are joined with nothing between them, so the folder setting has to
    // bring its own separator.
    EXPECT_EQ(std::string(name), std::string(gConfig.GetFolder(CONFIG_SEASONDIR)) + "SIM_OFFICIAL.gdb");
}

} // namespace
} // namespace qorv
