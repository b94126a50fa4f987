// The two-line caption button: one or two lines by caption 2, the fonts of each mode, the
// placement by points, alignment and equal gaps, the disabled look's dimmed fonts given back
// after drawing; and the three page-jump buttons built on it, on pages built in code: the
// settings button in time attack, the button to the track by game mode (with or without the
// menu file's RELEASE actions) and the button shown only in a network session.
#include "app/ui/APP_Button_Multiline.h"

#include "app/core/Dictionary.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/ui/APP_Button_AdvanceToRealTime.h"
#include "app/ui/APP_Button_OnlineOnly.h"
#include "app/ui/Options_Action.h"
#include "app/ui/Options_Font.h"
#include "app/ui/Options_GoToSettingsButton.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"
#include "app/ui/StartMenus.h"
#include "support/DrawnTexts.h"
#include "support/GizmoFixture.h"
#include "support/MenusInCode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

constexpr uint32_t kColourA = 0xFFFF0000;
constexpr uint32_t kColourB = 0xFF00FF00;

// The sample font's glyphs are 7 wide and its texts 10 high; FONT1 is drawn in kColourA, the
// other three fonts share one font in kColourB.
class AppButtonMultilineTest : public test::GizmoFixture
{
protected:
    void SetUp() override
    {
        GizmoFixture::SetUp();
        mFontA = AddFont("FTA", kColourA);
        mFontB = AddFont("FTB", kColourB);
        mFrame->SetFont1("FTA");
        mFrame->SetFont2("FTB");
        mFrame->SetFont3("FTB");
        mFrame->SetFont4("FTB");
        gDictionary.Add("MULTILINE_TEST_SECOND", "Second");
    }
    Options_Font* AddFont(const char* name, uint32_t colour)
    {
        auto* font = new Options_Font();
        font->mName = name;
        font->mFile = "FTSAMPLE";
        font->mColour = colour;
        EXPECT_TRUE(mMenus->AddFont(font));
        return mMenus->FindFont(name);
    }
    struct Drawn
    {
        int32_t answer = 0;
        std::vector<int32_t> box; // top, bottom, left, right
        std::vector<uint32_t> colours;
        std::vector<int32_t> tops;
    };
    Drawn Draw(Options_Gizmo& gizmo)
    {
        Device().drawnPrimitiveBatches.clear();
        Drawn drawn;
        int32_t top = 768, bottom = 0, left = 1024, right = 0;
        drawn.answer = gizmo.DrawContents(top, bottom, left, right);
        drawn.box = {top, bottom, left, right};
        for (const test::DrawnText& text : test::DrawnTexts(Device().drawnPrimitiveBatches))
        {
            drawn.colours.push_back(text.colour);
            drawn.tops.push_back(text.y);
        }
        return drawn;
    }
    APP_Button_Multiline& Button(const char* caption1, const char* caption2)
    {
        Place(mButton, 100, 100, 300, 160);
        mButton.SetCaption1(caption1);
        mButton.SetCaption2(caption2);
        return mButton;
    }

    Options_Font* mFontA = nullptr;
    Options_Font* mFontB = nullptr;
    APP_Button_Multiline mButton;
};

TEST_F(AppButtonMultilineTest, CaptionTwoChoosesOneOrTwoLinesAndTheirFonts)
{
    struct Case
    {
        const char* caption2;
        int32_t state;
        std::vector<int32_t> box;
        std::vector<uint32_t> colours;
    };
    // "PLAY" is 28 x 10 and "Second" 42 x 10 in a box 200 x 60 at (100, 100).
    const Case cases[] = {
        // One line, centred both ways, in the state's font.
        {"", GIZMO_NORMAL, {125, 135, 186, 214}, {kColourA}},
        {"C", GIZMO_NORMAL, {125, 135, 186, 214}, {kColourA}},
        {"c", GIZMO_FOCUSED, {125, 135, 186, 214}, {kColourB}},
        {"L", GIZMO_DISABLED_LOOK, {125, 135, 100, 128}, {kColourA}},
        // Two lines, gaps of 13: caption 1 in FONT1, the translated word in FONT2, whatever
        // the state.
        {"MULTILINE_TEST_SECOND", GIZMO_NORMAL, {113, 146, 179, 221}, {kColourA, kColourB}},
        {"MULTILINE_TEST_SECOND", GIZMO_FOCUSED_DOWN, {113, 146, 179, 221}, {kColourA, kColourB}},
    };
    for (const Case& c : cases)
    {
        APP_Button_Multiline& button = Button("PLAY", c.caption2);
        button.mCaptionAlignment = BUTTON_CAPTION_CENTRE;
        button.UpdateLayout();
        button.mState = c.state;
        const Drawn drawn = Draw(button);
        EXPECT_EQ(drawn.answer, 0) << c.caption2;
        EXPECT_EQ(drawn.box, c.box) << c.caption2 << " state " << c.state;
        EXPECT_EQ(drawn.colours, c.colours) << c.caption2 << " state " << c.state;
    }
    EXPECT_STREQ(mButton.GetCaption(2).c_str(), "Second");
}

