/*
 * Lists the laps saved for the current track, shows the details of the selected one and runs the
 * buttons that load, save, rename and delete laps. The statistics box and the buttons find the
 * list through the menu manager, take the selected row's key and work on the file it names. Refill
 * keeps the headers it has read between scans, and a button that changes the folder calls it so
 * that the rows follow at once. Leaving the list's page puts the selected name in the shared
 * rename text. Rename replaces an existing file only when the same pair of paths returns from the
 * confirmation.
 */
#include "app/ui/pages/TimeTrialFiles.h"

#include "app/core/Config.h"
#include "app/core/Dictionary.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/replay/HotLapRecord.h"
#include "app/replay/ReplayFileNames.h"
#include "app/replay/TimeTrial.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Page.h"
#include "app/ui/pages/MenuTextBuffers.h"
#include "app/ui/pages/PageFilePaths.h"
#include "app/vehicle/GaragePaths.h"
#include "engine/util/FileSafeName.h"
#include "engine/util/FileUtil.h"
#include "engine/util/StringUtil.h"
#include "platform/DataPath.h"
#include "platform/FileSearch.h"
#include "platform/FolderLookBurst.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>

namespace qorv
{
namespace
{

// The rename waiting for the overwrite confirmation: only this pair of files is overwritten.
struct PendingRename
{
    // Both are full paths. An empty from means that no rename waits, which is how OnUpdate picks
    // the button to show on the confirmation page.
    std::string from;
    std::string to;
};
PendingRename sPendingRename;

// Tests only that the path leads to an existing file and not to a folder; neither the extension
// nor the contents are looked at. An empty path is refused before it is resolved.
bool IsTimeTrialFile(const std::string& path)
{
    platform::FindData data;
    return !path.empty() && platform::StatFindData(platform::ResolveDataPath(path), data) &&
           (data.attributes & platform::FILE_ATTR_DIRECTORY) == 0;
}

// Null for a level outside 0..2. BuildRow then leaves the column empty, while the statistics box
// maps its value into the range before calling.
const char* TimeTrialLevelName(int32_t level)
{
    switch (level)
    {
    case 0:
        return "NOVICE";
    case 1:
        return "SEMI-PRO";
    case 2:
        return "PROFESSIONAL";
    default:
        return nullptr;
    }
}

const char* TimeTrialText(const char* key)
{
    // A null key gives an empty text, so the result can always be appended to a string.
    return key != nullptr ? gDictionary.Translate(key) : "";
}

// A lap time as a file holds it, made one that can be shown: not finite or below 0 shows as 0.
float ShownLapTime(float t)
{
    // The upper bound keeps the conversions to int32_t in range and the text short: 1.0e6 s prints
    // as 16666 minutes and 40 seconds, well within the 32 characters of the callers' buffers.
    return std::isfinite(t) ? std::fmin(std::fmax(0.0f, t), 1.0e6f) : 0.0f;
}

// "mm:ss.sss" of a lap.
std::string TimeTrialLapText(float lap)
{
    // For example 83.5 s gives 1 whole minute and a remainder of 23.5, shown as "01:23.500". The
    // width 06 counts the point and the three decimals, so 7.25 s shows as "00:07.250".
    const float t = ShownLapTime(lap);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%06.3f", static_cast<int32_t>(t / 60.0f), std::fmod(t, 60.0f));
    return text;
}

// The file name of a path (after its last separator of either kind).
std::string TimeTrialFileNamePart(const std::string& path)
{
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string DecodedTimeTrialName(const std::string& name)
{
    // A name that cannot be decoded is shown as it stands on disk.
    char decoded[kGaragePathSize];
    return DecodeFileSafeName(name.c_str(), decoded, sizeof decoded) ? std::string(decoded) : name;
}

OptionsScreens* TimeTrialMenus()
{
    return gOptionsObjectPtr;
}

} // namespace

// ---- the lists

Options_TimeTrialFileList* Options_TimeTrialFileList::Find(int32_t uniqueIndex)
{
    OptionsScreens* menus = TimeTrialMenus();
    return menus != nullptr ? dynamic_cast<Options_TimeTrialFileList*>(menus->GetUniqueGizmo(uniqueIndex))
                            : nullptr;
}

void Options_TimeTrialFileList::Update()
{
    // The countdown starts at 0, so the first frame refills. Without a parent no time passes, and
    // a running countdown stays where it is.
    mCountdown -= mParentOptionsScreens != nullptr ? mParentOptionsScreens->GetFrameTime() : 0.0f;
    if (mCountdown > 0.0f)
        return;
    Refill();
    // While headers remain unread the countdown stays at 0, so that the next frame goes on
    // reading; the interval starts once a refill has got through every file.
    mCountdown = mFilling ? 0.0f : kRefillInterval;
}

void Options_TimeTrialFileList::OnPageLeave()
{
    // With nothing selected the rename text keeps its earlier value.
    Options_SelectBox::OnPageLeave();
    if (GetSelectedItem() != nullptr)
        CopyOut(gTimeTrialRenameText, sizeof gTimeTrialRenameText, GetSelectedTitle().c_str());
    mCountdown = 0.0f;
}

// Rebuilds the rows from a fresh scan, taking the record of an unchanged file from mLaps and
// reading the others up to the bound. With 250 new files, three refills read 100, 100 and 50
// headers; mFilling is true after the first two and false after the third.
void Options_TimeTrialFileList::Refill()
{
    // Copied before the rows go, because the key belongs to a row that RemoveAllItems takes away.
    const std::string selected = GetSelectedKey() != nullptr ? GetSelectedKey() : "";
    RemoveAllItems();
    mFinder.Clear();
    mFinder.Scan("*.ta", true, gConfig.GetFolder(CONFIG_TIMEATTACKDIR));
    mFinder.Sort(FILEFINDER_SORT_NAME);
    // A lap of another track does not read as this track's ghost: the records kept are this
    // track's.
    const std::string track = PathFileName(gPlrFile.SCENE_file.Get().c_str());
    // Files found unreadable are kept too. Without this reset, a lap rejected on the earlier track
    // would stay hidden on its own track for as long as its size and time of writing match.
    if (track != mLapsTrack)
    {
        mLaps.clear();
        mLapsTrack = track;
    }
    // Collects only the files met in this scan. After the swap at the end, the records of files
    // that have gone are dropped with the old map.
    std::unordered_map<std::string, Lap> listed;
    listed.reserve(static_cast<size_t>(mFinder.Count()));
    int32_t reselect = -1;
    int32_t reads = 0;
    mFilling = false;
    for (bool more = mFinder.First(); more; more = mFinder.Next())
    {
        const char* path = mFinder.GetPath();
        const platform::FindData* data = mFinder.GetFindData();
        Lap lap;
        const auto kept = mLaps.find(path);
        // Both the size and the time of writing must match. A file without find data never
        // matches, so it is read again on each refill.
        if (kept != mLaps.end() && data != nullptr && kept->second.size == data->size &&
            kept->second.written == data->lastWriteTime)
        {
            lap = kept->second;
        }
        else if (reads == kHeadersPerRefill)
        {
            // Read on a later refill; until then the file is not listed.
            mFilling = true;
            // The file is also left out of listed, so the next refill sees it as new and reads it
            // then.
            continue;
        }
        else
        {
            // Counted before the result is known: a file that fails to read uses up a place as
            // well, and is then remembered as unreadable.
            ++reads;
            lap.size = data != nullptr ? data->size : 0;
            lap.written = data != nullptr ? data->lastWriteTime : 0;
            lap.readable = TimeTrial::ReadFileInfo(path, lap.record);
        }
        std::string row;
        if (lap.readable && BuildRow(lap.record, row))
        {
            AddRow(row.c_str(), nullptr, GetFontName(), path, false, nullptr, -1, -1, -1, -1, nullptr);
            // Rows are numbered from 1 here: the count just after adding a row is that row's
            // number, and -1 means that the selected file was not listed.
            if (selected == path)
                reselect = GetCount();
        }
        // Stored whether or not a row was added, so that a change of the car filter needs no
        // header read again.
        listed.emplace(path, lap);
    }
    mLaps.swap(listed);
    mFinder.Clear();
    if (reselect > 0)
        SelectItem(reselect, false);
}

bool Options_TimeTrialFileList::BuildRow(const HotLapRecord& record, std::string& row) const
{
    // Sector 0 stands for the whole lap. The row is built even when the filter refuses the car, so
    // the caller must check the result before using it.
    const float lap = record.GetSectorTime(0);
    row = record.mDriverName;
    row += '\t';
    if (!mOnline)
    {
        if (const char* level = TimeTrialLevelName(record.mDifficulty))
            row += TimeTrialText(level);
        // The tab is written even when the level has no name; otherwise the car and the time would
        // move one column to the left.
        row += '\t';
        row += record.mVehicleName;
        row += '\t';
    }
    row += TimeTrialLapText(lap);
    return mCarFilter.empty() || StrIEqual(mCarFilter.c_str(), record.mVehicleName);
}

void Options_TimeTrialFileList::SetCarFilter(const char* car)
{
    // Both lists refill at once instead of waiting for their countdown, since the filter is only
    // applied while rows are built.
    for (int32_t index : {kUniqueIndex, Options_TimeTrialOnlineLocalList::kUniqueIndex})
    {
        if (Options_TimeTrialFileList* list = Find(index))
        {
            list->mCarFilter = car != nullptr ? car : "";
            list->Refill();
        }
    }
}

std::string Options_TimeTrialFileList::GetSelectedTitle() const
{
    // The key is a whole path: it is cut to the file name, decoded, and then loses its extension.
    const char* key = GetSelectedItem() != nullptr ? GetSelectedKey() : nullptr;
    return key != nullptr && key[0] != '\0'
               ? WithoutExtension(DecodedTimeTrialName(TimeTrialFileNamePart(key)).c_str())
               : std::string();
}

// ---- the statistics

void Options_TimeTrialStats::UpdateLayout()
{
    Options_SelectBox::UpdateLayout();
    // Rebuild picks the labels by their position, so the order here must match it: 0 to 4 head the
    // lines, 6 to 11 name the aids and 12 to 14 are the levels "Off", "Low" and "High".
    static const char* const kKeys[kLabelCount] = {
        "Player:",  "Car:",         "Lap Time:",    "Weather:",      "Mode:",
        "Assists:", "Braking Help", "Auto Gearbox", "Steering Help", "Stability Help",
        "TCS",      "ABS",          "Off",          "Low",           "High"};
    for (int32_t i = 0; i < kLabelCount; ++i)
        mLabels[i] = TimeTrialText(kKeys[i]);
}

void Options_TimeTrialStats::Update()
{
    const Options_TimeTrialFileList* list = Options_TimeTrialFileList::Find();
    const char* key =
        list != nullptr && list->GetSelectedItem() != nullptr ? list->GetSelectedKey() : nullptr;
    // The rows of the last lap stay while nothing is selected. The paths are compared without
    // regard to case.
    if (key == nullptr || StrIEqual(key, mFileName.c_str()))
        return;
    // Remembered before the file is read, so that a file whose record cannot be read is not tried
    // again on every frame.
    mFileName = key;
    Rebuild(key);
}

void Options_TimeTrialStats::Clear()
{
    RemoveAllItems();
    mFileName.clear();
}

void Options_TimeTrialStats::Rebuild(const char* path)
{
    RemoveAllItems();
    // Covers a call that comes before the first UpdateLayout.
    if (mLabels[0].empty())
        UpdateLayout();
    HotLapRecord record;
    if (path == nullptr || !TimeTrial::ReadFileInfo(path, record))
        return;
    const char* font1 = GetFontName();
    const char* font2 = GetFontName2();
    // The two indices choose the font of each column, 0 for the first and 1 for the second; line
    // passes -1 for both.
    auto add = [&](const std::string& text, int32_t index0, int32_t index1)
    { AddRow(text.c_str(), nullptr, font1, nullptr, false, font2, index0, index1, -1, -1, nullptr); };
    auto line = [&](int32_t label, const std::string& value) { add(mLabels[label] + "\t " + value, -1, -1); };

    static const char* const kWeather[] = {"Changeable", "Dry", "Raining", "Monsoon"};
    const float lap = ShownLapTime(record.GetSectorTime(0));
    char time[32];
    // The minutes are not padded here, unlike in the list: 83.5 s gives 83 / 60 = 1 minute and
    // 83.5 - 60 = 23.5 seconds, shown as "1:23.500".
    std::snprintf(time, sizeof time, "%i:%06.3f", static_cast<int32_t>(lap) / 60,
                  lap - static_cast<float>(static_cast<int32_t>(lap) / 60 * 60));
    line(0, record.mDriverName);
    line(1, record.mVehicleName);
    line(2, time);
    // A value outside 0..3 leaves the text empty instead of reading past the table.
    line(3, record.mWeather >= 0 && record.mWeather < 4 ? kWeather[record.mWeather] : "");
    // Any level beyond the first two shows as the last.
    line(4, TimeTrialText(TimeTrialLevelName(
                record.mDifficulty == 0 || record.mDifficulty == 1 ? record.mDifficulty : 2)));
    // The aids: font 1 for an aid in use, font 2 for one off.
    const int32_t* aid = record.mAidLevels; // braking, steering, stability, gearbox, TCS, ABS
    auto font = [](int32_t level) { return level != 0 ? 0 : 1; };
    // The aids are not shown in their stored order: the gearbox, index 3, stands beside braking,
    // and stability, index 2, beside steering.
    add(mLabels[6] + "\t" + mLabels[7], font(aid[0]), font(aid[3]));
    add(mLabels[8] + "\t" + mLabels[9], font(aid[1]), font(aid[2]));
    // Level 1 gives label 13, "Low". A level outside 0..2 gives no text, though the font still
    // marks the aid as in use.
    auto level = [&](int32_t value)
    { return value >= 0 && value <= 2 ? mLabels[12 + value] : std::string(); };
    add(mLabels[10] + ": " + level(aid[4]) + "\t " + mLabels[11] + ": " + level(aid[5]), font(aid[4]),
        font(aid[5]));
}

// ---- the buttons

Options_Gizmo* Options_TimeTrialButton::Create(int32_t typeIndex)
{
    return new (std::nothrow) Options_TimeTrialButton(typeIndex);
}

// Only the two online load buttons work on list 60; every other button, rename and delete
// included, works on list 58.
int32_t Options_TimeTrialButton::ListIndex() const
{
    return mTypeIndex == kLoadOnline || mTypeIndex == kLoadConfirmOnline
               ? Options_TimeTrialOnlineLocalList::kUniqueIndex
               : Options_TimeTrialFileList::kUniqueIndex;
}

int32_t Options_TimeTrialButton::OnUpdate()
{
    switch (mTypeIndex)
    {
    case kActive:
    {
        const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
        SetVisible(mode == SETTING_TIMETRIAL || mode == SETTING_DRIVERDUEL);
        break;
    }
    case kLoad:
    case kLoadOnline:
    case kLoadConfirm:
    case kLoadConfirmOnline:
    case kRename:
    case kRenameConfirm:
    case kDelete:
    case kDeleteConfirm:
    {
        const Options_TimeTrialFileList* list = Options_TimeTrialFileList::Find(ListIndex());
        // The confirming buttons follow the selection too, so they are disabled when a refill no
        // longer lists the selected file.
        SetDisabled(list == nullptr || list->GetSelectedItem() == nullptr);
        break;
    }
    case kSave:
    case kSaveConfirm:
    case kSaveOverwrite:
        SetDisabled(!gReplayAux.HasAttemptFile());
        break;
    default:
        break;
    }
    // On the overwrite confirmation one of the two overwriting buttons shows: the rename's while
    // a rename waits, else the save's.
    if (mPage != nullptr && StrIEqual(mPage->GetName(), kTimeTrialOverwritePage))
    {
        if (mTypeIndex == kRenameConfirm)
            SetVisible(!sPendingRename.from.empty());
        else if (mTypeIndex == kSaveOverwrite)
            SetVisible(sPendingRename.from.empty());
    }
    return 0;
}

void Options_TimeTrialButton::OnPageEnter()
{
    APP_Button_Multiline::OnPageEnter();
    // Does what a click would do. PreRelease returns 0 for both kinds even when nothing was
    // loaded, so the release actions run in either case.
    if ((mTypeIndex == kLoadConfirm || mTypeIndex == kLoadConfirmOnline) && PreRelease() == 0)
        RunReleaseActions(mActionArgument);
}

void Options_TimeTrialButton::OnPageLeave()
{
    APP_Button_Multiline::OnPageLeave();
    // Leaving the confirmation, by its own button or any other way, drops the rename it asked
    // about: a later rename onto an existing file asks again.
    if (mTypeIndex == kRenameConfirm && mPage != nullptr &&
        StrIEqual(mPage->GetName(), kTimeTrialOverwritePage))
        ClearPendingRename();
}

int32_t Options_TimeTrialButton::PreRelease()
{
    switch (mTypeIndex)
    {
    case kRestart:
        gReplayAux.ClearGhost();
        return 0;
    case kLoadConfirm:
    case kLoadConfirmOnline:
    {
        const Options_TimeTrialFileList* list = Options_TimeTrialFileList::Find(ListIndex());
        const char* key =
            list != nullptr && list->GetSelectedItem() != nullptr ? list->GetSelectedKey() : nullptr;
        // The file may have gone since the last refill, so it is looked up again before loading.
        if (key != nullptr && IsTimeTrialFile(key))
            gReplayAux.LoadExistingFile(key);
        return 0;
    }
    case kSaveConfirm:
        return Save(false);
    case kSaveOverwrite:
        return Save(true);
    case kRename:
        // A new rename starts without an earlier confirmation, so it cannot overwrite unasked.
        ClearPendingRename();
        return 0;
    case kRenameConfirm:
        return Rename();
    case kDeleteConfirm:
    {
        Options_TimeTrialFileList* list = Options_TimeTrialFileList::Find();
        // Held as a copy because Refill removes the row that the key came from.
        const std::string key =
            list != nullptr && list->GetSelectedItem() != nullptr ? list->GetSelectedKey() : "";
        if (IsTimeTrialFile(key) && ULVRemoveFile(key.c_str()))
        {
            // Reached only once the file is gone; after a failed removal the list and the
            // statistics stay as they are.
            list->Refill();
            if (OptionsScreens* menus = TimeTrialMenus())
            {
                if (auto* stats = dynamic_cast<Options_TimeTrialStats*>(
                        menus->GetUniqueGizmo(Options_TimeTrialStats::kUniqueIndex)))
                    stats->RemoveAllItems();
            }
        }
        return 0;
    }
    default:
        return 0;
    }
}

// Builds the name from the profile and the lap time in slot 1, then writes the attempt there. A
// time of 83.5 s gives "<profile> - 1_23_500.ta"; a missing slot or a time that is not finite
// gives 0_00_000.
int32_t Options_TimeTrialButton::Save(bool overwrite)
{
    char profile[64] = "";
    gPlrFile.GetProfileName(profile, sizeof profile);
    const Slot* ghost = gDynMan.PSlot(1);
    const float value = ghost != nullptr ? ghost->mScore.GetSectorValue(0) : 0.0f;
    const float t = std::isfinite(value) ? std::fmin(std::fmax(0.0f, value), 1.0e6f) : 0.0f;
    const int32_t whole = static_cast<int32_t>(t);
    char name[kGaragePathSize];
    // The thousandths are cut off, not rounded, so they stay at 999 or below and never need a
    // carry into the seconds.
    std::snprintf(name, sizeof name, "%s - %01d_%02d_%03d.ta", profile, whole / 60, whole % 60,
                  static_cast<int32_t>((t - static_cast<float>(whole)) * 1000.0f));
    char path[kGaragePathSize];
    if (!MakeTimeTrialFilePath(name, false, path, sizeof path))
        return 0;
    if (!overwrite && IsTimeTrialFile(path))
    {
        // With a rename still waiting, the confirmation page would show the rename's button
        // instead of the save's.
        ClearPendingRename();
        if (OptionsScreens* menus = TimeTrialMenus())
            menus->GoToPageByName(kTimeTrialOverwritePage, 0);
        return -1;
    }
    // The folder may have gone since the session made it.
    CreateTimeAttackFolders();
    gReplayAux.SaveAttempt(path);
    if (Options_TimeTrialFileList* list = Options_TimeTrialFileList::Find())
        list->Refill();
    return 0;
}

// Runs up to twice for one rename. The first call finds the target taken, notes the pair and opens
// the confirmation; the button there calls it again, and the matching pair lets it go through.
int32_t Options_TimeTrialButton::Rename()
{
    Options_TimeTrialFileList* list = Options_TimeTrialFileList::Find();
    const std::string from =
        list != nullptr && list->GetSelectedItem() != nullptr ? list->GetSelectedKey() : "";
    if (from.empty())
        return 0;
    std::string to;
    if (!MakeRenamedFilePath(from, gTimeTrialRenameText, ".ta", to))
    {
        ReportGarageProblem("The name \"%s\" gives no time-trial file name; the lap is not renamed.",
                            gTimeTrialRenameText);
        return 0;
    }
    // Another letter case of the same name is the same file.
    if (platform::EqualsNoCase(to, from))
        return 0;
    if (IsTimeTrialFile(to))
    {
        // Both paths must match: if the selection or the typed name has changed since the
        // question, it is asked again for the new pair.
        const bool confirmed = sPendingRename.from == from && sPendingRename.to == to;
        if (!confirmed)
        {
            // Set before the page changes, because the confirmation's buttons read it to decide
            // which of them shows.
            sPendingRename = {from, to};
            if (OptionsScreens* menus = TimeTrialMenus())
                menus->GoToPageByName(kTimeTrialOverwritePage, 0);
            return -1;
        }
        ULVRemoveFile(to.c_str());
    }
    // A confirmation counts for one attempt, even if the rename below fails.
    ClearPendingRename();
    // With an error code the rename reports a failure here instead of throwing.
    std::error_code error;
    std::filesystem::rename(platform::ResolveDataPath(from), platform::ResolveDataPath(to), error);
    platform::NoteFolderChange();
    if (!error)
        list->Refill();
    return 0;
}

void Options_TimeTrialButton::ClearPendingRename()
{
    sPendingRename = {};
}

} // namespace qorv
