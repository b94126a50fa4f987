// The UI manager: the mouse in menu units and its event codes, the frame's key codes, the
// hover, hold and release of a gizmo, the menu sounds of an answered input, page switches
// with their history, fade and focus, the popups dropped, the drawing of the stack (and of no
// stack), clicks by name, the walk's name services, freeing, and the fatal menu error.
#include "app/ui/OptionsScreens.h"

#include "app/audio/Sound.h"
#include "app/audio/TonkSystem.h"
#include "app/audio/WavFile.h"
#include "app/core/Config.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/render/Render.h"
#include "app/render/VidMan.h"
#include "app/ui/Options_Canvas.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/StartMenus.h"
#include "platform/AudioRecorder.h"
#include "platform/MessageBox.h"
#include "support/CurrentFolder.h"
#include "support/EngineOnDevice.h"
#include "support/MenusInCode.h"
#include "support/PrintedBoxes.h"
#include "support/ProbeGizmo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// The engine on the recording device with a 1024 x 768 screen, a frame time of 0.1 s and the
// mouse at rest in the top-left corner; the mouse and keys are put back afterwards.
class OptionsScreensTest : public test::EngineOnDevice
{
protected:
    void SetUp() override
    {
        EngineOnDevice::SetUp();
        zelkSurfaceData* screen = Device().GetScreenMode();
        screen->mWidth = 1024;
        screen->mHeight = 768;
        gVidMan.SetRealFrameTime(0.1);
        Mouse(0.0f, 0.0f);
        Device().BeginScene();
    }
    void TearDown() override
    {
        Device().EndScene();
        for (int32_t& button : gHWInput.mMouse.mButtons)
            button = 0;
        gHWInput.mMouse.TakeWheelDelta();
        gHWInput.mMouse.mNormalisedX = 0.0f;
        gHWInput.mMouse.mNormalisedY = 0.0f;
        gHWInput.mKeyboard.mPressedKeys.clear();
        gMenuFlowState = MENU_STAY;
        gVidMan.SetRealFrameTime(0.0);
        EngineOnDevice::TearDown();
    }
    // The mouse at menu position (x, y) with the buttons left, middle, right.
    static void Mouse(float x, float y, int32_t left = 0, int32_t middle = 0, int32_t right = 0)
    {
        gHWInput.mMouse.mNormalisedX = x / 512.0f;
        gHWInput.mMouse.mNormalisedY = y / 384.0f;
        gHWInput.mMouse.mButtons[0] = left;
        gHWInput.mMouse.mButtons[1] = middle;
        gHWInput.mMouse.mButtons[2] = right;
    }
    int32_t Frame(float seconds = 0.1f)
    {
        gVidMan.SetRealFrameTime(seconds);
        mMenus.Update();
        OptionsInputState input;
        mMenus.GetInputState(&input);
        return input.event;
    }
    // A layer MAIN with the page PAGE shown and a probe on it at (100..200, 100..150).
    test::ProbeGizmo* ShownProbe(const char* name = "PROBE")
    {
        if (mMain == nullptr)
        {
            mMain = test::AddMenuLayer(mMenus, "MAIN");
            mPage = test::AddMenuPage(*mMain, "PAGE");
            mMenus.GoToPage(mPage, false, false);
        }
        auto* probe = new test::ProbeGizmo(name, &mLog);
        probe->SetRect(100, 150, 100, 200);
        mMenus.AddGizmoToPage(probe, mMain, mPage);
        mLog.clear();
        return probe;
    }
    std::vector<std::string> CallsNamed(const std::string& name) const
    {
        std::vector<std::string> calls;
        for (const std::string& call : test::RecordingDevice::Calls())
        {
            if (call.rfind(name + "(", 0) == 0)
                calls.push_back(call);
        }
        return calls;
    }

    OptionsScreens mMenus;
    Options_Layer* mMain = nullptr;
    Options_Page* mPage = nullptr;
    std::vector<std::string> mLog;
};

TEST_F(OptionsScreensTest, TheMouseIsMappedOntoOneToTenTwentyFiveByOneToSevenSixtyNine)
{
    struct Case
    {
        float nx, ny;
        int32_t x, y;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 1, 1}, {2.0f, 2.0f, 1025, 769}, {1.0f, 1.0f, 513, 385}, {0.999f, 0.999f, 512, 384},
        {0.001f, 1.999f, 1, 768},
    };
    for (const Case& c : cases)
    {
        gHWInput.mMouse.mNormalisedX = c.nx;
        gHWInput.mMouse.mNormalisedY = c.ny;
        mMenus.Update();
        int32_t x = 0;
        int32_t y = 0;
        mMenus.GetMousePos(&x, &y);
        EXPECT_EQ(x, c.x) << c.nx;
        EXPECT_EQ(y, c.y) << c.ny;
    }
}

