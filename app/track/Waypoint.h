// One cross-section of the track in the AI database's waypoint graph: the centre, the lateral
// unit vector, the widths, the dry and wet driving lines, the distance along the lap and the
// links along its branch and to another branch, with the values derived from them.
#pragma once

#include "engine/util/Vector3.h"

#include <cstdint>

namespace qorv
{

// Branch ids (`Waypoint::mBranchID`). Pit lanes run from BID_PIT to the database's number of
// pit lanes; grid, pit-box and garage approaches follow from its first grid branch on.
enum BranchID : int32_t
{
    BID_NONE = -1,
    BID_MAIN = 0, // the main racing path, a closed loop
    BID_PIT = 1,  // the first pit lane, bound to the main path at both ends
};

// A new waypoint holds zeros except the gravity, the grip, the link indices and the branch id.
struct Waypoint
{
    // Next centre minus own centre: without next own minus prev's; without both (0, 0, -1).
    void ComputeForward();
    // The driving line for a dryness t (1 dry): the lateral offset blends the wet line into
    // the dry one, and the path point follows it.
    void SetGrooveBlend(float t);
    // The path point smoothed with both neighbours (4:1:1); the path point itself without.
    void SmoothGroove();
    // Direction, margins, outer widths, lengths to the next and the branch waypoint,
    // heading and bend angles. Grid, pit-box and garage approaches are left as they are.
    void ComputeDerived();
    // The turn radius estimates here and towards the branch waypoint (needs prev, next and
    // next's next).
    void ComputeCornerDistances();
    // The clearance tables: distances ahead (up to 500 m) to the first waypoint whose margin
    // on a side is at most 1 .. 8 m.
    void BuildNarrowingTable();
    // The clearance ahead for a lateral offset x (m): the -mPerp side's table for x <= -1,
    // else the +mPerp side's, at the offset's whole metres (at most 7).
    float GetNarrowing(float x) const;
    // The lap distance from here to o the shorter way round the lap; positive ahead.
    float LapDistanceTo(const Waypoint& o) const;
    // The pit-lane distance from here to o; 99999 when o is null.
    float PathDistanceTo(const Waypoint* o) const;
    // How far p lies outside this waypoint's corridor (metres; negative inside): sideways
    // beyond the corridor widths, lengthwise beyond the neighbouring centres, 3 m in height.
    float CorridorExcess(const Vector3& p) const;

    float DistanceToNext() const { return mDistToNext; }

    // The AI speed planner's scratch speed.
    float mPlanSpeed = 0.0f;
    // Centre of the cross-section.
    Vector3 mPos;
    Vector3 mToNextCentre;
    // Lateral offsets of the dry and the wet line along mPerp.
    float mPathLatDry = 0.0f;
    float mPathLatWet = 0.0f;
    // Lateral unit vector.
    Vector3 mPerp;
    // Track width on the -mPerp and the +mPerp side of the centre; the widths the AI driver
    // pulls off with and limits a blocked side with.
    float mWidth[4]{};
    // From the path point to next's and to the branch waypoint's path point.
    float mDistToNext = 0.0f;
    float mDistToBranch = 0.0f;
    int32_t mScoreIndex = 0;
    // Distance along the lap from the start line, and along the pit lane from its entry.
    float mLapDist = 0.0f;
    float mPitLaneDist = 0.0f;
    // Room on the -mPerp and +mPerp side of the driving line, 1.5 m kept free.
    float mMarginNeg = 0.0f;
    float mMarginPos = 0.0f;
    // Corridor extents on the -mPerp and +mPerp side of the centre; extra widths beyond
    // mWidth[0] and [1].
    float mDWidth[4]{};
    float mOuterNeg = 0.0f;
    float mOuterPos = 0.0f;
    // Signed horizontal curvature and vertical curvature (positive at a crest), 1/m.
    float mCurvature = 0.0f;
    float mVertCurvature = 0.0f;
    // Gravity in the local track frame (lateral, normal, forward).
    Vector3 mLocalGravity = {0.0f, -9.81f, 0.0f};
    // The AI driver's corner-speed factor here.
    float mGrip = 1.0f;
    // Speeds (m/s) and the time from the start line (s) the speed profile plans.
    float mMaxAllowableSpeed = 0.0f;
    float mPredictedSpeed = 0.0f;
    float mLapTime = 0.0f;
    // Point of the current driving line, and smoothed with the neighbours.
    Vector3 mPathPoint;
    Vector3 mSmoothPoint;
    float mPathLat = 0.0f;
    // Unit vector to next's path point.
    Vector3 mDir;
    float mTurnDist = 0.0f;
    float mBranchTurnDist = 0.0f;
    // Radians.
    float mHeading = 0.0f;
    float mBendAngle[4]{};
    float mClearNeg[8]{};
    float mClearPos[8]{};
    // Along the branch, and to another branch (pit entry and exit, pit-box approach).
    Waypoint* prev = nullptr;
    Waypoint* next = nullptr;
    Waypoint* branch = nullptr;
    // Opacity of the painted groove and its lateral offset from the dry line.
    float mGrooveAlpha = 0.0f;
    float mGrooveLat = 0.0f;
    // Array indices of prev, next and branch; -1 none.
    int32_t mPrevIndex = -1;
    int32_t mNextIndex = -1;
    int32_t mBranchIndex = -1;
    // A BranchID, or a grid, pit-box or garage approach id.
    int32_t mBranchID = BID_NONE;
    int32_t mBitfields = 0;
    // Zone kind (1: the pit speed limit applies) and its value.
    int32_t mWpse[2]{};
};

} // namespace qorv
