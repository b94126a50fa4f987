// The main menu's ways in and out, as a player walks them with the mouse and the keys.
#include "app/support/ScriptedGameRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

class NavigationJourneyTest : public test::ScriptedGameRun
{
protected:
    void SetUp() override
    {
        ScriptedGameRun::SetUp();
        mDir.Write("UserData/Evening/Evening.PLR", "Settings Type=\"2\"\n"
                                                   "Difficulty=\"0\"\n");
        mScript.SkipIntro();
    }

    // The script's last step, the main menu's EXIT, and the run.
    void Run()
    {
        mScript.Click("EXIT");
        EXPECT_TRUE(RunGame());
        EXPECT_EQ(mScript.Failure(), "");
        EXPECT_TRUE(mScript.Finished());
    }
};

// A quick click (press and release in one frame, as a window delivers a short click) presses
// the button at once, the first click on each new page included.
TEST_F(NavigationJourneyTest, OneQuickClickPressesEachButtonOfEachNewPage)
{
    test::MenuScript::Pace quick;
    quick.pressSeconds = 0.0;
    mScript.SetPace(quick)
        .Click("RACE")
        .WaitForPage("GAME MODE", 30)
        .Click("QUICKRACE")
        .WaitForPage("SELECTCIRCUITPAGE", 30)
        .Click("CHOOSE CAR")
        .WaitForPage("SELECTCARPAGE", 30)
        .Click("CAR DONE")
        .WaitForPage("SELECTCIRCUITPAGE", 30)
        .CloseWindow();
    EXPECT_TRUE(RunGame());
    EXPECT_EQ(mScript.Failure(), "");
    EXPECT_TRUE(mScript.Finished());
}

} // namespace
} // namespace qorv
