/*
 * Connects the multiplayer menu pages to the network session, the lobby and the player file.
 * Joining goes through ShowJoinCarSelectPage, which remembers the page it came from; the player
 * then either starts with the kept car or leaves, and leaving returns to that page. Buttons do
 * their work in PreRelease, option gizmos write straight to the player file and redraw from it,
 * and status texts fetch their caption on each Update. Lobby calls go through PagesLobby, which
 * may give null, so each use is checked.
 */
#include "app/ui/pages/MPConnectionPages.h"

#include "app/core/Dictionary.h"
#include "app/lobby/OnlineLobby.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/player/VehicleClasses.h"
#include "app/ui/APP_Button_AdvanceToRealTime.h"
#include "app/ui/JoinFailureMessage.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/StartMenus.h"
#include "app/ui/pages/VehicleClassChoice.h"

#include <iterator>
#include <new>

namespace qorv
{

String gMPReturnPageName;

namespace
{

LobbyService* gPagesLobby = nullptr;

LobbyService* PagesLobby()
{
    // A lobby set by SetConnectionPagesLobby comes before the network layer's own.
    return gPagesLobby != nullptr ? gPagesLobby : gNetComm.GetLobby();
}

void LeaveLobbyGameRoom()
{
    if (LobbyService* lobby = PagesLobby())
        lobby->LeaveGameRoom();
}

// The car page of each special class; the classes after them have none.
constexpr const char* kJoinCarPages[] = {"MPJOIN_PAGE_SELECT_CAR", "MPJOIN_PAGE_SELECT_CAR_KVLS87",
                                         "MPJOIN_PAGE_SELECT_CAR_CUP"};

// Caption 1 as the translated text; an empty text stays empty.
void ShowTranslated(Options_Gizmo& gizmo, const char* text)
{
    // Empty or null text skips the dictionary and clears the caption.
    gizmo.SetCaptionIfChanged(text != nullptr && text[0] != '\0' ? gDictionary.Translate(text) : "");
}

} // namespace

LobbyService* GetConnectionPagesLobby()
{
    return PagesLobby();
}

void SetConnectionPagesLobby(LobbyService* lobby)
{
    // Only the pointer is kept, so the lobby has to live until another is set; null switches back
    // to the lobby of gNetComm.
    gPagesLobby = lobby;
}

int32_t ShowJoinCarSelectPage()
{
    OptionsScreens* menus = gOptionsObjectPtr;
    const char* current = menus != nullptr ? menus->GetCurrentPageName() : nullptr;
    // Has to be taken before any page change below, or leaving would lead back to the car page
    // itself. Without a current page the name is empty.
    gMPReturnPageName.Assign(current != nullptr ? current : "");
    // The car the page opens on, and the one joined with unless the player picks another, is
    // one of the session's classes; the car pages pick from those classes' cars.
    KeepCarOfAllowedClasses();
    const int32_t count = gVehPreFilter.NumClasses();
    for (int32_t index = 0; index < count; ++index)
    {
        // The size test keeps the index inside the three-entry page table: an allowed class with
        // index 3 or above has no page and is passed over.
        if (!gVehPreFilter.IsClassAllowed(index) || index >= static_cast<int32_t>(std::size(kJoinCarPages)))
            continue;
        if (menus != nullptr)
            menus->GoToPageByName(kJoinCarPages[index], 0);
    }
    // The number of known classes, whether or not they are allowed or have a page.
    return count;
}

void StartJoinedSessionWithKeptCar()
{
    // The flow state is set even when there are no menus; only the page change depends on them.
    gMenuFlowState = MENU_START_SESSION;
    if (gOptionsObjectPtr != nullptr)
        gOptionsObjectPtr->GoToPageByName(APP_Button_AdvanceToRealTime::kLoadingPage, 0);
}

void LeaveJoinedSession()
{
    // The session is dropped first, then the page remembered by ShowJoinCarSelectPage is shown.
    gNetComm.Disconnect();
    if (gOptionsObjectPtr != nullptr)
        gOptionsObjectPtr->GoToPageByName(gMPReturnPageName.c_str(), 0);
}

Options_Gizmo* Options_MPConnectionRouteButton::CreateDirect(int32_t)
{
    return new (std::nothrow) Options_MPConnectionRouteButton(0);
}

Options_Gizmo* Options_MPConnectionRouteButton::CreateOnline(int32_t)
{
    return new (std::nothrow) Options_MPConnectionRouteButton(1);
}

int32_t Options_MPConnectionRouteButton::PreRelease()
{
    // Both routes first undo whatever an earlier online attempt left pending. The page request and
    // the address join are tested separately, so either, both or neither may be cleared, and the
    // lobby's game room is left for each one found.
    if (gNetComm.mOnlinePageRequest != 0)
    {
        gNetComm.mExchangeLogin = false;
        LeaveLobbyGameRoom();
        gNetComm.mOnlinePageRequest = 0;
    }
    if (gNetComm.mAddressJoinLogin)
    {
        gNetComm.mAddressJoinLogin = false;
        LeaveLobbyGameRoom();
        gNetComm.mAddressJoinLoginDone = false;
    }
    // Stores 0 for direct or 1 for online, the same values the LAN and Internet spin box shows.
    gPlrFile.MULTI_multiplayer_enum_type.Set(mRoute);
    return 0;
}

Options_MPEnumTypeSpinBox::Options_MPEnumTypeSpinBox() : Options_SpinBox(0, false)
{
    // The order matters: RefreshValue shows text 0 for LAN and text 1 for Internet.
    AddValueText("LAN", 0);
    AddValueText("Internet", 0);
}

Options_Gizmo* Options_MPEnumTypeSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_MPEnumTypeSpinBox();
}

