/*
 * Keeps a player's career: totals, averages, championship settings, the current season and lap
 * records per track, held between runs in a text file. Restart counts a race as it begins and
 * UpdateTrackStats books the outcome of a session; both also feed mStats, whose totals are split
 * by difficulty group and which has a file of its own. The start, finish and distance averages use
 * TotalRaces as their count, so Restart must raise it before a value is averaged in. Save and Load
 * work through Write and Read, which have to agree on section headers and keys. The season queries
 * look at the last entry of mSeasons and give a fixed answer when there is none.
 */
#include "app/player/RaceCareer.h"

#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/player/CareerText.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/PointsTable.h"
#include "app/player/SceneList.h"
#include "app/race/Steward.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/util/SmartFile.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

#include <cstring>
#include <string>
#include <vector>

namespace qorv
{

// The owner's pointer is kept and followed each time the folder is asked for, so the PlayerFile
// must outlive the career. Null is allowed and stands for gPlrFile.
RaceCareer::RaceCareer(const PlayerFile* owner) : mOwner(owner)
{
}

std::string RaceCareer::ProfileFolder() const
{
    // Zeroed first, so the result is an empty text if nothing is written to it.
    char folder[256] = {};
    (mOwner != nullptr ? *mOwner : gPlrFile).GetProfileFolderName(folder, sizeof(folder));
    return folder;
}

namespace
{

// Laps add up, while the best time changes only for a faster one. Times of 0 or less mean "no time
// yet" on both sides: a session best of 0 leaves a record of 92.5 alone, and any positive time
// replaces a record of 0.
void AddSessionLaps(TrackStat& stat, int32_t laps, float bestLap)
{
    stat.TotalNumLaps += laps;
    if (bestLap > 0.0f && (stat.BestLapTime <= 0.0f || stat.BestLapTime > bestLap))
        stat.BestLapTime = bestLap;
}

} // namespace

// The counters and settings are set one by one, so a new career field needs its line here as well
// as in Write and Read.
void RaceCareer::Reset()
{
    ClearSeasons();
    mTrackStats.Clear();
    AbortedSeasons = 0;
    TotalLaps = 0;
    TotalRaces = 0;
    TotalRacesWithAI = 0;
    TotalPointsScored = 0;
    TotalChampionships = 0;
    TotalWins = 0;
    TotalPoles = 0;
    TotalLapRecords = 0;
    AvgStartPosition = 0.0f;
    AvgFinishPosition = 0.0f;
    AvgRaceDistance = 0.0f;
    AvgOpponentStrength = 0.0f;
    MECHFAIL_rate = 0;
    RACECOND_reconnaissance = 0;
    RACECOND_walkthrough = 0;
    RACECOND_safetycar_thresh = 1.0f;
    RACECOND_flag_rules = 0;
    RACECOND_weather = 0;
    RACECOND_timescaled_weather = true;
    GAMEOPT_qualify_laps = 0;
    GAMEOPT_race_laps = 0;
    GAMEOPT_race_time = 0;
    GAMEOPT_race_length = 0.0f;
    GAMEOPT_endurance_race_length = 0.0f;
    // Takes the championship option's default and not its current value, so a reset does not
    // depend on what the player has chosen.
    GAMEOPT_opponents = gPlrFile.GAMEOPT_opponents[SETTING_CHAMPIONSHIP].mDefault;
    GAMEOPT_fuel_mult = 0;
    GAMEOPT_tire_mult = 0;
    GAMEOPT_speed_comp = 0;
    mStats.Reset();
}

// The championship folders are made before the path is looked at, so a null path is a way to
// create them without writing a file; it returns true.
bool RaceCareer::Save(const char* path)
{
    const std::string folder = ProfileFolder();
    MakeDirectoryPath((folder + gConfig.GetFolder(CONFIG_CHAMPIONSHIPOFFICIALDIR)).c_str());
    MakeDirectoryPath((folder + gConfig.GetFolder(CONFIG_CHAMPIONSHIPCUSTOMDIR)).c_str());
    if (path == nullptr)
        return true;
    // Both results are stored before they are combined, so a career file that fails does not keep
    // the statistics from being saved.
    const bool career = SaveCareerText(path, [this](SmartFile& file) { Write(file, "[CAREER]"); });
    const bool stats = mStats.Save((folder + kStatsFileName).c_str());
    return career && stats;
}

// Does not call Reset: what the file does not mention stays as it was, so a caller wanting a clean
// career resets first. The statistics are loaded even if the career file cannot be opened.
void RaceCareer::Load(const char* path)
{
    if (path == nullptr)
        return;
    SmartFile file;
    if (file.ReadOpen(path, SFMODE_ASCII))
    {
        const int32_t known = Read(file);
        // Closed before the check below, because setting the file aside works on its path.
        file.Close();
        if (known == 0)
            SetUnreadCareerFileAside("The career file", path,
                                     "the career of this game database starts afresh");
    }
    mStats.Load((ProfileFolder() + kStatsFileName).c_str());
}

// Each key written here needs its counterpart in Read. A null header leaves out the section line,
// and a file that is not open is left untouched.
void RaceCareer::Write(SmartFile& file, const char* header)
{
    if (!file.IsOpen())
        return;
    if (header != nullptr)
        file.FPrintf("%s\n", header);
    file.FPrintf("AbortedSeasons=%d\n", AbortedSeasons);
    file.FPrintf("TotalLaps=%d\n", TotalLaps);
    file.FPrintf("TotalRaces=%d\n", TotalRaces);
    file.FPrintf("TotalRacesWithAI=%d\n", TotalRacesWithAI);
    file.FPrintf("TotalPointsScored=%d\n", TotalPointsScored);
    file.FPrintf("TotalChampionships=%d\n", TotalChampionships);
    file.FPrintf("TotalWins=%d\n", TotalWins);
    file.FPrintf("TotalPoles=%d\n", TotalPoles);
    file.FPrintf("TotalLapRecords=%d\n", TotalLapRecords);
    file.FPrintf("AvgStartPosition=%f\n", static_cast<double>(AvgStartPosition));
    file.FPrintf("AvgFinishPosition=%f\n", static_cast<double>(AvgFinishPosition));
    file.FPrintf("AvgRaceDistance=%f\n", static_cast<double>(AvgRaceDistance));
    file.FPrintf("AvgOpponentStrength=%f\n", static_cast<double>(AvgOpponentStrength));
    file.PutString(
        "// Championship Settings (these are per-GDB settings which override the plr file values when "
        "a new game GDB (\"season\") is seleted:\n");
    file.FPrintf("MECHFAIL_rate=%d\n", MECHFAIL_rate);
    file.FPrintf("RACECOND_reconnaissance=%d\n", RACECOND_reconnaissance);
    file.FPrintf("RACECOND_walkthrough=%d\n", RACECOND_walkthrough);
    file.FPrintf("RACECOND_safetycar_thresh=%f\n", static_cast<double>(RACECOND_safetycar_thresh));
    file.FPrintf("RACECOND_flag_rules=%d\n", RACECOND_flag_rules);
    file.FPrintf("RACECOND_weather=%d\n", RACECOND_weather);
    file.FPrintf("RACECOND_timescaled_weather=%d\n", RACECOND_timescaled_weather ? 1 : 0);
    file.FPrintf("GAMEOPT_qualify_laps=%d\n", GAMEOPT_qualify_laps);
    file.FPrintf("GAMEOPT_race_laps=%d\n", GAMEOPT_race_laps);
    file.FPrintf("GAMEOPT_race_time=%d\n", GAMEOPT_race_time);
    file.FPrintf("GAMEOPT_race_length=%f\n", static_cast<double>(GAMEOPT_race_length));
    file.FPrintf("GAMEOPT_endurance_race_length=%f\n", static_cast<double>(GAMEOPT_endurance_race_length));
    file.FPrintf("GAMEOPT_opponents=%d\n", GAMEOPT_opponents);
    file.FPrintf("GAMEOPT_fuel_mult=%d\n", GAMEOPT_fuel_mult);
    file.FPrintf("GAMEOPT_tire_mult=%d\n", GAMEOPT_tire_mult);
    file.FPrintf("GAMEOPT_speed_comp=%d\n", GAMEOPT_speed_comp);
    // Only the last season is written, which matches Read keeping just one.
    if (const Season* season = GetCurrentSeason())
        season->Write(file, "[CAREERSEASON]");
    for (int32_t i = 0; i < mTrackStats.Count(); ++i)
    {
        const TrackStat* stat = mTrackStats.PeekAt(i);
        file.PutString("[PLAYERTRACKSTAT]\nTrackName=");
        PutCareerText(file, stat->Trackname.c_str());
        file.PutString("\nTrackFile=");
        PutCareerText(file, stat->TrackFile.c_str());
        file.FPrintf("\nTotalNumLaps=%d\nBestLapTime=%f\n", stat->TotalNumLaps,
                     static_cast<double>(stat->BestLapTime));
    }
    // A track record already ends its last line, so this adds an empty one, the kind of line at
    // which Read stops.
    file.PutString("\n");
}

// Returns how many lines or headers were recognised; Load takes 0 as the sign that the file is no
// career file. Values go straight into the members as their lines are met, while track records are
// gathered in blocks and merged at the end.
int32_t RaceCareer::Read(SmartFile& file)
{
    if (!file.IsOpen())
        return 0;
    // Lines the career took something from: a file that gives none is no career file.
    int32_t known = 0;
    std::vector<TrackStat*> blocks;
    TrackStat* block = nullptr;
    int32_t seasonsDropped = 0;
    int32_t blocksDropped = 0;
    FileLine line;
    std::string text;
    // Ends at the end of the input or at the first empty line; braces and comments are passed
    // over.
    for (int32_t kind = ReadCareerLine(file, line); kind >= 0 && kind != FILELINE_EMPTY;
         kind = ReadCareerLine(file, line))
    {
        if (kind == FILELINE_BRACE || kind == FILELINE_COMMENT)
            continue;
        if (std::strstr(line.mLine, "[CAREERSEASON]") != nullptr)
        {
            // Counted before the season is read, so a file with a broken season still passes as a
            // career file.
            ++known;
            Season* season = new Season;
            if (season->Read(file))
            {
                // A season that reads well replaces those before it; one that fails leaves them in
                // place. Three good seasons in a file drop 0, 1 and 1 entries in turn, so the
                // third stays and 2 are reported.
                seasonsDropped += mSeasons.Count();
                mSeasons.Clear();
                mSeasons.Append(season, true);
            }
            else
            {
                delete season;
            }
            continue;
        }
        if (std::strstr(line.mLine, "[PLAYERTRACKSTAT]") != nullptr)
        {
            ++known;
            // Cleared before the limit is checked, so the lines of a dropped record are not stored
            // in the record before it.
            block = nullptr;
            // The limit counts blocks as read, duplicates included, together with the records
            // already in the list.
            if (static_cast<int32_t>(blocks.size()) + mTrackStats.Count() >= CareerStats::kMaxRecords)
            {
                ++blocksDropped;
                continue;
            }
            block = new TrackStat;
            blocks.push_back(block);
            continue;
        }
        // Some keys are spelled here in other letter case than Write gives them, so reading a
        // saved file back depends on the match ignoring case.
        known += line.ReadLongs("ABORTEDSEASONS", &AbortedSeasons) ? 1 : 0;
        known += line.ReadLongs("TOTALLAPS", &TotalLaps) ? 1 : 0;
        known += line.ReadLongs("TOTALRACES", &TotalRaces) ? 1 : 0;
        known += line.ReadLongs("TOTALRACESWITHAI", &TotalRacesWithAI) ? 1 : 0;
        known += line.ReadLongs("TOTALPOINTSSCORED", &TotalPointsScored) ? 1 : 0;
        known += line.ReadLongs("TOTALCHAMPIONSHIPS", &TotalChampionships) ? 1 : 0;
        known += line.ReadLongs("TOTALWINS", &TotalWins) ? 1 : 0;
        known += line.ReadLongs("TOTALPOLES", &TotalPoles) ? 1 : 0;
        known += line.ReadLongs("TOTALLAPRECORDS", &TotalLapRecords) ? 1 : 0;
        known += line.ReadFloats("AVGSTARTPOSITION", &AvgStartPosition) ? 1 : 0;
        known += line.ReadFloats("AVGFINISHPOSITION", &AvgFinishPosition) ? 1 : 0;
        known += line.ReadFloats("AVGRACEDISTANCE", &AvgRaceDistance) ? 1 : 0;
        known += line.ReadFloats("AVGOPPONENTSTRENGTH", &AvgOpponentStrength) ? 1 : 0;
        known += line.ReadLongs("MECHFAIL_rate", &MECHFAIL_rate) ? 1 : 0;
        known += line.ReadLongs("RACECOND_reconnaissance", &RACECOND_reconnaissance) ? 1 : 0;
        known += line.ReadLongs("RACECOND_walkthrough", &RACECOND_walkthrough) ? 1 : 0;
        known += line.ReadFloats("RACECOND_safetycar_thresh", &RACECOND_safetycar_thresh) ? 1 : 0;
        known += line.ReadLongs("RACECOND_flag_rules", &RACECOND_flag_rules) ? 1 : 0;
        known += line.ReadLongs("RACECOND_weather", &RACECOND_weather) ? 1 : 0;
        // The member is a bool and ReadLongs fills an integer, hence the detour; any value but 0
        // counts as true.
        int32_t flag = 0;
        if (line.ReadLongs("RACECOND_timescaled_weather", &flag))
        {
            ++known;
            RACECOND_timescaled_weather = flag != 0;
        }
        known += line.ReadLongs("GAMEOPT_qualify_laps", &GAMEOPT_qualify_laps) ? 1 : 0;
        known += line.ReadLongs("GAMEOPT_race_laps", &GAMEOPT_race_laps) ? 1 : 0;
        known += line.ReadLongs("GAMEOPT_race_time", &GAMEOPT_race_time) ? 1 : 0;
        known += line.ReadFloats("GAMEOPT_race_length", &GAMEOPT_race_length) ? 1 : 0;
        known += line.ReadFloats("GAMEOPT_endurance_race_length", &GAMEOPT_endurance_race_length) ? 1 : 0;
        known += line.ReadLongs("GAMEOPT_opponents", &GAMEOPT_opponents) ? 1 : 0;
        known += line.ReadLongs("GAMEOPT_fuel_mult", &GAMEOPT_fuel_mult) ? 1 : 0;
        known += line.ReadLongs("GAMEOPT_tire_mult", &GAMEOPT_tire_mult) ? 1 : 0;
        known += line.ReadLongs("GAMEOPT_speed_comp", &GAMEOPT_speed_comp) ? 1 : 0;
        // Track keys count only after a [PLAYERTRACKSTAT] header that was accepted.
        if (block != nullptr)
        {
            known += line.ReadLongs("TotalNumLaps", &block->TotalNumLaps) ? 1 : 0;
            known += line.ReadFloats("BestLapTime", &block->BestLapTime) ? 1 : 0;
            if (line.ReadString("Trackname", text))
            {
                ++known;
                block->Trackname = text.c_str();
            }
            if (line.ReadString("TrackFile", text))
            {
                ++known;
                block->TrackFile = text.c_str();
            }
        }
    }
    // Offered from the last block to the first: of two blocks for one track the later wins.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
    {
        // Records already in mTrackStats also win over those from the file. Blocks A, B and C are
        // appended as C, B, A, and a block that is not appended has no other holder, so it is
        // deleted here.
        if (FindTrackStat((*it)->TrackFile.c_str()) != nullptr)
            delete *it;
        else
            mTrackStats.Append(*it, true);
    }
    ReportSkippedRecords("The career file", seasonsDropped, "earlier seasons");
    ReportSkippedRecords("The career file", blocksDropped, "track records");
    return known;
}

// With no seasons the index is -1; the methods here test the result for null before using it.
Season* RaceCareer::GetCurrentSeason() const
{
    return mSeasons.PeekAt(mSeasons.Count() - 1);
}

int32_t RaceCareer::AdvanceRaceProgress()
{
    Season* season = GetCurrentSeason();
    return season != nullptr ? season->ProcessSessionResults() : 0;
}

int32_t RaceCareer::GetCurrentRace() const
{
    const Season* season = GetCurrentSeason();
    return season != nullptr ? season->CurrentRace : -1;
}

// The 0 given without a season cannot be told from a season whose status is 0; GetCurrentRace,
// with its -1, makes that difference visible.
int32_t RaceCareer::GetCurrentSeasonStatus() const
{
    const Season* season = GetCurrentSeason();
    return season != nullptr ? season->SeasonStatus : 0;
}

// Tells two empty cases apart: -1 without a season, 0 with a season but no SceneOrder table in the
// game database.
int32_t RaceCareer::GetSeasonEventCount() const
{
    if (GetCurrentSeason() == nullptr)
        return -1;
    const DataNode* order = gGameDatabase.Find("SceneOrder");
    return order != nullptr ? order->CountChildren() : 0;
}

// Ignores letter case. Null is searched as an empty text, since a std::string must not be built
// from a null pointer.
TrackStat* RaceCareer::FindTrackStat(const char* trackFile)
{
    const std::string file = trackFile != nullptr ? trackFile : "";
    return mTrackStats.Find([&file](const TrackStat& stat)
                            { return platform::EqualsNoCase(stat.TrackFile.c_str(), file); });
}

// May call SelectScene, so callers must not count on the current scene staying the same. Null
// comes back if no scene is found.
TrackStat* RaceCareer::FindOrAddTrackStat(const char* sceneFile)
{
    if (FindTrackStat(sceneFile) == nullptr)
    {
        if (const SceneEntry* scene = SelectScene(sceneFile))
        {
            TrackStat* stat = new TrackStat;
            stat->Trackname = scene->mDescription;
            stat->TrackFile = scene->mPath;
            mTrackStats.Append(stat, true);
        }
    }
    // Searched again by the caller's text, though the new record holds the scene's own path: if
    // the two differ by more than letter case, the result is null.
    return FindTrackStat(sceneFile);
}

// Negative points lower the career total but are left out of the totals per difficulty group.
int32_t RaceCareer::AddPoints(int32_t points)
{
    TotalPointsScored += points;
    if (points > 0)
        mStats.TotalPointsScored[CurrentDifficultyGroup()] += points;
    return points;
}

void RaceCareer::IncrementChampionships()
{
    ++TotalChampionships;
    ++mStats.TotalChampionships[CurrentDifficultyGroup()];
}

// Does not raise TotalRaces; the race was already counted in Restart when it began.
void RaceCareer::AddFinishPosition(int32_t place)
{
    mStats.AddFinishPosition(place);
    AvgFinishPosition = RunningAverage(AvgFinishPosition, TotalRaces, static_cast<float>(place), 1.0f, 22.0f);
}

void RaceCareer::AddRaceStartPosition(int32_t position)
{
    mStats.AddRaceStartPosition(position);
    AvgStartPosition = StartPositionAverage(AvgStartPosition, TotalRaces, position, 22.0f);
}

void RaceCareer::AddRaceDistance(float fraction)
{
    mStats.AddRaceDistance(fraction);
    AvgRaceDistance = RunningAverage(AvgRaceDistance, TotalRaces, fraction * 100.0f, 5.0f, 100.0f);
}

void RaceCareer::AddOpponentStrength(float strength)
{
    mStats.AddOpponentStrength(strength);
    // Raised before the average below, which uses it as its count. It is separate from TotalRaces
    // so that races without opponents do not weigh on the strength.
    TotalRacesWithAI = CountOneMore(TotalRacesWithAI);
    AvgOpponentStrength = OpponentAverage(AvgOpponentStrength, TotalRacesWithAI, strength);
}

void RaceCareer::ClearSeasons()
{
    mSeasons.Clear();
}

// Reads the settings of the event at CurrentRace, so the answer changes as the season moves on.
const String* RaceCareer::GetCurrentSceneOrder() const
{
    Season* season = GetCurrentSeason();
    return season != nullptr ? season->ReadEventSettings(season->CurrentRace) : nullptr;
}

bool RaceCareer::PrepareNextEvent()
{
    Season* season = GetCurrentSeason();
    if (season == nullptr)
        return false;
    season->PrepareEvent();
    return true;
}

// Adds the session's laps to the totals, so a second call for the same session would count them
// twice. Laps and best times are booked for every kind of session, while places, wins and points
// follow only for a race the player finished. Nothing is booked during replay playback, which
// would count old laps again.
void RaceCareer::UpdateTrackStats()
{
    const Slot* player = gDynMan.PPlayerOrNull();
    if (player == nullptr || gReplayMan.GetMode() == kReplayPlayback)
        return;
    const Score& score = player->mScore;
    const int32_t group = CurrentDifficultyGroup();
    if (const SceneEntry* scene = gSceneList.GetCurrentEntry())
    {
        // Finding a record may make another scene current; the path is kept apart.
        const std::string path = scene->mPath;
        if (TrackStat* stat = FindOrAddTrackStat(path.c_str()))
            AddSessionLaps(*stat, score.mLaps, score.mBest[0]);
        // The career record above takes mBest[0], while the statistics take mValidBest and also
        // keep vehicle and difficulty group apart.
        if (TrackStat* stat = mStats.FindOrAddTrackStat(path.c_str(), player->mVehicleName, group))
            AddSessionLaps(*stat, score.mLaps, score.mValidBest);
    }
    TotalLaps += score.mLaps;
    if (score.mLaps > 0)
        mStats.TotalLaps[group] += score.mLaps;

    // The laps above are already booked, so a race that was not finished still adds its laps.
    if (!gGameState.IsRaceSession() || score.mFinishStatus == FINISH_DNF)
        return;
    AddFinishPosition(score.mPlace);
    if (score.mPlace == 1)
    {
        ++TotalWins;
        ++mStats.TotalWins[group];
    }
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    if (mode == SETTING_RACE || mode == SETTING_CHAMPIONSHIP)
    {
        // A disqualified player, or one with too few laps, gets 0 points. For the others share 0
        // means the full value, and the fraction is dropped: 4.5 adds 4.
        const bool scores = score.mFinishStatus != FINISH_DQ && score.mLaps >= LapsNeededToScore();
        AddPoints(scores ? static_cast<int32_t>(GetPoints(score.mPlace, 0)) : 0);
    }
}

// Books what is known at the start of a race: the start itself, the grid place, the opponents, the
// distance and a pole. It counts a race on each call, so it must run once per start.
void RaceCareer::Restart()
{
    DIALOG_ASSERT((gGameState.GetState() == GSTATE_RESTART) &&
                  "RaceCareer::Restart called when not in restart gamestate");
    const Slot* player = gDynMan.PPlayerOrNull();
    if (player == nullptr || gReplayMan.GetMode() == kReplayPlayback || !gGameState.IsRaceSession())
        return;
    const int32_t start = player->mScore.mStartPlace;
    const int32_t group = CurrentDifficultyGroup();
    // Both counts come before the averages below, which divide the new value in by them.
    TotalRaces = CountOneMore(TotalRaces);
    mStats.TotalRaces[group] = CountOneMore(mStats.TotalRaces[group]);
    AddRaceStartPosition(start);
    // Without opponents the strength is not recorded, so TotalRacesWithAI stays as it is.
    if (gPlrFile.GAMEOPT_opponents[SETTING_CURRENT].Get() > 0)
        AddOpponentStrength(static_cast<float>(gPlrFile.GAMEOPT_ai_driver_strength.Get()));
    // This is the race length set in the options, not the distance the player goes on to drive.
    AddRaceDistance(gPlrFile.GAMEOPT_race_length[SETTING_CURRENT].Get());
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    // The second race starts on a grid whose first eight are reversed: its pole is eighth.
    const bool pole = (gGameState.mSession == GSESS_RACE1 && start == 1) ||
                      (gGameState.mSession == GSESS_RACE2 && start == 8);
    // The start is counted in every settings mode, but a pole only in the race and championship
    // modes, as with points in UpdateTrackStats.
    if ((mode == SETTING_RACE || mode == SETTING_CHAMPIONSHIP) && pole)
    {
        ++TotalPoles;
        ++mStats.TotalPoles[group];
    }
}

} // namespace qorv
