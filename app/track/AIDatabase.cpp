#include "app/track/AIDatabase.h"

#include "app/shell/Trace.h"
#include "app/slots/SlotLimits.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cfloat>

namespace qorv
{

AIDatabase gAIDatabase;

void AIDatabase::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered AIDatabase::Init()");
}

void AIDatabase::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered AIDatabase::Restart()");
}

void AIDatabase::Release()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered AIDatabase::Release()");
    mGridSpots.assign(kMinGridSpots, TrackSpot{});
    mPath.clear();
    mLapLength = 0.0f;
}

void AIDatabase::Update()
{
}

void AIDatabase::SetGridSpots(const std::vector<TrackSpot>& spots)
{
    mGridSpots = spots;
    if (mGridSpots.size() < static_cast<size_t>(kMinGridSpots))
        mGridSpots.resize(kMinGridSpots);
}

void AIDatabase::GetGridPosition(int32_t gridIndex, Vector3& pos, Vector3& ori) const
{
    DIALOG_ASSERT((gridIndex >= 0) && (gridIndex < ((104) + TAVRIK_MAX_AUX_VEHICLES)));
    const auto count = static_cast<int32_t>(mGridSpots.size());
    // The auxiliary slot's spot beyond a table the track data did not extend, and any index
    // let past the report, take the pole spot: the front of the grid.
    if (gridIndex < 0 || gridIndex >= count)
        gridIndex = 0;

    const TrackSpot& spot = mGridSpots[static_cast<size_t>(gridIndex)];
    if (!spot.IsEmpty())
    {
        pos = spot.mPos;
        ori = spot.mOri;
        return;
    }
    int32_t back = gridIndex - 2;
    while (back >= 0 && mGridSpots[static_cast<size_t>(back)].IsEmpty())
        back -= 2;
    if (back < 2 || mGridSpots[static_cast<size_t>(back - 2)].IsEmpty())
    {
        pos = mGridSpots[0].mPos;
        ori = mGridSpots[0].mOri;
        return;
    }
    const TrackSpot& base = mGridSpots[static_cast<size_t>(back)];
    const TrackSpot& ahead = mGridSpots[static_cast<size_t>(back - 2)];
    const auto rows = static_cast<float>((gridIndex - back) / 2);
    pos = base.mPos + (base.mPos - ahead.mPos) * rows;
    ori = base.mOri;
}

void AIDatabase::SetPath(const std::vector<PathPoint>& points, float lapLength)
{
    mPath = points;
    mLapLength = lapLength;
}

float AIDatabase::GetLapDistance(const Vector3& pos) const
{
    if (mPath.empty())
        return 0.0f;

    // Height differences weigh four times: a bridge over the track is not the track.
    size_t nearest = 0;
    float best = FLT_MAX;
    for (size_t index = 0; index < mPath.size(); ++index)
    {
        const Vector3 d = pos - mPath[index].mPos;
        const float weighted = d.x * d.x + d.z * d.z + (4.0f * d.y) * (4.0f * d.y);
        if (weighted < best)
        {
            best = weighted;
            nearest = index;
        }
    }

    const PathPoint& point = mPath[nearest];
    const PathPoint& prev = mPath[(nearest + mPath.size() - 1) % mPath.size()];
    const PathPoint& next = mPath[(nearest + 1) % mPath.size()];
    Vector3 along = next.mPos - prev.mPos;
    if (along.IsZero())
        return point.mLapDist;
    along.Normalize();
    const Vector3 offset = pos - point.mPos;
    float dist = offset.x * along.x + offset.y * along.y + offset.z * along.z + point.mLapDist;
    if (dist < 0.0f)
    {
        dist += mLapLength;
        if (dist < 0.0f)
            return 0.0f;
    }
    else if (dist > mLapLength)
    {
        dist -= mLapLength;
        if (dist > mLapLength)
            return mLapLength;
    }
    return dist;
}

} // namespace qorv
