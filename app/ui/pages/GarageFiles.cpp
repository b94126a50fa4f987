/*
 * Lists, loads, saves, deletes and marks as favourite the player's saved car setups for the garage
 * pages. The file list is rebuilt from the file manager's folders and the auto-load data, and a
 * selected row's key, a file path, is what the buttons act on. The filter boxes write their choice
 * into the list and rebuild it, and a new selection refreshes the notes. Saving and deleting can
 * pass through a confirmation page, so the save name and the path pending deletion live in globals
 * that outlast a single button press. After files change, the manager is refreshed before the list
 * is rebuilt.
 */
#include "app/ui/pages/GarageFiles.h"

#include "app/core/Dictionary.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneEntry.h"
#include "app/player/SceneList.h"
#include "app/player/SettingsMode.h"
#include "app/player/VehData.h"
#include "app/player/VehMan.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/PageFilePaths.h"
#include "app/ui/pages/SetupExchangePages.h"
#include "app/vehicle/GarageAutoLoad.h"
#include "app/vehicle/GarageFileManager.h"
#include "app/vehicle/GaragePaths.h"
#include "app/vehicle/VehicleSetup.h"
#include "engine/util/FileUtil.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace qorv
{

// Starts out empty, which keeps the save button disabled until a name is typed.
char gGarageSaveName[kGarageSaveNameSize] = {};
std::string gGarageDeletePending;

namespace
{

// One entry for each of a row's five columns, indexing kFonts: the first column is drawn in the
// favourite symbol font, the other four in the small font. The grey set below differs only in
// those four, so the mark looks the same on every row.
constexpr int32_t kNormalFonts[5] = {0, 1, 1, 1, 1};
constexpr int32_t kGreyFonts[5] = {0, 2, 2, 2, 2};
constexpr size_t kShortNameSize = 64;

// The player's car's name from the vehicle list; "" without the car.
std::string PlayerCarName()
{
    // A negative index means the player's vehicle file is not in the list; the name is then empty
    // instead of reading a missing entry.
    const int32_t index = gVehMan.FindIndex(gPlrFile.DRIVER_vehicle_file.Get().c_str());
    const VehData* vehicle = index >= 0 ? gVehMan.GetVehicle(index) : nullptr;
    return vehicle != nullptr ? vehicle->mDescription : "";
}

// The folder the garage keeps a track's setups in; "" when the description makes none.
std::string FolderOfTrack(const char* description)
{
    std::string folder;
    // A missing or empty description is turned away before the folder name is built, so callers
    // need only test the result for empty.
    if (description == nullptr || description[0] == '\0' || !MakeTrackFolderName(description, folder))
        return "";
    return folder;
}

// The short name of the track whose folder this is, or "OTHER" (translated).
std::string ShortNameOfFolder(const char* folder)
{
    // A folder cannot be turned back into a track, so each scene's folder name is built again from
    // its description and compared without regard to case. A matching scene without a short name
    // does not end the search; a later scene sharing the folder may still supply one.
    for (int32_t i = 0; i < gSceneList.NumScenes(); ++i)
    {
        const SceneEntry* entry = gSceneList.GetEntry(i);
        if (entry == nullptr || !platform::EqualsNoCase(FolderOfTrack(entry->mDescription), folder))
            continue;
        char name[kShortNameSize] = {};
        // GetSeasonRaceValue returns 0 when it has filled in the value.
        if (gSceneList.GetSeasonRaceValue(name, sizeof name, "TrackNameShort", entry->mDescription) == 0)
            return name;
    }
    return gDictionary.Translate("OTHER");
}

// For the garage page itself, where the list has to exist: the lookup asserts when it is missing.
// Code that also runs on the exchange page uses RebuildListIfShown instead.
void RebuildList(OptionsScreens* menus)
{
    if (Options_GarageFileList* list = GetGarageFileList(menus))
        list->Rebuild();
}

// The exchange page's buttons rebuild the garage's list only where the menus have one.
void RebuildListIfShown(OptionsScreens* menus)
{
    if (menus == nullptr)
        return;
    if (auto* list = dynamic_cast<Options_GarageFileList*>(menus->GetUniqueGizmo(kGarageFileListKind)))
        list->Rebuild();
}

// The online variant of a garage kind: the exchange page's ("..._Online...").
bool IsOnlineKind(int32_t typeIndex)
{
    // The range check comes first because typeIndex indexes the type table directly. The kind is
    // told by its name, so a new online button needs "_Online" in its table entry to get the
    // online behaviour.
    return typeIndex >= 0 && typeIndex < kAppGizmoTypeCount &&
           std::strstr(kAppGizmoTypes[typeIndex].name, "_Online") != nullptr;
}

// The file the online variants act on: the exchange page's local file list's selected file.
const char* SelectedLocalFile(OptionsScreens* menus)
{
    const Options_GarageSettingsFileList* list = GetGarageOnlineFileList(menus, false);
    return list != nullptr ? list->SelectedFile() : nullptr;
}

bool AcceptsSetupDrag(const char* name)
{
    return name != nullptr && std::strcmp(name, kGarageSettingFileDrag) == 0;
}

// The favourite mark moved to the file, or taken off it when it has it.
void ToggleFavourite(const std::string& key)
{
    // The comparison ignores case, as the list's mark and the favourite button's caption do, so
    // all three agree on which file is the favourite. Removing the mark is followed by an explicit
    // SaveAll; setting it hands the player file and the current track to SetAutoLoadFile.
    if (StrIEqual(key.c_str(), gGarageAutoLoadData.GetSelection().c_str()))
    {
        gGarageAutoLoadData.RemoveEntry(key.c_str());
        gGarageAutoLoadData.SaveAll(gPlrFile);
    }
    else
    {
        gGarageAutoLoadData.SetAutoLoadFile(key.c_str(), gPlrFile.SCENE_desc.Get().c_str(), true);
    }
}

// Shared end of a plain save and a confirmed overwrite. The refresh must come before the rebuild,
// because the rows are read from the file manager and a new file would otherwise not be listed.
// The result is 0 whatever the save returned.
int32_t SaveTo(OptionsScreens* menus, const char* path)
{
    gGarageAutoLoadData.SaveSetupAs(path, true);
    gGarageFileManager.Refresh();
    RebuildList(menus);
    return 0;
}

// Null for no list, no selection and the default row alike, since that row is added without a key.
// The pointer belongs to the list's row, so copy it before anything rebuilds the list.
const char* SelectedKey(OptionsScreens* menus)
{
    const Options_GarageFileList* list = GetGarageFileList(menus);
    const char* key = list != nullptr ? list->GetSelectedKey() : nullptr;
    return key != nullptr && key[0] != '\0' ? key : nullptr;
}

// The filter box bound to its own value: "SHOW ALL" (0) and count choices, shown as written.
void BindChoices(Options_VarSpinBox& box, int32_t& value, int32_t count)
{
    // The box edits the caller's integer in place of a player option, so the filter is not kept in
    // the player file. With 3 tracks the range is 0 to 3, where 0 is "SHOW ALL". Each layout puts
    // the choice back to 0, since the choices may have changed and an old number could stand for
    // another entry.
    box.mBoundValue = &value;
    box.mBoundOption = nullptr;
    value = 0;
    box.mMin = 0;
    box.mMax = count;
    box.mStepUp = 1;
    box.mStepDown = 1;
    box.mTranslateValues = 0;
    box.ShowValue();
}

} // namespace

bool SetupFileExists(const char* path)
{
    // The path is resolved to the real file system first; a null path counts as no file.
    struct stat status = {};
    return path != nullptr && stat(platform::ResolveDataPath(path).c_str(), &status) == 0;
}

// Asserts and returns null when the manager is null, has no such gizmo or has one of another type,
// so callers still check the result.
Options_GarageFileList* GetGarageFileList(OptionsScreens* menus)
{
    auto* list = menus != nullptr ? dynamic_cast<Options_GarageFileList*>(menus->GetUniqueGizmo(kGarageFileListKind))
                                  : nullptr;
    DIALOG_ASSERT(list != 0);
    return list;
}

Options_GarageNotesDisplay* GetGarageNotesDisplay(OptionsScreens* menus)
{
    auto* disp = menus != nullptr
                     ? dynamic_cast<Options_GarageNotesDisplay*>(menus->GetUniqueGizmo(kGarageNotesDisplayKind))
                     : nullptr;
    DIALOG_ASSERT(disp != 0);
    return disp;
}

bool MakeGarageSavePath(char* out, size_t size)
{
    // The typed name carries no extension: "fast" becomes "fast.svm" in the current track's
    // folder. An empty name is not turned away here, so callers test gGarageSaveName first.
    const std::string name = std::string(gGarageSaveName) + ".svm";
    return MakeSetupFilePath(gPlrFile.SCENE_desc.Get().c_str(), name.c_str(), false, out, size);
}

// Rows are tab-separated columns: favourite mark, name, track, creator and car. The normal fonts
// show the setup in use and the grey ones the rest. The selected index is read before the rows are
// removed and put back at the end, so a button that rebuilds the list leaves the player at the
// same place.
void Options_GarageFileList::Rebuild()
{
    const int32_t selected = GetSelectedIndex();
    RemoveAllItems();
    mLeadingRows = 1;
    const std::string current = gGarageAutoLoadData.GetCurrentSetupName();
    const std::string& favourite = gGarageAutoLoadData.GetSelection();
    // The leading tab leaves the mark column empty. An empty current setup name means the car's
    // default is in use, which gives this row the normal fonts. It is added with a null key, and
    // that is how other code tells it from a file.
    std::string text =
        std::string("\t") + gDictionary.Translate("DEFAULT SETUP") + "\t-\t-\t" + PlayerCarName();
    AddItem(text.c_str(), nullptr, nullptr, kFonts, 3, current.empty() ? kNormalFonts : kGreyFonts, 5, nullptr,
            false);

    gGarageFileManager.SetRootToPlayerFolder();
    std::string root = gGarageFileManager.GetRoot();
    // Folder names are appended straight to the root below, so it has to end in a backslash.
    if (!root.empty() && root.back() != '\\')
        root += '\\';
    // The folder names are copied out first because the loop below moves the manager into each
    // folder and back while it runs.
    std::vector<std::string> folders;
    for (int32_t i = 0; i < gGarageFileManager.NumFolders(); ++i)
        folders.emplace_back(gGarageFileManager.GetFolder(i));
    for (const std::string& folder : folders)
    {
        const std::string track = ShortNameOfFolder(folder.c_str());
        // An exact comparison with the folder name, not the short name on show, since the track
        // filter box stores folder names.
        if (!mTrackFilter.empty() && mTrackFilter != folder)
            continue;
        gGarageFileManager.EnterFolder(folder.c_str());
        for (int32_t j = 0; j < gGarageFileManager.NumFiles(); ++j)
        {
            const std::string name = WithoutExtension(gGarageFileManager.GetFile(j));
            // The row's key is the file's full path, later used to load, delete or mark it. A file
            // whose path cannot be built gets no row.
            char key[kGaragePathSize] = {};
            if (!MakeFolderFilePath("setup", (root + folder).c_str(), (name + ".svm").c_str(), key, sizeof key))
                continue;
            // The "!" goes into the first column, which is drawn in the symbol font. The test for
            // an empty favourite keeps the mark off when none is set.
            text = std::string(StrIEqual(key, favourite.c_str()) && !favourite.empty() ? "!" : "") + "\t" + name +
                   "\t" + track;
            String createdBy;
            String car;
            // A file whose header cannot be read still gets a row, with only its first three
            // columns. Its car stays empty, so an active car filter leaves it out.
            if (ReadSetupHeader(key, &createdBy, &car, nullptr))
                text += std::string("\t") + createdBy.c_str() + "\t" + car.c_str();
            if (!mCarFilter.empty() && mCarFilter != car.c_str())
                continue;
            AddItem(text.c_str(), nullptr, key, kFonts, 3, current == key ? kNormalFonts : kGreyFonts, 5, nullptr,
                    false);
        }
        // Back to the player's folder, so that the next EnterFolder starts from the root and not
        // from inside this folder.
        gGarageFileManager.SetRootToPlayerFolder();
    }
    // SelectItem counts from 1 while GetSelectedIndex counts from 0. If row 4 was selected and a
    // deletion leaves rows 0 to 3, min(4, 3) + 1 selects item 4, the new last row. With nothing
    // selected before, nothing is selected now.
    if (selected >= 0)
        SelectItem(std::min(selected, GetCount() - 1) + 1, true);
}

void Options_GarageFileList::OnSelectionChanged(const char* text, const char* text2, const char* font1,
                                                const char* key)
{
    // The base class handles the change first, because ShowNotes reads the selection back from the
    // list. The notes display is looked up here without the assertion, so a menu that has the list
    // but no notes is accepted.
    Options_SelectBox::OnSelectionChanged(text, text2, font1, key);
    if (GetSelectedIndex() < 0 || mParentOptionsScreens == nullptr)
        return;
    if (auto* notes = dynamic_cast<Options_GarageNotesDisplay*>(
            mParentOptionsScreens->GetUniqueGizmo(kGarageNotesDisplayKind)))
        notes->ShowNotes();
}

bool Options_GarageFileList::HasFileSelected() const
{
    // Index 0 is the default row and -1 is no selection; both are below mLeadingRows.
    return GetSelectedIndex() >= mLeadingRows;
}

void Options_GarageNotesDisplay::ShowNotes()
{
    RemoveAllItems();
    const Options_GarageFileList* list = GetGarageFileList(mParentOptionsScreens);
    if (list == nullptr)
        return;
    // No selection (-1) is shown like the default row (0).
    if (list->GetSelectedIndex() <= 0)
    {
        AddWrappedText(gDictionary.Translate("DEFAULT SETUP"), nullptr);
        return;
    }
    String notes;
    const char* key = list->GetSelectedKey();
    // The display was emptied above, so a file with an unreadable header or without notes leaves
    // it blank.
    if (key != nullptr && ReadSetupHeader(key, nullptr, nullptr, &notes) && notes.c_str()[0] != '\0')
        AddWrappedText(notes.c_str(), nullptr);
}

Options_Gizmo* Options_GarageTrackFilterSpinBox::Create(int32_t)
{
    // Yields null when memory runs out, as the other Create functions here do.
    return new (std::nothrow) Options_GarageTrackFilterSpinBox();
}

// Builds the value texts and mFolders side by side: a skipped track is added to neither, so choice
// n always belongs to mFolders[n - 1]. Keep any new skip ahead of both additions.
void Options_GarageTrackFilterSpinBox::UpdateLayout()
{
    Options_VarSpinBox::UpdateLayout();
    ClearValueTexts();
    mFolders.clear();
    AddValueText("SHOW ALL", 0);
    const bool multiplayer = gPlrFile.GAMEOPT_settings_type.Get() == SETTING_MULTIPLAYER;
    for (int32_t i = 0; i < gSceneList.NumScenes(); ++i)
    {
        const SceneEntry* entry = gSceneList.GetEntry(i);
        if (entry == nullptr)
            continue;
        char value[kShortNameSize] = {};
        // In multiplayer, a track that has a "NonMP" value, whatever its content, is left out.
        if (multiplayer && gSceneList.GetSeasonRaceValue(value, sizeof value, "NonMP", entry->mDescription) == 0)
            continue;
        const std::string folder = FolderOfTrack(entry->mDescription);
        if (folder.empty())
            continue;
        // The buffer was also used for the "NonMP" query, so it is cleared; if there is no short
        // name it stays empty and the full description is shown.
        value[0] = '\0';
        gSceneList.GetSeasonRaceValue(value, sizeof value, "TrackNameShort", entry->mDescription);
        AddValueText(value[0] != '\0' ? value : entry->mDescription, 0);
        mFolders.push_back(folder);
    }
    BindChoices(*this, mValue, static_cast<int32_t>(mFolders.size()));
}

void Options_GarageTrackFilterSpinBox::Step(bool increase)
{
    // The base step changes mValue, so it has to run before the filter is read from it.
    Options_VarSpinBox::Step(increase);
    Options_GarageFileList* list = GetGarageFileList(mParentOptionsScreens);
    if (list == nullptr)
        return;
    // Choice 2 takes mFolders[1]; choice 0, or one outside the folders, gives an empty filter,
    // which lets every track through.
    list->mTrackFilter = mValue > 0 && mValue <= static_cast<int32_t>(mFolders.size())
                             ? mFolders[static_cast<size_t>(mValue) - 1]
                             : "";
    list->Rebuild();
}

Options_Gizmo* Options_GarageCarFilterSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_GarageCarFilterSpinBox();
}

