// The track page's gizmos over three small scenes (an open one, one locked by 10.5 points
// against the career's 10, and one left out online): track buttons, the track list, the spin
// box, the circuit select and championship-unlock buttons, the duel button, and the track
// map's files and hot spots.
#include "app/ui/pages/Options_TrackDisplay.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "app/ui/pages/TrackChoice.h"
#include "app/ui/pages/TrackLocks.h"

#include "app/player/CareerStats.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/SettingsMode.h"
#include "app/support/DataFolderFixture.h"
#include "app/support/LifeCycleTrace.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/StartMenus.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Checks the widgets that choose, lock and start a track by calling their page-enter, update and
// press handlers directly, without a running menu. Two pieces of global state link them: the scene
// list's current scene, and the track stored in the player file. A choice made through a button,
// list or spin box is read back from the player file, while the circuit select and unlock buttons
// are checked against the current scene alone. The fixture sets both to the same scene before each
// test and puts the changed player-file settings back afterwards. The helpers that format lap
// times, name map files and read hot spots are called without a widget.
class TrackChoiceTest : public test::DataFolderFixture
{
protected:
    void SetUp() override
    {
        DataFolderFixture::SetUp();
        gSceneList.Clear();
        // The order of these calls fixes the indices that Store and SetCurrent take in the tests:
        // Open is 0, Closed is 1 and Solo is 2.
        AddScene("Open", "VenueName = Zeta Park\n");
        AddScene("Closed", "VenueName = Alpha Ring\nUnlockPoints = 10.5\n");
        AddScene("Solo", "VenueName = Mid Loop\nNonMP = 1\n");
        // The game database's order of the scenes; an endurance event lists the scenes by it.
        SetSceneOrder("Open\nClosed\nSolo\n");
        // Credits and mode live in the global player file, so the old values are kept before they
        // are overwritten. With 10 credits, Closed at 10.5 points stays locked, while the two
        // scenes without UnlockPoints are open.
        mCredits = gPlrFile.mCareerResults.mCredits;
        gPlrFile.mCareerResults.mCredits = 10.0f;
        mMode = gPlrFile.GAMEOPT_settings_type.Get();
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
        Store(0);
        // The track list takes its row fonts from this frame: font 1 marks an open scene and font
        // 3 a locked one, so a row's font name shows its lock state.
        mFrame.SetFont1("OPEN FONT");
        mFrame.SetFont3("LOCKED FONT");
    }
    void TearDown() override
    {
        gPlrFile.mCareerResults.mCredits = mCredits;
        gPlrFile.GAMEOPT_settings_type.Set(mMode);
        // Only the endurance test sets this value; clearing it here keeps the following tests on
        // the ordinary track list even if that test stops at a failed assertion.
        gPlrFile.GAMEOPT_endurance_event.mValue = 0;
        gSceneList.Clear();
        gMenuFlowState = MENU_STAY;
        DataFolderFixture::TearDown();
    }
    // Replaces the scene order; each name must end in a newline, because the closing brace follows
    // directly and needs its own line. A failed ASSERT leaves only this helper, so the calling
    // test still runs on.
    void SetSceneOrder(const std::string& names)
    {
        gGameDatabase.Clear();
        const std::string file = Write("Order.gdb", "SceneOrder\n{\n" + names + "}\n");
        ASSERT_TRUE(gGameDatabase.Load(file.c_str(), nullptr));
        // All three track files are loaded whatever the order names, so a scene left out of the
        // order is still known to the scene list.
        for (const char* name : {"Open", "Closed", "Solo"})
            ASSERT_TRUE(gSceneList.LoadSceneDatabase((Season() + "Locations\\" + name + "\\" + name + ".trk").c_str()));
    }
    // Sets both states together: the scene becomes current in the list, and the list then writes
    // its current scene to the player file. Calling SetCurrent alone afterwards makes the two
    // differ.
    static void Store(int32_t scene)
    {
        gSceneList.SetCurrent(scene);
        gSceneList.StoreCurrentInPlayerFile(nullptr);
    }
    // Joins each row's text and font, as in "Alpha Ring/LOCKED FONT", so that one comparison
    // covers the order, the names and the lock marks.
    static std::vector<std::string> Rows(const Options_TrackSelectBox& box)
    {
        std::vector<std::string> rows;
        for (int32_t i = 0; i < box.GetCount(); ++i)
            rows.push_back(std::string(box.GetItemText(i)) + "/" + box.GetItemFont(i));
        return rows;
    }

