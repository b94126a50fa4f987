// What a ghost file says of its lap beside the events: who drove which car under which
// settings, the highest driving aids used, and the lap's sector values. In memory in the order
// of its 248 bytes in the file.
#pragma once

#include "app/race/Score.h"
#include "app/replay/ReplaySlotTable.h"

#include <cstdint>

namespace qorv
{

struct HotLapRecord
{
    // The aids whose levels a ghost keeps, in the record's order.
    static constexpr int32_t kNumAids = 6;
    static constexpr int32_t kAids[kNumAids] = {8, 7, 2, 3, 0, 1};

    // The car, its driver at the wheel, the weather, the time of day and the difficulty now, and
    // the aid levels in force.
    void Fill(const SlotIdentity& slot);
    // Keeps each aid's level when it is above the one kept: the record ends with the highest
    // levels the lap used.
    void UpdateAidMaxima();
    // The score's three sector values: the session's best lap time (sector 0) and its best
    // times from the line to sector lines 1 and 2, each kept on its own.
    void StoreSectorTimes(const Score& score);
    // Sector 0..2; another is refused (-1).
    float GetSectorTime(int32_t sector) const;

    char mVehicleName[64] = {};
    char mNumberText[8] = {};
    char mTeamName[64] = {};
    char mDriverName[64] = {};
    int32_t mWeather = 0;
    float mTimeOfDay = 0.0f;
    int32_t mDifficulty = 0;
    int32_t mAidLevels[kNumAids] = {};
    float mSectorTimes[NUM_SECTORS] = {};
};

} // namespace qorv
