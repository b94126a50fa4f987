/*
 * Fills the replay list from disk and plays, deletes or renames the file behind its selected row;
 * small option widgets write the recording settings. The buttons hold no link to the list: each
 * looks it up anew through FindReplayFileList and copes with finding none. Refill rebuilds the
 * rows, so code that changes or misses a file calls it before the list is used again. A rename
 * onto an existing replay takes two passes through Rename, joined by gPendingReplayOverwrite,
 * while the rename text is shared through gReplayRenameText.
 */
#include "app/ui/pages/ReplayFiles.h"

#include "app/core/Config.h"
#include "app/core/Dictionary.h"
#include "app/core/ProblemReport.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/DynMan.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_SelectBoxItem.h"
#include "app/ui/StartMenus.h"
#include "app/ui/pages/MenuTextBuffers.h"
#include "app/ui/pages/PageFilePaths.h"
#include "engine/util/FileFinder.h"
#include "engine/util/FileSafeName.h"
#include "engine/util/FileUtil.h"
#include "engine/util/SmartFile.h"
#include "engine/util/StringUtil.h"
#include "platform/DataPath.h"
#include "platform/FolderLookBurst.h"

#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

namespace qorv
{

PendingReplayOverwrite gPendingReplayOverwrite;

namespace
{

constexpr const char* kReplayExtension = ".Vcr";
// The flow word that leaves the menus and loads the session.
constexpr int32_t kReplayLoadSession = 1;

// Declared apart from the definition to carry the format attribute, which lets the compiler check
// each call's arguments against its format string.
void ReportReplayProblem(const char* format, ...) __attribute__((format(printf, 1, 2)));

void ReportReplayProblem(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    ReportProblemV("Replays", format, arguments);
    va_end(arguments);
}

bool ReplayFileOpens(const char* path)
{
    SmartFile file;
    if (!file.ReadOpen(path, SFMODE_BINARY))
        return false;
    file.Close();
    return true;
}

// The file name of a path (after its last separator of either kind) without its extension.
std::string ReplayFileStem(const std::string& path)
{
    // For "Replays\Spa\Lap.1.Vcr" the last separator leaves "Lap.1.Vcr" and the last dot then
    // leaves "Lap.1"; a name without a dot is kept whole.
    const size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return name;
}

// Takes a null list, so callers can pass FindReplayFileList's result straight in. A row with empty
// text counts as no selection.
bool HasSelectedReplay(const Options_ReplayFileList* list)
{
    if (list == nullptr || list->GetSelectedIndex() < 0)
        return false;
    const char* text = list->GetSelectedText();
    return text != nullptr && text[0] != '\0';
}

} // namespace

// The list.

Options_ReplayFileList* FindReplayFileList()
{
    if (gOptionsObjectPtr == nullptr)
        return nullptr;
    // The cast also gives null when no gizmo has this index or when it is of another class.
    return dynamic_cast<Options_ReplayFileList*>(gOptionsObjectPtr->GetUniqueGizmo(Options_ReplayFileList::kTypeIndex));
}

void Options_ReplayFileList::Update()
{
    // The countdown starts at 0, so the first frame refills at once. Without a parent screen no
    // time passes, and the list then stays as that first refill left it.
    mRefreshCountdown -= mParentOptionsScreens != nullptr ? mParentOptionsScreens->GetFrameTime() : 0.0f;
    if (mRefreshCountdown <= 0.0f)
    {
        Refill();
        mRefreshCountdown = kRefillInterval;
    }
}

void Options_ReplayFileList::OnPageLeave()
{
    Options_SelectBox::OnPageLeave();
    // With no row selected the rename text keeps what it held before.
    if (HasSelectedReplay(this))
        CopyOut(gReplayRenameText, sizeof gReplayRenameText, GetSelectedText());
}

void Options_ReplayFileList::Refill()
{
    // The whole text is kept: a long name cut short would find no row and lose the selection.
    char kept[kNameSize] = {};
    if (const char* selected = GetSelectedText(); selected != nullptr && GetSelectedIndex() >= 0)
        CopyOut(kept, sizeof kept, selected);
    // The selected text was copied out above because the rows it belongs to go away here; the
    // selection is restored by text once the new rows stand.
    RemoveAllItems();
    FileFinder finder;
    finder.Scan(kPattern, true, gConfig.GetFolder(CONFIG_REPLAYDIR));
    finder.Sort(FILEFINDER_SORT_NAME);
    for (bool more = finder.First(); more; more = finder.Next())
    {
        char name[kNameSize];
        // A file whose name does not decode into the buffer is left out rather than shown cut
        // short.
        if (!DecodeFileSafeName(finder.GetFileNamePart(), name, sizeof name))
            continue;
        // Only the last dot is cut, so "Lap.1.Vcr" is listed as "Lap.1". The row's key still holds
        // the full path, which is what the buttons act on.
        if (char* dot = std::strrchr(name, '.'))
            *dot = '\0';
        if (name[0] != '\0')
            AddRow(name, nullptr, nullptr, finder.GetPath(), false, nullptr, -1, -1, -1, -1, nullptr);
    }
    if (kept[0] != '\0')
        SelectItemByText(kept, false);
}

const char* Options_ReplayFileList::GetSelectedPath() const
{
    if (!HasSelectedReplay(this))
        return nullptr;
    const char* key = GetSelectedKey();
    return key != nullptr && key[0] != '\0' ? key : nullptr;
}

// Play and delete.

Options_Gizmo* Options_ReplayFileButton::Create(int32_t typeIndex)
{
    // Gives null instead of throwing when memory runs out; the other Create functions here do the
    // same.
    return new (std::nothrow) Options_ReplayFileButton(typeIndex);
}

int32_t Options_ReplayFileButton::OnUpdate()
{
    SetDisabled(!HasSelectedReplay(FindReplayFileList()));
    return 0;
}

bool PlayReplayFile(const char* path, std::string& fault)
{
    // The check comes before any global is touched, so a refused file leaves the manager, the
    // settings type and the menu flow as they were.
    fault = ReplayPlaybackFault(path);
    if (!fault.empty())
        return false;
    gReplayMan.SetPlaybackFile(path);
    gReplayMan.SetMode(kReplayPlayback);
    gDynMan.mSlotDataReady = true;
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_REPLAY_PLAYBACK);
    gMenuFlowState = kReplayLoadSession;
    return true;
}

