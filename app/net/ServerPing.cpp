/*
 * Measures the round trip to a host with an ICMP echo. Ping resolves the name, opens a channel,
 * sends one request and waits in short slices until a packet, the time limit or a cancel ends the
 * wait; the first packet that is not its own request is then checked as the reply. PingSetup can
 * replace the clock, the resolver and the channel, otherwise the system's are used. The result is
 * written only on success, and PingThread and PingAddress turn a failure into 0.
 */
#include "app/net/ServerPing.h"

#include "app/core/Trace.h"
#include "engine/util/LittleEndian.h"
#include "framework/ResourceManager.h"
#include "framework/network/SocketManager.h"
#include "platform/IcmpSocket.h"
#include "platform/NetworkError.h"
#include "platform/SocketAddress.h"

#include <algorithm>
#include <cstring>

namespace qorv
{
namespace
{

constexpr uint8_t kEchoRequest = 8;
constexpr uint8_t kEchoReply = 0;
constexpr uint8_t kEchoData = 0x45;
constexpr size_t kReceiveSize = 1024;
// Longest single wait, so a cancel is noticed after about 100 ms instead of at the end of the
// timeout.
constexpr uint32_t kWaitSliceMs = 100;

// Owns its socket and closes it on destruction, so a Ping that made its own channel releases the
// socket on every return path.
class SystemEchoChannel : public EchoChannel
{
public:
    ~SystemEchoChannel() override { platform::CloseIcmpSocket(mSocket); }
    bool Open(std::string& reason) override { return platform::OpenIcmpSocket(mSocket, reason); }
    uint16_t Identifier() override { return platform::IcmpIdentifier(mSocket); }
    bool WithIpHeader() override { return mSocket.raw; }
    int64_t Send(const uint8_t* data, size_t size, const uint8_t (&address)[4]) override
    {
        return platform::SendIcmp(mSocket, data, size, address);
    }
    int Wait(uint32_t timeoutMs) override { return platform::WaitIcmp(mSocket, timeoutMs); }
    int64_t Receive(uint8_t* data, size_t size, uint8_t (&source)[4]) override
    {
        return platform::ReceiveIcmp(mSocket, data, size, source);
    }

private:
    platform::IcmpSocket mSocket;
};

// Rounds down: at 10,000,000 ticks a second, 25,000 ticks give 2 ms. A frequency of 0 gives 0
// instead of a division by zero.
uint64_t Milliseconds(HiResCounter& counter, uint64_t ticks)
{
    const uint64_t frequency = counter.Frequency();
    return frequency != 0 ? ticks * 1000 / frequency : 0;
}

bool IsOwnRequest(const uint8_t* data, size_t size, bool withIpHeader, uint16_t identifier)
{
    if (size == 0)
        return false;
    // The low four bits of the first byte give the IP header's length in 32-bit words: 0x45 gives
    // 5 * 4 = 20, so the ICMP type is at byte 20 and the identifier at byte 24.
    const size_t h = withIpHeader ? 4u * (data[0] & 0x0F) : 0u;
    return size >= h + 8 && data[h] == kEchoRequest &&
           GetU16(data, h + 4) == identifier;
}

} // namespace

// Adds byte pairs with the low byte first, the order in which BuildEchoRequest stores the result,
// so the checksum does not depend on the machine's byte order. An odd last byte counts as a low
// byte.
uint16_t InternetChecksum(const uint8_t* data, size_t size)
{
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 1 < size; i += 2)
        sum += static_cast<uint32_t>(data[i]) | (static_cast<uint32_t>(data[i + 1]) << 8);
    if (i < size)
        sum += data[i];
    // Two folds are needed because the first can carry again: 0x1FFFF becomes 0x10000, then
    // 0x10001, whose low half 1 is inverted to 0xFFFE.
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum += sum >> 16;
    return static_cast<uint16_t>(~sum & 0xFFFF);
}

size_t BuildEchoRequest(uint8_t* out, size_t capacity, uint16_t identifier, uint32_t tick, int32_t dataSize)
{
    if (dataSize < 8 || dataSize > 255)
        return 0;
    const size_t size = kEchoHeaderSize + static_cast<size_t>(dataSize);
    if (out == nullptr || capacity < size)
        return 0;
    out[0] = kEchoRequest;
    out[1] = 0;
    // The checksum field has to be zero while the sum is taken; the real value goes in last, once
    // the other bytes are in place.
    PutU16(out, 2, 0);
    PutU16(out, 4, identifier);
    PutU16(out, 6, 0);
    PutU32(out, 8, tick);
    std::memset(out + kEchoHeaderSize, kEchoData, static_cast<size_t>(dataSize));
    PutU16(out, 2, InternetChecksum(out, size));
    return size;
}

int CheckEchoReply(const uint8_t* data, size_t size, bool withIpHeader, uint16_t identifier,
                   const uint8_t (&target)[4], const uint8_t (&source)[4])
{
    if (data == nullptr || size == 0)
        return kPingUnexpectedReply;
    const size_t h = withIpHeader ? 4u * (data[0] & 0x0F) : 0u;
    // An IPv4 header has at least 20 bytes, so a smaller length cannot lead to the ICMP part.
    if (withIpHeader && h < 20)
        return kPingUnexpectedReply;
    if (size < h + 8 || data[h] != kEchoReply)
        return kPingUnexpectedReply;
    const uint16_t got = GetU16(data, h + 4);
    if (got != identifier || std::memcmp(target, source, 4) != 0)
        return kPingUnexpectedReply;
    return 0;
}

