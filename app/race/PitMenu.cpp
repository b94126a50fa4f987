// A car's pit menu: its ten items filled from the setup, stepped by the driver and the menus,
// the tyre choices of the car's brand, the item enables of the game database, and the stops
// planned from the setup's fuel strategy.
#include "app/race/PitModel.h"

#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/slots/Slot.h"
#include "app/vehicle/TireBrand.h"
#include "app/vehicle/TireCompound.h"
#include "app/vehicle/VehicleSetup.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qorv
{

namespace
{

// The English keys of the categories, translated for display and for "PitMods".
constexpr const char* kPitModCategoryKeys[PMC_MAXIMUM] = {
    "Driver", "Stop/Go:", "Fuel",      "Front Tires", "Rear Tires",
    "Aero",   "Splitter", "Rear Wing", "Suspension",  "Brakes",
};

// Compound names and their kinds; anything else is kind 1.
struct CompoundKindName
{
    const char* name;
    int32_t kind;
};
// TireCompoundIndex matches whole names, so the order of the entries does not matter; hard and
// slick share kind 2.
constexpr CompoundKindName kCompoundKindNames[] = {
    {"Hard Compound", 2},         {"Slick Compound", 2}, {"Medium Compound", 3},  {"Soft Compound", 4},
    {"Intermediate Compound", 5}, {"Wet Compound", 6},   {"Monsoon Compound", 7},
};

// Stops are never planned beyond this lap, so that no sum of stints overflows.
constexpr int64_t kLastPlannableLap = INT32_MAX;
// A stop planned where no race goes, for a setup that gives no fuel figure.
constexpr int32_t kUnreachedStopLaps = 1024;
// A planned stop this many laps away or more is never the nearest.
constexpr int32_t kPlannedStopReach = 255;

bool IsTireCategory(int32_t category)
{
    return category == PMC_FRONT_TIRES || category == PMC_REAR_TIRES;
}

// The sessions in which the first dry compounds are recorded: qualifying, warm-up, races.
bool RecordsFirstCompounds(int32_t session)
{
    return session == GSESS_QUALIFY || session == GSESS_QUALIFY2 || session == GSESS_WARMUP ||
           session == GSESS_RACE1 || session == GSESS_RACE2;
}

// The lower bound is one above INT32_MIN, which is PlannedStop::kCancelled, so a computed lap can
// never read as a cancelled stop.
int32_t ClampStopLap(int64_t lap)
{
    return static_cast<int32_t>(std::clamp<int64_t>(lap, -kLastPlannableLap, kLastPlannableLap));
}

// Whole laps of litres of fuel at lapsPerLitre, kept within the plannable laps.
int64_t StintLaps(double litres, double lapsPerLitre)
{
    // A part lap does not count: 45 litres at 0.5 laps per litre give 22.5, so 22 laps.
    const double laps = std::floor(litres * lapsPerLitre);
    // Only NaN differs from itself; it would pass through the clamp below, and converting it to an
    // integer is undefined. Infinities are left to the clamp.
    if (!(laps == laps))
        return 0;
    return static_cast<int64_t>(
        std::clamp(laps, -static_cast<double>(kLastPlannableLap), static_cast<double>(kLastPlannableLap)));
}

} // namespace

int32_t TireCompoundIndex(const char* name)
{
    for (const CompoundKindName& entry : kCompoundKindNames)
        if (StrIEqual(name, entry.name))
            return entry.kind;
    return 1;
}

const char* PitModCategoryName(int32_t category)
{
    if (category < 0 || category >= PMC_MAXIMUM)
    {
        DIALOG_ASSERT(!"Invalid PitModCategory");
        TRACE_LINE(TRACE_ERROR, "Invalid PitModCategory %d", category);
        return nullptr;
    }
    return gDictionary.Translate(kPitModCategoryKeys[category]);
}

void PitMenuItem::SetChoices(int32_t n)
{
    // The count is raised to 1 first, because a clamp with an upper bound below 0 is undefined.
    // With n = 3 a setting of 5 becomes 2; with n = 0 the item gets one choice, setting 0.
    number = std::max(1, n);
    setting = std::clamp(setting, 0, number - 1);
}

// The order matters: the fuel item's count bounds the fuel of the planned stops, the brand must be
// stored before GetTireChoice is asked, and the state must be cleared before the last crew change.
void PitModel::SetFromSetup(const VehicleSetup& setup, const TireBrand* brand)
{
    const Modification& fuelRange = setup.mVehicleMod[VM_FUEL];
    PitMenuItem& fuel = mMod[PMC_FUEL];
    fuel.base = fuelRange.base;
    fuel.step = fuelRange.step;
    fuel.number = fuelRange.number;
    // The range is that of the fuel load, but the choice shown is the first planned stop's; the
    // load's own setting goes into applied.
    fuel.setting = setup.mVehicleMod[VM_PITSTOP_1].setting;
    fuel.applied = fuelRange.setting;
    fuel.wraps = 0;
    fuel.SetChoices(fuel.number);

    const Modification& wingRange = setup.mVehicleMod[VM_FRONT_WING];
    PitMenuItem& splitter = mMod[PMC_SPLITTER];
    splitter.base = wingRange.base;
    splitter.step = wingRange.step;
    splitter.wraps = 1;

    mTireBrand = brand;
    if (mTireBrand == nullptr)
        TRACE_LINE(TRACE_ERROR, "The car's setup names no tyre brand; the pit menu keeps its tyres");
    const int32_t frontCompound = setup.mVehicleMod[VM_FRONT_TIRE_COMPOUND].setting;
    const int32_t rearCompound = setup.mVehicleMod[VM_REAR_TIRE_COMPOUND].setting;
    if (mTireBrand != nullptr && RecordsFirstCompounds(gGameState.mSession))
    {
        // Takes a compound index counted from 0, while GetTireChoice takes a setting counted from
        // 1. An index the brand lacks gives null and so does not count as dry.
        const auto dry = [this](int32_t index)
        {
            const TireCompound* compound = GetTireChoice(index + 1);
            return compound != nullptr && !compound->WetWeather;
        };
        // Only the first dry compound is kept, for each axle by itself; later calls leave it alone
        // until Reset puts -1 back.
        if (mFirstFrontCompound == -1 && dry(frontCompound))
            mFirstFrontCompound = frontCompound;
        if (mFirstRearCompound == -1 && dry(rearCompound))
            mFirstRearCompound = rearCompound;
    }

    // One choice more than the compounds, for setting 0, which keeps the tyres: four compounds
    // give settings 0 to 4. Without a brand only setting 0 is left.
    const int32_t choices = mTireBrand != nullptr ? mTireBrand->NumCompounds() + 1 : 1;
    const int32_t compounds[2] = {frontCompound, rearCompound};
    for (int32_t axle = 0; axle < 2; ++axle)
    {
        // Relies on PMC_REAR_TIRES directly following PMC_FRONT_TIRES in the enum.
        PitMenuItem& tires = mMod[PMC_FRONT_TIRES + axle];
        tires.number = choices;
        // Setting k fits compound k - 1; a compound the brand lacks chooses the first.
        const bool known = compounds[axle] >= 0 && compounds[axle] + 1 < choices;
        // With four compounds, index 2 gives setting 3, while index 4 is unknown and gives 1.
        // Without a brand the 1 is brought back to 0 by SetChoices.
        tires.setting = known ? compounds[axle] + 1 : 1;
        tires.SetChoices(choices);
    }

    PitMenuItem& driver = mMod[PMC_DRIVER];
    driver.number = mSlot != nullptr && mSlot->GetNumDrivers() > 1 ? 2 : 1;
    driver.setting = driver.applied = 0;
    PitMenuItem& stopGo = mMod[PMC_STOPGO];
    stopGo.number = 1;
    stopGo.setting = stopGo.applied = 0;
    SetActiveCrew(mNormalPitCrew.get());
    // This range includes the splitter, so it too ends with a single choice, whatever base and
    // step it was given above.
    for (int32_t category = PMC_AERO; category <= PMC_BRAKES; ++category)
    {
        PitMenuItem& repair = mMod[category];
        repair.number = 1;
        repair.setting = repair.applied = 0;
    }

    mNumPlannedStops = std::clamp(setup.mVehicleMod[VM_NUM_PITSTOPS].setting, 0, kMaxPlannedStops);
    mLapsPerLitre = static_cast<float>(setup.mLapsPerLitre);
    const double perLitre = mLapsPerLitre;
    const int64_t offset = gPlrFile.GAMEOPT_race_stint_offset.Get();
    // Each stop falls due when the fuel of the stint before it runs out, less the offset. With 50
    // litres at 0.5 laps per litre and an offset of 1 the first is on lap 24; 40 litres taken
    // there put the second on lap 24 + 20 - 1 = 43.
    int64_t lap = StintLaps(fuelRange.SimpleValue(), perLitre) - offset;
    // All the stops are filled, also those past mNumPlannedStops; SelectPlannedFuel looks only at
    // the counted ones.
    for (int32_t i = 0; i < kMaxPlannedStops; ++i)
    {
        const Modification& stopRange = setup.mVehicleMod[VM_PITSTOP_1 + i];
        PlannedStop& stop = mStop[i];
        stop.mFuelSetting = std::clamp(stopRange.setting, 0, fuel.number - 1);
        if (perLitre == 0.0)
        {
            // Laps 1024, 2048 and so on: seen from lap 50 the first is 974 laps away, beyond the
            // reach of SelectPlannedFuel.
            stop.mLap = kUnreachedStopLaps * (i + 1);
            continue;
        }
        stop.mLap = ClampStopLap(lap);
        // The running lap is clamped again before the next stint is added, so the sum stays far
        // within 64 bits.
        lap = ClampStopLap(lap) + StintLaps(stopRange.SimpleValue(), perLitre) - offset;
    }

    mState = 0;
    mStateTime = 0.0f;
    mRequestTime = 0.0f;
    if (mNormalPitCrew != nullptr)
        mNormalPitCrew->Stop(gGameState.mSession == GSESS_TESTDAY);
    // SetActiveCrew refuses to replace a crew while the car is settled in service or leaving, so
    // the call above may have done nothing; with the state now 0 it takes effect.
    SetActiveCrew(mNormalPitCrew.get());
    ResetWorkingCrews();
}

PitMenuItem* PitModel::SetItemNeeded(bool needed, int32_t category)
{
    if (category < 0 || category >= PMC_MAXIMUM)
        return nullptr;
    PitMenuItem& item = mMod[category];
    if (!needed)
    {
        item.number = 1;
        // Setting and applied go back together, so a repair that is no longer needed does not stay
        // chosen.
        item.setting = item.applied = 0;
    }
    else if (item.number != 2)
    {
        item.number = 2;
        item.setting = item.applied = 1;
    }
    return &item;
}

void PitModel::SetStopGoItem(bool needed)
{
    SetItemNeeded(needed, PMC_STOPGO);
    // The setting is 0 both when no penalty is held and when the driver has chosen not to serve
    // it.
    if (mMod[PMC_STOPGO].setting == 0)
        SetActiveCrew(mNormalPitCrew.get());
}

void PitModel::SetDriverItem(int32_t driver)
{
    // The report does not stop a bad number: it falls to the else branch below, which leaves a
    // single choice.
    DIALOG_ASSERT((driver == 0) || (driver == 1));
    PitMenuItem& item = mMod[PMC_DRIVER];
    if (mSlot != nullptr && mSlot->GetNumDrivers() > 1 && (driver == 0 || driver == 1))
    {
        item.number = 2;
        item.setting = item.applied = driver;
    }
    else
    {
        item.number = 1;
        item.setting = item.applied = 0;
    }
}

void PitModel::NextSetting(int32_t category)
{
    StepSetting(category, 1);
}

void PitModel::PrevSetting(int32_t category)
{
    StepSetting(category, -1);
}

void PitModel::StepSetting(int32_t category, int32_t step)
{
    DIALOG_ASSERT((category >= 0) && (category < PMC_MAXIMUM));
    if (category < 0 || category >= PMC_MAXIMUM)
        return;
    // The tyre counts are refreshed from the brand before the step, so that the ends tested below
    // are current.
    if (IsTireCategory(category))
        CountTireChoices();
    PitMenuItem& item = mMod[category];
    item.setting += step;
    // An item not yet filled has number 0; its last setting is then taken as 0, not -1. With five
    // choices, a step up from 4 gives 0 if the item wraps and stays at 4 if not.
    const int32_t last = std::max(0, item.number - 1);
    if (item.setting > last)
        item.setting = item.wraps != 0 ? 0 : last;
    else if (item.setting < 0)
        item.setting = item.wraps != 0 ? last : 0;
    if (category == PMC_STOPGO && item.setting == 0)
        SetActiveCrew(mNormalPitCrew.get());
}

void PitModel::CountTireChoices()
{
    const int32_t choices = mTireBrand != nullptr ? mTireBrand->NumCompounds() + 1 : 1;
    mMod[PMC_FRONT_TIRES].SetChoices(choices);
    mMod[PMC_REAR_TIRES].SetChoices(choices);
}

void PitModel::SetFuelAmount(float litres)
{
    PitMenuItem& fuel = mMod[PMC_FUEL];
    // A fuel range without a step has no setting nearer than the one it has.
    if (!(fuel.step > 0.0))
    {
        TRACE_LINE(TRACE_ERROR, "The fuel item has no step; its setting stays");
        return;
    }
    // The added half makes the cut to an integer round to the nearest setting: with base 10 and
    // step 5, 42 litres give 6.9, so setting 6 (40 litres), and 43 give 7.1, so setting 7.
    const double position = (static_cast<double>(litres) - fuel.base) / fuel.step + 0.5;
    const double last = static_cast<double>(std::max(0, fuel.number - 1));
    // Clamped before the conversion, since a double outside the integer's range must not be
    // converted.
    fuel.setting = static_cast<int32_t>(std::clamp(position, 0.0, last));
}

void PitModel::SelectPlannedFuel(int32_t lap)
{
    int64_t best = kPlannedStopReach;
    PitMenuItem& fuel = mMod[PMC_FUEL];
    // Runs from the last stop to the first, and only a smaller distance replaces the best: with
    // stops on laps 20 and 30, lap 25 finds 30 first and keeps it. With no stop in reach the fuel
    // setting is unchanged.
    for (int32_t i = std::clamp(mNumPlannedStops, 0, kMaxPlannedStops) - 1; i >= 0; --i)
    {
        const PlannedStop& stop = mStop[i];
        if (stop.IsCancelled())
            continue;
        // Widened to 64 bits first, as planned laps can lie near the ends of the 32-bit range.
        const int64_t distance = std::llabs(static_cast<int64_t>(lap) - stop.mLap);
        if (distance < best)
        {
            best = distance;
            fuel.setting = std::clamp(stop.FuelSetting(), 0, std::max(0, fuel.number - 1));
        }
    }
}

const TireCompound* PitModel::GetTireChoice(int32_t setting) const
{
    if (mTireBrand == nullptr || setting < 1 || setting > mTireBrand->NumCompounds())
        return nullptr;
    return const_cast<TireBrand*>(mTireBrand)->GetCompound(setting - 1);
}

int32_t PitModel::GetTireChoiceType(int32_t setting) const
{
    const TireCompound* compound = GetTireChoice(setting);
    // 0 means no compound at all, whereas a compound with an unlisted name gives 1.
    return compound != nullptr ? TireCompoundIndex(compound->name.c_str()) : 0;
}

void PitModel::LoadItemEnables()
{
    // Done before the lookup, so a database without "PitMods" leaves all items allowed.
    std::fill(std::begin(mItemEnabled), std::end(mItemEnabled), uint8_t{1});
    mForceTireChange = 0;
    const DataNode* mods = gGameDatabase.Find("PitMods");
    if (mods == nullptr)
        return;
    for (int32_t c = 0; c < mods->CountChildren(); ++c)
    {
        const DataNode* child = mods->GetChild(c);
        for (int32_t category = 0; category < PMC_MAXIMUM; ++category)
        {
            const char* text = PitModCategoryName(category);
            // An empty name would be the beginning of every child's name and so match them all; it
            // is skipped.
            if (text == nullptr || text[0] == '\0' || !StrIStartsWith(child->GetName(), text))
                continue;
            // A value that does not begin with a number reads as 0 and disables the item. If two
            // children name the same category, the later one decides.
            mItemEnabled[category] = std::atoi(child->GetValue()) != 0 ? 1 : 0;
            break;
        }
    }
}

int32_t PitModel::GetItemValue(int32_t category) const
{
    DIALOG_ASSERT((category >= 0) && (category < PMC_MAXIMUM));
    if (category < 0 || category >= PMC_MAXIMUM)
        return 0;
    return mMod[category].setting;
}

} // namespace qorv