void Options_GarageCarFilterSpinBox::UpdateLayout()
{
    Options_VarSpinBox::UpdateLayout();
    ClearValueTexts();
    AddValueText("SHOW ALL", 0);
    std::vector<std::string> cars;
    for (int32_t i = 0; i < gVehMan.NumVehicles(); ++i)
    {
        const VehData* vehicle = gVehMan.GetVehicle(i);
        // Several vehicles can share a description; only the first adds a choice, as the filter
        // compares names and could not tell them apart.
        if (vehicle == nullptr || vehicle->mDescription[0] == '\0' ||
            std::find(cars.begin(), cars.end(), vehicle->mDescription) != cars.end())
            continue;
        cars.emplace_back(vehicle->mDescription);
        AddValueText(vehicle->mDescription, 0);
    }
    BindChoices(*this, mValue, static_cast<int32_t>(cars.size()));
}

void Options_GarageCarFilterSpinBox::ApplyFilter()
{
    Options_GarageFileList* list = GetGarageFileList(mParentOptionsScreens);
    if (list == nullptr)
        return;
    // "SHOW ALL" is text 0, so mValue indexes the texts without the offset that the track folders
    // need. The text itself is the filter and must equal the car name in a setup's header exactly.
    list->mCarFilter = mValue > 0 ? GetValueText(mValue) : "";
    list->Rebuild();
}

