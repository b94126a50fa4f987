// Preparing a championship race: which season drivers take part, in which slot and on which
// grid place, with which car and weight, and the options the session runs with.
#include "app/core/DataNumber.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/player/FilteredVehicleList.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/Season.h"
#include "app/player/SeasonDriver.h"
#include "app/player/SettingsMode.h"
#include "app/player/VehMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace qorv
{

namespace
{

// A championship grid holds at most this many cars, the player's included.
constexpr int32_t kMaxSeasonField = 16;
// Larger than kMaxSeasonField on purpose of neither limit being set: the smaller of the two
// applies, so the default ends as 16 cars.
constexpr int32_t kDefaultSeasonField = 20;

// The event scene's file name without folder and extension.
std::string SceneBaseName(const char* sceneFile)
{
    std::string name = PathFileName(sceneFile != nullptr ? sceneFile : "");
    const size_t dot = name.rfind('.');
    // Only the last extension goes: "North.scn" gives "North", while a name that is nothing but
    // ".scn" stays whole.
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

// A driver whose car changes at this event drives its second car from now on.
void ChangeCarAtEvent(SeasonDriver& driver, const std::string& scene)
{
    // An empty scene name identifies no event, so it is refused before the search in
    // mChangeCarAtRace, which ignores case.
    const VehData* vehicle = gVehMan.FindVehicle(driver.VehFile.c_str());
    if (vehicle == nullptr || scene.empty() || vehicle->mSecondVehFile.c_str()[0] == '\0' ||
        StrIStr(vehicle->mChangeCarAtRace.c_str(), scene.c_str()) == nullptr)
        return;
    // VehFile itself is replaced, so the new car is saved with the season and used in later races.
    driver.VehFile.Assign(vehicle->mSecondVehFile.c_str());
}

bool DrivesKnownCar(const SeasonDriver& driver)
{
    // The failure is reported both on stderr and in the trace, because the driver is then missing
    // from the grid.
    if (gVehMan.FindIndex(driver.VehFile.c_str()) >= 0)
        return true;
    std::fprintf(
        stderr,
        "Season driver \"%s\" drives \"%s\", which is not in the vehicle list; he sits this race out.\n",
        driver.Name.c_str(), driver.VehFile.c_str());
    TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Season driver %s: vehicle %s not in the vehicle list", driver.Name.c_str(),
                   driver.VehFile.c_str());
    return false;
}

// Takes driver into the field at slot; grid from the previous race's finish with CONTINUE.
void EnterField(SeasonDriver& driver, int32_t slot, int32_t control, const Season& season, int32_t race)
{
    driver.ControlType = control;
    driver.TempGridPosition = slot;
    // Finishes count from 1 and grid places from 0, so a win gives place 0. A finish of 999 gives
    // 998 and -1 gives -2, both outside the field, which PlaceDriversWithoutFinish sorts out.
    // Testing race > 0 keeps the index from becoming -1.
    if (season.mRaceContinue && race > 0)
        driver.CurrentGridPosition = driver.FinishPosition[race - 1] - 1;
    // Laps down carry into this race only with LAPSADDED.
    if (!season.mRaceLapsAdded)
        driver.LastRaceLapsDown = 0;
}

void LeaveField(SeasonDriver& driver)
{
    // Slot 0 and grid place 0 are also real places, so it is ControlType -1 that marks the driver
    // as out.
    driver.ControlType = -1;
    driver.CurrentGridPosition = 0;
    driver.TempGridPosition = 0;
}

// With CONTINUE, drivers without a finish in the field's range (999 for a race not run, -1)
// go to the back, on the places nobody else holds.
void PlaceDriversWithoutFinish(const std::vector<SeasonDriver*>& field)
{
    const int32_t size = static_cast<int32_t>(field.size());
    std::vector<bool> taken(field.size(), false);
    std::vector<SeasonDriver*> unplaced;
    for (SeasonDriver* driver : field)
    {
        const int32_t place = driver->CurrentGridPosition;
        // The first driver to claim a place keeps it. With places 0, 998 and 0 in a field of
        // three, the second and third drivers are unplaced and get 1 and 2.
        if (place >= 0 && place < size && !taken[static_cast<size_t>(place)])
            taken[static_cast<size_t>(place)] = true;
        else
            unplaced.push_back(driver);
    }
    int32_t next = 0;
    for (SeasonDriver* driver : unplaced)
    {
        // The search always ends inside the field, since there are as many places as drivers.
        while (taken[static_cast<size_t>(next)])
            ++next;
        taken[static_cast<size_t>(next)] = true;
        driver->CurrentGridPosition = next;
    }
}

} // namespace

void Season::ReadRaceEventSettings()
{
    // ReadEventSettings only ever turns these flags on, and it can return before it reaches the
    // values, so the defaults must be set first. The weather value 2 therefore remains only when
    // no event is read.
    Continue = false;
    NoPoints = false;
    DiscardDamaged = false;
    LapsAdded = false;
    DoublePoints = false;
    Endurance = false;
    Weather = 2;
    StartMode = 0;
    ReadEventSettings(CurrentRace);
    // ReadEventSettings can be called for any race and overwrites the event fields; the copies
    // keep the values of the race being prepared.
    mRaceContinue = Continue;
    mRaceDiscardDamaged = DiscardDamaged;
    mRaceNoPoints = NoPoints;
    mRaceLapsAdded = LapsAdded;
    mRaceDoublePoints = DoublePoints;
    mRaceEndurance = Endurance;
    mRaceWeather = Weather;
    mRaceStartMode = StartMode;
}

int32_t Season::PrepareEvent()
{
    const int32_t race = CurrentRace;
    ReadRaceEventSettings();
    const DataNode* event = FindEventNode(race);

    gPlrFile.RACECOND_start_mode.Set(mRaceStartMode);
    // A negative weather value leaves both options as they are.
    if (mRaceWeather >= 0)
    {
        gPlrFile.RACECOND_weather[SETTING_CURRENT].Set(mRaceWeather);
        gPlrFile.RACECOND_weather[SETTING_CHAMPIONSHIP].Set(mRaceWeather);
    }
    gPlrFile.GAMEOPT_endurance_event.Set(mRaceEndurance ? 1 : 0);

    char filter[256] = {};
    gPlrFile.GetVehicleClassesAllowedWithRewards(SETTING_TESTDAY, filter, sizeof(filter));
    gFilteredVehList.SetFilter(filter);

    const std::string scene = SceneBaseName(mEventSceneFile.c_str());
    // Cars change before the field is chosen, because the track filter below tests the class of
    // the car each driver will actually race.
    for (SeasonDriver& opponent : mOpponents)
        ChangeCarAtEvent(opponent, scene);
    ChangeCarAtEvent(mPlayer, scene);

    std::string aiFilter;
    int32_t fieldSize = kDefaultSeasonField;
    if (event != nullptr)
    {
        gSceneList.FindByDescription(mEventSceneName.c_str());
        gSceneList.StoreCurrentInPlayerFile(&gPlrFile);
        if (const DataNode* entry = gSceneList.GetSeasonRaceEntry(nullptr))
        {
            const DataNode* trackFilter = entry->FindChild("AI Vehicle Filter");
            // The mere presence of "IgnoreTrackFilter" switches the filter off, whatever its
            // value.
            if (trackFilter != nullptr && gGameDatabase.Find("IgnoreTrackFilter") == nullptr)
                aiFilter = trackFilter->GetValue();
            const DataNode* limit = entry->FindChild("Max Vehicles");
            fieldSize = limit != nullptr ? ReadDataInteger("Max Vehicles", limit->GetValue()).value
                                         : kDefaultSeasonField;
        }
        // The event's limit wins over the track's, and the track's over the default.
        if (const DataNode* limit = event->FindChild("Max Vehicles"))
            fieldSize = ReadDataInteger("Max Vehicles", limit->GetValue()).value;
    }
    // One place is kept for the player: a limit of 24 becomes 16 and leaves 15 opponents, a limit
    // of 10 leaves 9. A limit of 1 or less leaves none, and the player still enters.
    const int32_t maxOpponents = std::min(fieldSize, kMaxSeasonField) - 1;

    // Drivers whose car is of the track's class first, then any others while places are free.
    int32_t placed = 0;
    std::vector<SeasonDriver*> field;
    for (SeasonDriver& opponent : mOpponents)
    {
        opponent.LastRaceDQ = false;
        if (placed >= maxOpponents || !opponent.Active)
        {
            LeaveField(opponent);
            continue;
        }
        const VehData* vehicle = gVehMan.FindVehicle(opponent.VehFile.c_str());
        if (aiFilter.empty() ||
            (vehicle != nullptr && StrIStr(vehicle->mClasses, aiFilter.c_str()) != nullptr))
        {
            if (DrivesKnownCar(opponent))
            {
                EnterField(opponent, placed++, CONTROL_AI, *this, race);
                field.push_back(&opponent);
                continue;
            }
        }
        // Only the control is cleared, not the grid place, because the second pass may still take
        // this driver.
        opponent.ControlType = -1;
    }
    for (SeasonDriver& opponent : mOpponents)
    {
        // Takes drivers the filter passed over. The car is looked up with FindIndex here, so an
        // unknown one is not reported a second time.
        if (placed < maxOpponents && opponent.Active && opponent.ControlType == -1 && !opponent.LastRaceDQ &&
            gVehMan.FindIndex(opponent.VehFile.c_str()) >= 0)
        {
            EnterField(opponent, placed++, CONTROL_AI, *this, race);
            field.push_back(&opponent);
        }
        else if (opponent.ControlType != CONTROL_AI)
        {
            // Drivers from the first pass keep their slots, as their control is already
            // CONTROL_AI.
            LeaveField(opponent);
        }
    }

    mPlayer.LastRaceDQ = false;
    // The opponents hold slots 0 to placed - 1, so the player gets the next one. Being last in
    // field, he also comes last when free grid places are handed out.
    EnterField(mPlayer, placed, CONTROL_PLAYER, *this, race);
    field.push_back(&mPlayer);
    if (mRaceContinue && race > 0)
        PlaceDriversWithoutFinish(field);
    // Must follow the placing above, since it copies the grid places into the slots. An endurance
    // event runs without penalty weight.
    for (SeasonDriver* driver : field)
        driver->ApplyToSlot(!mRaceEndurance);

    // With CONTINUE the grid comes from the previous race, so the sessions before the warm-up are
    // skipped.
    if (mRaceContinue && RaceSession < GSESS_WARMUP)
        RaceSession = GSESS_WARMUP;
    gPlrFile.GAMEOPT_opponents[SETTING_CHAMPIONSHIP].Set(placed);
    // Every race slot after the field is emptied, so no car of an earlier, larger field stays.
    for (int32_t slot = placed + 1; slot < kMaxRaceVehicles; ++slot)
        Slot::TakeCarOut(slot);
    // Counts the player as well, unlike the opponents option above.
    gDynMan.SetNumVehicles(placed + 1);
    // The slots hold the season's field: the session keeps them.
    gDynMan.mSlotDataReady = true;

    gPlrFile.ApplySceneRaceDistance(-1.0f);
    // Set after the possible jump to the warm-up, so the option names the session that is really
    // run.
    gPlrFile.GAMEOPT_race_session.Set(RaceSession);
    gPlrFile.DRIVER_name.Set(mPlayer.Name.c_str());
    // ChangeCarAtEvent may have replaced the player's car, so the player file is brought into line
    // with the season record.
    gPlrFile.DRIVER_vehicle_file.Set(mPlayer.VehFile.c_str());
    gPlrFile.DRIVER_profile_vehicle_file.Set(mPlayer.VehFile.c_str());
    return 0;
}

void SeasonDriver::ApplyToSlot(bool applyWeight)
{
    // The player is let in by his control type, so his record need not be marked active.
    if (!Active && ControlType != CONTROL_PLAYER)
        return;
    if (TempGridPosition < 0 || TempGridPosition >= kMaxRaceVehicles)
        return;
    const int32_t index = gVehMan.FindIndex(VehFile.c_str());
    // Returns before anything is written, so a slot is never left with one driver's name and
    // another's car.
    if (index < 0)
        return;
    Slot& slot = gSlots[TempGridPosition];
    gVehMan.SelectByName(VehFile.c_str());
    slot.SetVehicleData(index);
    slot.SetDriverName(slot.mCurrentDriver, Name.c_str(), false);
    SafeStrCopy(slot.mVehicleFile, VehFile.c_str(), sizeof(slot.mVehicleFile) - 1);
    // The slot counts places from 1, the record from 0.
    slot.mScore.SetPlace(CurrentGridPosition + 1, true);
    slot.mScore.SetQualifyingPlace(CurrentGridPosition + 1);
    slot.mVehicle.SetControl(ControlType, false);
    // Zero is set explicitly when weight does not apply, so a penalty from an earlier race does
    // not stay on the slot.
    slot.mVehicle.SetWeightPenalty(applyWeight ? static_cast<float>(WeightPenalty + PointsPenalty) : 0.0f);
    slot.mScore.mCarriedLaps = LastRaceLapsDown;
}

} // namespace qorv
