// The shipped loading page, main menu, game-mode, race settings, track and profile pages on a
// real OpenGL driver (headless, Mesa's software renderer) at 1024 x 768, read from the sample
// menu files by the game's manager with the sample menu art and font. Compared with their golden
// images; a picture that differs is kept in the temporary folder for a look and the test names it.
#include "app/core/Config.h"
#include "app/player/GameDatabase.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/SettingsMode.h"
#include "app/render/VidMan.h"
#include "app/support/ProfileFixture.h"
#include "app/support/SampleContent.h"
#include "app/ui/Options_Canvas.h"
#include "app/ui/Options_OSC_Reader.h"
#include "app/ui/StartMenus.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "app/ui/pages/Options_SummaryScrollBox.h"
#include "engine/graphics/zelkEngine.h"
#include "support/EngineOnGl.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;

// prepare runs in the copied folder before the menus are read; check looks at the menus once
// the page is shown, before it is drawn.
void DrawShippedPage(const char* menuFile, const char* page, const char* golden, const char* kept,
                     const std::vector<std::string>& content = {"UIData"}, const std::function<void()>& prepare = {},
                     const std::function<void(AppOptionsScreens&)>& check = {})
{
    test::EngineOnGl gl;
    std::string reason;
    if (!gl.Start(kScreenWidth, kScreenHeight, 0xFF000000, content, &reason))
    {
        if (!reason.empty())
            GTEST_SKIP() << reason;
        return;
    }
    if (prepare)
        prepare();
    gVidMan.SetScreenSize(kScreenWidth, kScreenHeight);
    AddMenuFolders();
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
        if (check)
            check(menus);
        gl.mScene->Render(0);
        gZELK->mGDev->BeginScene();
        EXPECT_EQ(menus.Draw(), 0);
        gZELK->mGDev->EndScene();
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

TEST(MainMenusOnGl, TheMainMenuMatchesItsGoldenImage)
{
    DrawShippedPage("UIData\\MainMenus.mnu", "MAIN MENU", "app/ui/pages/MainMenu.png", "MainMenu-drawn.png");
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
TEST(MainMenusOnGl, TheTrackPageMatchesItsGoldenImage)
{
    const ConfigFolder folders[] = {CONFIG_SEASONDIR, CONFIG_TRACKSDIR};
    std::string saved[std::size(folders)];
    for (size_t f = 0; f < std::size(folders); ++f)
        saved[f] = gConfig.GetFolder(folders[f]);
    const std::string track = gPlrFile.SCENE_file.Get().c_str();
    DrawShippedPage("UIData\\MainMenus.mnu", "SELECTCIRCUITPAGE", "app/ui/pages/TrackPage.png", "TrackPage-drawn.png",
                    {"UIData", "GameData/SIM_OFFICIAL.gdb", "GameData/Locations/Eastmoor"},
                    []
                    {
                        gConfig.SetFolder(CONFIG_SEASONDIR, "GameData\\");
                        gConfig.SetFolder(CONFIG_TRACKSDIR, "Locations\\");
                        gGameDatabase.Clear();
                        ASSERT_TRUE(gGameDatabase.Load("GameData\\SIM_OFFICIAL.gdb", nullptr));
                        ASSERT_EQ(gSceneList.Build(), 1);
                        gSceneList.StoreCurrentInPlayerFile(nullptr);
                    });
    gSceneList.Clear();
    gGameDatabase.Clear();
    gPlrFile.SCENE_file.Set(track.c_str());
    for (size_t f = 0; f < std::size(folders); ++f)
        gConfig.SetFolder(folders[f], saved[f].c_str());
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

// The race rules of a race weekend with the options' defaults: the summary's rows are the fuel,
// private test day and flag rule boxes, which registered themselves as the menus were laid out.
TEST(MainMenusOnGl, TheRaceRulesPageMatchesItsGoldenImage)
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    DrawShippedPage("UIData\\MainMenus.mnu", "RACE RULES", "app/ui/pages/RaceRules.png", "RaceRules-drawn.png", {"UIData"},
                    {}, [](AppOptionsScreens& menus)
                    {
                        auto* summary = dynamic_cast<Options_SummaryScrollBox*>(
                            menus.GetUniqueGizmo(Options_SummaryScrollBox::kRules));
                        ASSERT_NE(summary, nullptr);
                        ASSERT_EQ(summary->GetElementCount(), 3);
                        const char* const names[] = {"FUEL USAGE", "TEST DAY", "FLAG RULES"};
                        for (int32_t row = 0; row < 3; ++row)
                        {
                            const auto* element = dynamic_cast<Options_GizmoElement*>(summary->GetElement(row));
                            ASSERT_NE(element, nullptr);
                            EXPECT_STREQ(element->GetGizmo()->GetName(), names[row]);
                        }
                    });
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

// The controls page as entered: every control function with its default binding.
TEST(MainMenusOnGl, TheControlsPageMatchesItsGoldenImage)
{
    gHWInput.Enter();
    DrawShippedPage("UIData\\MainMenus.mnu", "CONTROLS", "app/ui/pages/Controls.png", "Controls-drawn.png");
    gHWInput.ShowMouseCursor();
}

} // namespace
} // namespace qorv
