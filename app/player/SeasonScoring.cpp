// Season scoring: each driver's session result taken from his slot, points overall and in
// the category, the success ballast and the points-based season weight penalty, the event
// positions of a two-race event, the standings and the team standings of a category.
#include "app/core/DataNumber.h"
#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/core/Trace.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/PointsTable.h"
#include "app/player/RaceCareer.h"
#include "app/player/Season.h"
#include "app/player/SeasonDriver.h"
#include "app/player/VehMan.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace qorv
{

namespace
{

// A team's name is compared on this many characters.
constexpr size_t kTeamNameLength = 31;
// Defaults of a category's season penalty rule.
constexpr int32_t kSeasonPenaltyMaximum = 80;
constexpr int32_t kSeasonPointsRequired = 10;
constexpr int32_t kSeasonPenalty = 5;
// Both the count of quarters and the number of the last one: a second race reads its places as
// those of quarter 4.
constexpr int32_t kRaceQuarters = 4;

// The per-category node of word for category, or null.
const DataNode* CategoryTable(const char* category, const char* word)
{
    char name[kCategoryTableNameSize];
    CategoryTableName(category, word, name, sizeof(name));
    return gGameDatabase.Find(name);
}

// Returns missing for a null table as well as for an absent key, so callers can pass
// CategoryTable's result on unchecked.
int32_t TableInt(const DataNode* table, const char* key, int32_t missing)
{
    const DataNode* child = table != nullptr ? table->FindChild(key) : nullptr;
    return child != nullptr ? ReadDataInteger(key, child->GetValue()).value : missing;
}

// Drivers whose slot is no race slot are skipped, and said so: a damaged career file must not
// make the scoring read another car's result or past the slots.
Slot* RaceSlotOf(const SeasonDriver& driver)
{
    const int32_t slot = driver.TempGridPosition;
    if (slot >= 0 && slot < kMaxRaceVehicles)
        return &gSlots[slot];
    std::fprintf(stderr, "Season driver \"%s\" has no race slot (%d); his result was skipped.\n",
                 driver.Name.c_str(), slot);
    TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Season driver %s has no race slot (%d); result skipped", driver.Name.c_str(),
                   slot);
    return nullptr;
}

// The "Team" text of a participant's car, cut to the length teams are compared on.
std::string TeamOf(const SeasonDriver& driver)
{
    char team[kTeamNameLength + 1] = {};
    driver.GetTeamName(team, sizeof(team));
    return team;
}

} // namespace

// Reaching the returned count is enough to score. Truncation makes it 0 for a limit of 4 laps or
// fewer (4 * 0.2 = 0.8), so no completed lap is required there.
int32_t LapsNeededToScore()
{
    // A fifth of the race laps, truncated: 12 laps need 2. A race run by time has no lap
    // limit, and any distance counts.
    if (gSteward.mMaxLaps == INT_MAX)
        return 0;
    return static_cast<int32_t>(static_cast<float>(gSteward.mMaxLaps) * 0.2f);
}

