/*
 * Wraps the system's socket layer and decides, call by call, whether to pass the call on, change
 * it or answer it here. A call that can be made to fail first looks for a failure queued by the
 * test, then draws its random faults, then goes to the system. One mutex guards the queues, the
 * generator, the limits and the records; sends and reads drop it before they reach the system.
 * Datagrams held back by SendTo leave through ReleaseHeld, which a later send, a readable poll or
 * the destructor runs. The generator is shared by all sockets, so a seed repeats its faults only
 * when the calls come in the same order.
 */
#include "support/FaultySockets.h"

#include "platform/NetworkError.h"

#include <algorithm>

namespace test
{

namespace
{

// A datagram held back goes at the latest after this long, so that a quiet sender's last one
// still arrives.
constexpr auto kLongestHold = std::chrono::milliseconds(20);

} // namespace

FaultySockets::FaultySockets(const SocketFaults& faults)
    : mSystem(SystemSocketLayer()), mFaults(faults), mRandom(faults.seed)
{
}

FaultySockets::~FaultySockets()
{
    // Age does not matter here: a datagram still held would otherwise vanish although its sender
    // was told it went.
    ReleaseHeld(true);
}

void FaultySockets::SetFaults(const SocketFaults& faults)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mFaults = faults;
    // Reseeding restarts the sequence, so the same calls made after this draw the same faults,
    // whatever was drawn before.
    mRandom.seed(faults.seed);
}

void FaultySockets::FailNext(SocketCall call, int code, SocketHandle socket)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mFailures.push_back({call, socket, code});
}

void FaultySockets::FailSendsTo(const WSAddress& to, int code)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // The old entry goes first, so that an endpoint has one code at most: a new code replaces the
    // old one, and 0 leaves none.
    std::erase_if(mFailingDestinations, [&to](const auto& entry) { return entry.first.SameEndpoint(to); });
    if (code != 0)
        mFailingDestinations.emplace_back(to, code);
}

void FaultySockets::LimitSends(SocketHandle socket, int64_t bytes)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // A limit of 0 is kept as a limit: the next send that is not empty is then answered "would
    // block".
    if (bytes < 0)
        mSendLimits.erase(socket);
    else
        mSendLimits[socket] = bytes;
}

void FaultySockets::Inject(SocketHandle socket, const WSAddress& from, const uint8_t* bytes, int32_t size)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // The queue has its own copy of the bytes, so the caller's buffer may go at once and KeepBytes
    // affects the record alone.
    mInjected[socket].push_back({from, std::vector<uint8_t>(bytes, bytes + size)});
    WSAddress to;
    mSystem.LocalAddress(socket, to);
    RecordedDatagram recorded{from, to, size, DatagramFate::Injected, {}};
    if (mKeepBytes)
        recorded.bytes.assign(bytes, bytes + size);
    mRecord.push_back(std::move(recorded));
    ++mFates[static_cast<int32_t>(DatagramFate::Injected)];
}

void FaultySockets::KeepBytes(bool keep)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mKeepBytes = keep;
}

void FaultySockets::KeepRecord(bool keep)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mKeepRecord = keep;
}

std::vector<RecordedDatagram> FaultySockets::Datagrams() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mRecord;
}

int32_t FaultySockets::CountFate(DatagramFate fate) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mFates[static_cast<int32_t>(fate)];
}

int32_t FaultySockets::CountCalls(SocketCall call) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mCalls[static_cast<int32_t>(call)];
}

void FaultySockets::ClearRecord()
{
    std::lock_guard<std::mutex> lock(mMutex);
    // The counts of fates and calls run on; a test that wants the calls since this point has to
    // subtract.
    mRecord.clear();
}

