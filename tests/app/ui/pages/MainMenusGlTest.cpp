// The shipped loading page, main menu, game-mode, race settings, track, profile and car pages,
// the time trial's escape menu and the garage's drivetrain tab on a real OpenGL driver (headless, Mesa's software renderer) at
// 1024 x 768, read from the sample menu files by the game's manager with the sample menu art and
// font. Compared with their golden
// images; a picture that differs is kept in the temporary folder for a look and the test names it.
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/effects/Weather.h"
#include "app/input/HWInput.h"
#include "app/net/ServerQueryFields.h"
#include "app/player/FilteredVehicleList.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/Season.h"
#include "app/player/SeasonDriver.h"
#include "app/player/SettingsMode.h"
#include "app/player/VehData.h"
#include "app/player/VehMan.h"
#include "app/race/Steward.h"
#include "app/player/VehicleClasses.h"
#include "app/render/VidMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/GarageFixture.h"
#include "app/support/KeptGarage.h"
#include "app/support/ProfileFixture.h"
#include "app/support/RaceField.h"
#include "app/support/SampleContent.h"
#include "app/ui/APP_MPGameInfo.h"
#include "app/ui/APP_ModelViewer.h"
#include "app/ui/Options_BinkAnimation.h"
#include "app/ui/Options_3DObjectGizmo.h"
#include "app/ui/Options_Canvas.h"
#include "app/ui/Options_OSC_Reader.h"
#include "app/ui/Options_Page.h"
#include "app/ui/Options_SelectBox.h"
#include "app/ui/Options_StaticPicture.h"
#include "app/ui/StartMenus.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "app/ui/pages/GameBrowser.h"
#include "app/ui/pages/Options_FieldSelectBox.h"
#include "app/ui/pages/Options_FilteredVehiclesBox.h"
#include "app/ui/pages/Options_SummaryScrollBox.h"
#include "app/ui/pages/Options_TextInputBox.h"
#include "app/ui/pages/Options_TrackDisplay.h"
#include "app/ui/pages/Options_VehicleDisplay.h"
#include "app/ui/pages/RaceGrids.h"
#include "app/ui/pages/ReplayControls.h"
#include "app/ui/pages/TeamThemePictures.h"
#include "app/ui/pages/VehicleChoice.h"
#include "app/ui/pages/VehicleClassChoice.h"
#include "app/vehicle/GarageFileManager.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkView.h"
#include "platform/DataPath.h"
#include "support/EngineOnGl.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;

// What a page needs besides the menus: the content folders copied, a step before the menus are
// read, and frames run before the picture (a page that loads over time).
struct PageSetting
{
    std::vector<std::string> content = {"UIData"};
    std::function<void(const test::EngineOnGl&)> prepare;
    // Checks of the page before the picture.
    std::function<void(AppOptionsScreens&)> check;
    // Checks of the page once drawn (the pictures that load as they are drawn).
    std::function<void(AppOptionsScreens&)> drawnCheck;
    int32_t frames = 0;
    double frameSeconds = 0.05;
};

// Whether each named picture gizmo of the page shows a picture.
void ExpectPicturesShown(AppOptionsScreens& menus, std::initializer_list<const char*> names)
{
    for (const char* name : names)
    {
        auto* picture = dynamic_cast<Options_StaticPicture*>(menus.FindGizmo(name));
        ASSERT_NE(picture, nullptr) << name;
        EXPECT_NE(picture->GetPicture(), nullptr) << name;
    }
}

void DrawShippedPage(const char* menuFile, const char* page, const char* golden, const char* kept,
                     const PageSetting& setting = {})
{
    test::EngineOnGl gl;
    std::string reason;
    if (!gl.Start(kScreenWidth, kScreenHeight, 0xFF000000, setting.content, &reason))
    {
        if (!reason.empty())
            GTEST_SKIP() << reason;
        return;
    }
    gVidMan.SetScreenSize(kScreenWidth, kScreenHeight);
    AddMenuFolders();
    if (setting.prepare)
        setting.prepare(gl);
    gOptionsCanvas.Create();
    {
        AppOptionsScreens menus;
        // The pages' gizmos reach their manager as the game's do.
        OptionsScreens* const previous = gOptionsObjectPtr;
        gOptionsObjectPtr = &menus;
        menus.SetMenuFile(menuFile);
        ASSERT_EQ(Options_OSC_Reader::ReadMenuFile(&menus, 0, 0, 0), 0) << menuFile;
        menus.MarkLoaded();
        menus.PostLoadAll();
        ASSERT_EQ(menus.GoToPageByName(page, 0), 1) << page;
        gMenuFlowState = MENU_STAY;
        menus.UpdatePages();
        for (int32_t frame = 0; frame < setting.frames; ++frame)
        {
            gVidMan.SetRealFrameTime(setting.frameSeconds);
            menus.Update();
            menus.UpdatePages();
        }
        gVidMan.SetRealFrameTime(0.0);
        if (setting.check)
            setting.check(menus);
        gl.mScene->Render(0);
        // The menus' own 3D scene renders inside its gizmo alone.
        gl.mScene->GetView(0, 0)->SetActive(0);
        gZELK->mGDev->BeginScene();
        EXPECT_EQ(menus.Draw(), 0);
        gZELK->mGDev->EndScene();
        if (setting.drawnCheck)
            setting.drawnCheck(menus);
        test::ExpectMatchesGolden(gl.Shot(), golden, kept);
        menus.FreeAll();
        gOptionsObjectPtr = previous;
    }
    gOptionsCanvas.Release();
}

TEST(MainMenusOnGl, TheLoadingPageMatchesItsGoldenImage)
{
    DrawShippedPage("UIData\\PreMenu.mnu", "LOAD MENU", "app/ui/pages/LoadMenu.png", "LoadMenu-drawn.png");
}

// The time trial's escape menu, the HUD's page over a time trial's driving: its own continue,
// new attempt, garage and instant replay buttons.
TEST(MainMenusOnGl, TheTimeTrialEscapeMenuMatchesItsGoldenImage)
{
    DrawShippedPage("UIData\\EscMenu.mnu", "TTESC MENU", "app/ui/pages/TimeTrialEscapeMenu.png",
                    "TimeTrialEscapeMenu-drawn.png");
}

