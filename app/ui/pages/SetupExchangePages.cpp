/*
 * Lets the player trade garage setup files with an online exchange, through paired folder and file
 * lists, a description list and buttons that act on the selected rows. Choosing a folder only
 * tells the garage file manager or the exchange service; the file lists notice a changed count in
 * Update and refill themselves. A remote file is handled as the local path it would be stored
 * under, which RemoteSetupPath makes before a request names it. Uploading, downloading and
 * deleting can stop at a confirmation page, and the confirmed step reads the selection anew, so
 * the lists must still hold it then.
 */
#include "app/ui/pages/SetupExchangePages.h"

#include "app/core/Dictionary.h"
#include "app/lobby/LobbyExchangeService.h"
#include "app/lobby/OnlineLobby.h"
#include "app/net/NetComm.h"
#include "app/ui/JoinFailureMessage.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Canvas.h"
#include "app/ui/Options_SourceSurface.h"
#include "app/ui/pages/GarageFiles.h"
#include "app/ui/pages/MenuTextBuffers.h"
#include "app/ui/pages/OnlineLobbyPages.h"
#include "app/ui/pages/PageFilePaths.h"
#include "app/vehicle/GarageAutoLoad.h"
#include "app/vehicle/GarageFileManager.h"
#include "app/vehicle/GaragePaths.h"
#include "engine/util/FileSafeName.h"
#include "engine/util/FileUtil.h"
#include "engine/util/StringUtil.h"
#include "platform/DataPath.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>

namespace qorv
{

// Shared by the slider, which is bound to this variable, and the rate button, which sends whatever
// it holds. Selecting another setup does not reset it, so the last rating carries over.
int32_t gSetupRating = 0;

namespace
{

// This text and the next are dictionary keys; they are translated only when a list shows them.
constexpr const char* kReadingFolder = "Reading Folder...";
constexpr const char* kReadingInformation = "Reading Setup Information...";
// Not selected, selected.
constexpr const char* kFolderSymbols[2] = {"Symbol_Folder_NotSelected_Normal.tga",
                                           "Symbol_Folder_Selected_Normal.tga"};
// Indexed by whether the row is selected. The first entry also serves as the picture carried by a
// drag.
constexpr const char* kFileSymbols[2] = {"Symbol_File_NotSelected_Normal.tga", "Symbol_File_Selected_Normal.tga"};
constexpr uint32_t kDropOutline = 0xFFFF0000;
constexpr int32_t kSymbolMargin = 3;

LobbyExchangeService& Exchange()
{
    return gNetComm.SetupExchange();
}

// The identity the exchange's requests go under: the lobby's user name.
std::string LobbyUser()
{
    OnlineLobby* lobby = gNetComm.GetLobby();
    return lobby != nullptr ? lobby->GetUserName() : "";
}

// The failure texts of the checks' and uploads' answers; null for an answer without one (14
// only answers the owner checks).
const char* FailureText(int32_t answer, bool ownerCheck)
{
    // An accepted answer gives null just as an unlisted one does, so callers must test for
    // EXCHANGE_ACCEPTED themselves and not take null as success.
    switch (answer)
    {
    case EXCHANGE_TOO_LARGE:
        return "Setup Upload Failed. File too large.";
    case EXCHANGE_INVALID_FILE:
        return "Setup Upload Failed. Invalid Setup File.";
    case EXCHANGE_UNREADABLE:
        return "Setup Upload Failed. Could not read setup file.";
    case EXCHANGE_NOT_OWNER:
        return ownerCheck ? "Cannot overwrite setup. You are not the owner of this file." : nullptr;
    default:
        return nullptr;
    }
}

// The join failure page, with text as its message unless text is null; -1.
int32_t ShowFailure(OptionsScreens* menus, const char* text)
{
    if (text != nullptr)
        SetJoinFailureMessage(text);
    if (menus != nullptr)
        menus->GoToPageByName(kJoinFailurePage, 0);
    return -1;
}

int32_t OpenPage(OptionsScreens* menus, const char* page)
{
    if (menus != nullptr)
        menus->GoToPageByName(page, 0);
    return -1;
}

void DropPopups(OptionsScreens* menus)
{
    if (menus != nullptr)
        menus->DropPopups();
}

// The local file the exchange keeps the remote file name as: the name, one bare file name,
// inside the exchange's folder below the setup root. False (reported) for any other name.
bool RemoteSetupPath(const char* name, char* out, size_t size)
{
    // SelectedOf gives null when nothing is selected. That is refused here, so callers can pass
    // its result straight in and need only test the returned bool.
    return name != nullptr && name[0] != '\0' && MakeSetupFilePath(nullptr, name, true, out, size);
}

// The selected file of a list: a local file's full path, a remote file's name.
const char* SelectedOf(OptionsScreens* menus, bool remote)
{
    // Null covers three cases alike: no such list, no selected row, and a selected row without a
    // file key.
    const Options_GarageSettingsFileList* list = GetGarageOnlineFileList(menus, remote);
    return list != nullptr ? list->SelectedFile() : nullptr;
}

// The remote list shows "Reading Folder..." while the service lists the folder again.
void RefreshRemote(OptionsScreens* menus)
{
    Exchange().Refresh("");
    if (Options_GarageSettingsFileList* list = GetGarageOnlineFileList(menus, true))
        list->ShowReadingFolder();
}

// The setup root on disk, ending in a separator; "" without a profile.
std::string SetupRoot()
{
    // The separator is added only when missing, because callers append folder names directly. An
    // empty root stays empty, so it does not turn into a lone separator.
    std::string root = gGarageFileManager.GetRoot();
    if (!root.empty() && root.back() != '\\' && root.back() != '/')
        root += '\\';
    return root;
}

// The folder the garage file manager lists, decoded, ending in a separator.
std::string ListedFolder()
{
    char folder[kGaragePathSize] = {};
    // The manager holds the folder name in its encoded form. If it cannot be decoded, the result
    // falls back to the setup root alone.
    if (!DecodeFileSafeName(gGarageFileManager.GetCurrentFolder(), folder, sizeof folder))
        folder[0] = '\0';
    return SetupRoot() + folder;
}

std::filesystem::path OnDisk(const std::string& path)
{
    // Normalising after the data path is resolved removes "." and ".." steps, so both sides of a
    // comparison have the same form.
    return std::filesystem::path(platform::ResolveDataPath(path)).lexically_normal();
}

bool IsSameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    // This compares the files on disk, not the spelling of their paths. If the comparison fails,
    // for instance because the destination does not exist yet, the files count as different and a
    // copy can go ahead.
    return std::filesystem::equivalent(OnDisk(a), OnDisk(b), error) && !error;
}

// The symbol picture, loaded when first asked for; null when the menus have no such picture.
Options_SourceSurface* Symbol(OptionsScreens* menus, const char* name)
{
    // menus is used without a null test, so callers must have checked it. The lookup comes first
    // so that a picture already loaded is not loaded again.
    Options_SourceSurface* surface = menus->FindSurface(name);
    return surface != nullptr ? surface : menus->LoadSurface(name, false, true, true, 0, 0, 0, 0);
}

} // namespace

