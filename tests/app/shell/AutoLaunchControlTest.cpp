/*
 * Checks how the auto-launch control turns texts into modes and back, refuses unusable names, and
 * fills its list of replay files. Bad arguments raise an assertion box and the call still returns,
 * so a BoxProbe is set up before them to catch the box.
 */
#include "app/shell/AutoLaunchControl.h"
#include "app/core/Config.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <string>

#include <gtest/gtest.h>

using qorv::AutoLaunchControl;

// Texts match whatever their letter case, and an unknown one gives ALM_OFF without being an error;
// null also gives ALM_OFF but raises a box.
TEST(AutoLaunchControl, ModeTexts)
{
    EXPECT_EQ(qorv::ALM_QUICKRACE, AutoLaunchControl::ModeFromText("QUICKRACE"));
    EXPECT_EQ(qorv::ALM_MULTICLIENT, AutoLaunchControl::ModeFromText("multiclient"));
    EXPECT_EQ(qorv::ALM_OFF, AutoLaunchControl::ModeFromText("Demo"));
    EXPECT_STREQ("Replay", AutoLaunchControl::ModeToText(qorv::ALM_REPLAY));

    test::BoxProbe probe;
    EXPECT_EQ(qorv::ALM_OFF, AutoLaunchControl::ModeFromText(nullptr));
    EXPECT_EQ(test::AssertBoxText("( desc != 0 ) && \"Cannot convert NULL string to an autolaunch mode\""),
              probe.LastText());
    EXPECT_STREQ("Off", AutoLaunchControl::ModeToText(5));
    EXPECT_EQ(test::AssertBoxText("( m >= 0 ) && ( m < ALM_MAXIMUM ) && \"Invalid AutoLaunchMode, cannot "
                                  "convert to desc string\""),
              probe.LastText());
}

TEST(AutoLaunchControl, ReplayFilesMustBeNamed)
{
    AutoLaunchControl control;
    test::BoxProbe probe;
    control.SetVCRFile("");
    // The count runs on through the test: the valid name adds nothing, so the null address brings
    // it to 2.
    EXPECT_EQ(1u, probe.Count());
    control.SetVCRFile("a.Vcr");
    EXPECT_EQ(1u, control.GetVCRFiles().size());
    control.SetIP(nullptr);
    EXPECT_EQ(2u, probe.Count());
    EXPECT_EQ("", control.GetIP());
}

TEST(AutoLaunchControl, CyclingListsTheReplayFolder)
{
    test::TempDir dir;
    dir.Write("Replays/a.Vcr", "1");
    dir.Write("Replays/Old/b.VCR", "2");
    dir.Write("Replays/notes.txt", "3");
    const std::string old = qorv::gConfig.GetFolder(qorv::CONFIG_REPLAYDIR);
    qorv::gConfig.SetFolder(qorv::CONFIG_REPLAYDIR, (dir / "Replays").c_str());

    AutoLaunchControl control;
    control.SetVCRFile("named.Vcr");
    control.SetVCRCycle(false);
    EXPECT_EQ(1u, control.GetVCRFiles().size());
    control.SetVCRCycle(true);
    EXPECT_TRUE(control.GetVCRCycle());
    // Cycling replaces the list, so "named.Vcr" is gone. The subfolder's file comes first, the
    // extension's case does not matter, and notes.txt is left out.
    ASSERT_EQ(2u, control.GetVCRFiles().size());
    EXPECT_NE(std::string::npos, control.GetVCRFiles()[0].find("b.VCR"));
    EXPECT_NE(std::string::npos, control.GetVCRFiles()[1].find("a.Vcr"));
    qorv::gConfig.SetFolder(qorv::CONFIG_REPLAYDIR, old.c_str());
}