// Behind the buttons, the background movie's first picture in the green of the player's Brenna.
TEST(MainMenusOnGl, TheMainMenuMatchesItsGoldenImage)
{
    const std::string vehicleFile = gPlrFile.DRIVER_vehicle_file.Get().c_str();
    PageSetting setting;
    setting.content = {"UIData", "GameData/Teams", "GameData/shared"};
    setting.prepare = [](const test::EngineOnGl&)
    {
        ASSERT_GT(gVehMan.LoadVehicles(), 0);
        const VehData* car = nullptr;
        for (int32_t i = 0; i < gVehMan.NumVehicles() && car == nullptr; ++i)
        {
            if (platform::EqualsNoCase(gVehMan.GetVehicle(i)->mManufacturer, "Brenna"))
                car = gVehMan.GetVehicle(i);
        }
        ASSERT_NE(car, nullptr);
        gPlrFile.DRIVER_vehicle_file.Set(car->mFilePath.c_str());
    };
    setting.check = [](AppOptionsScreens& menus)
    {
        const Options_Gizmo* movie = menus.FindGizmo("TEAM BACKGROUND");
        ASSERT_NE(movie, nullptr);
        EXPECT_TRUE(movie->CoversBackground());
    };
    DrawShippedPage("UIData\\MainMenus.mnu", "MAIN MENU", "app/ui/pages/MainMenu.png", "MainMenu-drawn.png", setting);
    gVehMan.LoadVehicles(nullptr, 0);
    gPlrFile.DRIVER_vehicle_file.Set(vehicleFile.c_str());
}

// The page's title names the current game mode: practice here.
TEST(MainMenusOnGl, TheGameModePageMatchesItsGoldenImage)
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_TESTDAY);
    DrawShippedPage("UIData\\MainMenus.mnu", "GAME MODE", "app/ui/pages/GameMode.png", "GameMode-drawn.png");
    gPlrFile.GAMEOPT_settings_type.Set(mode);
}

// The driving aids page with the aids of a new profile, the database restricting none.
TEST(RaceSettingsPagesOnGl, TheDrivingAidsPageMatchesItsGoldenImage)
{
    gPlrFile.mMasterList.ResetAll();
    gPlrFile.ApplyAidRestrictions(false);
    DrawShippedPage("UIData\\MainMenus.mnu", "DRIVING AIDS PAGE", "app/ui/pages/DrivingAids.png",
                    "DrivingAids-drawn.png");
    gPlrFile.mMasterList.ResetAll();
    gPlrFile.ApplyAidRestrictions(false);
}

// The sample circuit chosen: its row and its button selected, its map with the marked corners.
// The sample circuit's database and scene as the current scene, for the pages that show it; the
// folders, the scene list and the track file as they were afterwards.
class SampleCircuitPage
{
public:
    SampleCircuitPage() : mTrack(gPlrFile.SCENE_file.Get().c_str())
    {
        for (size_t f = 0; f < std::size(kFolders); ++f)
            mSaved[f] = gConfig.GetFolder(kFolders[f]);
        mSetting.content = {"UIData", "GameData/SIM_OFFICIAL.gdb", "GameData/Locations/Eastmoor",
                            "GameData/Locations/LocationsBanner.tga"};
        mSetting.prepare = [](const test::EngineOnGl&)
        {
            gConfig.SetFolder(CONFIG_SEASONDIR, "GameData\\");
            gConfig.SetFolder(CONFIG_TRACKSDIR, "Locations\\");
            gGameDatabase.Clear();
            ASSERT_TRUE(gGameDatabase.Load("GameData\\SIM_OFFICIAL.gdb", nullptr));
            ASSERT_EQ(gSceneList.Build(), 1);
            gSceneList.StoreCurrentInPlayerFile(nullptr);
        };
    }
    ~SampleCircuitPage()
    {
        gSceneList.Clear();
        gGameDatabase.Clear();
        gPlrFile.SCENE_file.Set(mTrack.c_str());
        for (size_t f = 0; f < std::size(kFolders); ++f)
            gConfig.SetFolder(kFolders[f], mSaved[f].c_str());
    }
    SampleCircuitPage(const SampleCircuitPage&) = delete;
    SampleCircuitPage& operator=(const SampleCircuitPage&) = delete;

    PageSetting mSetting;

private:
    static constexpr ConfigFolder kFolders[] = {CONFIG_SEASONDIR, CONFIG_TRACKSDIR};
    std::string mSaved[std::size(kFolders)];
    std::string mTrack;
};

TEST(MainMenusOnGl, TheTrackPageMatchesItsGoldenImage)
{
    SampleCircuitPage circuit;
    // The circuit's icon, banners and movie beside its map.
    circuit.mSetting.check = [](AppOptionsScreens& menus)
    {
        auto* movie = dynamic_cast<Options_BinkAnimation*>(menus.FindGizmo("TRACK MOVIE"));
        ASSERT_NE(movie, nullptr);
        EXPECT_NE(movie->GetVideo(), nullptr) << "2006_Eastmoor.bik";
    };
    circuit.mSetting.drawnCheck = [](AppOptionsScreens& menus)
    { ExpectPicturesShown(menus, {"TRACK ICON", "TRACK BANNER", "VENUES BANNER"}); };
    DrawShippedPage("UIData\\MainMenus.mnu", "SELECTCIRCUITPAGE", "app/ui/pages/TrackPage.png", "TrackPage-drawn.png",
                    circuit.mSetting);
}

// Two profiles in a save folder of the test's own, the one in use ("Tester") named and selected,
// with its career statistics.
TEST(MainMenusOnGl, TheProfilePageMatchesItsGoldenImage)
{
    test::TempDir dir;
    const std::string seasons = gConfig.GetFolder(CONFIG_SEASONDIR);
    test::CopySampleDifficultyDatabase(dir / "GameData");
    gConfig.SetFolder(CONFIG_SEASONDIR, (dir.Path() + "/GameData/").c_str());
    {
        test::ProfileFixture profile(dir.Path(), gPlrFile);
        PlayerFile other;
        ASSERT_EQ(other.Create("Ann"), 0);
        DrawShippedPage("UIData\\MainMenus.mnu", "PROFILE_SELECT_SIMMAIN", "app/ui/pages/ProfileSelect.png",
                        "ProfileSelect-drawn.png");
    }
    gConfig.SetFolder(CONFIG_SEASONDIR, seasons.c_str());
}

