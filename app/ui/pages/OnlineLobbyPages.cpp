/*
 * Runs the buttons and texts around the online lobby: login, registration, the update popups, the
 * web-page button and a column header that follows the lobby's state. Where the next page needs
 * something to show, such as the join failure message or the popup's text and mode, a button puts
 * it in place before it switches pages. Login and registration both reach the service through
 * GetConnectionPagesLobby and turn its result into either the lobby page or one failure text. The
 * registration form lives in shared text buffers rather than in its button, so the button has to
 * empty them itself.
 */
#include "app/ui/pages/OnlineLobbyPages.h"

#include "app/core/Dictionary.h"
#include "app/lobby/LobbyClient.h"
#include "app/lobby/LobbyService.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/shell/Options.h"
#include "app/ui/JoinFailureMessage.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/pages/MPConnectionPages.h"
#include "app/ui/pages/MenuTextBuffers.h"
#include "platform/AsciiCase.h"
#include "platform/DesktopOpener.h"

#include <cstring>
#include <new>

namespace qorv
{

namespace
{

// The game's own sites: the only hosts the web-page button opens.
constexpr const char* kWebPageHosts[] = {"chicane-racing.org", "www.chicane-racing.org"};
// Matched exactly and in lower case, both when an address is built and when it is checked.
constexpr const char* kHttpsPrefix = "https://";

// This is never null: it starts as the desktop opener and SetWebPageOpener replaces null with that
// same function, so the web-page button calls it without a test.
WebPageOpener gWebPageOpener = platform::OpenWithDesktop;

void WipeRegistrationForm()
{
    WipeText(gOnlinePassword, sizeof gOnlinePassword);
    WipeText(gOnlineConfirmPassword, sizeof gOnlineConfirmPassword);
    WipeText(gOnlineEMail, sizeof gOnlineEMail);
}

// The ranges are spelled out so the answer does not depend on the locale. Leaving out ':' and '@'
// means that a host part with a port or a user name fails the check.
bool IsWebHostCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// The single-instance gizmo of a kind when the menus have made it.
Options_Gizmo* FindLobbyUnique(OptionsScreens* menus, int32_t kind)
{
    return menus != nullptr ? menus->GetUniqueGizmo(kind) : nullptr;
}

} // namespace

// The match is tested before the length, so "abc" against "abd" reports a mismatch, while "abcde"
// entered twice matches and is then refused as too short, 5 being less than 6. Two empty fields
// also match and end as too short.
RegistrationCheck CheckRegistrationPasswords(const char* password, const char* confirmation)
{
    const size_t length = strnlen(password, kOnlinePasswordSize);
    // Equal lengths are established first, so memcmp covers only characters that both buffers
    // hold. strnlen stops at the buffer size even when no terminator is found.
    if (length != strnlen(confirmation, kOnlinePasswordSize) || std::memcmp(password, confirmation, length) != 0)
        return REGISTRATION_MISMATCH;
    if (length < kMinOnlinePasswordLength)
        return REGISTRATION_TOO_SHORT;
    return REGISTRATION_OK;
}

// Works from the outside in: the exact scheme, then the characters of the whole address, then the
// host cut out and compared in full. Comparing the whole host matters, because a prefix or suffix
// match would also accept longer names that merely contain an allowed one.
bool IsAllowedWebAddress(const std::string& address)
{
    if (address.compare(0, std::strlen(kHttpsPrefix), kHttpsPrefix) != 0)
        return false;
    for (const char c : address)
    {
        // Refuses spaces, control characters and anything beyond ASCII. The cast is needed because
        // plain char may be signed, and a byte such as 0xC3 would then be negative.
        if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F)
            return false;
    }
    const size_t hostStart = std::strlen(kHttpsPrefix);
    // The host ends at the first path, query or fragment mark, or at the end of the address when
    // there is none.
    size_t hostEnd = address.find_first_of("/?#", hostStart);
    if (hostEnd == std::string::npos)
        hostEnd = address.size();
    const std::string host = address.substr(hostStart, hostEnd - hostStart);
    for (const char c : host)
    {
        if (!IsWebHostCharacter(c))
            return false;
    }
    for (const char* allowed : kWebPageHosts)
    {
        if (platform::EqualsAsciiNoCase(host, allowed))
            return true;
    }
    return false;
}

