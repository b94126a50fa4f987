/*
 * Saves and restores a championship season as text, moves it from session to session, and loads an
 * event's settings from the game database. Write and Read mirror each other: driver sections are
 * nested in the season and end with a blank line each, and one further blank line ends the season.
 * AdvanceSession drives the progress; when a race ends it scores the session, which sets RaceOver,
 * and AdvanceRace counts the race only while that flag is set. ReadEventSettings fills the event
 * fields from the database, the scene list and the championship options in the player file.
 */
#include "app/player/Season.h"

#include "app/core/DataNumber.h"
#include "app/core/GameTypes.h"
#include "app/player/CareerText.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "engine/util/SmartFile.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace qorv
{

namespace
{

// Whether value is the beginning of word (the whole of value, any case).
bool BeginsWordNoCase(const char* word, const char* value)
{
    // The database may shorten a start mode: "form" fits both formation words, so the order of the
    // caller's tests decides. An empty value would begin every word, which is why the caller rules
    // it out first.
    const std::string_view text(word);
    const size_t length = std::strlen(value);
    return length <= text.size() && platform::EqualsNoCase(text.substr(0, length), value);
}

// The integer of a top-level key; false when the key is missing.
bool DatabaseInt(const char* key, int32_t& out)
{
    const char* value = gGameDatabase.GetValue(key);
    if (value == nullptr)
        return false;
    // out is written only when the key exists; otherwise it keeps the caller's earlier number.
    out = ReadDataInteger(key, value).value;
    return true;
}

// A missing key resets the option instead of leaving it alone, so a value set for an earlier
// custom championship does not carry over. value is ignored in that case.
template <class Field> void OverrideOrReset(Field& field, bool present, typename Field::ValueType value)
{
    if (present)
        field.Set(value);
    else
        field.Reset();
}

// A custom championship brings its own race conditions.
void ApplyCustomRaceConditions()
{
    int32_t value = 0;
    // Each lookup is a statement of its own because the order in which call arguments are
    // evaluated is not fixed: inside the call below, value could be read before it is filled.
    bool present = DatabaseInt("Full Course Yellows", value);
    OverrideOrReset(gPlrFile.RACECOND_full_course_yellows[SETTING_CHAMPIONSHIP], present, value != 0 ? 1 : 0);
    present = DatabaseInt("Flag Rules", value);
    OverrideOrReset(gPlrFile.RACECOND_flag_rules[SETTING_CHAMPIONSHIP], present, value);
    present = DatabaseInt("Time Scaled Weather", value);
    OverrideOrReset(gPlrFile.RACECOND_timescaled_weather[SETTING_CHAMPIONSHIP], present, value != 0 ? 1 : 0);
    const char* threshold = gGameDatabase.GetValue("Safetycar Threshold");
    // Arguments are evaluated before the call, so the null test is needed here as well as in
    // present.
    OverrideOrReset(gPlrFile.RACECOND_safetycar_thresh[SETTING_CHAMPIONSHIP], threshold != nullptr,
                    threshold != nullptr ? ReadDataFloat("Safetycar Threshold", threshold).value : 0.0f);
    present = DatabaseInt("Fuel Multiplier", value);
    OverrideOrReset(gPlrFile.GAMEOPT_fuel_mult[SETTING_CHAMPIONSHIP], present, value);
    present = DatabaseInt("Tire Multiplier", value);
    OverrideOrReset(gPlrFile.GAMEOPT_tire_mult[SETTING_CHAMPIONSHIP], present, value);
}

// missing lets the caller tell an absent setting from a stored 0.
int32_t ChildInt(const DataNode& event, const char* name, int32_t missing)
{
    const DataNode* child = event.FindChild(name);
    return child != nullptr ? ReadDataInteger(name, child->GetValue()).value : missing;
}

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
        // Inactive records are skipped but the index goes into the header, so gaps survive a save:
        // opponents 0 and 5 become "[OPPONENT00]" and "[OPPONENT05]", and each returns to its own
        // record.
        if (!mOpponents[i].Active)
            continue;
        char opponentHeader[32];
        std::snprintf(opponentHeader, sizeof(opponentHeader), "%s%2.2d]", "[OPPONENT", i);
        mOpponents[i].Write(file, opponentHeader);
    }
    // The last driver section already ended with its own blank line; this second one is what stops
    // the loop in Read.
    file.PutString("\n");
}

