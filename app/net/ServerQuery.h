// Finding game servers without the online lobby. A hosting game runs a responder that answers
// the search datagram on the first free UDP port of a range with its settings as key fields; a
// searching game sends the datagram to the broadcast address or to one host on every port of a
// range and collects the answers for about ten seconds. Every socket wait is bounded (100 ms)
// and the threads end on their stop flags.
#pragma once

#include "app/net/ServerPing.h"
#include "app/net/ServerQueryFields.h"
#include "framework/ResourcePointer.h"
#include "framework/SafePointer.h"
#include "framework/network/Address.h"
#include "framework/network/Socket.h"
#include "framework/network/SocketManager.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qorv
{

// Where the query's sockets live: the interface they bind to (all zero: any, else the
// "BindAddress" setting) and the searcher's own port ("ServerSearchPort", 61098 by default).
struct ServerQuerySettings
{
    static constexpr uint16_t kDefaultSearchPort = 61098;
    uint8_t bindAddress[4] = {};
    uint16_t searchPort = kDefaultSearchPort;

    static ServerQuerySettings FromSettingsFile();
};

class ServerQuery
{
public:
    // Appends the value of GetCurrentKey to the reply (AppendIntField or AppendTextField with no
    // target); runs on the responder's thread.
    using ValueProvider = std::function<void(ServerQuery&)>;
    // Kind 0: the result of that index was added; runs on the search's receiver thread.
    using ProgressHandler = std::function<void(ServerQuery&, int32_t kind, int32_t index)>;
    // Makes a bound, non-blocking datagram socket; the socket manager's by default.
    using SocketMaker = std::function<SafePointer<network::Socket>(network::SocketManager&, const network::Address&)>;

    static constexpr int32_t kSearchSeconds = 10;
    // The host of a search of the local network.
    static constexpr const char* kLocalNetworkHost = "255.255.255.255";
    // Answers to one source within a second.
    static constexpr int32_t kAnswersPerSecond = 10;

    ServerQuery(ValueProvider provider, ProgressHandler progress,
                ServerQuerySettings settings = ServerQuerySettings::FromSettingsFile());
    // Stops the responder and the search first.
    ~ServerQuery();
    ServerQuery(const ServerQuery&) = delete;
    ServerQuery& operator=(const ServerQuery&) = delete;

    void SetSocketMaker(SocketMaker maker) { mSocketMaker = std::move(maker); }
    void AddKey(int32_t key);
    int32_t GetCurrentKey() const { return mCurrentKey; }

    // True when the responder was started now on the first port of first up to (not including)
    // end that could be bound; false when it runs already or no port could be bound.
    bool StartResponder(int32_t first, int32_t end);
    bool StopResponder();
    // The responder's port, 0 while it is stopped.
    uint16_t GetResponderPort() const { return mResponderPort; }

    // Starts a search of host (kLocalNetworkHost: the local network) on the ports first up to
    // (not including) end, unless one runs.
    void StartSearch(const std::string& host, int32_t first, int32_t end);
    bool StopSearch();
    // Ends a finished search's threads; whether a search still runs.
    bool ReleaseFinishedSearch();
    bool IsSearching() const { return mSearching.load(); }

    // One field onto target (kServerAnswerSize bytes) or, without one, onto the reply being
    // built. False when it does not fit.
    bool AppendIntField(int32_t key, int32_t value, char* target = nullptr);
    bool AppendTextField(int32_t key, const char* text, char* target = nullptr);

    // The results, guarded by the query's lock; a text is copied into out.
    int32_t GetIntField(int32_t index, int32_t key, int32_t defaultValue) const;
    const char* GetTextField(int32_t index, int32_t key, const char* defaultValue, char (&out)[kServerValueSize]) const;
    size_t GetResultCount() const;
    void ClearResults();
    // The answer stored under index (with the address field); "" when none.
    std::string GetResult(int32_t index) const;

    // The round trip to a result's address (its key-30 text) in milliseconds, 0 on failure;
    // blocks for up to 3 seconds.
    static uint32_t PingAddress(const std::string& text) { return qorv::PingAddress(text); }

    // The reply to a search datagram of size bytes from source at time now (seconds), built into
    // reply; false when it gets none: not a search, shorter than the reply, or the source's
    // answers of the last second are used up. The responder thread's one step; open for tests.
    bool BuildAnswer(const uint8_t* data, size_t size, const std::string& source, double now,
                     char (&reply)[kServerAnswerSize]);

private:
    struct Source
    {
        double windowStart = 0.0;
        int32_t answers = 0;
    };

    SafePointer<network::Socket> MakeSocket(uint16_t port);
    void RunResponder();
    void RunSearchSender(std::string host, int32_t first, int32_t end);
    void RunSearchReceiver();
    void JoinSearch();

    ValueProvider mProvider;
    ProgressHandler mProgress;
    ServerQuerySettings mSettings;
    SocketMaker mSocketMaker;
    // The program's socket manager ("network::Win32SocketManager"); empty when none is registered.
    ResourcePointer<network::SocketManager> mSockets;
    std::vector<int32_t> mKeys;
    int32_t mCurrentKey = 0;
    // Written by the responder's thread alone while it builds a reply.
    char mServerData[kServerAnswerSize] = {};
    std::map<std::string, Source> mSources;

    std::thread mResponder;
    std::atomic<bool> mResponderRunning{false};
    SafePointer<network::Socket> mResponderSocket;
    uint16_t mResponderPort = 0;

    std::thread mSender;
    std::thread mReceiver;
    std::atomic<bool> mSearchRunning{false};
    std::atomic<bool> mSearching{false};
    // Set when the sender is done with the search socket's address; the receiver reads only then.
    std::atomic<bool> mSearchSent{false};
    SafePointer<network::Socket> mSearchSocket;

    mutable std::mutex mResultsLock;
    std::map<int32_t, std::unique_ptr<char[]>> mResults;
};

} // namespace qorv