void DrawSetupListSymbols(Options_SelectBox& list, bool files, int32_t& top, int32_t& bottom, int32_t& left,
                          int32_t& right)
{
    const char* const* symbols = files ? kFileSymbols : kFolderSymbols;
    OptionsScreens* menus = list.mParentOptionsScreens;
    zelkSurface* target = gOptionsCanvas.GetScreenSurface();
    if (menus == nullptr || target == nullptr)
        return;
    const int32_t pitch = list.GetPitch();
    const int32_t y2 = list.GetPointY(2);
    // Rows start at the y of point 2 when that is positive, otherwise at the list's own top. With
    // y2 = 0, mTop = 100, mRowsTop = 4 and a pitch of 20, slot 0 lies at 104 and slot 2 at 144.
    const int32_t slotBase = (y2 > 0 ? y2 : list.mTop) + list.mRowsTop;
    // Both limits are needed: with 10 visible rows, mFirstRow = 5 and 8 items, only slots 0 to 2
    // have a row behind them and get a symbol.
    for (int32_t slot = 0; slot < list.mVisibleRows && list.mFirstRow + slot < list.GetCount(); ++slot)
    {
        const bool selected = list.mFirstRow + slot == list.GetSelectedIndex();
        Options_SourceSurface* symbol = Symbol(menus, symbols[selected ? 1 : 0]);
        // A missing picture skips only its own row; the other rows may use the other symbol and
        // are still drawn.
        if (symbol == nullptr)
            continue;
        const int32_t y = slotBase + slot * pitch;
        const int32_t x = list.mLeft + kSymbolMargin;
        list.SetPolygonFromFrame(symbol, target, x, y, symbol->mWidth, symbol->mHeight);
        Options_Gizmo::WidenBounds(top, bottom, left, right, y, y + symbol->mHeight, x, x + symbol->mWidth);
    }
}

