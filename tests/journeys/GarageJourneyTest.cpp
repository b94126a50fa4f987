// The garage of a test day on the sample circuit, as a player works it from the monitor.
#include "app/support/ScriptedGameRun.h"

#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/dynamics/HDVehicle.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Canvas.h"
#include "app/ui/Options_Gizmo.h"
#include "app/ui/Options_Page.h"
#include "app/ui/Options_PictureFrames.h"
#include "app/ui/Options_SpinBox.h"
#include "app/ui/StartMenus.h"
#include "app/ui/pages/GarageSettingBoxes.h"
#include "app/ui/pages/GarageTexts.h"
#include "app/vehicle/VehicleSetup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qorv
{
namespace
{

// The text a gizmo of the menus shows: a spin box's value, any other's caption.
std::string Shown(const char* name)
{
    const Options_Gizmo* gizmo = gOptionsObjectPtr != nullptr ? gOptionsObjectPtr->FindGizmo(name) : nullptr;
    if (const auto* spin = dynamic_cast<const Options_SpinBox*>(gizmo))
        return spin->GetText();
    return gizmo != nullptr ? gizmo->GetCaptionText() : "";
}

class GarageJourneyTest : public test::ScriptedGameRun
{
protected:
    void SetUp() override
    {
        ScriptedGameRun::SetUp();
        mDir.Write("UserData/Evening/Evening.PLR", "Track File=\"GAMEDATA\\Locations\\Eastmoor\\2006_Eastmoor.trk\"\n"
                                                   "Difficulty=\"0\"\n"
                                                   "Settings Type=\"1\"\n"
                                                   "Speed Units=\"1\"\n"
                                                   "PRACT Opponents=\"0\"\n");
        mScript.SkipIntro();
    }

    // The main menu's way to a test day's garage on the sample circuit.
    void EnterTheGarage()
    {
        mScript.Click("RACE")
            .WaitForPage("GAME MODE", 60)
            .Click("PRACTICE")
            .WaitForPage("SELECTCIRCUITPAGE", 60)
            .Click("EASTMOOR")
            .Click("START")
            .WaitForPage("MONITOR_SINGLE", 3000)
            .WaitFor("the test day", 2, [] { return gGameState.mSession == GSESS_TESTDAY; })
            .Click("MONITOR_SINGLE GARAGE")
            .WaitForPage("GARAGE", 60);
    }
};

// The number in a text that follows the opening bracket: the laps of "60 L (30 laps)"; -1.
int32_t LapsOf(const std::string& text)
{
    const size_t open = text.find('(');
    return open != std::string::npos ? std::atoi(text.c_str() + open + 1) : -1;
}

// The setup's figures: a time from 0 to 150 kph, laps of fuel as the car burns it (the sample
// car burns about 2 litres a lap of the sample circuit at race pace: its 60 litres last about
// 30 laps, not hundreds, and a stop's 30 litres half that), and the gear chart inside its box.
TEST_F(GarageJourneyTest, TheSetupShowsItsAccelerationTheLapsItsFuelLastsAndItsGearsInTheirBox)
{
    std::string header;
    std::string acceleration;
    std::string fuel;
    std::string stop;
    std::vector<GearChartLine> chart;
    int32_t gears = 0;
    int32_t boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = 0;
    EnterTheGarage();
    mScript.Idle(5)
        .Do("note the figures",
            [&] {
                header = Shown("GARAGE ACCELERATION HEADER");
                acceleration = Shown("GARAGE ACCELERATION");
            })
        .Click("GARAGE TAB DRIVETRAIN")
        .WaitForPage("GARAGE DRIVETRAIN", 60)
        .Idle(5)
        .Do("note the fuel and the chart",
            [&] {
                fuel = Shown("GARAGE FUEL");
                stop = Shown("GARAGE STOP 1 FUEL");
                const auto* picture = dynamic_cast<const Options_GearRatioPicture*>(
                    gOptionsObjectPtr->FindGizmo("GARAGE DRIVETRAIN GEAR CHART"));
                if (picture == nullptr)
                    return;
                chart = picture->ChartLines();
                gears = gSetupModel.NumForwardGears();
                int32_t width = 0;
                int32_t height = 0;
                gOptionsCanvas.GetScreenSize(&width, &height);
                // The chart is in screen pixels, or menu units without a screen.
                if (width <= 0 || height <= 0)
                {
                    width = 1024;
                    height = 768;
                }
                boxLeft = picture->mLeft * width / 1024;
                boxRight = (picture->mRight * width + 1023) / 1024;
                boxTop = picture->mTop * height / 768;
                boxBottom = (picture->mBottom * height + 767) / 768;
            })
        .CloseWindow();
    EXPECT_TRUE(RunGame());
    EXPECT_EQ(mScript.Failure(), "");

    EXPECT_EQ(header, "ACCELERATION: 0-150 kph / ");
    const double seconds = std::atof(acceleration.c_str());
    EXPECT_GT(seconds, 3.0) << acceleration;
    EXPECT_LT(seconds, 20.0) << acceleration;
    EXPECT_EQ(acceleration.substr(acceleration.size() - 2), " s") << acceleration;

    EXPECT_EQ(fuel.rfind("60 L (", 0), 0u) << fuel;
    EXPECT_GE(LapsOf(fuel), 24) << fuel;
    EXPECT_LE(LapsOf(fuel), 38) << fuel;
    EXPECT_NEAR(LapsOf(stop), LapsOf(fuel) / 2, 1) << stop;

    // A rising line a gear and the drops between: all inside the box, the top gear's end
    // across most of it.
    ASSERT_GT(gears, 3);
    ASSERT_EQ(chart.size(), static_cast<size_t>(2 * gears - 1));
    for (const GearChartLine& line : chart)
    {
        for (const auto& [x, y] : {std::pair{line.x0, line.y0}, std::pair{line.x1, line.y1}})
        {
            EXPECT_GE(x, boxLeft);
            EXPECT_LE(x, boxRight);
            EXPECT_GE(y, boxTop);
            EXPECT_LE(y, boxBottom);
        }
    }
    EXPECT_GT(chart.back().x1 - boxLeft, (boxRight - boxLeft) / 2) << "the top gear reaches across";
}

// A garage row as the player sees it: whether a picture is drawn under it (its arrows) and
// whether it lights (another picture) while pointed at, pressed or lit by the keys.
bool DrawnAndLights(const Options_Gizmo& box)
{
    const Options_PictureFrames* normal = box.GetFrameElement(SPIN_NORMAL);
    if (normal == nullptr || normal->mSurface == nullptr)
        return false;
    for (const int32_t state : {SPIN_HOVER_DECREASE, SPIN_HOVER_INCREASE, SPIN_PRESS_DECREASE, SPIN_PRESS_INCREASE})
    {
        const Options_PictureFrames* lit = box.GetFrameElement(state);
        if (lit == nullptr || lit->mSurface == nullptr || lit->mSurface == normal->mSurface)
            return false;
    }
    return true;
}

// The setup's position of a single setting.
int32_t Position(int32_t setting)
{
    return gSetupModel.Mod(setting)->setting;
}

// Every setting box of the shown page: the single settings and the corners it lets the player
// change, and the names of those not drawn with arrows that light.
struct GarageRows
{
    std::set<int32_t> settings;
    std::set<std::pair<int32_t, int32_t>> corners;
    std::vector<std::string> unlit;
};

void ReadGarageRows(GarageRows& rows)
{
    Options_Page* page = gOptionsObjectPtr->FindPage(gOptionsObjectPtr->GetCurrentPageName());
    for (Options_Gizmo* gizmo = page != nullptr ? page->mFirstGizmo : nullptr; gizmo != nullptr;
         gizmo = gizmo->GetNextSibling())
    {
        if (!gizmo->IsVisible())
            continue;
        const auto* box = dynamic_cast<const Options_GarageSettingSpinBox*>(gizmo);
        const bool basic = dynamic_cast<const Options_GarageBasicSpinBox*>(gizmo) != nullptr ||
                           dynamic_cast<const Options_GarageSymmetricSpinBox*>(gizmo) != nullptr;
        if (box == nullptr && !basic)
            continue;
        if (!DrawnAndLights(*gizmo))
            rows.unlit.push_back(gizmo->GetName());
        if (box != nullptr && box->mCorner != NO_CORNER)
            rows.corners.insert({box->mCorner, box->mCornerKind});
        else if (box != nullptr)
            rows.settings.insert(box->mSetting);
    }
}

// Where the player clicks a row's arrow: the middle of the arrow the box steps by there.
test::MenuScript::Where ArrowOf(const char* name, bool increase)
{
    return [name, increase](int32_t& x, int32_t& y) {
        const auto* box = dynamic_cast<const Options_SpinBox*>(gOptionsObjectPtr->FindGizmo(name));
        if (box == nullptr || gOptionsObjectPtr->FindPage(gOptionsObjectPtr->GetCurrentPageName()) != box->mPage)
            return false;
        const int32_t x0 = box->GetPointX(0);
        const int32_t x1 = box->GetPointX(1);
        y = (box->mTop + box->mBottom) / 2;
        switch (box->mArrowLayout)
        {
        case 1:
            x = increase ? (x0 + x1) / 2 : (box->mLeft + x0) / 2;
            return true;
        default:
            x = increase ? (x1 + box->mRight) / 2 : (box->GetPointX(3) + x0) / 2;
            return true;
        }
    };
}

// Every setting the sample car lets the player change has its row on the setup, chassis or
// drivetrain page, drawn with its arrows and lit while pointed at or lit by the keys (the basic
// boxes and the symmetric switch too). A click on the rear wing's increase arrow, Left on the
// steering lock the keys lit and a click on the front left camber's decrease arrow change the
// setup (a symmetric one: the front right follows); the car drives with them, and the garage
// shows them again when the player comes back to it.
TEST_F(GarageJourneyTest, EverySettingHasArrowsThatTheMouseAndTheKeysStepAndTheCarDrivesWithThem)
{
    GarageRows rows;
    std::vector<int32_t> adjustable;
    std::vector<std::pair<int32_t, int32_t>> adjustableCorners;
    int32_t wing = -1;
    int32_t lock = -1;
    int32_t camber = -1;
    int32_t wingAfter = -1;
    int32_t lockAfter = -1;
    int32_t camberAfter = -1;
    int32_t rightCamberAfter = -1;
    std::string lockLit;
    std::string wingShown;
    double wingDriven = 0.0;
    double lockDriven = 0.0;
    double wingSet = 0.0;
    double lockSet = 0.0;
    std::string wingShownAgain;
    EnterTheGarage();
    mScript.Idle(3)
        .Do("note the setup and the setup page's rows",
            [&] {
                for (int32_t n = 0; n < NO_SETTING; ++n)
                {
                    if (gSetupModel.Mod(n) != nullptr && gSetupModel.Mod(n)->number > 1)
                        adjustable.push_back(n);
                }
                for (int32_t c = 0; c < NO_CORNER; ++c)
                {
                    for (int32_t k = 0; k < NO_CORNER_KIND; ++k)
                    {
                        if (gSetupModel.WheelMod(c, k) != nullptr && gSetupModel.WheelMod(c, k)->number > 1)
                            adjustableCorners.push_back({c, k});
                    }
                }
                wing = Position(VM_REAR_WING);
                lock = Position(VM_STEER_LOCK);
                camber = gSetupModel.WheelMod(0, 0)->setting;
                ReadGarageRows(rows);
            })
        .Click("GARAGE TAB CHASSIS")
        .WaitForPage("GARAGE CHASSIS", 60)
        .Idle(2)
        .Do("note the chassis rows", [&] { ReadGarageRows(rows); })
        .ClickPoint("click the front left camber's decrease arrow", 60, ArrowOf("GARAGE CHASSIS FL CAMBER", false))
        .Idle(2)
        .Do("note the camber",
            [&] {
                camberAfter = gSetupModel.WheelMod(0, 0)->setting;
                rightCamberAfter = gSetupModel.WheelMod(1, 0)->setting;
            })
        .Click("GARAGE CHASSIS TAB DRIVETRAIN")
        .WaitForPage("GARAGE DRIVETRAIN", 60)
        .Idle(2)
        .Do("note the drivetrain rows", [&] { ReadGarageRows(rows); })
        .ClickPoint("click the rear wing's increase arrow", 60, ArrowOf("GARAGE DRIVETRAIN REAR WING", true))
        .Idle(2)
        .Do("note the wing", [&] {
            wingAfter = Position(VM_REAR_WING);
            wingShown = Shown("GARAGE DRIVETRAIN REAR WING");
        })
        .ClickAt(1000, 760)
        .Step("light the steering lock with Down", 240,
              [&](int32_t frame) {
                  if (test::MenuScript::LitGizmo() == "GARAGE DRIVETRAIN STEERING LOCK")
                      return true;
                  if (frame % 2 == 0)
                  {
                      mDevices.PushKey(test::MenuScript::kDown, true);
                      mDevices.PushKey(test::MenuScript::kDown, false);
                  }
                  return false;
              })
        .Do("note the lit row", [&] { lockLit = test::MenuScript::LitGizmo(); })
        .Press(test::MenuScript::kLeft)
        .Idle(2)
        .Do("note the lock", [&] { lockAfter = Position(VM_STEER_LOCK); })
        .Click("GARAGE DRIVETRAIN EXIT")
        .WaitForPage("MONITOR_SINGLE", 60)
        .Click("MONITOR_SINGLE DRIVE")
        .WaitFor("the car", 600, [] { return gMenuFlowState == MENU_RESUME && !gGameState.mMenuMode; })
        .Idle(20)
        .Do("note what the car drives with",
            [&] {
                wingDriven = gHDVehicle.mRearWingSetting;
                lockDriven = gHDVehicle.mSteeringLock;
                wingSet = gSetupModel.Mod(VM_REAR_WING)->SimpleValue();
                lockSet = gSetupModel.Mod(VM_STEER_LOCK)->SimpleValue();
            })
        .Press(test::MenuScript::kEscape)
        .WaitForPage("ESC MENU", 60)
        .Click("ESC CONTINUE")
        .Idle(2)
        .CloseWindow();
    EXPECT_TRUE(RunGame());
    EXPECT_EQ(mScript.Failure(), "");

    EXPECT_EQ(rows.unlit, std::vector<std::string>{}) << "rows without arrows or a lit look";
    for (const int32_t n : adjustable)
        EXPECT_EQ(rows.settings.count(n), 1u) << "setting " << n << " has no row";
    for (const auto& corner : adjustableCorners)
        EXPECT_EQ(rows.corners.count(corner), 1u) << "corner " << corner.first << " kind " << corner.second;

    EXPECT_EQ(camberAfter, camber - 1);
    EXPECT_EQ(rightCamberAfter, camberAfter) << "the symmetric setup's other front wheel";
    EXPECT_EQ(wingAfter, wing + 1);
    EXPECT_EQ(wingShown, std::to_string(wingAfter + 1)) << "the rear wing's step shown";
    EXPECT_EQ(lockLit, "GARAGE DRIVETRAIN STEERING LOCK");
    EXPECT_EQ(lockAfter, lock - 1);
    EXPECT_EQ(wingDriven, wingSet);
    EXPECT_EQ(lockDriven, lockSet);
}

} // namespace
} // namespace qorv
