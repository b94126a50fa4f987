// Fuzz target for the lobby's block stream: the first byte says whether the stream is keyed
// and how the rest is cut into reads; every payload delivered is shorter than the block
// limit and of even length, and nothing is read or kept past the receive buffer.
//
// The app tests include this file and run it over tests/fuzz/seeds/lobbyblocks and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/lobby/LobbyBlockStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

struct LobbyBlockFuzzSink : qorv::LobbyBlockHandler
{
    void WriteBlock(const uint8_t*, uint32_t) override {}
    void DeliverPayload(const uint8_t* payload, uint32_t size) override
    {
        if (size >= 1024 || size % 2 != 0)
            std::abort();
        // Every byte must be readable.
        uint32_t sum = 0;
        for (uint32_t i = 0; i < size; ++i)
            sum += payload[i];
        total += sum;
    }
    uint32_t total = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    const std::vector<uint8_t> bytes(data + 1, data + size);
    LobbyBlockFuzzSink sink;
    qorv::LobbyBlockStream stream(&sink, 1024);
    if (mode & 0x80)
    {
        static const unsigned char key[] = "lobby-cipher-key-1";
        stream.SetKey(key, 18);
    }
    // Reads of 1 to 64 bytes by the low bits, or all at once.
    const size_t step = (mode & 0x3F) == 0 ? bytes.size() : (mode & 0x3F);
    for (size_t at = 0; at < bytes.size(); at += step)
    {
        const size_t count = bytes.size() - at < step ? bytes.size() - at : step;
        stream.Receive(bytes.data() + at, static_cast<uint32_t>(count));
    }
    return 0;
}
