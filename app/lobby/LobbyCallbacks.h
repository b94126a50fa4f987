// The lobby's reports to the menus: 18 slots, each may be null, and a null slot is skipped.
// Texts are valid only for the duration of the call.
#pragma once

#include "app/lobby/LobbyMessages.h"

#include <cstdint>

namespace qorv
{

struct LobbyCallbacks
{
    void (*m_onDisconnected)(const char* text) = nullptr;
    void (*m_onChatLine)(const char* line) = nullptr;
    void (*m_onPrivateChatWaiting)(int32_t playerId, const char* name) = nullptr;
    void (*m_onPrivateChatOpened)(int32_t playerId, const char* name) = nullptr;
    void (*m_onPlayersCleared)() = nullptr;
    void (*m_onPlayerAdded)(int32_t playerId, const char* name) = nullptr;
    void (*m_onPlayerRemoved)(int32_t playerId) = nullptr;
    void (*m_onServersCleared)() = nullptr;
    void (*m_onServerListBegin)() = nullptr;
    // ping -1 for a new entry, else the measured milliseconds (0 when the ping failed).
    void (*m_onServerEntry)(int32_t serverId, const LobbyServerRecord* record, int32_t ping) = nullptr;
    void (*m_reserved1)(int32_t) = nullptr;
    void (*m_onServerListEnd)() = nullptr;
    void (*m_onChannelListRequested)() = nullptr;
    void (*m_reserved2)() = nullptr;
    void (*m_onChannelEntry)(int32_t channelId, const char* name, bool hasPassword, bool flag) = nullptr;
    void (*m_reserved3)(int32_t) = nullptr;
    void (*m_reserved4)(int32_t) = nullptr;
    void (*m_reserved5)() = nullptr;
};

} // namespace qorv
