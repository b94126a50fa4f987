// The multiplayer connection pages: the choice of how to find a game (on the local network or by
// address, or through the online lobby), the few connection options, the search's and the
// join's progress, the join failure text, and the way back out of a joined game before driving.
// They hold no network logic: each asks the multiplayer layer one question or changes one
// profile option, and the menu file's own actions switch the pages wherever they are let run.
#pragma once

#include "app/ui/APP_Button_Multiline.h"
#include "app/ui/Options_CheckBox.h"
#include "app/ui/Options_SpinBox.h"
#include "app/ui/Options_Text.h"
#include "app/ui/Options_VarSpinBox.h"
#include "engine/util/String.h"

#include <cstdint>

namespace qorv
{

class LobbyService;

// The page that was shown when the car selection opened after an automatic join; a leave
// before driving goes back to it.
extern String gMPReturnPageName;

// The lobby the connection pages talk to; null (the default) is the multiplayer layer's. Tests
// stand their own in.
void SetConnectionPagesLobby(LobbyService* lobby);
LobbyService* GetConnectionPagesLobby();

// The car selection of a joined game: the current page is remembered, the player's car made one
// of the classes the session allows (their first car the player may choose when the profile's
// car is of another class), then each special class the session allows (0, 1, 2) opens its car
// page in turn, so the highest of them decides. Returns the special-class count.
int32_t ShowJoinCarSelectPage();
// A joined game's session started at once with the car ShowJoinCarSelectPage kept, as its page's
// "JOIN RACE" starts it: for a client without menus ("+connect" with "skipoptions").
void StartJoinedSessionWithKeptCar();
// Leaves the joined game and goes back to the remembered page.
void LeaveJoinedSession();

// "App_Button_MP_Direct" (route 0) and "App_Button_MP_OnLine" (route 1): a pending online
// exchange login and a pending login for a join by address are cancelled (the lobby's game room
// left once for each), then "Multiplayer Enum Type" takes the route.
class Options_MPConnectionRouteButton : public APP_Button_Multiline
{
public:
    explicit Options_MPConnectionRouteButton(int32_t route) : mRoute(static_cast<uint8_t>(route)) {}
    static Options_Gizmo* CreateDirect(int32_t);
    static Options_Gizmo* CreateOnline(int32_t);
    int32_t PreRelease() override;

    uint8_t mRoute;
};

// "APP_SpinBox_MultiGameEnumerationType": "LAN" or "Internet" for "Multiplayer Enum Type".
class Options_MPEnumTypeSpinBox : public Options_SpinBox
{
public:
    Options_MPEnumTypeSpinBox();
    static Options_Gizmo* Create(int32_t);
    void Step(bool increase) override;
    // Every frame: "Internet" for 1, "LAN" for anything else.
    void RefreshValue() override;
};

// "APP_SpinBox_MultiGameAnnounce": whether a hosted game is announced ("Announce Host"),
// checked while it is.
class Options_AnnounceHostCheckBox : public Options_CheckBox
{
public:
    static Options_Gizmo* Create(int32_t);
    void OnPageEnter() override;
    int32_t PreClick() override;

private:
    void ShowState();
};

// "App_Spinbox_MultiplayerLoadDelay": "Delay Join Loading" ("Always", "Garage Only", "Safe
// Speed"); on the hosting machine disabled and reading "Always", since a host never joins late.
class Options_JoinLoadDelaySpinBox : public Options_VarSpinBox
{
public:
    static constexpr int32_t kKind = 785;

    Options_JoinLoadDelaySpinBox();
    static Options_Gizmo* Create(int32_t);
    void OnPageEnter() override;
    void RefreshValue() override;
};

// The progress texts: caption 1 follows the text every frame, translated, set only when it
// changed.
class Options_EnumStatusText : public Options_Text
{
public:
    Options_EnumStatusText() : Options_Text(1, -1) {}
    static Options_Gizmo* Create(int32_t);
    // The server search's status ("Added %s", "Update Complete" ...).
    void Update() override;
};

class Options_JoinStatusText : public Options_Text
{
public:
    Options_JoinStatusText() : Options_Text(1, -1) {}
    static Options_Gizmo* Create(int32_t);
    // The automatic join's "Joining Session: " and the seconds left.
    void Update() override;
};

// "APP_TextValue_MP_Join_Failure_Message": gJoinFailureMessage, translated.
class Options_JoinFailureText : public Options_Text
{
public:
    Options_JoinFailureText() : Options_Text(1, -1) {}
    static Options_Gizmo* Create(int32_t);
    void OnPageEnter() override { Update(); }
    void Update() override;
};

// "App_TextValue_MPStatus": always "Driver".
class Options_MPStatusText : public Options_Text
{
public:
    Options_MPStatusText() : Options_Text(1, -1) {}
    static Options_Gizmo* Create(int32_t);
    void Update() override;
};

// "App_Button_MPClient_Back": logged in to the lobby, logs out and goes to its page
// ("ONLINE_LOBBY"); otherwise to the game list ("SUMMARY_MPLIST").
class Options_MPClientBackButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    int32_t PreRelease() override;
};

// "App_Online_Button_Exit": leaves the lobby's game room and ends the lobby login state.
class Options_OnlineExitButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    int32_t PreRelease() override;
};

// "APP_MPLeaveClientCarSelectButton": LeaveJoinedSession.
class Options_LeaveClientCarSelectButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    int32_t PreRelease() override;
};

} // namespace qorv