void Options_GarageCarFilterSpinBox::Step(bool increase)
{
    Options_VarSpinBox::Step(increase);
    ApplyFilter();
}

// Applies the box's choice on entry as well, so the list agrees with what the box shows before any
// arrow is pressed.
void Options_GarageCarFilterSpinBox::OnPageEnter()
{
    Options_VarSpinBox::OnPageEnter();
    ApplyFilter();
}

Options_GarageSaveFileInput::Options_GarageSaveFileInput()
    : Options_InputBox(gGarageSaveName, nullptr, static_cast<int32_t>(kGarageSaveNameSize))
{
    // Editing goes on from the name as it stands.
    mClearOnActivate = 0;
}

void Options_GarageSaveFileInput::UpdateLayout()
{
    Options_InputBox::UpdateLayout();
    // The base layout runs first, then the box is tied to the shared name again, so the save
    // buttons read what is typed here.
    SetBuffer(gGarageSaveName, static_cast<int32_t>(kGarageSaveNameSize));
    SetWidthLimitText(kWidthSample);
}

Options_Gizmo* Options_GarageLoadDefaultButton::Create(int32_t)
{
    return new (std::nothrow) Options_GarageLoadDefaultButton();
}

int32_t Options_GarageLoadDefaultButton::PreRelease()
{
    gGarageAutoLoadData.ClearSetup();
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->SetStatusText(gDictionary.Translate("DEFAULT LOADED"), 2.0f);
    // Drawn again so that the fonts follow the setup now in use.
    RebuildList(mParentOptionsScreens);
    return 0;
}

