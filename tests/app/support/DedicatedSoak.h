// The dedicated server's soak: the built program and clients of our own on 127.0.0.1, each over
// a fault layer of its own at its end (datagrams lost each way and reordered), each lapping
// the sample circuit, chatting at a pace, one of them leaving and rejoining at another; the
// server's resident memory sampled after a warm-up. What the clients count shows whether
// anything guaranteed went missing or came twice: each chat line at every other client that
// stayed, a verify and a penalty table for each ready request, each crossing in the laps of the
// live results. The benchmark runs it long with 20 clients, a test briefly with 4.
#pragma once

#include "app/support/ServedDedicatedServer.h"
#include "support/FaultySockets.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace test
{

struct ServerSoakSetup
{
    int32_t clients = 20;
    double seconds = 600.0;
    double chatEvery = 10.0;
    double rejoinEvery = 60.0;
    double warmUp = 60.0;
    double sampleEvery = 60.0;
    double loss = 0.05;
    double reorder = 0.05;
    // Milliseconds of the compressed clock per waypoint (a lap has 291).
    int32_t pauseMs = 20;
};

struct ServerSoakResult
{
    std::string failure; // empty when the run went through
    int32_t chatLines = 0;
    int32_t chatsMissing = 0;
    int32_t chatsTwice = 0;
    // "line -> client" for each line missing or twice.
    std::vector<std::string> chatFaults;
    int32_t readies = 0;
    int32_t verifies = 0;
    int32_t penaltiesMissing = 0;
    int32_t laps = 0;
    int32_t lapsMissing = 0;
    int32_t rejoins = 0;
    std::vector<int64_t> residentKb;
    double ResidentGrowthPercent() const
    {
        if (residentKb.size() < 2 || residentKb.front() <= 0)
            return 0.0;
        const auto [low, high] = std::minmax_element(residentKb.begin(), residentKb.end());
        return 100.0 * static_cast<double>(std::max(*high - residentKb.front(), residentKb.front() - *low)) /
               static_cast<double>(residentKb.front());
    }
};

inline ServerSoakResult RunServerSoak(const ServerSoakSetup& setup)
{
    using Clock = std::chrono::steady_clock;
    ServerSoakResult result;
    ServedDedicatedServer server;
    server.raceName = "Chicane soak";
    // Under AddressSanitizer the freed blocks wait in a quarantine of up to 256 MB that fills
    // through the run: without it the resident memory shows what the server itself keeps.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    server.environment.push_back(std::string("ASAN_OPTIONS=") + (sanitizer != nullptr ? sanitizer : "") +
                                 ":quarantine_size_mb=0");
    if (!server.Start() || !server.Printed("| Practice 1 |", 90.0))
    {
        result.failure = "the server did not start: " + server.Output() + server.Errors();
        return result;
    }
    const std::vector<Vector3> line = SampleAiLine(server.Folder().Path());
    struct Runner
    {
        std::unique_ptr<FaultySockets> sockets;
        std::unique_ptr<DedicatedClient> client;
        std::string name;
        std::vector<std::string> said;
        int32_t readies = 0;
        int32_t laps = 0;
        int32_t slot = -1;
        std::string failure;
    };
    std::vector<Runner> runners(static_cast<size_t>(setup.clients));
    const auto start = Clock::now();
    const auto seconds = [&start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    std::vector<std::thread> threads;
    std::atomic<int32_t> rejoins{0};
    // The server passes a line on to the clients that are ready: the chat starts once all are.
    std::atomic<int32_t> joined{0};
    for (size_t i = 0; i < runners.size(); ++i)
    {
        Runner& r = runners[i];
        SocketFaults faults;
        faults.loss = setup.loss;
        faults.receiveLoss = setup.loss;
        faults.reorder = setup.reorder;
        faults.seed = static_cast<uint32_t>(i + 1);
        r.sockets = std::make_unique<FaultySockets>(faults);
        r.sockets->KeepRecord(false);
        r.name = "Driver" + std::to_string(i);
        // Cars of the sample team's list, one each.
        static const char* const kCars[] = {"DM_9.car", "DM_19.car", "DM_29.car", "DM_99.car"};
        r.client = std::make_unique<DedicatedClient>(r.name, kCars[i % 4], r.sockets.get());
        threads.emplace_back(
            [&, i]
            {
                Runner& me = runners[i];
                const bool rejoiner = i == 0 && setup.clients > 1;
                const auto join = [&]
                {
                    if (!me.client->Join(server.port))
                        return std::string(" could not join");
                    if (!me.client->Publish(qorv::NetPlayer::kNoSlot, false))
                        return std::string(" could not publish its record");
                    ++me.readies;
                    me.slot = me.client->Ready(30.0);
                    if (me.slot < 0 || !me.client->Publish(me.slot, true))
                        return std::string(" had no verify with a slot");
                    return std::string();
                };
                // The joins come a second apart: joiners of one process that start together can
                // take the same local port, and the server then drops the older connection from
                // that address and port as a duplicate, as it should.
                std::this_thread::sleep_for(std::chrono::milliseconds(1000 * static_cast<int>(i)));
                if (const std::string failed = join(); !failed.empty())
                {
                    me.failure = me.name + failed;
                    ++joined;
                    return;
                }
                ++joined;
                WaitUntil([&] { return joined.load() == setup.clients; }, 60.0, [&] { me.client->Pump(); });
                // The server's record of the readiness travels on the next node update.
                WaitUntil([] { return false; }, 1.0, [&] { me.client->Pump(); });
                double nextChat = seconds() + setup.chatEvery * (1.0 + static_cast<double>(i) / setup.clients);
                double nextRejoin = seconds() + setup.rejoinEvery;
                float clock = 10.0f;
                while (seconds() < setup.seconds)
                {
                    float lap = 0.0f;
                    me.client->Drive(me.slot, line, clock, 1, lap, setup.pauseMs);
                    clock += 2.0f * lap + 10.0f;
                    me.laps += 2;
                    if (seconds() >= nextChat && seconds() < setup.seconds - 5.0)
                    {
                        me.said.push_back(me.name + " line " + std::to_string(me.said.size()));
                        me.client->Chat(me.said.back(), me.slot);
                        nextChat += setup.chatEvery;
                    }
                    if (rejoiner && seconds() >= nextRejoin && seconds() < setup.seconds - 10.0)
                    {
                        // What it said last reaches the server before it goes.
                        WaitUntil([] { return false; }, 1.0, [&] { me.client->Pump(); });
                        me.client->Leave();
                        std::this_thread::sleep_for(std::chrono::seconds(1));
                        if (const std::string failed = join(); !failed.empty())
                        {
                            me.failure = me.name + " on its return" + failed;
                            return;
                        }
                        ++rejoins;
                        nextRejoin += setup.rejoinEvery;
                    }
                }
                // What is still under way arrives.
                WaitUntil([&] { return false; }, 5.0, [&] { me.client->Pump(); });
            });
    }
    for (double next = setup.warmUp; seconds() < setup.seconds; next += setup.sampleEvery)
    {
        while (seconds() < next && seconds() < setup.seconds)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (seconds() < setup.seconds)
            result.residentKb.push_back(server.ResidentKb());
    }
    for (std::thread& thread : threads)
        thread.join();
    result.rejoins = rejoins.load();
    for (size_t i = 0; i < runners.size(); ++i)
    {
        Runner& r = runners[i];
        if (!r.failure.empty() && result.failure.empty())
        {
            const std::string output = server.Output();
            result.failure = r.failure + "; the server's last lines:\n" +
                             output.substr(output.size() > 1500 ? output.size() - 1500 : 0);
        }
        result.readies += r.readies;
        result.verifies += r.client->verifies;
        result.penaltiesMissing += std::max(0, r.readies - r.client->penaltyTables);
        // Every line of another client reached each client that stayed, once.
        for (size_t j = 0; j < runners.size(); ++j)
        {
            if (j == i)
                continue;
            for (const std::string& said : runners[j].said)
            {
                ++result.chatLines;
                if (i == 0 && setup.clients > 1)
                    continue; // the rejoiner misses what was said while it was away
                const auto found = r.client->chats.find(said);
                const int32_t count = found != r.client->chats.end() ? found->second : 0;
                result.chatsMissing += count == 0 ? 1 : 0;
                result.chatsTwice += count > 1 ? 1 : 0;
                if (count != 1)
                    result.chatFaults.push_back(said + " -> " + r.name + " x" + std::to_string(count));
            }
        }
    }
    // Each crossing counted: the laps of every driver that stayed, in the live results (written
    // every 5 s of the session's clock, which a loaded machine slows).
    const auto lapsMissing = [&]
    {
        const std::string live = server.LiveResults();
        int32_t missing = 0;
        for (size_t i = runners.size() > 1 ? 1 : 0; i < runners.size(); ++i)
        {
            const Runner& r = runners[i];
            const size_t at = live.find("Driver=" + r.name + "\n");
            const size_t laps = at == std::string::npos ? std::string::npos : live.find("Laps=", at);
            const int32_t listed = laps == std::string::npos ? 0 : std::atoi(live.c_str() + laps + 5);
            missing += std::max(0, r.laps - listed);
        }
        return missing;
    };
    WaitUntil([&] { return lapsMissing() == 0; }, 30.0);
    result.lapsMissing = lapsMissing();
    for (size_t i = runners.size() > 1 ? 1 : 0; i < runners.size(); ++i)
        result.laps += runners[i].laps;
    for (Runner& r : runners)
        r.client->Close();
    server.child.Interrupt();
    if (server.child.Wait() != 0 && result.failure.empty())
        result.failure = "the server did not end with 0: " + server.Errors();
    if (server.Errors().find("Assert") != std::string::npos && result.failure.empty())
        result.failure = "the server tripped a check: " + server.Errors();
    return result;
}

} // namespace test