// A second press 0.55 s after the first is a double press, 0.56 s after it a plain one; the
// timer restarts at each press. The wheel beats the right button, which beats the middle,
// which beats the left.
TEST_F(OptionsScreensTest, TheMouseBecomesOneEventCodeAFrame)
{
    Frame();
    EXPECT_EQ((Mouse(0, 0, 1), Frame()), MOUSE_LEFT_DOWN);
    EXPECT_EQ((Mouse(0, 0, 0), Frame(0.5f)), MOUSE_LEFT_UP);
    EXPECT_EQ((Mouse(0, 0, 1), Frame(0.05f)), MOUSE_LEFT_DOUBLE) << "0.55 s after the press";
    EXPECT_EQ((Mouse(0, 0, 0), Frame(0.5f)), MOUSE_LEFT_UP);
    EXPECT_EQ((Mouse(0, 0, 1), Frame(0.06f)), MOUSE_LEFT_DOWN) << "0.56 s after the press";
    EXPECT_EQ((Mouse(0, 0, 0), Frame(0.2f)), MOUSE_LEFT_UP);
    EXPECT_EQ((Mouse(0, 0, 1), Frame(0.2f)), MOUSE_LEFT_DOUBLE) << "the timer restarted at the last press";
    EXPECT_EQ(Frame(), MOUSE_LEFT_HELD);
    EXPECT_EQ((Mouse(0, 0, 0), Frame()), MOUSE_LEFT_UP);
    EXPECT_EQ(Frame(), MOUSE_NONE);

    struct Case
    {
        int32_t left, middle, right, wheel;
        int32_t code;
    };
    // Each case starts with every button up.
    const Case cases[] = {
        {1, 1, 0, 0, MOUSE_MIDDLE_DOWN},  {1, 0, 1, 0, MOUSE_RIGHT_DOWN}, {0, 1, 1, 0, MOUSE_RIGHT_DOWN},
        {1, 1, 1, 1, MOUSE_WHEEL_FORWARD}, {0, 0, 1, -2, MOUSE_WHEEL_BACK}, {0, 0, 0, 3, MOUSE_WHEEL_FORWARD},
    };
    for (const Case& c : cases)
    {
        Mouse(0, 0);
        Frame(1.0f);
        Mouse(0, 0, c.left, c.middle, c.right);
        gHWInput.mMouse.OnMouseMessage(0, 0, 3, c.wheel);
        EXPECT_EQ(Frame(1.0f), c.code) << c.left << c.middle << c.right << " wheel " << c.wheel;
        EXPECT_EQ(gHWInput.mMouse.TakeWheelDelta(), 0) << "the wheel is taken";
    }
    Mouse(0, 0, 0, 1, 1);
    Frame(1.0f);
    EXPECT_EQ(Frame(), MOUSE_RIGHT_HELD);
    EXPECT_EQ((Mouse(0, 0, 0, 1, 0), Frame()), MOUSE_RIGHT_UP);
    EXPECT_EQ(Frame(), MOUSE_MIDDLE_HELD);
    EXPECT_EQ((Mouse(0, 0, 0, 0, 0), Frame()), MOUSE_MIDDLE_UP);
}

// At most 48 key codes are taken in a frame, the first ones; the key-focus gizmo gets them.
TEST_F(OptionsScreensTest, AFrameTakesTheFirstFortyEightKeyCodes)
{
    test::ProbeGizmo* probe = ShownProbe();
    mMenus.SetFocusGizmo(probe);
    for (uint16_t code = 1; code <= 60; ++code)
        gHWInput.mKeyboard.mPressedKeys.push_back(static_cast<uint16_t>(0x4000 | (code + 100)));
    Frame();
    ASSERT_EQ(mMenus.GetKeyCount(), 48);
    EXPECT_EQ(mMenus.GetKeyCodes()[0], 0x4000 | 101);
    EXPECT_EQ(mMenus.GetKeyCodes()[47], 0x4000 | 148);
    EXPECT_EQ(probe->Count("OnKeys(48)"), 1);
    gHWInput.mKeyboard.mPressedKeys.clear();
    Frame();
    EXPECT_EQ(mMenus.GetKeyCount(), 0);
    EXPECT_EQ(probe->Count("OnKeys(48)"), 1);
}