Options_Gizmo* Options_GarageLoadSetupButton::Create(int32_t typeIndex)
{
    return new (std::nothrow) Options_GarageLoadSetupButton(IsOnlineKind(typeIndex));
}

// The online variant loads the file selected on the exchange page and does nothing without one.
// The garage's own treats row 0 as a request for the default setup and loads the key of a later
// row.
int32_t Options_GarageLoadSetupButton::PreRelease()
{
    if (mOnline)
    {
        if (const char* file = SelectedLocalFile(mParentOptionsScreens))
        {
            const std::string path = file;
            gGarageAutoLoadData.LoadSetup(path.c_str(), true);
            RebuildListIfShown(mParentOptionsScreens);
        }
        return 0;
    }
    Options_GarageFileList* list = GetGarageFileList(mParentOptionsScreens);
    if (list == nullptr || list->GetSelectedIndex() < 0)
        return 0;
    if (list->GetSelectedIndex() == 0)
    {
        gGarageAutoLoadData.ClearSetup();
    }
    else if (const char* key = list->GetSelectedKey(); key != nullptr && key[0] != '\0')
    {
        // A copy: the rebuild frees the row's key.
        const std::string path = key;
        gGarageAutoLoadData.LoadSetup(path.c_str(), true);
    }
    list->Rebuild();
    return 0;
}

