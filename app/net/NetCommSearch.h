// The server list's side of the server query: the search object that NetComm owns, the status
// text of the search and the "server list changed" flag that the menus read, the ping of each
// found server, and the list's sort order. The search's receiver thread adds results and sets
// the text and the flag, so both are guarded here; everything else runs on the main thread.
#pragma once

#include "app/net/ServerQuery.h"
#include "app/net/ServerQueryGlue.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qorv
{

struct NetCommSearch
{
    ~NetCommSearch();
    // The round trip to a found server's address in milliseconds, 0 until it is measured: the
    // first ask starts the measurement on a thread of its own (a ping waits up to 3 s, which
    // the menus do not), and its answer marks the list changed.
    uint32_t MeasuredPing(const std::string& address);
    // A new search measures again: the pings under way are cancelled and waited for.
    void ForgetPings();

    // Made on first use with the progress handler and the query keys.
    ServerQuery& Query();
    // The progress handler: result index was added.
    void OnResultAdded(ServerQuery& query, int32_t index);

    std::string GetStatusText() const;
    void SetStatusText(const std::string& text);

    std::unique_ptr<ServerQuery> mQuery;
    mutable std::mutex mTextLock;
    std::string mStatusText;
    std::atomic<bool> mListChanged{false};
    bool mSortDescending = false;
    // The round trip to a found server; the query's ping unless a test hands in its own.
    ServerPinger mPinger;
    std::mutex mPingLock;
    std::map<std::string, uint32_t> mPings;
    std::vector<std::thread> mPingThreads;
    std::atomic<bool> mCancelPings{false};
};

} // namespace qorv
