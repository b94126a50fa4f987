// The application flow object's side of the online lobby: what the lobby callbacks hand it,
// kept as the lobby pages list it.
#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/net/NetComm.h"
#include "app/shell/Options.h"
#include "app/ui/StartMenus.h"

namespace qorv
{

void Options::AddLobbyChatLine(const char* line)
{
    // Dropping the oldest line before adding one keeps the cap: with 200 lines held, one goes, the
    // new one comes in, and the count is 200 again.
    if (mLobbyPage.chatLines.size() >= LobbyPage::kMaxChatLines)
        mLobbyPage.chatLines.pop_front();
    // A null text becomes an empty line, because a std::string cannot be built from a null
    // pointer.
    mLobbyPage.chatLines.push_back(line != nullptr ? line : "");
}

void Options::AddLobbyChannel(int32_t channelId, const char* name, bool hasPassword, bool flag)
{
    mLobbyPage.channels.push_back(LobbyChannelRow{channelId, name != nullptr ? name : "", hasPassword, flag});
}

void Options::AddLobbyPlayer(int32_t playerId, const char* name)
{
    // emplace leaves an existing entry alone, so a second report for the same id keeps the name
    // that came first.
    mLobbyUsers.emplace(playerId, name != nullptr ? name : "");
}

void Options::RemoveLobbyPlayer(int32_t playerId)
{
    mLobbyUsers.erase(playerId);
    // The waiting marks are a separate set keyed by the same id. If the mark stayed, a later
    // player given this id would show it at once.
    mLobbyPage.chatWaiting.erase(playerId);
}

void Options::ClearLobbyPlayers()
{
    mLobbyUsers.clear();
    mLobbyPage.chatWaiting.clear();
}

void Options::MarkPrivateChatWaiting(int32_t playerId, const char*)
{
    mLobbyPage.chatWaiting.insert(playerId);
}

void Options::OpenPrivateChat(int32_t playerId, const char*)
{
    // Private and channel chat share this one list, so opening a private chat also drops the
    // channel lines shown so far.
    mLobbyPage.chatLines.clear();
    mLobbyPage.chatWaiting.erase(playerId);
    mLobbyPage.privatePartner = playerId;
}

void Options::UpdateLobbyServer(int32_t serverId, const LobbyServerRecord* record, int32_t ping)
{
    // Indexing creates the row for an id not seen before. With a null record, a known server keeps
    // its details and only its ping changes, while a new one gets a default record.
    LobbyServerRow& row = mLobbyPage.servers[serverId];
    if (record != nullptr)
        row.record = *record;
    row.ping = ping;
}

void Options::ClearLobbyServers()
{
    mLobbyPage.servers.clear();
}

void Options::ShowServerListPopulating()
{
    mLobbyPage.serverListHeader = TranslateText("(Populating...)");
}

void Options::ClearServerListHeader()
{
    mLobbyPage.serverListHeader = TranslateText("");
}

void Options::LobbyDisconnected(const char* text)
{
    if (gNetComm.IsDedicated())
        return;
    mLobbyPage.disconnectText = text != nullptr ? text : "";
    ++mLobbyPage.disconnects;
    // A running session is left, and the menus start over from their first page.
    if (gGameState.GetState() == GSTATE_DYN)
        gGameState.SetState(GSTATE_POST);
    GoToPage("MAIN MENU");
    gMenuFlowState = MENU_LEAVE_SESSION;
}

} // namespace qorv
