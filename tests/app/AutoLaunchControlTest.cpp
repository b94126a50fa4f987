/*
 * Checks the conversions between autolaunch mode names and values, and what the control does with
 * missing replay names and addresses. A BoxProbe is in scope wherever a bad argument should raise
 * an assert box, and its last text or its count is then compared.
 */
#include "app/AutoLaunchControl.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

using qorv::AutoLaunchControl;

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
    EXPECT_EQ(1u, probe.Count());
    control.SetVCRFile("a.Vcr");
    EXPECT_EQ(1u, control.GetVCRFiles().size());
    // The count goes from 1 to 2 here, so the named file before it raised no box.
    control.SetIP(nullptr);
    EXPECT_EQ(2u, probe.Count());
    EXPECT_EQ("", control.GetIP());
}
