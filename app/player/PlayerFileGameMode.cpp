// The player file's game modes, race distance, game database and vehicle filter text.
#include "app/core/Config.h"
#include "app/core/DataNumber.h"
#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/core/Trace.h"
#include "app/player/FilteredVehicleList.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/VehData.h"
#include "app/player/VehicleClasses.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace qorv
{

namespace
{

// Switches the player file between game modes and game databases and derives what follows from
// them: race distance, vehicle filter and the number of AI opponents. SelectSettingsMode copies a
// mode's stored options into the SETTING_CURRENT slot, where ApplySceneRaceDistance then works out
// laps and time for the scene. SetGDB swaps the database file and the career with it, then passes
// the resulting "Game Filter" to gFilteredVehList. Difficulty data and the game database share
// gGameDatabase and are told apart by file path, so each can be unloaded without the other.
constexpr const char* kDifficultyDatabase = "Settings.DDB";
constexpr size_t kPlayerFileGameModeMaxPath = 255;
// Longest vehicle filter text, with its terminator.
constexpr size_t kFilterSize = 1024;
// AI opponents a scene without "Max Vehicles" allows, and the most any scene allows.
constexpr int32_t kMaxAIOpponents = 103;
constexpr int32_t kMaxSceneAIOpponents = 16;

// SEASONDIR followed by name; false when the path would exceed kPlayerFileGameModeMaxPath characters.
bool SeasonPath(const char* name, std::string& path)
{
    // The path is filled in even when it is too long, so a caller that needs the limit has to
    // check the result.
    path = std::string(gConfig.GetFolder(CONFIG_SEASONDIR)) + name;
    return path.size() <= kPlayerFileGameModeMaxPath;
}

// A game database the game loads: a file of the game-data folder, or of its custom
// championships' folder (the name begins with that folder as the configuration gives it); never
// a path that leaves them.
bool IsGameDatabaseName(const std::string& name)
{
    // The folder prefix is compared without regard to case and has to be followed by at least one
    // character; that remainder must then be a bare file name. A name that doesn't start with the
    // folder has to be a bare file name as a whole.
    const std::string custom = gConfig.GetFolder(CONFIG_CHAMPIONSHIPCUSTOMDIR);
    if (!custom.empty() && name.size() > custom.size() && platform::EqualsNoCase(name.substr(0, custom.size()), custom))
        return platform::IsBareFileName(name.substr(custom.size()));
    return platform::IsBareFileName(name);
}

} // namespace

// A mode outside the range returns false before anything is changed. Otherwise the mode is stored
// first, because ApplySceneRaceDistance at the end reads it back.
bool PlayerFile::SelectSettingsMode(int32_t mode)
{
    if (mode < SETTING_TESTDAY || mode >= SETTING_MAXIMUM)
        return false;
    GAMEOPT_settings_type.Set(mode);
    // Generic over the array because the options hold different field types.
    const auto copy = [mode](auto& array) { array[SETTING_CURRENT].Set(array[mode].Get()); };
    copy(MECHFAIL_rate);
    copy(RACECOND_reconnaissance);
    copy(RACECOND_walkthrough);
    copy(RACECOND_safetycar_thresh);
    copy(RACECOND_flag_rules);
    copy(RACECOND_weather);
    copy(RACECOND_timescaled_weather);
    copy(GAMEOPT_qualify_laps);
    copy(GAMEOPT_race_laps);
    copy(GAMEOPT_race_time);
    copy(GAMEOPT_race_length);
    copy(GAMEOPT_speed_comp);
    copy(GAMEOPT_opponents);
    copy(GAMEOPT_fuel_mult);
    copy(GAMEOPT_tire_mult);
    // The adjustments follow the copies so that they win, and they touch only the SETTING_CURRENT
    // slot; the flag rules stored for the mode itself survive.
    switch (mode)
    {
    case SETTING_QUICKRACE:
        GAMEOPT_race_session.Set(GSESS_RACE1);
        break;
    case SETTING_TIMETRIAL:
    case SETTING_DRIVERDUEL:
        RACECOND_flag_rules[SETTING_CURRENT].Set(0);
        GAMEOPT_race_session.Set(GSESS_PRACTICE1);
        break;
    case SETTING_TESTDAY:
        GAMEOPT_race_session.Set(GSESS_PRACTICE1);
        break;
    case SETTING_DRIVINGSCHOOL:
        RACECOND_flag_rules[SETTING_CURRENT].Set(0);
        break;
    default:
        break;
    }
    // A negative fraction asks for the stored race length, which for other than endurance events
    // is the one just copied.
    ApplySceneRaceDistance(-1.0f);
    return true;
}

// Sets the current slot's qualifying laps, race laps and race time from the scene's season entry,
// scaled by a fraction of the full distance. A fraction of zero or less means the stored one, and
// anything under 0.03 is raised to 0.03.
void PlayerFile::ApplySceneRaceDistance(float fraction)
{
    // When the distance is counted in laps, the laps copied from the mode stand as they are; a
    // championship goes by the scene regardless.
    if (GAMEOPT_race_distance_in_laps.Get() != 0 && GAMEOPT_settings_type.Get() != SETTING_CHAMPIONSHIP)
        return;
    auto& qualifyLaps = GAMEOPT_qualify_laps[SETTING_CURRENT];
    auto& raceLaps = GAMEOPT_race_laps[SETTING_CURRENT];
    auto& raceTime = GAMEOPT_race_time[SETTING_CURRENT];
    // Starting values for what the scene doesn't name. They are not scaled by the fraction.
    qualifyLaps.Set(12);
    raceLaps.Set(10);
    raceTime.Set(30);
    const bool endurance = GAMEOPT_endurance_event.Get() != 0;
    if (fraction <= 0.0f)
        fraction =
            endurance ? GAMEOPT_endurance_race_length.Get() : GAMEOPT_race_length[SETTING_CURRENT].Get();
    if (fraction < 0.03f)
        fraction = 0.03f;

    const char* description = SCENE_desc.Get().c_str();
    if (const DataNode* entry = gSceneList.GetSeasonRaceEntry(description))
    {
        if (const DataNode* laps = entry->FindChild("QualifyLaps"))
            qualifyLaps.Set(ReadDataInteger("QualifyLaps", laps->GetValue()).value);
        if (const DataNode* laps = entry->FindChild("RaceLaps"))
        {
            raceLaps.Set(ReadDataInteger("RaceLaps", laps->GetValue()).value);
            // The product is cut to a whole number and held to at least 3: 50 laps at 0.05 give
            // 2.5, cut to 2, stored as 3. Qualifying laps above are not scaled.
            const int32_t scaled = static_cast<int32_t>(static_cast<float>(raceLaps.Get()) * fraction);
            raceLaps.Set(scaled < 3 ? 3 : scaled);
        }
        if (const DataNode* time = entry->FindChild("RaceTime"))
        {
            raceTime.Set(ReadDataInteger("RaceTime", time->GetValue()).value);
            // Time is rounded instead of cut: 45 at 0.5 gives 22.5 and is stored as 23.
            raceTime.Set(static_cast<int32_t>(static_cast<float>(raceTime.Get()) * fraction + 0.5f));
        }
        // A lap count under the game database's "SceneOrder" is read last, so it replaces the
        // scaled count, and it is taken unscaled.
        const DataNode* order = gGameDatabase.Find("SceneOrder");
        const DataNode* scene = order != nullptr ? order->FindChild(description) : nullptr;
        if (const DataNode* laps = scene != nullptr ? scene->FindChild("RaceLaps") : nullptr)
            raceLaps.Set(ReadDataInteger("RaceLaps", laps->GetValue()).value);
    }
    // Runs last to override whatever the scene gave. A fraction of 0.25 gives a time of 360, and
    // the lap count goes to the largest int32_t.
    if (endurance)
    {
        raceTime.Set(static_cast<int32_t>(fraction * 1440.0f + 0.5f));
        raceLaps.Set(INT32_MAX);
    }
}

// The file is unloaded before it is loaded, so a reload replaces the earlier entries. Aids and AI
// settings are recomputed after a failed load too, since levels taken from the unloaded data would
// otherwise stay in force.
bool PlayerFile::LoadDifficultyDatabase()
{
    std::string path;
    SeasonPath(kDifficultyDatabase, path);
    gGameDatabase.UnloadFile(path.c_str());
    const bool ret = gGameDatabase.Load(path.c_str(), nullptr);
    // A missing database is a data error: said once until it loads again, and the game goes on
    // without the difficulty's limits.
    if (!ret && !mMissingDifficultySaid)
    {
        std::fprintf(stderr,
                     "Could not find the difficulty database \"%s\": the difficulty sets no limits.\n",
                     path.c_str());
        TRACE_LINE(TRACE_ERROR, "Could not find the difficulty database %s", path.c_str());
    }
    // Updated after the test above, which needs the result of the previous attempt to stay quiet
    // on repeated failures.
    mMissingDifficultySaid = !ret;
    ApplyAidRestrictions(false);
    ApplyDifficultyAI(false);
    return ret;
}

// Returns true only when the database was really switched; the same name and a failed load both
// give false. Null is treated as an empty name and longer names are cut to 255 characters. The
// mode's remembered database and the vehicle filter are refreshed in each of these cases.
bool PlayerFile::SetGDB(const char* name)
{
    const std::string newName =
        std::string(name != nullptr ? name : "").substr(0, kPlayerFileGameModeMaxPath);
    bool changed = false;
    if (!platform::EqualsNoCase(newName, GAMEOPT_gdb.Get().c_str()))
    {
        std::string oldPath;
        std::string newPath;
        if (!SeasonPath(GAMEOPT_gdb.Get().c_str(), oldPath))
        {
            DIALOG_ASSERT_TEXT(false, "!\"Buffer overflow constructing old GDB path and filename.\"");
        }
        else if (!SeasonPath(newName.c_str(), newPath))
        {
            DIALOG_ASSERT_TEXT(false, "!\"Buffer overflow constructing new GDB path and filename.\"");
        }
        else if (!IsGameDatabaseName(newName) || !gGameDatabase.Load(newPath.c_str(), nullptr))
        {
            // The old database stays loaded and in force, so the game goes on as it was: said in
            // plain words, not in an assertion box.
            std::fprintf(
                stderr,
                "Unable to load new GDB \"%s\" from \"%s\": the game database \"%s\" stays in force.\n",
                newName.c_str(), gConfig.GetFolder(CONFIG_SEASONDIR), GAMEOPT_gdb.Get().c_str());
            TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Unable to load new GDB \"%s\"; \"%s\" stays in force",
                           newName.c_str(), GAMEOPT_gdb.Get().c_str());
        }
        else
        {
            // The order matters: the career is saved while GAMEOPT_gdb still names the old
            // database and loaded once it names the new one.
            gGameDatabase.UnloadFile(oldPath.c_str());
            SaveCareer();
            GAMEOPT_gdb.Set(newName.c_str());
            LoadCareer();
            changed = true;
        }
    }

    // Keeps separate names for championships, for replay, driving school and endurance events, and
    // for everything else. The name stored is the one in force, which after a failure is the old
    // one.
    const int32_t mode = GAMEOPT_settings_type.Get();
    if (mode == SETTING_CHAMPIONSHIP)
        GAMEOPT_champgdb.Set(GAMEOPT_gdb.Get().c_str());
    else if (mode == SETTING_REPLAY_PLAYBACK || mode == SETTING_DRIVINGSCHOOL ||
             GAMEOPT_endurance_event.Get() != 0)
        GAMEOPT_24hgdb.Set(GAMEOPT_gdb.Get().c_str());
    else
        GAMEOPT_nonchampgdb.Set(GAMEOPT_gdb.Get().c_str());
    // In these modes the player's class selection replaces the filter in the database. It has to
    // be stored before the lookup below, which reads it back for gFilteredVehList.
    if (mode != SETTING_CHAMPIONSHIP && mode != SETTING_REPLAY_PLAYBACK && mode != SETTING_DRIVINGSCHOOL)
    {
        char classes[kFilterSize];
        gVehPreFilter.BuildFilterText(classes, sizeof(classes));
        StoreGameFilter(classes);
    }
    const char* filter = gGameDatabase.GetValue("Game Filter");
    gFilteredVehList.SetFilter(filter != nullptr ? filter : "");
    return changed;
}