// The sample Dunmore car turning in the showroom under its manufacturer's banner, once the car
// has loaded (after the display's delay) and the mask has cleared.
TEST(MainMenusOnGl, TheCarPageMatchesItsGoldenImage)
{
    const std::string vehicleFile = gPlrFile.DRIVER_vehicle_file.Get().c_str();
    const std::string saveFolder = gConfig.GetFolder(CONFIG_SAVEDIR);
    PageSetting setting;
    setting.content = {"UIData", "GameData/Teams", "GameData/shared"};
    // The hold of 0.6 s, the first step's 0.1 s, then a step of the mask a frame.
    setting.frames = 32;
    setting.prepare = [](const test::EngineOnGl& gl)
    {
        gConfig.SetFolder(CONFIG_SAVEDIR, (gl.mFolder.Path() + "/").c_str());
        ASSERT_GT(gVehMan.LoadVehicles(), 0);
        gFilteredVehList.SetFilter("");
        const VehData* car = nullptr;
        for (int32_t i = 0; i < gVehMan.NumVehicles() && car == nullptr; ++i)
        {
            if (platform::EqualsNoCase(gVehMan.GetVehicle(i)->mManufacturer, "Dunmore"))
                car = gVehMan.GetVehicle(i);
        }
        ASSERT_NE(car, nullptr);
        gPlrFile.DRIVER_vehicle_file.Set(car->mFilePath.c_str());
        gVehMan.SelectByName(car->mFilePath.c_str());
        gFilteredVehList.SelectByFile(car->mFilePath.c_str());
        // The turntable from its start: the frames turn the car to show its front and side.
        gViewerSpinAngle = 0.0f;
        gViewerSpinSpeed = 1.0f;
        gViewerReleaseTime = 0.0f;
        gViewerCameraHeight = -1.0f;
    };
    setting.check = [](AppOptionsScreens& menus)
    {
        auto* display = dynamic_cast<Options_VehicleDisplay*>(menus.FindGizmo("SHOWROOM"));
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(display->mVehicleShown, gVehMan.GetCurrentIndex());
        EXPECT_NE(gMenuScene, nullptr) << "the car's scene loaded";
        EXPECT_NE(gViewerModel, nullptr);
        auto* banner = dynamic_cast<Options_TeamThemeMainBackground*>(menus.FindGizmo("TEAM BANNER"));
        ASSERT_NE(banner, nullptr);
        EXPECT_NE(banner->GetPicture(), nullptr) << "the Dunmore banner";
        // The team's movie beside the pictures under the panels.
        auto* movie = dynamic_cast<Options_BinkAnimation*>(menus.FindGizmo("TEAM MOVIE"));
        ASSERT_NE(movie, nullptr);
        EXPECT_NE(movie->GetVideo(), nullptr);
    };
    // The pictures under the panels, each of the Dunmore's.
    setting.drawnCheck = [](AppOptionsScreens& menus)
    {
        ExpectPicturesShown(menus, {"TEAM ICON", "MAKE PICTURE", "MODEL PICTURE", "DRIVER PICTURE", "CAR CARD", "MAKE LOGO"});
    };
    DrawShippedPage("UIData\\MainMenus.mnu", "SELECTCARPAGE", "app/ui/pages/CarPage.png", "CarPage-drawn.png",
                    setting);
    gFilteredVehList.Clear();
    gVehMan.LoadVehicles(nullptr, 0);
    gPlrFile.DRIVER_vehicle_file.Set(vehicleFile.c_str());
    gConfig.SetFolder(CONFIG_SAVEDIR, saveFolder.c_str());
    gMenuSceneFile = "";
    gViewerModel = nullptr;
}

// The race rules of a race weekend with the options' defaults: the summary's rows are the fuel,
// private test day and flag rule boxes, which registered themselves as the menus were laid out.
TEST(MainMenusOnGl, TheRaceRulesPageMatchesItsGoldenImage)
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    PageSetting setting;
    setting.check = [](AppOptionsScreens& menus)
    {
        auto* summary =
            dynamic_cast<Options_SummaryScrollBox*>(menus.GetUniqueGizmo(Options_SummaryScrollBox::kRules));
        ASSERT_NE(summary, nullptr);
        ASSERT_EQ(summary->GetElementCount(), 3);
        const char* const names[] = {"FUEL USAGE", "TEST DAY", "FLAG RULES"};
        for (int32_t row = 0; row < 3; ++row)
        {
            const auto* element = dynamic_cast<Options_GizmoElement*>(summary->GetElement(row));
            ASSERT_NE(element, nullptr);
            EXPECT_STREQ(element->GetGizmo()->GetName(), names[row]);
        }
    };
    DrawShippedPage("UIData\\MainMenus.mnu", "RACE RULES", "app/ui/pages/RaceRules.png", "RaceRules-drawn.png", setting);
    gPlrFile.GAMEOPT_settings_type.Set(mode);
}

// The game options of a race weekend with the options' defaults.
TEST(MainMenusOnGl, TheGameOptionsPageMatchesItsGoldenImage)
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    DrawShippedPage("UIData\\MainMenus.mnu", "GAME OPTIONS", "app/ui/pages/GameOptions.png", "GameOptions-drawn.png");
    gPlrFile.GAMEOPT_settings_type.Set(mode);
}

// The weather and time of a race weekend set to rain of 0.4 at the default hour and darkness:
// the weather box and the rain slider show the same choice.
TEST(MainMenusOnGl, TheRaceConditionsPageMatchesItsGoldenImage)
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    gPlrFile.RACECOND_weather[SETTING_RACE].Set(2);
    gPlrFile.RACECOND_rain_amount.Set(0.4f);
    PageSetting setting;
    setting.frames = 1;
    setting.check = [](AppOptionsScreens&)
    {
        EXPECT_EQ(gPlrFile.RACECOND_weather[SETTING_RACE].Get(), 2);
        EXPECT_FLOAT_EQ(gPlrFile.RACECOND_rain_amount.Get(), 0.4f);
    };
    DrawShippedPage("UIData\\MainMenus.mnu", "RACE CONDITIONS PAGE", "app/ui/pages/RaceConditions.png",
                    "RaceConditions-drawn.png", setting);
    gPlrFile.RACECOND_weather[SETTING_RACE].Reset();
    gPlrFile.RACECOND_rain_amount.Reset();
    gPlrFile.GAMEOPT_settings_type.Set(mode);
}

// The controls page as entered: every control function with its default binding.
TEST(MainMenusOnGl, TheControlsPageMatchesItsGoldenImage)
{
    gHWInput.Enter();
    DrawShippedPage("UIData\\MainMenus.mnu", "CONTROLS", "app/ui/pages/Controls.png", "Controls-drawn.png");
    gHWInput.ShowMouseCursor();
}

// The sensitivity page with the default bindings, all keys: the keyboard rates shown, the dead
// zones and the handbrake boxes hidden.
TEST(MainMenusOnGl, TheInputSensitivityPageMatchesItsGoldenImage)
{
    gHWInput.Enter();
    DrawShippedPage("UIData\\MainMenus.mnu", "INPUT SENSITIVITY", "app/ui/pages/InputSensitivity.png",
                    "InputSensitivity-drawn.png");
    gHWInput.ShowMouseCursor();
}

// The force-feedback page with the default options: no device chosen, the built-in device rows,
// effects off and the steering force not reversed.
TEST(MainMenusOnGl, TheForceFeedbackPageMatchesItsGoldenImage)
{
    DrawShippedPage("UIData\\MainMenus.mnu", "FORCE FEEDBACK", "app/ui/pages/ForceFeedback.png",
                    "ForceFeedback-drawn.png");
}