int32_t Options_GarageLoadSetupButton::OnUpdate()
{
    if (mOnline)
    {
        SetDisabled(SelectedLocalFile(mParentOptionsScreens) == nullptr);
        return 0;
    }
    const Options_GarageFileList* list = GetGarageFileList(mParentOptionsScreens);
    // The default row counts as a selection here, unlike for the delete button, because loading it
    // is meaningful.
    SetDisabled(list == nullptr || list->GetSelectedIndex() < 0);
    return 0;
}

int32_t Options_GarageLoadSetupButton::AcceptsDrop(const char* name)
{
    return AcceptsSetupDrag(name) ? 1 : 0;
}

// Loads the dropped file straight away, whatever row is selected. The drop counts as accepted only
// when LoadSetup returns 0, but the list is redrawn either way.
bool Options_GarageLoadSetupButton::OnDrop(const char* name, void* data, int32_t)
{
    std::string path;
    if (!ResolveDraggedSetup(mParentOptionsScreens, name, data, path))
        return false;
    const bool loaded = gGarageAutoLoadData.LoadSetup(path.c_str(), true) == 0;
    RebuildListIfShown(mParentOptionsScreens);
    return loaded;
}

Options_Gizmo* Options_GarageSaveSetupButton::Create(int32_t)
{
    return new (std::nothrow) Options_GarageSaveSetupButton();
}