// Startup and Open pass kInvalidSocket, as they have no socket yet, so a failure queued for one
// particular socket does not match them.
bool FaultySockets::TakeFailure(SocketCall call, SocketHandle socket)
{
    // Counted before the search, so CountCalls includes the calls that are made to fail.
    ++mCalls[static_cast<int32_t>(call)];
    // The oldest match wins and is used up. With failures queued for socket 5 and then for any
    // socket, a call on 7 takes the second and leaves the first waiting.
    const auto found = std::find_if(mFailures.begin(), mFailures.end(),
                                    [call, socket](const PendingFailure& failure)
                                    {
                                        return failure.call == call &&
                                               (failure.socket == kInvalidSocket || failure.socket == socket);
                                    });
    if (found == mFailures.end())
        return false;
    platform::SetLastNetworkError(found->code);
    mFailures.erase(found);
    return true;
}

bool FaultySockets::Chance(double share)
{
    // A share of 0 draws no number, so a fault that is switched off does not shift the sequence
    // the others see. The draw stays below 1.0, so a share of 1.0 hits each time.
    return share > 0.0 && std::uniform_real_distribution<double>(0.0, 1.0)(mRandom) < share;
}

// The caller holds the lock. The fate is counted before mKeepRecord is looked at, which keeps
// CountFate right when no list is kept.
void FaultySockets::Record(SocketHandle socket, const WSAddress& to, const void* data, size_t size,
                           DatagramFate fate)
{
    ++mFates[static_cast<int32_t>(fate)];
    if (!mKeepRecord)
        return;
    WSAddress from;
    mSystem.LocalAddress(socket, from);
    RecordedDatagram recorded{from, to, static_cast<int32_t>(size), fate, {}};
    if (mKeepBytes)
        recorded.bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    mRecord.push_back(std::move(recorded));
}

// Takes the lock itself, and the mutex is not recursive, so a caller must not hold it. The due
// datagrams are moved out under the lock, in the order they were held, and sent after it. They go
// straight to the system, so they draw no second fault and are not recorded again.
void FaultySockets::ReleaseHeld(bool all)
{
    std::vector<HeldDatagram> due;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        const auto now = std::chrono::steady_clock::now();
        for (auto it = mHeld.begin(); it != mHeld.end();)
        {
            // Without all, one held for 25 ms goes and one held for 5 ms stays for a later call.
            if (all || now - it->since >= kLongestHold)
            {
                due.push_back(std::move(*it));
                it = mHeld.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }
    for (const HeldDatagram& held : due)
        mSystem.SendTo(held.socket, held.bytes.data(), held.bytes.size(), held.to);
}

bool FaultySockets::Startup()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return !TakeFailure(SocketCall::Startup, kInvalidSocket) && mSystem.Startup();
}

void FaultySockets::Cleanup()
{
    mSystem.Cleanup();
}

SocketHandle FaultySockets::Open(bool stream)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (TakeFailure(SocketCall::Open, kInvalidSocket))
            return kInvalidSocket;
    }
    return mSystem.Open(stream);
}

bool FaultySockets::Close(SocketHandle socket)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Cleared before the system closes the socket: from then on the system may give the same
        // handle to a new socket, which must not inherit a limit or injected datagrams.
        mSendLimits.erase(socket);
        mInjected.erase(socket);
    }
    return mSystem.Close(socket);
}

bool FaultySockets::ShutdownSend(SocketHandle socket)
{
    return mSystem.ShutdownSend(socket);
}

bool FaultySockets::SetOption(SocketHandle socket, SocketOption option, bool on)
{
    return mSystem.SetOption(socket, option, on);
}

bool FaultySockets::GetOption(SocketHandle socket, SocketOption option, bool& on)
{
    return mSystem.GetOption(socket, option, on);
}

bool FaultySockets::Bind(SocketHandle socket, const WSAddress& address)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (TakeFailure(SocketCall::Bind, socket))
            return false;
    }
    return mSystem.Bind(socket, address);
}

bool FaultySockets::Listen(SocketHandle socket, int backlog)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (TakeFailure(SocketCall::Listen, socket))
            return false;
    }
    return mSystem.Listen(socket, backlog);
}

