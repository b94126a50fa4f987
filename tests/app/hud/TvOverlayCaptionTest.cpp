// The captions over the faded picture and the escape menu: when a caption finishes, the demo
// caption's blink, the pit timer, the replay menu's frame, the escape menu's page and items by
// game mode, and a lesson's result over it; both menus read from their menu files.
#include "app/hud/TvOverlayCaption.h"
#include "app/hud/TvOverlayPageEscMenu.h"

#include "app/camera/ScreenFade.h"
#include "app/core/SimClock.h"
#include "app/hud/HudDrawList.h"
#include "app/hud/TvOverlayMan.h"
#include "app/player/PlayerFile.h"
#include "app/race/PitModel.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/DrivingSchool.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/device/zelkImageWriter.h"
#include "engine/graphics/EngineWithImages.h"
#include "engine/graphics/FontImages.h"
#include "app/ui/Options_Gizmo.h"
#include "support/MenusInCode.h"
#include "support/ProbeGizmo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

namespace qorv
{
namespace
{

// The TV fonts from a small bitmap font in the test's folder, with the two menu files; the
// game mode, the lesson, the fade and the clock are put back.
class TvOverlayCaptionTest : public test::EngineWithImages
{
protected:
    void SetUp() override
    {
        EngineWithImages::SetUp();
        gVidMan.SetScreenSize(1024, 768);
        const zelkImage image = test::MakeFontImage(ZELK_FORMAT_A8R8G8B8, 10, 12, 16, 6, [](int32_t) { return 8; });
        mDir.Write("UIData/Fonts/TvSans_30px.TGA", test::ImageBytes(ZelkWriteTGA(image, false)));
        mDir.Write("UIData/ReplayMenu.mnu", "menu\n");
        mDir.Write("UIData/EscMenu.mnu", "menu\n");
        zelkFileLocator::Reset();
        zelkFileLocator::AddCurrentDirectory();
        gPlrFile.GAMEOPT_settings_type.Set(3);
        gTvOverlayMan.Init();
        gZELK->mGDev->BeginScene();
        gHudDrawList.mItems.clear();
        gHudDrawList.mRecording = true;
    }
    void TearDown() override
    {
        gHudDrawList.mRecording = false;
        gHudDrawList.mItems.clear();
        gTvOverlayMan.Release();
        gZELK->mGDev->EndScene();
        gScreenFade.Reset();
        gSimClock.mTime = 0.0;
        gPlrFile.GAMEOPT_settings_type.Set(mMode);
        gPlrFile.GAMEOPT_champgdb.Set(mChampionship.c_str());
        gDrivingSchool.mLessonKind = 0;
        gDrivingSchool.mLessonResult = 0;
        gReplayMan.mFile.Impl().mInstantReplay = false;
        gReplayMan.mShowOverlay = 1;
        gSlots[0].mVehicle.mPitModel.mState = 0;
        EngineWithImages::TearDown();
    }
    static void Bars()
    {
        gScreenFade.FadeUp(0.0f);
        gScreenFade.Step(0.0f);
    }

    int32_t mMode = gPlrFile.GAMEOPT_settings_type.Get();
    std::string mChampionship = gPlrFile.GAMEOPT_champgdb.Get().c_str();
};

// The in-race menus' pages, built in code as their menu file would build them, with a probe
// on the layer that sees every page's frame; the probe lives as long as the menus.
std::unique_ptr<OptionsScreens> MenuOfPages(std::initializer_list<const char*> pages, test::ProbeGizmo** probe)
{
    auto menus = std::make_unique<OptionsScreens>();
    Options_Layer* layer = test::AddMenuLayer(*menus, "MENU");
    for (const char* page : pages)
        test::AddMenuPage(*layer, page);
    *probe = new test::ProbeGizmo("PROBE");
    menus->AddGizmoToLayer(*probe, layer);
    return menus;
}

TEST_F(TvOverlayCaptionTest, ACaptionFinishesAtOnceWithoutBars)
{
    for (int32_t index = 0; index < 3; ++index)
    {
        std::unique_ptr<TvOverlayPage> caption = CreateTvOverlayCaption(index);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->Run(0.1f), 1) << index;
        EXPECT_EQ(caption->Advance(), index == 2 ? 1 : 0);
        EXPECT_FALSE(caption->IsRunning());
    }
    EXPECT_EQ(CreateTvOverlayCaption(3), nullptr);
    EXPECT_EQ(CreateTvOverlayCaption(-1), nullptr);