// The force-feedback effects page with the default options: each slider's place in its own
// range (the input max of 11500 at the top of 3500..11500, the vibrations switched off left of
// theirs and kept so, the jolts beyond theirs).
TEST(MainMenusOnGl, TheForceFeedbackEffectsPageMatchesItsGoldenImage)
{
    DrawShippedPage("UIData\\MainMenus.mnu", "FORCE FEEDBACK EFFECTS", "app/ui/pages/ForceFeedbackEffects.png",
                    "ForceFeedbackEffects-drawn.png");
}

// The post-race monitor after a race 1 of four cars, all finished: the player third, the last
// car a lap down.
TEST(MainMenusOnGl, ThePostRaceMonitorMatchesItsGoldenImage)
{
    test::RaceField field(4);
    gGameState.mSession = GSESS_RACE1;
    gGameState.mPhase = GPHASE_CHECKERED;
    struct Result
    {
        const char* name;
        int32_t place;
        int32_t laps;
        float time;
    };
    const Result results[] = {
        {"Player One", 3, 12, 1466.25f},
        {"Ada Brenner", 1, 12, 1460.5f},
        {"Carl Dunmore", 2, 12, 1463.0f},
        {"Eva Corvin", 4, 11, 1471.75f},
    };
    for (int32_t index = 0; index < 4; ++index)
    {
        Slot& slot = *gDynMan.PSlot(index);
        std::snprintf(slot.mDriverInfo[0].mName, sizeof slot.mDriverInfo[0].mName, "%s", results[index].name);
        slot.mScore.mPlace = results[index].place;
        slot.mScore.mLaps = results[index].laps;
        slot.mScore.mRaceTime = results[index].time;
        slot.mScore.mFinishStatus = FINISH_FINISHED;
    }
    PageSetting setting;
    // The grid fills its rows on its first frame.
    setting.frames = 1;
    setting.check = [](AppOptionsScreens& menus)
    {
        auto* grid = dynamic_cast<Options_RaceGridList*>(menus.FindGizmo("POST RACE MONITOR GRID"));
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->GetCount(), 4);
        EXPECT_NE(std::string(grid->GetItemText(2)).find("Player One"), std::string::npos) << grid->GetItemText(2);
    };
    DrawShippedPage("UIData\\MainMenus.mnu", "POST RACE MONITOR", "app/ui/pages/PostRaceMonitor.png",
                    "PostRaceMonitor-drawn.png", setting);
    for (int32_t index = 0; index < 4; ++index)
        gDynMan.PSlot(index)->mDriverInfo[0].mName[0] = '\0';
}

// The weekend's results of four cars by their two races' points, the player third: the list
// kept its rows but laid none out, so the page showed an empty panel (the picture holds them).
TEST(MainMenusOnGl, TheWeekendResultsPageShowsTheWeekendsPoints)
{
    test::RaceField field(4);
    gGameState.mSession = GSESS_OVERALLRESULT;
    gGameState.mPhase = GPHASE_CHECKERED;
    struct Result
    {
        const char* name;
        int32_t place;
        float race1;
        float race2;
    };
    const Result results[] = {
        {"Player One", 3, 12.0f, 15.0f},
        {"Ada Brenner", 1, 20.0f, 20.0f},
        {"Carl Dunmore", 2, 15.0f, 12.0f},
        {"Eva Corvin", 4, 10.0f, 10.0f},
    };
    for (int32_t index = 0; index < 4; ++index)
    {
        Slot& slot = *gDynMan.PSlot(index);
        std::snprintf(slot.mDriverInfo[0].mName, sizeof slot.mDriverInfo[0].mName, "%s", results[index].name);
        slot.mScore.mPlace = results[index].place;
        slot.mScore.mRacePoints[0] = results[index].race1;
        slot.mScore.mRacePoints[1] = results[index].race2;
        slot.mScore.mFinishStatus = FINISH_FINISHED;
    }
    PageSetting setting;
    setting.frames = 1;
    setting.check = [](AppOptionsScreens& menus)
    {
        auto* list = dynamic_cast<Options_SelectBox*>(menus.FindGizmo("RACE_WEEKEND_RESULTS_SINGLE RESULTS"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), 4);
        EXPECT_STREQ(list->GetItemText(0), "1\tAda Brenner\t40 pts");
        EXPECT_STREQ(list->GetItemText(2), "3\tPlayer One\t27 pts");
    };
    DrawShippedPage("UIData\\MainMenus.mnu", "RACE_WEEKEND_RESULTS_SINGLE", "app/ui/pages/WeekendResults.png",
                    "WeekendResults-drawn.png", setting);
    for (int32_t index = 0; index < 4; ++index)
        gDynMan.PSlot(index)->mDriverInfo[0].mName[0] = '\0';
}

// The session page in a weekend's qualifying: the row of sessions with the qualifying in the
// current session's ink, the way back to the car asking for a qualifying run, and the timing
// list of four cars beside the buttons, one without a time yet.
TEST(MainMenusOnGl, TheQualifyingSessionPageShowsTheSessionAndItsTimes)
{
    test::RaceField field(4);
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    gGameState.mSession = GSESS_QUALIFY;
    gGameState.mPhase = GPHASE_GREEN;
    // Twenty minutes of an hour's session run.
    const float phaseStart = gSteward.mPhaseStart;
    const float phaseEnd = gSteward.mPhaseEnd;
    const double now = gSimClock.mTime;
    gSteward.mPhaseStart = 0.0f;
    gSteward.mPhaseEnd = 3600.0f;
    gSimClock.mTime = 1200.0;
    struct Time
    {
        const char* name;
        int32_t place;
        int32_t laps;
        float best;
    };
    const Time times[] = {
        {"Player One", 4, 0, -1.0f},
        {"Ada Brenner", 1, 6, 84.812f},
        {"Carl Dunmore", 2, 5, 85.104f},
        {"Eva Corvin", 3, 7, 86.215f},
    };
    for (int32_t index = 0; index < 4; ++index)
    {
        Slot& slot = *gDynMan.PSlot(index);
        std::snprintf(slot.mDriverInfo[0].mName, sizeof slot.mDriverInfo[0].mName, "%s", times[index].name);
        slot.mScore.mPlace = times[index].place;
        slot.mScore.mLaps = times[index].laps;
        slot.mScore.SetSectorValue(0, times[index].best);
    }
    PageSetting setting;
    setting.frames = 1;
    setting.check = [](AppOptionsScreens& menus)
    {
        auto* grid = dynamic_cast<Options_SelectBox*>(menus.FindGizmo("MONITOR_SINGLE GRID"));
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->GetCount(), 4);
        EXPECT_NE(std::string(grid->GetItemText(0)).find("Ada Brenner"), std::string::npos) << grid->GetItemText(0);
        EXPECT_NE(std::string(grid->GetItemText(3)).find("Player One"), std::string::npos) << grid->GetItemText(3);
        const Options_Gizmo* navigator = menus.FindGizmo("MONITOR_SINGLE NAVIGATOR");
        ASSERT_NE(navigator, nullptr);
        ASSERT_NE(navigator->GetFrame(), nullptr);
        EXPECT_TRUE(menus.HasFont(navigator->GetFrame()->GetFont(0)));
        EXPECT_TRUE(menus.HasFont(navigator->GetFrame()->GetFont(1)));
        EXPECT_STRNE(navigator->GetFrame()->GetFont(0), navigator->GetFrame()->GetFont(1));
        const Options_Gizmo* drive = menus.FindGizmo("MONITOR_SINGLE DRIVE");
        ASSERT_NE(drive, nullptr);
        EXPECT_STREQ(drive->GetCaptionText(), "QUALIFY");
    };
    DrawShippedPage("UIData\\MainMenus.mnu", "MONITOR_SINGLE", "app/ui/pages/QualifyingSession.png",
                    "QualifyingSession-drawn.png", setting);
    for (int32_t index = 0; index < 4; ++index)
    {
        gDynMan.PSlot(index)->mDriverInfo[0].mName[0] = '\0';
        gDynMan.PSlot(index)->mScore.SetSectorValue(0, -1.0f);
    }
    gSteward.mPhaseStart = phaseStart;
    gSteward.mPhaseEnd = phaseEnd;
    gSimClock.mTime = now;
    gPlrFile.GAMEOPT_settings_type.Set(mode);
}

