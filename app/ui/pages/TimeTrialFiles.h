// The time-trial pages' files: the laps saved for the current track, listed with their
// driver, level, car and time (and a two-column twin for the online exchange), a statistics
// box of the selected lap, and the buttons that load a lap as the ghost, save the recorded
// lap, rename and delete. Each row is keyed by its file's full path, so a lap in a subfolder
// (a downloaded one) is loaded, renamed and deleted where it lies.
#pragma once

#include "app/replay/HotLapRecord.h"
#include "app/ui/APP_Button_Multiline.h"
#include "app/ui/Options_SelectBox.h"
#include "engine/util/FileFinder.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace qorv
{

class Options_Gizmo;

// The overwrite confirmation shared by the save and the rename.
inline constexpr const char* kTimeTrialOverwritePage = "TIMETRIAL OVERWRITE CONFIRM";

// "APP_Unique_Selbox_TimeTrialFileList" (unique 58): every "*.ta" below TIMEATTACKDIR recorded
// on the current track whose car passes the filter, sorted by file name, refilled on its first
// frame and every 3.5 s while shown, keeping the selected file. Each refill reads the header of
// each new or changed file once.
class Options_TimeTrialFileList : public Options_SelectBox
{
public:
    static constexpr int32_t kUniqueIndex = 58;
    static constexpr float kRefillInterval = 3.5f;
    // Headers a refill reads at most: a folder of many new files fills over a few frames, each
    // within its time, the next refill coming on the next frame until every file was read.
    static constexpr int32_t kHeadersPerRefill = 100;

    explicit Options_TimeTrialFileList(bool online = false) : mOnline(online) {}

    void Update() override;
    // The time-trial rename text takes the selected file's name; the list refills when shown
    // again.
    void OnPageLeave() override;

    // Scans the folder again; the selected file stays selected while it is listed.
    void Refill();
    // Whether the last refill left files unread (for its headers-per-refill bound).
    bool IsFilling() const { return mFilling; }
    // A row of the record: driver, level, car and time (the online twin: driver and time).
    // Whether the car passes the filter.
    bool BuildRow(const HotLapRecord& record, std::string& row) const;
    // The lists 58 and 60 of the manager, each that exists, take the car filter (null or
    // empty: every car) and refill.
    static void SetCarFilter(const char* car);
    // The selected file's name as the player typed it: decoded, without its extension; "" with
    // nothing selected.
    std::string GetSelectedTitle() const;
    const std::string& GetCarFilter() const { return mCarFilter; }

    // The list of the unique index of the manager in use; null when it has none.
    static Options_TimeTrialFileList* Find(int32_t uniqueIndex = kUniqueIndex);

private:
    // A listed file's record as read, kept while the file keeps its size and time of writing:
    // a refill reads only the headers of new and changed files.
    struct Lap
    {
        uint64_t size = 0;
        uint64_t written = 0;
        bool readable = false;
        HotLapRecord record;
    };

    bool mOnline;
    float mCountdown = 0.0f;
    bool mFilling = false;
    std::string mCarFilter;
    FileFinder mFinder;
    // By path, for the track they were read for.
    std::unordered_map<std::string, Lap> mLaps;
    std::string mLapsTrack;
};

// "APP_Unique_Selbox_TimeTrialFileList_Online_Local" (unique 60).
class Options_TimeTrialOnlineLocalList : public Options_TimeTrialFileList
{
public:
    static constexpr int32_t kUniqueIndex = 60;
    Options_TimeTrialOnlineLocalList() : Options_TimeTrialFileList(true) {}
};

// "APP_TextValue_TimeTrialStats" (unique 849): the lap selected in list 58, row by row.
class Options_TimeTrialStats : public Options_SelectBox
{
public:
    static constexpr int32_t kUniqueIndex = 849;
    static constexpr int32_t kLabelCount = 15;

    void UpdateLayout() override;
    // Rebuilds when list 58 selects another file.
    void Update() override;
    // The rows of the file: nothing when its record cannot be read.
    void Rebuild(const char* path);
    // No rows, and no file shown: the next Update fills the box from list 58's selection again.
    void Clear();
    const std::string& GetFileName() const { return mFileName; }

private:
    std::string mFileName;
    std::array<std::string, kLabelCount> mLabels;
};

// The buttons 832..844 by their type index.
class Options_TimeTrialButton : public APP_Button_Multiline
{
public:
    static constexpr int32_t kActive = 832;
    static constexpr int32_t kRestart = 833;
    static constexpr int32_t kLoad = 834;
    static constexpr int32_t kLoadOnline = 835;
    static constexpr int32_t kLoadConfirm = 836;
    static constexpr int32_t kLoadConfirmOnline = 837;
    static constexpr int32_t kSave = 838;
    static constexpr int32_t kSaveConfirm = 839;
    static constexpr int32_t kSaveOverwrite = 840;
    static constexpr int32_t kRename = 841;
    static constexpr int32_t kRenameConfirm = 842;
    static constexpr int32_t kDelete = 843;
    static constexpr int32_t kDeleteConfirm = 844;

    static Options_Gizmo* Create(int32_t typeIndex);
    explicit Options_TimeTrialButton(int32_t typeIndex) { mTypeIndex = typeIndex; }

    int32_t PreRelease() override;
    int32_t OnUpdate() override;
    // The load confirmations load as soon as their page shows.
    void OnPageEnter() override;
    // Leaving the overwrite confirmation forgets the rename it asked about.
    void OnPageLeave() override;

    // The save of the recorded lap as "<profile> - m_ss_mmm.ta"; -1 when it asks first.
    static int32_t Save(bool overwrite);
    // The selected file renamed to the rename text; -1 when it asks before overwriting.
    static int32_t Rename();
    // Forgets the rename waiting for its confirmation.
    static void ClearPendingRename();

private:
    int32_t ListIndex() const;
};

} // namespace qorv