SocketHandle FaultySockets::Accept(SocketHandle socket, WSAddress& peer)
{
    {
        // The lock covers the failure check alone, so an accept that waits in the system does not
        // hold up other threads' calls.
        std::lock_guard<std::mutex> lock(mMutex);
        if (TakeFailure(SocketCall::Accept, socket))
            return kInvalidSocket;
    }
    return mSystem.Accept(socket, peer);
}

bool FaultySockets::Connect(SocketHandle socket, const WSAddress& address)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (TakeFailure(SocketCall::Connect, socket))
            return false;
    }
    return mSystem.Connect(socket, address);
}

int64_t FaultySockets::Send(SocketHandle socket, const void* data, size_t size)
{
    // Shrinks in steps: to the stream's limit, to 0 for "would block", then to a random cut. With
    // a limit of 100, a send of 300 is allowed 100 bytes, and a cut makes that 1 to 99.
    size_t allowed = size;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (TakeFailure(SocketCall::Send, socket))
            return -1;
        const auto limit = mSendLimits.find(socket);
        if (limit != mSendLimits.end())
            allowed = static_cast<size_t>(std::min<int64_t>(limit->second, static_cast<int64_t>(size)));
        if (size > 0 && Chance(mFaults.wouldBlock))
            allowed = 0;
        if (allowed > 1 && Chance(mFaults.cutSends))
            allowed = 1 + std::uniform_int_distribution<size_t>(0, allowed - 2)(mRandom);
        // Both a used-up limit and a drawn "would block" end here. An empty send is not blocked
        // and goes on to the system.
        if (size > 0 && allowed == 0)
        {
            platform::SetLastNetworkError(platform::NET_WOULD_BLOCK);
            return -1;
        }
    }
    const int64_t sent = mSystem.Send(socket, data, allowed);
    if (sent > 0)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Looked up again, as the limit may have been changed or erased while the lock was free.
        // It is charged with what the system took: 60 bytes sent under a limit of 100 leave 40.
        const auto limit = mSendLimits.find(socket);
        if (limit != mSendLimits.end())
            limit->second -= sent;
    }
    return sent;
}

int64_t FaultySockets::SendTo(SocketHandle socket, const void* data, size_t size, const WSAddress& to)
{
    DatagramFate fate = DatagramFate::Sent;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (TakeFailure(SocketCall::SendTo, socket))
            return -1;
        for (const auto& [address, code] : mFailingDestinations)
        {
            if (address.SameEndpoint(to))
            {
                platform::SetLastNetworkError(code);
                return -1;
            }
        }
        // Each share applies to what the draws before it left over. With loss 0.1, reorder 0.2 and
        // duplicate 0.5, 10% are lost, 18% reordered, 36% sent twice and 36% sent plainly.
        if (Chance(mFaults.loss))
            fate = DatagramFate::Lost;
        else if (Chance(mFaults.reorder))
            fate = DatagramFate::Reordered;
        else if (Chance(mFaults.duplicate))
            fate = DatagramFate::Duplicated;
        if (fate == DatagramFate::Reordered)
        {
            const auto* bytes = static_cast<const uint8_t*>(data);
            mHeld.push_back({socket, to, std::vector<uint8_t>(bytes, bytes + size), std::chrono::steady_clock::now()});
        }
        if (fate == DatagramFate::Lost || fate == DatagramFate::Reordered)
        {
            // The sender sees a full send with no error. Returning here also skips the release
            // below, so several datagrams held in a row wait together for one that really goes
            // out.
            Record(socket, to, data, size, fate);
            platform::SetLastNetworkError(platform::NET_OK);
            return static_cast<int64_t>(size);
        }
    }
    const int64_t sent = mSystem.SendTo(socket, data, size, to);
    // Saved now, because the second send, the address lookup and the release may each set another
    // error; the caller must see the one that belongs to sent.
    const int code = platform::LastNetworkError();
    if (fate == DatagramFate::Duplicated && sent >= 0)
        mSystem.SendTo(socket, data, size, to);
    {
        // After the send, so that a socket the send bound records its port.
        std::lock_guard<std::mutex> lock(mMutex);
        Record(socket, to, data, size, fate);
    }
    // What was held back goes after this one.
    ReleaseHeld(true);
    platform::SetLastNetworkError(code);
    return sent;
}

