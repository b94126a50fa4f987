/*
 * Checks the assertion macros, the once-per-session failure counter and the file error report
 * through the message boxes they show. A probe stands in for the box, supplies its answer and
 * records caption, text and style. With Yes, or when the box cannot be shown, the code carries on
 * after the failed check. With No the process ends, so those cases run in a child process.
 */
#include "framework/DialogAssert.h"
#include "framework/FileErrorReport.h"
#include "framework/RepeatedFailure.h"
#include "platform/SystemError.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

using test::AssertBoxText;
using test::BoxProbe;

namespace
{

// A value of 0 fails the check; a result of 1 proves that control went on past the macro.
int ReachedAfterAssert(int value)
{
    int reached = 0;
    DIALOG_ASSERT(value != 0);
    reached = 1;
    return reached;
}

} // namespace

TEST(DialogAssert, PassingCheckShowsNothing)
{
    BoxProbe probe;
    EXPECT_EQ(1, ReachedAfterAssert(5));
    EXPECT_EQ(0u, probe.Count());
}

TEST(DialogAssert, YesCarriesOnWithTheExactBox)
{
    BoxProbe probe(platform::BOX_RESULT_YES);
    EXPECT_EQ(1, ReachedAfterAssert(0));
    ASSERT_EQ(1u, probe.Count());
    const test::ShownBox box = probe.Boxes()[0];
    EXPECT_EQ("Assert", box.caption);
    EXPECT_EQ("Assert:'value != 0'.\r\n\r\nDo you want to ignore it and continue?", box.text);
    EXPECT_EQ(platform::BOX_YESNO | platform::BOX_ICONWARNING | platform::BOX_DEFBUTTON2, box.style);
}

TEST(DialogAssert, EngineStyleTextKeepsTheExplanation)
{
    BoxProbe probe;
    const char* name = nullptr;
    // The macro shows the source text of its condition. A string literal is never null, so joining
    // it with && adds an explanation to the box without changing the outcome.
    DIALOG_ASSERT((name != 0) && "NULL name pointer passed");
    EXPECT_EQ(AssertBoxText("(name != 0) && \"NULL name pointer passed\""), probe.LastText());
}

TEST(DialogAssert, BoxThatCannotBeShownCountsAsYes)
{
    // Here the box itself fails. That must count as Yes, or a system unable to show boxes would
    // end the process at the first failed check.
    BoxProbe probe(platform::BOX_FAILED);
    EXPECT_EQ(1, ReachedAfterAssert(0));
    EXPECT_TRUE(qorv::ShowYesNoWarning("c", "t"));
}

TEST(DialogAssert, BreakHasItsCaptionAndTheAssertPrefix)
{
    BoxProbe probe;
    const int index = 7;
    // The argument is a chain of stream insertions, so numbers appear in the stream's default
    // format and 0.1f reads 0.1.
    DIALOG_BREAK("Invalid FlagMarshal index: " << index << " at " << 0.1f);
    ASSERT_EQ(1u, probe.Count());
    EXPECT_EQ("Break", probe.Boxes()[0].caption);
    EXPECT_EQ(AssertBoxText("Invalid FlagMarshal index: 7 at 0.1"), probe.LastText());
}

TEST(DialogAssert, BuiltTextAppearsOnlyWhenTheCheckFails)
{
    BoxProbe probe;
    // The check that holds shows no box, so the single box counted below belongs to the second
    // check.
    DIALOG_ASSERT_TEXT(1 + 1 == 2, "never");
    DIALOG_ASSERT_TEXT(1 + 1 == 3, "sum was " << 1 + 1);
    ASSERT_EQ(1u, probe.Count());
    EXPECT_EQ(AssertBoxText("sum was 2"), probe.LastText());
}

namespace
{

void CheckedEachStep(int value)
{
    // The check sits in a function of its own so that the loop and the later single call fail at
    // the same place in the code.
    DIALOG_ASSERT_EACH_STEP(value != 0);
}

} // namespace

TEST(DialogAssert, ACheckOfEveryStepShowsOneBoxPerSessionAndCountsTheRest)
{
    BoxProbe probe;
    // step % 2 is 0 for the even steps, so 200 of the 400 calls fail, the first one at step 0.
    for (int step = 0; step < 400; ++step)
        CheckedEachStep(step % 2);
    ASSERT_EQ(1u, probe.Count());
    EXPECT_EQ(AssertBoxText("value != 0"), probe.LastText());
    std::vector<std::pair<std::string, int>> counts;
    const auto collect = [&counts](const char* message, int32_t count)
    { counts.emplace_back(message, count); };
    // The count handed over covers each failure of the session, including the one that showed the
    // box: 200, not 199.
    qorv::RepeatedFailure::EndSession(collect);
    ASSERT_EQ(1u, counts.size());
    EXPECT_EQ("value != 0", counts[0].first);
    EXPECT_EQ(200, counts[0].second);
    // The next session shows the box again; one without failures reports nothing.
    CheckedEachStep(0);
    EXPECT_EQ(2u, probe.Count());
    counts.clear();
    // The first call reports the single failure made after the last session and the second finds
    // nothing, so one entry is collected in all.
    qorv::RepeatedFailure::EndSession(collect);
    qorv::RepeatedFailure::EndSession(collect);
    EXPECT_EQ(1u, counts.size());
}

using DialogAssertDeathTest = ::testing::Test;

TEST_F(DialogAssertDeathTest, NoEndsTheProcessNonZero)
{
    // The block runs in a child process, so ending it leaves the test run alive. The probe is made
    // inside the block because the answer is needed there.
    EXPECT_EXIT(
        {
            BoxProbe probe(platform::BOX_RESULT_NO);
            ReachedAfterAssert(0);
            std::_Exit(0); // not reached
        },
        ::testing::ExitedWithCode(qorv::kAssertExitStatus), "");
}

TEST(FileErrorReport, ShowsTheSystemTextAndCarriesOnAfterYes)
{
    BoxProbe probe(platform::BOX_RESULT_YES);
    // The report is given only the file name and takes the error from the last error code, so the
    // code is set right before the call.
    platform::SetLastErrorCode(ENOENT);
    qorv::ReportFileError("data/missing.bin");
    ASSERT_EQ(1u, probe.Count());
    const test::ShownBox box = probe.Boxes()[0];
    EXPECT_EQ("File error", box.caption);
    std::string systemText;
    // The wording of an error differs between systems, so the expected text is asked of the
    // platform instead of being written out here.
    ASSERT_TRUE(platform::ErrorText(ENOENT, systemText));
    EXPECT_EQ("File: 'data/missing.bin':" + systemText + ". Do you want to continue?", box.text);
    EXPECT_EQ(platform::BOX_YESNO | platform::BOX_ICONINFORMATION | platform::BOX_DEFBUTTON2, box.style);
}

TEST(FileErrorReport, NoTextForTheErrorShowsNothing)
{
    BoxProbe probe;
    // No system text is expected for this code, and without one the report returns without asking
    // anything.
    platform::SetLastErrorCode(99999);
    qorv::ReportFileError("x");
    EXPECT_EQ(0u, probe.Count());
}

TEST_F(DialogAssertDeathTest, FileErrorNoEndsTheProcess)
{
    // A No here ends the process with the same status as a failed assertion.
    EXPECT_EXIT(
        {
            BoxProbe probe(platform::BOX_RESULT_NO);
            platform::SetLastErrorCode(EACCES);
            qorv::ReportFileError("x");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(qorv::kAssertExitStatus), "");
}
