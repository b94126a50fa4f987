// The online lobby's own pages: the login on the way in, the confirmation that forwards to the
// lobby page, the
// registration form's checks, the news and chat-room buttons, the update popups, the maker's
// web page and the lobby's single-instance texts. The service itself (login, chat rooms, game
// lists, downloads) is the online lobby client's; these gizmos switch pages, check the form
// and prepare the confirmation popup.
#pragma once

#include "app/ui/APP_Button_Multiline.h"
#include "app/ui/Options_Button.h"
#include "app/ui/Options_Text.h"

#include <cstdint>
#include <string>

namespace qorv
{

inline constexpr const char* kOnlineLobbyPage = "ONLINE_LOBBY";
inline constexpr const char* kOnlineWhatsNewPage = "SIM_WHATS_NEW";
inline constexpr const char* kOnlineChatRoomCreatePage = "MULTI CHATROOM CREATE";
inline constexpr const char* kOkCancelPopupPage = "OK CANCEL POPUP";
inline constexpr const char* kJoinFailurePage = "JOIN FAILURE PAGE";

// The single-instance kinds of the lobby pages.
enum OnlineLobbyUnique : int32_t
{
    UNIQUE_ONLINE_CHATOUTPUT_HEADER = 27,
    UNIQUE_ONLINE_CHATLIST_HEADER = 28,
    UNIQUE_GAME_NAME_POPULATING_HEADER = 32,
    UNIQUE_ONLINE_UPDATE_STATUS = 33,
    UNIQUE_OK_CANCEL_TEXT = 34,
    UNIQUE_OK_CANCEL_OK = 760,
};

// What the OK button of "OK CANCEL POPUP" was opened for.
enum OkCancelPopupMode : int32_t
{
    POPUP_NONE = 0,
    POPUP_DOWNLOAD_UPDATE = 2,
    POPUP_INSTALL_UPDATE = 3,
};

// A registration password takes at least this many characters (its buffer holds 15).
inline constexpr size_t kMinOnlinePasswordLength = 6;

// Why a registration form is refused; REGISTRATION_OK lets it go on to the account step.
enum RegistrationCheck : int32_t
{
    REGISTRATION_OK = 0,
    REGISTRATION_MISMATCH = 1,
    REGISTRATION_TOO_SHORT = 2,
};

// The password and its confirmation compared byte for byte (letter case counts); an empty or
// short password is refused as well, so a form without password inputs is never sent.
RegistrationCheck CheckRegistrationPasswords(const char* password, const char* confirmation);

// True for an "https://" address whose host is one of the game's own sites; nothing else is
// handed to the desktop.
bool IsAllowedWebAddress(const std::string& address);

// The address the web-page button opens for its caption 2: the menu files cannot write "//" in a
// value, so a caption names the host and path and the secure scheme is put in front; a caption
// set in code may carry the scheme itself.
std::string WebPageAddress(const char* caption);

// How the web-page button hands an address to the desktop: the desktop opener unless a test
// sets its own; null restores the desktop opener.
using WebPageOpener = bool (*)(const std::string& address);
void SetWebPageOpener(WebPageOpener opener);

// "App_Online_Button_MP": the way into the online lobby. It logs in under the driver's profile
// name (asking for the chat rooms and the server list) and opens the lobby page; a lobby it
// cannot reach or that refuses the name opens the join failure page with the reason. A
// player already logged in goes straight to the lobby page.
class Options_OnlineLoginButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    int32_t PreRelease() override;
};

class Options_LoginOKButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    // A page holding this button forwards to the lobby page as soon as it is shown.
    void OnPageEnter() override;
    int32_t PreRelease() override;
};

class Options_RegisterButton : public Options_Button
{
public:
    Options_RegisterButton() : Options_Button(0) {}
    static Options_Gizmo* Create(int32_t);
    // The form's password, confirmation and e-mail are emptied on entry and when left.
    void OnPageEnter() override;
    void OnPageLeave() override;
    // The form checked: one that passes goes to the lobby as a new account under the driver's
    // profile name and, taken, opens the lobby page; a refused form (no request is made) or a
    // refused account opens the join failure page with the reason. The passwords are wiped
    // either way once used.
    int32_t PreClick() override;
};

class Options_WhatsNewButton : public Options_Button
{
public:
    Options_WhatsNewButton() : Options_Button(0) {}
    static Options_Gizmo* Create(int32_t);
    int32_t PreClick() override;
};

class Options_NewChatRoomButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    int32_t PreRelease() override;
};

// "App_Button_UpdateConfirm" and "App_Button_UpdateLaunch" ask whether to download the update,
// "App_Button_UpdateInstall" tells that the game closes to install it. Either only opens the
// popup with its text and mode: the lobby client downloads and installs.
class Options_UpdatePopupButton : public Options_Button
{
public:
    explicit Options_UpdatePopupButton(bool install) : Options_Button(0), mInstall(install) {}
    static Options_Gizmo* CreateConfirm(int32_t);
    static Options_Gizmo* CreateInstall(int32_t);
    int32_t PreRelease() override;

private:
    bool mInstall;
};

// The OK button of "OK CANCEL POPUP": it only holds the mode; its menu actions decide what
// follows.
class Options_OKCancelOKButton : public Options_Button
{
public:
    Options_OKCancelOKButton() : Options_Button(0) {}
    int32_t mPopupMode = POPUP_NONE;
};

// Opens the address of caption 2 in the player's browser when it is allowed; anything else is
// ignored.
class Options_WebPageButton : public Options_Button
{
public:
    Options_WebPageButton() : Options_Button(0) {}
    static Options_Gizmo* Create(int32_t);
    int32_t PreRelease() override;
};

// A left-aligned text the lobby finds by its kind; the game-name column header follows the
// lobby's "(Populating...)" text, the others keep their menu-file caption.
class Options_UniqueLobbyText : public Options_Text
{
public:
    explicit Options_UniqueLobbyText(int32_t kind) : Options_Text(1, 0) { mTypeIndex = kind; }
    void Update() override;

private:
    std::string mShownHeader;
};

// The lobby pages' single-instance gizmo of a kind; null for other kinds.
Options_Gizmo* MakeOnlineLobbyUnique(int32_t kind);

} // namespace qorv
