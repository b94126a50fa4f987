/*
 * Turns presses on the multiplayer pages into requests to the network layer, and opens the failure
 * page with a stored reason when one cannot go ahead. Searching, stopping and hosting each take a
 * single press, while a join only begins there and is carried on by OnUpdate until it succeeds, is
 * refused, times out or the page is left. The typed address, game name and password arrive through
 * shared text buffers, and the password is wiped from its buffer once it has been copied or used.
 * Hosting and a joined client's start both end in APP_Button_AdvanceToRealTime::StartSession.
 */
#include "app/ui/pages/MPSessionButtons.h"

#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/ui/APP_Button_AdvanceToRealTime.h"
#include "app/ui/JoinFailureMessage.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/pages/GameBrowser.h"
#include "app/ui/pages/MenuTextBuffers.h"

#include <cstring>
#include <new>
#include <string>

namespace qorv
{
namespace
{

constexpr const char* kFailurePage = "JOIN FAILURE PAGE";

NetComm& Net(NetComm* net)
{
    return net != nullptr ? *net : gNetComm;
}

// Stores the reason and opens the failure page over the current one.
void ShowFailure(Options_Gizmo& button, const char* reason)
{
    SetJoinFailureMessage(reason);
    button.GoToPage(kFailurePage);
}

// The game the browser's list has selected; -1 without one.
int32_t SelectedServer(const Options_Gizmo& button)
{
    OptionsScreens* menus = button.mParentOptionsScreens;
    const auto* list = menus != nullptr ? dynamic_cast<const Options_MPGameListBox*>(
                                              menus->GetUniqueGizmo(Options_MPGameListBox::kUniqueTypeIndex))
                                        : nullptr;
    // A missing list, or a gizmo of another type under that index, counts as nothing selected.
    return list != nullptr ? list->GetSelectedServer() : -1;
}

// The texts of CheckJoinProgress's refusals, by its code.
const char* RefusalText(int32_t code)
{
    switch (code)
    {
    case 1:
        return "The server runs another version of the game.";
    case 2:
        return "The session is full.";
    case 4:
        return "Wrong password.";
    default:
        return "The server refused the join.";
    }
}

// CheckJoinProgress's code of a refusal without a reason: the join goes on.
constexpr int32_t kRefusedOtherwise = 3;

} // namespace

Options_Gizmo* Options_RefreshGameListButton::Create(int32_t)
{
    return new (std::nothrow) Options_RefreshGameListButton();
}

int32_t Options_RefreshGameListButton::PreRelease()
{
    // The program asks no lobby service for games: the online lobby's pages list them.
    if (gPlrFile.MULTI_multiplayer_enum_type.Get() == 1)
    {
        ShowFailure(*this, "Internet games are listed in the online lobby.");
        return -1;
    }
    Net(mNet).SearchLocalNetwork();
    return 0;
}

Options_Gizmo* Options_AddServerButton::Create(int32_t)
{
    return new (std::nothrow) Options_AddServerButton();
}

int32_t Options_AddServerButton::PreRelease()
{
    // strnlen keeps the read inside the buffer even without a terminator. Trailing spaces are then
    // cut, so "host  " becomes "host" and a text of spaces alone counts as empty.
    std::string address(gHostAddress, strnlen(gHostAddress, sizeof gHostAddress));
    while (!address.empty() && address.back() == ' ')
        address.pop_back();
    if (address.empty())
    {
        ShowFailure(*this, "Please enter the server's address.");
        return -1;
    }
    gPlrFile.MULTI_host_ip_address.Set(address.c_str());
    Net(mNet).SearchAddress(address.c_str());
    return 0;
}

Options_Gizmo* Options_StopGameListButton::Create(int32_t)
{
    return new (std::nothrow) Options_StopGameListButton();
}

int32_t Options_StopGameListButton::PreRelease()
{
    Net(mNet).StopServerSearch();
    return 0;
}

int32_t Options_StopGameListButton::OnUpdate()
{
    const bool disabled = !Net(mNet).IsSearchingServers();
    if (disabled != IsDisabled())
        SetDisabled(disabled);
    return 0;
}

Options_Gizmo* Options_JoinGameButton::Create(int32_t)
{
    return new (std::nothrow) Options_JoinGameButton();
}

// Returns -1 even when the join has begun, since the outcome is known only later, in OnUpdate. A
// second press during a join is ignored. The password leaves the shared buffer before the checks,
// so each refusal below finds that buffer already wiped and calls Finish to wipe the copy.
int32_t Options_JoinGameButton::PreRelease()
{
    if (mJoining)
        return -1;
    mPassword = gMultiGamePassword;
    WipeText(gMultiGamePassword, sizeof gMultiGamePassword);
    const int32_t index = SelectedServer(*this);
    if (index < 0)
    {
        Finish();
        ShowFailure(*this, "Please select a game.");
        return -1;
    }
    bool closed = false;
    bool passworded = false;
    if (!FoundServerJoinAddress(index, mAddress, closed, &passworded))
    {
        Finish();
        ShowFailure(*this, "The game is no longer listed.");
        return -1;
    }
    if (closed)
    {
        Finish();
        ShowFailure(*this, "The session takes no new players now.");
        return -1;
    }
    // A game without a password is asked without one: what was typed for another goes no further.
    if (!passworded)
    {
        WipeText(mPassword.data(), mPassword.size());
        mPassword.clear();
    }
    if (!Net(mNet).SendJoinRequest(mAddress.c_str(), mPassword.c_str()))
    {
        Finish();
        ShowFailure(*this, "Could not join the session.");
        return -1;
    }
    mJoining = true;
    // mStarted stays fixed for the timeout, while mAsked moves with each repeat of the request.
    mStarted = mAsked = std::chrono::steady_clock::now();
    return -1;
}

double Options_JoinGameButton::SecondsJoining() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - mStarted).count();
}

