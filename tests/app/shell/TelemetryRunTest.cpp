// The telemetry block of the built program, read from this test's own process while the
// program runs a session: under a name of this test's own, filled once "Write Shared Memory"
// is on, and gone when the program has ended.
#include "app/support/GameProgram.h"
#include "engine/util/LittleEndian.h"
#include "platform/ChildProcess.h"
#include "support/CopyFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace
{

namespace fs = std::filesystem;

// Waits until check() holds; false after the time limit.
template <class Check> bool WaitFor(Check check)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < limit)
    {
        if (check())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Runs one session of the program until the session loop has begun, then interrupts it.
void RunSession(const std::string& program, const std::string& folder, const std::string& name,
                const std::function<void()>& whileRunning)
{
    const std::string trace = folder + "/UserData/Log/trace.txt";
    fs::remove(trace);
    platform::ChildProcess child;
    ASSERT_TRUE(child.Start(program, {"trace=2", "skipoptions", "telemetry=" + name}, folder));
    ASSERT_TRUE(WaitFor(
        [&]
        { return test::TempDir::Read(trace).find("Entered Reflections::Restart()") != std::string::npos; }));
    whileRunning();
    ASSERT_TRUE(child.Interrupt());
    EXPECT_EQ(child.Wait(), 0);
}

TEST(TelemetryRun, ASecondProcessReadsTheRunningSessionsBlock)
{
    const std::string program = test::GameProgramPath();
    test::TempDir dir;
    const std::string folder = dir / "install";
    std::error_code failed;
    test::CopyFolderKeepingTimes(std::string(CHICANE_SOURCE_DIR) + "/content", folder, failed);
    ASSERT_FALSE(failed) << failed.message();
    const std::string name = "/qvf2-" + fs::path(dir.Path()).filename().string();
    const std::string block = "/dev/shm" + name;

    // The first start makes the profile; its block stays at "no data" (no cars counted).
    RunSession(program, folder, name,
               [&]
               {
                   ASSERT_TRUE(fs::exists(block));
                   const std::string bytes = test::TempDir::Read(block);
                   ASSERT_EQ(bytes.size(), 180u);
                   EXPECT_EQ(GetInt(reinterpret_cast<const uint8_t*>(bytes.data()), 84), -1);
               });
    EXPECT_FALSE(fs::exists(block)) << "the block is removed at exit";
}

} // namespace
