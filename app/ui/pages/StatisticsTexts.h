// The information pages' read-only lists: the player's career totals, the records per track,
// car and difficulty, the player's totals on the current track, the current track's data, the
// current car's technical data and its driver's biography, and the current track's name. Each
// list is built again from the profile, the career and the game database when its page is
// entered or when what it shows changes; two-column rows part their columns with a tab.
#pragma once

#include "app/ui/Options_SelectBox.h"
#include "app/ui/Options_Text.h"

#include <cstdint>
#include <string>

namespace qorv
{

class Options_Gizmo;

// "%i:%06.3f" of whole minutes and the seconds left: 83.456 s is "1:23.456".
std::string FormatStatsLapTime(float seconds);

// A select box whose rows cannot be chosen, with the header and value rows the lists share.
class Options_StatsList : public Options_SelectBox
{
public:
    Options_StatsList() { SetRowsSelectable(false); }

protected:
    // A row of text in font (the frame's first font when null).
    void AddText(const std::string& text, const char* font = nullptr);
    // The translated label in the frame's second font.
    void AddHeader(const char* label);
};

// "APP_Unique_SelBox_DisplayCareerStats": the career's totals, one "name:\tvalue" row each,
// filled again when another profile is in use.
class Options_CareerStatsBox : public Options_StatsList
{
public:
    static constexpr int32_t kUniqueTypeIndex = 16;

    void OnPageEnter() override;
    void Update() override;

private:
    void Fill();

    std::string mProfileShown;
};

// "APP_Unique_Display_TrackStats": the records per track, car and difficulty, in the list's
// order: a full row (circuit with its difficulty, car, best lap) for the first record of a
// circuit and difficulty, a continuation row for each further car. Built again every
// kRebuildTime seconds while shown, so a new record shows without leaving the page.
class Options_TrackRecordsBox : public Options_StatsList
{
public:
    static constexpr int32_t kUniqueTypeIndex = 4;
    static constexpr float kRebuildTime = 2.0f;

    // The first Update builds at once.
    void OnPageEnter() override;
    // Advance by the manager's frame time.
    void Update() override;
    // Builds again once more than kRebuildTime seconds have passed since the last build.
    void Advance(float seconds);

    void Fill();

private:
    float mTimer = 0.0f;
};

// "APP_TextValue_TrackStats" and its abbreviated form "APP_TextValue_TrackStats_Abbreviated":
// the current scene's location, length, track info and lap record (abbreviated: only its event
// date), filled again when the current scene changes.
class Options_TrackStatsText : public Options_StatsList
{
public:
    // The most "Track Record" pieces shown.
    static constexpr int32_t kMaxRecordPieces = 4;

    static Options_Gizmo* Create(int32_t);
    static Options_Gizmo* CreateAbbreviated(int32_t);
    explicit Options_TrackStatsText(bool abbreviated) : mAbbreviated(abbreviated) {}

    void OnPageEnter() override;
    void Update() override;

private:
    void Fill();

    int32_t mSceneShown = -1;
    bool mAbbreviated;
};

// "APP_TextValue_PlayerTrackStats": the player's laps and best lap on the current track,
// filled again when "Driver Name" or "Track Description" changes.
class Options_PlayerTrackStatsText : public Options_StatsList
{
public:
    static Options_Gizmo* Create(int32_t);

    void Update() override;

private:
    void Fill();

    std::string mDriverShown;
    std::string mTrackShown;
    bool mFilled = false;
};

// "APP_TextValue_TeamStats": nothing fills it; it is emptied on page entry.
class Options_TeamStatsText : public Options_StatsList
{
public:
    static Options_Gizmo* Create(int32_t);
    void OnPageEnter() override;
};

// "APP_TEXTVALUE_CARSTATS": the current car's engine, power, torque, weight, gearbox and driven
// wheels, in imperial units with "Measurement Units" 1.
class Options_CarStatsText : public Options_StatsList
{
public:
    static constexpr double kCubicInchesPerCc = 0.06101281269066504;
    static constexpr double kFootPoundsPerNm = 0.737562149320459;
    static constexpr double kPoundsPerKg = 2.2046226;

    static Options_Gizmo* Create(int32_t);
    void OnPageEnter() override;
};

// "APP_TextValue_DriverStats": the game database's biography of the current car's driver.
class Options_DriverStatsText : public Options_StatsList
{
public:
    static Options_Gizmo* Create(int32_t);
    void OnPageEnter() override;
};

// "APP_TextValue_CurrentTrack": the current scene's venue name (its track name in a
// championship of the official database) in upper case, translated.
class Options_CurrentTrackText : public Options_Text
{
public:
    static Options_Gizmo* Create(int32_t);
    Options_CurrentTrackText() : Options_Text(1, -1) {}

    void Update() override;
};

} // namespace qorv
