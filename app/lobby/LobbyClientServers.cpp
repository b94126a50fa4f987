// The lobby client's server list with its pings, and the announcement of this program as a
// server with its status replies.
#include "app/lobby/LobbyClient.h"

#include "app/net/NetComm.h"

#include <algorithm>

namespace qorv
{

void LobbyClient::RequestServers()
{
    SendMessage(m_filter);
}

const LobbyServerRecord* LobbyClient::GetServer(uint32_t serverId) const
{
    const auto found = m_servers.find(serverId);
    return found != m_servers.end() ? found->second.record : nullptr;
}

// m_servers holds bare pointers to the records that m_serverRecords owns, so it is emptied first.
// Pointers handed out by GetServer or to m_onServerEntry end here.
void LobbyClient::ClearServerRecords()
{
    m_servers.clear();
    m_serverRecords.clear();
}

void LobbyClient::HandleServerMessage(const LobbyEvent& event)
{
    switch (event.mId)
    {
    case LOBBYEVT_SERVER_LIST_BEGIN:
        if (m_callbacks.m_onServerListBegin)
            m_callbacks.m_onServerListBegin();
        // The records stay: the menus may still hold them until the list is cleared.
        m_servers.clear();
        break;
    case LOBBYEVT_SERVER:
    {
        // The bound counts the records of all lists since the last clear, as a new list keeps the
        // old ones: after a list of 3000, the next gets 1096 entries in.
        if (m_serverRecords.size() >= kMaxServerRecords)
        {
            ++m_droppedMessages;
            break;
        }
        m_serverRecords.push_back(std::make_unique<LobbyServerRecord>(event.mRecord));
        const LobbyServerRecord* record = m_serverRecords.back().get();
        // The -1 stands for a ping not measured yet; SchedulePings calls again with the result.
        if (m_callbacks.m_onServerEntry)
            m_callbacks.m_onServerEntry(static_cast<int32_t>(record->mServerId), record, -1);
        m_servers.emplace(record->mServerId, ServerEntry{record, 0});
        auto work = std::make_unique<PingWork>();
        work->job.serverID = static_cast<int32_t>(record->mServerId);
        work->job.address = record->mAddress;
        m_pingJobs.push_back(std::move(work));
        break;
    }
    case LOBBYEVT_SERVER_LIST_END:
        if (m_callbacks.m_onServerListEnd)
            m_callbacks.m_onServerListEnd();
        break;
    case LOBBYEVT_STATUS_POLL:
    {
        if (!m_announced)
            break;
        LobbyRequest status;
        status.mId = LOBBYREQ_STATUS;
        status.mStatus.mTrackName = m_announcedTrack.substr(0, kLobbyMaxText);
        // One is taken off the count before the clamp to 0..63: 5 is sent as 4, 0 becomes -1 and
        // goes out as 0, and 70 goes out as 63.
        const int32_t players = (m_playerCount ? m_playerCount() : gNetComm.GetNumPlayers()) - 1;
        status.mStatus.mPlayerCount = static_cast<uint32_t>(std::clamp(players, 0, 63));
        status.mStatus.mSessionType = static_cast<uint32_t>(m_announcedSessionType) & 0xFF;
        SendMessage(status);
        break;
    }
    default:
        break;
    }
}

int32_t LobbyClient::RunningPingThreads() const
{
    int32_t running = 0;
    for (const auto& work : m_pingJobs)
    {
        if (work->thread.joinable() && !work->done.load(std::memory_order_acquire))
            ++running;
    }
    return running;
}

// The first pass joins finished pings and reports them, the second starts waiting jobs up to the
// limit: if 3 of 10 started pings are done, 3 new ones can start in the same call. A job without a
// joinable thread has not started, since a joined one is erased at once.
void LobbyClient::SchedulePings()
{
    if (!m_callbacks.m_onServerEntry)
        return;
    int32_t running = 0;
    for (auto it = m_pingJobs.begin(); it != m_pingJobs.end();)
    {
        PingWork& work = **it;
        if (!work.thread.joinable())
        {
            ++it;
            continue;
        }
        if (!work.done.load(std::memory_order_acquire))
        {
            ++running;
            ++it;
            continue;
        }
        // The join has to come before the erase, as destroying a joinable std::thread ends the
        // program.
        work.thread.join();
        const auto found = m_servers.find(static_cast<uint32_t>(work.job.serverID));
        if (found != m_servers.end())
        {
            found->second.ping = work.job.result;
            m_callbacks.m_onServerEntry(work.job.serverID, found->second.record, static_cast<int32_t>(work.job.result));
        }
        it = m_pingJobs.erase(it);
    }
    PingSetup setup;
    setup.cancel = &m_cancelPings;
    for (auto& work : m_pingJobs)
    {
        if (running >= m_maxPingThreads)
            break;
        if (work->thread.joinable())
            continue;
        PingWork* job = work.get();
        // The thread gets a bare pointer to its work, which stays put on the heap while the list
        // changes, and its own copy of the pinger, so SetPinger does not touch a running ping. The
        // release store makes the result visible to the acquire load above.
        work->thread = std::thread([job, pinger = m_pinger, setup] {
            pinger(job->job, setup);
            job->done.store(true, std::memory_order_release);
        });
        ++running;
    }
}

void LobbyClient::StopPings()
{
    // Each ping sees the flag within its next wait slice; its job lives until it is joined.
    m_cancelPings.store(true, std::memory_order_release);
    for (auto& work : m_pingJobs)
    {
        if (work->thread.joinable())
            work->thread.join();
    }
    m_pingJobs.clear();
    // Lowered only after all the joins; left up, it would cancel the pings of the next list too.
    m_cancelPings.store(false, std::memory_order_release);
}

// From here on status polls are answered, with the track and session type copied here.
void LobbyClient::Announce(const LobbyServerRecord& record)
{
    LobbyRequest announce;
    announce.mId = LOBBYREQ_ANNOUNCE;
    announce.mRecord = record;
    SendMessage(announce);
    m_announced = true;
    m_announcedSessionType = static_cast<int32_t>(record.mSessionType);
    m_announcedTrack = record.mTrackName;
}

} // namespace qorv