Options_Gizmo* Options_SetupRatingSlider::Create(int32_t)
{
    return new (std::nothrow) Options_SetupRatingSlider();
}

void Options_SetupRatingSlider::UpdateValueText()
{
    char text[16] = {};
    // The doubled percent sign prints one, so a rating of 75 shows as "75 %". The buffer has room
    // for any 32-bit value.
    std::snprintf(text, sizeof text, "%d %%", static_cast<int>(gSetupRating));
    mCaption2.SetText(text);
}

void Options_GarageSettingsFolderList::OnPageEnter()
{
    Options_SelectBox::OnPageEnter();
    if (mRemote)
    {
        LobbyExchangeService& service = Exchange();
        // Unless the service reports a changed folder list, the rows and their selection stay as
        // they were when the page was last shown.
        if (!service.TakeFolderListChanged())
            return;
        RemoveAllItems();
        const int32_t count = service.GetFolderCount();
        // The service numbers its folders, files and description lines from 1, while the garage
        // file manager used below counts from 0.
        for (int32_t i = 1; i <= count; ++i)
        {
            // A name is only ever sent back to the service; an empty one is left out.
            const std::string name = service.GetFolderName(i);
            if (!name.empty())
                AddItem(name.c_str());
        }
        return;
    }
    // Read before the manager is sent back to its root, which would lose the folder it was
    // listing. ListedFolder begins with SetupRoot, so cutting that length off leaves the folder's
    // relative name: "Monza\" below the root becomes "Monza" once the separator is dropped, ready
    // to match a row's text.
    std::string remembered = ListedFolder().substr(SetupRoot().size());
    if (!remembered.empty() && remembered.back() == '\\')
        remembered.pop_back();
    gGarageFileManager.SetRootToPlayerFolder();
    RemoveAllItems();
    // "Common" must stay row 0: OnSelectionChanged and CopyInto recognise the root by that index,
    // not by its translated text.
    AddItem(gDictionary.Translate("Common"));
    for (int32_t i = 0; i < gGarageFileManager.NumFolders(); ++i)
        AddItem(gGarageFileManager.GetFolder(i));
    mSelected = -1;
    // Starts at 1 to pass over "Common". When the root itself was listed, remembered is empty, the
    // loop does not run and no row is selected.
    for (int32_t row = 1; row < GetCount() && !remembered.empty(); ++row)
    {
        if (platform::EqualsNoCase(GetItemText(row), remembered))
        {
            // SelectItem counts rows from 1 while GetItemText counts from 0, so the match at row 3
            // is selected as 4.
            SelectItem(row + 1, true);
            return;
        }
    }
}

void Options_GarageSettingsFolderList::OnSelectionChanged(const char* text, const char* text2, const char* font1,
                                                          const char* key)
{
    Options_SelectBox::OnSelectionChanged(text, text2, font1, key);
    const int32_t row = GetSelectedIndex();
    if (row < 0)
        return;
    const std::string name = GetItemText(row) != nullptr ? GetItemText(row) : "";
    if (mRemote)
    {
        // The rows and the description still belong to the folder just left, so both are cleared
        // before the service is asked for the new one.
        if (Options_GarageSettingsFileList* files = GetGarageOnlineFileList(mParentOptionsScreens, true))
            files->ShowReadingFolder();
        if (Options_GarageSetupDescription* description =
                GetSetupDescription(mParentOptionsScreens, UNIQUE_GARAGE_SETUP_DESCRIPTION))
            description->Clear();
        // The folder is listed again only if the service took the selection; otherwise no refresh
        // is requested.
        if (Exchange().SelectFolder(name, true))
            Exchange().Refresh("");
        return;
    }
    // The rows name folders directly below the root, so the manager must climb back there before
    // it enters one. The local file list is not touched here; it refills when its Update sees the
    // manager's refresh count change.
    while (!gGarageFileManager.IsAtRoot())
        gGarageFileManager.GoUp();
    if (row == 0)
        gGarageFileManager.SetRootToPlayerFolder();
    else
        gGarageFileManager.EnterFolder(name.c_str());
}