// The replay browser over a replay folder of the test's own with two replays (one name holding
// an escape, shown decoded), the recording options at their defaults.
TEST(MainMenusOnGl, TheReplayBrowserMatchesItsGoldenImage)
{
    test::TempDir dir;
    const std::string replays = gConfig.GetFolder(CONFIG_REPLAYDIR);
    gConfig.SetFolder(CONFIG_REPLAYDIR, (dir.Path() + "/ReplayData/").c_str());
    const std::string recorded = test::TempDir::Read(std::string(CHICANE_FIXTURES_DIR) + "/app/replay/two-cars.kwrb");
    dir.Write("ReplayData/Eastmoor Park_061022_1530.Vcr", recorded);
    dir.Write("ReplayData/Best+~3f.Vcr", recorded);
    PageSetting setting;
    setting.check = [](AppOptionsScreens& menus)
    {
        auto* list = dynamic_cast<Options_SelectBox*>(menus.FindGizmo("REPLAY LIST"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), 2);
        EXPECT_STREQ(list->GetItemText(0), "Best?");
        // The studio's controls are the replay's own classes.
        auto* rewind = dynamic_cast<Options_ReplayControlButton*>(menus.FindGizmo("REWIND"));
        ASSERT_NE(rewind, nullptr);
        EXPECT_EQ(rewind->mKind, REPLAYCTL_REWIND);
        EXPECT_NE(dynamic_cast<Options_ReplayPositionSlider*>(menus.FindGizmo("POSITION")), nullptr);
        EXPECT_NE(dynamic_cast<Options_ReplayDisplayPicture*>(menus.FindGizmo("REPLAY VIEW")), nullptr);
    };
    DrawShippedPage("UIData\\MainMenus.mnu", "REPLAY_STUDIO_SIMMAIN", "app/ui/pages/ReplayBrowser.png",
                    "ReplayBrowser-drawn.png", setting);
    gConfig.SetFolder(CONFIG_REPLAYDIR, replays.c_str());
}

// The information page with the help file's section for it, reached from the main menu.
TEST(MainMenusOnGl, TheInfoPageMatchesItsGoldenImage)
{
    PageSetting setting;
    setting.check = [](AppOptionsScreens& menus)
    {
        auto* help = dynamic_cast<Options_SelectBox*>(menus.FindGizmo("INFO HELP"));
        ASSERT_NE(help, nullptr);
        ASSERT_GT(help->GetCount(), 1);
        EXPECT_STREQ(help->GetItemText(0), "Information");
    };
    DrawShippedPage("UIData\\MainMenus.mnu", "INFO MENU", "app/ui/pages/InfoPage.png", "InfoPage-drawn.png", setting);
}

// The sample circuit's data and its information map with the marked corners.
TEST(MainMenusOnGl, TheCircuitInfoPageMatchesItsGoldenImage)
{
    SampleCircuitPage circuit;
    circuit.mSetting.frames = 1;
    circuit.mSetting.check = [](AppOptionsScreens& menus)
    {
        auto* map = dynamic_cast<Options_TrackDisplay*>(menus.FindGizmo("CIRCUIT MAP"));
        ASSERT_NE(map, nullptr);
        EXPECT_NE(map->GetPicture(), nullptr) << "200Info.jpg, found as its .DDS twin";
        EXPECT_EQ(map->GetHotSpots().size(), 3u);
    };
    DrawShippedPage("UIData\\MainMenus.mnu", "TRACK STATS PAGE", "app/ui/pages/CircuitInfo.png", "CircuitInfo-drawn.png",
                    circuit.mSetting);
}

// The sample circuit's race of the year before: the first eight of its grid with their
// qualifying times, and of its finish with their gaps, as its database holds them.
TEST(MainMenusOnGl, TheLastYearPageMatchesItsGoldenImage)
{
    SampleCircuitPage circuit;
    circuit.mSetting.frames = 1;
    circuit.mSetting.check = [](AppOptionsScreens& menus)
    {
        for (const char* name : {"LAST YEAR GRID", "LAST YEAR RESULTS"})
        {
            auto* list = dynamic_cast<Options_SelectBox*>(menus.FindGizmo(name));
            ASSERT_NE(list, nullptr) << name;
            EXPECT_EQ(list->GetCount(), 8) << name;
        }
        auto* grid = dynamic_cast<Options_SelectBox*>(menus.FindGizmo("LAST YEAR GRID"));
        EXPECT_STREQ(grid->GetItemText(0), "Jonas Weller\t1:24.812");
    };
    DrawShippedPage("UIData\\MainMenus.mnu", "LAST YEAR PAGE", "app/ui/pages/LastYear.png", "LastYear-drawn.png",
                    circuit.mSetting);
}