std::string WebPageAddress(const char* caption)
{
    const std::string text = caption != nullptr ? caption : "";
    if (text.compare(0, std::strlen(kHttpsPrefix), kHttpsPrefix) == 0)
        return text;
    return kHttpsPrefix + text;
}

void SetWebPageOpener(WebPageOpener opener)
{
    gWebPageOpener = opener != nullptr ? opener : platform::OpenWithDesktop;
}

Options_Gizmo* Options_OnlineLoginButton::Create(int32_t)
{
    return new (std::nothrow) Options_OnlineLoginButton();
}

// The failure text stays null for a player who is already logged in or whose login succeeds, and
// that alone decides which page opens.
int32_t Options_OnlineLoginButton::PreRelease()
{
    const char* failure = nullptr;
    if (!gNetComm.mLobbyLoggedIn)
    {
        char userName[64] = "";
        gPlrFile.GetProfileName(userName, sizeof userName);
        LobbyService* lobby = GetConnectionPagesLobby();
        // Login is called only with a name and a lobby at hand; otherwise the result is the same
        // as for a failed connection.
        const int32_t result = userName[0] != '\0' && lobby != nullptr
                                   ? lobby->Login(userName, false, true, true)
                                   : kLobbyLoginNoConnection;
        // The empty name has to be tested before the result, since it also yields
        // kLobbyLoginNoConnection and would otherwise be reported as a connection problem.
        if (userName[0] == '\0')
            failure = "No driver profile!|Please create a driver first";
        else if (result == kLobbyLoginRefused)
            failure = "Login refused!|The lobby does not take this driver's name";
        else if (result != kLobbyLoginOk)
            failure = "Could not connect to the lobby server!";
    }
    if (failure != nullptr)
        SetJoinFailureMessage(failure);
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->GoToPageByName(failure != nullptr ? kJoinFailurePage : kOnlineLobbyPage, 0);
    return -1;
}

Options_Gizmo* Options_LoginOKButton::Create(int32_t)
{
    return new (std::nothrow) Options_LoginOKButton();
}

void Options_LoginOKButton::OnPageEnter()
{
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->GoToPageByName(kOnlineLobbyPage, 0);
}

int32_t Options_LoginOKButton::PreRelease()
{
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->GoToPageByName(kOnlineLobbyPage, 0);
    return 0;
}

Options_Gizmo* Options_RegisterButton::Create(int32_t)
{
    return new (std::nothrow) Options_RegisterButton();
}

void Options_RegisterButton::OnPageEnter()
{
    WipeRegistrationForm();
}

void Options_RegisterButton::OnPageLeave()
{
    WipeRegistrationForm();
}

// Checks the form, sends it if it passes, empties the password buffers and only then picks the
// page, so no way out of this method leaves the passwords in them.
int32_t Options_RegisterButton::PreClick()
{
    const RegistrationCheck check = CheckRegistrationPasswords(gOnlinePassword, gOnlineConfirmPassword);
    char userName[64] = "";
    gPlrFile.GetProfileName(userName, sizeof userName);
    // This value stands when nothing is sent, so a good form without a lobby service ends in the
    // connection message.
    int32_t result = kLobbyLoginNoConnection;
    LobbyService* lobby = GetConnectionPagesLobby();
    // Only a form that passed its checks, under a driver's name, goes to the lobby.
    const bool send = check == REGISTRATION_OK && userName[0] != '\0' && lobby != nullptr;
    if (send)
        result = lobby->Register(userName, gOnlinePassword, gOnlineEMail);
    // Has to come after Register, which is handed these same buffers, and after the check, which
    // has already read them.
    WipeText(gOnlinePassword, sizeof gOnlinePassword);
    WipeText(gOnlineConfirmPassword, sizeof gOnlineConfirmPassword);
    const char* failure = nullptr;
    // Ordered by cause: form errors first, then the missing driver name, then the lobby's answer,
    // which means something only if the form was sent. The 6 in the second text is written out and
    // must follow kMinOnlinePasswordLength.
    if (check == REGISTRATION_MISMATCH)
        failure = "Password Confirmation Failed!|Please re-enter passwords";
    else if (check == REGISTRATION_TOO_SHORT)
        failure = "Password too short!|Please enter at least 6 characters";
    else if (userName[0] == '\0')
        failure = "No driver profile!|Please create a driver first";
    else if (result == kLobbyLoginRefused)
        failure = "Registration refused!|Please choose another driver name";
    else if (result != kLobbyLoginOk)
        failure = "Could not connect to the lobby server!";
    if (failure == nullptr)
    {
        WipeText(gOnlineEMail, sizeof gOnlineEMail);
        if (mParentOptionsScreens != nullptr)
            mParentOptionsScreens->GoToPageByName(kOnlineLobbyPage, 0);
        return -1;
    }
    SetJoinFailureMessage(failure);
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->GoToPageByName(kJoinFailurePage, 0);
    return -1;
}