// Over the gizmo it gains the focus; pressed and held it gets the press, the hold's start
// once and the hold each frame, and keeps the mouse when it leaves the gizmo; the release
// goes to it, and only then does it lose the focus.
TEST_F(OptionsScreensTest, TheHoveredGizmoGetsThePressHoldAndReleaseAndKeepsTheMouseWhileHeld)
{
    test::ProbeGizmo* probe = ShownProbe();
    Mouse(150, 120);
    Frame();
    Frame();
    Mouse(150, 120, 1);
    Frame();
    Frame();
    Mouse(500, 500, 1);
    Frame();
    Frame();
    Mouse(500, 500, 0);
    Frame();
    EXPECT_EQ(mMenus.GetHoverGizmo(), probe);
    Frame();
    EXPECT_EQ(mMenus.GetHoverGizmo(), nullptr);
    EXPECT_EQ(probe->Calls(), (std::vector<std::string>{"OnFocus", "OnClick", "OnHoldStart", "OnHold", "OnHold",
                                                        "OnHold", "OnRelease", "OnLostFocus"}));
    EXPECT_EQ(mMenus.GetHoldTime(), 0.0f);

    // The right button's hold keeps no hold time: every held frame starts a hold.
    probe->ClearCalls();
    Mouse(150, 120, 0, 0, 1);
    Frame();
    Frame();
    Frame();
    Mouse(150, 120);
    Frame();
    EXPECT_EQ(probe->Calls(), (std::vector<std::string>{"OnRightClick", "OnHoldStart", "OnHold", "OnHoldStart",
                                                        "OnHold", "OnRightRelease"}));
    // The wheel and the double press.
    probe->ClearCalls();
    gHWInput.mMouse.OnMouseMessage(0, 0, 3, 1);
    Frame();
    gHWInput.mMouse.OnMouseMessage(0, 0, 3, -1);
    Frame();
    Mouse(150, 120, 1);
    Frame(1.0f);
    Mouse(150, 120, 0);
    Frame();
    Mouse(150, 120, 1);
    Frame();
    EXPECT_EQ(probe->Calls(), (std::vector<std::string>{"OnWheelUp", "OnWheelDown", "OnClick", "OnRelease",
                                                        "OnClick", "OnDoubleClick"}));
}

TEST_F(OptionsScreensTest, TheLaterOfTwoOverlappingGizmosGetsTheMouseAndTheLayersOwnComeFirst)
{
    test::ProbeGizmo* first = ShownProbe("FIRST");
    test::ProbeGizmo* second = ShownProbe("SECOND");
    Mouse(150, 120);
    Frame();
    EXPECT_EQ(mMenus.GetHoverGizmo(), second);
    auto* own = new test::ProbeGizmo("OWN", &mLog);
    own->SetRect(0, 767, 0, 1023);
    mMenus.AddGizmoToLayer(own, mMain);
    Mouse(150, 120);
    Frame();
    Options_Layer* layer = nullptr;
    Options_Page* page = nullptr;
    EXPECT_EQ(mMenus.FindGizmoAt(&layer, &page), own);
    EXPECT_EQ(layer, mMain);
    EXPECT_EQ(page, nullptr);
    own->SetVisible(false);
    EXPECT_EQ(mMenus.FindGizmoAt(&layer, &page), second);
    EXPECT_EQ(page, mPage);
    (void)first;
}