std::unique_ptr<EchoChannel> MakeSystemEchoChannel()
{
    return std::make_unique<SystemEchoChannel>();
}

bool ResolvePingHost(const std::string& host, uint8_t (&address)[4])
{
    ResourcePointer<network::SocketManager> sockets =
        ResourceManager::getInstance().createResource<network::SocketManager>("network::Win32SocketManager", ResourceId());
    network::Address resolved;
    platform::Ipv4Endpoint endpoint;
    // Port 0 only completes the host and port form, as just the four address bytes are kept. The
    // output is written only on success.
    if (!sockets.isValid() || !sockets->resolveAddress(host + ":0", resolved) ||
        !platform::DecodeIpv4SocketAddress(resolved.getData(), resolved.getLength(), endpoint))
        return false;
    std::memcpy(address, endpoint.address.data(), 4);
    return true;
}

bool Ping(const std::string& host, PingResult& result, int32_t timeoutMs, int32_t dataSize, const PingSetup& setup)
{
    if (dataSize < 8)
    {
        platform::SetLastNetworkError(platform::NET_NO_BUFFERS);
        return false;
    }
    HiResCounter& counter = setup.counter != nullptr ? *setup.counter : SystemHiResCounter();
    // With a frequency of 0, Milliseconds would keep reporting 0 and the time limit below would
    // not be reached.
    if (counter.Frequency() == 0)
        return false;
    uint8_t target[4] = {};
    if (!(setup.resolver ? setup.resolver(host, target) : ResolvePingHost(host, target)))
        return false;
    std::unique_ptr<EchoChannel> own;
    EchoChannel* channel = setup.channel;
    if (channel == nullptr)
    {
        own = MakeSystemEchoChannel();
        channel = own.get();
    }
    std::string reason;
    if (!channel->Open(reason))
    {
        TRACE_LINE(TRACE_ERROR, "Server ping not possible: %s", reason.c_str());
        return false;
    }
    uint8_t request[kEchoHeaderSize + 255];
    const uint64_t start = counter.Read();
    const size_t size = BuildEchoRequest(request, sizeof request, channel->Identifier(),
                                         static_cast<uint32_t>(Milliseconds(counter, start)), dataSize);
    // Zero here means more than 255 data bytes, since sizes below 8 were turned away above and the
    // buffer holds the largest request.
    if (size == 0)
    {
        platform::SetLastNetworkError(platform::NET_NO_BUFFERS);
        return false;
    }
    if (channel->Send(request, size, target) < 0)
        return false;
    uint8_t reply[kReceiveSize];
    uint8_t source[4] = {};
    int64_t got = 0;
    uint64_t end = start;
    for (;;)
    {
        const uint64_t waited = Milliseconds(counter, counter.Read() - start);
        const bool cancelled = setup.cancel != nullptr && setup.cancel->load(std::memory_order_acquire);
        // A cancel is reported as a timeout. A negative timeout counts as 0 and ends in the first
        // pass, so the subtraction below cannot go under zero.
        if (cancelled || waited >= static_cast<uint64_t>(std::max(timeoutMs, 0)))
        {
            platform::SetLastNetworkError(platform::NET_TIMED_OUT);
            return false;
        }
        // The limit runs from the start of the ping, not from each wait: with 250 ms and no packet
        // the waits are about 100, 100 and 50 ms.
        const uint64_t left = static_cast<uint64_t>(timeoutMs) - waited;
        const int ready = channel->Wait(static_cast<uint32_t>(std::min<uint64_t>(left, kWaitSliceMs)));
        if (ready < 0)
            return false;
        if (ready == 0)
            continue;
        got = channel->Receive(reply, sizeof reply, source);
        // Read straight after the receive, so that checking the packet does not count towards the
        // round trip.
        end = counter.Read();
        if (got < 0)
            return false;
        // A raw socket also hears this ping's own request when it goes to this machine.
        if (!IsOwnRequest(reply, static_cast<size_t>(got), channel->WithIpHeader(), channel->Identifier()))
            break;
    }
    const int check = CheckEchoReply(reply, static_cast<size_t>(got), channel->WithIpHeader(), channel->Identifier(),
                                     target, source);
    if (check != 0)
    {
        platform::SetLastNetworkError(check);
        return false;
    }
    std::memcpy(result.address, source, 4);
    result.milliseconds = static_cast<uint32_t>(Milliseconds(counter, end - start));
    return true;
}

void PingThread(PingJob& job, const PingSetup& setup)
{
    // The highest byte of the number becomes the first part of the dotted text.
    const std::string text = std::to_string(job.address >> 24) + "." + std::to_string((job.address >> 16) & 0xFF) +
                             "." + std::to_string((job.address >> 8) & 0xFF) + "." + std::to_string(job.address & 0xFF);
    PingResult result;
    job.result = Ping(text, result, kPingTimeoutMs, kPingDataSize, setup) ? result.milliseconds : 0;
}

uint32_t PingAddress(const std::string& text, const PingSetup& setup)
{
    PingResult result;
    return Ping(text, result, kPingTimeoutMs, kPingDataSize, setup) ? result.milliseconds : 0;
}

} // namespace qorv