// Writes at once only when no file has that path. Otherwise nothing is written: the overwrite page
// opens, and its confirm button builds the same path again from the shared name and saves there.
int32_t Options_GarageSaveSetupButton::PreRelease()
{
    char path[kGaragePathSize] = {};
    if (gGarageSaveName[0] == '\0' || !MakeGarageSavePath(path, sizeof path))
        return 0;
    if (SetupFileExists(path))
    {
        if (mParentOptionsScreens != nullptr)
            mParentOptionsScreens->GoToPageByName(kGarageOverwritePage, 0);
        return -1;
    }
    return SaveTo(mParentOptionsScreens, path);
}

int32_t Options_GarageSaveSetupButton::OnUpdate()
{
    SetDisabled(gGarageSaveName[0] == '\0');
    return 0;
}

Options_Gizmo* Options_GarageSaveConfirmButton::Create(int32_t typeIndex)
{
    return new (std::nothrow) Options_GarageSaveConfirmButton(IsOnlineKind(typeIndex));
}

// The name and path are checked again because this button gets nothing from the save button but
// the shared name. The online variant closes the popups before it starts the upload.
int32_t Options_GarageSaveConfirmButton::PreRelease()
{
    if (mOnline)
    {
        if (mParentOptionsScreens != nullptr)
            mParentOptionsScreens->DropPopups();
        return UploadSelectedSetup(mParentOptionsScreens);
    }
    char path[kGaragePathSize] = {};
    if (gGarageSaveName[0] == '\0' || !MakeGarageSavePath(path, sizeof path))
        return 0;
    // The overwrite is confirmed: a read-only file may now be written.
    MakeWritable(path);
    return SaveTo(mParentOptionsScreens, path);
}

Options_Gizmo* Options_GarageToDeleteSetupButton::Create(int32_t typeIndex)
{
    return new (std::nothrow) Options_GarageToDeleteSetupButton(IsOnlineKind(typeIndex));
}

int32_t Options_GarageToDeleteSetupButton::OnUpdate()
{
    if (mOnline)
    {
        const Options_GarageSettingsFileList* remote = GetGarageOnlineFileList(mParentOptionsScreens, true);
        // The online variant goes by the remote list, since the exchange's copy is what it would
        // remove.
        SetDisabled(remote == nullptr || remote->SelectedFile() == nullptr);
        return 0;
    }
    const Options_GarageFileList* list = GetGarageFileList(mParentOptionsScreens);
    // The default row has no file behind it, so it leaves the button disabled.
    SetDisabled(list == nullptr || !list->HasFileSelected());
    return 0;
}

// Clearing the pending path matters when an earlier drop was never confirmed: the delete button
// prefers that path to the selection and would remove the wrong file.
int32_t Options_GarageToDeleteSetupButton::PreRelease()
{
    if (mOnline)
        return CheckRemoteSetupDelete(mParentOptionsScreens);
    // The confirmation that follows is for the list's selected file.
    gGarageDeletePending.clear();
    return 0;
}

int32_t Options_GarageToDeleteSetupButton::AcceptsDrop(const char* name)
{
    return !mOnline && AcceptsSetupDrag(name) ? 1 : 0;
}

bool Options_GarageToDeleteSetupButton::OnDrop(const char* name, void* data, int32_t)
{
    std::string path;
    if (mOnline || mParentOptionsScreens == nullptr || !ResolveDraggedSetup(mParentOptionsScreens, name, data, path))
        return false;
    // Nothing is removed before the player confirms it.
    gGarageDeletePending = path;
    mParentOptionsScreens->GoToPageByName(kGarageDeletePage, 0);
    return true;
}

Options_Gizmo* Options_GarageDeleteSetupButton::Create(int32_t typeIndex)
{
    return new (std::nothrow) Options_GarageDeleteSetupButton(IsOnlineKind(typeIndex));
}