// A menu sound plays when the input operation answers 0 and the player has menu sounds; a
// press stops the sounds playing first.
TEST_F(OptionsScreensTest, TheFramesSoundPlaysWhenTheInputIsAnswered)
{
    test::TempDir folder;
    const test::CurrentFolder current(folder.Path());
    const std::vector<int16_t> tone(400, 1000);
    const std::vector<uint8_t> wave = MakeWavImage(1, 16, 22050, tone);
    for (const char* name : {"Click.wav", "Release.wav", "Focus.wav"})
        folder.Write(std::string("UIData/UISounds/") + name, std::string(wave.begin(), wave.end()));
    gConfig.SetFolder(CONFIG_OPTIONSSOUNDS, "UIData\\UISounds\\");
    auto recorder = std::make_unique<AudioRecorder>();
    AudioRecorder& output = *recorder;
    TonkSystem& tonk = TonkSystem::Instance();
    tonk.SetStreamThread(false);
    tonk.UseOutput(std::move(recorder));
    ASSERT_EQ(tonk.Startup(nullptr), 0);
    tonk.SetMasterVolume(1.0f);
    gSound.mTonk = &tonk;

    EXPECT_FALSE(mMenus.LoadSound("Missing.wav"));
    EXPECT_FALSE(mMenus.LoadSound("..\\Secret.wav"));
    EXPECT_FALSE(mMenus.LoadSound(nullptr));
    for (const char* name : {"Click.wav", "Release.wav", "Focus.wav"})
        ASSERT_TRUE(mMenus.LoadSound(name)) << name;
    EXPECT_TRUE(mMenus.LoadSound("CLICK.WAV"));
    Options_Frame frame;
    frame.SetClickSound("click.wav");
    frame.SetReleaseSound("Release.wav");
    frame.SetFocusSound("Focus.wav");
    test::ProbeGizmo* probe = ShownProbe();
    probe->AttachFrame(&frame);
    const auto starts = [&]
    {
        int32_t count = 0;
        for (const AudioCall& call : output.Calls())
            count += call.name == "StartSample" ? 1 : 0;
        return count;
    };
    const auto stops = [&]
    {
        int32_t count = 0;
        for (const AudioCall& call : output.Calls())
            count += call.name == "EndSample" ? 1 : 0;
        return count;
    };

    const uint8_t menuSounds = gPlrFile.SOUND_menu_mouse_sounds.Get();
    gPlrFile.SOUND_menu_mouse_sounds.Set(1);
    Mouse(150, 120);
    Frame(); // focus, answered 0
    EXPECT_EQ(starts(), 1);
    Mouse(150, 120, 1);
    Frame(); // press, answered 0
    EXPECT_EQ(starts(), 2);
    EXPECT_GE(stops(), 1) << "a press stops the menu sounds first";
    probe->releaseAnswer = 1;
    Mouse(150, 120, 0);
    Frame(); // release, not answered
    EXPECT_EQ(starts(), 2);
    probe->clickAnswer = 1;
    Mouse(150, 120, 1);
    Frame(1.0f); // press, not answered
    EXPECT_EQ(starts(), 2);
    probe->releaseAnswer = 0;
    Mouse(150, 120, 0);
    Frame(); // release, answered
    EXPECT_EQ(starts(), 3);
    gPlrFile.SOUND_menu_mouse_sounds.Set(0);
    probe->clickAnswer = 0;
    Mouse(150, 120, 1);
    Frame(1.0f);
    EXPECT_EQ(starts(), 3) << "the player has no menu sounds";
    gPlrFile.SOUND_menu_mouse_sounds.Set(menuSounds);

    mMenus.FreeAll();
    EXPECT_EQ(mMenus.FindSound("Click.wav"), nullptr);
    gSound.mTonk = nullptr;
    tonk.Shutdown();
    tonk.UseOutput(nullptr);
    tonk.SetStreamThread(true);
}

// The history is the way from the first page to the shown one: a switch to a page on it (a
// BACK naming its page) goes back along it, so a page whose own BACK steps back through the
// history then goes on up, never round the two pages; a switch to the page shown and a popup
// dropped over its page leave no entry of it for the next step back.
TEST_F(OptionsScreensTest, ASwitchToAPageOnTheHistoryGoesBackAlongIt)
{
    Options_Layer* layer = test::AddMenuLayer(mMenus, "MAIN");
    for (const char* name : {"MAIN MENU", "GAME MODE", "CIRCUIT", "CAR"})
        test::AddMenuPage(*layer, name);
    mMenus.GoToPageByName("MAIN MENU", 0);
    mMenus.GoToPageByName("GAME MODE", 0);
    mMenus.GoToPageByName("CIRCUIT", 0);
    mMenus.GoToPageByName("CAR", 0);
    EXPECT_EQ(mMenus.GetHistoryCount(), 3);
    // The car page's DONE names the circuit page, the circuit page's BACK the mode page.
    mMenus.GoToPageByName("CIRCUIT", 0);
    EXPECT_EQ(mMenus.GetHistoryCount(), 2);
    mMenus.GoToPageByName("GAME MODE", 0);
    EXPECT_EQ(mMenus.GetHistoryCount(), 1);
    // The mode page's BACK steps back through the history: to the main menu.
    mMenus.GoToPageByName("GAME MODE", 0);
    EXPECT_EQ(mMenus.GetHistoryCount(), 1) << "the page shown again adds nothing";
    mMenus.GoToLastPage();
    EXPECT_STREQ(mMenus.GetCurrentPageName(), "MAIN MENU");
    EXPECT_EQ(mMenus.GetHistoryCount(), 0);

    // A popup over the circuit page, dropped: the circuit page shows, its entry on top.
    Options_Layer* popups = test::AddMenuLayer(mMenus, "POPUPS", LAYER_MODAL);
    test::AddMenuPage(*popups, "QUESTION");
    mMenus.GoToPageByName("GAME MODE", 0);
    mMenus.GoToPageByName("CIRCUIT", 0);
    mMenus.GoToPageByName("QUESTION", 0);
    EXPECT_TRUE(mMenus.DropPopups());
    EXPECT_STREQ(mMenus.GetCurrentPageName(), "CIRCUIT");
    mMenus.GoToLastPage();
    EXPECT_STREQ(mMenus.GetCurrentPageName(), "GAME MODE");
}

