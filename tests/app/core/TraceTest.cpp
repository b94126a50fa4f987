/*
 * Checks when a Trace opens its file, what it writes there and what it reports while a session
 * runs. ParseCommandLine sets the level and opens the file, Check decides whether a line is wanted
 * and notes its source, and Print then writes the text. The fixture sends each test's log folder
 * to a temporary place, but gConfig and gGameState are shared, so both are put back after use. The
 * last two tests use the process-wide log through TraceCapture instead.
 */
#include "app/core/Trace.h"
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/support/LifeCycleTrace.h"
#include "framework/LogSinkStack.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using qorv::CommandLine;
using qorv::Trace;

namespace
{

// Points the configuration's log folder into a fresh folder for one test.
class TraceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mOldFolder = qorv::gConfig.GetFolder(qorv::CONFIG_LOGDIR);
        SetLogFolder("Log/");
    }
    void TearDown() override { qorv::gConfig.SetFolder(qorv::CONFIG_LOGDIR, mOldFolder.c_str()); }

    // Only the path is set here; the folder itself appears when a trace opens, which the tests
    // without a trace rely on.
    void SetLogFolder(const std::string& name)
    {
        qorv::gConfig.SetFolder(qorv::CONFIG_LOGDIR, (mDir / name).c_str());
    }
    std::string TraceFile() const { return mDir / "Log/trace.txt"; }

    test::TempDir mDir;
    std::string mOldFolder;
};

} // namespace

TEST_F(TraceTest, OffWithoutTheSwitch)
{
    // The quoted "trace=2" is the value of another option and must not switch the trace on.
    for (const char* line : {"", "skipoptions", "+name \"trace=2\"", "trace=0", "trace=-1", "trace=x"})
    {
        Trace trace;
        trace.ParseCommandLine(CommandLine(line));
        EXPECT_FALSE(trace.Check(1, __FILE__, __LINE__)) << line;
        // A level of -1 may be kept as it is, so anything up to 0 counts as off.
        EXPECT_LE(trace.GetLevel(), 0) << line;
    }
    EXPECT_FALSE(std::filesystem::exists(mDir / "Log"));
}

TEST_F(TraceTest, WritesTheHeaderAndPrefixedLines)
{
    Trace trace;
    trace.ParseCommandLine(CommandLine("skipoptions trace=2"));
    ASSERT_EQ(2, trace.GetLevel());
    // Print takes no level or source of its own, so it must follow a Check that returned true.
    if (trace.Check(2, "C:\\Source\\App\\steward.cpp", 42))
        trace.Print("Entered %s::%s()", "Steward", "Init");
    if (trace.Check(1, "/home/dev/chicane/app/averyverylongname.cpp", 12345))
        trace.Print("No scene files found");
    EXPECT_FALSE(trace.Check(3, "game.cpp", 1));
    // The name loses its folders, with either kind of slash, and is padded or cut to 12
    // characters; the line number takes 5. So 12345 follows "averyverylon" without a gap. Each
    // line starts with its newline, and the file ends without one.
    EXPECT_EQ("\nTRACE LEVEL = 2"
              "\nsteward.cpp    42: Entered Steward::Init()"
              "\naveryverylon12345: No scene files found",
              test::TempDir::Read(TraceFile()));
}

TEST_F(TraceTest, LevelOneWritesOnlyErrors)
{
    Trace trace;
    trace.ParseCommandLine(CommandLine("trace=1"));
    EXPECT_FALSE(trace.Check(qorv::TRACE_PROGRESS, "game.cpp", 10));
    ASSERT_TRUE(trace.Check(qorv::TRACE_ERROR, "game.cpp", 11));
    trace.Print("%d", 7);
    EXPECT_EQ("\nTRACE LEVEL = 1\ngame.cpp       11: 7", test::TempDir::Read(TraceFile()));
}

// A folder without its log folder (nor the folder above it) gets them.
TEST_F(TraceTest, TheLogFolderIsMadeWithTheFoldersAboveIt)
{
    SetLogFolder("UserData/Log/");
    Trace trace;
    trace.ParseCommandLine(CommandLine("trace=2"));
    EXPECT_EQ(2, trace.GetLevel());
    EXPECT_EQ("\nTRACE LEVEL = 2", test::TempDir::Read(mDir / "UserData/Log/trace.txt"));
}