// A dropped file's path takes precedence over the selected row. The key is held as a copy, because
// it is still needed after the file is gone and the rebuild frees the row's text.
int32_t Options_GarageDeleteSetupButton::PreRelease()
{
    if (mOnline)
        return DeleteSelectedRemoteSetup(mParentOptionsScreens);
    std::string key;
    // The swap takes the pending path and empties it in one step, so a dropped file is used for
    // one deletion only and the next goes by the selection.
    key.swap(gGarageDeletePending);
    if (key.empty())
    {
        const char* selected = SelectedKey(mParentOptionsScreens);
        if (selected == nullptr)
            return 0;
        key = selected;
    }
    // The auto-load entry is dropped and saved only once the file is really gone; if the removal
    // fails, the entry and the list stay as they were. The manager is refreshed before the rebuild
    // so that the deleted file's row disappears.
    if (ULVRemoveFile(key.c_str()))
    {
        gGarageAutoLoadData.RemoveEntry(key.c_str());
        gGarageAutoLoadData.SaveAll(gPlrFile);
        gGarageFileManager.Refresh();
        RebuildList(mParentOptionsScreens);
    }
    return 0;
}

Options_Gizmo* Options_GarageFavouriteButton::Create(int32_t typeIndex)
{
    return new (std::nothrow) Options_GarageFavouriteButton(IsOnlineKind(typeIndex));
}

int32_t Options_GarageFavouriteButton::PreRelease()
{
    const char* selected = mOnline ? SelectedLocalFile(mParentOptionsScreens) : SelectedKey(mParentOptionsScreens);
    if (selected == nullptr)
        return 0;
    // The call makes its own string from the key, so the row's text is not needed once the list is
    // rebuilt.
    ToggleFavourite(selected);
    if (mOnline)
        RebuildListIfShown(mParentOptionsScreens);
    else
        RebuildList(mParentOptionsScreens);
    return 0;
}

int32_t Options_GarageFavouriteButton::AcceptsDrop(const char* name)
{
    return AcceptsSetupDrag(name) ? 1 : 0;
}

bool Options_GarageFavouriteButton::OnDrop(const char* name, void* data, int32_t)
{
    std::string path;
    if (!ResolveDraggedSetup(mParentOptionsScreens, name, data, path))
        return false;
    // Dropping the present favourite here takes the mark off, just as pressing the button does.
    // The drop counts as accepted in both cases.
    ToggleFavourite(path);
    RebuildListIfShown(mParentOptionsScreens);
    return true;
}

// The caption names what a press would do now: it offers to unset only when the selected file is
// already the favourite. The default row and an empty selection disable the button and show the
// "SET" caption.
int32_t Options_GarageFavouriteButton::OnUpdate()
{
    const char* key = nullptr;
    if (mOnline)
    {
        key = SelectedLocalFile(mParentOptionsScreens);
    }
    else
    {
        const Options_GarageFileList* list = GetGarageFileList(mParentOptionsScreens);
        key = list != nullptr && list->GetSelectedIndex() > 0 ? list->GetSelectedKey() : nullptr;
    }
    const bool file = key != nullptr && key[0] != '\0';
    const bool favourite = file && StrIEqual(key, gGarageAutoLoadData.GetSelection().c_str());
    SetCaptionIfChanged(gDictionary.Translate(favourite ? "UNSET AS FAVORITE" : "SET AS FAVORITE"));
    SetDisabled(!file);
    return 0;
}

Options_Gizmo* Options_FavouriteSetupText::Create(int32_t)
{
    return new (std::nothrow) Options_FavouriteSetupText();
}

void Options_FavouriteSetupText::Update()
{
    const std::string& path = gGarageAutoLoadData.GetCurrentSetupName();
    if (path.empty())
        SetCaptionIfChanged(gDictionary.Translate("DEFAULT"));
    else
        SetCaptionIfChanged(WithoutExtension(PathFileName(path.c_str())).c_str());
}

Options_Gizmo* Options_CurrentSetupText::Create(int32_t)
{
    return new (std::nothrow) Options_CurrentSetupText();
}

void Options_CurrentSetupText::Update()
{
    // Zero-filled, so the caption is empty if no name is written into it.
    char name[VehicleSetup::kStatTextSize] = {};
    bool changed = false;
    gGarageAutoLoadData.GetSetupName(name, sizeof name, changed);
    SetCaptionIfChanged(name);
}

} // namespace qorv