// Nine switches with history: the first page pushed is lost, and eight steps back walk the
// eight most recent pages; a ninth step has nothing left.
TEST_F(OptionsScreensTest, TheHistoryKeepsTheEightMostRecentPages)
{
    Options_Layer* layer = test::AddMenuLayer(mMenus, "MAIN");
    std::vector<Options_Page*> pages;
    for (int32_t i = 0; i < 10; ++i)
        pages.push_back(test::AddMenuPage(*layer, ("PAGE " + std::to_string(i)).c_str()));
    mMenus.GoToPage(pages[0], false, false);
    for (int32_t i = 1; i <= 9; ++i)
        EXPECT_EQ(mMenus.GoToPageByName(("page " + std::to_string(i)).c_str(), 0), 1);
    EXPECT_EQ(mMenus.GetHistoryCount(), 8);
    EXPECT_EQ(mMenus.GetHistoryPage(0), pages[1]);
    EXPECT_STREQ(mMenus.GetPreviousPageName(), "PAGE 8");
    for (int32_t back = 8; back >= 1; --back)
    {
        EXPECT_FALSE(mMenus.GoToLastPage());
        EXPECT_STREQ(mMenus.GetCurrentPageName(), ("PAGE " + std::to_string(back)).c_str());
    }
    EXPECT_EQ(mMenus.GetHistoryCount(), 0);
    EXPECT_EQ(mMenus.GetPreviousPageName(), nullptr);
    mMenus.GoToLastPage();
    EXPECT_STREQ(mMenus.GetCurrentPageName(), "PAGE 1");
    EXPECT_EQ(mMenus.GoToPageByName(nullptr, 0), 0);
}

// A switch fades out to black in 0.1 s, waiting, and back in 0.25 s; a MODAL target and a
// status text showing switch without a fade (the status text then ends).
TEST_F(OptionsScreensTest, APageSwitchFadesUnlessItsLayerIsModalOrAStatusShows)
{
    Options_Layer* main = test::AddMenuLayer(mMenus, "MAIN");
    Options_Page* a = test::AddMenuPage(*main, "A");
    Options_Page* b = test::AddMenuPage(*main, "B");
    Options_Layer* popup = test::AddMenuLayer(mMenus, "POPUP", LAYER_MODAL);
    Options_Page* p = test::AddMenuPage(*popup, "P");
    mMenus.GoToPage(a, true, true);
    EXPECT_EQ(CallsNamed("FadeGamma"),
              (std::vector<std::string>{"FadeGamma(0.100000,1)", "FadeGamma(0.250000,0)"}));
    uint16_t normal[kGammaRampSize];
    uint16_t black[kGammaRampSize];
    BuildGammaRamp(2, normal);
    BuildGammaRamp(0, black);
    const auto& ramps = Device().fadeRamps;
    ASSERT_EQ(ramps.size(), 2u);
    EXPECT_EQ(ramps[0].first, std::vector<uint16_t>(normal, normal + kGammaRampSize));
    EXPECT_EQ(ramps[0].second, std::vector<uint16_t>(black, black + kGammaRampSize));
    EXPECT_EQ(ramps[1].first, ramps[0].second);
    EXPECT_EQ(ramps[1].second, ramps[0].first);
    test::RecordingDevice::Calls().clear();
    mMenus.GoToPage(p, true, true);
    EXPECT_TRUE(CallsNamed("FadeGamma").empty());
    mMenus.mStatusTime = 2.0f;
    mMenus.GoToPage(b, true, true);
    EXPECT_TRUE(CallsNamed("FadeGamma").empty());
    EXPECT_EQ(mMenus.mStatusTime, -1.0f);
}

// A page of a layer below the top lifts its layer above every other, a popup included; the
// key focus stays only with a gizmo of the layer that comes up; the gizmos of the new top
// layer and page are shown exactly once, at the next pages' step or drawing.
TEST_F(OptionsScreensTest, ASwitchLiftsTheLayerClearsTheFocusAndShowsThePageOnce)
{
    test::ProbeGizmo* probe = ShownProbe();
    Options_Layer* popup = test::AddMenuLayer(mMenus, "POPUP", LAYER_MODAL);
    Options_Page* p = test::AddMenuPage(*popup, "P");
    auto* popupGizmo = new test::ProbeGizmo("POPUPGIZMO", &mLog);
    mMenus.AddGizmoToPage(popupGizmo, popup, p);
    mMenus.GoToPage(p, true, false);
    mMenus.SetFocusGizmo(popupGizmo);
    mLog.clear();

    EXPECT_EQ(mMenus.GoToPageByName("page", 0), 1);
    EXPECT_EQ(mMenus.GetTopLayer(), mMain);
    EXPECT_EQ(mMenus.GetBottomLayer(), popup);
    EXPECT_EQ(mMenus.GetKeyFocusGizmo(), nullptr);
    EXPECT_EQ(mLog, (std::vector<std::string>{"POPUPGIZMO.OnPageLeave"}));
    mMenus.UpdatePages();
    mMenus.Draw();
    mMenus.UpdatePagesAndDraw();
    EXPECT_EQ(probe->Count("OnPageEnter"), 1);
    EXPECT_EQ(probe->Count("Update"), 2);
    EXPECT_EQ(probe->Count("DrawContents"), 2);
    // Both layers of the stack draw, the lower first.
    mLog.clear();
    mMenus.Draw();
    EXPECT_EQ(mLog, (std::vector<std::string>{"POPUPGIZMO.DrawContents", "PROBE.DrawContents"}));
    // The key focus on a gizmo of the layer that comes up stays.
    mMenus.SetFocusGizmo(probe);
    mMenus.GoToPage(mPage, false, false);
    EXPECT_EQ(mMenus.GetKeyFocusGizmo(), probe);
}

