// The player's long-term statistics ("Career.blt" in the profile folder), kept separately for
// the three difficulty groups (index: "Difficulty Type", 0 Arcade, 1 Pro, 2 Sim), with
// per-track records by track, car and group and the driver-duel records.
#pragma once

#include "app/player/DuelStat.h"
#include "app/player/TrackStat.h"
#include "engine/util/PtrList.h"

#include <cstdint>

class SmartFile;

namespace qorv
{

struct SceneEntry;

// The difficulty group the statistics count the current difficulty in (0..kGroups - 1).
int32_t CurrentDifficultyGroup();

class CareerStats
{
public:
    static constexpr int32_t kGroups = 3;
    // BestChampResult of a group without any result.
    static constexpr int32_t kNoChampResult = 2147483647;
    // The most records of each list a file brings in: far more than a player makes, and few
    // enough that a damaged file cannot take the memory or the time of a huge one. The
    // blocks beyond are skipped and reported.
    static constexpr int32_t kMaxRecords = 4096;

    CareerStats();
    CareerStats(const CareerStats&) = delete;
    CareerStats& operator=(const CareerStats&) = delete;

    // Counters and averages to 0 and both lists emptied; BestChampResult stays.
    void Reset();

    // Writes "Career.blt"; when that fails the old file is kept, the failure is reported and
    // the result is false.
    bool Save(const char* path) const;
    // A file that holds text but not one line of statistics is set aside as damaged, and said
    // so, before a save can write over it.
    void Load(const char* path);
    void Write(SmartFile& file, const char* header) const;
    // The number of values and records taken.
    int32_t Read(SmartFile& file);

    TrackStat* FindTrackStat(const char* trackFile, const char* carDescription, int32_t mode);
    // Adds a record for a scene the scene list knows; null for any other scene.
    TrackStat* FindOrAddTrackStat(const char* trackFile, const char* carDescription, int32_t mode);
    // The name is compared without its extension.
    DuelStat* FindDuelStat(const char* name);
    DuelStat* FindOrAddDuelStat(const char* name);

    // Running averages of the current group over its races, which the race flow has already
    // counted; each kept within its limits.
    void AddFinishPosition(int32_t place);
    void AddRaceDistance(float fraction);
    void AddOpponentStrength(float strength);
    // The current group's running average of start positions, within 1..56.
    void AddRaceStartPosition(int32_t position);

    // Orders the track records by TrackStat::IsBefore.
    void SortTrackStats();

    PtrList<TrackStat> mTrackStats;
    PtrList<DuelStat> mDuelStats;
    int32_t AbortedSeasons;
    int32_t TotalLaps[kGroups];
    int32_t TotalRaces[kGroups];
    int32_t TotalRacesWithAI[kGroups];
    int32_t TotalPointsScored[kGroups];
    int32_t TotalChampionships[kGroups];
    int32_t TotalWins[kGroups];
    int32_t TotalPoles[kGroups];
    int32_t TotalLapRecords[kGroups];
    int32_t CategoryWins[kGroups];
    int32_t CategoryChampionships[kGroups];
    int32_t CategoryPointsScored[kGroups];
    float AvgStartPosition[kGroups];
    float AvgFinishPosition[kGroups];
    // Percent of the race distance.
    float AvgRaceDistance[kGroups];
    float AvgOpponentStrength[kGroups];
    int32_t BestChampResult[kGroups];

private:
    // Each adds dropped when it skips a block.
    void ReadTrackStat(SmartFile& file, int32_t& dropped);
    void ReadDuelStat(SmartFile& file, int32_t& dropped);
};

// Makes the scene list's scene of sceneFile current and returns it; null, changing nothing,
// when the list has no such scene.
const SceneEntry* SelectScene(const char* sceneFile);

// The current difficulty group: the player option "Difficulty Type" within 0..2.
int32_t CurrentDifficultyGroup();

// (average × (count - 1) + value) / count within low..high; a count of 1 or less takes the
// average itself as the previous sum and divides by 1.
float RunningAverage(float average, int32_t count, float value, float low, float high);

// count + 1, or 1 when that gives 0; the largest count stays.
int32_t CountOneMore(int32_t count);
// The start-position average after position in a count of races that includes it: position
// itself for the first race; a count of 0 means the race was not counted first (reported).
float StartPositionAverage(float average, int32_t count, int32_t position, float high);
// The opponent-strength average after one more race: count races, this one among them, the
// result within 70..120; a count of 0 or less divides by 1.
float OpponentAverage(float average, int32_t count, float strength);

} // namespace qorv
