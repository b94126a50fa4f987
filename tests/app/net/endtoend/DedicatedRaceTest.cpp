// Ten drivers of our own code race a session of the built server to its results on 127.0.0.1,
// each over a fault layer of its own: they join and take their slots, vote the practice over,
// and once the race is green drive its two laps on a compressed clock. Midway one driver's
// machine is killed (its transport gone without a word) and another freezes (its sockets stay
// open, and nothing more goes out or comes in). The eight that race on take the flag, the live
// results list them with their race times, and the server serves on without an assertion.
#include "app/support/ServedDedicatedServer.h"
#include "platform/ChildProcess.h"
#include "support/FaultySockets.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr int kDrivers = 10;
constexpr int kKilled = 8;
constexpr int kFrozen = 9;
constexpr int kRaceLaps = 2;

// The live results' block of one driver ("" when not listed).
std::string ResultsOf(const std::string& live, const std::string& name)
{
    const size_t at = live.find("Driver=" + name + "\n");
    if (at == std::string::npos)
        return "";
    const size_t end = live.find("\n\n", at);
    return live.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

bool Finished(const std::string& block)
{
    const size_t at = block.find("RaceTime=");
    return at != std::string::npos && block.compare(at, 12, "RaceTime=DNF") != 0;
}

// What a failed wait for the flag saw: each racer that raced on and is not listed as finished,
// with the crossings its client sent.
std::string Unfinished(const std::string& live, const std::vector<std::unique_ptr<test::DedicatedClient>>& drivers)
{
    std::string seen;
    for (int i = 0; i < kDrivers; ++i)
    {
        const std::string name = "Racer" + std::to_string(i);
        const std::string block = ResultsOf(live, name);
        if (i == kKilled || i == kFrozen || Finished(block))
            continue;
        seen += name + (block.empty() ? " is not listed" : " has not finished") + " after its client sent " +
                std::to_string(drivers[static_cast<size_t>(i)]->crossings) + " crossings\n";
    }
    return seen;
}

// The server's lines of players joining and leaving, and its last status line (its drops).
std::string PlayerLines(const std::string& output)
{
    std::string lines;
    std::string status;
    size_t at = 0;
    while (at < output.size())
    {
        const size_t end = std::min(output.find('\n', at), output.size());
        const std::string line = output.substr(at, end - at);
        if (line.find("Player") != std::string::npos)
            lines += line + "\n";
        else if (line.rfind("Status: ", 0) == 0)
            status = line;
        at = end + 1;
    }
    return lines + status + "\n";
}

} // namespace

