// The built program in a window on an X server of its own (Xvfb), whose server goes away in the
// middle of the session: the program says so in a plain line and leaves through its close path,
// with no report of a memory fault (the sanitizers' builds print one and fail the run).
#include "app/support/GameProgram.h"
#include "app/support/LifeCycleTrace.h"

#include "platform/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{

constexpr const char* kXvfb = "/usr/bin/Xvfb";

bool WaitFor(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < limit)
    {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// A display number no server on this machine holds: another run's lock or socket rules it out.
int FreeDisplayNumber()
{
    for (int n = 400 + static_cast<int>(getpid() % 400);; ++n)
    {
        const std::string number = std::to_string(n);
        if (!std::filesystem::exists("/tmp/.X" + number + "-lock") &&
            !std::filesystem::exists("/tmp/.X11-unix/X" + number))
            return n;
    }
}

TEST(ProgramDisplayLoss, TheServerGoingAwayMidSessionClosesTheGameThroughItsClosePath)
{
    if (!std::filesystem::exists(kXvfb))
    {
        GTEST_SKIP() << "no " << kXvfb << " (Debian's xvfb)";
    }
    const std::string program = test::GameProgramPath();
    ASSERT_TRUE(std::filesystem::exists(program)) << program << " is built with the tests";
    test::TempDir dir;
    std::filesystem::copy(std::string(CHICANE_SOURCE_DIR) + "/content", dir.Path(),
                          std::filesystem::copy_options::recursive);
    const std::string trace = dir / "UserData/Log/trace.txt";
    std::filesystem::remove(trace);

    const int number = FreeDisplayNumber();
    const std::string display = ":" + std::to_string(number);
    platform::ChildProcess server;
    platform::ChildOptions quiet;
    quiet.errorFile = dir / "xvfb.txt";
    ASSERT_TRUE(server.Start(kXvfb, {display, "-screen", "0", "640x480x24", "-nolisten", "tcp"}, dir.Path(), quiet));
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)); }));

    platform::ChildOptions options;
    options.errorFile = dir / "errors.txt";
    // Leaks are not this test's: the window and SDL's video are kept, not closed, on a display
    // that is gone.
    options.environment = {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "ALSOFT_DRIVERS=null",
                           "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:intercept_tls_get_addr=0"};
    platform::ChildProcess game;
    const std::string telemetry = "telemetry=/qvf2-" + std::filesystem::path(dir.Path()).filename().string();
    ASSERT_TRUE(game.Start(program, {"trace=2", "skipoptions", telemetry}, dir.Path(), options));
    // The session's frames draw into the window.
    ASSERT_TRUE(WaitFor([&] { return test::TempDir::Read(trace).find("Entered Reflections::Restart()") != std::string::npos; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(server.Terminate());
    server.Wait();

    EXPECT_EQ(game.Wait(), 0);
    const std::string errors = test::TempDir::Read(dir / "errors.txt");
    EXPECT_NE(errors.find("The display " + display + " went away (its X connection broke): the game closes."),
              std::string::npos)
        << errors;
    for (const char* fault : {"AddressSanitizer", "runtime error", "malloc", "X connection to"})
        EXPECT_EQ(errors.find(fault), std::string::npos) << fault << " in:\n" << errors;
    // The close path ran to its end: the profile and the configuration were saved on the way.
    const std::vector<std::string> steps = test::EnteredSteps(test::TempDir::Read(trace));
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), test::kExitSteps.back());
}

} // namespace