    Options_Frame mFrame;
    float mCredits = 0.0f;
    int32_t mMode = 0;
};

// The first two captions name the same scene, one as a bare file name and one as a path in other
// letter case, so pressing either must show both as down.
TEST_F(TrackChoiceTest, TrackButtonsOfOneSceneShowSelectedTogetherAndAMissingSceneDisablesItsButton)
{
    Options_SelectTrackButton first;
    Options_SelectTrackButton second;
    Options_SelectTrackButton other;
    Options_SelectTrackButton missing;
    first.SetCaption3("Closed.trk");
    second.SetCaption3("GAMEDATA\\Locations\\Closed\\CLOSED.TRK");
    other.SetCaption3("Open.trk");
    missing.SetCaption3("Nowhere.trk");
    // Entering the page is what looks up the caption's scene, so the disabled state can be checked
    // only after this call.
    for (Options_SelectTrackButton* button : {&first, &second, &other, &missing})
        button->OnPageEnter();
    EXPECT_TRUE(missing.IsDisabled());
    EXPECT_FALSE(first.IsDisabled());

    EXPECT_EQ(first.PreRelease(), 0) << "the menu file's actions run after the choice";
    EXPECT_STREQ(gPlrFile.SCENE_desc.Get().c_str(), "Closed");
    const std::string stored = gPlrFile.SCENE_file.Get().c_str();
    // The search is case-sensitive: the stored path carries the extension in capitals, although
    // the pressed button's caption has it in small letters.
    EXPECT_NE(stored.find("Closed.TRK"), std::string::npos) << stored;
    for (Options_SelectTrackButton* button : {&first, &second, &other})
        button->OnUpdate();
    // The state is masked because it is a set of flags, and only the down flag matters here.
    EXPECT_EQ(first.GetState() & GIZMO_DOWN, GIZMO_DOWN);
    EXPECT_EQ(second.GetState() & GIZMO_DOWN, GIZMO_DOWN);
    EXPECT_EQ(other.GetState() & GIZMO_DOWN, 0);

    missing.PreRelease();
    EXPECT_STREQ(gPlrFile.SCENE_desc.Get().c_str(), "Closed") << "a disabled button changes nothing";
}

TEST_F(TrackChoiceTest, TheTrackListSortsByVenueMarksLockedScenesAndLeavesNonMPScenesOutOnline)
{
    Options_TrackSelectBox box;
    box.AttachFrame(&mFrame);
    struct Case
    {
        int32_t mode;
        std::vector<std::string> rows;
    };
    // Venue names decide the order, so Closed comes first as Alpha Ring although its index is 1.
    // In multiplayer Solo, whose file sets NonMP, drops out, while the locked scene stays listed
    // with its mark.
    const Case cases[] = {
        {SETTING_QUICKRACE, {"Alpha Ring/LOCKED FONT", "Mid Loop/OPEN FONT", "Zeta Park/OPEN FONT"}},
        {SETTING_MULTIPLAYER, {"Alpha Ring/LOCKED FONT", "Zeta Park/OPEN FONT"}},
    };
    for (const Case& c : cases)
    {
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        // Entering the page fills the list again, so the same box can serve both modes.
        box.OnPageEnter();
        EXPECT_EQ(Rows(box), c.rows) << "mode " << c.mode;
        EXPECT_STREQ(box.GetSelectedText(), "Zeta Park") << "the stored track's row";
        EXPECT_EQ(gSceneList.GetCurrentIndex(), 0) << "the stored track is current again";
    }

    // Choosing a row stores its scene; a row key that names no scene stores the current one again.
    box.OnSelectionChanged("Alpha Ring", "", "", "Closed");
    EXPECT_STREQ(gPlrFile.SCENE_desc.Get().c_str(), "Closed");
    EXPECT_STREQ(box.GetSelectedText(), "Alpha Ring");
    box.OnSelectionChanged("?", "", "", "Nowhere");
    EXPECT_STREQ(gPlrFile.SCENE_desc.Get().c_str(), "Closed");
    box.AttachFrame(nullptr);
}

