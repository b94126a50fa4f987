// BM_NetServerFrame20Clients: a dedicated server's frame as a player's machine runs one. The
// built program serves as scripts/serve runs it (test::ServedDedicatedServer: "+dedicated" on a
// copy of the sample content, bound to 127.0.0.1), and 20 clients of our own join it over the
// system's sockets, a second apart (clients of one process that join together can take the
// same local port). Once all are in, each sends its car's location 20 times a second of real
// time along the sample circuit's line and reads what the server sends. Over the measured
// stretch the server's CPU time (every thread: its game frame, the multiplayer layer, the
// transport's worker and their system calls) is read from /proc and divided by the frames of
// its 60 Hz loop in that stretch: `us_per_frame`, `sys_us_per_frame` of it in the kernel.
// CHICANE_SERVE_CLIENTS sets another number of clients.
#include "app/support/ServedDedicatedServer.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

constexpr double kFrameRate = 60.0;
constexpr double kLocationsPerSecond = 20.0;
// After the last join: the server's records of every client settle before the measure.
constexpr double kSettleSeconds = 5.0;
constexpr double kMeasuredSeconds = 20.0;
constexpr float kSpeed = 50.0f;

// The process's user and kernel CPU time so far, seconds (/proc/<pid>/stat, every thread).
bool ProcessCpu(int pid, double& user, double& system)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(in, text))
        return false;
    // The command's name is in parentheses and may hold spaces: the fields follow the last.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long utime = 0;
    long long stime = 0;
    // Fields 3 to 13 come before utime (14) and stime (15).
    for (int i = 3; i <= 13 && fields >> field; ++i)
    {
    }
    if (!(fields >> utime >> stime))
        return false;
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    user = static_cast<double>(utime) / tick;
    system = static_cast<double>(stime) / tick;
    return true;
}

// A point of the lap at distance metres round it, and the velocity there at kSpeed.
void AlongLine(const std::vector<Vector3>& line, double distance, Vector3& at, Vector3& velocity)
{
    const size_t n = line.size();
    for (size_t i = 0;; i = (i + 1) % n)
    {
        const Vector3& from = line[i];
        const Vector3& to = line[(i + 1) % n];
        const Vector3 along{to.x - from.x, to.y - from.y, to.z - from.z};
        const double length = std::sqrt(along.x * along.x + along.y * along.y + along.z * along.z);
        if (length <= 0.0)
            continue;
        if (distance <= length)
        {
            const float share = static_cast<float>(distance / length);
            at = {from.x + along.x * share, from.y + along.y * share, from.z + along.z * share};
            const float scale = kSpeed / static_cast<float>(length);
            velocity = {along.x * scale, along.y * scale, along.z * scale};
            return;
        }
        distance -= length;
    }
}

void BM_NetServerFrame20Clients(benchmark::State& state)
{
    int32_t clients = 20;
    if (const char* text = std::getenv("CHICANE_SERVE_CLIENTS"); text != nullptr && std::atoi(text) > 0)
        clients = std::atoi(text);
    for (auto _ : state)
    {
        test::ServedDedicatedServer server;
        server.raceName = "Chicane frame";
        if (!server.Start() || !server.Printed("| Practice 1 |", 90.0))
        {
            state.SkipWithError(("the server did not start: " + server.Output() + server.Errors()).c_str());
            return;
        }
        const std::vector<Vector3> line = test::SampleAiLine(server.Folder().Path());
        double lap = 0.0;
        for (size_t i = 0; i < line.size(); ++i)
        {
            const Vector3& a = line[i];
            const Vector3& b = line[(i + 1) % line.size()];
            lap += std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
        }
        std::atomic<int32_t> joined{0};
        std::atomic<int32_t> failed{0};
        std::atomic<bool> stop{false};
        std::vector<std::thread> threads;
        for (int32_t i = 0; i < clients; ++i)
        {
            threads.emplace_back(
                [&, i]
                {
                    static const char* const kCars[] = {"DM_9.car", "DM_19.car", "DM_29.car", "DM_99.car"};
                    test::DedicatedClient client("Driver" + std::to_string(i), kCars[i % 4]);
                    std::this_thread::sleep_for(std::chrono::seconds(i));
                    int32_t slot = -1;
                    if (!client.Join(server.port) || !client.Publish(qorv::NetPlayer::kNoSlot, false) ||
                        (slot = client.Ready(30.0)) < 0 || !client.Publish(slot, true))
                    {
                        ++failed;
                        ++joined;
                        return;
                    }
                    ++joined;
                    // Each car starts at its own place round the lap.
                    double distance = lap * i / clients;
                    float time = 10.0f;
                    const auto step = std::chrono::duration<double>(1.0 / kLocationsPerSecond);
                    auto next = Clock::now();
                    while (!stop.load())
                    {
                        Vector3 at;
                        Vector3 velocity;
                        AlongLine(line, std::fmod(distance, lap), at, velocity);
                        client.SendLocation(slot, time, at, velocity);
                        client.Pump();
                        distance += kSpeed / kLocationsPerSecond;
                        time += static_cast<float>(1.0 / kLocationsPerSecond);
                        next += std::chrono::duration_cast<Clock::duration>(step);
                        std::this_thread::sleep_until(next);
                    }
                    client.Leave();
                });
        }
        const bool allIn = test::WaitUntil([&] { return joined.load() == clients; }, clients + 60.0);
        std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
        double user0 = 0.0;
        double system0 = 0.0;
        double user1 = 0.0;
        double system1 = 0.0;
        const int pid = server.child.Pid();
        const bool read0 = ProcessCpu(pid, user0, system0);
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kMeasuredSeconds));
        const bool read1 = ProcessCpu(pid, user1, system1);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        stop = true;
        for (std::thread& thread : threads)
            thread.join();
        if (!allIn || failed.load() != 0 || !read0 || !read1)
        {
            state.SkipWithError(("not every client joined, or the server's CPU was not read; its last lines:\n" +
                                 server.Output().substr(server.Output().size() > 1500 ? server.Output().size() - 1500 : 0))
                                    .c_str());
            return;
        }
        const double frames = seconds * kFrameRate;
        state.SetIterationTime(((user1 - user0) + (system1 - system0)) / frames);
        state.counters["us_per_frame"] = ((user1 - user0) + (system1 - system0)) / frames * 1e6;
        state.counters["sys_us_per_frame"] = (system1 - system0) / frames * 1e6;
        state.counters["cpu_share"] = ((user1 - user0) + (system1 - system0)) / seconds;
        state.counters["clients"] = clients;
        state.counters["rss_MB"] = static_cast<double>(server.ResidentKb()) / 1024.0;
    }
}

} // namespace

BENCHMARK(BM_NetServerFrame20Clients)->Unit(benchmark::kMicrosecond)->Iterations(1)->UseManualTime();
