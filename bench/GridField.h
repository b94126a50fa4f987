// A field of 104 cars for the grid and monitor benchmarks: every slot takes part (the first
// the player's unless all are computer-driven), in place order, with laps, a best lap and
// names; the session is the one given.
#pragma once

#include "app/core/GameState.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"

#include <cstdio>

constexpr int32_t kGridFieldCars = 104;

inline void FillGridField(int32_t session, bool allComputer = false)
{
    using namespace qorv;
    gGameState.mSession = session;
    for (int32_t id = 0; id < kGridFieldCars; ++id)
    {
        Slot& slot = gSlots[id];
        slot.mVehicle.SetControl(id == 0 && !allComputer ? CONTROL_PLAYER : CONTROL_AI, false);
        slot.mScore.mPlace = id + 1;
        slot.mScore.mLaps = 12;
        slot.mScore.SetSectorValue(0, 90.0f + 0.1f * static_cast<float>(id));
        std::snprintf(slot.mDriverInfo[0].mName, sizeof slot.mDriverInfo[0].mName, "Driver %d", id);
        std::snprintf(slot.mTeamName, sizeof slot.mTeamName, "Team %d", id / 2);
    }
    gDynMan.SetNumVehicles(kGridFieldCars);
}
