// The server ping: the echo request's bytes, the reply check on byte fixtures, the time-out on
// an injected clock with a channel that never answers, and one real ping of 127.0.0.1 where
// this machine lets the process open an ICMP socket.
#include "app/net/ServerPing.h"

#include "app/shell/ResourceFactories.h"
#include "platform/NetworkError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Milliseconds that advance by step at every reading.
class SteppingCounter : public HiResCounter
{
public:
    // The step is in milliseconds, because Frequency reports 1000 ticks a second. A test sets how
    // much time passes per reading and never sleeps.
    explicit SteppingCounter(uint64_t step) : mStep(step) {}
    uint64_t Frequency() override { return 1000; }
    // Adds before returning, so the first reading is one step and not 0. A step of 7 gives 7, 14,
    // 21 and so on.
    uint64_t Read() override { return mNow += mStep; }

private:
    uint64_t mStep;
    uint64_t mNow = 0;
};

// Answers with reply (none when empty) from source; records what was sent.
class FakeChannel : public EchoChannel
{
public:
    bool Open(std::string&) override
    {
        ++opened;
        return true;
    }
    // A reply must carry this identifier to match: EchoReply(0x1234) does, EchoReply(0x4321) does
    // not.
    uint16_t Identifier() override { return 0x1234; }
    // The fixture replies begin at the ICMP type byte, so the channel must not announce an IP
    // header in front of them.
    bool WithIpHeader() override { return false; }
    int64_t Send(const uint8_t* data, size_t size, const uint8_t (&)[4]) override
    {
        // Copies the bytes, since the pointer is only known to be good during the call.
        sent.emplace_back(data, data + size);
        return static_cast<int64_t>(size);
    }
    int Wait(uint32_t timeoutMs) override
    {
        // Returns at once, however long the time-out is. Time passes only through the counter's
        // readings, which keeps the time-out test fast and exact.
        waits.push_back(timeoutMs);
        return reply.empty() ? 0 : 1;
    }
    int64_t Receive(uint8_t* data, size_t size, uint8_t (&from)[4]) override
    {
        // Bounded by the caller's buffer, so a reply longer than size is cut and not written past
        // its end.
        const size_t n = std::min(size, reply.size());
        std::memcpy(data, reply.data(), n);
        std::memcpy(from, source, 4);
        return static_cast<int64_t>(n);
    }

    int opened = 0;
    std::vector<std::vector<uint8_t>> sent;
    std::vector<uint32_t> waits;
    std::vector<uint8_t> reply;
    // The address that Loopback resolves to, so replies count as coming from the target unless a
    // test changes it.
    uint8_t source[4] = {127, 0, 0, 1};
};

// Resolver for the tests that needs no name service. It knows one name, and for any other it
// returns false and leaves address untouched.
bool Loopback(const std::string& host, uint8_t (&address)[4])
{
    if (host != "127.0.0.1")
        return false;
    const uint8_t loopback[4] = {127, 0, 0, 1};
    std::memcpy(address, loopback, 4);
    return true;
}

// Builds an echo reply of 44 bytes, as long as the default request. Type and code are 0 and the
// identifier is stored low byte first: 0x1234 puts 0x34 at byte 4 and 0x12 at byte 5. The checksum
// and sequence bytes keep the filler 0x45, and the tests expect a match all the same.
std::vector<uint8_t> EchoReply(uint16_t identifier)
{
    std::vector<uint8_t> reply(44, 0x45);
    reply[0] = 0;
    reply[1] = 0;
    reply[4] = static_cast<uint8_t>(identifier & 0xFF);
    reply[5] = static_cast<uint8_t>(identifier >> 8);
    return reply;
}

// Cuts the matching reply to its first size bytes. With 7 the identifier is still whole, so only
// the length can be the reason for a refusal; 8 is a full ICMP header.
std::vector<uint8_t> EchoReplyPrefix(size_t size)
{
    std::vector<uint8_t> reply = EchoReply(0x1234);
    reply.resize(size);
    return reply;
}

