// The game's UI manager: one key a frame in its order of priority, the menu controls of a
// controller, the keyboard modes of the menus by the player's key repeat, the text buffer's
// limit and the paths of the UI data folder.
#include "app/ui/pages/AppOptionsScreens.h"

#include "app/core/Config.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "support/MenusInCode.h"
#include "support/ProbeGizmo.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

class AppOptionsScreensTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mLayer = test::AddMenuLayer(mMenus, "MAIN");
        mPage = test::AddMenuPage(*mLayer, "MAIN MENU");
        for (test::ProbeGizmo* probe : {mEnter = new test::ProbeGizmo("ENTER", &mLog),
                                        mEscape = new test::ProbeGizmo("ESCAPE", &mLog),
                                        mOther = new test::ProbeGizmo("OTHER", &mLog)})
        {
            probe->focusable = true;
            mMenus.AddGizmoToPage(probe, mLayer, mPage);
        }
        mPage->mEnterTarget = "ENTER";
        mPage->mEscTarget = "ESCAPE";
        mMenus.GoToPage(mPage, false, false);
        mLog.clear();
    }
    void TearDown() override
    {
        for (int32_t function : {CF_MENU_SELECT, CF_MENU_UP, CF_MENU_DOWN})
            gHWInput.SetControl(function, 0);
        mMenus.FreeAll();
    }
    // The calls the frame's keys made, in order.
    std::string Keys(std::initializer_list<uint16_t> codes)
    {
        mLog.clear();
        const std::vector<uint16_t> list(codes);
        mMenus.HandleKeys(static_cast<int32_t>(list.size()), list.data(), 0);
        std::string calls;
        for (const std::string& call : mLog)
        {
            if (call.find("OnClick") != std::string::npos || call.find(".OnFocus") != std::string::npos)
                calls += call + " ";
        }
        return calls;
    }

    AppOptionsScreens mMenus;
    Options_Layer* mLayer = nullptr;
    Options_Page* mPage = nullptr;
    std::vector<std::string> mLog;
    test::ProbeGizmo* mEnter = nullptr;
    test::ProbeGizmo* mEscape = nullptr;
    test::ProbeGizmo* mOther = nullptr;
};

TEST_F(AppOptionsScreensTest, OneKeyAFrameActsInItsOrderOfPriority)
{
    struct Case
    {
        std::initializer_list<uint16_t> codes;
        const char* calls;
    };
    const Case cases[] = {
        {{28}, "ENTER.OnClick "},
        {{208, 28}, "ENTER.OnClick "},
        {{1, 200, 28, 208}, "ENTER.OnClick "},
        {{1}, "ESCAPE.OnClick "},
        {{1, 1, 1}, "ESCAPE.OnClick "},
        // Down moves the focus (from none, past the page's first gizmo); Escape waits.
        {{1, 208}, "ESCAPE.OnFocus "},
        // Modifier bits do not change the key.
        {{static_cast<uint16_t>(0x1000 | 28)}, "ENTER.OnClick "},
        {{57, 30}, ""},
        {{}, ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Keys(c.codes), c.calls) << "case " << (&c - cases);
        // Each case starts with no gizmo focused.
        for (test::ProbeGizmo* probe : {mEnter, mEscape, mOther})
            probe->OnLostFocus();
    }
}

TEST_F(AppOptionsScreensTest, AnEmptyEscapeTargetClicksNothingAndNoPageIgnoresTheKeys)
{
    mPage->mEscTarget = "";
    EXPECT_EQ(Keys({1}), "");
    mPage->mEnterTarget = "NOBODY";
    EXPECT_EQ(Keys({28}), "");

    AppOptionsScreens empty;
    const uint16_t enter = 28;
    EXPECT_EQ(empty.HandleKeys(1, &enter, 0), 0);
    EXPECT_EQ(empty.HandleKeys(1, nullptr, 0), 0);
}

// A page that names no Enter target (the main menu): Enter presses the button the up and down
// keys focused, so that a keyboard player can leave the page; nothing while none is focused.
// A named target wins over the focus.
TEST_F(AppOptionsScreensTest, WithoutAnEnterTargetEnterPressesTheFocusedGizmo)
{
    mPage->mEnterTarget = "";
    EXPECT_EQ(Keys({28}), "") << "nothing focused";
    EXPECT_EQ(Keys({208}), "ESCAPE.OnFocus ");
    EXPECT_EQ(Keys({208}), "OTHER.OnFocus ");
    EXPECT_EQ(Keys({28}), "OTHER.OnClick ");
    EXPECT_EQ(mMenus.GetKeyFocusGizmo(), mOther);
    EXPECT_EQ(mOther->Count("OnRelease"), 1);
    // A focused gizmo that was disabled since is not pressed.
    mOther->mDisabled = 1;
    EXPECT_EQ(Keys({28}), "");
    mOther->mDisabled = 0;
    mPage->mEnterTarget = "ENTER";
    EXPECT_EQ(Keys({28}), "ENTER.OnClick ");
}

