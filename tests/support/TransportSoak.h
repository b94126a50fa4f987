// A soak of the sockets' transport: one host and its joiners on 127.0.0.1, made by hosting and
// joining (asked again while a request or its answer is lost), over the fault layer losing and
// reordering a share of the datagrams, each node sending guaranteed and unguaranteed messages to
// all at the LAN rate (20 a second each, or a rate of the caller's) for a time, and reading what
// came each millisecond. Every guaranteed message must arrive once
// and in order from each sender; at the end the node tables must agree. After a warm-up the
// pools of every connection and the allocator's bytes in use are read at intervals and must stay
// within one pool chunk of their first reading; after the connections are gone no thread of
// theirs may remain. The benchmark runs it for minutes, the tests for seconds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test
{

struct SoakSettings
{
    int32_t joiners = 20;
    double seconds = 600.0;
    double loss = 0.05;
    double reorder = 0.05;
    uint32_t seed = 20261004;
    // How often each node sends its pair of messages (one guaranteed, one not, or the guaranteed
    // one alone) to all.
    double messagesPerSecond = 20.0;
    bool unguaranteed = true;
    // The first reading after this long, then one each interval (a minute each, at most a
    // quarter of the run).
    double warmUp = 60.0;
    double interval = 60.0;
};

struct SoakResult
{
    // What went wrong first, empty when nothing did.
    std::string failure;
    int64_t guaranteedSent = 0;
    int64_t guaranteedReceived = 0;
    int64_t unguaranteedSent = 0;
    int64_t unguaranteedReceived = 0;
    // Guaranteed messages that came twice or out of their sender's order.
    int64_t misordered = 0;
    int32_t readings = 0;
    // The most any pool of one connection grew, in chunks of that pool, and the most the bytes
    // in use grew, both since the first reading; the bytes of the largest pool chunk.
    double poolGrowthChunks = 0.0;
    int64_t bytesGrowth = 0;
    int64_t chunkBytes = 0;
    // One-way latency of the guaranteed messages, milliseconds.
    double p50Ms = 0.0;
    double p99Ms = 0.0;
    int32_t threadsLeft = 0;
    int64_t datagramsLost = 0;
    int64_t datagramsReordered = 0;
};

SoakResult RunTransportSoak(const SoakSettings& settings);

// The bytes the allocator has handed out and not taken back: the sanitizer's count where one
// runs, else the C library's.
int64_t AllocatedBytes();
// The threads of this process now.
int32_t ThreadCount();
// The value at a share (0 to 1) of sorted samples; 0 for none.
double Percentile(std::vector<double> samples, double share);

} // namespace test
