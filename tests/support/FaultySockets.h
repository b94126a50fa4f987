// A socket layer between the transport and the system's sockets that makes a bad network on
// loopback, from a fixed seed: it loses a share of the datagrams sent, holds some back until a
// later one has gone (reordering), sends some twice, cuts stream sends and reads short at any
// byte, answers "would block" to a share of stream sends and reads, fails chosen calls with
// chosen codes, hands in datagrams of a test's own, and records every datagram with its size,
// source, destination and fate. Every connection of a test may share one; their threads may
// call it at once. It needs no privileges.
#pragma once

#include "engine/network/SocketLayer.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <vector>

namespace test
{

enum class SocketCall
{
    Startup,
    Open,
    Bind,
    Listen,
    Accept,
    Connect,
    Send,
    SendTo,
    Receive,
    ReceiveFrom,
    Count,
};

struct SocketFaults
{
    // Shares of the datagrams sent: lost (the sender is told they went), held back until the
    // next datagram of any socket has gone (or 20 ms have passed), sent twice.
    double loss = 0.0;
    double reorder = 0.0;
    double duplicate = 0.0;
    // Share of the datagrams that arrive which are read and dropped, as if lost on the way in.
    double receiveLoss = 0.0;
    // Shares of the stream sends and reads cut short at a random byte, and answered "would block".
    double cutSends = 0.0;
    double cutReads = 0.0;
    double wouldBlock = 0.0;
    uint32_t seed = 1;
};

enum class DatagramFate
{
    Sent,
    Lost,
    // Held back, then sent after a later one.
    Reordered,
    // Sent twice (recorded once).
    Duplicated,
    // Handed in by the test; it never passed a socket.
    Injected,
};

struct RecordedDatagram
{
    WSAddress from;
    WSAddress to;
    int32_t size = 0;
    DatagramFate fate = DatagramFate::Sent;
    std::vector<uint8_t> bytes;
};

class FaultySockets : public SocketLayer
{
public:
    explicit FaultySockets(const SocketFaults& faults = {});
    // Sends what is still held back.
    ~FaultySockets() override;

    void SetFaults(const SocketFaults& faults);
    // The next call of that kind (on that socket, or on any for kInvalidSocket) fails with code.
    void FailNext(SocketCall call, int code, SocketHandle socket = kInvalidSocket);
    // Every datagram sent to that address fails with code; 0 ends it.
    void FailSendsTo(const WSAddress& to, int code);
    // The stream takes at most bytes more and then answers "would block"; -1 lifts the limit.
    void LimitSends(SocketHandle socket, int64_t bytes);
    // A datagram for the socket's next reads, ahead of what the system holds, as if from `from`.
    void Inject(SocketHandle socket, const WSAddress& from, const uint8_t* bytes, int32_t size);
    // Keeps a copy of each datagram's bytes (on by default).
    void KeepBytes(bool keep);
    // Keeps a record of each datagram at all (on by default); the counts of their fates are
    // kept either way.
    void KeepRecord(bool keep);

    std::vector<RecordedDatagram> Datagrams() const;
    int32_t CountFate(DatagramFate fate) const;
    int32_t CountCalls(SocketCall call) const;
    void ClearRecord();

    bool Startup() override;
    void Cleanup() override;
    SocketHandle Open(bool stream) override;
    bool Close(SocketHandle socket) override;
    bool ShutdownSend(SocketHandle socket) override;
    bool SetOption(SocketHandle socket, SocketOption option, bool on) override;
    bool GetOption(SocketHandle socket, SocketOption option, bool& on) override;
    bool Bind(SocketHandle socket, const WSAddress& address) override;
    bool Listen(SocketHandle socket, int backlog) override;
    SocketHandle Accept(SocketHandle socket, WSAddress& peer) override;
    bool Connect(SocketHandle socket, const WSAddress& address) override;
    int64_t Send(SocketHandle socket, const void* data, size_t size) override;
    int64_t SendTo(SocketHandle socket, const void* data, size_t size, const WSAddress& to) override;
    int64_t Receive(SocketHandle socket, void* destination, size_t size) override;
    int64_t ReceiveFrom(SocketHandle socket, void* destination, size_t size, WSAddress& from) override;
    int PollReadable(const SocketHandle* sockets, size_t count, bool* readable) override;
    int PollWritable(const SocketHandle* sockets, size_t count, bool* writable) override;
    bool LocalAddress(SocketHandle socket, WSAddress& address) override;
    bool PeerAddress(SocketHandle socket, WSAddress& address) override;

private:
    struct PendingFailure
    {
        SocketCall call;
        SocketHandle socket;
        int code;
    };
    struct HeldDatagram
    {
        SocketHandle socket;
        WSAddress to;
        std::vector<uint8_t> bytes;
        std::chrono::steady_clock::time_point since;
    };
    struct InjectedDatagram
    {
        WSAddress from;
        std::vector<uint8_t> bytes;
    };

    // Under the lock: counts the call and takes a failure waiting for it (setting the error).
    bool TakeFailure(SocketCall call, SocketHandle socket);
    bool Chance(double share);
    void Record(SocketHandle socket, const WSAddress& to, const void* data, size_t size, DatagramFate fate);
    // Sends the held datagrams (all, or those held 20 ms and more); outside the lock.
    void ReleaseHeld(bool all);

    SocketLayer& mSystem;
    mutable std::mutex mMutex;
    SocketFaults mFaults;
    std::mt19937 mRandom;
    std::vector<PendingFailure> mFailures;
    std::vector<std::pair<WSAddress, int>> mFailingDestinations;
    std::map<SocketHandle, int64_t> mSendLimits;
    std::map<SocketHandle, std::deque<InjectedDatagram>> mInjected;
    std::vector<HeldDatagram> mHeld;
    std::vector<RecordedDatagram> mRecord;
    int32_t mCalls[static_cast<int32_t>(SocketCall::Count)] = {};
    int32_t mFates[5] = {};
    bool mKeepBytes = true;
    bool mKeepRecord = true;
};

} // namespace test