void Options_JoinGameButton::Finish()
{
    mJoining = false;
    // The wipe comes before clear(), which resets the length but need not erase the characters.
    WipeText(mPassword.data(), mPassword.size());
    mPassword.clear();
}

void Options_JoinGameButton::Fail(const char* reason)
{
    // Finish comes first because OnPageLeave disconnects while mJoining is set, and ShowFailure
    // changes the page.
    Finish();
    Net(mNet).Disconnect();
    ShowFailure(*this, reason);
}

int32_t Options_JoinGameButton::OnUpdate()
{
    if (!mJoining)
        return 0;
    NetComm& net = Net(mNet);
    // Acceptance is looked for before refusals and the timeout, so a join that succeeds at the
    // last moment still counts. Finish runs before EnterJoinedSession so that a page change made
    // there does not disconnect the new client through OnPageLeave.
    if (net.GetMode() == NETCOMM_MODE_CLIENT)
    {
        Finish();
        if (!net.EnterJoinedSession())
            Fail("Could not join the session.");
        return 0;
    }
    const int32_t code = net.CheckJoinProgress(nullptr);
    // Code 0 is no refusal, so the waiting goes on; codes 1, 2 and 4 and any unknown one end the
    // join.
    if (code != 0 && code != kRefusedOtherwise)
    {
        Fail(RefusalText(code));
        return 0;
    }
    if (SecondsJoining() > static_cast<double>(gPlrFile.MULTI_net_join_timeout.Get()))
    {
        Fail("Join timed out.");
        return 0;
    }
    const auto now = std::chrono::steady_clock::now();
    // With a timeout of 25 s and code 3 throughout, repeats go out just after 10 s and 20 s, and
    // the join fails just after 25 s.
    if (code == kRefusedOtherwise && std::chrono::duration<double>(now - mAsked).count() > kRetrySeconds)
    {
        net.SendJoinRequest(mAddress.c_str(), mPassword.c_str());
        mAsked = now;
    }
    return 0;
}

void Options_JoinGameButton::OnPageLeave()
{
    APP_Button_Multiline::OnPageLeave();
    if (!mJoining)
        return;
    Finish();
    Net(mNet).Disconnect();
}

Options_Gizmo* Options_HostGameButton::Create(int32_t)
{
    return new (std::nothrow) Options_HostGameButton();
}

int32_t Options_HostGameButton::PreRelease()
{
    NetComm& net = Net(mNet);
    NetSessionInfo info;
    bool hosted = info.FillFromPlayerFile();
    if (hosted)
    {
        const std::string name = gMultiGameName[0] != '\0' ? gMultiGameName : gPlrFile.DRIVER_name.Get().c_str();
        info.SetText(NetSessionInfo::kFieldGameName, name.c_str());
        // The server name is cut to 25 characters, while the session info is handed the whole
        // name.
        net.mServerName = name.substr(0, 25);
        int32_t port = 0;
        hosted = net.HostSession(info, gMultiGamePassword, port);
    }
    // Wiped whether or not hosting worked, so another try needs the password typed again.
    WipeText(gMultiGamePassword, sizeof gMultiGamePassword);
    if (!hosted)
    {
        ShowFailure(*this, "Could not host the session.");
        return -1;
    }
    net.EmptySlotsForNetworkGame();
    return APP_Button_AdvanceToRealTime::StartSession(*this);
}

Options_Gizmo* Options_JoinedSessionStartButton::Create(int32_t)
{
    return new (std::nothrow) Options_JoinedSessionStartButton();
}

int32_t Options_JoinedSessionStartButton::PreRelease()
{
    return APP_Button_AdvanceToRealTime::StartSession(*this);
}

} // namespace qorv
