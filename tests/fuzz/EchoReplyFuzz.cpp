// Fuzz target for the server ping's reply check: any bytes are checked as a datagram with and
// without an IPv4 header; the check reads only within the datagram and matches only an echo
// reply carrying this ping's identifier.
//
// The app tests include this file and run it over tests/fuzz/seeds/echoreplies and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/net/ServerPing.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly size bytes, so that a read past it is caught.
    const std::vector<uint8_t> datagram(data, data + size);
    const uint8_t target[4] = {127, 0, 0, 1};
    for (const bool withIpHeader : {false, true})
    {
        if (qorv::CheckEchoReply(datagram.data(), datagram.size(), withIpHeader, 0x1234, target, target) != 0)
            continue;
        const size_t h = withIpHeader ? 4u * (datagram[0] & 0x0F) : 0u;
        if (datagram.size() < h + 8 || datagram[h] != 0 || datagram[h + 4] != 0x34 || datagram[h + 5] != 0x12)
            std::abort();
    }
    return 0;
}
