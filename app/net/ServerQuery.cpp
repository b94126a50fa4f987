/*
 * Runs two independent jobs over UDP, each on its own threads: answering search datagrams for a
 * hosting game, and sending a search and gathering what comes back. The responder thread waits,
 * reads, lets BuildAnswer collect the fields key by key through the value provider, and sends the
 * text to the asker. A search has a sender and a receiver sharing one socket; the receiver reads
 * after the sender is done, stores valid answers under the results lock and reports their index.
 * Keys are read without a lock, so add them before the responder starts.
 */
#include "app/net/ServerQuery.h"

#include "engine/network/WSAddress.h"
#include "engine/util/HiResTimer.h"
#include "framework/network/HostPort.h"
#include "framework/network/Win32Socket.h"
#include "framework/ResourceManager.h"
#include "platform/Settings.h"
#include "platform/SocketAddress.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace qorv
{
namespace
{

constexpr uint32_t kWaitMs = 100;

// Waits at most kWaitMs for a datagram; true when one may be read.
bool WaitForDatagram(network::Socket& socket)
{
    auto* system = dynamic_cast<network::Win32Socket*>(&socket);
    if (system == nullptr)
    {
        // Another kind of socket has no handle to wait on here, so the sleep paces the loop and
        // the caller simply tries the read. A read that brings nothing returns 0, and the caller
        // goes round again.
        std::this_thread::sleep_for(std::chrono::milliseconds(kWaitMs));
        return true;
    }
    return platform::WaitForSocket(system->getSocketHandle(), platform::SocketWait::Readable, kWaitMs) == 1;
}

// Seconds on the one high-resolution counter.
double NowSeconds()
{
    static HiResCounter& counter = SystemHiResCounter();
    const uint64_t frequency = counter.Frequency();
    return frequency != 0 ? static_cast<double>(counter.Read()) / static_cast<double>(frequency) : 0.0;
}

} // namespace

ServerQuerySettings ServerQuerySettings::FromSettingsFile()
{
    ServerQuerySettings settings;
    ParseDottedAddress(platform::ReadSetting("BindAddress").c_str(), settings.bindAddress);
    const std::string port = platform::ReadSetting("ServerSearchPort");
    std::string host;
    uint16_t value = 0;
    // The leading colon gives an empty host, so the setting passes through the same port parsing
    // as an address. If that fails or yields 0, the default search port stays.
    if (network::splitHostPort(":" + port, host, value) && value != 0)
        settings.searchPort = value;
    return settings;
}

ServerQuery::ServerQuery(ValueProvider provider, ProgressHandler progress, ServerQuerySettings settings)
    : mProvider(std::move(provider)), mProgress(std::move(progress)), mSettings(settings),
      mSockets(ResourceManager::getInstance().createResource<network::SocketManager>("network::Win32SocketManager",
                                                                                  ResourceId()))
{
    // The default maker. A replacement must be set before StartResponder or StartSearch, which
    // make their sockets through it at once.
    mSocketMaker = [](network::SocketManager& sockets, const network::Address& local) {
        return sockets.createSocket(local);
    };
}

// The threads work on this object through its pointer, so they are joined before any member goes
// away. Destroying a std::thread that is still joinable would end the program.
ServerQuery::~ServerQuery()
{
    StopResponder();
    StopSearch();
}

void ServerQuery::AddKey(int32_t key)
{
    mKeys.push_back(key);
}

SafePointer<network::Socket> ServerQuery::MakeSocket(uint16_t port)
{
    if (!mSockets.isValid())
        return SafePointer<network::Socket>();
    const uint8_t* b = mSettings.bindAddress;
    return mSocketMaker(*mSockets.get(), network::ipv4Address({b[0], b[1], b[2], b[3]}, port));
}

bool ServerQuery::StartResponder(int32_t first, int32_t end)
{
    if (mResponderSocket.isValid())
        return false;
    for (int32_t port = first; port < end; ++port)
    {
        // Keeps the 16-bit cast below from wrapping: 65537 would otherwise become port 1.
        if (port <= 0 || port > 65535)
            continue;
        SafePointer<network::Socket> socket = MakeSocket(static_cast<uint16_t>(port));
        if (!socket.isValid())
            continue;
        mResponderSocket = socket;
        mResponderPort = static_cast<uint16_t>(port);
        // Set before the thread exists, because RunResponder leaves its loop as soon as it reads
        // false.
        mResponderRunning = true;
        mResponder = std::thread([this] { RunResponder(); });
        return true;
    }
    return false;
}

// The thread uses the socket without a lock, so the order is flag, join, then release. A valid
// mResponderSocket is also what marks the responder as started, so after this StartResponder may
// run again.
bool ServerQuery::StopResponder()
{
    if (!mResponderSocket.isValid())
        return false;
    mResponderRunning = false;
    if (mResponder.joinable())
        mResponder.join();
    mResponderSocket = SafePointer<network::Socket>();
    mResponderPort = 0;
    return true;
}

bool ServerQuery::BuildAnswer(const uint8_t* data, size_t size, const std::string& source, double now,
                              char (&reply)[kServerAnswerSize])
{
    if (!IsSearchRequest(data, size))
        return false;
    Source& seen = mSources[source];
    // A fixed window per source: if it opens at 5.0, ten answers may go out before 6.0, the
    // eleventh request at 5.9 gets none, and one at 6.0 opens a new window. A time before the
    // window's start also opens a new one, so a clock that went back can't silence a source.
    if (now - seen.windowStart >= 1.0 || now < seen.windowStart)
    {
        seen.windowStart = now;
        seen.answers = 0;
    }
    if (seen.answers >= kAnswersPerSecond)
        return false;
    std::memset(mServerData, 0, sizeof mServerData);
    std::strcpy(mServerData, kServerReplyTag);
    for (const int32_t key : mKeys)
    {
        // The provider learns through GetCurrentKey which value is wanted. If it appends nothing,
        // the reply just lacks that key.
        mCurrentKey = key;
        if (mProvider)
            mProvider(*this);
    }
    // Never more than the request: a forged source cannot make this machine send more than it got.
    if (std::strlen(mServerData) + 1 > size)
        return false;
    // Counted once the reply has passed the size check, so a reply held back as too long uses up
    // none of the source's ten.
    ++seen.answers;
    std::memcpy(reply, mServerData, sizeof reply);
    return true;
}

void ServerQuery::RunResponder()
{
    while (mResponderRunning)
    {
        if (!WaitForDatagram(*mResponderSocket.get()))
            continue;
        uint8_t buffer[kServerAnswerSize] = {};
        const uint64_t received = mResponderSocket->receive(buffer, sizeof buffer, nullptr);
        if (received == 0)
            continue;
        std::string source;
        // The read left the asker's address in the socket. It names the source for the limit and
        // is also where the send below goes.
        mSockets->addressToString(mResponderSocket->getAddress(), source);
        char reply[kServerAnswerSize];
        if (BuildAnswer(buffer, static_cast<size_t>(received), source, NowSeconds(), reply))
            mResponderSocket->send(reply, std::strlen(reply) + 1, 0);
        // Sources not heard from for a while are forgotten, so the table stays small.
        if (mSources.size() > 1024)
            mSources.clear();
    }
}

void ServerQuery::StartSearch(const std::string& host, int32_t first, int32_t end)
{
    if (mSearching)
        return;
    // A search that ended by itself leaves its threads joinable, and assigning a new std::thread
    // over one of those would end the program.
    JoinSearch();
    mSearchSocket = MakeSocket(mSettings.searchPort);
    if (!mSearchSocket.isValid())
        return; // nothing can be sent or heard: the search ends at once
    mSearching = true;
    // Must follow JoinSearch, which lowers this flag. All three flags are set before the threads
    // start, since both threads use them at once.
    mSearchRunning = true;
    mSearchSent = false;
    mReceiver = std::thread([this] { RunSearchReceiver(); });
    mSender = std::thread([this, host, first, end] { RunSearchSender(host, first, end); });
}

void ServerQuery::RunSearchSender(std::string host, int32_t first, int32_t end)
{
    // Padded to the largest reply, so that no responder answers with more than it was sent.
    char request[kServerAnswerSize] = {};
    std::strcpy(request, kServerSearchText);
    const bool broadcast = host == kLocalNetworkHost;
    struct Done
    {
        // The destructor raises the flag on every way out, including the early return for a host
        // that does not resolve. Without it the receiver would keep waiting for the sender.
        std::atomic<bool>& sent;
        ~Done() { sent = true; }
    } done{mSearchSent};
    // One host is looked up once; a name that does not resolve gets nothing sent.
    platform::Ipv4Endpoint target;
    if (!broadcast)
    {
        network::Address address;
        // The port 0 only completes the host:port form; the loop below puts in the real port for
        // each send.
        if (!mSockets->resolveAddress(host + ":0", address) ||
            !platform::DecodeIpv4SocketAddress(address.getData(), address.getLength(), target))
            return;
    }
    for (int32_t port = first; port < end; ++port)
    {
        if (port <= 0 || port > 65535)
            continue;
        if (broadcast)
            mSearchSocket->setBroadcast(static_cast<uint16_t>(port));
        else
            mSearchSocket->setAddress(network::ipv4Address(target.address, static_cast<uint16_t>(port)));
        mSearchSocket->send(request, sizeof request, 0);
    }
}

void ServerQuery::RunSearchReceiver()
{
    // Taken before the wait for the sender, so the time spent looking up the host and sending
    // counts towards the ten seconds.
    const double start = NowSeconds();
    // A read sets the socket's address, which the sender sets for each send: answers wait in the
    // socket until the sender is done.
    while (mSearchRunning && !mSearchSent)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    while (mSearchRunning && NowSeconds() - start < kSearchSeconds)
    {
        if (!WaitForDatagram(*mSearchSocket.get()))
            continue;
        uint8_t buffer[kServerAnswerSize];
        const uint64_t received = mSearchSocket->receive(buffer, sizeof buffer, nullptr);
        if (received == 0)
            continue;
        std::string text;
        std::string host;
        uint16_t port = 0;
        if (!mSockets->addressToString(mSearchSocket->getAddress(), text) || !network::splitHostPort(text, host, port))
            continue;
        auto answer = std::make_unique<char[]>(kServerAnswerSize);
        char(&bytes)[kServerAnswerSize] = *reinterpret_cast<char(*)[kServerAnswerSize]>(answer.get());
        if (!StoreServerAnswer(buffer, static_cast<size_t>(received), host.c_str(), bytes))
            continue;
        int32_t index = 0;
        {
            std::lock_guard<std::mutex> lock(mResultsLock);
            // Indexes run 0, 1, 2 without gaps, because entries are removed only all together by
            // ClearResults, after which counting starts at 0 again. A server that answers twice
            // gets two entries.
            index = static_cast<int32_t>(mResults.size());
            mResults[index] = std::move(answer);
        }
        // Called after the lock is released, so the handler can read the new result: the getters
        // take the same mutex, which is not recursive.
        if (mProgress)
            mProgress(*this, 0, index);
    }
    // The receiver's last step. From here on StartSearch and ReleaseFinishedSearch take the search
    // as finished and join its threads.
    mSearching = false;
}

// The receiver sees the lowered flag after at most one wait; the sender doesn't look at it, so its
// join lasts until the range has been sent. Must not run on either search thread, so the progress
// handler must not call StopSearch: a thread can't join itself.
void ServerQuery::JoinSearch()
{
    mSearchRunning = false;
    if (mSender.joinable())
        mSender.join();
    if (mReceiver.joinable())
        mReceiver.join();
    mSearchSocket = SafePointer<network::Socket>();
}

bool ServerQuery::StopSearch()
{
    JoinSearch();
    mSearching = false;
    return true;
}

bool ServerQuery::ReleaseFinishedSearch()
{
    if (!mSearching)
        JoinSearch();
    return mSearching;
}

bool ServerQuery::AppendIntField(int32_t key, int32_t value, char* target)
{
    // The qualified name is needed, as the member of the same name hides the free function. A
    // caller's target must really hold kServerAnswerSize bytes, since that is the capacity passed
    // on.
    return qorv::AppendIntField(target != nullptr ? target : mServerData, kServerAnswerSize, key, value);
}

bool ServerQuery::AppendTextField(int32_t key, const char* text, char* target)
{
    return qorv::AppendTextField(target != nullptr ? target : mServerData, kServerAnswerSize, key, text);
}

int32_t ServerQuery::GetIntField(int32_t index, int32_t key, int32_t defaultValue) const
{
    std::lock_guard<std::mutex> lock(mResultsLock);
    const auto found = mResults.find(index);
    if (found == mResults.end())
        return defaultValue;
    return ReadIntField(found->second.get(), kServerAnswerSize, key, defaultValue);
}

// The value is copied into out while the lock is held, so the returned text outlives a later
// ClearResults. The result is either out or the caller's own defaultValue pointer.
const char* ServerQuery::GetTextField(int32_t index, int32_t key, const char* defaultValue,
                                      char (&out)[kServerValueSize]) const
{
    std::lock_guard<std::mutex> lock(mResultsLock);
    const auto found = mResults.find(index);
    if (found == mResults.end())
        return defaultValue;
    return ReadTextField(found->second.get(), kServerAnswerSize, key, defaultValue, out);
}

size_t ServerQuery::GetResultCount() const
{
    std::lock_guard<std::mutex> lock(mResultsLock);
    return mResults.size();
}

void ServerQuery::ClearResults()
{
    std::lock_guard<std::mutex> lock(mResultsLock);
    mResults.clear();
}

std::string ServerQuery::GetResult(int32_t index) const
{
    std::lock_guard<std::mutex> lock(mResultsLock);
    const auto found = mResults.find(index);
    return found != mResults.end() ? std::string(found->second.get()) : std::string();
}

} // namespace qorv