TEST_F(AppButtonMultilineTest, TwoLinesOfDifferentHeightsShareTheBoxInEqualGapsOrSitAtThePoints)
{
    mFontA->mScaleY = 2.0f; // caption 1 is 20 high
    APP_Button_Multiline& button = Button("PLAY", "MULTILINE_TEST_SECOND");
    Drawn drawn = Draw(button);
    EXPECT_EQ(drawn.tops, (std::vector<int32_t>{110, 140})) << "gap (60 - 20 - 10) / 3";
    EXPECT_EQ(drawn.box[0], 110);
    EXPECT_EQ(drawn.box[1], 150);

    // Points at (10, 5) and (20, 30) place the lines; left alignment takes their x.
    button.AddPoint(10, 5);
    button.AddPoint(20, 30);
    button.mCaptionAlignment = BUTTON_CAPTION_LEFT;
    drawn = Draw(button);
    EXPECT_EQ(drawn.tops, (std::vector<int32_t>{105, 130}));
    EXPECT_EQ(drawn.box, (std::vector<int32_t>{105, 140, 110, 162}));
    // A page whose corner lies beyond the points: they no longer place the lines.
    mPage.SetRect(200, 767, 200, 1023);
    button.mCaptionAlignment = BUTTON_CAPTION_RIGHT;
    drawn = Draw(button);
    EXPECT_EQ(drawn.tops, (std::vector<int32_t>{110, 140}));
    EXPECT_EQ(drawn.box, (std::vector<int32_t>{110, 150, 258, 300})) << "right edges at 300";
}

TEST_F(AppButtonMultilineTest, OneLineAlignmentsAndPointZeroPlaceTheCaption)
{
    struct Case
    {
        int32_t alignment;
        bool point;
        int32_t x;
        int32_t y;
    };
    const Case cases[] = {
        {BUTTON_CAPTION_LEFT, false, 100, 125},  {BUTTON_CAPTION_LEFT, true, 108, 105},
        {BUTTON_CAPTION_RIGHT, false, 272, 125}, {BUTTON_CAPTION_RIGHT, true, 300 - 28 + 8, 105},
        {BUTTON_CAPTION_CENTRE, true, 186, 105}, {7, false, 186, 125},
    };
    for (const Case& c : cases)
    {
        APP_Button_Multiline button;
        Place(button, 100, 100, 300, 160);
        button.SetCaption1("PLAY");
        if (c.point)
            button.AddPoint(8, 5);
        button.mCaptionAlignment = c.alignment;
        const Drawn drawn = Draw(button);
        EXPECT_EQ(drawn.box, (std::vector<int32_t>{c.y, c.y + 10, c.x, c.x + 28}))
            << "alignment " << c.alignment << " point " << c.point;
    }
}

TEST_F(AppButtonMultilineTest, TheDisabledLookDimsEachFontOnceWhileDrawingAndGivesItsColourBack)
{
    for (const char* caption2 : {"", "MULTILINE_TEST_SECOND"})
    {
        APP_Button_Multiline& button = Button("PLAY", caption2);
        button.SetDisabled(true);
        const Drawn drawn = Draw(button);
        const bool twoLines = caption2[0] != '\0';
        ASSERT_EQ(drawn.colours.size(), twoLines ? 2u : 1u);
        EXPECT_EQ(drawn.colours[0], 0x55FF0000u) << "alpha 255 / 3, the same red";
        if (twoLines)
        {
            EXPECT_EQ(drawn.colours[1], 0x5500FF00u) << "FONT2 to FONT4 share one font, dimmed once";
        }
        EXPECT_EQ(mFontA->mColour, kColourA);
        EXPECT_EQ(mFontB->mColour, kColourB);
        button.SetDisabled(false);
        EXPECT_EQ(Draw(button).colours[0], kColourA);
    }
}

TEST_F(AppButtonMultilineTest, WithoutACaptionOrAFrameFontNothingIsDrawn)
{
    APP_Button_Multiline& button = Button("", "");
    EXPECT_EQ(Draw(button).answer, -1);
    APP_Button_Multiline bare;
    bare.mParentOptionsScreens = mMenus.get();
    bare.mPage = &mPage;
    bare.SetRect(100, 160, 100, 300);
    bare.SetCaption1("PLAY");
    for (const char* caption2 : {"", "MULTILINE_TEST_SECOND"})
    {
        bare.SetCaption2(caption2);
        const Drawn drawn = Draw(bare);
        EXPECT_EQ(drawn.answer, -1) << caption2;
        EXPECT_TRUE(drawn.colours.empty());
    }
    // A frame without a second font draws no two-line caption.
    mFrame->SetFont2("");
    button.SetCaption1("PLAY");
    button.SetCaption2("MULTILINE_TEST_SECOND");
    EXPECT_EQ(Draw(button).answer, -1);
}

