// The built program started as a dedicated server on a copy of the sample content.
#include "app/support/GameProgram.h"

#include "platform/ChildProcess.h"
#include "support/SocketSession.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <sys/stat.h>

TEST(DedicatedProgram, RunsTheServerInPlaceOfTheMenusAndWritesItsSettingsBack)
{
    const std::string program = test::GameProgramPath();
    ASSERT_TRUE(std::filesystem::exists(program)) << program << " is built with the tests";
    test::TempDir dir;
    std::filesystem::copy(std::string(CHICANE_SOURCE_DIR) + "/content", dir.Path(),
                          std::filesystem::copy_options::recursive);
    // As root the player's files stay in the game's folder.
    const std::string settings = dir.Write("DedicatedServer.ini", "[SETTINGS]\r\nracename=\"Night // Cup\"\r\n"
                                                                  "LobbyBroadcast=0\r\nSessionRepairMins=4\r\n"
                                                                  "[TRACKS]\r\nEastmoor 300\r\n");
    ASSERT_EQ(chmod(settings.c_str(), 0644), 0);
    // Ports, addresses and the telemetry block of its own: other runs share this machine.
    const int32_t port = test::FreeLoopbackPort(false);
    const int32_t search = test::FreeLoopbackPort(false);
    std::filesystem::create_directories(dir / "UserData/Server");
    dir.Write("UserData/Server/Server.PLR",
              "Host Port Start=\"" + std::to_string(port) + "\"\nHost Port End=\"" +
                  std::to_string(port + 16) + "\"\nLAN Search Port Start=\"" + std::to_string(search) +
                  "\"\nLAN Search Port End=\"" + std::to_string(search + 1) + "\"\n");
    std::filesystem::create_directories(dir / "config/chicane");
    dir.Write("config/chicane/settings", "BindAddress=127.0.0.1\n");
    platform::ChildProcess child;
    platform::ChildOptions options;
    options.environment = {"SDL_VIDEODRIVER=dummy", "XDG_CONFIG_HOME=" + dir.Path() + "/config"};
    options.errorFile = dir / "stderr.txt";
    options.outputFile = dir / "stdout.txt";
    ASSERT_TRUE(child.Start(program, {"+dedicated", "telemetry=/chicane-dedicated-" + std::to_string(port)},
                            dir.Path(), options));
    // The console's status of the running session: the server hosts the event.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (test::TempDir::Read(dir / "stdout.txt").find("| Practice 1 |") == std::string::npos &&
           std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string printed = test::TempDir::Read(dir / "stdout.txt");
    EXPECT_NE(printed.find("Status: Night // Cup | Eastmoor Park | Eastmoor 300 | Practice 1 |"), std::string::npos)
        << printed;
    // The server's own record drives no car, and nothing of the run is an assertion.
    EXPECT_EQ(printed.find("Player:"), std::string::npos) << printed;
    child.Interrupt();
    EXPECT_EQ(child.Wait(), 0);
    const std::string said = test::TempDir::Read(dir / "stderr.txt");
    EXPECT_EQ(said.find("Assert"), std::string::npos) << said;
    const std::string written = test::TempDir::Read(settings);
    EXPECT_NE(written.find("RaceName=\"Night // Cup\"\n"), std::string::npos) << written;
    EXPECT_NE(written.find("SessionRepairMins=4\n"), std::string::npos);
    EXPECT_NE(written.find("[TRACKS]\nEastmoor 300\n"), std::string::npos);
    struct stat info = {};
    ASSERT_EQ(stat(settings.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

namespace
{

// The program as a dedicated server in a copy of the content, with this settings file.
struct ServedCopy
{
    explicit ServedCopy(const std::string& file)
    {
        std::filesystem::copy(std::string(CHICANE_SOURCE_DIR) + "/content", dir.Path(),
                              std::filesystem::copy_options::recursive);
        settings = dir.Write("DedicatedServer.ini", file);
        platform::ChildOptions options;
        options.environment = {"SDL_VIDEODRIVER=dummy", "XDG_CONFIG_HOME=" + dir.Path() + "/config"};
        options.errorFile = dir / "stderr.txt";
        options.outputFile = dir / "stdout.txt";
        started = child.Start(test::GameProgramPath(), {"+dedicated", "telemetry=/qvf2-dedicated-events"}, dir.Path(),
                              options);
    }
    // Waits up to 90 s for text on the console; whether it came.
    bool Prints(const std::string& text)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (test::TempDir::Read(dir / "stdout.txt").find(text) == std::string::npos)
        {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    std::string Said() { return test::TempDir::Read(dir / "stderr.txt"); }

    test::TempDir dir;
    std::string settings;
    platform::ChildProcess child;
    bool started = false;
};

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace

// An event the game does not know is said once and skipped for the next; an absurd number is
// said once, used within its range and written back so.
TEST(DedicatedProgram, AnUnknownEventIsSkippedForTheNextAndAnAbsurdValueKeptInRange)
{
    ServedCopy served("[SETTINGS]\nLobbyBroadcast=0\nMaxPlayers=99999\n[TRACKS]\nNo Such Race\nEastmoor 300\n");
    ASSERT_TRUE(served.started);
    ASSERT_TRUE(served.Prints("| Eastmoor Park | Eastmoor 300 | Practice 1 |")) << served.Said();
    served.child.Interrupt();
    EXPECT_EQ(served.child.Wait(), 0);
    const std::string said = served.Said();
    EXPECT_EQ(Count(said, "The event \"No Such Race\" named in \""), 1u) << said;
    EXPECT_EQ(Count(said, "MaxPlayers=99999 lies outside 2 to 105: 105 is used"), 1u) << said;
    EXPECT_EQ(said.find("Assert"), std::string::npos) << said;
    const std::string written = test::TempDir::Read(served.settings);
    EXPECT_NE(written.find("MaxPlayers=105\n"), std::string::npos) << written;
    EXPECT_NE(written.find("[TRACKS]\nNo Such Race\nEastmoor 300\n"), std::string::npos) << written;
}

// A server with no event it can run does not start: it says so and ends with status 1.
TEST(DedicatedProgram, AServerWithNoEventItCanRunEndsWithStatusOne)
{
    ServedCopy served("[SETTINGS]\nLobbyBroadcast=0\n[TRACKS]\nNo Such Race\n");
    ASSERT_TRUE(served.started);
    EXPECT_EQ(served.child.Wait(), 1);
    const std::string said = served.Said();
    EXPECT_NE(said.find("None of the events named in"), std::string::npos) << said;
    EXPECT_NE(said.find("the dedicated server stops"), std::string::npos) << said;
}