TEST_F(AppOptionsScreensTest, TheMenuControlsOfAControllerActAsEnterUpAndDown)
{
    gHWInput.SetControl(CF_MENU_DOWN, 1);
    EXPECT_EQ(Keys({}), "ESCAPE.OnFocus ");
    EXPECT_EQ(Keys({}), "OTHER.OnFocus ");
    gHWInput.SetControl(CF_MENU_DOWN, 0);
    gHWInput.SetControl(CF_MENU_UP, 1);
    EXPECT_EQ(Keys({}), "ESCAPE.OnFocus ");
    EXPECT_EQ(Keys({1}), "ENTER.OnFocus ") << "up before Escape";
    EXPECT_EQ(Keys({}), "OTHER.OnFocus ") << "wrapping round";
    gHWInput.SetControl(CF_MENU_SELECT, 1);
    EXPECT_EQ(Keys({}), "ENTER.OnClick ") << "select before up";
}

TEST_F(AppOptionsScreensTest, TheMenuKeyboardFollowsTheKeyRepeatRate)
{
    struct Case
    {
        int32_t rate;
        float delay;
        float interval;
    };
    const Case cases[] = {{0, 0.4f, 0.07f}, {1, 0.3f, 0.04f}, {2, 0.2f, 0.02f}, {3, 0.1f, 0.0f}};
    HWKeyboard& keyboard = gHWInput.mKeyboard;
    const int32_t kept = gPlrFile.OPTIONS_key_repeat_rate.Get();
    for (const Case& c : cases)
    {
        gPlrFile.OPTIONS_key_repeat_rate.Set(c.rate);
        keyboard.SetAllKeyModes(7);
        mMenus.OnEnterMenus();
        EXPECT_FLOAT_EQ(keyboard.mFirstRepeatStart, -c.delay) << c.rate;
        EXPECT_FLOAT_EQ(keyboard.mRepeatRestart, -c.interval) << c.rate;
        for (int32_t key : {29, 56, 184, 42, 54})
            EXPECT_EQ(keyboard.mKeyModes[key], 2) << key;
        EXPECT_EQ(keyboard.mKeyModes[1], 0);
        EXPECT_EQ(keyboard.mKeyModes[28], 0);
        for (int32_t key : {0, 2, 57, 200, 208, 255})
            EXPECT_EQ(keyboard.mKeyModes[key], 1) << key;
    }
    // A rate beyond the option's limits (a hand-edited profile is held to them) gives the slowest.
    float delay = 0.0f;
    float interval = 0.0f;
    HWKeyboard::RepeatTimingOfRate(7, delay, interval);
    EXPECT_FLOAT_EQ(delay, 0.4f);
    EXPECT_FLOAT_EQ(interval, 0.07f);
    gPlrFile.OPTIONS_key_repeat_rate.Set(kept);
}

TEST_F(AppOptionsScreensTest, TheTextBufferKeepsAt127CharactersAndThePathsLieInTheUIDataFolder)
{
    EXPECT_STREQ(mMenus.GetTextBuffer(), "");
    mMenus.SetTextBuffer(std::string(200, 'x').c_str());
    EXPECT_EQ(std::string(mMenus.GetTextBuffer()), std::string(127, 'x'));
    mMenus.SetTextBuffer("short");
    EXPECT_STREQ(mMenus.GetTextBuffer(), "short");
    mMenus.SetTextBuffer(nullptr);
    EXPECT_STREQ(mMenus.GetTextBuffer(), "");

    const std::string folder = gConfig.GetFolder(CONFIG_OPTIONSDIR);
    EXPECT_EQ(mMenus.GetOptionsDictionaryPath(), folder + "options.dic");
    EXPECT_EQ(mMenus.GetAssetArchivePath(), folder + "uiassets.QVF");
    EXPECT_STREQ(mMenus.GetMenuFileName(), "");
    mMenus.SetMenuFile("UIData\\MainMenus.mnu");
    EXPECT_STREQ(mMenus.GetMenuFileName(), "UIData\\MainMenus.mnu");
}

} // namespace
} // namespace qorv