int32_t Options_GarageSettingsFolderList::AcceptsDrop(const char* name)
{
    const bool accepts = !mRemote && name != nullptr && std::strcmp(name, kGarageSettingFileDrag) == 0;
    // Noted for the next DrawContents, which outlines the row under the pointer and then clears
    // the flag. The outline therefore lasts only while this is asked again between frames.
    mDropHover = accepts ? 1 : 0;
    return accepts ? 1 : 0;
}

bool Options_GarageSettingsFolderList::OnDrop(const char* name, void* data, int32_t)
{
    // The drag name is tested again here, so a remote list or a foreign drag is refused even if
    // the drop arrives without an earlier AcceptsDrop.
    if (AcceptsDrop(name) != 1 || mParentOptionsScreens == nullptr)
        return false;
    std::string source;
    if (!ResolveDraggedSetup(mParentOptionsScreens, name, data, source))
        return false;
    int32_t x = 0;
    int32_t y = 0;
    mParentOptionsScreens->GetMousePos(&x, &y);
    // Only the pointer's height picks the row. A position that gives no usable row is turned down
    // by the range test in CopyInto.
    return CopyInto(GetRowAtY(y), source);
}

bool Options_GarageSettingsFolderList::CopyInto(int32_t row, const std::string& source)
{
    // "Common" (the root itself) takes no copies: the garage lists no file outside a track folder.
    if (mRemote || row <= 0 || row >= GetCount())
        return false;
    char destination[kGaragePathSize] = {};
    // The file keeps its own name and only the folder changes: a file A dragged from one track
    // folder onto the row "Monza" gets the path of A inside Monza below the setup root.
    if (!MakeFolderFilePath("setup", (SetupRoot() + GetItemText(row)).c_str(), PathFileName(source.c_str()),
                            destination, sizeof destination))
        return false;
    // Dropped into its own folder: there is nothing to copy, and the file stays as it is.
    if (IsSameFile(source, destination))
        return false;
    // The copy goes to a new file beside the destination, which it replaces only once whole.
    if (!CopyFile(source.c_str(), destination))
    {
        ReportGarageProblem("The setup \"%s\" could not be copied to \"%s\".", source.c_str(), destination);
        return false;
    }
    // Makes the manager list its folder again, so that lists watching its refresh count pick up
    // the change. This runs only after a successful copy.
    gGarageFileManager.Refresh();
    return true;
}

int32_t Options_GarageSettingsFolderList::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    const int32_t result = Options_SelectBox::DrawContents(top, bottom, left, right);
    DrawSetupListSymbols(*this, false, top, bottom, left, right);
    if (mDropHover != 0 && mParentOptionsScreens != nullptr)
    {
        int32_t x = 0;
        int32_t y = 0;
        mParentOptionsScreens->GetMousePos(&x, &y);
        const int32_t row = GetRowAtY(y);
        // The pointer can be level with a row and still be outside the list, or over a row
        // scrolled out of view, so both directions are tested before an outline is drawn.
        if (row >= 0 && row >= mFirstRow && row < mFirstRow + mVisibleRows && x >= mLeft && x <= mRight)
        {
            const int32_t y2 = GetPointY(2);
            // Uses the same row origin as DrawSetupListSymbols so that outline and symbol line up;
            // change both together. Row 7 with mFirstRow = 5 is the third visible row, two pitches
            // below the origin.
            const int32_t rowTop = (y2 > 0 ? y2 : mTop) + mRowsTop + (row - mFirstRow) * GetPitch();
            const int32_t width = mRight - mLeft;
            const int32_t height = GetPitch();
            gOptionsCanvas.FillMenuRect(mLeft, rowTop, width, 1, kDropOutline);
            gOptionsCanvas.FillMenuRect(mLeft, rowTop + height - 1, width, 1, kDropOutline);
            gOptionsCanvas.FillMenuRect(mLeft, rowTop, 1, height, kDropOutline);
            gOptionsCanvas.FillMenuRect(mRight - 1, rowTop, 1, height, kDropOutline);
        }
    }
    // Cleared after drawing, whether or not an outline was drawn, so that the next frame needs a
    // fresh AcceptsDrop.
    mDropHover = 0;
    return result;
}