// Replaces an existing "Game Filter" node and returns false without adding one when the database
// has none or the filter is null.
bool PlayerFile::StoreGameFilter(const char* filter)
{
    DataNode* node = gGameDatabase.Find("Game Filter");
    if (node == nullptr || filter == nullptr)
        return false;
    // The node is replaced under the database's own file, so it goes with it.
    std::string path;
    SeasonPath(GAMEOPT_gdb.Get().c_str(), path);
    gGameDatabase.RemoveNode(node);
    gGameDatabase.AddNode("Game Filter", filter, path.c_str(), nullptr);
    return true;
}

// Counts the vehicles that pass the class filter and the scene's AI filter, leaves out the
// player's own, and holds the count to the scene's limit.
int32_t PlayerFile::GetMaxAIOpponents() const
{
    char classes[kFilterSize];
    gVehPreFilter.BuildFilterText(classes, sizeof(classes));
    std::string filter = std::string(classes) + " NOT: NotAI";
    char trackFilter[kFilterSize];
    // The buffer is used only after GetSeasonRaceValue has returned 0, its sign that the value was
    // read; the tests before it skip the read altogether.
    if (gSceneList.GetSeasonRaceEntry(nullptr) != nullptr &&
        gGameDatabase.Find("IgnoreTrackFilter") == nullptr &&
        gSceneList.GetSeasonRaceValue(trackFilter, sizeof(trackFilter), "AI Vehicle Filter", nullptr) == 0)
        filter += std::string(" AND: ") + trackFilter;

    FilteredVehicleList list;
    int32_t count = list.SetFilter(filter.c_str());
    // The player's car is taken off once, at the first path that matches without regard to case;
    // if the filter excludes it, nothing is subtracted.
    for (int32_t i = 0; i < list.Count(); ++i)
    {
        const VehData* vehicle = list.GetVehicle(i);
        if (vehicle != nullptr &&
            platform::EqualsNoCase(vehicle->mFilePath.c_str(), DRIVER_vehicle_file.Get().c_str()))
        {
            --count;
            break;
        }
    }

    int32_t limit = kMaxAIOpponents;
    char maxVehicles[64];
    if (gSceneList.GetSeasonRaceValue(maxVehicles, sizeof(maxVehicles), "Max Vehicles", nullptr) == 0)
    {
        // The same number the session's vehicle count reads; at most the scene cap.
        limit = std::min(ReadDataInteger("Max Vehicles", maxVehicles, 0).value, kMaxSceneAIOpponents + 1) - 1;
    }
    if (count > limit)
        count = limit;
    return count < 0 ? 0 : count;
}

