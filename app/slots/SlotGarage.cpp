// A race car's team garage and its spot inside it: the garage of the car's pit group when the
// track has one, else any garage with a free spot.
#include "app/race/Steward.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <algorithm>

namespace qorv
{

namespace
{

constexpr int32_t kSpotsPerGarage = 3;

// Garages unset so far, wrapping; an assignment that found no spot keeps the count.
uint32_t sGaragesUnset = 0;
GAME_GLOBAL(sGaragesUnset);

bool PitBoxPresent(int32_t garage)
{
    Vector3 pos;
    Vector3 ori;
    gAIDatabase.GetPitPosition(garage, pos, ori);
    return AIDatabase::IsSpotDefined(pos, ori);
}

bool GarageSpotPresent(int32_t garage, int32_t spot)
{
    Vector3 pos;
    Vector3 ori;
    gAIDatabase.GetGaragePosition(garage, spot, pos, ori);
    return AIDatabase::IsSpotDefined(pos, ori);
}

// The spots of a garage that the track's pit order lists, never more than it holds.
int32_t ListedSpots(int32_t garage)
{
    return std::clamp(gSteward.GetPitShareCount(garage), 0, kSpotsPerGarage);
}

} // namespace

bool Slot::IsGarageSpotFree() const
{
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
    {
        const Slot* other = gDynMan.PSlot(index);
        if (other != this && other->mGarageIndex == mGarageIndex && other->mGarageSpot == mGarageSpot)
            return false;
    }
    return true;
}

bool Slot::AssignGarageLocation()
{
    mGarageIndex = (mSlotID % kTeamGarages + kTeamGarages) % kTeamGarages;
    bool matched = false;
    for (int32_t j = 0; j < kTeamGarages; ++j)
    {
        const char* name = gSteward.GetPitTeamName(j);
        if (name == nullptr)
            break;
        if (StrIEqual(name, mPitGroup))
        {
            mGarageIndex = j;
            matched = true;
            break;
        }
    }

    // Even numbers below 13 and odd ones from 13 on start at the far spot.
    const bool farFirst = (mNumber < 13) != (mNumber % 2 != 0);
    const int32_t order[kSpotsPerGarage] = {farFirst ? 2 : 0, farFirst ? 0 : 2, 1};

    bool found = false;
    if (PitBoxPresent(mGarageIndex))
    {
        const int32_t spots = ListedSpots(mGarageIndex);
        for (int32_t k = 0; k < spots && !found; ++k)
        {
            mGarageSpot = order[k];
            found = IsGarageSpotFree();
        }
    }
    // A pit group's garage counts only when the car found its spot there.
    matched = matched && found;
    // The first free listed spot of any garage, then the spots the garages do not list.
    for (int32_t pass = 0; pass < 2 && !found; ++pass)
    {
        for (int32_t g = 0; g < kTeamGarages && !found; ++g)
        {
            mGarageIndex = g;
            if (!PitBoxPresent(g))
                continue;
            const int32_t listed = ListedSpots(g);
            const int32_t first = pass == 0 ? 0 : listed;
            const int32_t end = pass == 0 ? listed : kSpotsPerGarage;
            for (int32_t k = first; k < end && !found; ++k)
            {
                if (!GarageSpotPresent(g, k))
                    continue;
                mGarageSpot = order[k];
                found = IsGarageSpotFree();
            }
        }
    }
    if (!found)
    {
        DIALOG_ASSERT(
            !"Could not assign vehicle to garage location (more vehicles than available pit/garage spots)");
        mGarageIndex = -1;
        mGarageSpot = -1;
        mNoGarageSince = sGaragesUnset;
        return false;
    }
    // A crew whose pit box changed moves to the new one once race control has pit crews.
    return matched;
}

void Slot::UnsetGarage()
{
    mGarageIndex = -1;
    mGarageSpot = -1;
    ++sGaragesUnset;
}

bool Slot::MayFindGarage() const
{
    return mNoGarageSince != sGaragesUnset;
}

} // namespace qorv