Options_Gizmo* Options_WhatsNewButton::Create(int32_t)
{
    return new (std::nothrow) Options_WhatsNewButton();
}

int32_t Options_WhatsNewButton::PreClick()
{
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->GoToPageByName(kOnlineWhatsNewPage, 0);
    return 0;
}

Options_Gizmo* Options_NewChatRoomButton::Create(int32_t)
{
    return new (std::nothrow) Options_NewChatRoomButton();
}

int32_t Options_NewChatRoomButton::PreRelease()
{
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->GoToPageByName(kOnlineChatRoomCreatePage, 0);
    return 0;
}

Options_Gizmo* Options_UpdatePopupButton::CreateConfirm(int32_t)
{
    return new (std::nothrow) Options_UpdatePopupButton(false);
}

Options_Gizmo* Options_UpdatePopupButton::CreateInstall(int32_t)
{
    return new (std::nothrow) Options_UpdatePopupButton(true);
}

// One flag picks both the text and the mode, so the question shown and what the OK button stands
// for agree. Both are set before the popup page opens.
int32_t Options_UpdatePopupButton::PreRelease()
{
    if (Options_Gizmo* text = FindLobbyUnique(mParentOptionsScreens, UNIQUE_OK_CANCEL_TEXT))
        text->SetCaption1(gDictionary.Translate(mInstall ? "The game will now close and install the update."
                                                          : "Start downloading the update?"));
    // The cast gives null for a missing gizmo or one of another class, and the mode is then left
    // alone.
    if (auto* ok = dynamic_cast<Options_OKCancelOKButton*>(FindLobbyUnique(mParentOptionsScreens, UNIQUE_OK_CANCEL_OK)))
        ok->mPopupMode = mInstall ? POPUP_INSTALL_UPDATE : POPUP_DOWNLOAD_UPDATE;
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->GoToPageByName(kOkCancelPopupPage, 0);
    return -1;
}

Options_Gizmo* Options_WebPageButton::Create(int32_t)
{
    return new (std::nothrow) Options_WebPageButton();
}

int32_t Options_WebPageButton::PreRelease()
{
    const std::string address = WebPageAddress(mCaption2.c_str());
    if (IsAllowedWebAddress(address))
        gWebPageOpener(address);
    return -1;
}

// Only the game-name column header follows the lobby; the other kinds sharing this class return at
// once.
void Options_UniqueLobbyText::Update()
{
    if (mTypeIndex != UNIQUE_GAME_NAME_POPULATING_HEADER)
        return;
    const std::string& header = gOptions.GetLobbyPage().serverListHeader;
    // The caption is set only when the text changes. mShownHeader starts empty, so the caption
    // from the menu file stays until the lobby first supplies a header.
    if (header == mShownHeader)
        return;
    mShownHeader = header;
    SetCaption1(header.c_str());
}

// The kind handed to a text becomes its mTypeIndex, which Update tests. The OK button needs its
// own class, because the update buttons find it by kind and then cast to that class to set the
// mode.
Options_Gizmo* MakeOnlineLobbyUnique(int32_t kind)
{
    switch (kind)
    {
    case UNIQUE_ONLINE_CHATOUTPUT_HEADER:
    case UNIQUE_ONLINE_CHATLIST_HEADER:
    case UNIQUE_GAME_NAME_POPULATING_HEADER:
    case UNIQUE_ONLINE_UPDATE_STATUS:
    case UNIQUE_OK_CANCEL_TEXT:
        return new (std::nothrow) Options_UniqueLobbyText(kind);
    case UNIQUE_OK_CANCEL_OK:
        return new (std::nothrow) Options_OKCancelOKButton();
    default:
        return nullptr;
    }
}

} // namespace qorv