// Qualifying only sets the grid place; a race stores places and points and adds to the season
// totals. Those totals grow by addition, so a second call for the same race would count its points
// twice. ProcessSessionResults prevents that with RaceOver.
void SeasonDriver::RecordSessionResult(int32_t race, bool noPoints, bool doublePoints)
{
    if (race < 0 || race >= kMaxRaces)
        return;
    const int32_t session = gPlrFile.GAMEOPT_race_session.Get();
    if (session != GSESS_QUALIFY && session != GSESS_QUALIFY2 && session != GSESS_RACE1 &&
        session != GSESS_RACE2)
        return;
    // A driver without a car in this event has no qualifying place to take: the slot his
    // TempGridPosition names belongs to another car.
    if ((session == GSESS_QUALIFY || session == GSESS_QUALIFY2) && ControlType == -1)
        return;
    // Only the two race sessions get this far without a car. The place 999 ranks the driver behind
    // real finishers, and his season totals and ballast stay as they were.
    if (ControlType == -1)
    {
        FinishPosition[race] = 999;
        CategoryFinishPosition[race] = 999;
        FinishPoints[race] = 0.0f;
        CategoryFinishPoints[race] = 0.0f;
        return;
    }
    Slot* slot = RaceSlotOf(*this);
    if (slot == nullptr)
        return;
    const Score& score = slot->mScore;
    if (session == GSESS_QUALIFY || session == GSESS_QUALIFY2)
    {
        // Places count from 1 and grid positions from 0, so place 1 becomes grid position 0.
        CurrentGridPosition = score.mPlace - 1;
        // The first qualifying session sets the grid position too, but only the second one counts
        // towards the poles.
        if (session == GSESS_QUALIFY2 && score.mPlace == 1)
            ++PolesTaken;
        return;
    }

    const bool race1 = session == GSESS_RACE1;
    const int32_t place = race1 ? score.mPlace : score.GetQuarterPlace(kRaceQuarters);
    const int32_t classPlace = race1 ? score.mClassPlace : score.GetQuarterClassPlace(kRaceQuarters);
    FinishPosition[race] = place;
    CategoryFinishPosition[race] = classPlace;
    // Despite the name, this covers a retirement as well as a disqualification; either one bars
    // the driver from points below.
    LastRaceDQ = score.mFinishStatus == FINISH_DQ || score.mFinishStatus == FINISH_DNF;
    LastRaceLapsDown = score.mLaps;

    int32_t points = 0;
    int32_t classPoints = 0;
    if (score.mLaps >= LapsNeededToScore() && !LastRaceDQ)
    {
        if (race1 && gPlrFile.GAMEOPT_endurance_event.Get() != 0)
        {
            // Quarters 1 and 2 score half, quarter 3 nothing, the finish in full.
            for (int32_t quarter = 1; quarter <= kRaceQuarters; ++quarter)
            {
                // The sum is truncated after each quarter, not once at the end: 7.5 and then 5.5
                // points give 7, then 12.5 cut to 12, where a single truncation would give 13.
                points = static_cast<int32_t>(static_cast<float>(points) +
                                              RaceCareer::GetPoints(score.GetQuarterPlace(quarter), quarter));
                classPoints = static_cast<int32_t>(
                    static_cast<float>(classPoints) +
                    RaceCareer::GetPointsForCategory(slot->mCategoryText, score.GetQuarterClassPlace(quarter),
                                                     quarter));
            }
        }
        else
        {
            points = static_cast<int32_t>(RaceCareer::GetPoints(place, 0));
            classPoints =
                static_cast<int32_t>(RaceCareer::GetPointsForCategory(slot->mCategoryText, classPlace, 4));
        }
    }
    // Doubling comes after the truncation, so 7.5 points count as 7 and become 14, not 15.
    if (doublePoints)
    {
        points *= 2;
        classPoints *= 2;
    }
    // Without points the places stored above still stand, but the season totals and this race's
    // points entries are left untouched.
    if (!noPoints)
    {
        FinishPoints[race] = static_cast<float>(points);
        CategoryFinishPoints[race] = static_cast<float>(classPoints);
        SeasonPoints += static_cast<float>(points);
        CategorySeasonPoints += static_cast<float>(classPoints);
    }
    if (race1)
    {
        // The first race of an event adds no ballast, but the ballast keeps to the maximum.
        const int32_t maximum = TableInt(CategoryTable(mCategoryString, "WEIGHTPENALTY"), "MAXIMUM", 0);
        // A category without a table has a maximum of 0, which clears the ballast. The inner max
        // keeps the upper bound from falling below the lower one, which std::clamp does not allow.
        WeightPenalty = std::clamp(WeightPenalty, 0, std::max(maximum, 0));
    }
    // The qualifying result is used up once the race is recorded, so the grid position returns to
    // the original one.
    CurrentGridPosition = OriginalGridPosition;
}