void Options_GarageSettingsFileList::Fill()
{
    RemoveAllItems();
    if (mRemote)
    {
        LobbyExchangeService& service = Exchange();
        // Stores the service's full count, not the number of rows added. If one of three names is
        // left out below, the list has two rows but remembers 3; remembering 2 would make Update
        // refill it every time.
        mLastCount = service.GetRemoteCount();
        for (int32_t i = 1; i <= mLastCount; ++i)
        {
            // A remote name becomes a local file's name below the exchange's folder: anything but
            // one bare file name is left out.
            const std::string name = service.GetRemoteName(i);
            if (!platform::IsBareFileName(name))
                continue;
            AddItem(WithoutExtension(name.c_str()).c_str(), nullptr, name.c_str(), nullptr, 0, nullptr, 0, nullptr,
                    false);
        }
        return;
    }
    mLastCount = gGarageFileManager.GetRefreshCount();
    const std::string folder = ListedFolder();
    for (int32_t i = 0; i < gGarageFileManager.NumFiles(); ++i)
    {
        const char* file = gGarageFileManager.GetFile(i);
        char key[kGaragePathSize] = {};
        // A file whose full path cannot be built gets no row, since the key is what the upload,
        // the drag and the other actions work from.
        if (file == nullptr || !MakeFolderFilePath("setup", folder.c_str(), file, key, sizeof key))
            continue;
        AddItem(WithoutExtension(file).c_str(), nullptr, key, nullptr, 0, nullptr, 0, nullptr, false);
    }
}

void Options_GarageSettingsFileList::Update()
{
    Options_SelectBox::Update();
    // The two sources signal change differently. The remote number is how many files the service
    // holds, while the local one counts listings, so a local folder listed again refills the rows
    // even when it has as many files as before.
    const int32_t count = mRemote ? Exchange().GetRemoteCount() : gGarageFileManager.GetRefreshCount();
    if (count != mLastCount)
        Fill();
}

void Options_GarageSettingsFileList::ShowReadingFolder()
{
    // mLastCount is left alone, so this row stays until Update sees a count that differs from the
    // one last filled in.
    RemoveAllItems();
    AddItem(gDictionary.Translate(kReadingFolder));
}

const char* Options_GarageSettingsFileList::SelectedFile() const
{
    // The key is read only when a row is selected, and an empty key counts as none, so callers
    // have just null to test for.
    const char* key = GetSelectedIndex() >= 0 ? GetSelectedKey() : nullptr;
    return key != nullptr && key[0] != '\0' ? key : nullptr;
}

void Options_GarageSettingsFileList::OnPageLeave()
{
    Options_SelectBox::OnPageLeave();
    // The save name concerns local setups only, so leaving the remote list keeps the one already
    // there.
    if (mRemote)
        return;
    std::string name;
    if (GetSelectedIndex() >= 0 && GetItemText(GetSelectedIndex()) != nullptr)
    {
        name = GetItemText(GetSelectedIndex());
    }
    else
    {
        char decoded[kGaragePathSize] = {};
        // With no row selected, the name comes from the setup currently loaded: decoded, stripped
        // of its folder and extension. If decoding fails the name stays empty, and so does the
        // save name.
        if (DecodeFileSafeName(gGarageAutoLoadData.GetCurrentSetupName().c_str(), decoded, sizeof decoded))
            name = WithoutExtension(PathFileName(decoded));
    }
    CopyOut(gGarageSaveName, kGarageSaveNameSize, name.c_str());
}

bool StartSetupListDrag(Options_SelectBox& list, char* name, size_t size)
{
    OptionsScreens* menus = list.mParentOptionsScreens;
    if (menus == nullptr || list.GetSelectedItem() == nullptr)
        return false;
    int32_t x = 0;
    int32_t y = 0;
    menus->GetMousePos(&x, &y);
    // Held on the symbol column, before the rows' text (point 2): a hold on the text only selects.
    if (x >= list.GetPointX(2))
        return false;
    // The text is copied before the drag starts because the drag carries this buffer's address,
    // not a copy made here. The buffer must outlive the drag, which is why the file list passes a
    // member.
    CopyOut(name, size, list.GetItemText(list.GetSelectedIndex()));
    menus->StartDrag(kGarageSettingFileDrag, name, 0, Symbol(menus, kFileSymbols[0]));
    return true;
}

void Options_GarageSettingsFileList::OnHoldStart()
{
    Options_SelectBox::OnHoldStart();
    const char* file = SelectedFile();
    // The path is kept beside the dragged name because the name alone does not say which folder
    // the file lies in. A remote drag stores an empty path, which ResolveDrag refuses.
    if (file != nullptr && StartSetupListDrag(*this, mDragName, sizeof mDragName))
        mDragPath = mRemote ? "" : file;
}

