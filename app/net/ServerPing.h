// The round trip to a server, measured with one ICMP echo request and a 3-second time-out.
// The request and the reply check are plain byte work; the socket is an EchoChannel, the
// system's ICMP socket unless a test hands in its own.
#pragma once

#include "engine/util/HiResTimer.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qorv
{

inline constexpr int32_t kPingTimeoutMs = 3000;
inline constexpr int32_t kPingDataSize = 32;
inline constexpr size_t kEchoHeaderSize = 12;
// The last error of a datagram that is not this ping's echo reply.
inline constexpr int kPingUnexpectedReply = 59;

struct PingResult
{
    uint8_t address[4] = {};
    uint32_t milliseconds = 0;
};

// The Internet checksum (RFC 1071) over size bytes; 0 over a request that carries its own.
uint16_t InternetChecksum(const uint8_t* data, size_t size);
// Type 8, code 0, the checksum, identifier, sequence 0, tick (4 bytes), dataSize bytes of 0x45,
// little-endian. The request's size, or 0 when dataSize is below 8 or capacity too small.
size_t BuildEchoRequest(uint8_t* out, size_t capacity, uint16_t identifier, uint32_t tick, int32_t dataSize);
// 0 when the datagram is an echo reply (type 0) with identifier from target; else
// kPingUnexpectedReply. withIpHeader: the datagram begins with its IPv4 header (a raw socket's).
int CheckEchoReply(const uint8_t* data, size_t size, bool withIpHeader, uint16_t identifier,
                   const uint8_t (&target)[4], const uint8_t (&source)[4]);

// One ICMP socket for one ping.
class EchoChannel
{
public:
    virtual ~EchoChannel() = default;
    // False with the reason for the trace when no socket may be opened.
    virtual bool Open(std::string& reason) = 0;
    virtual uint16_t Identifier() = 0;
    virtual bool WithIpHeader() = 0;
    virtual int64_t Send(const uint8_t* data, size_t size, const uint8_t (&address)[4]) = 0;
    // 1 readable, 0 not within timeoutMs, -1 failed.
    virtual int Wait(uint32_t timeoutMs) = 0;
    virtual int64_t Receive(uint8_t* data, size_t size, uint8_t (&source)[4]) = 0;
};
std::unique_ptr<EchoChannel> MakeSystemEchoChannel();

// Turns a host text into an IPv4 address; false when it names none.
using PingResolver = std::function<bool(const std::string& host, uint8_t (&address)[4])>;
// The socket manager's resolution (a dotted address as it is, else a lookup by name).
bool ResolvePingHost(const std::string& host, uint8_t (&address)[4]);

struct PingSetup
{
    EchoChannel* channel = nullptr; // null: the system's
    HiResCounter* counter = nullptr; // null: the system's
    PingResolver resolver;           // empty: ResolvePingHost
    // Set by another thread to end the wait for the reply early, as a time-out.
    const std::atomic<bool>* cancel = nullptr;
};

// True when this ping's echo reply came within timeoutMs; else false with the last network
// error set (10055 data size below 8, 10060 no reply in time, 59 another datagram came first,
// or the socket's or the resolver's). Waits at most 100 ms at a time.
bool Ping(const std::string& host, PingResult& result, int32_t timeoutMs, int32_t dataSize,
          const PingSetup& setup = PingSetup());

// The lobby's measurement of one server: the address as a 32-bit value, first octet most
// significant; the result in milliseconds, 0 when the ping failed.
struct PingJob
{
    int32_t serverID = 0;
    uint32_t address = 0;
    uint32_t result = 0;
};
void PingThread(PingJob& job, const PingSetup& setup = PingSetup());
// The round trip to a dotted address in milliseconds, 0 on failure.
uint32_t PingAddress(const std::string& text, const PingSetup& setup = PingSetup());

} // namespace qorv
