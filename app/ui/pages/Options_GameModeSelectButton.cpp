#include "app/ui/pages/Options_GameModeSelectButton.h"

#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/ui/pages/VehicleChoice.h"
#include "app/ui/pages/VehicleClassChoice.h"

namespace qorv
{

namespace
{

// The non-championship database, its class filter, and the reserved car as the player's car
// (the first car the player may choose when the reserved one is not installed).
void UseNonChampionshipCar()
{
    gPlrFile.SetGDB(gPlrFile.GAMEOPT_nonchampgdb.Get().c_str());
    ApplyClassFilter();
    gPlrFile.DRIVER_vehicle_file.Set(gPlrFile.DRIVER_reserved_vehicle_file.Get().c_str());
    KeepInstalledPlayerVehicle();
}

} // namespace

void Options_GameModeSelectButton::SelectGameMode(int32_t mode)
{
    // The class filter of the mode being left is kept where that mode reads it back.
    const uint32_t classFilter = gPlrFile.GAMEOPT_class_filter_index.Get();
    if (gPlrFile.GAMEOPT_endurance_event.Get() != 0)
        gPlrFile.GAMEOPT_24h_index.Set(classFilter);
    else if (gPlrFile.GAMEOPT_settings_type.Get() != SETTING_CHAMPIONSHIP)
        gPlrFile.GAMEOPT_non_champ_index.Set(classFilter);
    gPlrFile.GAMEOPT_class_filter_index.Set(gPlrFile.GAMEOPT_non_champ_index.Get());

    gPlrFile.GAMEOPT_settings_type.Set(mode);
    gPlrFile.GAMEOPT_endurance_event.Set(0);

    switch (mode)
    {
    case SETTING_TESTDAY:
    case SETTING_RACE:
    case SETTING_MULTIPLAYER:
    case SETTING_TIMETRIAL:
        UseNonChampionshipCar();
        break;
    case SETTING_QUICKRACE:
        UseNonChampionshipCar();
        gPlrFile.ApplyDifficultyPreset();
        break;
    case SETTING_CHAMPIONSHIP:
        gPlrFile.SetGDB(gPlrFile.GAMEOPT_champgdb.Get().c_str());
        break;
    case SETTING_DRIVERDUEL:
        gPlrFile.SetGDB(gPlrFile.GAMEOPT_nonchampgdb.Get().c_str());
        // A duel is driven in special class 0 alone.
        SelectVehicleClass(0);
        gPlrFile.DRIVER_vehicle_file.Set(gPlrFile.DRIVER_reserved_vehicle_file.Get().c_str());
        KeepInstalledPlayerVehicle();
        break;
    default:
        break;
    }
}

int32_t Options_GameModeSelectButton::PreRelease()
{
    SelectGameMode(mGameMode);
    return 0;
}

} // namespace qorv