// The length is 12 bytes plus the data: an 8-byte ICMP header and a 4-byte value, so 12 + 32 = 44
// and 12 + 9 = 21. A result of 0 means refused, either for a data size below 8 or for a buffer one
// byte too small, 43 for 44.
TEST(ServerPing, TheRequestIsFortyFourBytesWhoseChecksumVerifies)
{
    uint8_t request[300];
    ASSERT_EQ(BuildEchoRequest(request, sizeof request, 0xBEEF, 0x01020304, 32), 44u);
    EXPECT_EQ(request[0], 8);
    EXPECT_EQ(request[1], 0);
    // The identifier goes in low byte first: 0xBEEF becomes 0xEF, 0xBE.
    EXPECT_EQ(request[4], 0xEF);
    EXPECT_EQ(request[5], 0xBE);
    // The OR is 0 only when both bytes of the sequence number are 0.
    EXPECT_EQ(request[6] | request[7], 0);
    // The 4-byte value is also stored low byte first, so 0x01020304 starts with 0x04 at byte 8 and
    // ends with 0x01 at byte 11.
    EXPECT_EQ(request[8], 0x04);
    EXPECT_EQ(request[11], 0x01);
    for (size_t i = 12; i < 44; ++i)
        EXPECT_EQ(request[i], 0x45) << i;
    // Summing a message together with its own correct checksum gives 0, so the test needs no fixed
    // value for bytes 2 and 3.
    EXPECT_EQ(InternetChecksum(request, 44), 0);
    // An odd size verifies as well.
    ASSERT_EQ(BuildEchoRequest(request, sizeof request, 7, 9, 9), 21u);
    EXPECT_EQ(InternetChecksum(request, 21), 0);
    EXPECT_EQ(BuildEchoRequest(request, sizeof request, 7, 9, 7), 0u);
    EXPECT_EQ(BuildEchoRequest(request, 43, 7, 9, 32), 0u);
}

// Each refused case differs from a matching one in one respect: header length, message length,
// type, identifier or source. When adding a case, keep the rest valid, or it no longer shows which
// check refused it.
TEST(ServerPing, OnlyThisPingsEchoReplyFromTheTargetMatches)
{
    const uint8_t target[4] = {127, 0, 0, 1};
    const uint8_t other[4] = {10, 0, 0, 7};
    // An IPv4 header of ihl words before the ICMP message.
    auto withHeader = [](uint8_t ihl, std::vector<uint8_t> icmp) {
        // IHL counts 32-bit words: 5 gives 20 bytes, 15 gives 60, and 2 gives 8, which is below
        // the 20 bytes an IPv4 header needs.
        std::vector<uint8_t> datagram(4u * ihl, 0);
        // The version 4 sits in the high half of the byte and the IHL in the low half, so an IHL
        // of 5 gives 0x45.
        datagram[0] = static_cast<uint8_t>(0x40 | ihl);
        datagram.insert(datagram.end(), icmp.begin(), icmp.end());
        return datagram;
    };
    // Type 3 is destination unreachable and type 11 is time exceeded. Both keep the right
    // identifier, so only the type can refuse them.
    std::vector<uint8_t> unreachable = EchoReply(0x1234);
    unreachable[0] = 3;
    std::vector<uint8_t> expired = EchoReply(0x1234);
    expired[0] = 11;
    struct Case
    {
        const char* name;
        std::vector<uint8_t> datagram;
        bool withIpHeader;
        const uint8_t* source;
        bool matches;
    };
    const Case cases[] = {
        {"datagram socket's reply", EchoReply(0x1234), false, target, true},
        {"IHL 5", withHeader(5, EchoReply(0x1234)), true, target, true},
        {"IHL 15", withHeader(15, EchoReply(0x1234)), true, target, true},
        {"IHL 15, 7 bytes of ICMP", withHeader(15, EchoReplyPrefix(7)), true, target, false},
        {"IHL 5, header alone", withHeader(5, {}), true, target, false},
        {"IHL 2 is no IPv4 header", withHeader(2, EchoReply(0x1234)), true, target, false},
        {"7 bytes", EchoReplyPrefix(7), false, target, false},
        {"8 bytes", EchoReplyPrefix(8), false, target, true},
        {"empty", {}, false, target, false},
        {"type 3", unreachable, false, target, false},
        {"type 11", withHeader(5, expired), true, target, false},
        {"an echo request", withHeader(5, [] { auto r = EchoReply(0x1234); r[0] = 8; return r; }()), true, target, false},
        {"another identifier", EchoReply(0x1235), false, target, false},
        {"another source", EchoReply(0x1234), false, other, false},
    };
    for (const Case& c : cases)
    {
        uint8_t source[4];
        std::memcpy(source, c.source, 4);
        // The check returns 0 for a match and the same error for each kind of mismatch, the empty
        // datagram included.
        EXPECT_EQ(CheckEchoReply(c.datagram.data(), c.datagram.size(), c.withIpHeader, 0x1234, target, source),
                  c.matches ? 0 : kPingUnexpectedReply)
            << c.name;
    }
}