int32_t Options_ReplayFileButton::PreRelease()
{
    Options_ReplayFileList* list = FindReplayFileList();
    const char* selected = list != nullptr ? list->GetSelectedPath() : nullptr;
    // Leaves before the selection is looked at, as this kind touches no file itself.
    if (mKind == kToDeleteIndex)
        return 0;
    if (selected == nullptr)
        return mKind == kPlayIndex ? 0 : -1;
    // Copied because the selected pointer comes from a row, and Refill below removes the rows. A
    // path found here also means list is not null, so it is used unchecked from here on.
    const std::string path = selected;
    if (mKind == kPlayIndex)
    {
        std::string fault;
        if (!PlayReplayFile(path.c_str(), fault))
        {
            ReportReplayProblem("the replay \"%s\" cannot be played: %s.", path.c_str(), fault.c_str());
            list->Refill();
        }
        return 0;
    }
    if (mKind != kDeleteIndex)
        return -1;
    // A file that no longer opens stops here with -1, which keeps the button's menu actions from
    // running. A failed removal further down is only reported and still returns 0; the refill then
    // lists the file again if it is still there.
    if (!ReplayFileOpens(path.c_str()))
    {
        ReportReplayProblem("the replay \"%s\" cannot be found; nothing is deleted.", path.c_str());
        list->Refill();
        return -1;
    }
    if (!ULVRemoveFile(path.c_str()))
        ReportReplayProblem("the replay \"%s\" could not be deleted.", path.c_str());
    list->Refill();
    return 0;
}

// Rename.

Options_Gizmo* Options_ReplayRenameButton::Create(int32_t typeIndex)
{
    return new (std::nothrow) Options_ReplayRenameButton(typeIndex == kSelectIndex);
}

int32_t Options_ReplayRenameButton::OnUpdate()
{
    const bool selected = HasSelectedReplay(FindReplayFileList());
    // The select button needs only a selected row; the confirm button also needs some rename text.
    SetDisabled(!selected || (mSelect == 0 && gReplayRenameText[0] == '\0'));
    return 0;
}

int32_t Options_ReplayRenameButton::PreRelease()
{
    if (mSelect != 0)
    {
        // Starting a new rename drops an earlier question, so an old confirmation cannot carry
        // over to it.
        gPendingReplayOverwrite.Clear();
        return 0;
    }
    return Rename();
}

void Options_ReplayRenameButton::OnPageLeave()
{
    APP_Button_Multiline::OnPageLeave();
    if (mSelect != 0)
        return;
    // When Rename has just asked, this page change is the one it caused, and the pair must outlive
    // it for the second pass to match. The flag is used up here, so the next leave without a new
    // question clears the pair.
    if (!mAsked)
        gPendingReplayOverwrite.Clear();
    mAsked = false;
}

