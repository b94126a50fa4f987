// The server list's side of the server query: the search object that NetComm owns, the status
// text of the search and the "server list changed" flag that the menus read, the ping of each
// found server, and the list's sort order. The search's receiver thread adds results and sets
// the text and the flag, so both are guarded here; everything else runs on the main thread.
#pragma once

#include "app/net/ServerQuery.h"
#include "app/net/ServerQueryGlue.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace qorv
{

struct NetCommSearch
{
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
};

} // namespace qorv
