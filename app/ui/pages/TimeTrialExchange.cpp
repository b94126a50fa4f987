#include "app/ui/pages/TimeTrialExchange.h"

#include "app/core/Config.h"
#include "app/core/Dictionary.h"
#include "app/lobby/LobbyExchangeService.h"
#include "app/lobby/OnlineLobby.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/replay/HotLapRecord.h"
#include "app/replay/TimeTrial.h"
#include "app/ui/JoinFailureMessage.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/pages/MenuTextBuffers.h"
#include "app/ui/pages/OnlineLobbyPages.h"
#include "app/ui/pages/PageFilePaths.h"
#include "app/ui/pages/TimeTrialFiles.h"
#include "app/vehicle/GaragePaths.h"
#include "engine/util/StringUtil.h"
#include "platform/DataPath.h"
#include "platform/FileSearch.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace qorv
{
namespace
{

constexpr size_t kRemoteNameLength = 255;

LobbyExchangeService& LapExchange()
{
    return gNetComm.TimeTrialExchange();
}

std::string UserName()
{
    const OnlineLobby* lobby = gNetComm.GetLobby();
    const char* name = lobby != nullptr ? lobby->GetUserName() : nullptr;
    return name != nullptr ? name : "";
}

std::string TrackFileName()
{
    return PathFileName(gPlrFile.SCENE_file.Get().c_str());
}

bool IsExistingFile(const std::string& path)
{
    platform::FindData data;
    return !path.empty() && platform::StatFindData(platform::ResolveDataPath(path), data) &&
           (data.attributes & platform::FILE_ATTR_DIRECTORY) == 0;
}

// The failure text, translated, on the join failure page.
int32_t Fail(OptionsScreens* menus, const char* text)
{
    if (text != nullptr)
        SetJoinFailureMessage(gDictionary.Translate(text));
    if (menus != nullptr)
        menus->GoToPageByName(kJoinFailurePage, 0);
    return -1;
}

void GoTo(OptionsScreens* menus, const char* page)
{
    if (menus != nullptr)
        menus->GoToPageByName(page, 0);
}

void DropLapPopups(OptionsScreens* menus)
{
    if (menus != nullptr)
        menus->DropPopups();
}

// The status line of a request under way; this build's flow object shows none.
void ShowStatus(const char*) {}

void RequestRemoteFolder()
{
    if (Options_TimeTrialRemoteList* list = Options_TimeTrialRemoteList::Find())
        list->RequestFolder();
}

// The local lap selected for upload: list 60's selected file, which its scan found below the
// time-attack folder.
std::string SelectedLocalLap()
{
    const Options_TimeTrialFileList* list = Options_TimeTrialFileList::Find(Options_TimeTrialOnlineLocalList::kUniqueIndex);
    const char* key = list != nullptr && list->GetSelectedItem() != nullptr ? list->GetSelectedKey() : nullptr;
    return key != nullptr ? key : "";
}

// The exchange path of the remote list's selected lap; false without one that names a path.
bool SelectedRemotePath(std::string& path)
{
    const Options_TimeTrialRemoteList* list = Options_TimeTrialRemoteList::Find();
    const std::string name = list != nullptr ? list->GetSelectedName() : "";
    return !name.empty() && MakeTimeTrialExchangePath(name, path);
}

const char* UploadFailureText(int32_t code, bool checking)
{
    switch (code)
    {
    case EXCHANGE_TOO_LARGE:
        return "TimeTrial Upload Failed. File too large.";
    case EXCHANGE_INVALID_FILE:
        return checking ? "TimeTrial Upload Failed. Invalid File." : "TimeTrial Upload Failed. Invalid Setup File.";
    case EXCHANGE_UNREADABLE:
        return checking ? "TimeTrial Upload Failed. Could not read file."
                        : "TimeTrial Upload Failed. Could not read setup file.";
    default:
        return nullptr;
    }
}

// Sends the lap at path with the description; after a success its summary is registered and
// the remote folder asked for again. The failure texts of the upload lead to the join failure
// page; any other failing code leads there with the message left as it was.
int32_t SendLap(OptionsScreens* menus, const std::string& path)
{
    const std::string user = UserName();
    const int32_t code = LapExchange().Upload(user, gSetupDescription, path);
    if (code != EXCHANGE_ACCEPTED)
        return Fail(menus, UploadFailureText(code, false));
    HotLapRecord record;
    if (TimeTrial::ReadFileInfo(path.c_str(), record))
        LapExchange().RegisterUpload(user, TrackFileName(), path, record);
    RequestRemoteFolder();
    return -1;
}

// Upload, asking before a lap on the server is replaced.
int32_t UploadAsking(OptionsScreens* menus)
{
    const std::string path = SelectedLocalLap();
    DropLapPopups(menus);
    if (path.empty() || !LapExchange().IsReady())
        return 0;
    if (LapExchange().IsOnServer(path))
    {
        // Only a hint that spares a refused request: the server decides who may replace a lap.
        const int32_t code = LapExchange().CheckOverwrite(UserName(), path);
        if (code == EXCHANGE_ACCEPTED)
        {
            GoTo(menus, kTimeTrialUploadOverwritePage);
            return -1;
        }
        if (code == EXCHANGE_NOT_OWNER)
            return Fail(menus, "Cannot overwrite TimeTrial. You are not the owner of this file.");
        const char* text = UploadFailureText(code, true);
        return text != nullptr ? Fail(menus, text) : 0;
    }
    ShowStatus("Uploading TimeTrial...");
    return SendLap(menus, path);
}

int32_t Download(OptionsScreens* menus, bool overwrite)
{
    std::string path;
    const bool named = SelectedRemotePath(path);
    DropLapPopups(menus);
    if (!named)
        return overwrite ? -1 : 0;
    if (!overwrite)
    {
        if (!LapExchange().IsReady() || !LapExchange().IsOnServer(path))
            return 0;
        if (IsExistingFile(path))
        {
            GoTo(menus, kTimeTrialDownloadOverwritePage);
            return -1;
        }
    }
    ShowStatus("Downloading TimeTrial...");
    LapExchange().Download(path);
    if (overwrite)
        RequestRemoteFolder();
    return -1;
}

int32_t SendRating()
{
    std::string path;
    if (SelectedRemotePath(path))
        LapExchange().Rate(UserName(), path, static_cast<float>(gSetupRating), gRatingComment);
    RequestRemoteFolder();
    return 0;
}

// The delete check of the lap shown as name.
int32_t CheckDelete(OptionsScreens* menus, const std::string& name)
{
    std::string path;
    if (name.empty() || !MakeTimeTrialExchangePath(name, path))
        return 0;
    if (!LapExchange().IsReady() || !LapExchange().IsOnServer(path))
        return 0;
    // Only a hint: the server must refuse a delete by anyone but the lap's owner.
    const int32_t code = LapExchange().CheckDelete(UserName(), path);
    if (code == EXCHANGE_ACCEPTED)
    {
        GoTo(menus, kTimeTrialDeletePage);
        return -1;
    }
    if (code == EXCHANGE_NOT_OWNER_DELETE)
        return Fail(menus, "Cannot delete TimeTrial. You are not the owner of this file.");
    const char* text = UploadFailureText(code, false);
    return text != nullptr ? Fail(menus, text) : 0;
}

// The delete is the server's: the exchange is asked to remove its lap, and no local file goes.
int32_t Delete(OptionsScreens* menus)
{
    std::string path;
    const bool named = SelectedRemotePath(path);
    DropLapPopups(menus);
    if (named)
        LapExchange().Delete(path);
    RequestRemoteFolder();
    return -1;
}

int32_t Open(OptionsScreens* menus)
{
    // The page asks for the exchange of the lobby; this program's lobby serves none, so no
    // login is started for it and the page shows an exchange that is not ready.
    gNetComm.mOnlinePageRequest = 2;
    gNetComm.mExchangeLogin = !gNetComm.mLobbyLoggedIn;
    GoTo(menus, kTimeTrialOnlinePage);
    return 0;
}

} // namespace

bool MakeTimeTrialExchangePath(const std::string& name, std::string& path)
{
    char buffer[kGaragePathSize];
    if (!MakeTimeTrialFilePath((name + ".ta").c_str(), true, buffer, sizeof buffer))
        return false;
    path = buffer;
    return true;
}

// ---- the remote list

Options_TimeTrialRemoteList* Options_TimeTrialRemoteList::Find()
{
    OptionsScreens* menus = gOptionsObjectPtr;
    return menus != nullptr ? dynamic_cast<Options_TimeTrialRemoteList*>(menus->GetUniqueGizmo(kUniqueIndex))
                            : nullptr;
}

void Options_TimeTrialRemoteList::Update()
{
    const int32_t count = LapExchange().GetRemoteCount();
    if (count == mShownCount)
        return;
    mShownCount = count;
    RemoveAllItems();
    for (int32_t i = 1; i <= count; ++i)
    {
        const std::string row = WithoutExtension(LapExchange().GetRemoteName(i).c_str()) + "\t" +
                                std::to_string(LapExchange().GetRemoteValue(i));
        AddRow(row.c_str(), nullptr, GetFontName(), nullptr, false, nullptr, -1, -1, -1, -1, nullptr);
    }
}

void Options_TimeTrialRemoteList::OnPageEnter()
{
    Options_SelectBox::OnPageEnter();
    // The time-attack folder's own name ("TimeAttack").
    std::string root = gConfig.GetFolder(CONFIG_TIMEATTACKDIR);
    while (!root.empty() && (root.back() == '\\' || root.back() == '/'))
        root.pop_back();
    const size_t cut = root.find_last_of("\\/");
    LapExchange().SetRootFolder(cut == std::string::npos ? root : root.substr(cut + 1));
    RequestFolder();
}

void Options_TimeTrialRemoteList::RequestFolder()
{
    RemoveAllItems();
    // An exchange that is not ready answers nothing: the list stays empty.
    if (!LapExchange().IsReady())
        return;
    LapExchange().SelectFolder(TrackFileName(), false);
    AddRow(gDictionary.Translate("Reading Folder..."), nullptr, GetFontName(), nullptr, false, nullptr, -1, -1, -1,
           -1, nullptr);
}

std::string Options_TimeTrialRemoteList::GetSelectedName() const
{
    if (GetSelectedItem() == nullptr || GetSelectedText() == nullptr)
        return "";
    const std::string text = GetSelectedText();
    return text.substr(0, std::min(text.find('\t'), kRemoteNameLength));
}

void Options_TimeTrialRemoteList::OnHoldStart()
{
    Options_SelectBox::OnHoldStart();
    StartSetupListDrag(*this, mDragName, sizeof mDragName);
}

int32_t Options_TimeTrialRemoteList::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    const int32_t result = Options_SelectBox::DrawContents(top, bottom, left, right);
    DrawSetupListSymbols(*this, true, top, bottom, left, right);
    return result;
}