// Each block makes its own channel and counter, so recorded calls and clock readings do not leak
// from one case into the next.
TEST(ServerPing, FailuresSetTheirErrors)
{
    // No answer: the time-out on the injected clock, in waits of at most 100 ms.
    {
        FakeChannel channel;
        SteppingCounter counter(50);
        PingResult result;
        // Cleared first, so that the time-out seen below must have been set by this Ping.
        platform::SetLastNetworkError(0);
        EXPECT_FALSE(Ping("127.0.0.1", result, kPingTimeoutMs, kPingDataSize, {&channel, &counter, Loopback}));
        EXPECT_EQ(platform::LastNetworkError(), platform::NET_TIMED_OUT);
        ASSERT_EQ(channel.sent.size(), 1u);
        EXPECT_EQ(channel.sent[0].size(), 44u);
        // Without this the loop over the waits would pass on an empty list.
        ASSERT_FALSE(channel.waits.empty());
        for (const uint32_t wait : channel.waits)
            EXPECT_LE(wait, 100u);
        // Each pass reads the counter once at 50 ms steps: about 3000 / 50 passes.
        EXPECT_GE(channel.waits.size(), 58u);
        EXPECT_LE(channel.waits.size(), 60u);
        PingJob job{7, 0x7F000001, 99};
        PingThread(job, {&channel, &counter, Loopback});
        EXPECT_EQ(job.result, 0u);
    }
    // Cancelled from the start: the wait ends at its first pass, as a time-out.
    {
        FakeChannel channel;
        SteppingCounter counter(50);
        PingResult result;
        const std::atomic<bool> cancel{true};
        PingSetup setup{&channel, &counter, Loopback};
        // Ping gets a pointer to the flag, so the flag has to outlive the call.
        setup.cancel = &cancel;
        EXPECT_FALSE(Ping("127.0.0.1", result, kPingTimeoutMs, kPingDataSize, setup));
        EXPECT_EQ(platform::LastNetworkError(), platform::NET_TIMED_OUT);
        // The flag is looked at before the channel is asked to wait, so not even one wait is
        // recorded.
        EXPECT_TRUE(channel.waits.empty());
    }
    // An unknown name sends nothing.
    {
        FakeChannel channel;
        SteppingCounter counter(1);
        PingResult result;
        EXPECT_FALSE(Ping("no.such.server", result, kPingTimeoutMs, kPingDataSize, {&channel, &counter, Loopback}));
        // The name is resolved before the channel is opened, so a failed lookup costs no socket.
        EXPECT_EQ(channel.opened, 0);
        EXPECT_TRUE(channel.sent.empty());
    }
    // Another program's echo reply arrives first.
    {
        FakeChannel channel;
        // A foreign reply ends the ping at once with kPingUnexpectedReply. If it were skipped,
        // this channel would repeat it until the time-out, and the error would be NET_TIMED_OUT.
        channel.reply = EchoReply(0x4321);
        SteppingCounter counter(1);
        PingResult result;
        EXPECT_FALSE(Ping("127.0.0.1", result, kPingTimeoutMs, kPingDataSize, {&channel, &counter, Loopback}));
        EXPECT_EQ(platform::LastNetworkError(), kPingUnexpectedReply);
    }
    // A data size below 8.
    {
        FakeChannel channel;
        PingResult result;
        EXPECT_FALSE(Ping("127.0.0.1", result, kPingTimeoutMs, 7, {&channel, nullptr, Loopback}));
        EXPECT_EQ(platform::LastNetworkError(), platform::NET_NO_BUFFERS);
        EXPECT_TRUE(channel.sent.empty());
    }
    // The matching reply: the round trip on the injected clock.
    {
        FakeChannel channel;
        channel.reply = EchoReply(0x1234);
        // The readings are 7, 14 and 21, so the round trip is 21 - 7 = 14 ms. One more or one
        // fewer reading inside Ping changes the result by 7.
        SteppingCounter counter(7);
        PingResult result;
        ASSERT_TRUE(Ping("127.0.0.1", result, kPingTimeoutMs, kPingDataSize, {&channel, &counter, Loopback}));
        EXPECT_EQ(result.address[0], 127);
        EXPECT_EQ(result.milliseconds, 14u); // start, one wait pass, end
    }
}

TEST(ServerPing, PingsThisMachine)
{
    RegisterResourceFactories();
    // Opened only to learn whether the process may use ICMP, so that a machine that forbids it
    // skips the test and does not fail it. The probe is released before Ping runs with its own
    // default setup.
    auto probe = MakeSystemEchoChannel();
    std::string reason;
    if (!probe->Open(reason))
        GTEST_SKIP() << "this process may open no ICMP socket: " << reason;
    probe.reset();
    PingResult result;
    ASSERT_TRUE(Ping("127.0.0.1", result, kPingTimeoutMs, kPingDataSize)) << platform::LastNetworkError();
    EXPECT_EQ(result.address[0], 127);
    EXPECT_EQ(result.address[3], 1);
    // Only an upper bound is checked, since a loopback round trip can round down to 0 ms.
    EXPECT_LT(result.milliseconds, 3000u);
}

} // namespace
} // namespace qorv
