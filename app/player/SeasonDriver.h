// One driver's record in a championship season: who drives what, the results of each race
// (indexed by the season's race number 0..47), standings, grid and penalty values, and the
// category of the car, which is worked out again whenever the record is read.
#pragma once

#include "engine/util/String.h"

#include <cstddef>
#include <cstdint>

class SmartFile;

namespace qorv
{

class SeasonDriver
{
public:
    // Races a season can hold; the per-race arrays are never indexed outside 0..47.
    static constexpr int32_t kMaxRaces = 48;
    static constexpr int32_t kCategorySize = 64;
    static constexpr int32_t kCategoryDescriptionSize = 8;

    SeasonDriver();

    // The season values back to their start; names, vehicle, category and the last race's
    // disqualification and laps down are kept.
    void Reset();

    // One driver section; a null header writes no header line. Nothing when the file is not
    // open. Races are written from 0 up to the first one not run.
    void Write(SmartFile& file, const char* header) const;
    // Reads one driver section up to its blank line; true when at least one line was read.
    bool Read(SmartFile& file);

    // The category of VehFile's car from the game database's "Category" list; the player's
    // car is first looked up through "ComparativeCategory".
    void SetCategory(bool isPlayer);

    // The "Make" of VehFile's car; null when the vehicle list has no such car.
    const char* GetMake() const;
    // The "Team" of VehFile's car into buffer, cut to size - 1 characters; "" when the vehicle
    // list has no such car. Nothing for a null buffer.
    void GetTeamName(char* buffer, size_t size) const;

    // Takes this driver's result of the session the option "Race Session" names from his
    // slot (TempGridPosition): the grid after qualifying, a pole after the second
    // qualifying, the finish and its points after a race. A race counts quarter places in
    // an endurance event, scores nothing under a fifth of the race laps or after a
    // retirement or disqualification, and keeps the ballast within the category's maximum.
    // A driver whose slot is no race slot is skipped and reported.
    void RecordSessionResult(int32_t race, bool noPoints, bool doublePoints);
    // After the second race of an event: the ballast of the event position from the
    // category's "WEIGHTPENALTY" table, and the season penalty for the points from its
    // "SEASONWEIGHTPENALTY" table.
    void ComputeWeightPenalty(int32_t race);
    // Both races of race's event get position; race outside 0..47 changes nothing.
    void SetEventPosition(int32_t race, int32_t position);
    // -1 outside 0..47.
    int32_t GetEventPosition(int32_t race) const;

    // Puts an active driver into his slot (TempGridPosition): car, name, grid place, control,
    // laps down, and with applyWeight his weight penalties. Nothing for an inactive record
    // or one whose slot is no race slot.
    void ApplyToSlot(bool applyWeight);

    String Name;
    String VehFile;
    String RCDFile;
    int32_t FinishPosition[kMaxRaces];
    float FinishPoints[kMaxRaces];
    int32_t CategoryFinishPosition[kMaxRaces];
    float CategoryFinishPoints[kMaxRaces];
    float SeasonPoints;
    float CategorySeasonPoints;
    int32_t PointsPosition;
    int32_t CategoryPointsPosition;
    int32_t PolesTaken;
    int32_t OriginalGridPosition = 0;
    int32_t CurrentGridPosition;
    // The driver's vehicle slot during an event.
    int32_t TempGridPosition;
    int32_t WeightPenalty;
    int32_t PointsPenalty;
    bool LastRaceDQ = false;
    int32_t LastRaceLapsDown = 0;
    // -1: the driver has no car in the current event.
    int32_t ControlType;
    // Only active opponents take part and are written.
    bool Active;
    // 1-based position of the car's category in "Category"; 0 without such a list.
    int32_t CategoryIndex = 0;
    char mCategoryString[kCategorySize] = {};
    char CategoryDescription[kCategoryDescriptionSize] = {};
    // While set, the first race's scoring adds no weight penalty; every reset sets it.
    bool mWeightPenaltyFrozen;
    int32_t EventPosition[kMaxRaces];
};

} // namespace qorv
