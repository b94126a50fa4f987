// The AI track database: the racing line, the grid and the lap distances. The grid spots and
// the lap distance along the path are here; reading them from the track's AI file, the
// racing line and the pit and garage spots come with its subsystem, and until then the
// life-cycle steps only write their trace lines.
#pragma once

#include "engine/util/Vector3.h"

#include <cstdint>
#include <vector>

namespace qorv
{

// A place for a car: position (metres) and orientation angles as the vehicle placement
// takes them. Empty when all six values are 0.
struct TrackSpot
{
    Vector3 mPos;
    Vector3 mOri;

    bool IsEmpty() const { return mPos.IsZero() && mOri.IsZero(); }
};

// A point of the main path and its distance along the lap (metres).
struct PathPoint
{
    Vector3 mPos;
    float mLapDist = 0.0f;
};

class AIDatabase
{
public:
    // Grid spots the track data does not define.
    static constexpr int32_t kMinGridSpots = 104;

    void Init();
    void Restart();
    void Release();
    void Update();

    // Grid spots in grid order (index = grid position - 1); the table keeps at least
    // kMinGridSpots entries, the missing ones empty.
    void SetGridSpots(const std::vector<TrackSpot>& spots);
    // The spot of a grid index 0..104. An empty spot is extrapolated from the spots in
    // front of it in the same column (the grid alternates between two columns).
    void GetGridPosition(int32_t gridIndex, Vector3& pos, Vector3& ori) const;

    // The main path as a closed loop in driving order, and its lap length in metres.
    void SetPath(const std::vector<PathPoint>& points, float lapLength);
    float GetLapLength() const { return mLapLength; }
    // The distance along the lap of a world position, projected onto the path at its
    // nearest point and wrapped into 0 .. lap length; 0 without a path.
    float GetLapDistance(const Vector3& pos) const;

private:
    std::vector<TrackSpot> mGridSpots = std::vector<TrackSpot>(kMinGridSpots);
    std::vector<PathPoint> mPath;
    float mLapLength = 0.0f;
};

extern AIDatabase gAIDatabase;

} // namespace qorv
