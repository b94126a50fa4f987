// The way to host a game as a player takes it, up to the session's settings, without hosting:
// each setting shows the arrows that step it, beside the icon of the circuit chosen.
#include "app/support/ScriptedGameRun.h"

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_PictureFrames.h"
#include "app/ui/Options_SourceSurface.h"
#include "app/ui/Options_SpinBox.h"
#include "app/ui/Options_StaticPicture.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

std::string SettingValue(const char* name)
{
    const auto* box = dynamic_cast<const Options_SpinBox*>(gOptionsObjectPtr->FindGizmo(name));
    return box != nullptr ? box->GetText() : "";
}

class MultiplayerJourneyTest : public test::ScriptedGameRun
{
protected:
    void SetUp() override
    {
        ScriptedGameRun::SetUp();
        mDir.Write("UserData/Evening/Evening.PLR", "Settings Type=\"2\"\n"
                                                   "Difficulty Type=\"0\"\n"
                                                   "Force Cockpit View=\"0\"\n");
        mScript.SkipIntro();
    }
};

// The settings page after the circuit: the arrows beside the difficulty and the forced cockpit
// view step them, as the arrows of every other options page do.
TEST_F(MultiplayerJourneyTest, TheHostsSessionSettingsStepByTheirArrows)
{
    std::string difficulty, cockpit, circuitIcon;
    mScript.Click("RACE")
        .WaitForPage("GAME MODE", 60)
        .Click("ONLINE")
        .WaitForPage("MPLOBBY", 60)
        .Click("HOST GAME")
        .WaitForPage("MULTIPLAYER_CREATEGAME", 60)
        .Click("HOST GAME NEXT")
        .WaitForPage("SELECTCIRCUITPAGE", 60)
        .Click("EASTMOOR")
        .Click("START")
        .WaitForPage("MPRULESSETTINGS", 60)
        .Click("MPRULESSETTINGS DIFFICULTY MORE")
        .Click("MPRULESSETTINGS FORCE COCKPIT VIEW MORE")
        .Idle(2)
        .Do("note the values",
            [&] {
                difficulty = SettingValue("MPRULESSETTINGS DIFFICULTY");
                cockpit = SettingValue("MPRULESSETTINGS FORCE COCKPIT VIEW");
                auto* icon =
                    dynamic_cast<Options_StaticPicture*>(gOptionsObjectPtr->FindGizmo("MPRULESSETTINGS CIRCUIT ICON"));
                Options_PictureFrames* picture = icon != nullptr ? icon->GetPicture() : nullptr;
                circuitIcon = picture != nullptr && picture->mSurface != nullptr ? picture->mSurface->mName.c_str() : "";
            })
        .Press(test::MenuScript::kEscape)
        .WaitForPage("SELECTCIRCUITPAGE", 60)
        .CloseWindow();
    ASSERT_TRUE(RunGame());
    EXPECT_EQ(mScript.Failure(), "");
    EXPECT_EQ(difficulty, "SEMI-PRO");
    EXPECT_EQ(cockpit, "YES");
    EXPECT_NE(circuitIcon.find("2006_EastmoorIcon.tga"), std::string::npos) << "the hosted circuit's icon: " << circuitIcon;
}

} // namespace
} // namespace qorv