// A page no layer holds changes only the history: the page shown is neither left nor given
// up, and no fade runs.
TEST_F(OptionsScreensTest, AnUnknownPageChangesOnlyTheHistory)
{
    test::ProbeGizmo* probe = ShownProbe();
    mMenus.SetFocusGizmo(probe);
    Options_Page stray;
    EXPECT_EQ(mMenus.GoToPage(&stray, true, true), 0);
    EXPECT_EQ(mMenus.GoToPageByName("NOWHERE", 1), 0);
    EXPECT_EQ(mMenus.GetHistoryCount(), 2);
    EXPECT_EQ(mMenus.GetHistoryPage(1), mPage);
    EXPECT_STREQ(mMenus.GetCurrentPageName(), "PAGE");
    EXPECT_EQ(mMenus.GetKeyFocusGizmo(), probe);
    EXPECT_TRUE(probe->Calls().empty());
    EXPECT_TRUE(CallsNamed("FadeGamma").empty());
}

TEST_F(OptionsScreensTest, DroppingPopupsTakesTheModalLayersOffTheTop)
{
    struct Case
    {
        std::vector<int32_t> stack; // bottom first
        bool result;
        int32_t left;
    };
    const Case cases[] = {
        {{LAYER_NORMAL, LAYER_MODAL, LAYER_MODAL}, true, 1},
        {{LAYER_MODAL, LAYER_NORMAL}, false, 2},
        {{LAYER_MODAL}, true, 1},
        {{LAYER_MODAL, LAYER_MODAL}, true, 1},
        {{}, false, 0},
    };
    for (const Case& c : cases)
    {
        OptionsScreens menus;
        for (size_t i = 0; i < c.stack.size(); ++i)
        {
            Options_Layer* layer = test::AddMenuLayer(menus, ("L" + std::to_string(i)).c_str(), c.stack[i]);
            menus.GoToPage(test::AddMenuPage(*layer, ("P" + std::to_string(i)).c_str()), false, false);
        }
        EXPECT_EQ(menus.DropPopups(), c.result) << c.stack.size();
        int32_t left = 0;
        for (const Options_Layer* layer = menus.GetBottomLayer(); layer != nullptr; layer = layer->mNext)
            ++left;
        EXPECT_EQ(left, c.left) << c.stack.size();
    }
}

// Without a stack the screen is filled and the result is -1; a result word other than 0..3
// and 5 draws nothing; a skipped draw skips once.
TEST_F(OptionsScreensTest, DrawingWithoutAStackOrWhileTheMenusStopDrawsNothingOfTheMenus)
{
    EXPECT_EQ(mMenus.Draw(), -1);
    EXPECT_EQ(CallsNamed("ColorFill"), std::vector<std::string>{"ColorFill(0,0,1024,768,0xa0402)"});
    test::ProbeGizmo* probe = ShownProbe();
    struct Case
    {
        int32_t result;
        int32_t answer;
        int32_t drawn;
    };
    for (const Case& c : {Case{MENU_RESTART, -1, 0}, Case{MENU_QUIT, -1, 0}, Case{6, -1, 0}, Case{MENU_STAY, 0, 1},
                          Case{MENU_LEAVE_SESSION, 0, 1}, Case{MENU_STARTING_UP, 0, 1}})
    {
        probe->ClearCalls();
        gMenuFlowState = c.result;
        EXPECT_EQ(mMenus.Draw(), c.answer) << c.result;
        EXPECT_EQ(probe->Count("DrawContents"), c.drawn) << c.result;
    }
    probe->ClearCalls();
    mMenus.mSkipDrawOnce = 1;
    mMenus.mStatusTime = 1.0f;
    EXPECT_EQ(mMenus.Draw(), 0);
    EXPECT_EQ(mMenus.Draw(), 0);
    EXPECT_EQ(probe->Count("DrawContents"), 1);
    EXPECT_FLOAT_EQ(mMenus.mStatusTime, 1.0f - 2.0f * mMenus.GetFrameTime());
}

