// The replay browser and the recording options. The list shows every ".Vcr" under the replay
// folder and its subfolders by its decoded name, each row keeping the file it was found at, so
// that play, delete and rename act on that very file. Playing leaves the menus for a
// replay-studio session of the file; renaming onto a replay that exists asks first, once for
// each (old, new) pair. The option widgets set what the recorder records.
#pragma once

#include "app/ui/APP_Button_Multiline.h"
#include "app/ui/Options_CheckBox.h"
#include "app/ui/Options_SelectBox.h"
#include "app/ui/Options_VarSpinBox.h"
#include "app/ui/pages/Options_OnOffSpinBox.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace qorv
{

class Options_Gizmo;

// "APP_Unique_Selbox_ReplayFileList": refilled on its first frame and every 3.5 s of menu time
// after, keeping the selected row (by its text, in any case).
class Options_ReplayFileList : public Options_SelectBox
{
public:
    static constexpr int32_t kTypeIndex = 42;
    static constexpr float kRefillInterval = 3.5f;
    static constexpr const char* kPattern = "*.Vcr";
    // A decoded name is at most this long; a longer one is not listed.
    static constexpr size_t kNameSize = 128;

    void Update() override;
    // The selected row's text becomes the rename text.
    void OnPageLeave() override;
    void Refill();
    // The file the selected row was found at; null with no row (or an empty one) selected.
    const char* GetSelectedPath() const;

    float mRefreshCountdown = 0.0f;
};

// The list on the menus' pages; null when no page made it.
Options_ReplayFileList* FindReplayFileList();

// "APP_Button_PlayReplay", "APP_Button_ToDeleteReplay", "APP_Button_DeleteReplay" by type
// index: enabled while a row is selected. Play hands the file to the replay manager and leaves
// the menus for its session; delete removes the file; to-delete only runs its actions (a
// confirmation page). A file gone since it was listed is reported and the list refilled.
class Options_ReplayFileButton : public APP_Button_Multiline
{
public:
    static constexpr int32_t kPlayIndex = 109;
    static constexpr int32_t kToDeleteIndex = 110;
    static constexpr int32_t kDeleteIndex = 111;

    static Options_Gizmo* Create(int32_t typeIndex);
    explicit Options_ReplayFileButton(int32_t typeIndex) : mKind(typeIndex) { mTypeIndex = typeIndex; }
    int32_t OnUpdate() override;
    int32_t PreRelease() override;

    int32_t mKind;
};

// Starts the playback of the replay file: the replay manager plays it in the next session,
// whose cars come from the replay, in the replay studio; the menus leave for it. False, with
// nothing changed and the reason in fault (ReplayPlaybackFault), when the file cannot be played.
bool PlayReplayFile(const char* path, std::string& fault);

// The one rename that asked to overwrite an existing replay and waits for its confirmation.
struct PendingReplayOverwrite
{
    std::string oldPath;
    std::string newPath;
    bool Matches(const std::string& from, const std::string& to) const
    {
        return !oldPath.empty() && oldPath == from && newPath == to;
    }
    void Clear()
    {
        oldPath.clear();
        newPath.clear();
    }
};
extern PendingReplayOverwrite gPendingReplayOverwrite;

// "APP_Button_ReplayRenameSelect" (select: cancels a pending overwrite) and
// "APP_Button_ReplayRenameConfirm" (renames the selected replay to the rename text, made one
// file name). Both enabled while a row is selected, the confirm button while the text is
// not empty too.
class Options_ReplayRenameButton : public APP_Button_Multiline
{
public:
    static constexpr int32_t kSelectIndex = 182;
    static constexpr const char* kOverwritePage = "REPLAY OVERWRITE CONFIRM";

    static Options_Gizmo* Create(int32_t typeIndex);
    explicit Options_ReplayRenameButton(bool select) : mSelect(select ? 1 : 0) {}
    int32_t OnUpdate() override;
    int32_t PreRelease() override;
    // Leaving the page forgets a pending overwrite, unless this button has just asked for it.
    void OnPageLeave() override;

    // The rename of the selected replay to the rename text; 0, or -1 when it asks first.
    int32_t Rename();

    uint8_t mSelect;

private:
    bool mAsked = false;
};


// The recording options.

// "APP_SpinBox_Replay_InstantReplay_Length": "Instant Replay Length", 10..180 seconds.
class Options_InstantReplayLengthSpinBox : public Options_VarSpinBox
{
public:
    static Options_Gizmo* Create(int32_t typeIndex);
    Options_InstantReplayLengthSpinBox();
    // The value and the translated "Seconds".
    void RefreshValue() override;
};

// "APP_SpinBox_Replay_ReplayFidelity": "Replay Fidelity", "Minimum" .. "Full"; the player's car
// is recorded at the higher rate ("Super Player Replay") exactly at "High" and "Full".
class Options_ReplayFidelitySpinBox : public Options_VarSpinBox
{
public:
    static Options_Gizmo* Create(int32_t typeIndex);
    Options_ReplayFidelitySpinBox();
    void RefreshValue() override;
};

// "APP_SpinBox_Replay_RecordHotLaps": "Record Hotlaps" off or on.
class Options_RecordHotLapsSpinBox : public Options_VarSpinBox
{
public:
    static Options_Gizmo* Create(int32_t typeIndex);
    Options_RecordHotLapsSpinBox();
};

// "App_Replay_HighFidelity": a click turns "Super Player Replay" over; checked while it is on.
class Options_ReplayHighFidelityCheckBox : public Options_CheckBox
{
public:
    static Options_Gizmo* Create(int32_t typeIndex);
    void OnPageEnter() override;
    int32_t PreClick() override;
    void ShowState();
};

// "App_SpinBox_UniqueReplay": "Replays Dated" on or off.
class Options_ReplaysDatedSpinBox : public Options_OnOffSpinBox
{
public:
    static Options_Gizmo* Create(int32_t typeIndex);
    Options_ReplaysDatedSpinBox() : Options_OnOffSpinBox(0, false) {}
    uint8_t* GetTarget() override;
};

} // namespace qorv