    // Through the manager: selected, then dropped on the next frame.
    gTvOverlayMan.SetRequestedPage(0);
    ASSERT_EQ(gTvOverlayMan.GetRequestedPage(), 0);
    gTvOverlayMan.Update();
    EXPECT_EQ(gTvOverlayMan.GetRequestedPage(), kTvNoPage);
}

TEST_F(TvOverlayCaptionTest, TheDemoCaptionShowsInOddSeconds)
{
    Bars();
    TvOverlayCaptionDemo demo;
    for (const double clock : {0.5, 1.5, 2.2, 3.9, 4.0})
    {
        gSimClock.mTime = clock;
        gHudDrawList.mItems.clear();
        EXPECT_EQ(demo.Draw(), 0);
        const bool odd = static_cast<int32_t>(clock) % 2 == 1;
        EXPECT_EQ(demo.GetText(), odd ? "DEMO MODE" : "") << clock;
        ASSERT_EQ(gHudDrawList.mItems.size(), odd ? 1u : 0u) << clock;
        if (odd)
        {
            // Just above the bar's edge: 0.18 x 768 - 20.
            EXPECT_EQ(gHudDrawList.mItems[0].mX, 40);
            EXPECT_EQ(gHudDrawList.mItems[0].mY, 118);
        }
    }
}

TEST_F(TvOverlayCaptionTest, ThePitTimerCountsWhileTheCarStandsInItsBox)
{
    Bars();
    gDynMan.SetCurrentSlot(0);
    PitModel& pit = gSlots[0].mVehicle.mPitModel;
    pit.mState = PITSTATE_SERVICE;
    pit.mArrivalTime = 100.0f;
    gSimClock.mTime = 112.3;
    TvOverlayCaptionPitTimer timer;
    EXPECT_EQ(timer.Draw(), 0);
    EXPECT_EQ(timer.GetText(), "12.3");
    pit.mState = PITSTATE_LEAVING;
    EXPECT_EQ(timer.Draw(), 1);
}

TEST_F(TvOverlayCaptionTest, TheReplayMenuRunsOnlyWhileTheInRaceReplayShowsIt)
{
    Bars();
    test::ProbeGizmo* probe = nullptr;
    TvOverlayCaption caption(MenuOfPages({"OTHER PAGE", "INGAME REPLAY PAGE"}, &probe));
    EXPECT_EQ(caption.GetMenu().GetReader().GetFileName(), "UIData\\ReplayMenu.mnu");
    EXPECT_TRUE(caption.GetMenu().GetReader().IsFileRead());
    ASSERT_NE(caption.GetMenu().GetCurrentPageName(), nullptr);
    EXPECT_STREQ(caption.GetMenu().GetCurrentPageName(), "INGAME REPLAY PAGE");
    probe->ClearCalls();
    // The overlay shown outside an instant replay, then an instant replay with it hidden.
    caption.Draw();
    gReplayMan.mFile.Impl().mInstantReplay = true;
    gReplayMan.mShowOverlay = 0;
    caption.Draw();
    EXPECT_TRUE(probe->Calls().empty());
    gReplayMan.mShowOverlay = 1;
    caption.Draw();
    // One frame of the menu: the page shown once, its step and its drawing.
    EXPECT_EQ(probe->Calls(), (std::vector<std::string>{"OnPageEnter", "Update", "DrawContents"}));
    EXPECT_EQ(caption.GetMenu().GetStartedFlag(), 1);
    EXPECT_TRUE(gHudDrawList.mItems.empty()); // the replay's caption has no text
}

// The page and the items of the escape menu by game mode; an unknown lesson kind takes kind
// 0's, and a lesson with a result has one item less.
TEST_F(TvOverlayCaptionTest, TheEscapeMenuPageAndItemsFollowTheGameMode)
{
    struct Case
    {
        int32_t mode;
        const char* championship;
        int32_t lessonKind;
        int32_t lessonResult;
        const char* page;
        int32_t first;
        int32_t last;
        int32_t selected;
    };
    const Case cases[] = {
        {4, "Custom_2026.gdb", 0, 0, "CCESC MENU", 500, 504, 502},
        {4, "SIM_OFFICIAL.gdb", 0, 0, "ESC MENU", 0, 4, 2},
        {3, "Custom_2026.gdb", 0, 0, "ESC MENU", 0, 4, 2},
        {7, "SIM_OFFICIAL.gdb", 0, 0, "TTESC MENU", 400, 404, 402},
        {8, "SIM_OFFICIAL.gdb", 0, 0, "ESC MENU", 400, 404, 402},
        {9, "SIM_OFFICIAL.gdb", 0, 0, "DSO MENU", 100, 103, 101},
        {9, "SIM_OFFICIAL.gdb", 3, 0, "DSO MENU", 100, 103, 101},
        {9, "SIM_OFFICIAL.gdb", 1, 0, "DST MENU", 200, 204, 202},
        {9, "SIM_OFFICIAL.gdb", 2, 0, "DSA MENU", 300, 304, 302},
        {9, "SIM_OFFICIAL.gdb", 2, 3, "DSA MENU", 300, 303, 302},
        {9, "SIM_OFFICIAL.gdb", 7, 0, "DSO MENU", 100, 103, 101},
        {5, "SIM_OFFICIAL.gdb", 0, 0, "ESC MENU", 0, 4, 2},
    };
    for (const Case& c : cases)
    {
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        gPlrFile.GAMEOPT_champgdb.Set(c.championship);
        gDrivingSchool.mLessonKind = static_cast<uint8_t>(c.lessonKind);
        gDrivingSchool.mLessonResult = static_cast<uint8_t>(c.lessonResult);
        test::ProbeGizmo* probe = nullptr;
        TvOverlayPageEscMenu menu(
            MenuOfPages({"ESC MENU", "TTESC MENU", "CCESC MENU", "DSO MENU", "DST MENU", "DSA MENU"}, &probe));
        EXPECT_EQ(menu.GetMenu().GetReader().GetFileName(), "UIData\\EscMenu.mnu");
        ASSERT_NE(menu.GetMenu().GetCurrentPageName(), nullptr);
        EXPECT_STREQ(menu.GetMenu().GetCurrentPageName(), c.page) << c.mode << " kind " << c.lessonKind;
        int32_t first = -1;
        int32_t last = -1;
        int32_t selected = -1;
        GetEscapeMenuItems(&first, &last, &selected);
        EXPECT_EQ(first, c.first) << c.mode << " kind " << c.lessonKind;
        EXPECT_EQ(last, c.last) << c.mode << " kind " << c.lessonKind;
        EXPECT_EQ(selected, c.selected) << c.mode << " kind " << c.lessonKind;
    }
}

// The two in-race menus read the menu files of the fixtures and enter the pages they ask for.
TEST_F(TvOverlayCaptionTest, TheInRaceMenusReadTheirMenuFilesAndEnterTheirPages)
{
    const std::string fixtures = std::string(CHICANE_FIXTURES_DIR) + "/app/ui/menus/UIData/";
    for (const char* file : {"ReplayMenu.mnu", "EscMenu.mnu"})
        mDir.Write(std::string("UIData/") + file, test::TempDir::Read(fixtures + file));
    TvOverlayCaption caption(std::make_unique<OptionsScreens>());
    ASSERT_NE(caption.GetMenu().GetCurrentPageName(), nullptr);
    EXPECT_STREQ(caption.GetMenu().GetCurrentPageName(), "INGAME REPLAY PAGE");
    const Options_Page* replay = caption.GetMenu().FindPage("INGAME REPLAY PAGE");
    ASSERT_NE(replay, nullptr);
    ASSERT_NE(replay->mFirstGizmo, nullptr);
    EXPECT_STREQ(replay->mFirstGizmo->GetName(), "PAUSE");
    struct Case
    {
        int32_t mode;
        int32_t lessonKind;
        const char* page;
    };
    for (const Case& c :
         {Case{3, 0, "ESC MENU"}, Case{9, 0, "DSO MENU"}, Case{9, 1, "DST MENU"}, Case{9, 2, "DSA MENU"}})
    {
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        gDrivingSchool.mLessonKind = static_cast<uint8_t>(c.lessonKind);
        TvOverlayPageEscMenu menu(std::make_unique<OptionsScreens>());
        ASSERT_NE(menu.GetMenu().GetCurrentPageName(), nullptr) << c.page;
        EXPECT_STREQ(menu.GetMenu().GetCurrentPageName(), c.page);
        EXPECT_EQ(menu.GetMenu().GetLayerCount(), 1);
    }
    // A lesson's kind changes within its session: the menu made over an attempt shows the
    // observer's page once a lesson is observed.
    gDrivingSchool.mLessonKind = 2;
    TvOverlayPageEscMenu lesson(std::make_unique<OptionsScreens>());
    ASSERT_STREQ(lesson.GetMenu().GetCurrentPageName(), "DSA MENU");
    gDrivingSchool.mLessonKind = 0;
    lesson.Draw();
    EXPECT_STREQ(lesson.GetMenu().GetCurrentPageName(), "DSO MENU");
}

// An advanced lesson's result is drawn above the escape menu; the menu runs a frame each time.
TEST_F(TvOverlayCaptionTest, TheEscapeMenuShowsAnAdvancedLessonsResult)
{
    gPlrFile.GAMEOPT_settings_type.Set(9);
    gDrivingSchool.mLessonKind = 2;
    test::ProbeGizmo* probe = nullptr;
    TvOverlayPageEscMenu menu(MenuOfPages({"DSA MENU"}, &probe));
    for (const auto& [result, text, colour] :
         {std::tuple{2, "FAILED", 0x00FF3030u}, std::tuple{3, "SUCCESS", 0x00AAAAAAu}, std::tuple{4, "GOLD", 0x00FFFF30u},
          std::tuple{0, "", 0u}})
    {
        gDrivingSchool.mLessonResult = static_cast<uint8_t>(result);
        gDrivingSchool.mAttemptTime = 72.5f;
        gHudDrawList.mItems.clear();
        EXPECT_EQ(menu.Draw(), 0);
        // A passed attempt's time stands under its grade.
        const size_t drawn = result == 0 ? 0u : result == 2 ? 1u : 2u;
        ASSERT_EQ(gHudDrawList.mItems.size(), drawn) << result;
        if (result != 0)
        {
            EXPECT_EQ(gHudDrawList.mItems[0].mText, text);
            EXPECT_EQ(gHudDrawList.mItems[0].mColour, colour);
            EXPECT_EQ(gHudDrawList.mItems[0].mAlignment, 2);
            EXPECT_EQ(gHudDrawList.mItems[0].mY, 768 / 7 - 110);
        }
        if (drawn == 2)
        {
            EXPECT_EQ(gHudDrawList.mItems[1].mText, "TIME 1:12.500");
            EXPECT_EQ(gHudDrawList.mItems[1].mY, 768 / 7 - 110 + 40);
        }
    }
    EXPECT_EQ(probe->Count("DrawContents"), 4);
    EXPECT_EQ(probe->Count("OnPageEnter"), 1);
    gDrivingSchool.mLessonKind = 1;
    gDrivingSchool.mLessonResult = 4;
    gHudDrawList.mItems.clear();
    menu.Draw();
    EXPECT_TRUE(gHudDrawList.mItems.empty());
}

} // namespace
} // namespace qorv
