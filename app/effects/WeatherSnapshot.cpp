// The weather's part of a saved game state.
#include "app/effects/Weather.h"

#include "engine/util/LittleEndian.h"

#include <cmath>

namespace qorv
{

namespace
{

constexpr size_t kConditions = 4 + Weather::kMaxSnapshotNodes * 12;
static_assert(kConditions + 24 == Weather::kSnapshotSize);

} // namespace

void Weather::SaveSnapshot(uint8_t* record) const
{
    // The forecast's nodes join the record with the forecast; until then none is pending.
    record[0] = 0;
    record[1] = 0;
    const float values[6] = {mConditions.cloud,          mConditions.rain,        mConditions.onPathWetness,
                             mConditions.offPathWetness, mConditions.ambientTemp, mConditions.trackTemp};
    for (size_t i = 0; i < 6; ++i)
        PutFloat(record, kConditions + i * 4, values[i]);
}

bool Weather::IsSnapshotSound(const uint8_t* record)
{
    if (record[0] > kMaxSnapshotNodes)
        return false;
    for (size_t i = 0; i < 6; ++i)
        if (!std::isfinite(GetFloat(record, kConditions + i * 4)))
            return false;
    return true;
}

bool Weather::RestoreSnapshot(const uint8_t* record)
{
    if (!IsSnapshotSound(record))
        return false;
    // The forecast's nodes are taken back with the forecast.
    float values[6];
    for (size_t i = 0; i < 6; ++i)
        values[i] = GetFloat(record, kConditions + i * 4);
    SetConditions({values[0], values[1], values[2], values[3], values[4], values[5]});
    return true;
}

} // namespace qorv