// Asked for on the command line, a trace that cannot be written is said on the error
// output, without a box, and the program goes on without it.
TEST_F(TraceTest, AFileThatCannotBeOpenedTurnsTheTraceOffWithAPlainLine)
{
    // A plain file with the name of the parent folder makes creating Log below it fail.
    mDir.Write("Blocked", "a file where the log folder's parent goes");
    SetLogFolder("Blocked/Log/");
    test::BoxProbe probe;
    Trace trace;
    ::testing::internal::CaptureStderr();
    trace.ParseCommandLine(CommandLine("trace=2"));
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(0u, probe.Count());
    EXPECT_NE(printed.find("No trace is written: \"" + (mDir / "Blocked/Log/trace.txt") + "\" cannot be written ("),
              std::string::npos)
        << printed;
    EXPECT_EQ(0, trace.GetLevel());
    EXPECT_FALSE(trace.Check(1, "game.cpp", 1));
}

// What the framework reports while the trace is open is a trace line too; once the trace is
// closed, nothing is written for it.
TEST_F(TraceTest, TheFrameworksReportsAreTraced)
{
    {
        // The inner block ends the trace's life, which closes its file, before the second report
        // is sent.
        Trace trace;
        trace.ParseCommandLine(CommandLine("trace=2"));
        qorv::LogSinkStack::instance().write("\"Career.blt\" was read-only");
    }
    qorv::LogSinkStack::instance().write("after the close");
    EXPECT_EQ("\nTRACE LEVEL = 2\nreport          0: \"Career.blt\" was read-only", test::TempDir::Read(TraceFile()));
}

TEST_F(TraceTest, TracingWhileASessionRunsIsReportedOnceForEachCallingLine)
{
    Trace trace;
    trace.ParseCommandLine(CommandLine("trace=2"));
    test::BoxProbe probe;
    qorv::gGameState.SetState(qorv::GSTATE_DYN);
    EXPECT_TRUE(trace.Check(2, "dir\\game.cpp", 1));
    // Level 3 is not written at level 2, yet the call is still reported: the session check does
    // not depend on the level.
    EXPECT_FALSE(trace.Check(3, "dir/game.cpp", 2));
    // These repeat the first call without its folder. Sources are compared by bare file name and
    // line, so no further box appears.
    for (int frame = 0; frame < 3; ++frame)
        trace.Check(2, "game.cpp", 1);
    // The state is global, and leaving it at GSTATE_DYN would make traces in later tests raise
    // boxes.
    qorv::gGameState.SetState(qorv::GSTATE_ENTER);
    EXPECT_EQ(2u, probe.Count());
    EXPECT_EQ(test::AssertBoxText("gGameState.GetState() != GSTATE_DYN (a trace from game.cpp line 2)"),
              probe.LastText());
}

TEST_F(TraceTest, ALineThatASessionMayReachIsWrittenOnlyOutsideIt)
{
    ASSERT_TRUE(test::TraceCapture::Start());
    // Taking the text empties the capture, so lines left by earlier tests do not count here.
    test::TraceCapture::Take();
    test::BoxProbe probe;
    qorv::gGameState.SetState(qorv::GSTATE_DYN);
    TRACE_LINE_OUTSIDE_SESSION(qorv::TRACE_ERROR, "dropped %d", 1);
    qorv::gGameState.SetState(qorv::GSTATE_ENTER);
    EXPECT_EQ("", test::TraceCapture::Take());
    TRACE_LINE_OUTSIDE_SESSION(qorv::TRACE_ERROR, "dropped %d", 2);
    EXPECT_NE(std::string::npos, test::TraceCapture::Take().find("dropped 2"));
    // The line dropped during the session raises no box either, unlike a plain Check.
    EXPECT_EQ(0u, probe.Count());
}

TEST_F(TraceTest, TheMacroTracesFromItsOwnLine)
{
    // The global log is opened once for the whole test process, whichever test comes first.
    ASSERT_TRUE(test::TraceCapture::Start());
    test::TraceCapture::Take();
    // The + 1 ties this to the macro call directly below; nothing may be put between the two
    // lines.
    const int line = __LINE__ + 1;
    TRACE_LINE(qorv::TRACE_PROGRESS, "Entered %s()", "OSMan::Enter");
    char expected[64];
    std::snprintf(expected, sizeof(expected), "\n%-12.12s%5d: Entered OSMan::Enter()", "TraceTest.cpp", line);
    EXPECT_EQ(expected, test::TraceCapture::Take());
}