bool Options_GarageSettingsFileList::ResolveDrag(const void* data, std::string& path) const
{
    // The data is matched by address, not by text: two lists may both show a setup called "Fast",
    // but only the one whose buffer the drag carries answers. The path must also still lie inside
    // the setup root, since that root may differ by the time of the drop.
    if (mRemote || data != mDragName || mDragPath.empty() || !platform::IsInsideFolder(mDragPath, SetupRoot()))
        return false;
    path = mDragPath;
    return true;
}

void Options_GarageSettingsFileList::OnSelectionChanged(const char* text, const char* text2, const char* font1,
                                                        const char* key)
{
    Options_SelectBox::OnSelectionChanged(text, text2, font1, key);
    if (mRemote)
        RequestDescription();
}

void Options_GarageSettingsFileList::RequestDescription()
{
    char path[kGaragePathSize] = {};
    // Without a valid remote name nothing is asked, and the description on screen stays as it is.
    if (!mRemote || !RemoteSetupPath(SelectedFile(), path, sizeof path))
        return;
    if (Options_GarageSetupDescription* description =
            GetSetupDescription(mParentOptionsScreens, UNIQUE_GARAGE_SETUP_DESCRIPTION))
        description->ShowWaiting(kReadingInformation);
    Exchange().RequestInformation(path);
}

int32_t Options_GarageSettingsFileList::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    const int32_t result = Options_SelectBox::DrawContents(top, bottom, left, right);
    DrawSetupListSymbols(*this, true, top, bottom, left, right);
    return result;
}

Options_GarageSettingsFileList* GetGarageOnlineFileList(OptionsScreens* menus, bool remote)
{
    return menus != nullptr ? dynamic_cast<Options_GarageSettingsFileList*>(menus->GetUniqueGizmo(
                                  remote ? UNIQUE_GARAGE_REMOTE_FOLDER_CONTENT : UNIQUE_GARAGE_ONLINE_FOLDER_CONTENT))
                            : nullptr;
}

bool ResolveDraggedSetup(OptionsScreens* menus, const char* name, const void* data, std::string& path)
{
    if (menus == nullptr || name == nullptr || std::strcmp(name, kGarageSettingFileDrag) != 0)
        return false;
    // Only the two local file lists are asked. The remote list starts drags under the same name,
    // but its files have no local path to hand over.
    for (const int32_t kind : {UNIQUE_GARAGE_FOLDER_CONTENT, UNIQUE_GARAGE_ONLINE_FOLDER_CONTENT})
    {
        const auto* list = dynamic_cast<const Options_GarageSettingsFileList*>(menus->GetUniqueGizmo(kind));
        if (list != nullptr && list->ResolveDrag(data, path))
            return true;
    }
    return false;
}

Options_Gizmo* Options_GarageExchangeButton::Create(int32_t)
{
    return new (std::nothrow) Options_GarageExchangeButton();
}

int32_t Options_GarageExchangeButton::PreRelease()
{
    // The online lobby takes the request from here: logging in, when it is not yet, belongs
    // to its login step. The page works without a login: its local pane is the player's, and
    // an exchange that is not ready answers nothing.
    gNetComm.mOnlinePageRequest = 1;
    gNetComm.mExchangeLogin = !gNetComm.mLobbyLoggedIn;
    OpenPage(mParentOptionsScreens, kGarageOnlinePage);
    return 0;
}

Options_Gizmo* Options_GarageUploadButton::Create(int32_t)
{
    return new (std::nothrow) Options_GarageUploadButton();
}

int32_t Options_GarageUploadButton::OnUpdate()
{
    // Worked out anew on each update, so the button follows the selection without being told of
    // changes.
    SetDisabled(SelectedOf(mParentOptionsScreens, false) == nullptr);
    return 0;
}

int32_t UploadSelectedSetup(OptionsScreens* menus)
{
    const char* file = SelectedOf(menus, false);
    if (file == nullptr)
        return -1;
    const int32_t answer = Exchange().Upload(LobbyUser(), gSetupDescription, file);
    // After an accepted upload the remote folder is listed again so that the new file can appear.
    // Any other answer leads to the failure page.
    if (answer == EXCHANGE_ACCEPTED)
    {
        RefreshRemote(menus);
        return -1;
    }
    return ShowFailure(menus, FailureText(answer, false));
}

