// What the instant replay keeps of a car while its playback overwrites it: who drives it, the
// two display flags of its graphics, its active flag and its pit model's live state.
#pragma once

#include "app/race/PitModel.h"

#include <cstdint>

namespace qorv
{

struct CarSnapshot
{
    int32_t mControl = -1;
    // The graphics' drawn flag (a retirement clears it) and pit-stop display flag.
    uint8_t mDrawEnabled = 1;
    uint8_t mPitStopFlag = 0;
    bool mActive = false;
    uint8_t mPitState[PitModel::kStateSize] = {};
};

} // namespace qorv
