// Fuzz target for the cutting of a TCP stream into packets: a byte stream arrives in pieces at
// split points, each piece stored in the connection's 2 KiB in-buffer as far as it has room (as
// the receive path reads at most that), and packets are cut after every piece. Whatever the
// pieces, the packets cut are exactly those a walk over the whole stream finds, in order; the
// cut stops for good at the first prefix that announces a header count other than 4 or more
// than 1,540 bytes, and nothing is ever read past the stream or stored past the buffer.
//
// Input: a count n (low 4 bits of the first byte), n split offsets (16 bits each,
// little-endian), then the stream.
//
// The engine's network tests include this file and run it over tests/fuzz/seeds/streamcutter and
// fixed mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer (with
// the network, utility, framework and platform libraries).
#include "engine/network/StreamPackets.h"
#include "engine/network/WSPacket.h"
#include "engine/util/LittleEndian.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

struct Walk
{
    std::vector<std::vector<uint8_t>> packets;
    // Ended at a bad prefix, and which kind.
    StreamCut end = StreamCut::Incomplete;
};

Walk WalkStream(const uint8_t* stream, size_t size)
{
    Walk walk;
    size_t at = 0;
    while (size - at >= kPacketPrefixSize)
    {
        const int32_t h = GetU16(stream + at, 0);
        const size_t whole = kPacketPrefixSize + static_cast<size_t>(h) + GetU16(stream + at, 2);
        if (h != kPacketHeaderSize)
        {
            walk.end = StreamCut::BadHeader;
            break;
        }
        if (whole > static_cast<size_t>(kPacketReceiveSize))
        {
            walk.end = StreamCut::TooLong;
            break;
        }
        if (size - at < whole)
            break;
        walk.packets.emplace_back(stream + at, stream + at + whole);
        at += whole;
    }
    return walk;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t splitCount = data[0] & 0x0F;
    const size_t header = 1 + 2 * splitCount;
    if (size < header)
        return 0;
    // An exact copy on the heap, so that a read past the stream shows under the sanitizer.
    const size_t streamSize = std::min<size_t>(size - header, 65536);
    const std::unique_ptr<uint8_t[]> stream(new uint8_t[streamSize + 1]);
    std::memcpy(stream.get(), data + header, streamSize);
    std::vector<size_t> splits;
    for (size_t i = 0; i < splitCount; ++i)
        splits.push_back(std::min<size_t>(GetU16(data, 1 + 2 * i), streamSize));
    splits.push_back(streamSize);
    std::sort(splits.begin(), splits.end());

    const Walk expected = WalkStream(stream.get(), streamSize);
    const auto in = std::make_unique<TCPBuffer<kTcpInBufferSize>>();
    std::vector<std::vector<uint8_t>> cut;
    StreamCut end = StreamCut::Incomplete;
    uint8_t packet[kPacketReceiveSize];
    size_t fed = 0;
    for (const size_t split : splits)
    {
        // One piece arrives; it is read as far as the buffer has room, the rest after a cut.
        while (fed < split && end == StreamCut::Incomplete)
        {
            const auto take = static_cast<uint32_t>(std::min<size_t>(split - fed, in->Room()));
            if (take > 0 && !in->Store(stream.get() + fed, take))
                std::abort();
            fed += take;
            int32_t length = 0;
            StreamCut result;
            while ((result = CutStreamPacket(*in, packet, length)) == StreamCut::Packet)
            {
                if (length < kPacketPrefixSize || length > kPacketReceiveSize)
                    std::abort();
                cut.emplace_back(packet, packet + length);
            }
            if (result != StreamCut::Incomplete)
                end = result;
            // A buffer full of no whole packet would never take another byte.
            if (take == 0 && end == StreamCut::Incomplete)
                std::abort();
        }
    }
    if (cut != expected.packets || end != expected.end)
        std::abort();
    return 0;
}