// The championship's standings after the first race of a season of the sample database: the
// player third with 42 points in a Dunmore behind an Aurel and a Brenna driver, the drivers'
// table and the teams' beside it, with the names of teams.
TEST(MainMenusOnGl, TheChampionshipStandingsPageMatchesItsGoldenImage)
{
    const ConfigFolder folders[] = {CONFIG_SEASONDIR, CONFIG_TRACKSDIR};
    std::string saved[std::size(folders)];
    for (size_t f = 0; f < std::size(folders); ++f)
        saved[f] = gConfig.GetFolder(folders[f]);
    const std::string track = gPlrFile.SCENE_file.Get().c_str();
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    PageSetting setting;
    setting.content = {"UIData", "GameData/SIM_OFFICIAL.gdb", "GameData/Locations/Eastmoor", "GameData/Teams",
                       "GameData/shared"};
    setting.prepare = [](const test::EngineOnGl&)
    {
        gConfig.SetFolder(CONFIG_SEASONDIR, "GameData\\");
        gConfig.SetFolder(CONFIG_TRACKSDIR, "Locations\\");
        gGameDatabase.Clear();
        ASSERT_TRUE(gGameDatabase.Load("GameData\\SIM_OFFICIAL.gdb", nullptr));
        ASSERT_EQ(gSceneList.Build(), 1);
        ASSERT_GT(gVehMan.LoadVehicles(), 0);
        const VehData* car = nullptr;
        for (int32_t i = 0; i < gVehMan.NumVehicles() && car == nullptr; ++i)
        {
            if (platform::EqualsNoCase(gVehMan.GetVehicle(i)->mManufacturer, "Dunmore"))
                car = gVehMan.GetVehicle(i);
        }
        ASSERT_NE(car, nullptr);
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_CHAMPIONSHIP);
        auto* season = new Season();
        season->CurrentRace = 1;
        const struct
        {
            const char* name;
            const char* car;
            float points;
        } opponents[] = {{"Marta Kovac", "AW_7.car", 50.0f}, {"Jonas Weller", "BR_3.car", 60.0f}};
        for (size_t k = 0; k < std::size(opponents); ++k)
        {
            SeasonDriver* driver = season->GetEntry(static_cast<int32_t>(k));
            driver->Name = opponents[k].name;
            for (int32_t i = 0; i < gVehMan.NumVehicles(); ++i)
                if (std::string(gVehMan.GetVehicle(i)->mFilePath.c_str()).find(opponents[k].car) != std::string::npos)
                    driver->VehFile = gVehMan.GetVehicle(i)->mFilePath.c_str();
            driver->SeasonPoints = opponents[k].points;
            driver->Active = true;
        }
        SeasonDriver* player = season->GetPlayerEntry();
        player->Name = "Player One";
        player->VehFile = car->mFilePath.c_str();
        player->SeasonPoints = 42.0f;
        player->PointsPosition = 2;
        std::snprintf(player->mCategoryString, sizeof player->mCategoryString, "%s", "TC");
        player->CategorySeasonPoints = 42.0f;
        player->CategoryPointsPosition = 1;
        gPlrFile.mCareer.mSeasons.Append(season, true);
    };
    setting.check = [](AppOptionsScreens& menus)
    {
        const auto* drivers = dynamic_cast<Options_SelectBox*>(menus.FindGizmo("DRIVERSTANDING_CHAMP DRIVERS"));
        ASSERT_NE(drivers, nullptr);
        ASSERT_EQ(drivers->GetCount(), 3);
        EXPECT_STREQ(drivers->GetItemText(0), "1\tJonas Weller\tBrenna Racing\t60");
        EXPECT_STREQ(drivers->GetItemText(1), "2\tMarta Kovac\tAurel Works\t50");
        EXPECT_STREQ(drivers->GetItemText(2), "3\tPlayer One\tDunmore Privateers\t42");
        const auto* teams = dynamic_cast<Options_SelectBox*>(menus.FindGizmo("DRIVERSTANDING_CHAMP TEAMS"));
        ASSERT_NE(teams, nullptr);
        ASSERT_EQ(teams->GetCount(), 3);
        EXPECT_STREQ(teams->GetItemText(0), "1\tBrenna Racing\t60");
    };
    // The tables fill their rows as the page opens.
    setting.frames = 1;
    DrawShippedPage("UIData\\MainMenus.mnu", "DRIVERSTANDING_CHAMP", "app/ui/pages/ChampionshipStandings.png",
                    "ChampionshipStandings-drawn.png", setting);
    gPlrFile.mCareer.mSeasons.Clear();
    gVehMan.LoadVehicles(nullptr, 0);
    gSceneList.Clear();
    gGameDatabase.Clear();
    gPlrFile.GAMEOPT_settings_type.Set(mode);
    gPlrFile.SCENE_file.Set(track.c_str());
    for (size_t f = 0; f < std::size(folders); ++f)
        gConfig.SetFolder(folders[f], saved[f].c_str());
}

// The garage's drivetrain tab over a setup of the test's own: the setting boxes with their
// labels and texts in metric units, the gear chart's picture (no tyres, so no chart lines).
TEST(MainMenusOnGl, TheGarageDrivetrainTabMatchesItsGoldenImage)
{
    test::KeptGarage kept;
    test::FillGarageSetup(gSetupModel);
    gSetupModel.mUnitSystem = 0;
    gSetupModel.SetUnitTexts(false);
    DrawShippedPage("UIData\\MainMenus.mnu", "GARAGE DRIVETRAIN", "app/ui/pages/GarageDrivetrain.png",
                    "GarageDrivetrain-drawn.png");
}

TEST(MainMenusOnGl, TheSoundOptionsPageMatchesItsGoldenImage)
{
    // The profile's sound options as a new profile has them: music at 90 %, 16 channels.
    DrawShippedPage("UIData\\MainMenus.mnu", "SOUND OPTIONS", "app/ui/pages/SoundOptions.png", "SoundOptions-drawn.png");
}

TEST(MainMenusOnGl, TheGameBrowserMatchesItsGoldenImage)
{
    // Two games found; the first is selected and its settings shown.
    char answer[kServerAnswerSize] = {};
    AppendTextField(answer, sizeof answer, 1, "Sunday league");
    AppendIntField(answer, sizeof answer, 33, 12);
    AppendIntField(answer, sizeof answer, 32, 1);
    AppendIntField(answer, sizeof answer, 28, 1);
    AppendIntField(answer, sizeof answer, 13, 1);
    AppendIntField(answer, sizeof answer, 29, 4);
    AppendIntField(answer, sizeof answer, 26, 2);
    AppendIntField(answer, sizeof answer, 14, 100);
    const std::vector<std::string> answers = {answer, ""};
    SetFoundServerAnswers(&answers);
    PageSetting setting;
    setting.check = [](AppOptionsScreens& menus)
    {
        auto* games = dynamic_cast<Options_MPGameListBox*>(
            menus.GetUniqueGizmo(Options_MPGameListBox::kUniqueTypeIndex));
        ASSERT_NE(games, nullptr);
        games->AddItem("Sunday league", "", "0", nullptr, 0, nullptr, 0, nullptr, false);
        games->AddItem("Club night", "", "1", nullptr, 0, nullptr, 0, nullptr, false);
        games->SetSelectedIndex(0);
        auto* info = dynamic_cast<APP_MPGameInfo*>(menus.FindGizmo("GAME SETTINGS"));
        ASSERT_NE(info, nullptr);
        info->Update();
        EXPECT_STREQ(info->mRaceLength.c_str(), "12 LAPS");
        // The join password is typed here, drawn as stars.
        auto* password = dynamic_cast<Options_TextInputBox*>(menus.FindGizmo("PASSWORD"));
        ASSERT_NE(password, nullptr);
        EXPECT_EQ(password->mTypeIndex, TEXTINPUT_MULTI_GAME_PASSWORD);
        EXPECT_NE(password->mPassword, 0);
    };
    DrawShippedPage("UIData\\MainMenus.mnu", "SUMMARY_MPLIST", "app/ui/pages/GameBrowser.png",
                    "GameBrowser-drawn.png", setting);
    SetFoundServerAnswers(nullptr);
}

