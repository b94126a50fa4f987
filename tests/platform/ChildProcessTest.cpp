/*
 * Starts real shell programs through platform::ChildProcess and checks what Wait reports: an exit
 * status, 128 plus a signal number, 127 when the program or folder is missing, or -1 without a
 * child. The detached start gives nothing to wait on, so its test learns the outcome from a file
 * the program leaves behind.
 */
#include "platform/ChildProcess.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace
{

TEST(ChildProcess, ReportsTheExitStatusOfAProgramRunInItsFolder)
{
    test::TempDir dir;
    platform::ChildProcess child;
    ASSERT_TRUE(child.Start("/bin/sh", {"-c", "echo here > marker.txt; exit 3"}, dir.Path()));
    EXPECT_TRUE(child.IsRunning());
    EXPECT_EQ(child.Wait(), 3);
    EXPECT_FALSE(child.IsRunning());
    EXPECT_EQ(test::TempDir::Read(dir / "marker.txt"), "here\n");
}

TEST(ChildProcess, AnInterruptEndsAProgramThatDoesNotCatchIt)
{
    test::TempDir dir;
    platform::ChildProcess child;
    // exec puts sleep in the shell's place, so the interrupt reaches the sleeping program itself.
    ASSERT_TRUE(child.Start("/bin/sh", {"-c", "exec sleep 30"}, dir.Path()));
    EXPECT_TRUE(child.Interrupt());
    // SIGINT is signal 2, so the status is 130.
    EXPECT_EQ(child.Wait(), 128 + 2);
}

TEST(ChildProcess, AMissingProgramOrFolderEndsWith127)
{
    test::TempDir dir;
    platform::ChildProcess child;
    // Start succeeds even though the program is missing; the failure shows up in Wait. The same
    // object is then started again after its first child was awaited.
    ASSERT_TRUE(child.Start(dir / "no-such-program", {}, dir.Path()));
    EXPECT_EQ(child.Wait(), 127);
    ASSERT_TRUE(child.Start("/bin/sh", {"-c", "exit 0"}, dir / "no-such-folder"));
    EXPECT_EQ(child.Wait(), 127);
}

TEST(ChildProcess, WithoutAChildNothingIsSentOrAwaited)
{
    platform::ChildProcess child;
    EXPECT_FALSE(child.Interrupt());
    EXPECT_EQ(child.Wait(), -1);
}

TEST(ChildProcess, TheExecutablePathNamesThisProgram)
{
    const std::string path = platform::ExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_NE(path.find("platform_tests"), std::string::npos) << path;
}

} // namespace

TEST(ChildProcess, ADetachedProgramRunsOnItsOwnWithItsWordsApart)
{
    test::TempDir dir;
    // The program renames its file when done, so the test reads it whole.
    ASSERT_TRUE(platform::StartDetachedProcess(
        "/bin/sh", {"-c", "printf '%s|' \"$@\" > words.tmp; mv words.tmp words.txt", "sh", "30", "My  Race", "/a b"},
        dir.Path()));
    // The word sh became $0, so "$@" holds the three words after it, and printf ends each with a
    // bar. A missing file has to read as empty for this loop to go on, up to 500 times 10 ms.
    std::string words;
    for (int i = 0; i < 500 && words.empty(); ++i)
    {
        words = test::TempDir::Read(dir / "words.txt");
        if (words.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(words, "30|My  Race|/a b|");
    // Here a failed start is reported at once, since no later Wait could deliver a 127.
    EXPECT_FALSE(platform::StartDetachedProcess(dir / "no-such-program", {}, dir.Path()));
    EXPECT_FALSE(platform::StartDetachedProcess("/bin/sh", {"-c", "exit 0"}, dir / "no-such-folder"));
}
