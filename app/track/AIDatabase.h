// The AI track database: what the computer drivers and everyone asking "where on the track is
// this" know of the circuit. It holds the waypoint graph of the main path and the pit lanes,
// the grid, teleport, pit-box and garage spots, the groove widths, the AI speed factors and
// the lap and sector lengths, read from the track's AIW file each session and prepared again
// at every session start.
#pragma once

#include "app/track/Waypoint.h"
#include "engine/util/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SmartFile;

namespace qorv
{

struct MarkPoint;
class VehicleCapability;

// A place for a car: position (metres) and orientation angles as the vehicle placement
// takes them. Empty when all six values are 0. Pit boxes also keep their pit-lane waypoint.
struct TrackSpot
{
    Vector3 mPos;
    Vector3 mOri;
    Waypoint* mWaypoint = nullptr;

    bool IsEmpty() const { return mPos.IsZero() && mOri.IsZero(); }
};

// 1/R of the circle through three points of a plane; 0 when they lie on one line.
float CircleCurvature(float x1, float y1, float x2, float y2, float x3, float y3);

// How strongly the groove shows: more rubber as the weekend goes on, less in the rain.
float GetGrooveIntensity();

class AIDatabase
{
public:
    // Feature counts below these are raised to them.
    static constexpr int32_t kMinGridSpots = 104;
    static constexpr int32_t kMinPitSpots = 52;
    static constexpr int32_t kMinGarageSpots = 3;
    // Bounds on what a file may ask for: a circuit has a few thousand waypoints.
    static constexpr int32_t kMaxWaypoints = 20000;
    static constexpr int32_t kMaxPitLanes = 16;
    static constexpr int32_t kMaxSpots = 1024;
    static constexpr int32_t kMaxGarageSpots = 16;
    // The spot indices a file can store: grid and teleport 0..103, teams 0..51, garages 0..2.
    static constexpr int32_t kFileGridSpots = 104;
    static constexpr int32_t kFileTeams = 52;
    static constexpr int32_t kFileGarages = 3;

    // Loads the session's AIW file: the defaults, the file name from the season-race entry
    // or the profile, the parse and the AI speed factor.
    void Init();
    // The values a track's AI file starts from, before it is read: no waypoints and the
    // fewest spots.
    void SetDefaults();
    // Prepares the waypoints for a session: driving line, geometry, curvature, pit-lane
    // distances, clearance tables and the binding of pit spots and pit lane.
    void Restart();
    // The driving line follows the weather, a few waypoints per frame.
    void Update();
    // Frees the waypoints and the spot tables.
    void Post();

    // Reads an open AIW file; with null only the post-processing runs (two default
    // waypoints and zeroed spot tables). Returns the waypoints read from the file: 0 when the
    // defaults stand in.
    int32_t ParseAIW(SmartFile* file);
    // Branch-id bases and new, zeroed spot tables from the current feature counts.
    void AllocateSpots();
    // Link indices to pointers; an index outside the array becomes -1 and null.
    void LinkWaypoints();
    // The AI speed factor for an "AI Driver Strength" percentage: worst at 70, mid at 100,
    // best at 120, extrapolated beyond.
    void ComputeStrengthAdjust(int32_t strength);

    // The mean signed curvature of the smoothed line through up to five pairs of neighbours.
    void ComputeAverageCurvature(Waypoint& w);
    // Distances along each pit lane from its entry, and of the pit-box approaches.
    void ComputePitLaneDistances();
    // 1 - the mean of the on-path and off-path wetness.
    static float GetDryness();

    // Null when index lies outside the array.
    Waypoint* GetWaypoint(int32_t index) const;
    // The nearest waypoint of a branch (-1 any) by path point, one ahead when it lies behind pos.
    Waypoint* FindNearestWaypointInList(const Vector3& pos, int32_t branch) const;
    // Walks forward from w while the path points get nearer, at most 200 m.
    Waypoint* WalkToNearestAhead(const Vector3& pos, Waypoint* w) const;
    // The nearest waypoint of a branch around a hint, searching all when the walk fails.
    Waypoint* FindNearestWaypointOnBranch(const Vector3& pos, Waypoint* hint, int32_t branch,
                                          bool ahead) const;
    // The main-path or pit-lane waypoint whose corridor holds pos, else the one nearest to
    // holding it; null when there is none.
    Waypoint* FindNearestWaypoint(const Vector3& pos, Waypoint* hint) const;
    // Distance along the lap (0 .. lap length): 0 without a main-path or pit waypoint, the
    // waypoint's own distance when it lacks a neighbour.
    float GetLapDistance(const Vector3& pos) const;
    // A gap of lap distances taken the shorter way round the lap (within half a lap of 0); the
    // gap as it is before a lap length is known.
    float WithinHalfLap(float gap) const;
    // The lap distance of a timing line (0 finish, 1 and 2 the sector lines): the finish
    // line's is the whole lap.
    float TrackLength(int32_t line) const
    {
        return line == 1 ? mSector1Length : (line == 2 ? mSector2Length : mLapLength);
    }

    // The race groove as marks of the special effects along the closed main path: the dry
    // groove where the waypoints have rubber, the wet groove everywhere.
    void PaintRaceGroove();
    // A groove mark at w, laid on the track surface: mode 0 the dry groove, 1 the wet groove,
    // any other the plain dry line.
    void GetGrooveMark(const Waypoint& w, MarkPoint& mark, int32_t mode) const;

