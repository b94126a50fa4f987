// The controls page as a player works it: a row clicked, the popup waits, the key or the
// controller's axis pressed becomes the function's binding, shown on the row, kept in the profile
// when the game starts again and what drives the car on the circuit. The clicks are quick ones,
// pressed and let go within a frame.
#include "app/support/ScriptedGameRun.h"

#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/dynamics/HDVehicle.h"
#include "app/input/HWCatalogue.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/StartMenus.h"
#include "app/ui/pages/ControlConfigList.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace qorv
{
namespace
{

constexpr int32_t kW = 17;
// A controller's axes at rest in the middle of their range.
constexpr int32_t kAxisRest = 32767;

// The binding's name the list shows beside the function, "" when the list or row is not there.
std::string ShownBinding(const char* function)
{
    Options_ControlConfigList* list = FindControlConfigList(gOptionsObjectPtr);
    for (int32_t row = 0; list != nullptr && row < list->GetCount(); ++row)
    {
        const std::string text = list->GetItemText(row);
        const size_t tab = text.find('\t');
        if (tab != std::string::npos && text.compare(0, tab, function) == 0)
            return text.substr(tab + 1);
    }
    return "";
}

class ControlsJourneyTest : public test::ScriptedGameRun
{
protected:
    void SetUp() override
    {
        ScriptedGameRun::SetUp();
        mDir.Write("UserData/Evening/Evening.PLR", "Track File=\"GAMEDATA\\Locations\\Eastmoor\\2006_Eastmoor.trk\"\n"
                                                   "Settings Type=\"1\"\n"
                                                   "Difficulty=\"0\"\n"
                                                   "PRACT Opponents=\"0\"\n"
                                                   "Autopit=\"0\"\n");
        AttachController();
        mScript.SetPace({1.0 / 60.0, 0.1, 0.0});
        mScript.SkipIntro();
    }

    // A pad on the first place, its axes at rest in their middles.
    void AttachController()
    {
        ScriptedController pad;
        for (int32_t& axis : pad.mState.mAxes)
            axis = kAxisRest;
        mDevices.mControllers.push_back(pad);
    }

    void OpenTheControls()
    {
        mScript.Click("OPTIONS")
            .WaitForPage("GAME OPTIONS", 60)
            .Click("CONTROLS")
            .WaitForPage("CONTROLS", 60)
            .Idle(2);
    }

    // The main menu's way to a test day on the sample circuit, out of the garage and driving.
    void DriveTheTestDay()
    {
        mScript.Click("RACE")
            .WaitForPage("GAME MODE", 60)
            .Click("PRACTICE")
            .WaitForPage("SELECTCIRCUITPAGE", 60)
            .Click("EASTMOOR")
            .Click("START")
            .WaitForPage("MONITOR_SINGLE", 3000)
            .WaitFor("the test day", 2, [] { return gGameState.mSession == GSESS_TESTDAY; })
            .Click("MONITOR_SINGLE DRIVE")
            .WaitFor("the car", 600, [] { return gMenuFlowState == MENU_RESUME && !gGameState.mMenuMode; })
            .Idle(30);
    }
};

// A key: the accelerator's row clicked, W pressed in the popup; the row says "W" at once, the
// profile keeps it, and on the circuit W is the throttle (and Up, its binding before, is not).
TEST_F(ControlsJourneyTest, AKeyPressedInThePopupBecomesTheBindingKeptAndDriven)
{
    std::string popupFor;
    std::string shown;
    OpenTheControls();
    mScript.ClickRow("CONTROL LIST", "Accelerate")
        .WaitForPage(Options_ControlConfigList::kPopupPage, 30)
        .Idle(3)
        .Do("note the prompt",
            [&] {
                const Options_Gizmo* query = gOptionsObjectPtr->FindGizmo("CONTROL QUERY");
                popupFor = query != nullptr ? query->GetCaptionText() : "";
            })
        .Press(kW)
        .WaitForPage("CONTROLS", 30)
        .Idle(2)
        .Do("note the row", [&] { shown = ShownBinding("Accelerate"); })
        .CloseWindow();
    ASSERT_TRUE(RunGame());
    EXPECT_EQ(mScript.Failure(), "");
    EXPECT_NE(popupFor.find("Accelerate"), std::string::npos) << popupFor;
    EXPECT_EQ(shown, "    W");

    NextRun();
    AttachController();
    mScript.SkipIntro();
    std::string keptShown;
    int32_t keptKind = -1;
    int32_t keptCode = -1;
    double throttleByW = -1.0;
    double throttleByUp = -1.0;
    OpenTheControls();
    mScript.Do("note the binding",
               [&] {
                   keptShown = ShownBinding("Accelerate");
                   keptKind = gPlrFile.CONTROL_binding[CF_ACCELERATE].mDevice;
                   keptCode = gPlrFile.CONTROL_binding[CF_ACCELERATE].mKey;
               })
        .Click("BACK")
        .WaitForPage("GAME OPTIONS", 60)
        .Click("BACK")
        .WaitForPage("MAIN MENU", 60);
    DriveTheTestDay();
    mScript.Hold(test::MenuScript::kUp, 20)
        .Do("note the throttle by Up", [&] { throttleByUp = gHDVehicle.mThrottlePedal; })
        .Hold(kW, 20)
        .Do("note the throttle by W", [&] { throttleByW = gHDVehicle.mThrottlePedal; })
        .CloseWindow();
    ASSERT_TRUE(RunGame());
    EXPECT_EQ(mScript.Failure(), "");
    EXPECT_EQ(keptShown, "    W");
    EXPECT_EQ(keptKind, HWControl::KIND_KEY);
    EXPECT_EQ(keptCode, kW);
    EXPECT_EQ(throttleByUp, 0.0) << "Up lost the accelerator to W";
    EXPECT_GT(throttleByW, 0.5);
}

// A controller: the steering rows clicked and the pad's stick pushed left, then right, in the
// popup; the rows name the axis halves, the profile keeps them, and on the circuit the stick
// steers the car.
TEST_F(ControlsJourneyTest, AControllerAxisMovedInThePopupBecomesTheBindingKeptAndDriven)
{
    std::string shownLeft;
    std::string shownRight;
    OpenTheControls();
    for (const auto& [function, end] : {std::pair{"Steer Left", 0}, std::pair{"Steer Right", 65535}})
    {
        mScript.ClickRow("CONTROL LIST", function)
            .WaitForPage(Options_ControlConfigList::kPopupPage, 30)
            .Idle(3)
            .Do("push the stick", [this, end] { mDevices.mControllers[0].mState.mAxes[0] = end; })
            .WaitForPage("CONTROLS", 30)
            .Do("let the stick go", [this] { mDevices.mControllers[0].mState.mAxes[0] = kAxisRest; })
            .Idle(2);
    }
    mScript
        .Do("note the rows",
            [&] {
                shownLeft = ShownBinding("Steer Left");
                shownRight = ShownBinding("Steer Right");
            })
        .CloseWindow();
    ASSERT_TRUE(RunGame());
    EXPECT_EQ(mScript.Failure(), "");
    const int32_t leftHalf = HWCatalogue::AxisHalfId(0, 0, true);
    const int32_t rightHalf = HWCatalogue::AxisHalfId(0, 0, false);
    EXPECT_EQ(shownLeft, HWInput::GetBindingName({HWControl::KIND_DIGITAL, leftHalf}));
    EXPECT_EQ(shownRight, HWInput::GetBindingName({HWControl::KIND_DIGITAL, rightHalf}));

    NextRun();
    AttachController();
    mScript.SkipIntro();
    int32_t keptKind = -1;
    int32_t keptCode = -1;
    double steerAtRest = -9.0;
    double steerPushed = 9.0;
    double steerRight = -9.0;
    int32_t keptRightCode = -1;
    mScript.Do("note the binding", [&] {
        keptKind = gPlrFile.CONTROL_binding[CF_STEER_LEFT].mDevice;
        keptCode = gPlrFile.CONTROL_binding[CF_STEER_LEFT].mKey;
        keptRightCode = gPlrFile.CONTROL_binding[CF_STEER_RIGHT].mKey;
    });
    DriveTheTestDay();
    mScript.Do("note the steering at rest", [&] { steerAtRest = gHDVehicle.mSteer; })
        .Do("push the stick left", [&] { mDevices.mControllers[0].mState.mAxes[0] = 0; })
        .Idle(20)
        .Do("note the steering", [&] { steerPushed = gHDVehicle.mSteer; })
        .Do("push the stick right", [&] { mDevices.mControllers[0].mState.mAxes[0] = 65535; })
        .Idle(20)
        .Do("note the steering", [&] { steerRight = gHDVehicle.mSteer; })
        .CloseWindow();
    ASSERT_TRUE(RunGame());
    EXPECT_EQ(mScript.Failure(), "");
    EXPECT_EQ(keptKind, HWControl::KIND_DIGITAL);
    EXPECT_EQ(keptCode, leftHalf);
    EXPECT_NEAR(steerAtRest, 0.0, 0.05);
    EXPECT_EQ(keptRightCode, rightHalf);
    EXPECT_LT(steerPushed, -0.3) << "the stick pushed left steers left";
    EXPECT_GT(steerRight, 0.3) << "and right, right";
}

} // namespace
} // namespace qorv