// While the menus start up the input step runs the pages' step itself, and the callers' step
// then only draws: the pages run once a frame.
TEST_F(OptionsScreensTest, ThePagesRunOnceAFrameWhileTheMenusStartUp)
{
    test::ProbeGizmo* probe = ShownProbe();
    gMenuFlowState = MENU_STARTING_UP;
    mMenus.Update();
    mMenus.UpdatePagesAndDraw();
    EXPECT_EQ(probe->Count("Update"), 1);
    gMenuFlowState = MENU_STAY;
    mMenus.Update();
    mMenus.UpdatePagesAndDraw();
    EXPECT_EQ(probe->Count("Update"), 2);
    EXPECT_EQ(mMenus.GetPhase(), 2);
}

// Escape and Enter click the page's ESCTARGET and ENTERTARGET whatever the modifier bits;
// the gizmo clicked takes the keyboard and the mouse.
TEST_F(OptionsScreensTest, EscapeAndEnterClickTheirTargetsByName)
{
    test::ProbeGizmo* back = ShownProbe("BACK");
    back->SetRect(40, 60, 20, 80);
    test::ProbeGizmo* next = ShownProbe("NEXT");
    mPage->mEscTarget = "back";
    mPage->mEnterTarget = "NEXT";
    gHWInput.mKeyboard.mPressedKeys = {0x4000 | 1, 28};
    Frame();
    EXPECT_EQ(mLog, (std::vector<std::string>{"BACK.OnClick", "BACK.OnRelease", "NEXT.OnClick", "NEXT.OnRelease"}));
    EXPECT_EQ(mMenus.GetKeyFocusGizmo(), next);
    gHWInput.mKeyboard.mPressedKeys.clear();
    mMenus.ClickGizmo("BACK");
    int32_t x = 0;
    int32_t y = 0;
    mMenus.GetMousePos(&x, &y);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 40);
    mLog.clear();
    mMenus.ClickGizmo("");
    mMenus.ClickGizmo(nullptr);
    mMenus.ClickGizmo("NOBODY");
    EXPECT_TRUE(mLog.empty());
    OptionsScreens empty;
    empty.ClickGizmo("BACK");

    // Without an Enter target, Enter presses the gizmo the keyboard focus is on.
    mPage->mEnterTarget = "";
    back->focusable = true;
    back->OnFocus();
    mLog.clear();
    gHWInput.mKeyboard.mPressedKeys = {28};
    Frame();
    gHWInput.mKeyboard.mPressedKeys.clear();
    // BACK, clicked last, holds the keyboard: it sees the key first.
    EXPECT_EQ(mLog, (std::vector<std::string>{"BACK.OnKeys(1)", "BACK.OnClick", "BACK.OnRelease"}));
}

TEST_F(OptionsScreensTest, ADraggedItemDropsOnAnAcceptingGizmo)
{
    test::ProbeGizmo* target = ShownProbe("TARGET");
    int32_t data = 7;
    mMenus.StartDrag("", &data, 1, nullptr);
    mMenus.StartDrag("CAR", &data, 3, nullptr);
    Mouse(150, 120, 1);
    Frame();
    Mouse(150, 120, 0);
    Frame();
    EXPECT_EQ(target->Count("AcceptsDrop(CAR)"), 1);
    EXPECT_EQ(target->Count("OnDrop(CAR,3)"), 0) << "an answer other than 1 refuses";
    target->dropAnswer = 1;
    mMenus.StartDrag("CAR", &data, 3, nullptr);
    Mouse(150, 120, 1);
    Frame(1.0f);
    Mouse(150, 120, 0);
    Frame();
    EXPECT_EQ(target->Count("OnDrop(CAR,3)"), 1);
    // The drag is over after the release.
    Mouse(150, 120, 1);
    Frame(1.0f);
    Mouse(150, 120, 0);
    Frame();
    EXPECT_EQ(target->Count("OnDrop(CAR,3)"), 1);
}

