// The weather's part of a saved game state: the count of node entries, a byte that is 0 when
// the saved list was consistent, two zero bytes, 144 entries of (time relative to the session
// clock at saving, air temperature, conditions), then the six conditions.
#include "app/core/SimClock.h"
#include "app/effects/Weather.h"
#include "engine/util/RecordFields.h"

#include <algorithm>

namespace qorv
{

namespace
{

// Degrees either way beyond which a temperature is not the weather's.
constexpr float kSnapshotTemperatureLimit = 100.0f;

// The record as the field list fills and reads it.
struct WeatherSnapshotRecord
{
    uint8_t mCount = 0;
    uint8_t mUncounted = 0;
    WeatherNode mEntries[Weather::kMaxSnapshotNodes];
    WeatherConditions mConditions;
};

template <class Record, class Visitor> void VisitWeatherSnapshot(Record& r, Visitor& v)
{
    v.Byte(r.mCount, 0, static_cast<uint8_t>(Weather::kMaxSnapshotNodes));
    v.Byte(r.mUncounted);
    v.Pad(2);
    for (auto& entry : r.mEntries)
    {
        v.Float(entry.et);
        v.Float(entry.ambientTemp, -kSnapshotTemperatureLimit, kSnapshotTemperatureLimit);
        v.Float(entry.conditions, 0.0f, 1.0f);
    }
    v.Float(r.mConditions.cloud, 0.0f, 1.0f);
    v.Float(r.mConditions.rain, 0.0f, 1.0f);
    v.Float(r.mConditions.onPathWetness, 0.0f, 1.0f);
    v.Float(r.mConditions.offPathWetness, 0.0f, 1.0f);
    v.Float(r.mConditions.ambientTemp, -kSnapshotTemperatureLimit, kSnapshotTemperatureLimit);
    v.Float(r.mConditions.trackTemp, -kSnapshotTemperatureLimit, kSnapshotTemperatureLimit);
}

} // namespace

void Weather::SaveSnapshot(uint8_t* record) const
{
    WeatherSnapshotRecord r;
    r.mConditions = mConditions;
    if (HasForecast())
    {
        // Entry 0 is the current node; after it the nodes still to come, each node not later
        // than the clock taking the place the next one fills.
        const auto now = static_cast<float>(gSimClock.mTime);
        const WeatherNode& current = mNodes[mCurrentNode];
        r.mEntries[0] = {current.et - now, current.ambientTemp, current.conditions};
        size_t counted = 1;
        for (size_t i = mCurrentNode; i < mNodes.size(); ++i)
        {
            const WeatherNode& node = mNodes[i];
            if (counted < kMaxSnapshotNodes)
                r.mEntries[counted] = {node.et - now, node.ambientTemp, node.conditions};
            if (node.et > now)
                ++counted;
        }
        r.mCount = static_cast<uint8_t>(std::min(counted, kMaxSnapshotNodes));
        r.mUncounted = static_cast<uint8_t>(counted - (mNodes.size() - mCurrentNode));
    }
    RecordWriter writer(record, kSnapshotSize);
    VisitWeatherSnapshot(r, writer);
}

bool Weather::IsSnapshotSound(const uint8_t* record)
{
    const WeatherSnapshotRecord r;
    RecordChecker checker(record, kSnapshotSize);
    VisitWeatherSnapshot(r, checker);
    return checker.Fault() == nullptr;
}

bool Weather::RestoreSnapshot(const uint8_t* record)
{
    if (!IsSnapshotSound(record))
        return false;
    WeatherSnapshotRecord r;
    RecordReader reader(record, kSnapshotSize);
    VisitWeatherSnapshot(r, reader);
    ClearNodes();
    const auto now = static_cast<float>(gSimClock.mTime);
    // The current node becomes the head at the clock; an entry not later than it is dropped,
    // and one at the time of another (a hand-made record) too.
    for (size_t i = 0; i < r.mCount; ++i)
        mNodes.push_back({now + (i == 0 ? 0.0f : r.mEntries[i].et), r.mEntries[i].ambientTemp, r.mEntries[i].conditions});
    SortNodes();
    // Planning the strikes runs the weather on for a day; the drying of the line is the
    // session's own and stays.
    const float lineDrying = mLineDrying;
    PlanStrikes();
    mLineDrying = lineDrying;
    // The session goes on from the clock: the strikes before it are past, not a burst to fire.
    while (mStrikeCursor < mStrikes.size() && mStrikes[mStrikeCursor].et < now)
        ++mStrikeCursor;
    SetCurrentConditions(r.mConditions);
    mCurrentNode = 0;
    return true;
}

} // namespace qorv
