// A championship season begun afresh: the player's record and the field of computer drivers.
#include "app/core/GameTypes.h"
#include "app/player/FilteredVehicleList.h"
#include "app/player/PlayerFile.h"
#include "app/player/RaceCareer.h"
#include "app/player/Season.h"
#include "app/player/SettingsMode.h"
#include "app/player/VehData.h"
#include "app/player/VehMan.h"

#include <cstddef>
#include <string>

namespace qorv
{

namespace
{

void EnterSeason(SeasonDriver& driver, const char* name, const char* vehicleFile, bool isPlayer)
{
    driver.Name.Assign(name);
    driver.VehFile.Assign(vehicleFile);
    driver.Reset();
    driver.Active = true;
    driver.SetCategory(isPlayer);
}

// The profile's car when the championship allows it, else null; the classes it allows are
// written to classes and left as the filtered list's filter.
const VehData* AllowedProfileCar(char* classes, size_t size)
{
    gPlrFile.GetVehicleClassesAllowedWithRewards(SETTING_CHAMPIONSHIP, classes, size);
    gFilteredVehList.SetFilter(classes);
    const int32_t index = gVehMan.FindIndex(gPlrFile.DRIVER_vehicle_file.Get().c_str());
    return index >= 0 && gFilteredVehList.Contains(index) ? gVehMan.GetVehicle(index) : nullptr;
}

} // namespace

bool RaceCareer::HasSeasonInProgress() const
{
    const Season* season = GetCurrentSeason();
    return season != nullptr && season->SeasonStatus != Season::kStatusOver;
}

Season* RaceCareer::StartSeason()
{
    if (HasSeasonInProgress())
    {
        ++AbortedSeasons;
        ++mStats.AbortedSeasons;
    }
    Season* season = new Season;
    // The player drives his car when the championship allows it, else the championship's first.
    char classes[256] = {};
    const char* profileCar = gPlrFile.DRIVER_vehicle_file.Get().c_str();
    const VehData* playerCar = AllowedProfileCar(classes, sizeof classes);
    if (playerCar == nullptr && gFilteredVehList.Count() > 0)
        playerCar = gFilteredVehList.GetVehicle(0);
    EnterSeason(*season->GetPlayerEntry(), gPlrFile.DRIVER_name.Get().c_str(),
                playerCar != nullptr ? playerCar->mFilePath.c_str() : profileCar, true);

    // The championship's computer drivers come from the cars it allows them.
    gFilteredVehList.SetFilter((std::string(classes) + " NOT: NotAI").c_str());
    int32_t opponents = 0;
    for (int32_t position = 0; position < gFilteredVehList.Count() && opponents < Season::kMaxOpponents; ++position)
    {
        const VehData* car = gFilteredVehList.GetVehicle(position);
        if (car == nullptr || car == playerCar)
            continue;
        EnterSeason(*season->GetEntry(opponents++), car->mDrivers[0], car->mFilePath.c_str(), false);
    }

    season->CurrentRace = 0;
    season->RaceSession = GSESS_PRACTICE1;
    mSeasons.Clear();
    mSeasons.Append(season, true);
    return season;
}

bool RaceCareer::TakeProfileCarBeforeFirstEvent()
{
    Season* season = GetCurrentSeason();
    if (season == nullptr || season->CurrentRace != 0 || season->GetRaceSession() != GSESS_PRACTICE1)
        return false;
    char classes[256] = {};
    const VehData* car = AllowedProfileCar(classes, sizeof classes);
    if (car == nullptr)
        return false;
    season->GetPlayerEntry()->VehFile.Assign(car->mFilePath.c_str());
    return true;
}

} // namespace qorv
