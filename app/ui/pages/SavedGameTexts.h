// Read-only texts of the saved game a player may resume (its championship database, track,
// car, session, place and time left; empty while no valid snapshot exists), and the lists of
// the current track's grid and results of the previous year's real race.
#pragma once

#include "app/ui/Options_SelectBox.h"
#include "app/ui/Options_Text.h"
#include "engine/util/String.h"

#include <cstdint>
#include <string>

namespace qorv
{

enum SavedGameField : int32_t
{
    SAVED_GAME_DATABASE,
    SAVED_GAME_TRACK,
    SAVED_GAME_VEHICLE,
    SAVED_GAME_POSITION,
    SAVED_GAME_SESSION,
    SAVED_GAME_TIME,
};

// The text of one field of the state manager's current snapshot; "" when it is not valid.
std::string SavedGameText(int32_t field);
// A game name of 40 characters or more: its first 36 and "...".
std::string ShortGameName(const char* name);
// "05' 12 Description" of a vehicle's "Number" and "Description"; a number shorter than two
// characters gives what it has.
std::string SavedVehicleText(const char* number, const char* description);

// Every saved-game text: "APP_TextValue_State_Game" .. "APP_TextValue_State_Time".
class Options_SavedGameText : public Options_Text
{
public:
    explicit Options_SavedGameText(int32_t field) : Options_Text(1, -1), mField(field) {}
    static Options_Gizmo* Create(int32_t kind);
    void OnPageEnter() override;

    int32_t mField;
};

// "APP_TextValue_LastYearGridPos" and "APP_TextValue_LastYearResults": a row "driver<tab>time"
// per entry of the track's "PrevYear" node.
class Options_LastYearList : public Options_SelectBox
{
public:
    explicit Options_LastYearList(bool results) : mResults(results) {}
    static Options_Gizmo* Create(int32_t kind);
    // The rows again: none when anything is missing or the two lists differ in length.
    void UpdateLayout() override;
    // The rows again once the profile's track changed.
    void Update() override;

    bool mResults;
    String mTrackShown;
};

} // namespace qorv
