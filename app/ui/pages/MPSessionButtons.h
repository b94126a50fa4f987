// The buttons that start what the multiplayer pages lead to: a search of the local network for
// the game browser, a search of one server by the address typed beside it, and the search's
// stop; the join of the game selected in the browser, followed every
// frame until the car selection opens or the join fails; hosting the session the profile's
// multiplayer settings describe; and a joined client's way on from its car page to the session.
// Each asks the multiplayer layer (gNetComm unless a test hands in its own); a failure stores
// its reason and opens "JOIN FAILURE PAGE".
#pragma once

#include "app/ui/APP_Button_Multiline.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace qorv
{

class NetComm;

// "APP_Button_Multiplayer_RefreshGameList": a new search of the local network; the browser
// lists the games as they answer. With the Internet chosen in "Multiplayer Enum Type" nothing is
// searched: the failure page says that the online lobby lists those games.
class Options_RefreshGameListButton : public APP_Button_Multiline
{
public:
    explicit Options_RefreshGameListButton(NetComm* net = nullptr) : mNet(net) {}
    static Options_Gizmo* Create(int32_t);
    int32_t PreRelease() override;

    NetComm* mNet;
};

// "APP_Button_Multiplayer_AddServer": searches the one server at the address typed in the host
// address box (TextInput_Multi_Host_IP_Address: "host" searches the profile's query ports,
// "host:port" that port alone); the browser lists it when it answers. The address is kept as the
// profile's last host address. With no address typed the failure page asks for one.
class Options_AddServerButton : public APP_Button_Multiline
{
public:
    explicit Options_AddServerButton(NetComm* net = nullptr) : mNet(net) {}
    static Options_Gizmo* Create(int32_t);
    int32_t PreRelease() override;

    NetComm* mNet;
};

// "APP_Button_Multiplayer_RefreshGameListStop": ends the search; disabled while none runs.
class Options_StopGameListButton : public APP_Button_Multiline
{
public:
    explicit Options_StopGameListButton(NetComm* net = nullptr) : mNet(net) {}
    static Options_Gizmo* Create(int32_t);
    int32_t PreRelease() override;
    int32_t OnUpdate() override;

    NetComm* mNet;
};

// "APP_Button_Multiplayer_Join": joins the game selected in the browser, with the typed join
// password when the game's answer says it has one (the typed text wiped at once, the join's
// copy when the join ends). Every frame after that: once the server took this machine the
// car selection opens (NetComm::EnterJoinedSession); a refusal with a reason (another version,
// a full session, a wrong password) or no answer within "Net Join Timeout" seconds leaves the
// join and opens the failure page; a refusal without one asks again every 10 s. Leaving the
// page while the join is under way leaves the join.
class Options_JoinGameButton : public APP_Button_Multiline
{
public:
    static constexpr double kRetrySeconds = 10.0;

    explicit Options_JoinGameButton(NetComm* net = nullptr) : mNet(net) {}
    static Options_Gizmo* Create(int32_t);
    int32_t PreRelease() override;
    int32_t OnUpdate() override;
    void OnPageLeave() override;
    // Seconds since the join began (a test may move the clock on).
    double SecondsJoining() const;

    bool mJoining = false;
    std::string mAddress;
    // The password of the join under way, for its repeats; wiped when the join ends.
    std::string mPassword;
    std::chrono::steady_clock::time_point mStarted;
    std::chrono::steady_clock::time_point mAsked;
    NetComm* mNet;

private:
    void Finish();
    void Fail(const char* reason);
};

// "APP_Button_Multiplayer_Host": hosts the game the profile describes (the circuit, the
// multiplayer rules, the typed game name or else the player's name, the typed password, wiped
// once used), then loads its first session, whose cars come from the network game.
class Options_HostGameButton : public APP_Button_Multiline
{
public:
    explicit Options_HostGameButton(NetComm* net = nullptr) : mNet(net) {}
    static Options_Gizmo* Create(int32_t);
    int32_t PreRelease() override;

    NetComm* mNet;
};

// "APP_Button_Multiplayer_SettingsOKButton", on a joined client's car page: loads the session
// of the server with the profile's car.
class Options_JoinedSessionStartButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    int32_t PreRelease() override;
};

} // namespace qorv
