// The built program on a copy of the sample content, interrupted like Ctrl+C.
#include "app/support/LifeCycleTrace.h"

#include "platform/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace
{

std::string ProgramPath()
{
    // The tests sit in the "tests" folder of the build, the program at its top.
    return (std::filesystem::path(platform::ExecutablePath()).parent_path().parent_path() / "chicane")
        .string();
}

// Waits until the file holds text; false after the time limit.
bool WaitForText(const std::string& file, const std::string& text)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < limit)
    {
        if (test::TempDir::Read(file).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(ProgramRun, SkipOptionsRunsOneSessionUntilInterruptedAndLeavesCleanly)
{
    const std::string program = ProgramPath();
    ASSERT_TRUE(std::filesystem::exists(program)) << program << " is built with the tests";
    test::TempDir dir;
    std::filesystem::copy(std::string(CHICANE_SOURCE_DIR) + "/content", dir.Path(),
                          std::filesystem::copy_options::recursive);
    const std::string trace = dir / "UserData/Log/trace.txt";
    // A trace left by an earlier run of the sample content must not read as this run's.
    std::filesystem::remove(trace);

    platform::ChildProcess child;
    // "skipoptions" runs one session without menus; nothing ends it but the interrupt.
    ASSERT_TRUE(child.Start(program, {"trace=2", "skipoptions"}, dir.Path()));
    // The first frame restarts the session: from then on the session loop runs.
    ASSERT_TRUE(WaitForText(trace, "Entered Reflections::Restart()"));
    ASSERT_TRUE(child.Interrupt());
    EXPECT_EQ(child.Wait(), 0);

    const std::vector<std::string> expected =
        test::Joined({test::kEnterSteps, test::kSetupSteps, test::kInitSteps, test::kRestartSteps,
                      test::kPostSteps, test::kQuittingSetupSteps, test::kExitSteps});
    EXPECT_EQ(test::EnteredSteps(test::TempDir::Read(trace)), expected);
}

} // namespace
