/*
 * Keeps a player's statistics as counters and running averages in three difficulty groups, plus
 * two lists of lap records, and stores them as key=value text. Load opens a file and hands it to
 * Read, which takes the group values line by line and passes each record block to ReadTrackStat or
 * ReadDuelStat; Save runs Write, whose line order Read depends on. During play the Add methods
 * update the group that CurrentDifficultyGroup gives, through the free averaging functions. Those
 * averages divide by race counts, so a race has to be counted before its position or distance is
 * added; only AddOpponentStrength counts for itself.
 */
#include "app/player/CareerStats.h"

#include "app/player/CareerText.h"
#include "app/player/PlayerFile.h"
#include "app/player/RaceCareer.h"
#include "app/player/SceneList.h"
#include "engine/util/SmartFile.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "platform/AsciiCase.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace qorv
{

namespace
{

// Group order of the file, and each group's key prefix.
constexpr int32_t kFileGroups[CareerStats::kGroups] = {2, 1, 0};
// Indexed by group, not by file order. Group 2 has no prefix, so its "TotalLaps" is also the tail
// of "ProTotalLaps"; Read therefore compares whole keys.
constexpr const char* kGroupPrefix[CareerStats::kGroups] = {"Arcade", "Pro", ""};

float Limit(float value, float low, float high)
{
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

// Merge sort: the first half holds the smaller half of an odd count. Ties keep their order
// (the first half's head goes first unless the second's is before it), so that records equal
// in the order stay where they are and saving twice writes the same file.
void MergeSort(std::vector<TrackStat*>& items)
{
    // Ends the recursion: a list of one or none is already in order.
    if (items.size() < 2)
        return;
    std::vector<TrackStat*> first(items.begin(),
                                  items.begin() + static_cast<std::ptrdiff_t>(items.size() / 2));
    std::vector<TrackStat*> second(items.begin() + static_cast<std::ptrdiff_t>(items.size() / 2),
                                   items.end());
    MergeSort(first);
    MergeSort(second);
    size_t a = 0;
    size_t b = 0;
    for (TrackStat*& out : items)
    {
        // The test of b comes first so that second[b] is not read past its end. Once first is used
        // up the else branch takes what is left of second; the two halves together hold exactly as
        // many items as the loop fills.
        if (b >= second.size() || (a < first.size() && !second[b]->IsBefore(*first[a])))
            out = first[a++];
        else
            out = second[b++];
    }
}

// Goes back to the start of a line read after position (counted from the end of the header).
void SeekBack(SmartFile& file, int32_t position)
{
    // Seek counts from the start of the file, header included, so the header's size is added:
    // position 120 behind a header of 16 bytes becomes 136.
    file.Seek(position + file.GetHeader().mHeaderSize);
}

// Hands each line of a statistics block to take, up to the empty line that ends the block;
// a line that opens the next block is left for the caller to read again.
template <typename Take> void ReadBlock(SmartFile& file, Take take)
{
    // Marks the start of the line about to be read. It moves on only after a line has been taken,
    // so it still points at a '[' line when that line turns up.
    int32_t position = file.Tell();
    FileLine line;
    for (int32_t kind = ReadCareerLine(file, line); kind >= 0 && kind != FILELINE_EMPTY;
         kind = ReadCareerLine(file, line))
    {
        // Write puts no empty line between blocks, so this is how every block but the last ends.
        // Without the step back the next block's header would be lost to Read, and its lines with
        // it.
        if (line.mLine[0] == '[')
        {
            SeekBack(file, position);
            return;
        }
        take(line);
        position = file.Tell();
    }
}

} // namespace

const SceneEntry* SelectScene(const char* sceneFile)
{
    const int32_t index = gSceneList.FindIndexByFile(sceneFile);
    if (index < 0)
        return nullptr;
    // Finding a scene also changes the list's current one, so callers that only want to look
    // something up should expect this side effect.
    gSceneList.SetCurrent(index);
    return gSceneList.GetEntry(index);
}

// An option outside the range is pulled to the nearest group, -1 to 0 and 5 to 2, so the result
// can index the statistics arrays without another check.
int32_t CurrentDifficultyGroup()
{
    const int32_t group = gPlrFile.GAMEOPT_difficulty_type.Get();
    return group < 0 ? 0 : (group >= CareerStats::kGroups ? CareerStats::kGroups - 1 : group);
}

// The largest value is returned before the addition, which would overflow a signed integer. A
// count of -1 becomes 1 instead of 0, so the result can serve as a divisor.
int32_t CountOneMore(int32_t count)
{
    if (count == INT32_MAX)
        return count;
    return count + 1 != 0 ? count + 1 : 1;
}

// Rebuilds the old sum from the average and adds the new race: average 90, count 3 and strength
// 105 give (2 × 90 + 105) / 3 = 95. With count 1 the old average drops out entirely, so a first
// strength of 60 is stored as 70, the lower limit.
float OpponentAverage(float average, int32_t count, float strength)
{
    // count races now include this one; a count of 0 or less divides by 1.
    const float earlier = count > 1 ? static_cast<float>(count - 1) : 0.0f;
    const float divisor = count > 1 ? static_cast<float>(count) : 1.0f;
    return Limit((earlier * average + strength) / divisor, 70.0f, 120.0f);
}

// With average 5, count 4 and position 9 the result is (9 + 3 × 5) / 4 = 6. A count of 1 or less
// ignores the old average, which also keeps a count of 0 out of the division after the assertion
// has reported it.
float StartPositionAverage(float average, int32_t count, int32_t position, float high)
{
    DIALOG_ASSERT_TEXT(count != 0,
                       "!\"RaceCareer::AddRaceStartPosition called before IncrementTotalNumRaces\"");
    const float value = static_cast<float>(position);
    if (count <= 1)
        return Limit(value, 1.0f, high);
    const float n = static_cast<float>(count);
    return Limit((value + (n - 1.0f) * average) / n, 1.0f, high);
}

// Average 6, count 4 and value 2 give (6 × 3 + 2) / 4 = 5. Unlike OpponentAverage, a count of 1
// still adds the stored average, so the first race yields its own value only when that average is
// 0, as Reset leaves it.
float RunningAverage(float average, int32_t count, float value, float low, float high)
{
    // Before a race has been counted the count may be 0; it then divides by 1, never by 0.
    const float previousSum = count > 1 ? average * static_cast<float>(count - 1) : average;
    const float divisor = count > 1 ? static_cast<float>(count) : 1.0f;
    return Limit((previousSum + value) / divisor, low, high);
}

CareerStats::CareerStats()
{
    // Reset leaves BestChampResult alone, so the loop after it gives those entries their first
    // value.
    Reset();
    for (int32_t& best : BestChampResult)
        best = kNoChampResult;
}

void CareerStats::Reset()
{
    mTrackStats.Clear();
    mDuelStats.Clear();
    AbortedSeasons = 0;
    for (int32_t g = 0; g < kGroups; ++g)
    {
        TotalLaps[g] = 0;
        TotalRaces[g] = 0;
        TotalRacesWithAI[g] = 0;
        TotalPointsScored[g] = 0;
        TotalChampionships[g] = 0;
        TotalWins[g] = 0;
        TotalPoles[g] = 0;
        TotalLapRecords[g] = 0;
        CategoryWins[g] = 0;
        CategoryChampionships[g] = 0;
        CategoryPointsScored[g] = 0;
        // Zero lies below the lower limit of every average (1, 1, 5 and 70), so it marks a group
        // that has no race averaged in yet.
        AvgStartPosition[g] = 0.0f;
        AvgFinishPosition[g] = 0.0f;
        AvgRaceDistance[g] = 0.0f;
        AvgOpponentStrength[g] = 0.0f;
    }
}

bool CareerStats::Save(const char* path) const
{
    return SaveCareerText(path, [this](SmartFile& file) { Write(file, "[CAREER]"); });
}

// Nothing is emptied first: a key the file lacks keeps its present value, and records are added to
// those already in the lists.
void CareerStats::Load(const char* path)
{
    if (path == nullptr)
        return;
    SmartFile file;
    if (!file.ReadOpen(path, SFMODE_ASCII))
        return;
    const int32_t known = Read(file);
    // Closed before the count is judged, since the file at this path may then be set aside.
    file.Close();
    if (known == 0)
        SetUnreadCareerFileAside("The career statistics file", path, "the statistics start afresh");
}

void CareerStats::Write(SmartFile& file, const char* header) const
{
    if (!file.IsOpen())
        return;
    // A null header writes the statistics without a title line. Read needs none: a title holds no
    // key it knows and is passed over.
    if (header != nullptr)
        file.FPrintf("%s\n", header);
    file.FPrintf("AbortedSeasons=%d\n", AbortedSeasons);
    for (int32_t g : kFileGroups)
    {
        const char* p = kGroupPrefix[g];
        file.FPrintf("%sTotalLaps=%d\n", p, TotalLaps[g]);
        file.FPrintf("%sTotalRaces=%d\n", p, TotalRaces[g]);
        file.FPrintf("%sTotalRacesWithAI=%d\n", p, TotalRacesWithAI[g]);
        file.FPrintf("%sTotalPointsScored=%d\n", p, TotalPointsScored[g]);
        file.FPrintf("%sTotalChampionships=%d\n", p, TotalChampionships[g]);
        file.FPrintf("%sTotalWins=%d\n", p, TotalWins[g]);
        file.FPrintf("%sTotalPoles=%d\n", p, TotalPoles[g]);
        file.FPrintf("%sTotalLapRecords=%d\n", p, TotalLapRecords[g]);
        file.FPrintf("%sCategoryPointsScored=%d\n", p, CategoryPointsScored[g]);
        file.FPrintf("%sCategoryChampionships=%d\n", p, CategoryChampionships[g]);
        file.FPrintf("%sCategoryWins=%d\n", p, CategoryWins[g]);
        file.FPrintf("%sAvgStartPosition=%f\n", p, static_cast<double>(AvgStartPosition[g]));
        file.FPrintf("%sAvgFinishPosition=%f\n", p, static_cast<double>(AvgFinishPosition[g]));
        file.FPrintf("%sAvgRaceDistance=%f\n", p, static_cast<double>(AvgRaceDistance[g]));
        file.FPrintf("%sAvgOpponentStrength=%f\n", p, static_cast<double>(AvgOpponentStrength[g]));
        // The key carries no group prefix, so its place matters: it has to follow at least one of
        // its own group's lines and come before the next group's, or Read would store it under
        // another group.
        file.FPrintf("BestChampResult=%d\n", BestChampResult[g]);
    }
    for (int32_t i = 0; i < mTrackStats.Count(); ++i)
    {
        const TrackStat* stat = mTrackStats.PeekAt(i);
        file.PutString("[PLAYERTRACKSTAT]\nTrackName=");
        PutCareerText(file, stat->Trackname.c_str());
        file.PutString("\nTrackFile=");
        PutCareerText(file, stat->TrackFile.c_str());
        file.FPrintf("\nMode=%d\nCarDescription=", stat->Mode);
        PutCareerText(file, stat->CarDescription.c_str());
        file.FPrintf("\nTotalNumLaps=%d\nBestLapTime=%f\n", stat->TotalNumLaps,
                     static_cast<double>(stat->BestLapTime));
    }
    for (int32_t i = 0; i < mDuelStats.Count(); ++i)
    {
        const DuelStat* duel = mDuelStats.PeekAt(i);
        file.PutString("[DRIVERDUELSTAT]\nTrackFile=");
        PutCareerText(file, duel->TrackFile.c_str());
        file.FPrintf("\nDifficulty=%d\nBestLapTime=%f\n", duel->Difficulty,
                     static_cast<double>(duel->BestLapTime));
    }
    // The empty line ends the last record block or, when there are no records, the group
    // statistics. An empty line written any earlier would make Read stop there or cut a block
    // short.
    file.PutString("\n");
}

int32_t CareerStats::Read(SmartFile& file)
{
    if (!file.IsOpen())
        return 0;
    // Values and records taken: a file that gives none is no statistics file.
    int32_t known = 0;
    // The three BestChampResult lines share one key; each belongs to the group whose
    // statistics came last before it.
    int32_t group = 2;
    int32_t tracksDropped = 0;
    int32_t duelsDropped = 0;
    FileLine line;
    std::vector<char> keyBuffer;
    std::vector<const char*> keys;
    for (int32_t kind = ReadCareerLine(file, line); kind >= 0 && kind != FILELINE_EMPTY;
         kind = ReadCareerLine(file, line))
    {
        // These lines hold no statistics, so they are passed over and do not add to known.
        if (kind == FILELINE_BRACE || kind == FILELINE_COMMENT)
            continue;
        if (std::strstr(line.mLine, "[PLAYERTRACKSTAT]") != nullptr)
        {
            // Counted for the header alone, before the block is read, so a file whose records all
            // turn out to be duplicates or surplus still passes as a statistics file.
            ++known;
            ReadTrackStat(file, tracksDropped);
            continue;
        }
        if (std::strstr(line.mLine, "[DRIVERDUELSTAT]") != nullptr)
        {
            ++known;
            ReadDuelStat(file, duelsDropped);
            continue;
        }
        known += line.ReadLongs("AbortedSeasons", &AbortedSeasons) ? 1 : 0;
        // The line's keys, cut once from the whole line: a statistic not among them is not
        // searched for.
        const int32_t keyCount = line.SplitKeys(keyBuffer, keys);
        for (int32_t g : kFileGroups)
        {
            const std::string_view p = kGroupPrefix[g];
            const auto present = [&](std::string_view key)
            {
                return std::any_of(keys.data(), keys.data() + keyCount,
                                              [&](std::string_view k)
                                              {
                                                  // Equal length is checked first. It keeps
                                                  // "ProTotalLaps" (12 characters) from matching group
                                                  // 2's "TotalLaps" (9), and it guarantees that k is
                                                  // at least as long as the prefix, without which the
                                                  // second substr could throw.
                                                  return k.size() == p.size() + key.size() &&
                                                         platform::EqualsAsciiNoCase(k.substr(0, p.size()), p) &&
                                                         platform::EqualsAsciiNoCase(k.substr(p.size()), key);
                                              });
            };
            const auto integer = [&](const char* key, int32_t* value)
            {
                if (present(key) && line.ReadLongs((std::string(p) + key).c_str(), value))
                {
                    // Remembers whose statistics were read last, for the BestChampResult line that
                    // follows them. Only a value actually read moves it.
                    group = g;
                    ++known;
                }
            };
            const auto real = [&](const char* key, float* value)
            {
                if (present(key) && line.ReadFloats((std::string(p) + key).c_str(), value))
                {
                    group = g;
                    ++known;
                }
            };
            integer("TotalLaps", &TotalLaps[g]);
            integer("TotalRaces", &TotalRaces[g]);
            integer("TotalRacesWithAI", &TotalRacesWithAI[g]);
            integer("TotalPointsScored", &TotalPointsScored[g]);
            integer("TotalChampionships", &TotalChampionships[g]);
            integer("TotalWins", &TotalWins[g]);
            integer("TotalPoles", &TotalPoles[g]);
            integer("TotalLapRecords", &TotalLapRecords[g]);
            integer("CategoryPointsScored", &CategoryPointsScored[g]);
            integer("CategoryChampionships", &CategoryChampionships[g]);
            integer("CategoryWins", &CategoryWins[g]);
            real("AvgStartPosition", &AvgStartPosition[g]);
            real("AvgFinishPosition", &AvgFinishPosition[g]);
            real("AvgRaceDistance", &AvgRaceDistance[g]);
            real("AvgOpponentStrength", &AvgOpponentStrength[g]);
        }
        // In a file from Write the first such line follows the unprefixed keys and goes to group
        // 2, the next follows the "Pro" keys and goes to 1, the last to 0. One that precedes every
        // statistic also goes to group 2.
        known += line.ReadLongs("BestChampResult", &BestChampResult[group]) ? 1 : 0;
    }
    // One sort after the last block, since ReadTrackStat appends records in file order.
    SortTrackStats();
    ReportSkippedRecords(RaceCareer::kStatsFileName, tracksDropped, "track records");
    ReportSkippedRecords(RaceCareer::kStatsFileName, duelsDropped, "driver-duel records");
    return known;
}

// The whole block is read before the record is judged, so the file stands at the next block even
// when this one is discarded. A record with the same track, car and mode as one already listed is
// deleted without being counted as dropped, so the earlier one wins.
void CareerStats::ReadTrackStat(SmartFile& file, int32_t& dropped)
{
    TrackStat* stat = new TrackStat;
    ReadBlock(file,
              [stat](FileLine& line)
              {
                  std::string text;
                  line.ReadLongs("TotalNumLaps", &stat->TotalNumLaps);
                  line.ReadFloats("BestLapTime", &stat->BestLapTime);
                  line.ReadLongs("Mode", &stat->Mode);
                  if (line.ReadString("Trackname", text))
                      stat->Trackname = text.c_str();
                  if (line.ReadString("TrackFile", text))
                      stat->TrackFile = text.c_str();
                  if (line.ReadString("CarDescription", text))
                      stat->CarDescription = text.c_str();
              });
    // Tested before the duplicate search, so once the list is full each further block is counted
    // as dropped without walking up to 4096 records.
    if (mTrackStats.Count() >= kMaxRecords)
    {
        ++dropped;
        delete stat;
    }
    else if (FindTrackStat(stat->TrackFile.c_str(), stat->CarDescription.c_str(), stat->Mode) != nullptr)
    {
        delete stat;
    }
    else
    {
        mTrackStats.Append(stat, true);
    }
}

// A record without a track file could not be looked up by name, so it is deleted and not counted
// as dropped, even when the list is full.
void CareerStats::ReadDuelStat(SmartFile& file, int32_t& dropped)
{
    DuelStat* duel = new DuelStat;
    ReadBlock(file,
              [duel](FileLine& line)
              {
                  std::string text;
                  line.ReadFloats("BestLapTime", &duel->BestLapTime);
                  line.ReadLongs("Difficulty", &duel->Difficulty);
                  if (line.ReadString("TrackFile", text))
                      duel->TrackFile = text.c_str();
              });
    if (duel->TrackFile.c_str()[0] != '\0' && mDuelStats.Count() >= kMaxRecords)
    {
        ++dropped;
        delete duel;
    }
    else if (duel->TrackFile.c_str()[0] != '\0')
    {
        mDuelStats.Append(duel, true);
    }
    else
    {
        delete duel;
    }
}

TrackStat* CareerStats::FindTrackStat(const char* trackFile, const char* carDescription, int32_t mode)
{
    // A null name is searched for as an empty one; building a std::string straight from null is
    // undefined.
    const std::string file = trackFile != nullptr ? trackFile : "";
    const std::string car = carDescription != nullptr ? carDescription : "";
    return mTrackStats.Find(
        [&](const TrackStat& stat)
        {
            return stat.Mode == mode && platform::EqualsNoCase(stat.TrackFile.c_str(), file) &&
                   platform::EqualsNoCase(stat.CarDescription.c_str(), car);
        });
}

// The scene list is consulted, and its current scene changed, only when no record exists yet. The
// name and path come from the scene entry, not from the caller. Sorting moves the records within
// the list without recreating them, and the final search returns null when the scene was unknown.
TrackStat* CareerStats::FindOrAddTrackStat(const char* trackFile, const char* carDescription, int32_t mode)
{
    if (FindTrackStat(trackFile, carDescription, mode) == nullptr)
    {
        if (const SceneEntry* scene = SelectScene(trackFile))
        {
            TrackStat* stat = new TrackStat;
            stat->Trackname = scene->mDescription;
            stat->TrackFile = scene->mPath;
            stat->CarDescription = carDescription != nullptr ? carDescription : "";
            stat->Mode = mode;
            mTrackStats.Append(stat, true);
        }
    }
    SortTrackStats();
    return FindTrackStat(trackFile, carDescription, mode);
}

// Records are stored without an extension, so the argument loses its own before the comparison:
// "oval.trk" and "oval" find the same record.
DuelStat* CareerStats::FindDuelStat(const char* name)
{
    const std::string file = WithoutExtension(name);
    return mDuelStats.Find([&file](const DuelStat& duel)
                           { return platform::EqualsNoCase(duel.TrackFile.c_str(), file); });
}

// Unlike FindOrAddTrackStat this does not ask the scene list, so a name it does not know gets a
// record too. The list takes the new record over, and the caller must not delete it.
DuelStat* CareerStats::FindOrAddDuelStat(const char* name)
{
    if (DuelStat* duel = FindDuelStat(name))
        return duel;
    DuelStat* duel = new DuelStat;
    duel->TrackFile = WithoutExtension(name).c_str();
    mDuelStats.Append(duel, true);
    return duel;
}

// TotalRaces has to include this race already. With 5 races counted, an average of 4 and place 9,
// the result is (4 × 4 + 9) / 5 = 5.
void CareerStats::AddFinishPosition(int32_t place)
{
    const int32_t g = CurrentDifficultyGroup();
    AvgFinishPosition[g] =
        RunningAverage(AvgFinishPosition[g], TotalRaces[g], static_cast<float>(place), 1.0f, 56.0f);
}

// Called before the group's first race is counted, this trips the assertion in
// StartPositionAverage.
void CareerStats::AddRaceStartPosition(int32_t position)
{
    const int32_t g = CurrentDifficultyGroup();
    AvgStartPosition[g] = StartPositionAverage(AvgStartPosition[g], TotalRaces[g], position, 56.0f);
}

// The fraction becomes a percentage, 0.5 giving 50. The limits apply to the average and not to the
// single race: a first race of 0.02 counts as 2 and is stored as 5.
void CareerStats::AddRaceDistance(float fraction)
{
    const int32_t g = CurrentDifficultyGroup();
    AvgRaceDistance[g] = RunningAverage(AvgRaceDistance[g], TotalRaces[g], fraction * 100.0f, 5.0f, 100.0f);
}

void CareerStats::AddOpponentStrength(float strength)
{
    const int32_t g = CurrentDifficultyGroup();
    // Raised first because OpponentAverage expects a count that includes this race. Each call
    // counts one race, so a second call for the same race would count it twice.
    TotalRacesWithAI[g] = CountOneMore(TotalRacesWithAI[g]);
    AvgOpponentStrength[g] = OpponentAverage(AvgOpponentStrength[g], TotalRacesWithAI[g], strength);
}

void CareerStats::SortTrackStats()
{
    std::vector<TrackStat*> items;
    // Find serves as a walk over the list here: the callback collects each record and returns
    // false, so the search does not stop early. Collecting first also means that the list is not
    // changed while it is being walked.
    mTrackStats.Find(
        [&items](TrackStat& stat)
        {
            items.push_back(&stat);
            return false;
        });
    MergeSort(items);
    // The false keeps the records alive while they are out of the list, as the same pointers are
    // appended again below in sorted order. Pointers to records that callers hold therefore stay
    // valid across a sort.
    for (TrackStat* stat : items)
        mTrackStats.Remove(stat, false);
    for (TrackStat* stat : items)
        mTrackStats.Append(stat, true);
}

} // namespace qorv