    // Plans how fast the car can drive the track: the racing line tuned for its cornering,
    // each waypoint's highest and planned speed and time from the line, and the planned lap
    // time. The waypoints are then returned to the session's driving line. The tuned line is
    // kept in keptLine (beside the session's height-tree cache when not given; "" keeps none)
    // and taken from there while everything it was tuned from is the same.
    void ComputeSpeedProfile(const VehicleCapability& vehicle);
    void ComputeSpeedProfile(const VehicleCapability& vehicle, const std::string& keptLine);
    // Moves each driving-line point up to 4.5 cm sideways where that raises the cornering
    // speed here and at both neighbours; each waypoint's lateral offset of the tuned line.
    std::vector<float> TuneRacingLine(const VehicleCapability& vehicle);
    // Whether lat is an offset the tuning can give w: its dry line or one of its trials.
    static bool IsTunedOffset(const Waypoint& w, float lat);
    // Places each driving-line point at its offset, as the tuning leaves it.
    void LayRacingLine(const std::vector<float>& offsets);

    // The kept racing line's file beside a height-tree cache: its name with ".line" for its
    // extension. False, with out empty, for an empty cache name.
    static bool MakeKeptLinePath(const std::string& treeCache, std::string& out);
    // A digest of everything the tuning reads: the waypoints' positions, perpendiculars, dry
    // lines and links, the height tree's cache bytes and the car's cornering. False when the
    // tree or the car has no digest, or a link leaves the waypoints.
    bool RacingLineKey(const VehicleCapability& vehicle, uint64_t& key) const;
    // Lays the line kept in path under key. False, with nothing changed, unless the file is
    // whole, of this kind and this version, kept under key for as many waypoints, and every
    // offset is one the tuning can give its waypoint.
    bool TakeKeptRacingLine(const std::string& path, uint64_t key);
    // Writes offsets to path under key; a failure is traced, and the next session tunes again.
    void KeepRacingLine(const std::string& path, uint64_t key, const std::vector<float>& offsets) const;
    // The track's local frame at w (all waypoints when null) from the height tree: gravity in
    // it, and the horizontal and vertical curvature of the driving line.
    void ComputeLocalFrame(Waypoint* w);

    // The spot of a grid index 0..104. An empty spot is extrapolated from the spots in front
    // of it in the same column (the grid alternates between two columns); the safety car's
    // (index 104), which a file does not give, stands one row ahead of the pole, from where it
    // leads the formation lap.
    void GetGridPosition(int32_t gridIndex, Vector3& pos, Vector3& ori) const;
    void GetTeleportPosition(int32_t gridIndex, Vector3& pos, Vector3& ori) const;
    // The team's pit box, and its pit-lane waypoint when waypoint is given.
    void GetPitPosition(int32_t teamIndex, Vector3& pos, Vector3& ori, Waypoint** waypoint = nullptr) const;
    void GetGaragePosition(int32_t teamIndex, int32_t garIndex, Vector3& pos, Vector3& ori) const;
    // True when the x or z of the position or any orientation value is non-zero.
    static bool IsSpotDefined(const Vector3& pos, const Vector3& ori);
    // Whether the track defines any pit box at all.
    bool HasPitBox() const;

    float mGarageDepth = -1.0f;
    float mGrooveWidth = 6.0f;
    float mGrooveWidthWet = 4.3125f;
    int32_t mFirstPitLaneBranch = BID_PIT;
    int32_t mFirstGridBranch = 2;
    int32_t mFirstPitSpotBranch = 3;
    int32_t mFirstGarageBranch = 4;
    char mFileName[256] = {};
    float mStrengthAdjust = 0.0f;
    float mWorstAdjust = 0.5f;
    float mMidAdjust = 1.0f;
    float mBestAdjust = 1.3f;
    float mQualRatio = 1.005f;
    float mRaceRatio = 0.99f;
    bool mLeftHandedPits = false;
    int32_t mNumWaypoints = 0;
    // Never reallocated while a session runs: the links point into it.
    std::unique_ptr<Waypoint[]> mWaypoints;
    float mLapLength = 3.0f;
    float mSector1Length = 1.0f;
    float mSector2Length = 2.0f;
    // Planned lap time of the main path, s; -1 before planning.
    float mPredictedLapTime = 0.0f;
    float mFuelUse = 0.0f;
    // Grid and teleport spots by grid position - 1, pit boxes by team, garages by
    // garage index x mNumPitSpots + team.
    std::vector<TrackSpot> mTeleportSpots;
    std::vector<TrackSpot> mGridSpots;
    std::vector<TrackSpot> mPitSpots;
    std::vector<TrackSpot> mGarageSpots;
    int32_t mNumPitLanes = 1;
    int32_t mNumGridSpots = kMinGridSpots;
    int32_t mNumPitSpots = kMinPitSpots;
    int32_t mNumGarageSpots = kMinGarageSpots;
    // The weather update: phase 0..2, the dryness its cycle started at, the next waypoint
    // (-1 idle).
    int32_t mWeatherPhase = 0;
    float mWeatherDryness = 0.0f;
    int32_t mWeatherCursor = -1;
    // Speed plans that met the end of a path without successors (a broken loop in the file):
    // the first is reported, the rest only counted, until the next file is read.
    int32_t mOpenPathPlans = 0;

private:
    // Makes the two default waypoints, each the other's neighbour.
    void MakeDefaultWaypoints();
    // Binds pit-box approaches to the pit lane and loose pit-lane ends to the main path.
    void BindBranches();
    int32_t IndexOf(const Waypoint* w) const;
};

extern AIDatabase gAIDatabase;

} // namespace qorv
