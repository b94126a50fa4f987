// The player file's career file: its name, loading and saving, and the championship
// settings it carries for its game database.
#include "app/core/GameState.h"
#include "app/player/PlayerFile.h"
#include "app/race/Steward.h"
#include "framework/DialogAssert.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace qorv
{

namespace
{

// Ties a championship's race settings to a career file in the profile folder, named after the game
// database in force. Settings travel between the championship slot of the option arrays and
// mCareer: copied in before a save, and copied in then back out around a load. Loading and saving
// both get the file name from one builder, which leaves an empty buffer on failure, and they pass
// that on to mCareer as a null name. Race progress advances separately, once a championship
// session qualifies.
constexpr const char* kCareerExtension = ".bch";
constexpr size_t kCareerNameSize = 256;

} // namespace

int32_t PlayerFile::GetCareerFileName(char* buffer, size_t size) const
{
    if (buffer == nullptr || size == 0)
        return -1;
    // Emptied before any later check can fail, because LoadCareer and SaveCareer ignore the return
    // value and test only the first character.
    buffer[0] = '\0';
    char folder[kCareerNameSize] = {};
    GetProfileFolderName(folder, sizeof(folder));
    // Only the file-name part of "GDB" names the career file, so the career file stays in
    // the profile folder whatever the option holds.
    std::string base = GAMEOPT_gdb.Get().c_str();
    const size_t separator = base.find_last_of("/\\:");
    if (separator != std::string::npos)
        base.erase(0, separator + 1);
    // Counts the whole option text, folders and extension included, so it can refuse a name that
    // would have fitted once shortened.
    if (std::strlen(folder) + std::strlen(GAMEOPT_gdb.Get().c_str()) >= size)
    {
        DIALOG_ASSERT(!"Overflow constructing career filename!!!!");
        return -1;
    }
    // Only the last extension goes: "Cup.v2.gdb" gives "Cup.v2". A text such as ".gdb" leaves
    // nothing and is refused below.
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos)
        base.erase(dot);
    if (base.empty() || base == "." || base == "..")
        return -1;
    const std::string name = std::string(folder) + base + kCareerExtension;
    // Still needed after the first check, since ".bch" can be longer than what was cut: a
    // 250-character folder and "Cup" pass as 253 of 256, but the finished name has 257.
    if (name.size() >= size)
        return -1;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return 0;
}

void PlayerFile::StoreCareerSettings()
{
    const int32_t c = SETTING_CHAMPIONSHIP;
    mCareer.MECHFAIL_rate = MECHFAIL_rate[c].Get();
    mCareer.RACECOND_reconnaissance = RACECOND_reconnaissance[c].Get();
    mCareer.RACECOND_walkthrough = RACECOND_walkthrough[c].Get();
    mCareer.RACECOND_safetycar_thresh = RACECOND_safetycar_thresh[c].Get();
    mCareer.RACECOND_flag_rules = RACECOND_flag_rules[c].Get();
    mCareer.RACECOND_weather = RACECOND_weather[c].Get();
    // Any non-zero option value is stored as true, and ApplyCareerSettings writes it back as 1.
    mCareer.RACECOND_timescaled_weather = RACECOND_timescaled_weather[c].Get() != 0;
    mCareer.GAMEOPT_qualify_laps = GAMEOPT_qualify_laps[c].Get();
    mCareer.GAMEOPT_race_laps = GAMEOPT_race_laps[c].Get();
    mCareer.GAMEOPT_race_time = GAMEOPT_race_time[c].Get();
    mCareer.GAMEOPT_race_length = GAMEOPT_race_length[c].Get();
    // This option has no slot per mode, so applying a career changes it for other modes too.
    mCareer.GAMEOPT_endurance_race_length = GAMEOPT_endurance_race_length.Get();
    mCareer.GAMEOPT_opponents = GAMEOPT_opponents[c].Get();
    mCareer.GAMEOPT_fuel_mult = GAMEOPT_fuel_mult[c].Get();
    mCareer.GAMEOPT_tire_mult = GAMEOPT_tire_mult[c].Get();
    mCareer.GAMEOPT_speed_comp = GAMEOPT_speed_comp[c].Get();
}

void PlayerFile::ApplyCareerSettings()
{
    const int32_t c = SETTING_CHAMPIONSHIP;
    MECHFAIL_rate[c].Set(mCareer.MECHFAIL_rate);
    RACECOND_reconnaissance[c].Set(mCareer.RACECOND_reconnaissance);
    RACECOND_walkthrough[c].Set(mCareer.RACECOND_walkthrough);
    RACECOND_safetycar_thresh[c].Set(mCareer.RACECOND_safetycar_thresh);
    RACECOND_flag_rules[c].Set(mCareer.RACECOND_flag_rules);
    RACECOND_weather[c].Set(mCareer.RACECOND_weather);
    RACECOND_timescaled_weather[c].Set(mCareer.RACECOND_timescaled_weather ? 1 : 0);
    GAMEOPT_qualify_laps[c].Set(mCareer.GAMEOPT_qualify_laps);
    GAMEOPT_race_laps[c].Set(mCareer.GAMEOPT_race_laps);
    GAMEOPT_race_time[c].Set(mCareer.GAMEOPT_race_time);
    GAMEOPT_race_length[c].Set(mCareer.GAMEOPT_race_length);
    GAMEOPT_endurance_race_length.Set(mCareer.GAMEOPT_endurance_race_length);
    GAMEOPT_opponents[c].Set(mCareer.GAMEOPT_opponents);
    GAMEOPT_fuel_mult[c].Set(mCareer.GAMEOPT_fuel_mult);
    GAMEOPT_tire_mult[c].Set(mCareer.GAMEOPT_tire_mult);
    GAMEOPT_speed_comp[c].Set(mCareer.GAMEOPT_speed_comp);
}

void PlayerFile::LoadCareer()
{
    char name[kCareerNameSize];
    GetCareerFileName(name, sizeof(name));
    mCareer.Reset();
    // Must stay between Reset and Load: fields that Load leaves alone then return to the options
    // with their present values instead of the reset ones.
    StoreCareerSettings();
    mCareer.Load(name[0] != '\0' ? name : nullptr);
    ApplyCareerSettings();
}

bool PlayerFile::SaveCareer()
{
    StoreCareerSettings();
    char name[kCareerNameSize];
    GetCareerFileName(name, sizeof(name));
    // A read-only career file is made writable first; a failed save keeps the old one.
    return mCareer.Save(name[0] != '\0' ? name : nullptr);
}

bool PlayerFile::AdvanceChampionshipRace()
{
    const int32_t session = gGameState.mSession;
    const bool scored = session == GSESS_QUALIFY || session == GSESS_QUALIFY2 || session == GSESS_RACE1 ||
                        session == GSESS_RACE2;
    // A zero mHalfTime means the session does not count, whatever its type.
    if (!scored || GAMEOPT_settings_type.Get() != SETTING_CHAMPIONSHIP || gSteward.mHalfTime == 0)
        return false;
    mCareer.AdvanceRaceProgress();
    return true;
}

} // namespace qorv