// Closed is missing from the new order and so from the rows, although its scene is loaded. Ghost
// is the opposite case: it is in the order but has no scene.
TEST_F(TrackChoiceTest, AnEnduranceSceneOrderListsItsScenesAndSkipsNamesOfNoSceneOnce)
{
    SetSceneOrder("Solo\nGhost\nOpen\n");
    // The option's limits are 0..0: an endurance event sets the value itself.
    gPlrFile.GAMEOPT_endurance_event.mValue = 1;
    ASSERT_TRUE(test::TraceCapture::Start());
    // Discards what was traced up to here, so that the count at the end covers only the two page
    // entries.
    test::TraceCapture::Take();
    Options_TrackSelectBox box;
    box.AttachFrame(&mFrame);
    // The page is entered twice because the unknown name must be reported on the first entry and
    // not again on the second.
    for (int32_t entry = 0; entry < 2; ++entry)
    {
        box.OnPageEnter();
        // "Ghost" matches nothing: it is not listed as a second copy of "Solo".
        EXPECT_EQ(Rows(box), (std::vector<std::string>{"Mid Loop/OPEN FONT", "Zeta Park/OPEN FONT"}));
    }
    EXPECT_EQ(test::Occurrences(test::TraceCapture::Take(), "Ghost"), 1);
    box.AttachFrame(nullptr);
}