// The car page of a joined game whose server allows the second class (Super Touring) alone,
// the profile's car a Classic one: the join took the first Super Touring car, which shows
// selected, and every Classic driver's button is disabled.
TEST(MainMenusOnGl, TheJoinedGamesCarPageMatchesItsGoldenImage)
{
    const std::string saveFolder = gConfig.GetFolder(CONFIG_SAVEDIR);
    const std::string saved[] = {gPlrFile.DRIVER_vehicle_file.Get().c_str(),
                                 gPlrFile.DRIVER_profile_vehicle_file.Get().c_str(),
                                 gPlrFile.DRIVER_reserved_vehicle_file.Get().c_str(), gPlrFile.DRIVER_name.Get().c_str()};
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    const uint32_t mask = gPlrFile.MULTI_car_filter_index.Get();
    PageSetting setting;
    setting.content = {"UIData", "GameData/Teams", "GameData/shared", "GameData/SIM_OFFICIAL.gdb"};
    setting.prepare = [](const test::EngineOnGl& gl)
    {
        gConfig.SetFolder(CONFIG_SAVEDIR, (gl.mFolder.Path() + "/").c_str());
        gGameDatabase.Clear();
        ASSERT_TRUE(gGameDatabase.Load("GameData\\SIM_OFFICIAL.gdb", nullptr));
        ASSERT_GT(gVehMan.LoadVehicles(), 0);
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_MULTIPLAYER);
        gPlrFile.MULTI_car_filter_index.Set(2);
        gPlrFile.DRIVER_vehicle_file.Set("GAMEDATA\\Teams\\KVLS_2006\\Brenna\\Brenna_Racing\\BR_21.car");
        ASSERT_NE(ChosenVehicleOfPlayer(), nullptr);
        ASSERT_TRUE(KeepCarOfAllowedClasses());
    };
    setting.check = [](AppOptionsScreens& menus)
    {
        const VehData* car = ChosenVehicleOfPlayer();
        ASSERT_NE(car, nullptr);
        EXPECT_NE(std::string(car->mClasses).find("SUPER"), std::string::npos) << car->mFilePath.c_str();
        Options_Page* page = menus.FindPage("MPJOIN_PAGE_SELECT_CAR_KVLS87");
        ASSERT_NE(page, nullptr);
        int32_t drivers = 0;
        for (const Options_Gizmo* gizmo = page->Resolve()->mFirstGizmo; gizmo != nullptr;
             gizmo = gizmo->GetNextSibling())
        {
            const VehData* driven = nullptr;
            for (int32_t i = 0; i < gVehMan.NumVehicles() && driven == nullptr; ++i)
            {
                if (MatchesDriverOrTeam(*gVehMan.GetVehicle(i), gizmo->GetCaption(3).c_str()))
                    driven = gVehMan.GetVehicle(i);
            }
            if (gizmo->mTypeIndex != FindAppGizmoType("APP_Button_Select_Team") || driven == nullptr)
                continue;
            ++drivers;
            EXPECT_EQ(gizmo->IsDisabled(), std::string(driven->mClasses).find("SUPER") == std::string::npos)
                << driven->mDrivers[0];
        }
        EXPECT_EQ(drivers, 16);
    };
    DrawShippedPage("UIData\\MainMenus.mnu", "MPJOIN_PAGE_SELECT_CAR_KVLS87", "app/ui/pages/JoinCarPage.png",
                    "JoinCarPage-drawn.png", setting);
    gFilteredVehList.Clear();
    gVehMan.LoadVehicles(nullptr, 0);
    gGameDatabase.Clear();
    gPlrFile.MULTI_car_filter_index.Set(mask);
    gPlrFile.GAMEOPT_settings_type.Set(mode);
    gPlrFile.DRIVER_vehicle_file.Set(saved[0].c_str());
    gPlrFile.DRIVER_profile_vehicle_file.Set(saved[1].c_str());
    gPlrFile.DRIVER_reserved_vehicle_file.Set(saved[2].c_str());
    gPlrFile.DRIVER_name.Set(saved[3].c_str());
    gConfig.SetFolder(CONFIG_SAVEDIR, saveFolder.c_str());
}

// The garage's setup exchange page over a profile's two track folders, "Harwick" entered and
// its first setup selected (the folder and file symbols, the selected forms on the selected
// rows); the shipped exchange lists nothing, so the remote pane is empty.
TEST(MainMenusOnGl, TheGarageExchangePageMatchesItsGoldenImage)
{
    test::TempDir dir;
    test::KeptGarage kept;
    test::ProfileFixture profile(dir.Path(), gPlrFile);
    for (const char* file : {"Harwick/Fast.svm", "Harwick/Wet.svm", "North Downs/Quali.svm"})
        dir.Write(std::string("UserData/Tester/CarSetups/") + file, "[GENERAL]\n");
    gGarageFileManager.SetRootToPlayerFolder();
    PageSetting setting;
    setting.check = [](AppOptionsScreens& menus)
    {
        auto* folders = dynamic_cast<Options_SelectBox*>(menus.FindGizmo("GARAGEONLINEPAGE LOCAL FOLDERS"));
        auto* files = dynamic_cast<Options_SelectBox*>(menus.FindGizmo("GARAGEONLINEPAGE LOCAL FILES"));
        ASSERT_NE(folders, nullptr);
        ASSERT_NE(files, nullptr);
        ASSERT_EQ(folders->GetCount(), 3);
        ASSERT_EQ(folders->SelectItemByText("Harwick", false), 0);
        files->Update();
        ASSERT_EQ(files->GetCount(), 2);
        files->SelectItem(1, false);
        EXPECT_STREQ(files->GetItemText(0), "Fast");
        // The buttons that need a local file see the selection.
        for (const char* name : {"GARAGEONLINEPAGE LOAD", "GARAGEONLINEPAGE FAVOURITE", "GARAGEONLINEPAGE UPLOAD"})
        {
            Options_Gizmo* button = menus.FindGizmo(name);
            ASSERT_NE(button, nullptr) << name;
            button->Update();
            EXPECT_FALSE(button->IsDisabled()) << name;
        }
    };
    DrawShippedPage("UIData\\MainMenus.mnu", "GARAGEONLINEPAGE", "app/ui/pages/GarageExchange.png",
                    "GarageExchange-drawn.png", setting);
    gGarageFileManager.SetRootToPlayerFolder();
}