Options_Gizmo* Options_GarageUploadSetupButton::Create(int32_t)
{
    return new (std::nothrow) Options_GarageUploadSetupButton();
}

int32_t Options_GarageUploadSetupButton::PreRelease()
{
    OptionsScreens* menus = mParentOptionsScreens;
    const char* file = SelectedOf(menus, false);
    DropPopups(menus);
    if (file == nullptr || !Exchange().IsReady())
        return 0;
    // The path is copied into a string of its own before the exchange is asked, so the calls below
    // do not depend on the list's row.
    const std::string path = file;
    if (Exchange().IsOnServer(path))
    {
        // Only a hint: the exchange's server decides who may replace its file.
        const int32_t answer = Exchange().CheckOverwrite(LobbyUser(), path);
        // Nothing is uploaded yet. The file goes out through UploadSelectedSetup, which looks up
        // the selected local file again.
        if (answer == EXCHANGE_ACCEPTED)
            return OpenPage(menus, kGarageOnlineOverwritePage);
        const char* text = FailureText(answer, true);
        // An answer without a text returns 0 and opens no page.
        return text != nullptr ? ShowFailure(menus, text) : 0;
    }
    return UploadSelectedSetup(menus);
}

Options_Gizmo* Options_GarageDownloadButton::Create(int32_t)
{
    return new (std::nothrow) Options_GarageDownloadButton();
}

int32_t Options_GarageDownloadButton::OnUpdate()
{
    SetDisabled(SelectedOf(mParentOptionsScreens, true) == nullptr);
    return 0;
}

int32_t Options_GarageDownloadButton::PreRelease()
{
    OptionsScreens* menus = mParentOptionsScreens;
    char path[kGaragePathSize] = {};
    // The path is built from the selection before the popups are dropped, and only its success is
    // tested afterwards.
    const bool named = RemoteSetupPath(SelectedOf(menus, true), path, sizeof path);
    DropPopups(menus);
    if (!named || !Exchange().IsReady() || !Exchange().IsOnServer(path))
        return 0;
    // A local file of that name is not replaced straight away. The confirmation page opens
    // instead, and its button builds the path again and downloads without this test.
    if (SetupFileExists(path))
        return OpenPage(menus, kGarageOnlineDownloadOverwritePage);
    Exchange().Download(path);
    return -1;
}

Options_Gizmo* Options_GarageDownloadConfirmButton::Create(int32_t)
{
    return new (std::nothrow) Options_GarageDownloadConfirmButton();
}

int32_t Options_GarageDownloadConfirmButton::PreRelease()
{
    OptionsScreens* menus = mParentOptionsScreens;
    char path[kGaragePathSize] = {};
    const bool named = RemoteSetupPath(SelectedOf(menus, true), path, sizeof path);
    DropPopups(menus);
    if (!named)
        return -1;
    // The local file's existence is not tested again, because the player has already agreed to
    // replace it.
    Exchange().Download(path);
    RefreshRemote(menus);
    return -1;
}

Options_Gizmo* Options_GarageRateButton::Create(int32_t)
{
    return new (std::nothrow) Options_GarageRateButton();
}

int32_t Options_GarageRateButton::OnUpdate()
{
    SetDisabled(SelectedOf(mParentOptionsScreens, true) == nullptr);
    return 0;
}

Options_Gizmo* Options_GarageRateSetupButton::Create(int32_t)
{
    return new (std::nothrow) Options_GarageRateSetupButton();
}

int32_t Options_GarageRateSetupButton::PreRelease()
{
    Options_GarageSettingsFileList* list = GetGarageOnlineFileList(mParentOptionsScreens, true);
    char path[kGaragePathSize] = {};
    if (list == nullptr || !Exchange().IsReady() || !RemoteSetupPath(list->SelectedFile(), path, sizeof path))
        return 0;
    // The rating goes out on the slider's own scale, so 75 is sent as 75.0, together with the
    // comment typed. The description is requested afterwards so that the answer can reflect the
    // new rating.
    Exchange().Rate(LobbyUser(), path, static_cast<float>(gSetupRating), gRatingComment);
    list->RequestDescription();
    return 0;
}