void Options_MPEnumTypeSpinBox::Step(bool increase)
{
    PFDataEnum& option = gPlrFile.MULTI_multiplayer_enum_type;
    option.Set(option.Get() + (increase ? 1 : -1));
    // The text is read back from the option, not worked out from the step, so it shows what Set
    // really stored when the step went past an end.
    RefreshValue();
}

void Options_MPEnumTypeSpinBox::RefreshValue()
{
    const int32_t index = gPlrFile.MULTI_multiplayer_enum_type.Get() == 1 ? 1 : 0;
    ShowTranslatedValueText(index);
}

Options_Gizmo* Options_AnnounceHostCheckBox::Create(int32_t)
{
    return new (std::nothrow) Options_AnnounceHostCheckBox();
}

void Options_AnnounceHostCheckBox::ShowState()
{
    // The picture state runs opposite to the option: state 0 when hosting is announced, 1 when it
    // is not.
    mCheckState = gPlrFile.MULTI_announce_host.Get() != 0 ? 0 : 1;
    SetVisualState(mCheckState);
}

void Options_AnnounceHostCheckBox::OnPageEnter()
{
    Options_CheckBox::OnPageEnter();
    ShowState();
}

int32_t Options_AnnounceHostCheckBox::PreClick()
{
    PFDataBool& option = gPlrFile.MULTI_announce_host;
    option.Set(option.Get() != 0 ? 0 : 1);
    // The page entry and the click share ShowState, so the box follows the stored option and keeps
    // no state of its own.
    ShowState();
    return 0;
}

Options_JoinLoadDelaySpinBox::Options_JoinLoadDelaySpinBox() : Options_VarSpinBox(0, false, kKind)
{
    // The texts stand in the order of the values 0 to 2, so "Garage Only" is 1.
    Bind(gPlrFile.MULTI_delay_join_loading, 0, 2, {"Always", "Garage Only", "Safe Speed"});
}

Options_Gizmo* Options_JoinLoadDelaySpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_JoinLoadDelaySpinBox();
}

void Options_JoinLoadDelaySpinBox::OnPageEnter()
{
    Options_VarSpinBox::OnPageEnter();
    // Decided on every entry, since the player may host in one session and join in the next.
    SetDisabled(gNetComm.IsServer());
}

void Options_JoinLoadDelaySpinBox::RefreshValue()
{
    // A host sees "Always" whatever the player file holds; the stored choice is left alone and
    // shows again once the player is no longer the server.
    if (gNetComm.IsServer())
        ShowTranslatedValueText(0);
    else
        Options_VarSpinBox::RefreshValue();
}

Options_Gizmo* Options_EnumStatusText::Create(int32_t)
{
    return new (std::nothrow) Options_EnumStatusText();
}

void Options_EnumStatusText::Update()
{
    ShowTranslated(*this, gNetComm.GetLobbyStatusText().c_str());
}

Options_Gizmo* Options_JoinStatusText::Create(int32_t)
{
    return new (std::nothrow) Options_JoinStatusText();
}

void Options_JoinStatusText::Update()
{
    ShowTranslated(*this, gNetComm.GetJoinStatusText().c_str());
}

Options_Gizmo* Options_JoinFailureText::Create(int32_t)
{
    return new (std::nothrow) Options_JoinFailureText();
}

void Options_JoinFailureText::Update()
{
    ShowTranslated(*this, gJoinFailureMessage.c_str());
}

Options_Gizmo* Options_MPStatusText::Create(int32_t)
{
    return new (std::nothrow) Options_MPStatusText();
}

void Options_MPStatusText::Update()
{
    SetCaptionIfChanged("Driver");
}

Options_Gizmo* Options_MPClientBackButton::Create(int32_t)
{
    return new (std::nothrow) Options_MPClientBackButton();
}

int32_t Options_MPClientBackButton::PreRelease()
{
    // A player logged in to the lobby is logged out and sent to the lobby page, others to the
    // session list. The page changes even when there is no lobby object to log out from.
    if (gNetComm.mLobbyLoggedIn)
    {
        if (LobbyService* lobby = PagesLobby())
            lobby->Logout();
        GoToPage("ONLINE_LOBBY");
    }
    else
    {
        GoToPage("SUMMARY_MPLIST");
    }
    return 0;
}

Options_Gizmo* Options_OnlineExitButton::Create(int32_t)
{
    return new (std::nothrow) Options_OnlineExitButton();
}

int32_t Options_OnlineExitButton::PreRelease()
{
    LeaveLobbyGameRoom();
    // Options_MPClientBackButton reads this flag, so after an online exit it leads to the session
    // list and not to the lobby.
    gNetComm.mLobbyLoggedIn = false;
    return 0;
}

Options_Gizmo* Options_LeaveClientCarSelectButton::Create(int32_t)
{
    return new (std::nothrow) Options_LeaveClientCarSelectButton();
}

int32_t Options_LeaveClientCarSelectButton::PreRelease()
{
    LeaveJoinedSession();
    return 0;
}

} // namespace qorv