// Notes the current database and vehicle for RestorePreviousGDB; a second call before the restore
// overwrites the first note.
void PlayerFile::RememberGameDatabase()
{
    MULTI_previous_game_database.Set(GAMEOPT_gdb.Get().c_str());
    MULTI_previous_vehicle_file.Set(DRIVER_vehicle_file.Get().c_str());
}

// Each note is used once and then cleared, even if SetGDB could not switch back.
void PlayerFile::RestorePreviousGDB()
{
    if (MULTI_previous_game_database.Get().c_str()[0] != '\0')
    {
        const std::string previous = MULTI_previous_game_database.Get().c_str();
        SetGDB(previous.c_str());
        MULTI_previous_game_database.Set("");
    }
    // Done after SetGDB, whose career load would otherwise come after the vehicle has been set.
    if (MULTI_previous_vehicle_file.Get().c_str()[0] != '\0')
    {
        DRIVER_vehicle_file.Set(MULTI_previous_vehicle_file.Get().c_str());
        MULTI_previous_vehicle_file.Set("");
    }
}

void PlayerFile::GetVehicleClassesAllowedWithRewards(int32_t mode, char* buffer, size_t size) const
{
    if (buffer == nullptr || size == 0)
        return;
    // Emptied before the mode is checked, so an invalid mode leaves a valid empty string.
    buffer[0] = '\0';
    const int32_t s = mode;
    DIALOG_ASSERT_TEXT((s >= SETTING_CURRENT) && (s < SETTING_MAXIMUM),
                       "(s>=SETTING_CURRENT) && (s<SETTING_MAXIMUM) && \"Inavlid SettingsMode passed to "
                       "GetVehicleClassesAllowedWithRewards\"");
    if (s < SETTING_CURRENT || s >= SETTING_MAXIMUM)
        return;
    std::snprintf(buffer, size, "%s", GAMEOPT_allowed_vehicles[s].Get().c_str());
    const char* filter = gGameDatabase.GetValue("Game Filter");
    // The filter is appended whole or not at all, counting the space and the terminator. In a
    // buffer of 16, a text of 2 takes a filter of up to 12 characters. With an empty first text
    // the result starts with the space.
    if (filter != nullptr && std::strlen(buffer) + 1 + std::strlen(filter) <= size - 1)
    {
        std::strcat(buffer, " ");
        std::strcat(buffer, filter);
    }
}

} // namespace qorv
