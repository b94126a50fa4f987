// One championship season of the career: a record for each of up to 103 opponents and one
// for the player, the settings of the current event and how far the season has got. The
// career file holds the current season as its "[CAREERSEASON]" section.
#pragma once

#include "app/player/SeasonDriver.h"
#include "engine/util/String.h"

#include <cstdint>
#include <vector>

class DataNode;
class SmartFile;

namespace qorv
{

class Season
{
public:
    static constexpr int32_t kMaxOpponents = 103;
    // SeasonStatus once the last race is over.
    static constexpr int32_t kStatusOver = 3;

    Season();
    Season(const Season&) = delete;
    Season& operator=(const Season&) = delete;

    // The header line (when given), the status lines, the player and every active opponent,
    // then the blank line that ends the season. Nothing when the file is not open.
    void Write(SmartFile& file, const char* header) const;
    // Reads a season whose header line has been consumed, up to the blank line after its
    // last driver; true when at least one line was read. A CurrentRace outside -1..47 is
    // refused (the field keeps its value), as is an opponent section outside 0..102.
    bool Read(SmartFile& file);

    // Opponent 0..102; null for any other index.
    SeasonDriver* GetEntry(int32_t index);
    SeasonDriver* GetPlayerEntry() { return &mPlayer; }
    int32_t CountActive() const;
    // Season points of the player and the active opponents whose car is of make (any case),
    // summed and truncated; 0 for a null make.
    int32_t GetMakePoints(const char* make);
    // 1 + the number of other makes with more points; tied makes share the better position.
    // -1 for a null make.
    int32_t GetMakePosition(const char* make);
    // Category season points of the participants in category whose car's "Team" contains
    // team (any case), summed and truncated; 0 for a null team.
    int32_t GetCategoryPoints(const char* team, int32_t category);
    // 1 + the number of other teams whose category points exceed team's make points; -1 for
    // a null team.
    int32_t GetTeamCategoryPosition(const char* team, int32_t category);
    // The player's record, then every active opponent record (wherever it stands).
    std::vector<SeasonDriver*> Participants();
    int32_t GetRaceSession() const { return RaceSession; }
    int32_t GetCurrentRace() const { return CurrentRace; }

    // Counts a finished race: the next race, the next session and the end of the season
    // after its last race. Nothing unless RaceOver is set.
    void AdvanceRace();
    // Records the ending session for every driver and updates the standings, once per
    // session: it sets RaceOver and does nothing while RaceOver is set. 0.
    int32_t ProcessSessionResults();
    // After the second race of an event: both races' points summed per participant, equal
    // sums sharing a position (1, 2, 2, 4).
    void ComputeEventPositions();
    // The ballast and season penalty of every participant, the player first.
    void ComputeWeightPenalties();
    // The session after RaceSession in the event; the races are scored and counted on the
    // way. RaceOver is clear afterwards.
    void AdvanceSession();

    // Fills the event fields of race from its "SceneOrder" entry (with a custom database,
    // the database's race conditions become the championship options first) and makes the
    // event's scene current. Sets the "SpecialEvent" flags but never clears them. Returns
    // mEventSceneName; null when there is no "SceneOrder", no entry for the race or no
    // season-race entry of the entry's name.
    const String* ReadEventSettings(int32_t race);
    // Prepares the current race's field and options; 0.
    int32_t PrepareEvent();

    String mEventSceneName;
    String mEventSceneFile;
    // Event values, -1 while not set.
    int32_t QualifyLaps = -1;
    int32_t QualifyTime = -1;
    int32_t RaceLaps = -1;
    int32_t RaceTime = -1;
    // The event's "SpecialEvent" flags.
    bool Continue = false;
    bool NoPoints = false;
    bool DiscardDamaged = false;
    bool LapsAdded = false;
    bool DoublePoints = false;
    bool Endurance = false;
    int32_t Weather = 2;
    // 1 formation lap and standing start, 2 formation lap and rolling start, 0 otherwise.
    int32_t StartMode = 0;
    int32_t PlayerEventPosition = -1;
    // 0 while the season runs, 3 once its last race is over.
    int32_t SeasonStatus = 0;
    // 0-based; -1 before the first race.
    int32_t CurrentRace = -1;
    int32_t RaceSession = 1;
    bool RaceOver = false;
    // The race in progress: copies of the event values taken by the race flow.
    bool mRaceContinue = false;
    bool mRaceDiscardDamaged = false;
    bool mRaceNoPoints = false;
    bool mRaceLapsAdded = false;
    bool mRaceDoublePoints = false;
    bool mRaceEndurance = false;
    int32_t mRaceWeather = 0;
    int32_t mRaceStartMode = 0;
    int32_t RaceQuarter = 0;
    // Each event holds two races; the event of race r is then "SceneOrder" entry r/2.
    bool TwoRacesPerEvent = true;
    bool LoadState = false;

private:
    // The "SceneOrder" entry of race (of race / 2 with two races per event); null when none.
    const DataNode* FindEventNode(int32_t race) const;
    // Clears the event flags, reads the current race's event and copies it for the race.
    void ReadRaceEventSettings();
    // Points positions overall and within the category: the number of participants with more
    // points (0 for the leader).
    void ComputeStandings();

    SeasonDriver mOpponents[kMaxOpponents];
    SeasonDriver mPlayer;
};

} // namespace qorv
