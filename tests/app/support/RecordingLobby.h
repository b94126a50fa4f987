// A lobby for the pages' tests that records what the pages ask of it: logins (each user name),
// logouts, game rooms left and the accounts registered (each "user password e-mail"),
// answering logins and registrations with set results. Everything else answers nothing.
#pragma once

#include "app/lobby/LobbyService.h"

#include <cstdint>
#include <string>
#include <vector>

namespace test
{

class RecordingLobby : public qorv::LobbyService
{
public:
    int32_t Login(const char* user, bool, bool, bool) override
    {
        logins.push_back(user);
        return loginResult;
    }
    int32_t Register(const char* user, const char* password, const char* eMail) override
    {
        accounts.push_back(std::string(user) + " " + password + " " + eMail);
        return registerResult;
    }
    int32_t Logout() override
    {
        ++logouts;
        return 0;
    }
    void LeaveGameRoom() override { ++roomsLeft; }
    int32_t Disconnect() override { return 0; }
    void Update() override {}
    int32_t JoinChannel(int32_t) override { return 0; }
    bool ChannelHasPassword(int32_t) const override { return false; }
    std::string GetChannelName(int32_t) const override { return ""; }
    void StartPrivateChat(int32_t, const char*) override {}
    int32_t SendChat(const char*) override { return 0; }
    const qorv::LobbyServerRecord* GetServer(int32_t) const override { return nullptr; }
    void SetServerFilter(const qorv::ServerFilter&) override {}
    void RequestServers() override {}
    int32_t SetSessionType(int32_t) override { return 0; }
    int32_t SetTrackName(const char*) override { return 0; }
    int32_t AnnounceServer(const qorv::LobbyAnnouncement&) override { return 0; }
    const char* GetUserName() const override { return ""; }

    std::vector<std::string> logins;
    int32_t loginResult = 0;
    int32_t logouts = 0;
    int32_t roomsLeft = 0;
    std::vector<std::string> accounts;
    int32_t registerResult = 0;
};

} // namespace test