TEST_F(OptionsScreensTest, TheNameServicesFreeingAndTheReleaseList)
{
    Options_Layer* first = test::AddMenuLayer(mMenus, "FIRST");
    Options_Layer* second = test::AddMenuLayer(mMenus, "SECOND");
    test::AddMenuPage(*first, "Twice");
    Options_Page* later = test::AddMenuPage(*second, "TWICE");
    EXPECT_EQ(mMenus.FindPage("twice"), later);
    EXPECT_EQ(mMenus.FindLayer("second"), second);
    EXPECT_EQ(mMenus.FindLayer(nullptr), nullptr);
    EXPECT_EQ(mMenus.FindPage("NONE"), nullptr);
    EXPECT_EQ(mMenus.GetLayerCount(), 2);

    auto* a = new test::ProbeGizmo("SAME", &mLog);
    auto* b = new test::ProbeGizmo("SAME", &mLog);
    auto* floating = new test::ProbeGizmo("FLOAT", &mLog);
    a->AddChild(new test::ProbeGizmo("KID", &mLog), false);
    mMenus.AddGizmoToPage(a, first, first->mFirstPage);
    mMenus.AddGizmoToLayer(b, second);
    EXPECT_EQ(mMenus.AddFloatingGizmo(floating, "Floating"), floating);
    EXPECT_STREQ(floating->GetName(), "FLOATING");
    EXPECT_EQ(mMenus.AddFloatingGizmo(nullptr, "X"), nullptr);
    mMenus.SetGizmosDisabledByName("same", false);
    EXPECT_TRUE(a->IsDisabled());
    EXPECT_TRUE(b->IsDisabled());
    mLog.clear();
    mMenus.PostLoadAll();
    EXPECT_EQ(mLog, (std::vector<std::string>{"SAME.UpdateLayout", "KID.UpdateLayout", "SAME.UpdateLayout"}));
    mMenus.RegisterReleaseGizmo(b);
    mMenus.RegisterReleaseGizmo(nullptr);
    mMenus.ReleaseRegisteredGizmos();
    EXPECT_EQ(b->Count("OnReleaseScene"), 1);
    mMenus.SetLoadingScreenPage(nullptr);
    mMenus.SetLoadingScreenPage(later);
    EXPECT_EQ(mMenus.GetLoadingScreenPage(), later);

    // The popup leaves its first page and the stack.
    mMenus.GoToPage(later, false, false);
    mLog.clear();
    mMenus.RemoveLayerFromStackByName("SECOND");
    EXPECT_EQ(mMenus.GetTopLayer(), nullptr);
    mMenus.RemoveLayerFromStackByName("NOTHING");

    mLog.clear();
    int deleted = 0;
    for (test::ProbeGizmo* probe : {a, b, floating})
        probe->deleted = &deleted;
    mMenus.FreeAll();
    EXPECT_EQ(mLog, (std::vector<std::string>{"FLOATING.OnUnload", "SAME.OnUnload", "SAME.OnUnload"}));
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(mMenus.GetLayerCount(), 0);
    EXPECT_EQ(mMenus.FindPage("TWICE"), nullptr);
    EXPECT_EQ(mMenus.GetLoadingScreenPage(), nullptr);
    EXPECT_EQ(mMenus.Draw(), -1);
}

// The reader finds the manager's menu file by its name in any case; a file of no keyword builds
// nothing.
TEST_F(OptionsScreensTest, TheMenuFileIsOpenedByItsNameInAnyCase)
{
    test::TempDir folder;
    folder.Write("uidata/escmenu.MNU", "menu\n");
    const test::CurrentFolder current(folder.Path());
    EXPECT_EQ(Options_OSC_Reader::ReadMenuFile(nullptr, 0, 0, 1), -1);
    EXPECT_EQ(Options_OSC_Reader::ReadMenuFile(&mMenus, 0, 0, 1), -1);
    mMenus.SetMenuFile("UIData\\ReplayMenu.mnu");
    EXPECT_EQ(Options_OSC_Reader::ReadMenuFile(&mMenus, 0, 0, 1), -1);
    EXPECT_FALSE(mMenus.GetReader().IsFileRead());
    mMenus.SetMenuFile("UIData\\EscMenu.mnu");
    EXPECT_EQ(Options_OSC_Reader::ReadMenuFile(&mMenus, 0, 0, 1), 0);
    EXPECT_TRUE(mMenus.GetReader().IsFileRead());
    EXPECT_EQ(mMenus.GetReader().GetFileName(), "UIData\\EscMenu.mnu");
    EXPECT_EQ(mMenus.GetLayerCount(), 0);
}

// The box shows at most 127 characters of the text.
TEST(OptionsScreensDeathTest, AFatalMenuErrorShowsItsBoxAndEndsTheProgram)
{
    EXPECT_EXIT(
        {
            test::PrintedBoxes boxes;
            platform::SetMessageBoxBackend(&boxes);
            OptionsScreens menus;
            menus.ShowOptionsError(std::string(300, 'e').c_str());
        },
        ::testing::ExitedWithCode(1), "Options Error\\|e{127}\n");
}

} // namespace
} // namespace qorv