int64_t FaultySockets::Receive(SocketHandle socket, void* destination, size_t size)
{
    size_t allowed = size;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (TakeFailure(SocketCall::Receive, socket))
            return -1;
        // The system is not asked, so the data stays there for a later read.
        if (size > 0 && Chance(mFaults.wouldBlock))
        {
            platform::SetLastNetworkError(platform::NET_WOULD_BLOCK);
            return -1;
        }
        // At least one byte is still asked for, since a read of 0 would look like the end of the
        // stream. What is cut off stays for the next read.
        if (allowed > 1 && Chance(mFaults.cutReads))
            allowed = 1 + std::uniform_int_distribution<size_t>(0, allowed - 2)(mRandom);
    }
    return mSystem.Receive(socket, destination, allowed);
}

int64_t FaultySockets::ReceiveFrom(SocketHandle socket, void* destination, size_t size, WSAddress& from)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (TakeFailure(SocketCall::ReceiveFrom, socket))
            return -1;
        const auto injected = mInjected.find(socket);
        if (injected != mInjected.end() && !injected->second.empty())
        {
            InjectedDatagram datagram = std::move(injected->second.front());
            injected->second.pop_front();
            // Already off the queue, so a datagram too big for the buffer is gone and the next
            // read gets the one after it.
            if (datagram.bytes.size() > size)
            {
                platform::SetLastNetworkError(platform::NET_MESSAGE_SIZE);
                return -1;
            }
            std::copy(datagram.bytes.begin(), datagram.bytes.end(), static_cast<uint8_t*>(destination));
            from = datagram.from;
            platform::SetLastNetworkError(platform::NET_OK);
            return static_cast<int64_t>(datagram.bytes.size());
        }
    }
    const int64_t got = mSystem.ReceiveFrom(socket, destination, size, from);
    std::lock_guard<std::mutex> lock(mMutex);
    // Drawn only for datagrams that came from the system; injected ones have returned above, so a
    // test can count on them.
    if (got >= 0 && Chance(mFaults.receiveLoss))
    {
        // Read and gone, as if lost on the way in.
        platform::SetLastNetworkError(platform::NET_WOULD_BLOCK);
        return -1;
    }
    return got;
}

int FaultySockets::PollReadable(const SocketHandle* sockets, size_t count, bool* readable)
{
    // The one place where the longest hold is checked, so a quiet sender's datagram depends on
    // someone polling. It goes before the poll, which may then already see it arrive.
    ReleaseHeld(false);
    const int result = mSystem.PollReadable(sockets, count, readable);
    if (result < 0)
        return result;
    int ready = result;
    std::lock_guard<std::mutex> lock(mMutex);
    for (size_t i = 0; i < count; ++i)
    {
        const auto injected = mInjected.find(sockets[i]);
        // Sockets the system found readable are skipped, so none is counted twice: one ready
        // socket, plus an injected datagram waiting on another, gives 2.
        if (!readable[i] && injected != mInjected.end() && !injected->second.empty())
        {
            readable[i] = true;
            ++ready;
        }
    }
    return ready;
}

int FaultySockets::PollWritable(const SocketHandle* sockets, size_t count, bool* writable)
{
    return mSystem.PollWritable(sockets, count, writable);
}

bool FaultySockets::LocalAddress(SocketHandle socket, WSAddress& address)
{
    return mSystem.LocalAddress(socket, address);
}

bool FaultySockets::PeerAddress(SocketHandle socket, WSAddress& address)
{
    return mSystem.PeerAddress(socket, address);
}

} // namespace test
