/*
 * Builds the table of callbacks through which lobby news reaches the menus. Each slot that does
 * work follows the same path: it takes the shared mutex, makes one call on gOptions with its
 * arguments unchanged, and releases the mutex on return. The table is returned by value and holds
 * no state of its own, so all effects land in gOptions.
 */
#include "app/lobby/LobbyMenuHandlers.h"

#include "app/shell/Options.h"

namespace qorv
{

std::recursive_mutex gLobbyCallbackMutex;

namespace
{

using LobbyLock = std::lock_guard<std::recursive_mutex>;

} // namespace

// None of the lambdas captures anything, which lets them convert to plain function pointers. A
// handler that needs more context has to reach it through a global, as these reach gOptions.
LobbyCallbacks MenuLobbyCallbacks()
{
    LobbyCallbacks c;
    c.m_onDisconnected = [](const char* text) {
        LobbyLock lock(gLobbyCallbackMutex);
        gOptions.LobbyDisconnected(text);
    };
    c.m_onChatLine = [](const char* line) {
        LobbyLock lock(gLobbyCallbackMutex);
        gOptions.AddLobbyChatLine(line);
    };
    c.m_onPrivateChatWaiting = [](int32_t id, const char* name) {
        LobbyLock lock(gLobbyCallbackMutex);
        gOptions.MarkPrivateChatWaiting(id, name);
    };
    c.m_onPrivateChatOpened = [](int32_t id, const char* name) {
        LobbyLock lock(gLobbyCallbackMutex);
        gOptions.OpenPrivateChat(id, name);
    };
    c.m_onPlayersCleared = [] {
        LobbyLock lock(gLobbyCallbackMutex);
        gOptions.ClearLobbyPlayers();
    };
    c.m_onPlayerAdded = [](int32_t id, const char* name) {
        LobbyLock lock(gLobbyCallbackMutex);
        gOptions.AddLobbyPlayer(id, name);
    };
    c.m_onPlayerRemoved = [](int32_t id) {
        LobbyLock lock(gLobbyCallbackMutex);
        gOptions.RemoveLobbyPlayer(id);
    };
    c.m_onServersCleared = [] {
        LobbyLock lock(gLobbyCallbackMutex);
        gOptions.ClearLobbyServers();
    };
    // Begin and end work as a pair around the entries: this one puts up the populating notice, and
    // m_onServerListEnd takes the header down again.
    c.m_onServerListBegin = [] {
        LobbyLock lock(gLobbyCallbackMutex);
        gOptions.ShowServerListPopulating();
    };
    c.m_onServerEntry = [](int32_t id, const LobbyServerRecord* record, int32_t ping) {
        LobbyLock lock(gLobbyCallbackMutex);
        gOptions.UpdateLobbyServer(id, record, ping);
    };
    c.m_onServerListEnd = [] {
        LobbyLock lock(gLobbyCallbackMutex);
        gOptions.ClearServerListHeader();
    };
    // Bound to an empty function, so this report changes nothing in the menus and needs no lock.
    c.m_onChannelListRequested = [] {};
    c.m_onChannelEntry = [](int32_t id, const char* name, bool hasPassword, bool flag) {
        LobbyLock lock(gLobbyCallbackMutex);
        gOptions.AddLobbyChannel(id, name, hasPassword, flag);
    };
    return c;
}

} // namespace qorv
