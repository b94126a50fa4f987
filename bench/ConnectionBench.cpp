// The connection core's costs. Per message, packing small unguaranteed messages and splitting
// the pack on the receiving side (BM_AccumulatorAddSplit: a game event's 20-byte body added to
// its destination's accumulator, the pack flushed, split on the receiver and each message taken
// off its received list) against a plain copy of the same entry bytes into a pack and out again
// (BM_AccumulatorCopyReference). And the share of a core the worker takes with no session,
// from the process's CPU clock over 2 s of its passes (BM_WorkerIdleCpu), beside a thread that
// only sleeps 5 ms at a time on a condition variable as the worker does between its passes
// (BM_SleepLoopReference): what waking 200 times a second costs by itself.
#include "engine/network/Connection.h"
#include "engine/network/ConnectionImpl.h"
#include "engine/network/Message.h"
#include "engine/network/MessageAccumulator.h"
#include "engine/network/SendList.h"
#include "support/LoopbackConnection.h"
#include "support/RecordingResponse.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

constexpr int32_t kBody = 20;
// The entries of a 472-byte pack: each is 2 counts, 4 header bytes and the body.
constexpr int32_t kPerPack = 472 / (6 + kBody);

void BM_AccumulatorCopyReference(benchmark::State& state)
{
    std::vector<uint8_t> entry(6 + kBody);
    for (size_t i = 0; i < entry.size(); ++i)
        entry[i] = static_cast<uint8_t>(i * 13 + 1);
    uint8_t pack[MessageAccumulator::kBufferSize];
    std::vector<uint8_t> out(entry.size() * kPerPack);
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kPerPack; ++i)
            std::memcpy(pack + i * entry.size(), entry.data(), entry.size());
        benchmark::ClobberMemory();
        for (int32_t i = 0; i < kPerPack; ++i)
            std::memcpy(out.data() + i * entry.size(), pack + i * entry.size(), entry.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPerPack);
}

void BM_AccumulatorAddSplit(benchmark::State& state)
{
    test::RecordingResponse response;
    test::LoopbackConnection sender(test::LoopbackDescription(response));
    test::LoopbackConnection receiver(test::LoopbackDescription(response));
    Message event;
    event.SetHeader(MSG_CLASS_APPLICATION, 0, false, 1, 500);
    uint8_t body[kBody];
    for (int32_t i = 0; i < kBody; ++i)
        body[i] = static_cast<uint8_t>(i * 7 + 3);
    event.SetBody(body, kBody);
    Message taken;
    int64_t received = 0;
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kPerPack; ++i)
            sender.AccumulateFor(&event, 2);
        sender.FlushAccumulators(0);
        Message* pack = nullptr;
        while (sender.TakeNextOutgoing(pack))
        {
            pack->SetSender(1);
            receiver.DispatchIncoming(pack);
        }
        while (receiver.TakeReceivedMessage(taken))
            ++received;
        benchmark::DoNotOptimize(taken.GetBodyData());
    }
    if (received != state.iterations() * kPerPack || receiver.GetDropCounters().Total() != 0)
        state.SkipWithError("the messages did not come back");
    state.SetItemsProcessed(state.iterations() * kPerPack);
}

// The process's CPU seconds and the wall-clock seconds of one 2-second wait.
void MeasureTwoSeconds(double& cpuSeconds, double& wallSeconds)
{
    const std::clock_t cpuStart = std::clock();
    const auto wallStart = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    cpuSeconds += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
}

void BM_SleepLoopReference(benchmark::State& state)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool stop = false;
    std::thread sleeper(
        [&]
        {
            std::unique_lock<std::mutex> lock(mutex);
            while (!stop)
                changed.wait_for(lock, std::chrono::milliseconds(5));
        });
    double cpuSeconds = 0.0;
    double wallSeconds = 0.0;
    for (auto _ : state)
        MeasureTwoSeconds(cpuSeconds, wallSeconds);
    {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
    }
    changed.notify_all();
    sleeper.join();
    state.counters["core_percent"] = 100.0 * cpuSeconds / wallSeconds;
}

void BM_WorkerIdleCpu(benchmark::State& state)
{
    test::RecordingResponse response;
    Connection* connection = nullptr;
    if (!Connection::Create(test::LoopbackDescription(response), connection, test::LoopbackConnection::Make))
    {
        state.SkipWithError("no connection");
        return;
    }
    connection->Resume();
    double cpuSeconds = 0.0;
    double wallSeconds = 0.0;
    for (auto _ : state)
        MeasureTwoSeconds(cpuSeconds, wallSeconds);
    Connection::Destroy(connection);
    state.counters["core_percent"] = 100.0 * cpuSeconds / wallSeconds;
}

} // namespace

BENCHMARK(BM_AccumulatorCopyReference);
BENCHMARK(BM_AccumulatorAddSplit);
BENCHMARK(BM_SleepLoopReference)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WorkerIdleCpu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