int32_t CheckRemoteSetupDelete(OptionsScreens* menus)
{
    char path[kGaragePathSize] = {};
    // The name is validated first because the path it yields is what the server list is searched
    // for. If any of the three tests fails, no page opens and 0 is returned.
    if (!RemoteSetupPath(SelectedOf(menus, true), path, sizeof path) || !Exchange().IsReady() ||
        !Exchange().IsOnServer(path))
        return 0;
    // Only a hint: the exchange's server decides who may remove its file.
    const int32_t answer = Exchange().CheckDelete(LobbyUser(), path);
    if (answer == EXCHANGE_ACCEPTED)
        return OpenPage(menus, kGarageOnlineDeletePage);
    const char* text = FailureText(answer, true);
    return text != nullptr ? ShowFailure(menus, text) : 0;
}

int32_t DeleteSelectedRemoteSetup(OptionsScreens* menus)
{
    DropPopups(menus);
    char path[kGaragePathSize] = {};
    // The request names the exchange's file; nothing on this machine is removed for it. The
    // folder is listed again, so that the file goes from the list once the exchange took it.
    if (RemoteSetupPath(SelectedOf(menus, true), path, sizeof path) && Exchange().Delete(path))
        RefreshRemote(menus);
    return -1;
}

LobbyExchangeService& Options_GarageSetupDescription::Service() const
{
    // Any kind other than the time trial's reads the setup exchange, so a new kind needs its own
    // case here if it has another service.
    return mTypeIndex == UNIQUE_TIMETRIAL_SETUP_DESCRIPTION ? gNetComm.TimeTrialExchange()
                                                              : gNetComm.SetupExchange();
}

void Options_GarageSetupDescription::Update()
{
    Options_SelectBox::Update();
    const LobbyExchangeService& service = Service();
    // The serial, not the text, tells a new answer from an old one, so a repeated answer with the
    // same lines still redraws the list. Matching serials return early and spare the rebuilding on
    // each update.
    const int32_t serial = service.GetInformationSerial();
    if (serial == mShownSerial)
        return;
    mShownSerial = serial;
    RemoveAllItems();
    const int32_t count = service.GetInformationCount();
    for (int32_t i = 1; i <= count; ++i)
    {
        const std::string line = service.GetInformationLine(i);
        // Blank lines in an answer are dropped, not shown as empty rows.
        if (!line.empty())
            AddWrappedText(line.c_str(), nullptr);
    }
}

void Options_GarageSetupDescription::Clear()
{
    RemoveAllItems();
    // Takes the service's present serial as already shown. If it stands at 4, Update leaves the
    // list alone until it becomes 5, so the description of a file chosen earlier does not come
    // back.
    mShownSerial = Service().GetInformationSerial();
}

void Options_GarageSetupDescription::ShowWaiting(const char* key)
{
    // Clear comes first because it removes all rows, the waiting text included.
    Clear();
    AddItem(gDictionary.Translate(key));
}

Options_GarageSetupDescription* GetSetupDescription(OptionsScreens* menus, int32_t kind)
{
    return menus != nullptr ? dynamic_cast<Options_GarageSetupDescription*>(menus->GetUniqueGizmo(kind)) : nullptr;
}

Options_Gizmo* MakeSetupExchangeUnique(int32_t kind)
{
    switch (kind)
    {
    case UNIQUE_GARAGE_FOLDER_LIST:
    case UNIQUE_GARAGE_ONLINE_FOLDER_LIST:
        // The garage page and the online page each have their own local lists, made by the same
        // classes; the second argument alone decides between local and remote. A failed allocation
        // gives null, the same as an unknown kind.
        return new (std::nothrow) Options_GarageSettingsFolderList(kind, false);
    case UNIQUE_GARAGE_REMOTE_FOLDER_LIST:
        return new (std::nothrow) Options_GarageSettingsFolderList(kind, true);
    case UNIQUE_GARAGE_FOLDER_CONTENT:
    case UNIQUE_GARAGE_ONLINE_FOLDER_CONTENT:
        return new (std::nothrow) Options_GarageSettingsFileList(kind, false);
    case UNIQUE_GARAGE_REMOTE_FOLDER_CONTENT:
        return new (std::nothrow) Options_GarageSettingsFileList(kind, true);
    case UNIQUE_GARAGE_SETUP_DESCRIPTION:
    case UNIQUE_TIMETRIAL_SETUP_DESCRIPTION:
        return new (std::nothrow) Options_GarageSetupDescription(kind);
    default:
        return nullptr;
    }
}

} // namespace qorv
