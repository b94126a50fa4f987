// The lobby client's players, channels and chat.
#include "app/lobby/LobbyClient.h"

#include "app/core/Dictionary.h"
#include "framework/DialogAssert.h"

#include <algorithm>

namespace qorv
{

namespace
{

// A copy: the dictionary keeps one translation at a time.
std::string LobbyTranslated(const char* text)
{
    return TranslateText(text);
}

} // namespace

// The callback gets a pointer into line that is valid only during the call, so a receiver that
// keeps the text has to copy it. With no callback set the line is dropped.
void LobbyClient::ChatLine(const std::string& line)
{
    if (m_callbacks.m_onChatLine)
        m_callbacks.m_onChatLine(line.c_str());
}

// An unknown id is entered with an empty name, so a lookup here can push the oldest player out
// through AddPlayer. The reference points into m_players and lasts only until that entry is
// erased.
std::string& LobbyClient::PlayerName(uint32_t playerId)
{
    auto found = m_players.find(playerId);
    if (found != m_players.end())
        return found->second;
    AddPlayer(playerId, std::string());
    return m_players[playerId];
}

void LobbyClient::AddPlayer(uint32_t playerId, const std::string& name)
{
    if (m_players.count(playerId) != 0)
        return;
    // The oldest arrivals make room: with 4096 players known, the next new id removes one.
    // m_players and m_playerOrder have to hold the same ids, each once, because the front of the
    // order names the entry to erase.
    while (m_players.size() >= kMaxPlayers && !m_playerOrder.empty())
    {
        m_players.erase(m_playerOrder.front());
        m_playerOrder.pop_front();
    }
    m_players.emplace(playerId, name);
    m_playerOrder.push_back(playerId);
}

// Keeps lines from players whose private chat is not open until StartPrivateChat replays them. The
// bound goes by whose history began first, not by the latest line: a 65th player drops the whole
// history of the first one.
void LobbyClient::AddHistoryLine(uint32_t playerId, const std::string& line)
{
    auto found = m_privateHistory.find(playerId);
    if (found == m_privateHistory.end())
    {
        while (m_privateHistory.size() >= kMaxHistoryPlayers && !m_historyOrder.empty())
        {
            m_privateHistory.erase(m_historyOrder.front());
            m_historyOrder.pop_front();
        }
        found = m_privateHistory.emplace(playerId, std::deque<std::string>()).first;
        m_historyOrder.push_back(playerId);
    }
    if (found->second.size() >= kMaxHistoryLines)
        found->second.pop_front();
    found->second.push_back(line);
}

void LobbyClient::HandleChat(const LobbyEvent& event)
{
    const uint32_t id = event.mValue;
    switch (event.mId)
    {
    case LOBBYEVT_CHANNEL_CHAT:
        ChatLine(PlayerName(id) + ": " + event.mText);
        break;
    case LOBBYEVT_TEXT:
        ChatLine(event.mText);
        break;
    case LOBBYEVT_PRIVATE_CHAT:
    {
        // A plain find rather than PlayerName: a sender who is not in m_players is ignored and not
        // entered.
        const auto sender = m_players.find(id);
        if (sender == m_players.end())
            break;
        // A copy, so the name stays usable below even if a callback changes m_players.
        const std::string name = sender->second;
        const std::string line = name + ": " + event.mText;
        // A message under the own id is shown at once, like one from the open partner; others wait
        // in the history. The line is stored before the callback runs, so a StartPrivateChat made
        // from there already finds it.
        if (id != m_currentPrivateChatPlayerId && id != m_ownPlayerId)
        {
            AddHistoryLine(id, line);
            if (m_callbacks.m_onPrivateChatWaiting)
            {
                m_callbacks.m_onPrivateChatWaiting(static_cast<int32_t>(id), name.c_str());
                ChatLine("--> " + LobbyTranslated("INCOMING CHAT FROM") + " '" + name + "'");
            }
        }
        else
        {
            ChatLine(line);
        }
        break;
    }
    case LOBBYEVT_PRIVATE_CHAT_FAILED:
    {
        const std::string name = PlayerName(id);
        if (name.empty())
            ChatLine(LobbyTranslated("Private chat failed, player is offline."));
        else
            ChatLine(LobbyTranslated("Private chat with") + " '" + name + "' " +
                     LobbyTranslated("failed, player is offline."));
        break;
    }
    case LOBBYEVT_PLAYERS_RESET:
        if (m_callbacks.m_onPlayersCleared)
            m_callbacks.m_onPlayersCleared();
        m_players.clear();
        m_playerOrder.clear();
        break;
    case LOBBYEVT_PLAYER_JOINED:
        if (m_callbacks.m_onPlayerAdded)
            m_callbacks.m_onPlayerAdded(static_cast<int32_t>(id), event.mText.c_str());
        AddPlayer(id, event.mText);
        break;
    case LOBBYEVT_PLAYER_LEFT:
        if (m_callbacks.m_onPlayerRemoved)
            m_callbacks.m_onPlayerRemoved(static_cast<int32_t>(id));
        // The erase result guards the find: an id that was in m_players has to be in m_playerOrder
        // too, and erasing end() for one that is not would be undefined.
        if (m_players.erase(id) != 0)
            m_playerOrder.erase(std::find(m_playerOrder.begin(), m_playerOrder.end(), id));
        break;
    // The menu is told of each entry, while the map takes only new ids and, once 1024 are held,
    // drops newcomers rather than the oldest.
    case LOBBYEVT_CHANNEL:
        if (m_callbacks.m_onChannelEntry)
            m_callbacks.m_onChannelEntry(static_cast<int32_t>(id), event.mText.c_str(), !event.mPassword.empty(),
                                         event.mFlag != 0);
        // Only whether a password is needed is kept: the lobby server checks it.
        if (m_channels.count(id) == 0 && m_channels.size() < kMaxChannels)
            m_channels.emplace(id, Channel{event.mText, !event.mPassword.empty()});
        break;
    case LOBBYEVT_CHANNEL_FULL:
    {
        const auto found = m_channels.find(id);
        const std::string name = found != m_channels.end() ? found->second.name : std::string();
        if (name.empty())
            ChatLine(LobbyTranslated("Chat channel is full"));
        else
            ChatLine(LobbyTranslated("Chat channel") + " '" + name + "' " + LobbyTranslated("is full"));
        break;
    }
    case LOBBYEVT_NO_SUCH_CHANNEL:
        ChatLine(LobbyTranslated("Chat channel doesn't exist"));
        break;
    case LOBBYEVT_OWN_PLAYER_ID:
        m_ownPlayerId = id;
        break;
    default:
        break;
    }
}

void LobbyClient::RequestChannels()
{
    LobbyRequest request;
    request.mId = LOBBYREQ_CHANNEL_LIST;
    SendMessage(request);
    if (m_callbacks.m_onChannelListRequested)
        m_callbacks.m_onChannelListRequested();
}

// The channel counts as current once the request is handed over, before any answer. Partner 0
// closes the private chat, so later lines from that player go to the history.
void LobbyClient::JoinChannel(uint32_t channelId)
{
    LobbyRequest request;
    request.mId = LOBBYREQ_JOIN_CHANNEL;
    request.mValue = channelId;
    SendMessage(request);
    m_currentChannelId = channelId;
    m_currentPrivateChatPlayerId = 0;
}

void LobbyClient::SendChannelChat(const std::string& text)
{
    LobbyRequest request;
    request.mId = LOBBYREQ_CHANNEL_CHAT;
    request.mText = text;
    SendMessage(request);
}

void LobbyClient::SendPrivateChat(const std::string& text)
{
    DIALOG_ASSERT(m_currentPrivateChatPlayerId);
    // Checked again so that nothing goes out without a partner, whatever the assertion does.
    if (m_currentPrivateChatPlayerId == 0)
        return;
    LobbyRequest request;
    request.mId = LOBBYREQ_PRIVATE_CHAT;
    request.mValue = m_currentPrivateChatPlayerId;
    request.mText = text;
    SendMessage(request);
}

void LobbyClient::StartPrivateChat(uint32_t playerId, const std::string& playerName)
{
    if (m_callbacks.m_onPrivateChatOpened)
        m_callbacks.m_onPrivateChatOpened(static_cast<int32_t>(playerId), playerName.c_str());
    ChatLine(LobbyTranslated("Chatting to user") + " " + playerName);
    const auto history = m_privateHistory.find(playerId);
    if (history != m_privateHistory.end())
    {
        // The lines are moved out and the entry erased from both containers before the replay, so
        // the loop does not depend on m_privateHistory while callbacks run.
        const std::deque<std::string> lines = std::move(history->second);
        m_privateHistory.erase(history);
        m_historyOrder.erase(std::find(m_historyOrder.begin(), m_historyOrder.end(), playerId));
        for (const std::string& line : lines)
            ChatLine(line);
    }
    m_currentPrivateChatPlayerId = playerId;
}

std::string LobbyClient::GetChannelName(uint32_t channelId) const
{
    const auto found = m_channels.find(channelId);
    return found != m_channels.end() ? found->second.name : std::string();
}

bool LobbyClient::ChannelHasPassword(uint32_t channelId) const
{
    const auto found = m_channels.find(channelId);
    return found != m_channels.end() && found->second.hasPassword;
}

} // namespace qorv