// Works out two separate weights: ballast that builds up from event to event, and a penalty
// recomputed from the season's points each time. The ballast depends on the event position, so
// ComputeEventPositions must have run for this race first.
void SeasonDriver::ComputeWeightPenalty(int32_t race)
{
    DIALOG_ASSERT(mCategoryString != 0);
    const DataNode* ballast = CategoryTable(mCategoryString, "WEIGHTPENALTY");
    int32_t value = 0;
    int32_t maximum = 0;
    if (ballast != nullptr)
    {
        maximum = TableInt(ballast, "MAXIMUM", 0);
        const int32_t fallback = TableInt(ballast, "DEFAULT", 0);
        // The event position serves directly as the child index in the table; a position without a
        // child falls back to DEFAULT.
        const DataNode* child = ballast->GetChild(GetEventPosition(race));
        value = child != nullptr && GetEventPosition(race) >= 0
                    ? ReadDataInteger("WEIGHTPENALTY", child->GetValue()).value
                    : fallback;
        // DEFAULT is also a lower bound: with a DEFAULT of -10, a table entry of -20 counts as
        // -10.
        value = std::max(value, fallback);
    }
    // The new value is added to the ballast already carried: 30 plus 20 under a maximum of 40
    // gives 40. Negative values take weight off, but not below 0.
    WeightPenalty = std::clamp(WeightPenalty + value, 0, std::max(maximum, 0));

    const DataNode* season = CategoryTable(mCategoryString, "SEASONWEIGHTPENALTY");
    // A category without this table leaves PointsPenalty at its previous value.
    if (season == nullptr)
        return;
    const int32_t seasonMaximum = TableInt(season, "MAXIMUM", kSeasonPenaltyMaximum);
    const int32_t required = TableInt(season, "POINTSREQUIRED", kSeasonPointsRequired);
    // The penalty is due for each full block of points, by integer division: with the defaults, 47
    // points make 4 blocks of 10 and a penalty of 4 * 5 = 20.
    const int32_t penalty = TableInt(season, "PENALTY", kSeasonPenalty);
    // No points threshold, no season penalty (and no division by zero).
    PointsPenalty = required > 0 ? (static_cast<int32_t>(SeasonPoints) / required) * penalty : 0;
    // The maximum applies to both weights together, and the points penalty is the one that gives
    // way: ballast 70 and penalty 20 under 80 leave a penalty of 10.
    if (WeightPenalty + PointsPenalty > seasonMaximum)
        PointsPenalty = seasonMaximum - WeightPenalty;
    // Ballast that alone exceeds the maximum would make the remainder negative; 90 against 80
    // gives -10, raised to 0 here.
    PointsPenalty = std::max(PointsPenalty, 0);
}

void SeasonDriver::SetEventPosition(int32_t race, int32_t position)
{
    DIALOG_ASSERT(race >= 0 && race < (48));
    if (race < 0 || race >= kMaxRaces)
        return;
    EventPosition[race] = position;
    // Both races of an event carry the same position. ComputeEventPositions passes the second
    // race, so race 3 also fills race 2; race 0 has no predecessor and fills race 1 instead.
    if (race >= 1)
        EventPosition[race - 1] = position;
    else
        EventPosition[1] = position;
}

int32_t SeasonDriver::GetEventPosition(int32_t race) const
{
    DIALOG_ASSERT(race >= 0 && race < (48));
    return race >= 0 && race < kMaxRaces ? EventPosition[race] : -1;
}

// A car that is not in the vehicle list yields an empty name, which GetTeamCategoryPosition then
// skips.
void SeasonDriver::GetTeamName(char* buffer, size_t size) const
{
    if (buffer == nullptr)
        return;
    const VehData* vehicle = gVehMan.FindVehicle(VehFile.c_str());
    CopyOut(buffer, size, vehicle != nullptr ? vehicle->mTeam : "");
}

// The player comes first and needs no Active flag. The pointers refer to the season's own records,
// so changes made through them are changes to the season.
std::vector<SeasonDriver*> Season::Participants()
{
    std::vector<SeasonDriver*> records{&mPlayer};
    for (SeasonDriver& opponent : mOpponents)
        if (opponent.Active)
            records.push_back(&opponent);
    return records;
}

// Ranks the participants on the points of both races together. Races count from 0, so the second
// race of an event has an odd number and its partner is race - 1.
void Season::ComputeEventPositions()
{
    const int32_t race = CurrentRace;
    if (!(race >= 1 && race % 2 == 1 && TwoRacesPerEvent))
    {
        DIALOG_ASSERT_TEXT(false, "Current race " << race << " tworace " << (TwoRacesPerEvent ? 1 : 0));
        // After the report, a race that still has a predecessor is ranked all the same; only an
        // index that would read outside the points arrays stops the work.
        if (race < 1 || race >= SeasonDriver::kMaxRaces)
            return;
    }
    struct Entry
    {
        SeasonDriver* driver;
        int32_t sum;
    };
    std::vector<Entry> entries;
    for (SeasonDriver* driver : Participants())
        entries.push_back({driver, static_cast<int32_t>(driver->FinishPoints[race - 1]) +
                                       static_cast<int32_t>(driver->FinishPoints[race])});
    // The highest sum comes first, and equal sums keep the order of Participants.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.sum > b.sum; });
    int32_t position = 0;
    for (size_t k = 0; k < entries.size(); ++k)
    {
        // Equal sums share a position and the next one skips ahead: sums of 40, 30, 30 and 20 give
        // positions 1, 2, 2 and 4.
        if (k == 0 || entries[k].sum != entries[k - 1].sum)
            position = static_cast<int32_t>(k) + 1;
        entries[k].driver->SetEventPosition(race, position);
    }
}

