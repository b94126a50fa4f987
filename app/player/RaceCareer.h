// The player's career: totals and averages, the championship settings of the current game
// database, the seasons (the last one is the current season), per-track statistics and the
// long-term statistics. The career file of a game database holds all but the long-term
// statistics, which live in "Career.blt" in the profile folder.
#pragma once

#include "app/player/CareerStats.h"
#include "app/player/Season.h"
#include "app/player/TrackStat.h"
#include "engine/util/PtrList.h"

#include <cstdint>
#include <string>

class SmartFile;

namespace qorv
{

class PlayerFile;

class RaceCareer
{
public:
    static constexpr const char* kStatsFileName = "Career.blt";

    // The career of owner's profile, whose folder holds "Career.blt" and the championship
    // folders; the player's profile (gPlrFile) when owner is null.
    explicit RaceCareer(const PlayerFile* owner = nullptr);
    RaceCareer(const RaceCareer&) = delete;
    RaceCareer& operator=(const RaceCareer&) = delete;

    // Seasons and track records gone, counters and averages 0, the championship settings
    // at their start values and the long-term statistics reset.
    void Reset();

    // Makes the championship folders in the profile folder, writes the career file (nothing
    // for a null path) and then "Career.blt". A file that could not be written whole keeps
    // its old content and is reported; false then.
    bool Save(const char* path);
    // Adds the career file's contents (nothing for a null path) and "Career.blt". A file that
    // holds text but not one line of a career is set aside as damaged, and said so, before a
    // save can write over it.
    void Load(const char* path);
    void Write(SmartFile& file, const char* header);
    // A career keeps one season, the current one: of several "[CAREERSEASON]" sections only
    // the last one read stays. Track records beyond CareerStats::kMaxRecords are skipped. What
    // a damaged file held beyond that is reported. The number of values and sections taken.
    int32_t Read(SmartFile& file);

    // The last season; null without one.
    Season* GetCurrentSeason() const;
    // -1 without a season.
    int32_t GetCurrentRace() const;
    // 0 without a season.
    int32_t GetCurrentSeasonStatus() const;
    // -1 without a season, else the entries of "SceneOrder".
    int32_t GetSeasonEventCount() const;
    // Takes the ending session's results into the current season; 0, also without one.
    int32_t AdvanceRaceProgress();
    TrackStat* FindTrackStat(const char* trackFile);
    // Adds a record for a scene the scene list knows; null for any other scene.
    TrackStat* FindOrAddTrackStat(const char* sceneFile);

    // Points of a place (1-based; 0 counts as 1) from "SeasonScoringInfo", or from the
    // category table of prefix; 0 for a negative place, a missing table or a place past its
    // end. Share 1 or 2 gives half, 3 nothing, any other the full value.
    static float GetPoints(int32_t place, int32_t share);
    static float GetPointsForCategory(const char* prefix, int32_t place, int32_t share);

    // Adds to the career and the current group; only points above 0 count for the group.
    int32_t AddPoints(int32_t points);
    void IncrementChampionships();
    void AddFinishPosition(int32_t place);
    void AddRaceDistance(float fraction);
    void AddOpponentStrength(float strength);
    // Running average of the start positions over TotalRaces (counted first), within 1..22;
    // the difficulty group's average too.
    void AddRaceStartPosition(int32_t position);

    // A race session starts (only in the restart state): a race, its start position, the
    // opponents' strength and the distance are counted, and in a race weekend or a
    // championship a pole from first place in race 1 or eighth place in race 2 (the reversed
    // grid). Nothing without a local player, during a replay or outside the races.
    void Restart();

    void ClearSeasons();
    // A season exists and its last race is not over.
    bool HasSeasonInProgress() const;
    // A new season of the current game database for the profile's driver ("Driver Name") and
    // car ("Vehicle File"; the championship's first car when it does not allow that one): one
    // opponent for each other car the championship allows its computer drivers (at most 103),
    // each with the car's first driver, every record at its start, at the first event's first
    // session. It replaces every season the career held; a season in progress counts as
    // aborted. The new season.
    Season* StartSeason();
    // Before the current season's first session (its first event, first practice) the player's
    // record takes the profile's car ("Vehicle File") when the championship allows it, so that a
    // car chosen after the season began is the one he drives; true when it did.
    bool TakeProfileCarBeforeFirstEvent();

    // The event settings of the current season's current race (Season::ReadEventSettings):
    // its scene name, or null without a season or an event.
    const String* GetCurrentSceneOrder() const;
    // Prepares the current season's next event; false without a season.
    bool PrepareNextEvent();
    // Takes the local player's session into the track records and the totals: laps and best
    // laps always, and after a race the finish, a win and the points. Nothing without a
    // local player or while a replay plays back.
    void UpdateTrackStats();

    PtrList<Season> mSeasons;
    PtrList<TrackStat> mTrackStats;
    int32_t AbortedSeasons = 0;
    int32_t TotalLaps = 0;
    int32_t TotalRaces = 0;
    int32_t TotalRacesWithAI = 0;
    int32_t TotalPointsScored = 0;
    int32_t TotalChampionships = 0;
    int32_t TotalWins = 0;
    int32_t TotalPoles = 0;
    int32_t TotalLapRecords = 0;
    float AvgStartPosition = 0.0f;
    float AvgFinishPosition = 0.0f;
    // Percent of the race distance.
    float AvgRaceDistance = 0.0f;
    float AvgOpponentStrength = 0.0f;
    // The championship settings, mirrors of the "CHAMP " options.
    int32_t MECHFAIL_rate = 0;
    int32_t RACECOND_reconnaissance = 0;
    int32_t RACECOND_walkthrough = 0;
    float RACECOND_safetycar_thresh = 0.0f;
    int32_t RACECOND_flag_rules = 0;
    int32_t RACECOND_weather = 0;
    bool RACECOND_timescaled_weather = false;
    int32_t GAMEOPT_qualify_laps = 0;
    int32_t GAMEOPT_race_laps = 0;
    int32_t GAMEOPT_race_time = 0;
    float GAMEOPT_race_length = 0.0f;
    float GAMEOPT_endurance_race_length = 0.0f;
    int32_t GAMEOPT_opponents = 0;
    int32_t GAMEOPT_fuel_mult = 0;
    int32_t GAMEOPT_tire_mult = 0;
    int32_t GAMEOPT_speed_comp = 0;
    CareerStats mStats;

private:
    // The owner's profile folder, with its separator.
    std::string ProfileFolder() const;

    const PlayerFile* mOwner;
};

} // namespace qorv