int32_t Options_ReplayRenameButton::Rename()
{
    Options_ReplayFileList* list = FindReplayFileList();
    const char* selected = list != nullptr ? list->GetSelectedPath() : nullptr;
    if (selected == nullptr)
        return 0;
    const std::string oldPath = selected;
    // The text typed is made one file name where it stands, as the box then shows it.
    SanitizeFileName(gReplayRenameText);
    std::string newPath;
    if (!MakeRenamedFilePath(oldPath, gReplayRenameText, kReplayExtension, newPath))
    {
        ReportReplayProblem("the name \"%s\" does not fit a replay's file name; \"%s\" is not renamed.",
                            gReplayRenameText, oldPath.c_str());
        return 0;
    }
    // Stems that differ at most in case count as the same name: renaming "Spa" to "spa" does
    // nothing, and the file is not taken for an existing target to overwrite.
    if (platform::EqualsNoCase(ReplayFileStem(oldPath), ReplayFileStem(newPath)))
        return 0;
    const std::filesystem::path from = platform::ResolveDataPath(oldPath);
    const std::filesystem::path to = platform::ResolveDataPath(newPath);
    std::error_code error;
    if (std::filesystem::exists(to, error))
    {
        // The first pass stores the pair and opens the confirmation page. A second pass with the
        // same two paths matches and goes on; if either has changed, the question is asked again.
        if (!gPendingReplayOverwrite.Matches(oldPath, newPath))
        {
            gPendingReplayOverwrite.oldPath = oldPath;
            gPendingReplayOverwrite.newPath = newPath;
            // Set before GoToPage, so that OnPageLeave finds it however early the page change
            // calls it.
            mAsked = true;
            GoToPage(kOverwritePage);
            return -1;
        }
        // Confirmed: the rename replaces the existing replay in one step, so a rename that
        // fails leaves it as it was.
        if (!MakeWritable(to.c_str()))
            ReportReplayProblem("the replay \"%s\" cannot be replaced.", newPath.c_str());
    }
    // Cleared before the attempt, so one confirmation covers one rename, whether or not it
    // succeeds.
    gPendingReplayOverwrite.Clear();
    std::filesystem::rename(from, to, error);
    platform::NoteFolderChange();
    if (error)
        return 0;
    // The refill must come first, since the new name has no row until then. The rows show decoded
    // names, so the new stem is decoded before it is looked up.
    list->Refill();
    char shown[Options_ReplayFileList::kNameSize];
    if (DecodeFileSafeName(ReplayFileStem(newPath).c_str(), shown, sizeof shown))
        list->SelectItemByText(shown, false);
    return 0;
}

// The recording options.

Options_Gizmo* Options_InstantReplayLengthSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_InstantReplayLengthSpinBox();
}

Options_InstantReplayLengthSpinBox::Options_InstantReplayLengthSpinBox() : Options_VarSpinBox(0, false, 467)
{
    Bind(gPlrFile.GAMEOPT_instant_replay_length, 10, 180, {"Seconds"});
}

void Options_InstantReplayLengthSpinBox::RefreshValue()
{
    Options_VarSpinBox::RefreshValue();
    char text[kMaxValueText + 1];
    // Replaces the caption the base class made: a value of 30 gives "30" followed by the
    // translated label. The single label bound serves as the unit for the whole range, hence index
    // 0.
    FormatOut(text, sizeof text, "%d %s", gPlrFile.GAMEOPT_instant_replay_length.Get(),
              gDictionary.Translate(GetValueText(0)));
    SetText(text);
}

Options_Gizmo* Options_ReplayFidelitySpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_ReplayFidelitySpinBox();
}

Options_ReplayFidelitySpinBox::Options_ReplayFidelitySpinBox() : Options_VarSpinBox(0, false, 468)
{
    Bind(gPlrFile.GAMEOPT_replay_fidelity, 0, 4, {"Minimum", "Low", "Medium", "High", "Full"});
}

void Options_ReplayFidelitySpinBox::RefreshValue()
{
    Options_VarSpinBox::RefreshValue();
    // The labels count from 0, so "Medium" (2) gives 0, while "High" (3) and "Full" (4) give 1.
    // The high-fidelity check box writes the same setting, and each refresh here overwrites its
    // choice.
    gPlrFile.GAMEOPT_super_player_replay.Set(gPlrFile.GAMEOPT_replay_fidelity.Get() > 2 ? 1 : 0);
}

Options_Gizmo* Options_RecordHotLapsSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_RecordHotLapsSpinBox();
}

Options_RecordHotLapsSpinBox::Options_RecordHotLapsSpinBox() : Options_VarSpinBox(0, false, 469)
{
    Bind(gPlrFile.GAMEOPT_record_hotlaps, 0, 1, {"Off", "On"});
}

Options_Gizmo* Options_ReplayHighFidelityCheckBox::Create(int32_t)
{
    return new (std::nothrow) Options_ReplayHighFidelityCheckBox();
}

void Options_ReplayHighFidelityCheckBox::ShowState()
{
    // The state number runs opposite to the setting: on gives 0, off gives 1.
    mCheckState = gPlrFile.GAMEOPT_super_player_replay.Get() != 0 ? 0 : 1;
    SetVisualState(mCheckState);
}

void Options_ReplayHighFidelityCheckBox::OnPageEnter()
{
    Options_CheckBox::OnPageEnter();
    ShowState();
}

int32_t Options_ReplayHighFidelityCheckBox::PreClick()
{
    gPlrFile.GAMEOPT_super_player_replay.Set(gPlrFile.GAMEOPT_super_player_replay.Get() != 0 ? 0 : 1);
    // The look is not tied to the setting, so it has to be refreshed after each change.
    ShowState();
    return 0;
}

Options_Gizmo* Options_ReplaysDatedSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_ReplaysDatedSpinBox();
}

uint8_t* Options_ReplaysDatedSpinBox::GetTarget()
{
    // Points at the setting's stored byte, not a copy, so a write through it changes the setting
    // itself.
    return &gPlrFile.GAMEOPT_replays_dated.mValue;
}

} // namespace qorv
