// Fuzz target for the career file (with its season section) and "Career.blt". The input is
// used twice. Read as a file of each kind, it loads without reading past a buffer, and what
// the records then write reads back into records that write the same bytes. Taken as the seed
// of random records, with texts around and beyond the lengths the lines once broke at, those
// records written out read back to the same values.
//
// The app tests include this file and run it over tests/fuzz/seeds/career and fixed mutations
// of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/player/CareerText.h"
#include "app/player/RaceCareer.h"
#include "engine/util/SmartFile.h"
#include "platform/DataPath.h"
#include "support/FileBytes.h"
#include "support/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace
{

using test::ReadAll;

using qorv::CareerStats;
using qorv::DuelStat;
using qorv::RaceCareer;
using qorv::Season;
using qorv::SeasonDriver;
using qorv::TrackStat;

template <class T> std::string WriteFile(T& records, const std::string& path)
{
    SmartFile file;
    if (!file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false, false))
        std::abort();
    records.Write(file, "[CAREER]");
    if (!file.Close())
        std::abort();
    return ReadAll(path);
}

template <class T> void ReadFile(T& records, const std::string& path)
{
    SmartFile file;
    if (file.ReadOpen(path.c_str(), SFMODE_ASCII))
        records.Read(file);
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Random records from one seed.
class Maker
{
public:
    explicit Maker(uint32_t seed) : mRandom(seed) {}

    int32_t Number() { return static_cast<int32_t>(mRandom()); }
    int32_t Below(int32_t limit) { return static_cast<int32_t>(mRandom() % static_cast<uint32_t>(limit)); }
    // Quarters print exactly with six decimals.
    float Real() { return static_cast<float>(Below(4000001) - 2000000) / 4.0f; }

    // A text of a length around the ones that matter: short, about 255 and 512 with its key,
    // up to beyond what a line holds. quoted texts keep their case and may hold blanks. At most
    // two texts of a record set are long ones: each long text costs a read and a write of
    // a line of its length, and every field taking them made an input slow.
    std::string Text(bool quoted)
    {
        static const size_t kLengths[] = {0,   1,   12,  240, 244, 245, 246, 250, 300, 448, 500, 511,
                                          512, 600, 5000, qorv::kMaxCareerText, qorv::kMaxCareerText + 40};
        constexpr size_t kLong = 5000;
        size_t length = kLengths[static_cast<size_t>(Below(static_cast<int32_t>(std::size(kLengths))))];
        if (length >= kLong && mLongTexts++ >= 2)
            length = kLengths[static_cast<size_t>(Below(14))];
        // A random run of a block made once: drawing each character cost most of an input's time.
        const std::string& block = Block(quoted);
        std::string text = block.substr(static_cast<size_t>(Below(static_cast<int32_t>(block.size() - length))), length);
        // Blanks at either end are not part of a line's value.
        while (!text.empty() && text.back() == ' ')
            text.back() = 'x';
        if (!text.empty() && text.front() == ' ')
            text.front() = 'x';
        return text;
    }

    void Driver(SeasonDriver& driver)
    {
        driver.Name = Text(true).c_str();
        driver.VehFile = Text(true).c_str();
        driver.RCDFile = Text(true).c_str();
        const int32_t races = Below(SeasonDriver::kMaxRaces + 1);
        for (int32_t race = 0; race < races; ++race)
        {
            driver.FinishPosition[race] = Below(60);
            driver.FinishPoints[race] = Real();
            driver.CategoryFinishPosition[race] = Number();
            driver.CategoryFinishPoints[race] = Real();
            driver.EventPosition[race] = Number();
        }
        driver.SeasonPoints = Real();
        driver.PointsPosition = Number();
        driver.CategorySeasonPoints = Real();
        driver.CategoryPointsPosition = Number();
        driver.PolesTaken = Number();
        driver.OriginalGridPosition = Number();
        driver.CurrentGridPosition = Number();
        driver.TempGridPosition = Number();
        driver.WeightPenalty = Number();
        driver.PointsPenalty = Number();
        driver.LastRaceDQ = Below(2) == 1;
        driver.LastRaceLapsDown = Number();
        driver.ControlType = Number();
    }

    TrackStat* Track(int32_t index)
    {
        TrackStat* stat = new TrackStat;
        // Records are told apart by their track file: each begins with its own number.
        stat->TrackFile = (std::to_string(index) + "_" + Text(false)).c_str();
        stat->Trackname = Text(false).c_str();
        stat->CarDescription = Text(false).c_str();
        stat->Mode = Below(4);
        stat->TotalNumLaps = Number();
        stat->BestLapTime = Real();
        return stat;
    }

private:
    // Random characters of the alphabet, twice as many as the longest text.
    static const std::string& Block(bool quoted)
    {
        static const std::string kPlain = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.\\-";
        static const std::string kQuoted = kPlain + "abcdefghijklmnopqrstuvwxyz ";
        const auto make = [](const std::string& alphabet)
        {
            std::mt19937 random(20261225);
            std::string block(2 * (qorv::kMaxCareerText + 40), ' ');
            for (char& c : block)
                c = alphabet[random() % alphabet.size()];
            return block;
        };
        static const std::string sPlain = make(kPlain);
        static const std::string sQuoted = make(kQuoted);
        return quoted ? sQuoted : sPlain;
    }

    std::mt19937 mRandom;
    int32_t mLongTexts = 0;
};

// What a text comes back as: cut to what a line holds, upper-cased unless it was quoted.
std::string Stored(const char* text, bool quoted)
{
    std::string stored(text);
    if (stored.size() > qorv::kMaxCareerText)
        stored.resize(qorv::kMaxCareerText);
    if (!quoted)
    {
        for (char& c : stored)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return stored;
}

bool SameText(const char* written, const char* read, bool quoted)
{
    return Stored(written, quoted) == std::string(read);
}

void CompareDrivers(const SeasonDriver& a, const SeasonDriver& b)
{
    Check(SameText(a.Name.c_str(), b.Name.c_str(), true) &&
          SameText(a.VehFile.c_str(), b.VehFile.c_str(), true) &&
          SameText(a.RCDFile.c_str(), b.RCDFile.c_str(), true));
    for (int32_t race = 0; race < SeasonDriver::kMaxRaces; ++race)
    {
        const bool run = a.FinishPosition[race] >= 0;
        Check(b.FinishPosition[race] == a.FinishPosition[race] || !run);
        if (!run)
            break;
        Check(b.FinishPoints[race] == a.FinishPoints[race] &&
              b.CategoryFinishPosition[race] == a.CategoryFinishPosition[race] &&
              b.CategoryFinishPoints[race] == a.CategoryFinishPoints[race] &&
              b.EventPosition[race] == a.EventPosition[race]);
    }
    Check(a.SeasonPoints == b.SeasonPoints && a.PointsPosition == b.PointsPosition &&
          a.CategorySeasonPoints == b.CategorySeasonPoints &&
          a.CategoryPointsPosition == b.CategoryPointsPosition && a.PolesTaken == b.PolesTaken &&
          a.OriginalGridPosition == b.OriginalGridPosition &&
          a.CurrentGridPosition == b.CurrentGridPosition && a.TempGridPosition == b.TempGridPosition &&
          a.WeightPenalty == b.WeightPenalty && a.PointsPenalty == b.PointsPenalty &&
          a.LastRaceDQ == b.LastRaceDQ && a.LastRaceLapsDown == b.LastRaceLapsDown &&
          a.ControlType == b.ControlType && a.Active == b.Active);
}

void CompareTracks(const TrackStat& a, const TrackStat& b, bool withCar)
{
    Check(SameText(a.TrackFile.c_str(), b.TrackFile.c_str(), false) &&
          SameText(a.Trackname.c_str(), b.Trackname.c_str(), false) && a.TotalNumLaps == b.TotalNumLaps &&
          a.BestLapTime == b.BestLapTime);
    Check(!withCar ||
          (SameText(a.CarDescription.c_str(), b.CarDescription.c_str(), false) && a.Mode == b.Mode));
}

// Random records written and read back compare equal, texts as the files keep them.
void CheckRandomRecords(uint32_t seed, const std::string& folder)
{
    Maker make(seed);
    RaceCareer career;
    career.TotalLaps = make.Number();
    career.AvgRaceDistance = make.Real();
    career.GAMEOPT_race_length = make.Real();
    career.GAMEOPT_speed_comp = make.Number();
    Season* season = new Season;
    season->SeasonStatus = make.Number();
    season->RaceSession = make.Number();
    season->RaceQuarter = make.Number();
    season->RaceOver = make.Below(2) == 1;
    season->CurrentRace = make.Below(SeasonDriver::kMaxRaces + 1) - 1;
    season->LoadState = make.Below(2) == 1;
    make.Driver(*season->GetPlayerEntry());
    for (int32_t i = 0; i < Season::kMaxOpponents; ++i)
    {
        if (make.Below(8) != 0)
            continue;
        make.Driver(*season->GetEntry(i));
        season->GetEntry(i)->Active = true;
    }
    career.mSeasons.Append(season, true);
    const int32_t tracks = make.Below(6);
    for (int32_t i = 0; i < tracks; ++i)
        career.mTrackStats.Append(make.Track(i), true);

    RaceCareer careerBack;
    WriteFile(career, folder + "/random.bch");
    ReadFile(careerBack, folder + "/random.bch");
    Check(careerBack.TotalLaps == career.TotalLaps && careerBack.AvgRaceDistance == career.AvgRaceDistance &&
          careerBack.GAMEOPT_race_length == career.GAMEOPT_race_length &&
          careerBack.GAMEOPT_speed_comp == career.GAMEOPT_speed_comp);
    Season* back = careerBack.GetCurrentSeason();
    Check(back != nullptr && back->SeasonStatus == season->SeasonStatus &&
          back->RaceSession == season->RaceSession && back->RaceQuarter == season->RaceQuarter &&
          back->RaceOver == season->RaceOver && back->CurrentRace == season->CurrentRace &&
          back->LoadState == season->LoadState);
    CompareDrivers(*season->GetPlayerEntry(), *back->GetPlayerEntry());
    for (int32_t i = 0; i < Season::kMaxOpponents; ++i)
    {
        if (season->GetEntry(i)->Active)
            CompareDrivers(*season->GetEntry(i), *back->GetEntry(i));
        else
            Check(!back->GetEntry(i)->Active);
    }
    // The blocks come back last first.
    Check(careerBack.mTrackStats.Count() == tracks);
    for (int32_t i = 0; i < tracks; ++i)
        CompareTracks(*career.mTrackStats.PeekAt(i), *careerBack.mTrackStats.PeekAt(tracks - 1 - i), false);

    CareerStats stats;
    stats.AbortedSeasons = make.Number();
    for (int32_t g = 0; g < CareerStats::kGroups; ++g)
    {
        stats.TotalLaps[g] = make.Number();
        stats.CategoryWins[g] = make.Number();
        stats.AvgOpponentStrength[g] = make.Real();
        stats.BestChampResult[g] = make.Number();
    }
    for (int32_t i = 0; i < tracks; ++i)
        stats.mTrackStats.Append(make.Track(i), true);
    stats.SortTrackStats();
    for (int32_t i = 0; i < tracks; ++i)
    {
        DuelStat* duel = new DuelStat;
        duel->TrackFile = (std::to_string(i) + make.Text(false)).c_str();
        duel->Difficulty = make.Number();
        duel->BestLapTime = make.Real();
        stats.mDuelStats.Append(duel, true);
    }
    CareerStats statsBack;
    WriteFile(stats, folder + "/random.blt");
    ReadFile(statsBack, folder + "/random.blt");
    Check(statsBack.AbortedSeasons == stats.AbortedSeasons);
    for (int32_t g = 0; g < CareerStats::kGroups; ++g)
        Check(statsBack.TotalLaps[g] == stats.TotalLaps[g] &&
              statsBack.CategoryWins[g] == stats.CategoryWins[g] &&
              statsBack.AvgOpponentStrength[g] == stats.AvgOpponentStrength[g] &&
              statsBack.BestChampResult[g] == stats.BestChampResult[g]);
    Check(statsBack.mTrackStats.Count() == tracks && statsBack.mDuelStats.Count() == tracks);
    for (int32_t i = 0; i < tracks; ++i)
    {
        CompareTracks(*stats.mTrackStats.PeekAt(i), *statsBack.mTrackStats.PeekAt(i), true);
        const DuelStat& a = *stats.mDuelStats.PeekAt(i);
        const DuelStat& b = *statsBack.mDuelStats.PeekAt(i);
        Check(SameText(a.TrackFile.c_str(), b.TrackFile.c_str(), false) && a.Difficulty == b.Difficulty &&
              a.BestLapTime == b.BestLapTime);
    }
}

// Any bytes read as either file: what is read writes a file that reads back to the same.
void CheckFileReaders(const std::string& input, const std::string& folder)
{
    const std::string path = folder + "/input.txt";
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(input.data(), 1, input.size(), file);
        std::fclose(file);
    }
    // A load and a save turn the order of the career's track blocks round; twice is the same.
    RaceCareer first;
    ReadFile(first, path);
    const std::string once = WriteFile(first, folder + "/once.bch");
    RaceCareer second;
    ReadFile(second, folder + "/once.bch");
    WriteFile(second, folder + "/twice.bch");
    RaceCareer third;
    ReadFile(third, folder + "/twice.bch");
    Check(WriteFile(third, folder + "/thrice.bch") == once);

    CareerStats stats;
    ReadFile(stats, path);
    const std::string statsOnce = WriteFile(stats, folder + "/once.blt");
    CareerStats statsAgain;
    ReadFile(statsAgain, folder + "/once.blt");
    Check(WriteFile(statsAgain, folder + "/twice.blt") == statsOnce);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One folder for the process: the folder searches keep a listing of every folder they
    // look into, so a folder made for each input grew that list by one an input.
    static const std::string folder = test::MakeFuzzFolder("chicane-career-fuzz", {});
    if (folder.empty())
        return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    CheckFileReaders(input, folder);
    uint32_t seed = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        seed = (seed ^ data[i]) * 16777619u;
    CheckRandomRecords(seed, folder);
    return 0;
}
