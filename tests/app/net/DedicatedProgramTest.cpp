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
