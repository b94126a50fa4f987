// The race-weekend set-up page: the run switches by game mode, the start texts from the game
// database and the track's season entry, and the qualifying-camera box.
#include "app/ui/pages/WeekendChoices.h"

#include "app/support/RaceField.h"
#include "app/camera/CamMan.h"
#include "app/core/GameTypes.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/SettingsMode.h"
#include "app/ui/pages/AppGizmoFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace qorv
{
namespace
{

// Makes a widget by the kind name a page file would use, going through the same factory table, and
// hands ownership to the caller; an unknown kind gives null. The tests around it cast the result
// to the class they expect, then drive it by direct calls such as OnPageEnter, Step and PreClick,
// and compare the widget with the global profile or camera manager it writes to. The start texts
// need no widget: they are built by static functions from the scene list, the game database and
// the profile.
Options_Gizmo* Make(const char* kind)
{
    const int32_t index = FindAppGizmoType(kind);
    return index >= 0 ? kAppGizmoTypes[index].make(index) : nullptr;
}

TEST(WeekendChoicesTest, EachRowBindsItsSession)
{
    struct Case
    {
        const char* kind;
        int32_t session;
    };
    // Several kinds may share a session: the qualifying check box and the "APP_Text Qualify1" text
    // both belong to GSESS_QUALIFY. The text kinds have a space in their names, which is part of
    // the key.
    const Case cases[] = {
        {"APP_CheckBox_RunQualify", GSESS_QUALIFY}, {"APP_CheckBox_RunQualify2", GSESS_QUALIFY2},
        {"APP_CheckBox_RunWarmup", GSESS_WARMUP},   {"APP_SpinBox_RunPractice1", GSESS_PRACTICE1},
        {"APP_SpinBox_RunPractice2", GSESS_PRACTICE2}, {"APP_Text Qualify1", GSESS_QUALIFY},
        {"APP_Text Race", GSESS_RACE1},             {"APP_Text SecondRace", GSESS_RACE2},
        {"APP_Text Warmup", GSESS_WARMUP},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SessionOfKind(FindAppGizmoType(c.kind)), c.session) << c.kind;
    // A registered kind that has nothing to do with a session gives 0.
    EXPECT_EQ(SessionOfKind(FindAppGizmoType("APP_Click_Button")), 0);
}

TEST(WeekendChoicesTest, SwitchesChangeOnlyInARaceWeekendAndMultiplayer)
{
    test::RaceField field(1);
    std::unique_ptr<Options_RunSessionSpinBox> spin(
        static_cast<Options_RunSessionSpinBox*>(Make("APP_SpinBox_RunPractice2")));
    std::unique_ptr<Options_RunSessionCheckBox> check(
        static_cast<Options_RunSessionCheckBox*>(Make("APP_CheckBox_RunWarmup")));
    struct Case
    {
        int32_t mode;
        bool changes;
    };
    const Case cases[] = {{SETTING_RACE, true},        {SETTING_MULTIPLAYER, true}, {SETTING_CHAMPIONSHIP, false},
                          {SETTING_QUICKRACE, false},  {SETTING_TESTDAY, false}};
    for (const Case& c : cases)
    {
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        // Both switches go back on for each mode, because a row that allows changes leaves them at
        // 0.
        gPlrFile.RACECOND_run_practice2.Set(1);
        gPlrFile.RACECOND_run_warmup.Set(1);
        // The same two widgets serve all the rows, so entering the page must take in the new mode
        // and drop the disabled look or text of the row before.
        spin->OnPageEnter();
        check->OnPageEnter();
        EXPECT_EQ(spin->IsDisabled(), !c.changes) << c.mode;
        EXPECT_EQ(std::string(spin->GetText()), c.changes ? "Yes" : "") << c.mode;
        // The check states are 0 for a session that runs, 1 for one that does not and 4 for a box
        // that cannot be changed.
        EXPECT_EQ(check->mCheckState, c.changes ? 0 : 4) << c.mode;
        // In the modes that forbid it, the step and the click are still made, to show that the
        // widgets themselves refuse and leave the profile at 1.
        spin->Step(true);
        check->PreClick();
        EXPECT_EQ(gPlrFile.RACECOND_run_practice2.Get(), c.changes ? 0 : 1) << c.mode;
        EXPECT_EQ(gPlrFile.RACECOND_run_warmup.Get(), c.changes ? 0 : 1) << c.mode;
        EXPECT_EQ(std::string(spin->GetText()), c.changes ? "No" : "") << c.mode;
        EXPECT_EQ(check->mCheckState, c.changes ? 1 : 4) << c.mode;
    }
}

TEST(WeekendChoicesTest, ClockTextsOnATwelveHourDial)
{
    struct Case
    {
        int32_t hour, minute;
        const char* text;
    };
    // Hours 0 and 12 both read 12, told apart by am and pm; 14 becomes 14 - 12 = 2. Minutes keep
    // two digits (5 is "05"), while the hour gets no leading zero.
    const Case cases[] = {{14, 5, "2:05pm"}, {0, 30, "12:30am"}, {0, 0, "12:00am"},
                          {12, 0, "12:00pm"}, {9, 45, "9:45am"}, {23, 59, "11:59pm"}};
    for (const Case& c : cases)
        EXPECT_EQ(Options_SessionStartText::FormatClock(c.hour, c.minute), c.text) << c.hour << ":" << c.minute;
}

TEST(WeekendChoicesTest, StartTextsTakeTheTracksKeysOverTheDatabases)
{
    test::RaceField field(1);
    gSceneList.Clear();
    // Held in a string because data() gives a writable buffer, which a literal would not.
    std::string track = "GameData\\Locations\\Eastmoor\\Eastmoor.trk";
    gSceneList.AddScene(track.data());
    SceneEntry* scene = gSceneList.GetCurrentEntry();
    ASSERT_NE(scene, nullptr);
    // The scene's description and the node under SeasonRaces below carry the same name, which ties
    // the current track to its season entry.
    strcpy(scene->mDescription, "Eastmoor");
    gGameDatabase.Clear();
    // The last argument of AddNode is the parent: null makes a top-level group, and the keys hang
    // under the node passed.
    DataNode* scoring = gGameDatabase.AddNode("DefaultScoring", nullptr, nullptr, nullptr);
    gGameDatabase.AddNode("Practice1Start", "9:30:00", nullptr, scoring);
    gGameDatabase.AddNode("Practice1Day", "Friday", nullptr, scoring);
    gGameDatabase.AddNode("Race1Start", "14:05:00", nullptr, scoring);
    gGameDatabase.AddNode("Race1Day", "Sunday", nullptr, scoring);
    DataNode* races = gGameDatabase.AddNode("SeasonRaces", nullptr, nullptr, nullptr);
    DataNode* entry = gGameDatabase.AddNode("Eastmoor", nullptr, nullptr, races);
    // The track has only a day for practice 1 and a whole start for the race.
    gGameDatabase.AddNode("Practice1Day", "Saturday", nullptr, entry);
    // Day and start are looked up separately, so a track may override one and inherit the other.
    // Practice 1 pairs the track's Saturday with the database's 9:30; the race pairs the track's
    // 0:30, read as 12:30am, with the database's Sunday.
    gGameDatabase.AddNode("Race1Start", "0:30:00", nullptr, entry);

    // A multiplayer weekend keeps the game database's hours.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_MULTIPLAYER);
    EXPECT_EQ(Options_SessionStartText::Caption(GSESS_PRACTICE1), "Saturday - 9:30am");
    EXPECT_EQ(Options_SessionStartText::Caption(GSESS_RACE1), "Sunday - 12:30am");
    // No key anywhere: an empty day and midnight.
    EXPECT_EQ(Options_SessionStartText::Caption(GSESS_WARMUP), " - 12:00am");
    // A race weekend's sessions start at the hour chosen on the weather page, on their days.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    // Hour 22 is 10:00pm and replaces the whole time, minutes included, for both sessions; the
    // days still come from the keys.
    gPlrFile.RACECOND_race_start_hour.Set(22);
    EXPECT_EQ(Options_SessionStartText::Caption(GSESS_PRACTICE1), "Saturday - 10:00pm");
    EXPECT_EQ(Options_SessionStartText::Caption(GSESS_RACE1), "Sunday - 10:00pm");
    // The mode and the scene list are global, so they are not left set for the tests that follow.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_TESTDAY);
    gSceneList.Clear();
}

TEST(WeekendChoicesTest, QualifyingCameraBoxFlipsTheCameraSwitch)
{
    // No fixture resets the camera manager here, so the test keeps the switch's value and puts it
    // back at the end. The checks in between are EXPECTs, which do not leave the function early.
    const int32_t before = gCamMan.mQualifyingCamera;
    gCamMan.mQualifyingCamera = 0;
    std::unique_ptr<Options_QualifyingCameraCheckBox> box(
        static_cast<Options_QualifyingCameraCheckBox*>(Make("App_Checkbox_QualifyingCamera")));
    box->PreClick();
    EXPECT_EQ(gCamMan.mQualifyingCamera, 1);
    // Checked is 0 and unchecked is 1, the reverse of the switch the box controls.
    EXPECT_EQ(box->mCheckState, 0);
    box->PreClick();
    EXPECT_EQ(gCamMan.mQualifyingCamera, 0);
    EXPECT_EQ(box->mCheckState, 1);
    gCamMan.mQualifyingCamera = before;
}

} // namespace
} // namespace qorv
