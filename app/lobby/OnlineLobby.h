// The program's online lobby: owns the client, keeps the last login's user name and the 18
// callback slots through which the client reports to the menus. Created with the multiplayer
// layer and kept for the whole run; main thread only. Every text that goes into a lobby
// message loses its commas first.
#pragma once

#include "app/lobby/LobbyCallbacks.h"
#include "app/lobby/LobbyClient.h"
#include "app/lobby/LobbyService.h"

#include <memory>

namespace qorv
{

// Removes every comma in place, keeping the order of the rest.
void StripCommas(char* text);
void StripCommas(std::string& text);

class OnlineLobby : public LobbyService
{
public:
    explicit OnlineLobby(const LobbyCallbacks& callbacks);
    ~OnlineLobby() override;

    void Destroy() { m_client.reset(); }
    void ClearCallbacks() { m_callbacks = LobbyCallbacks(); }
    void SetDisconnectCallback(void (*fn)(const char*)) { m_callbacks.m_onDisconnected = fn; }
    void SetLoginTimeout(int32_t seconds);

    int32_t Login(const char* userName, bool asServer, bool requestChannels, bool requestServers) override;
    int32_t Register(const char* userName, const char* password, const char* eMail) override;
    int32_t Logout() override;
    // This lobby's protocol has channels and no game rooms: nothing enters one, so there is
    // never a room to leave.
    void LeaveGameRoom() override {}
    int32_t Disconnect() override;
    void Update() override;
    int32_t JoinChannel(int32_t channelId) override;
    bool ChannelHasPassword(int32_t channelId) const override;
    std::string GetChannelName(int32_t channelId) const override;
    void StartPrivateChat(int32_t playerId, const char* playerName) override;
    int32_t SendChat(const char* text) override;
    const LobbyServerRecord* GetServer(int32_t serverId) const override;
    void SetServerFilter(const ServerFilter& filter) override;
    void RequestServers() override;
    int32_t SetSessionType(int32_t sessionType) override;
    int32_t SetTrackName(const char* trackName) override;
    int32_t AnnounceServer(const LobbyAnnouncement& settings) override;
    const char* GetUserName() const override { return m_userName; }

    // Null only after Destroy.
    LobbyClient* Client() { return m_client.get(); }
    const LobbyCallbacks& Callbacks() const { return m_callbacks; }

    // The record an announcement sends; out-of-range settings are reported and cut to range.
    static LobbyServerRecord BuildServerRecord(const LobbyAnnouncement& settings);

private:
    LobbyCallbacks m_callbacks;
    std::unique_ptr<LobbyClient> m_client;
    char m_userName[255] = {};
};

} // namespace qorv
