/*
 * Saves a season as key=value lines followed by driver sections, reads it back, and moves it on
 * from one race to the next. Read hands each section to the driver record it names, so the records
 * consume their own lines from the same file. AdvanceRace acts on the state that Read or the race
 * flow left in the season and takes the race count from the game database.
 */
#include "app/Season.h"

#include "app/CareerText.h"
#include "app/GameDatabase.h"
#include "app/PlayerFile.h"
#include "engine/util/SmartFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qorv
{

namespace
{

constexpr int32_t kFirstRaceSession = 6;
constexpr int32_t kRepairSession = 7;
constexpr int32_t kOverallResultSession = 9;

} // namespace

Season::Season() = default;

void Season::Write(SmartFile& file, const char* header) const
{
    if (!file.IsOpen())
        return;
    if (header != nullptr)
        file.FPrintf("%s\n", header);
    file.FPrintf("SeasonStatus=%d\n", SeasonStatus);
    file.FPrintf("RaceSession=%d\n", RaceSession);
    file.FPrintf("RaceQuarter=%d\n", RaceQuarter);
    file.FPrintf("RaceOver=%d\n", RaceOver ? 1 : 0);
    file.FPrintf("CurrentRace=%d\n", CurrentRace);
    file.FPrintf("LoadState=%d\n", LoadState ? 1 : 0);
    mPlayer.Write(file, "[PLAYER]");
    for (int32_t i = 0; i < kMaxOpponents; ++i)
    {
        // Inactive records are left out, but the header keeps the array index, so record 7 is
        // written as [OPPONENT07] even if earlier ones are missing.
        if (!mOpponents[i].Active)
            continue;
        char opponentHeader[32];
        std::snprintf(opponentHeader, sizeof(opponentHeader), "%s%2.2d]", "[OPPONENT", i);
        mOpponents[i].Write(file, opponentHeader);
    }
    file.PutString("\n");
}

bool Season::Read(SmartFile& file)
{
    if (!file.IsOpen())
        return false;
    bool anyLine = false;
    FileLine line;
    // Stops at an empty line as well as at a negative kind. Opponents without a section in the
    // file keep what they held before.
    for (int32_t kind = ReadCareerLine(file, line); kind >= 0 && kind != FILELINE_EMPTY;
         kind = ReadCareerLine(file, line))
    {
        anyLine = true;
        if (kind == FILELINE_BRACE || kind == FILELINE_COMMENT)
            continue;
        if (const char* opponent = std::strstr(line.mLine, "[OPPONENT"))
        {
            // Base 10 is given explicitly so that a leading zero does not mean octal: "08]" yields
            // 8, and parsing stops at the bracket.
            const long index = std::strtol(opponent + std::strlen("[OPPONENT"), nullptr, 10);
            // A section outside the records is read into a scratch record and dropped, so
            // that its lines do not end up in the season.
            SeasonDriver scratch;
            SeasonDriver* driver =
                GetEntry(index >= 0 && index < kMaxOpponents ? static_cast<int32_t>(index) : -1);
            if (driver == nullptr)
            {
                scratch.Read(file);
                continue;
            }
            driver->Read(file);
            driver->SetCategory(false);
            continue;
        }
        if (std::strstr(line.mLine, "[PLAYER]") != nullptr)
        {
            mPlayer.Read(file);
            mPlayer.SetCategory(true);
            continue;
        }
        if (line.ReadLongs("SEASONSTATUS", &SeasonStatus))
            continue;
        line.ReadLongs("RACESESSION", &RaceSession);
        line.ReadLongs("RACEQUARTER", &RaceQuarter);
        int32_t value = 0;
        if (line.ReadLongs("RACEOVER", &value))
            RaceOver = value != 0;
        // An index outside -1 to kMaxRaces - 1 is ignored and the old value stays, which keeps
        // CurrentRace within the per-race arrays or at -1.
        if (line.ReadLongs("CURRENTRACE", &value) && value >= -1 && value < SeasonDriver::kMaxRaces)
            CurrentRace = value;
        if (line.ReadLongs("LOADSTATE", &value))
            LoadState = value == 1;
    }
    return anyLine;
}

SeasonDriver* Season::GetEntry(int32_t index)
{
    if (index < 0 || index >= kMaxOpponents)
        return nullptr;
    return &mOpponents[index];
}

int32_t Season::CountActive() const
{
    int32_t count = 0;
    for (const SeasonDriver& opponent : mOpponents)
        count += opponent.Active ? 1 : 0;
    return count;
}

void Season::AdvanceRace()
{
    // RaceOver is cleared at the end, so a second call for the same race changes nothing.
    if (!RaceOver)
        return;
    ++CurrentRace;
    const DataNode* order = gGameDatabase.Find("SceneOrder");
    const int32_t events = order != nullptr ? order->CountChildren() : 0;
    // The race count is capped so that a season never runs past the per-race arrays.
    int32_t raceCount = TwoRacesPerEvent ? 2 * events : events;
    if (raceCount > SeasonDriver::kMaxRaces)
        raceCount = SeasonDriver::kMaxRaces;
    // With two races in the event, session 6 leads to 7; any other case goes to 9.
    if (RaceSession == kFirstRaceSession && gPlrFile.RACECOND_races_in_event.Get() == 2)
        RaceSession = kRepairSession;
    else
        RaceSession = kOverallResultSession;
    // CurrentRace counts from 0 and was already raised above: with 3 events of two races each, the
    // season ends when it reaches 6. Without a SceneOrder node the count is 0, so any index from 0
    // up ends it.
    if (CurrentRace >= raceCount)
        SeasonStatus = kStatusOver;
    RaceOver = false;
    RaceQuarter = 0;
}

int32_t Season::ProcessSessionResults()
{
    // The drivers' session results and the standings are scored here once season scoring
    // exists.
    return 0;
}

} // namespace qorv