TEST(DedicatedRace, TenDriversRaceToTheResultsWithOneKilledAndOneFrozen)
{
    test::ServedDedicatedServer server;
    server.raceName = "Chicane race";
    ASSERT_TRUE(server.Start("SessionRace=1\nSessionRaceLaps=" + std::to_string(kRaceLaps) +
                             "\nSessionRaceMins=0\nSkipFormation=1\n"))
        << test::GameProgramPath() << " is built with the tests";
    ASSERT_TRUE(server.Printed("| Practice 1 |", 60.0)) << server.Output();
    const std::vector<Vector3> line = test::SampleAiLine(server.Folder().Path());
    ASSERT_GT(line.size(), 100u);

    static const char* const kCars[] = {"DM_9.car", "DM_19.car", "DM_29.car", "DM_99.car"};
    std::vector<std::unique_ptr<test::FaultySockets>> sockets;
    std::vector<std::unique_ptr<test::DedicatedClient>> drivers;
    std::vector<int32_t> slots;
    for (int i = 0; i < kDrivers; ++i)
    {
        test::SocketFaults faults;
        faults.loss = 0.02;
        faults.receiveLoss = 0.02;
        faults.reorder = 0.02;
        faults.seed = static_cast<uint32_t>(100 + i);
        sockets.push_back(std::make_unique<test::FaultySockets>(faults));
        sockets.back()->KeepRecord(false);
        drivers.push_back(
            std::make_unique<test::DedicatedClient>("Racer" + std::to_string(i), kCars[i % 4], sockets.back().get()));
        test::DedicatedClient& driver = *drivers.back();
        ASSERT_TRUE(driver.Join(server.port)) << i;
        ASSERT_TRUE(driver.Publish(NetPlayer::kNoSlot, false)) << i;
        const int32_t slot = driver.Ready(20.0);
        ASSERT_GE(slot, 0) << i;
        ASSERT_TRUE(driver.Publish(slot, true)) << i;
        slots.push_back(slot);
    }
    for (int i = 0; i < kDrivers; ++i)
        EXPECT_TRUE(server.Printed("Player: Racer" + std::to_string(i) + " (id: " + std::to_string(slots[i]) + ")", 20.0))
            << server.Output();

    // The practice is voted over: the next session is the race.
    const auto pumpAll = [&drivers]
    {
        for (auto& driver : drivers)
            driver->Pump();
    };
    test::WaitUntil([] { return false; }, 1.0, pumpAll);
    ASSERT_TRUE(drivers[0]->Chat("/callvote nextsession", slots[0]));
    // Each driver's lines come on its own stream: the yes votes wait for the vote to be called.
    ASSERT_TRUE(test::WaitUntil([&] { return server.Output().find("| Next Session - ") != std::string::npos; },
                                20.0, pumpAll))
        << server.Output();
    for (int i = 1; i < kDrivers; ++i)
        ASSERT_TRUE(drivers[i]->Chat("/vote yes", slots[i]));
    ASSERT_TRUE(test::WaitUntil([&] { return server.Output().find("| Race - Green") != std::string::npos; }, 90.0,
                                pumpAll))
        << server.Output().substr(server.Output().size() > 3000 ? server.Output().size() - 3000 : 0);

    // The race: each drives its laps; midway one is killed and one freezes.
    std::atomic<int> halfway{0};
    std::vector<float> laps(kDrivers, 0.0f);
    std::vector<std::thread> racing;
    for (int i = 0; i < kDrivers; ++i)
    {
        racing.emplace_back(
            [&, i]
            {
                test::DedicatedClient& driver = *drivers[static_cast<size_t>(i)];
                float lap = 0.0f;
                // The first lap on its own, so that the midway faults come between the two.
                driver.Drive(slots[static_cast<size_t>(i)], line, 10.0f + 0.2f * static_cast<float>(i), 1, lap, 5);
                ++halfway;
                if (i == kKilled)
                {
                    driver.Close();
                    return;
                }
                if (i == kFrozen)
                {
                    test::SocketFaults frozen;
                    frozen.loss = 1.0;
                    frozen.receiveLoss = 1.0;
                    frozen.wouldBlock = 1.0;
                    sockets[static_cast<size_t>(i)]->SetFaults(frozen);
                    return;
                }
                driver.Drive(slots[static_cast<size_t>(i)], line, 200.0f + 0.2f * static_cast<float>(i),
                             kRaceLaps - 1, lap, 5);
                laps[static_cast<size_t>(i)] = lap;
            });
    }
    for (std::thread& thread : racing)
        thread.join();
    EXPECT_EQ(halfway.load(), kDrivers);

    // The eight that raced on are listed with their race times; the killed one's car is gone.
    std::string live;
    const bool finished = test::WaitUntil(
        [&]
        {
            live = server.LiveResults();
            for (int i = 0; i < kDrivers; ++i)
            {
                if (i != kKilled && i != kFrozen && !Finished(ResultsOf(live, "Racer" + std::to_string(i))))
                    return false;
            }
            return true;
        },
        60.0, pumpAll);
    EXPECT_TRUE(finished) << Unfinished(live, drivers) << "the live results:\n"
                          << live << "\nthe server's players:\n"
                          << PlayerLines(server.Output());
    EXPECT_FALSE(Finished(ResultsOf(live, "Racer" + std::to_string(kFrozen)))) << live;
    EXPECT_TRUE(server.Printed("Player left: Racer" + std::to_string(kKilled), 120.0)) << server.Output();

    for (auto& driver : drivers)
        driver->Close();
    server.child.Interrupt();
    EXPECT_EQ(server.child.Wait(), 0);
    EXPECT_EQ(server.Errors().find("Assert"), std::string::npos) << server.Errors();
}

// The built game started headless with "+connect" and "skipoptions" joins the served session,
// takes a car of the class the server allows without a car page and enters the session: the
// server lists its driver in a slot.
TEST(DedicatedRace, AHeadlessGameStartedWithConnectJoinsTheSessionInACar)
{
    test::ServedDedicatedServer server;
    server.raceName = "Chicane headless";
    ASSERT_TRUE(server.Start()) << test::GameProgramPath() << " is built with the tests";
    ASSERT_TRUE(server.Printed("| Practice 1 |", 60.0)) << server.Output();

    test::TempDir client;
    std::filesystem::copy(std::string(CHICANE_SOURCE_DIR) + "/content", client.Path(),
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(client / "config/chicane");
    client.Write("config/chicane/settings", "BindAddress=127.0.0.1\n");
    platform::ChildOptions options;
    options.environment = {"SDL_VIDEODRIVER=dummy", "XDG_CONFIG_HOME=" + client.Path() + "/config",
                           "CHICANE_AUTOLAUNCH=0"};
    options.errorFile = client / "stderr.txt";
    options.outputFile = client / "stdout.txt";
    platform::ChildProcess game;
    ASSERT_TRUE(game.Start(test::GameProgramPath(),
                           {"+connect", "127.0.0.1:" + std::to_string(server.port), "skipoptions", "+name",
                            "Headless", "telemetry=/chicane-headless-" + std::to_string(server.port)},
                           client.Path(), options));
    EXPECT_TRUE(server.Printed("Player: Headless (id: ", 90.0)) << server.Output() << "\nthe game said:\n"
                                                                << test::TempDir::Read(client / "stderr.txt");
    game.Interrupt();
    game.Wait();
    EXPECT_EQ(test::TempDir::Read(client / "stderr.txt").find("Assert"), std::string::npos)
        << test::TempDir::Read(client / "stderr.txt");
    server.child.Interrupt();
    EXPECT_EQ(server.child.Wait(), 0);
    EXPECT_EQ(server.Errors().find("Assert"), std::string::npos) << server.Errors();
}