// The vehicle classes page over the sample database's three classes, the classic class alone
// allowed: its button lit and its row ticked, and the cars it admits listed two to a row.
TEST(MainMenusOnGl, TheClassPageMatchesItsGoldenImage)
{
    const std::string saveFolder = gConfig.GetFolder(CONFIG_SAVEDIR);
    const std::string vehicleFile = gPlrFile.DRIVER_vehicle_file.Get().c_str();
    const uint32_t mask = gPlrFile.GAMEOPT_class_filter_index.Get();
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    PageSetting setting;
    setting.content = {"UIData", "GameData/Teams", "GameData/shared", "GameData/SIM_OFFICIAL.gdb",
                       "GameData/TOURING NOT NotAI  NOT NotSelectable Icon.tga"};
    setting.frames = 2;
    setting.prepare = [](const test::EngineOnGl& gl)
    {
        gConfig.SetFolder(CONFIG_SAVEDIR, (gl.mFolder.Path() + "/").c_str());
        gGameDatabase.Clear();
        ASSERT_TRUE(gGameDatabase.Load("GameData\\SIM_OFFICIAL.gdb", nullptr));
        ASSERT_GT(gVehMan.LoadVehicles(), 0);
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
        gPlrFile.GAMEOPT_class_filter_index.Set(1);
        char filter[1024];
        gVehPreFilter.BuildFilterText(filter, sizeof filter);
        gFilteredVehList.SetFilter(filter);
        gFilteredVehList.SetPosition(0);
        const VehData* car = gVehMan.GetVehicle(gFilteredVehList.GetCurrentIndex());
        ASSERT_NE(car, nullptr);
        gPlrFile.DRIVER_vehicle_file.Set(car->mFilePath.c_str());
        gVehMan.SelectByName(car->mFilePath.c_str());
    };
    setting.check = [](AppOptionsScreens& menus)
    {
        auto* classic = dynamic_cast<Options_SelectClassButton*>(menus.FindGizmo("CLASS CLASSIC"));
        ASSERT_NE(classic, nullptr);
        EXPECT_NE(classic->GetState() & GIZMO_DOWN, 0) << "lit while its class is allowed";
        auto* super = dynamic_cast<Options_SelectClassButton*>(menus.FindGizmo("CLASS SUPER"));
        ASSERT_NE(super, nullptr);
        EXPECT_EQ(super->GetState() & GIZMO_DOWN, 0);
        auto* list = dynamic_cast<Options_FieldSelectBox*>(menus.FindGizmo("CLASS LIST"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetElementCount(), 3);
        auto* cars = dynamic_cast<Options_FilteredVehiclesBox*>(menus.FindGizmo("CLASS CARS"));
        ASSERT_NE(cars, nullptr);
        EXPECT_GT(cars->GetCount(), 0);
    };
    // The icon of the field the box of the cars admitted names (the profile's rewards leave it
    // the database's touring filter).
    setting.drawnCheck = [](AppOptionsScreens& menus) { ExpectPicturesShown(menus, {"FIELD ICON"}); };
    DrawShippedPage("UIData\\MainMenus.mnu", "SELECTCLASSPAGE", "app/ui/pages/ClassPage.png",
                    "ClassPage-drawn.png", setting);
    gFilteredVehList.Clear();
    gVehMan.LoadVehicles(nullptr, 0);
    gGameDatabase.Clear();
    gPlrFile.GAMEOPT_class_filter_index.Set(mask);
    gPlrFile.GAMEOPT_settings_type.Set(mode);
    gPlrFile.DRIVER_vehicle_file.Set(vehicleFile.c_str());
    gConfig.SetFolder(CONFIG_SAVEDIR, saveFolder.c_str());
}

// The monitor's weather page in a light shower: raining now and later with the rain picture,
// a damp track, the air at 14 C. and the track at 17 C., the time of day, and both switches off.
TEST(MainMenusOnGl, TheWeatherPageMatchesItsGoldenImage)
{
    const WeatherConditions before = gWeather.mConditions;
    PageSetting setting;
    setting.prepare = [](const test::EngineOnGl&)
    {
        gWeather.mConditions.cloud = 1.0f;
        gWeather.mConditions.rain = 0.3f;
        gWeather.mConditions.onPathWetness = 0.2f;
        gWeather.mConditions.offPathWetness = 0.3f;
        gWeather.mConditions.ambientTemp = 14.2f;
        gWeather.mConditions.trackTemp = 16.8f;
    };
    setting.check = [](AppOptionsScreens& menus)
    {
        for (const char* name : {"WEATHER FORECAST NOW", "WEATHER FORECAST LATER"})
        {
            const Options_Gizmo* text = menus.FindGizmo(name);
            ASSERT_NE(text, nullptr) << name;
            EXPECT_STREQ(text->GetCaptionText(), "Raining") << name;
        }
        const Options_Gizmo* icon = menus.FindGizmo("WEATHER FORECAST NOW ICON");
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->GetState(), 1) << "the rain picture";
        EXPECT_STREQ(menus.FindGizmo("WEATHER FORECAST WETNESS")->GetCaptionText(), "Damp");
        EXPECT_STREQ(menus.FindGizmo("WEATHER FORECAST AIR")->GetCaptionText(), "14 C.");
        EXPECT_STREQ(menus.FindGizmo("WEATHER FORECAST TRACK TEMP")->GetCaptionText(), "17 C.");
    };
    DrawShippedPage("UIData\\MainMenus.mnu", "WEATHER FORECAST", "app/ui/pages/WeatherForecast.png",
                    "WeatherForecast-drawn.png", setting);
    gWeather.mConditions = before;
}

// The online game list's filters, every one at "ANY" as the menus start; then the rules page of
// no game chosen yet.
TEST(MainMenusOnGl, TheOnlineFiltersPageMatchesItsGoldenImage)
{
    PageSetting setting;
    setting.content = {"UIData", "GameData/SIM_OFFICIAL.gdb"};
    setting.prepare = [](const test::EngineOnGl&)
    {
        gGameDatabase.Clear();
        ASSERT_TRUE(gGameDatabase.Load("GameData\\SIM_OFFICIAL.gdb", nullptr));
    };
    DrawShippedPage("UIData\\MainMenus.mnu", "ONLINE FILTERS", "app/ui/pages/OnlineFilters.png",
                    "OnlineFilters-drawn.png", setting);
    gGameDatabase.Clear();
}

TEST(MainMenusOnGl, TheOnlineRulesPageMatchesItsGoldenImage)
{
    DrawShippedPage("UIData\\MainMenus.mnu", "ONLINE RULES", "app/ui/pages/OnlineRules.png",
                    "OnlineRules-drawn.png");
}

} // namespace
} // namespace qorv