bool Season::Read(SmartFile& file)
{
    if (!file.IsOpen())
        return false;
    bool anyLine = false;
    FileLine line;
    for (int32_t kind = ReadCareerLine(file, line); kind >= 0 && kind != FILELINE_EMPTY;
         kind = ReadCareerLine(file, line))
    {
        anyLine = true;
        if (kind == FILELINE_BRACE || kind == FILELINE_COMMENT)
            continue;
        if (const char* opponent = std::strstr(line.mLine, "[OPPONENT"))
        {
            // The number follows the tag directly, so "[OPPONENT07]" gives 7.
            const int32_t index = ReadInteger(opponent + std::strlen("[OPPONENT")).value;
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
            // The driver's Read consumes the section with its blank line, so this loop goes on at
            // the next header. Fields the section does not mention keep the values the record had
            // before.
            driver->Read(file);
            // The category depends on VehFile, so it can be worked out only after the section is
            // read.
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
        // Goes through value first, because CurrentRace is used as an index into the per-race
        // arrays and a number out of range must not reach it.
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
    // The player has a separate record and is not counted.
    for (const SeasonDriver& opponent : mOpponents)
        count += opponent.Active ? 1 : 0;
    return count;
}

void Season::AdvanceRace()
{
    if (!RaceOver)
        return;
    const DataNode* order = gGameDatabase.Find("SceneOrder");
    // Without a "SceneOrder" the race count is 0, so the season is over at the first race counted.
    const int32_t events = order != nullptr ? order->CountChildren() : 0;
    // The race count is capped so that a season never runs past the per-race arrays.
    int32_t raceCount = TwoRacesPerEvent ? 2 * events : events;
    if (raceCount > SeasonDriver::kMaxRaces)
        raceCount = SeasonDriver::kMaxRaces;
    // The first race of a two-race event leads on to the second by way of the repair session; any
    // other race ends the event.
    if (RaceSession == GSESS_RACE1 && gPlrFile.RACECOND_races_in_event.Get() == 2)
        RaceSession = GSESS_REPAIR;
    else
        RaceSession = GSESS_OVERALLRESULT;
    // With 10 events of two races, raceCount is 20: after race 18 the season goes on with race 19,
    // and after race 19 next is 20 and the season is over.
    const int32_t next = CurrentRace + 1;
    if (next >= raceCount)
        SeasonStatus = kStatusOver;
    // The race number stays an index of the per-race arrays, and so one the reader takes back:
    // after the last of 48 races the season is over at race 47.
    CurrentRace = next < SeasonDriver::kMaxRaces ? next : SeasonDriver::kMaxRaces - 1;
    // Clearing the flag makes a second call do nothing, so a race cannot be counted twice.
    RaceOver = false;
    RaceQuarter = 0;
}

void Season::AdvanceSession()
{
    switch (RaceSession)
    {
    case GSESS_PRACTICE1:
    case GSESS_PRACTICE2:
    case GSESS_QUALIFY:
    case GSESS_QUALIFY2:
    case GSESS_WARMUP:
    case GSESS_REPAIR:
        // Stepping by one relies on the numeric order of the session constants.
        ++RaceSession;
        break;
    case GSESS_RACE1:
    case GSESS_RACE2:
        // Must come before AdvanceRace, which returns at once unless RaceOver has been set and
        // which moves CurrentRace on.
        ProcessSessionResults();
        AdvanceRace();
        break;
    case GSESS_OVERALLRESULT:
        RaceSession = GSESS_PRACTICE1;
        break;
    default:
        break;
    }
    // A flag left set would keep ProcessSessionResults from recording the next session.
    RaceOver = false;
}

const String* Season::ReadEventSettings(int32_t race)
{
    if (std::strstr(gPlrFile.GAMEOPT_champgdb.Get().c_str(), "Custom") != nullptr)
        ApplyCustomRaceConditions();

    const char* startMode = gGameDatabase.GetValue("StartMode");
    // A value that fits none of the words leaves StartMode as it was.
    if (startMode != nullptr && startMode[0] != '\0')
    {
        if (BeginsWordNoCase("StandingStart", startMode))
            StartMode = GSTART_STANDING;
        else if (BeginsWordNoCase("FormationRollingStart", startMode))
            StartMode = GSTART_ROLLING;
        else if (BeginsWordNoCase("FormationStandingStart", startMode))
            StartMode = GSTART_FORMATION;
    }

    // The returns below leave the event fields from an earlier call in place, although StartMode
    // may already have changed.
    const DataNode* event = FindEventNode(race);
    if (event == nullptr)
        return nullptr;
    const DataNode* eventEntry = gSceneList.GetSeasonRaceEntry(event->GetName());
    DIALOG_ASSERT(eventEntry != 0);
    if (eventEntry == nullptr)
        return nullptr;

    gSceneList.FindByDescription(event->GetName());
    if (const SceneEntry* scene = gSceneList.GetCurrentEntry())
    {
        mEventSceneName.Assign(scene->mDescription);
        mEventSceneFile.Assign(scene->mPath);
    }

    if (const DataNode* special = event->FindChild("SpecialEvent"))
    {
        const char* flags = special->GetValue();
        // One value can carry several flags, since each word is searched for on its own. A flag
        // already set stays set, so ReadRaceEventSettings clears them all beforehand.
        Continue = Continue || StrIStr(flags, "CONTINUE") != nullptr;
        DiscardDamaged = DiscardDamaged || StrIStr(flags, "DISCARDDAMAGED") != nullptr;
        NoPoints = NoPoints || StrIStr(flags, "NOPOINTS") != nullptr;
        LapsAdded = LapsAdded || StrIStr(flags, "LAPSADDED") != nullptr;
        DoublePoints = DoublePoints || StrIStr(flags, "DOUBLEPOINTS") != nullptr;
        Endurance = Endurance || StrIStr(flags, "ENDURANCE") != nullptr;
    }
    QualifyLaps = ChildInt(*event, "QualifyLaps", -1);
    QualifyTime = ChildInt(*event, "QualifyTime", -1);
    RaceLaps = ChildInt(*event, "RaceLaps", -1);
    RaceTime = ChildInt(*event, "RaceTime", -1);
    Weather = ChildInt(*event, "Weather", 0);
    // The event's own mode overrides the database-wide one. Here the full word is needed in exact
    // case, and any other value means a standing start.
    if (const DataNode* mode = event->FindChild("StartMode"))
    {
        const char* value = mode->GetValue();
        if (std::strstr(value, "FormationStandingStart") != nullptr)
            StartMode = GSTART_FORMATION;
        else if (std::strstr(value, "FormationRollingStart") != nullptr)
            StartMode = GSTART_ROLLING;
        else
            StartMode = GSTART_STANDING;
    }
    // Only a race already behind the season has a finish to show. A negative race cannot get here,
    // because FindEventNode returned null for it.
    PlayerEventPosition =
        race < CurrentRace && race < SeasonDriver::kMaxRaces ? mPlayer.FinishPosition[race] : -1;
    return &mEventSceneName;
}

const DataNode* Season::FindEventNode(int32_t race) const
{
    const DataNode* order = gGameDatabase.Find("SceneOrder");
    if (order == nullptr || race < 0)
        return nullptr;
    // Races 4 and 5 both give entry 2. The test for a negative race matters because -1 / 2 is 0 in
    // C++ and would pick the first event.
    return order->GetChild(TwoRacesPerEvent ? race / 2 : race);
}

} // namespace qorv
