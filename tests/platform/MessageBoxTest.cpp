/*
 * Checks what a message box does when nothing can show it, and how a probe stands in for the real
 * box. With a null backend the call prints to stderr and returns a failure code; a probe installs
 * itself for its scope, answers with a fixed result and counts what it was asked.
 */
#include "platform/MessageBox.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

TEST(MessageBox, HeadlessBoxPrintsAndReportsThatItCouldNotBeShown)
{
    platform::MessageBoxBackend* previous = platform::SetMessageBoxBackend(nullptr);
    ::testing::internal::CaptureStderr();
    const int result = platform::ShowMessageBox("Caption", "Some text", platform::BOX_YESNO);
    // A text written with Windows line ends prints with line feeds alone.
    platform::ShowMessageBox("Error", "First line.\r\nSecond line.\r\n", platform::BOX_OK);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    // The backend is shared by the whole process, so later tests need the old one put back.
    platform::SetMessageBoxBackend(previous);
    EXPECT_EQ(platform::BOX_FAILED, result);
    // The second text keeps its own last line feed and the print adds another, hence two at the
    // end.
    EXPECT_EQ("[Caption] Some text\n[Error] First line.\nSecond line.\n\n", printed);
}

TEST(MessageBox, ProbeRecordsAndRestoresThePreviousBackend)
{
    {
        test::BoxProbe probe(platform::BOX_RESULT_NO);
        EXPECT_EQ(platform::BOX_RESULT_NO, platform::ShowMessageBox("a", "b", 0));
        ASSERT_EQ(1u, probe.Count());
        EXPECT_EQ("a", probe.Boxes()[0].caption);
    }
    test::BoxProbe outer;
    {
        test::BoxProbe inner;
        platform::ShowMessageBox("x", "y", 0);
        EXPECT_EQ(1u, inner.Count());
    }
    // The inner probe is gone, so this box reaches the outer one, which never counted the inner
    // box.
    platform::ShowMessageBox("x", "y", 0);
    EXPECT_EQ(1u, outer.Count());
}