void Season::ComputeWeightPenalties()
{
    for (SeasonDriver* driver : Participants())
        driver->ComputeWeightPenalty(CurrentRace);
}

// A driver's position is the number of drivers with more points, so the leader has 0 and equal
// drivers share a position. Points are compared as whole numbers: 20.9 and 20.1 are a tie.
void Season::ComputeStandings()
{
    const std::vector<SeasonDriver*> drivers = Participants();
    for (SeasonDriver* driver : drivers)
    {
        const int32_t points = static_cast<int32_t>(driver->SeasonPoints);
        const int32_t categoryPoints = static_cast<int32_t>(driver->CategorySeasonPoints);
        driver->PointsPosition = 0;
        driver->CategoryPointsPosition = 0;
        for (const SeasonDriver* other : drivers)
        {
            if (other == driver)
                continue;
            if (static_cast<int32_t>(other->SeasonPoints) > points)
                ++driver->PointsPosition;
            if (other->CategoryIndex == driver->CategoryIndex &&
                static_cast<int32_t>(other->CategorySeasonPoints) > categoryPoints)
                ++driver->CategoryPointsPosition;
        }
    }
}

// Records a session once: RaceOver is checked at the start and set at the end, even when the race
// index is out of range and nothing was recorded.
int32_t Season::ProcessSessionResults()
{
    if (RaceOver)
        return 0;
    ReadRaceEventSettings();
    if (CurrentRace >= 0 && CurrentRace < SeasonDriver::kMaxRaces)
    {
        mPlayer.RecordSessionResult(CurrentRace, NoPoints, DoublePoints);
        for (SeasonDriver& opponent : mOpponents)
            if (opponent.Active)
                opponent.RecordSessionResult(CurrentRace, mRaceNoPoints, mRaceDoublePoints);
        // Event positions need the points of both races, and the ballast needs the event
        // positions, so these calls must stay in this order after the recording.
        if (RaceSession == GSESS_RACE2)
        {
            ComputeEventPositions();
            ComputeWeightPenalties();
        }
        if (RaceSession == GSESS_RACE1 || RaceSession == GSESS_RACE2)
            ComputeStandings();
    }
    RaceOver = true;
    return 0;
}

int32_t Season::GetCategoryPoints(const char* team, int32_t category)
{
    if (team == nullptr)
        return 0;
    int32_t total = 0;
    for (const SeasonDriver* driver : Participants())
    {
        const VehData* vehicle = gVehMan.FindVehicle(driver->VehFile.c_str());
        if (vehicle != nullptr && driver->CategoryIndex == category &&
            StrIStr(vehicle->mTeam, team) != nullptr)
            total = static_cast<int32_t>(static_cast<float>(total) + driver->CategorySeasonPoints);
    }
    return total;
}

int32_t Season::GetTeamCategoryPosition(const char* team, int32_t category)
{
    if (team == nullptr)
        return -1;
    const int32_t own = GetMakePoints(team);
    // Holds the teams already compared, so that a team with several cars can push the position
    // down only once.
    std::vector<std::string> counted;
    int32_t position = 1;
    for (const SeasonDriver* driver : Participants())
    {
        const std::string other = TeamOf(*driver);
        // TeamOf cuts names to 31 characters, so the given name is cut the same way; a longer name
        // would otherwise never match its own cars.
        if (other.empty() || platform::EqualsNoCase(other, std::string(team).substr(0, kTeamNameLength)))
            continue;
        const bool seen =
            std::any_of(counted.begin(), counted.end(),
                        [&other](const std::string& name) { return platform::EqualsNoCase(name, other); });
        if (seen)
            continue;
        counted.push_back(other);
        // Only a strictly higher total moves the team down, so teams level on points share a
        // position, counted from 1.
        if (GetCategoryPoints(other.c_str(), category) > own)
            ++position;
    }
    return position;
}

} // namespace qorv
