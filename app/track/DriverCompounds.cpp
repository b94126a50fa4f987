// Tyre compounds for the AI driver: the kind the weather calls for, and the compound of that
// kind in the car's brand.
#include "app/track/Driver.h"

#include "app/effects/Weather.h"
#include "app/slots/Slot.h"
#include "app/track/DriverShared.h"
#include "app/vehicle/TireBrand.h"
#include "app/vehicle/TireCompound.h"
#include "framework/GameRand.h"

namespace qorv
{

namespace
{

// Only a car set up from its definition has a tyre brand to choose from.
bool HasBrand(const Vehicle& vehicle)
{
    return vehicle.mSetUpFromDefinition && vehicle.mTireBrand != nullptr &&
           vehicle.mTireBrand->NumCompounds() > 0;
}

} // namespace

int32_t CompoundKindForBrand(const Vehicle& vehicle, int32_t kind)
{
    if (!HasBrand(vehicle) || vehicle.mTireBrand->NumCompounds() != 2)
        return kind;
    if (kind >= 3 && kind <= 5)
        return 2;
    return kind == 7 ? 6 : kind;
}

int32_t Driver::PresentCompoundKind() const
{
    if (mSlot == nullptr || !HasBrand(mSlot->mVehicle))
        return 1;
    return TireCompoundIndex(mSlot->mVehicle.GetTireCompoundName());
}

int32_t Driver::ChooseCompoundKind() const
{
    const float w = gWeather.GetOnPathWetness();
    const int32_t r = GameRand();
    int32_t kind;
    if (w < 0.15f)
        kind = mInitialCompound;
    else if (w < 0.2f)
        kind = r % 2 == 0 ? 5 : mInitialCompound;
    else if (w < 0.3f)
        kind = 5;
    else if (w < 0.4f)
        kind = r % 2 == 1 ? 6 : 5;
    else if (w < 0.7f)
        kind = 6;
    else if (w < 0.8f)
        kind = r % 2 == 0 ? 6 : 7;
    else
        kind = 7;
    return mSlot != nullptr ? CompoundKindForBrand(mSlot->mVehicle, kind) : kind;
}

int32_t Driver::ChooseCompoundIndex() const
{
    if (mSlot == nullptr || !HasBrand(mSlot->mVehicle))
        return 0;
    const int32_t kind = ChooseCompoundKind();
    int32_t index = 0;
    for (int32_t i = 0; i < mSlot->mVehicle.mTireBrand->NumCompounds(); ++i)
        if (CompoundKindForBrand(mSlot->mVehicle, mSlot->mVehicle.mPitModel.GetTireChoiceType(i + 1)) == kind)
            index = i;
    return index;
}

void Driver::FitChosenCompound()
{
    // A car without a tyre brand keeps its plain tyres.
    if (!HasBrand(mSlot->mVehicle))
        return;
    const int32_t compound = ChooseCompoundIndex();
    mSlot->mVehicle.SetTireCompounds(compound, compound, true);
}

} // namespace qorv