// The page-jump buttons on a layer of named pages, released over themselves.
class AppPageJumpButtonTest : public test::GizmoFixture
{
protected:
    void SetUp() override
    {
        GizmoFixture::SetUp();
        mLayer = test::AddMenuLayer(*mMenus, "MAIN");
        mStart = test::AddMenuPage(*mLayer, "START");
        for (const char* name : {"SUMMARY_CHAMP", "LOADING PAGE", "PAGE_SELECT_REALISM_SETTINGS",
                                 "MPRULESSETTINGS", "FROM_THE_FILE"})
            test::AddMenuPage(*mLayer, name);
        mMenus->GoToPage(mStart, false, false);
        mMode = gPlrFile.GAMEOPT_settings_type.Get();
        gPlrFile.GAMEOPT_display_track_stats.Set(1);
        gMenuFlowState = MENU_STAY;
    }
    void TearDown() override
    {
        gPlrFile.GAMEOPT_settings_type.Set(mMode);
        gPlrFile.GAMEOPT_display_track_stats.Set(0);
        gMenuFlowState = MENU_STAY;
        GizmoFixture::TearDown();
    }
    // The button on the start page with a RELEASE action to "FROM_THE_FILE", pressed and
    // released with the mouse over it; the page shown afterwards.
    std::string Release(APP_Button_Multiline* button)
    {
        button->SetName("B");
        button->SetRect(300, 340, 300, 400);
        button->AttachFrame(mFrame);
        mMenus->AddGizmoToPage(button, mLayer, mStart);
        button->AddReleaseAction(new Options_Action(ACTION_DO_PAGE, "FROM_THE_FILE", ""));
        mMenus->GoToPage(mStart, false, false);
        MouseAt(350, 320);
        button->OnClick();
        button->OnRelease();
        return mMenus->GetCurrentPageName();
    }

    Options_Layer* mLayer = nullptr;
    Options_Page* mStart = nullptr;
    int32_t mMode = 0;
};

TEST_F(AppPageJumpButtonTest, TheButtonsGoWhereTheGameModeSaysAndRunTheFilesActionsOnlyWhenTheyAnswer0)
{
    struct Case
    {
        int32_t mode;
        bool advance; // else the settings button
        const char* page;
        int32_t result;
        uint8_t trackStats;
    };
    const Case cases[] = {
        // A championship shows its summary, then the file's action runs as well.
        {SETTING_CHAMPIONSHIP, true, "FROM_THE_FILE", MENU_STAY, 1},
        {SETTING_QUICKRACE, true, "LOADING PAGE", MENU_START_SESSION, 0},
        {SETTING_TIMETRIAL, true, "LOADING PAGE", MENU_START_SESSION, 0},
        {SETTING_MULTIPLAYER, true, "MPRULESSETTINGS", MENU_STAY, 0},
        {SETTING_TIMETRIAL, false, "PAGE_SELECT_REALISM_SETTINGS", MENU_STAY, 1},
        {SETTING_QUICKRACE, false, "FROM_THE_FILE", MENU_STAY, 1},
    };
    for (const Case& c : cases)
    {
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        gPlrFile.GAMEOPT_display_track_stats.Set(1);
        gMenuFlowState = MENU_STAY;
        APP_Button_Multiline* button =
            c.advance ? static_cast<APP_Button_Multiline*>(new APP_Button_AdvanceToRealTime())
                      : new Options_GoToSettingsButton();
        EXPECT_EQ(Release(button), c.page) << "mode " << c.mode << " advance " << c.advance;
        EXPECT_EQ(gMenuFlowState, c.result) << "mode " << c.mode;
        EXPECT_EQ(gPlrFile.GAMEOPT_display_track_stats.Get(), c.trackStats) << "mode " << c.mode;
    }
}

TEST_F(AppPageJumpButtonTest, TheChampionshipSummaryIsShownBeforeTheFilesActionsRun)
{
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_CHAMPIONSHIP);
    auto* button = new APP_Button_AdvanceToRealTime();
    EXPECT_EQ(Release(button), "FROM_THE_FILE");
    EXPECT_STREQ(mMenus->GetPreviousPageName(), "SUMMARY_CHAMP");
    EXPECT_EQ(button->PreRelease(), 0);
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
    EXPECT_EQ(button->PreRelease(), -1);
}

TEST_F(AppPageJumpButtonTest, TheOnlineOnlyButtonShowsOnlyOnAPageEnteredInANetworkSession)
{
    auto* button = new APP_Button_OnlineOnly();
    mMenus->AddGizmoToPage(button, mLayer, mStart);
    ASSERT_FALSE(gNetComm.IsActive());
    button->OnPageEnter();
    EXPECT_FALSE(button->IsVisible());
    gNetComm.SetMode(NETCOMM_MODE_CLIENT);
    EXPECT_FALSE(button->IsVisible()) << "decided at the page entry";
    button->OnPageEnter();
    EXPECT_TRUE(button->IsVisible());
    gNetComm.SetMode(NETCOMM_MODE_NONE);
    button->OnPageEnter();
    EXPECT_FALSE(button->IsVisible());
}

} // namespace
} // namespace qorv