TEST_F(TrackChoiceTest, TheSpinBoxStoresAtOnceAndItsChangeTimeRestartsOnEveryChange)
{
    // The manager's single instance of its kind.
    AppOptionsScreens menus;
    // The factory's gizmo is owned here, while the manager also knows it under index 5. It is
    // declared after the manager and is therefore destroyed before it.
    std::unique_ptr<Options_Gizmo> made(CreateAppGizmo(menus, "APP_SpinBox_TrackSelect"));
    auto* box = dynamic_cast<Options_TrackSelectSpinBox*>(made.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(menus.GetUniqueGizmo(5), box);
    Options_TrackSelectSpinBox& spin = *box;
    spin.RefreshValue();
    EXPECT_EQ(spin.GetValueIndex(), 0);
    EXPECT_FLOAT_EQ(spin.GetChangeTime(), 0.0f);

    // Stepping down from index 0 gives 2, and stepping up from 2 gives 0 again. Each step writes
    // the player file immediately, with no separate confirmation.
    spin.Step(false);
    EXPECT_STREQ(gPlrFile.SCENE_desc.Get().c_str(), "Solo") << "a step down from the first wraps to the last";
    EXPECT_EQ(spin.GetValueIndex(), 2);
    spin.Step(true);
    EXPECT_STREQ(gPlrFile.SCENE_desc.Get().c_str(), "Open");
    EXPECT_STREQ(spin.GetText(), "Zeta Park");

    // A change made elsewhere is followed on the next frame.
    Store(1);
    // Makes the two states differ: the player file holds scene 1 and the list's current scene is
    // 0. The expected index 1 shows that the spin box follows the stored track.
    gSceneList.SetCurrent(0);
    spin.RefreshValue();
    EXPECT_EQ(spin.GetValueIndex(), 1);
    EXPECT_NE(std::string(spin.GetShownPath().c_str()).find("Closed"), std::string::npos);
    EXPECT_STREQ(spin.GetText(), "Alpha Ring");
}

TEST_F(TrackChoiceTest, TheCircuitSelectFollowsTheLockAndTheModeAndStartsTheChosenTrack)
{
    Options_CircuitSelectButton start;
    Options_TrackLockedButton unlock;
    struct Case
    {
        int32_t scene;
        int32_t mode;
        bool startVisible;
        bool startDisabled;
        bool unlockDisabled;
    };
    // Scene 1 is the locked one. In a quick race it disables the start button and enables the
    // unlock button; in a championship the start button is hidden as well and unlocking is not
    // offered.
    const Case cases[] = {
        {0, SETTING_QUICKRACE, true, false, true},
        {1, SETTING_QUICKRACE, true, true, false},
        {1, SETTING_CHAMPIONSHIP, false, true, false},
        {0, SETTING_MULTIPLAYER, true, false, true},
    };
    for (const Case& c : cases)
    {
        // Only the current scene changes, while the player file keeps scene 0, so both buttons
        // must take the lock from the scene list.
        gSceneList.SetCurrent(c.scene);
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        start.OnUpdate();
        unlock.OnUpdate();
        EXPECT_EQ(start.IsVisible(), c.startVisible) << &c - cases;
        EXPECT_EQ(start.IsDisabled(), c.startDisabled) << &c - cases;
        EXPECT_EQ(unlock.IsDisabled(), c.unlockDisabled) << &c - cases;
    }
    // The last case ran in multiplayer, so this value belongs to the button and does not follow
    // the player's mode.
    EXPECT_EQ(unlock.mGameMode, SETTING_CHAMPIONSHIP);

    // Scene 0, which is open, is still current from the last case. The press answers -1 in both
    // modes, but only the quick race asks for a session to start.
    for (int32_t mode : {SETTING_MULTIPLAYER, SETTING_QUICKRACE})
    {
        gPlrFile.GAMEOPT_settings_type.Set(mode);
        // Set to 1 before each press so that the 0 expected afterwards can only come from the
        // press itself.
        gPlrFile.GAMEOPT_display_track_stats.Set(1);
        gMenuFlowState = MENU_STAY;
        EXPECT_EQ(start.PreRelease(), -1);
        EXPECT_EQ(gPlrFile.GAMEOPT_display_track_stats.Get(), 0);
        EXPECT_EQ(gMenuFlowState, mode == SETTING_MULTIPLAYER ? MENU_STAY : MENU_START_SESSION) << mode;
    }
}

// The driver page's way to the track page: the single races only; a mode without that page is
// the menu file's fault.
TEST_F(TrackChoiceTest, TheTeamDriverButtonLeadsToTheTrackPageInTheSingleRacesOnly)
{
    Options_TeamDriverButton button;
    test::BoxProbe probe;
    struct Case
    {
        int32_t mode;
        int32_t answer;
        size_t boxes;
    };
    // The time trial has to stay last, because the text checked after the loop is that of the
    // latest message box.
    for (const Case& c : {Case{SETTING_TESTDAY, -1, 0}, Case{SETTING_RACE, -1, 0}, Case{SETTING_CHAMPIONSHIP, -1, 0},
                          Case{SETTING_MULTIPLAYER, -1, 0}, Case{SETTING_TIMETRIAL, 0, 1}})
    {
        // Cleared for each case so that the count is that case's own and not a running total.
        probe.Clear();
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        EXPECT_EQ(button.PreRelease(), c.answer) << c.mode;
        EXPECT_EQ(probe.Count(), c.boxes) << c.mode;
    }
    EXPECT_NE(probe.LastText().find("Unknown settings type in playerfile"), std::string::npos) << probe.LastText();
}

TEST_F(TrackChoiceTest, TheDuelButtonShowsTheResultOrThatTheDuelIsNotYetWon)
{
    // No duel result has been added for Open, so this button shows the unwon texts, yet it stays
    // enabled so the duel can be chosen.
    Options_SelectDuelButton unwon;
    unwon.SetCaption3("Open.trk");
    unwon.OnPageEnter();
    EXPECT_TRUE(unwon.IsNotYetWon());
    EXPECT_STREQ(unwon.mStatus.c_str(), "DUEL NOT YET WON");
    EXPECT_STREQ(unwon.mBestLap.c_str(), "--:--.---");
    EXPECT_FALSE(unwon.IsDisabled());

    // The result belongs to the global player file and outlives the test, which is why its fields
    // are set back to zero once the button has been checked.
    DuelStat* won = gPlrFile.mCareer.mStats.FindOrAddDuelStat("Closed");
    ASSERT_NE(won, nullptr);
    won->Difficulty = 2;
    won->BestLapTime = 83.5f;
    Options_SelectDuelButton button;
    button.SetCaption3("Closed.trk");
    button.OnPageEnter();
    EXPECT_FALSE(button.IsNotYetWon());
    EXPECT_STREQ(button.mStatus.c_str(), "DUEL WON IN SEMI-PRO!");
    EXPECT_STREQ(button.mBestLap.c_str(), "01:23.500");
    won->Difficulty = 0;
    won->BestLapTime = 0.0f;

    struct Case
    {
        float seconds;
        const char* text;
    };
    // Times are rounded to whole milliseconds before they are split: 59.9996 s becomes 60000 ms
    // and carries into the minutes, while 59.9994 s becomes 59999 ms. Zero, negative and absurdly
    // large times show dashes.
    for (const Case& c : {Case{0.0f, "--:--.---"}, Case{-3.0f, "--:--.---"}, Case{1.0e30f, "--:--.---"}, Case{59.9996f, "01:00.000"}, Case{59.9994f, "00:59.999"},
                          Case{605.25f, "10:05.250"}})
        EXPECT_STREQ(FormatDuelLapTime(c.seconds).c_str(), c.text) << c.seconds;
}

TEST_F(TrackChoiceTest, TheTrackMapNamesItsFilesBesideTheTrackFile)
{
    struct Case
    {
        const char* track;
        const char* picture;
        const char* hotSpots;
    };
    const Case cases[] = {
        {"F\\X.trk", "F\\X_thmb.tga", "F\\Xhs.txt"},
        {"GameData\\Locations\\Eastmoor\\2006_Eastmoor.trk", "GameData\\Locations\\Eastmoor\\2006_Eastmoor_thmb.tga",
         "GameData\\Locations\\Eastmoor\\2006_Eastmoorhs.txt"},
        // Shorter than an extension: cut at the last ".", never before the name.
        {"F\\a.b", "F\\a_thmb.tga", "F\\ahs.txt"},
        {"F\\ab", "F\\ab_thmb.tga", "F\\abhs.txt"},
        {"", "_thmb.tga", "hs.txt"},
    };
    for (const Case& c : cases)
    {
        const TrackMapFiles files = TrackMapFilesOf(c.track);
        EXPECT_EQ(files.mPicture, c.picture) << c.track;
        EXPECT_EQ(files.mHotSpots, c.hotSpots) << c.track;
    }
    // The name without its extension is cut to 127 characters, and the folder does not count
    // towards that limit: 200 letters give "F\", 127 letters and "hs.txt".
    const std::string longName(200, 'n');
    EXPECT_EQ(TrackMapFilesOf(("F\\" + longName + ".trk").c_str()).mHotSpots, "F\\" + longName.substr(0, 127) + "hs.txt");
}

TEST_F(TrackChoiceTest, TheHotSpotsFollowTheirCountAndAMissingFileIsLookedForOncePerTrack)
{
    const std::string hotSpots = Write("Locations/Open/Openhs.txt", "Coordinate=(1,1)\n"
                                                                    "NumCoordinates=2\n"
                                                                    "Coordinate=(100,50)\n"
                                                                    "Coordinate=(110,55)\n");
    std::vector<TrackHotSpot> points = ReadTrackHotSpots(hotSpots.c_str());
    ASSERT_EQ(points.size(), 2u) << "a coordinate before the count is not a hot spot";
    EXPECT_EQ(points[1].mX, 110);
    EXPECT_TRUE(ReadTrackHotSpots((Season() + "Nowhere.txt").c_str()).empty());

    Options_TrackDisplay map;
    // Pointer positions are screen coordinates and hot spots are relative to the map, so the
    // checks below add this corner, 10 and 20, to each point.
    map.mLeft = 10;
    map.mTop = 20;
    // Closed has no hot-spot file yet, so this first update finds nothing, and that result is kept
    // for as long as the track stays the same.
    Store(1);
    map.UpdatePicture();
    EXPECT_TRUE(map.GetHotSpots().empty());
    // The file appears while the track stays: it is not looked for again every frame.
    Write("Locations/Closed/Closedhs.txt", "NumCoordinates=1\nCoordinate=(5,5)\n");
    map.UpdatePicture();
    EXPECT_TRUE(map.GetHotSpots().empty());
    // Storing another track is what makes the next update read a file again, here the two points
    // written for Open.
    Store(0);
    map.UpdatePicture();
    ASSERT_EQ(map.GetHotSpots().size(), 2u);
    // The first hot spot in file order wins where two overlap; the reach is strict.
    EXPECT_EQ(map.FindHotSpot(10 + 105, 20 + 52), 0);
    // At x 125 the second point is 15 away and the first 25, so only the second is within reach.
    // At x 130 the second is exactly 20 away, which no longer counts.
    EXPECT_EQ(map.FindHotSpot(10 + 125, 20 + 55), 1);
    EXPECT_EQ(map.FindHotSpot(10 + 130, 20 + 55), -1);
    EXPECT_TRUE(map.HitTest(10 + 100, 20 + 50));
    EXPECT_FALSE(map.HitTest(0, 0));
    EXPECT_EQ(map.OnClick(), -1) << "no hot spot under the pointer";
}

} // namespace
} // namespace qorv
