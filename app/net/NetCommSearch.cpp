// NetComm's side of the server query: the server list (results of the search read back, a
// search by address, the status text and the sort setting) and the session that this
// machine's responder answers with while it serves.
#include "app/net/NetCommSearch.h"

#include "app/core/Dictionary.h"
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/net/ServerPing.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"

#include <algorithm>

namespace qorv
{
namespace
{

// The short track name of the season race of the scene file; the scene's own name when it has
// none; "" for a scene the list does not hold.
std::string ServedTrackName(const std::string& sceneFile)
{
    const SceneEntry* entry = gSceneList.GetEntry(gSceneList.FindIndexByFile(sceneFile.c_str()));
    // The lookup's index goes into GetEntry untested, so this null check is what covers a scene
    // file the list does not hold.
    if (entry == nullptr)
        return "";
    char name[kServerValueSize];
    // Zero means the value was found. The buffer is read only then, because nothing here has
    // filled it otherwise.
    if (gSceneList.GetSeasonRaceValue(name, sizeof name, "TrackNameShort", entry->mDescription) == 0)
        return name;
    return entry->mDescription;
}

} // namespace

// The ping threads hold this object's address and write into its members, and destroying a
// std::thread that was never joined ends the program. They are therefore joined before any member
// goes.
NetCommSearch::~NetCommSearch()
{
    ForgetPings();
}

// The map entry also marks an address as already asked. The first call stores 0 and starts the
// thread, and later calls return the 0 until the thread replaces it, so repeated reads of the list
// start one ping per address. A ping that fails leaves 0 and is not repeated until ForgetPings
// empties the map.
uint32_t NetCommSearch::MeasuredPing(const std::string& address)
{
    std::lock_guard<std::mutex> lock(mPingLock);
    const auto found = mPings.find(address);
    if (found != mPings.end())
        return found->second;
    mPings[address] = 0;
    // The address is captured by value because the caller's string may be gone when the thread
    // runs.
    mPingThreads.emplace_back(
        [this, address]
        {
            PingSetup setup;
            setup.cancel = &mCancelPings;
            // A reply counts at least 1 ms: a round trip on this machine is quicker than the
            // counter shows, and 0 stands for no reply.
            PingResult reply;
            // Measured without mPingLock, so a menu asking for another server's ping never waits
            // for this one. A reply of 0 ms is stored as 1, one of 14 ms as 14, and a failed ping
            // as 0.
            const uint32_t milliseconds =
                mPinger ? mPinger(address)
                        : (Ping(address, reply, kPingTimeoutMs, kPingDataSize, setup) ? std::max(reply.milliseconds, 1u)
                                                                                         : 0u);
            if (mCancelPings)
                return;
            {
                std::lock_guard<std::mutex> done(mPingLock);
                mPings[address] = milliseconds;
            }
            mListChanged = true;
        });
    return 0;
}

// The threads are moved out under the lock but joined without it: a finishing ping takes mPingLock
// to store its answer, and joining while holding the lock would deadlock.
void NetCommSearch::ForgetPings()
{
    std::vector<std::thread> running;
    {
        std::lock_guard<std::mutex> lock(mPingLock);
        running.swap(mPingThreads);
        mPings.clear();
    }
    mCancelPings = true;
    for (std::thread& thread : running)
        thread.join();
    // Lowered only after every join. Lowered earlier, a running ping could miss the cancel; left
    // raised, the next search's pings would drop their answers.
    mCancelPings = false;
}

ServerQuery& NetCommSearch::Query()
{
    if (mQuery == nullptr)
    {
        mQuery = std::make_unique<ServerQuery>(
            nullptr, [this](ServerQuery& query, int32_t kind, int32_t index) {
                if (kind == 0)
                    OnResultAdded(query, index);
            });
        // The keys are added before the reference is first handed out, so every search started
        // through it has them.
        for (const int32_t key : kServerQueryKeys)
            mQuery->AddKey(key);
    }
    return *mQuery;
}

void NetCommSearch::OnResultAdded(ServerQuery& query, int32_t index)
{
    mListChanged = true;
    char address[kServerValueSize];
    // The returned pointer is what gets used, not the buffer, with an empty text as the fallback.
    const char* host = query.GetTextField(index, kServerAddressKey, "", address);
    char text[kServerValueSize + 16];
    FormatOut(text, sizeof text, "Added %s", host);
    // The formatted text is what is looked up; the dictionary's lookup writes only into text.
    char translated[kServerAnswerSize];
    gDictionary.Lookup(text, translated, sizeof translated);
    SetStatusText(translated);
}

std::string NetCommSearch::GetStatusText() const
{
    std::lock_guard<std::mutex> lock(mTextLock);
    return mStatusText;
}

void NetCommSearch::SetStatusText(const std::string& text)
{
    std::lock_guard<std::mutex> lock(mTextLock);
    mStatusText = text;
}

ServerQuery& NetComm::GetSearchQuery()
{
    return mSearch->Query();
}

bool NetComm::GetSearchResult(int32_t index, NetSessionInfo& record, char* trackName, size_t trackNameSize,
                              bool& closed)
{
    ServerQuery& query = mSearch->Query();
    if (index < 0 || static_cast<size_t>(index) >= query.GetResultCount())
    {
        DIALOG_ASSERT_TEXT(false, "Server search result index out of range");
        return false;
    }
    return ReadServerResult(query.GetResult(index), record, trackName, trackNameSize, closed,
                            [this](const std::string& address) { return mSearch->MeasuredPing(address); });
}

void NetComm::SearchAddress(const char* text)
{
    std::string host;
    int32_t first = 0;
    int32_t end = 0;
    SearchAddressRange(text != nullptr ? text : "", gPlrFile.MULTI_lan_search_port_start.Get(),
                       gPlrFile.MULTI_lan_search_port_end.Get(), host, first, end);
    ServerQuery& query = mSearch->Query();
    // The old search stops before the list is emptied, so its results do not land in the new list.
    // ForgetPings may block until the running pings give up.
    query.StopSearch();
    query.ClearResults();
    mSearch->ForgetPings();
    query.StartSearch(host, first, end);
    mSearch->mListChanged = true;
}

void NetComm::SearchLocalNetwork()
{
    ServerQuery& query = mSearch->Query();
    query.StopSearch();
    query.ClearResults();
    mSearch->ForgetPings();
    query.StartSearch(ServerQuery::kLocalNetworkHost, gPlrFile.MULTI_lan_search_port_start.Get(),
                      gPlrFile.MULTI_lan_search_port_end.Get());
    mSearch->mListChanged = true;
}

void NetComm::StopServerSearch()
{
    mSearch->Query().StopSearch();
}

bool NetComm::IsSearchingServers() const
{
    // Reads mQuery directly, so asking before the first search answers false without creating the
    // query.
    return mSearch->mQuery != nullptr && mSearch->mQuery->IsSearching();
}

void NetComm::SetServerSort(int32_t column, bool toggle, bool refresh)
{
    PFDataInt& stored = gPlrFile.MULTI_game_list_sort_method;
    // Compares with the stored column, so it must come before Set. With column 2 stored and
    // descending, toggling 2 turns it ascending, while toggling 5 selects 5 and starts descending.
    if (toggle)
        mSearch->mSortDescending = column == stored.Get() ? !mSearch->mSortDescending : true;
    stored.Set(column);
    // ReleaseFinishedSearch stands first so that it runs even when refresh is true.
    if (mSearch->Query().ReleaseFinishedSearch() || refresh)
        mSearch->mListChanged = true;
}

bool NetComm::IsServerSortDescending() const
{
    return mSearch->mSortDescending;
}

bool NetComm::TakeServerListChanged()
{
    // Reads and clears in one step, so a change the receiver thread reports in between is not
    // lost.
    return mSearch->mListChanged.exchange(false);
}

std::string NetComm::GetLobbyStatusText() const
{
    return mSearch->GetStatusText();
}

void NetComm::SetLobbyStatusText(const std::string& text)
{
    mSearch->SetStatusText(text);
}

uint32_t NetComm::MeasuredServerPing(const std::string& address)
{
    return mSearch->MeasuredPing(address);
}

void NetComm::SetSearchPinger(ServerPinger pinger)
{
    mSearch->mPinger = std::move(pinger);
}

void NetComm::PublishServerAnswer()
{
    NetSessionInfo session;
    GetSessionInfo(session);
    ServerAnswerState state;
    state.dedicated = IsDedicated();
    state.acceptingJoins = IsAcceptingJoins();
    // The state carries only whether a password is set, not its text.
    state.passwordSet = !GetPassword().empty();
    state.trackName = ServedTrackName(session.GetText(NetSessionInfo::kFieldScene));
    // A dedicated server's own race length comes with the dedicated server.
    state.raceMinutes = static_cast<int32_t>(session.Get(NetSessionInfo::kFieldRaceMinutes));
    state.raceLaps = static_cast<int32_t>(session.Get(NetSessionInfo::kFieldRaceLaps));
    mImpl->mLanHost.Publish(session, state);
}

} // namespace qorv
