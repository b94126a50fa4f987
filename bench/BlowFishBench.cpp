// Cipher throughput on a lobby message (1,536 bytes) and a data file (64 KB), with a plain
// copy of the same bytes as the reference.
#include "framework/BlowFish.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

// The array holds the text plus its closing zero, so both users and BM_SetKey pass sizeof kKey -
// 1, which is the 21 characters alone.
const unsigned char kKey[] = "chicane benchmark key";

// Repeatable filler: byte i is i * 31 + 7 cut to eight bits, so byte 8 is 255 and byte 9 is 286 -
// 256 = 30. As 31 is odd, all 256 values appear before the pattern repeats.
std::vector<unsigned char> Data(std::size_t count)
{
    std::vector<unsigned char> data(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        data[i] = static_cast<unsigned char>(i * 31 + 7);
    }
    return data;
}

void BM_CopyReference(benchmark::State& state)
{
    const std::vector<unsigned char> input = Data(state.range(0));
    std::vector<unsigned char> output(input.size());
    for (auto _ : state)
    {
        std::memcpy(output.data(), input.data(), input.size());
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_EncryptBuffer(benchmark::State& state)
{
    BlowFish cipher;
    cipher.SetKey(kKey, sizeof kKey - 1);
    std::vector<unsigned char> buffer = Data(state.range(0));
    for (auto _ : state)
    {
        // Works in place, so each pass encrypts the output of the pass before. Blowfish does the
        // same rounds whatever the bytes are, so the changing contents don't skew the timing.
        cipher.EncryptBuffer(buffer.data(), buffer.data(), static_cast<std::uint32_t>(buffer.size()));
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_DecryptBuffer(benchmark::State& state)
{
    BlowFish cipher;
    cipher.SetKey(kKey, sizeof kKey - 1);
    std::vector<unsigned char> buffer = Data(state.range(0));
    for (auto _ : state)
    {
        // The buffer was never encrypted; decryption costs the same on arbitrary bytes.
        cipher.DecryptBuffer(buffer.data(), buffer.data(), static_cast<std::uint32_t>(buffer.size()));
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The key schedule runs once per lobby connection and once at start-up.
void BM_SetKey(benchmark::State& state)
{
    BlowFish cipher;
    for (auto _ : state)
    {
        cipher.SetKey(kKey, sizeof kKey - 1);
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_CopyReference)->Arg(1536)->Arg(64 << 10);
// The sizes are multiples of Blowfish's 8-byte block. The 1,024-byte run has no counterpart in
// BM_CopyReference.
BENCHMARK(BM_EncryptBuffer)->Arg(1024)->Arg(1536)->Arg(64 << 10);
BENCHMARK(BM_DecryptBuffer)->Arg(1024)->Arg(1536)->Arg(64 << 10);
BENCHMARK(BM_SetKey);