// ---- the header

Options_Gizmo* Options_TimeAttackOnlineHeader::Create(int32_t)
{
    return new (std::nothrow) Options_TimeAttackOnlineHeader();
}

void Options_TimeAttackOnlineHeader::OnPageEnter()
{
    static const char* const kLevels[] = {"NOVICE", "SEMI-PRO", "PROFESSIONAL"};
    const int32_t level = gPlrFile.GAMEOPT_difficulty_type.Get();
    std::string text = mCaption2.c_str();
    text += " (";
    if (level >= 0 && level <= 2)
        text += gDictionary.Translate(kLevels[level]);
    text += ")";
    SetCaptionIfChanged(text.c_str());
}

// ---- the buttons

int32_t RunTimeTrialExchangeButton(int32_t kind, OptionsScreens* menus)
{
    switch (kind)
    {
    case TTX_OPEN:
        return Open(menus);
    case TTX_UPLOAD_ASK:
        return UploadAsking(menus);
    case TTX_UPLOAD_OVERWRITE:
    {
        const std::string path = SelectedLocalLap();
        DropLapPopups(menus);
        if (!path.empty())
            SendLap(menus, path);
        return 0;
    }
    case TTX_DOWNLOAD:
        return Download(menus, false);
    case TTX_DOWNLOAD_OVERWRITE:
        return Download(menus, true);
    case TTX_SEND_RATING:
        return SendRating();
    case TTX_CHECK_DELETE:
    {
        const Options_TimeTrialRemoteList* list = Options_TimeTrialRemoteList::Find();
        return CheckDelete(menus, list != nullptr ? list->GetSelectedName() : "");
    }
    case TTX_DELETE:
        return Delete(menus);
    default:
        return 0;
    }
}

