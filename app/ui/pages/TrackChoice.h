// Choosing the track of the next session: the scene list's current scene, stored in the player
// file ("Track File", "Track Description", "AI Database File") as soon as it changes. The track
// buttons, the driver-duel buttons, the track list and the track spin box change it; the
// circuit select button starts the chosen track, and the team driver button leads to the page
// that shows them.
#pragma once

#include "app/core/LocalString.h"
#include "app/player/FilteredSceneList.h"
#include "app/ui/APP_Button_Multiline.h"
#include "app/ui/Options_SelectBox.h"
#include "app/ui/Options_SpinBox.h"
#include "engine/util/String.h"

#include <cstdint>
#include <set>
#include <string>

namespace qorv
{

class Options_Gizmo;

// The player's best duel lap and a record lap as "%02d:%06.3f" of minutes and seconds, rounded
// to the millisecond; seconds of 0 or less (none), or more than any lap takes, give "--:--.---".
String FormatDuelLapTime(float seconds);

// "APP_Button_Select_Track": caption 3 names the scene file. Disabled when the scene list has
// no such scene; selected while its scene is the current one; a click makes it current and
// stores it.
class Options_SelectTrackButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    void OnPageEnter() override;
    int32_t OnUpdate() override;
    // The scene made current and stored; 0, so the menu file's actions run.
    int32_t PreRelease() override;

    virtual void SelectTrack();
    virtual int32_t GetCurrentSceneIndex() const;
    // Caption 3 resolved into the scene index; a scene the list lacks disables the button.
    virtual void FindScene();

    int32_t mSceneIndex = -1;
};

// "APP_Button_Select_Duel": a track button that also shows the track's duel record, the
// player's best lap there and how far the duel is won. Caption 1 the track's display name,
// caption 2 the record holder's.
class Options_SelectDuelButton : public Options_SelectTrackButton
{
public:
    static constexpr const char* kNotYetWon = "DUEL NOT YET WON";
    static constexpr uint32_t kNotYetWonColour = 0xFF000000;
    static constexpr uint32_t kWonColour = 0xFFFFFFFF;
    static constexpr float kStatusScale = 0.8f;

    static Options_Gizmo* Create(int32_t);
    void OnPageEnter() override;
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;

    // Whether the status shown is the not-yet-won one (drawn in black).
    bool IsNotYetWon() const { return mStatusKey == kNotYetWon; }

    String mBestLap;
    String mRecordLap;
    LocalString mStatus;

private:
    // The key the status text was translated from.
    std::string mStatusKey;
};

// "APP_Selbox_TrackSelect": one row per scene by venue name, locked scenes in the frame's third
// font, sorted by text; choosing a row makes its scene current and stores it.
class Options_TrackSelectBox : public Options_SelectBox
{
public:
    static constexpr int32_t kVenueNameSize = 64;

    static Options_Gizmo* Create(int32_t);
    void OnPageEnter() override;
    void OnSelectionChanged(const char* text, const char* text2, const char* font1, const char* key) override;

    FilteredSceneList mScenes;

private:
    // The scene order's names that match no scene, each said once.
    std::set<std::string> mReportedNames;

    // One row for the current scene, unless multiplayer leaves it out.
    void AddCurrentScene();
    // The scene of "Track File" made current, its row selected (without a notice) and scrolled
    // to the top.
    void SelectStoredTrack();
};

// "APP_SpinBox_TrackSelect", single-instance: steps through the scene list and stores the track
// at once; every frame it follows the track stored by anything else.
class Options_TrackSelectSpinBox : public Options_SpinBox
{
public:
    Options_TrackSelectSpinBox() : Options_SpinBox(0, false) {}
    static Options_Gizmo* Create(int32_t);

    // A step wraps round the scene list.
    void Step(bool increase) override;
    // The per-frame follow of "Track Description" and the change time.
    void RefreshValue() override;
    // The user stepped to value index.
    void OnValueChanged(int32_t index);

    int32_t GetValueIndex() const { return mValueIndex; }
    float GetChangeTime() const { return mChangeTime; }
    const String& GetShownPath() const { return mShownPath; }

private:
    void ShowValue();

    int32_t mValueIndex = -1;
    String mShownPath;
    // Seconds since the track last changed; negative stops the count.
    float mChangeTime = -1.0f;
};

// "APP_Button_CircuitSelect", the track page's start button: hidden in the championship,
// disabled while the current track is locked; a click starts the chosen track.
class Options_CircuitSelectButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    int32_t OnUpdate() override;
    // -1: the button switched the page itself.
    int32_t PreRelease() override;
};

// "APP_Button_TeamDriver": from the driver page to the track page in the single races; nothing
// in the championship and online.
class Options_TeamDriverButton : public APP_Button_Multiline
{
public:
    static constexpr const char* kTrackPage = "CIRCUIT_SELECT";

    static Options_Gizmo* Create(int32_t);
    int32_t PreRelease() override;
};

} // namespace qorv
