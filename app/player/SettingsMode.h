// The settings modes: the game mode of the option "Settings Type", and the index of the
// per-mode copies of the race options, whose element 0 is the set in force.
#pragma once

#include <cstdint>

namespace qorv
{

enum SettingsMode : int32_t
{
    SETTING_CURRENT = 0, // no mode: the set in force for the session being prepared or run
    SETTING_TESTDAY = 1,
    SETTING_QUICKRACE = 2,
    SETTING_RACE = 3,
    SETTING_CHAMPIONSHIP = 4,
    SETTING_MULTIPLAYER = 5,
    SETTING_REPLAY_PLAYBACK = 6,
    SETTING_TIMETRIAL = 7,
    SETTING_DRIVERDUEL = 8,
    SETTING_DRIVINGSCHOOL = 9,
    SETTING_MAXIMUM = 10,
};

} // namespace qorv