bool IsTimeTrialExchangeButtonDisabled(int32_t kind)
{
    switch (kind)
    {
    case TTX_UPLOAD:
        return SelectedLocalLap().empty();
    case TTX_DOWNLOAD:
    case TTX_RATE:
    case TTX_CHECK_DELETE:
    {
        const Options_TimeTrialRemoteList* list = Options_TimeTrialRemoteList::Find();
        return list == nullptr || list->GetSelectedItem() == nullptr;
    }
    default:
        return false;
    }
}

Options_Gizmo* Options_TimeTrialExchangeButton::Create(int32_t typeIndex)
{
    return new (std::nothrow) Options_TimeTrialExchangeButton(typeIndex);
}

int32_t Options_TimeTrialExchangeButton::PreRelease()
{
    return RunTimeTrialExchangeButton(mTypeIndex, mParentOptionsScreens);
}

int32_t Options_TimeTrialExchangeButton::OnUpdate()
{
    SetDisabled(IsTimeTrialExchangeButtonDisabled(mTypeIndex));
    return 0;
}

void Options_TimeTrialExchangeButton::OnPageEnter()
{
    APP_Button_Multiline::OnPageEnter();
    if (mTypeIndex == TTX_UPLOAD_ASK && PreRelease() == 0)
        RunReleaseActions(mActionArgument);
}

int32_t Options_TimeTrialExchangeButton::AcceptsDrop(const char* name)
{
    return mTypeIndex == TTX_CHECK_DELETE && name != nullptr && std::strcmp(name, kGarageSettingFileDrag) == 0 ? 1
                                                                                                              : 0;
}

bool Options_TimeTrialExchangeButton::OnDrop(const char* name, void* data, int32_t)
{
    if (AcceptsDrop(name) != 1 || data == nullptr)
        return false;
    // The dragged row is a remote lap's (its name up to the tab): it is checked with the
    // exchange like the selected one, and the confirmation decides. It never names a local file
    // to remove.
    const char* text = static_cast<const char*>(data);
    const std::string row(text, strnlen(text, kRemoteNameLength));
    CheckDelete(mParentOptionsScreens, row.substr(0, row.find('\t')));
    return false;
}

Options_Gizmo* Options_TimeTrialExchangePlainButton::Create(int32_t typeIndex)
{
    return new (std::nothrow) Options_TimeTrialExchangePlainButton(typeIndex);
}

int32_t Options_TimeTrialExchangePlainButton::PreRelease()
{
    return RunTimeTrialExchangeButton(mTypeIndex, mParentOptionsScreens);
}

} // namespace qorv
