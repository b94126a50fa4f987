// The garage of a test day on the sample circuit, as a player works it from the monitor.
#include "app/support/ScriptedGameRun.h"

#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Canvas.h"
#include "app/ui/Options_Gizmo.h"
#include "app/ui/Options_SpinBox.h"
#include "app/ui/pages/GarageTexts.h"
#include "app/vehicle/VehicleSetup.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
                fuel = Shown("GARAGE DRIVETRAIN FUEL");
                stop = Shown("GARAGE DRIVETRAIN STOP 1 FUEL");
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

} // namespace
} // namespace qorv
