/*
 * Builds the captions of the session texts: the session running, the time or laps left, the next
 * session, the race length, the track's laps and where a race's laps and grid come from. Each
 * Update works its string out afresh from shared globals (profile, game state, steward, clock,
 * databases, network session) and passes it to SetCaptionIfChanged. When some of them find nothing
 * to say they skip that call, so the previous caption stays; an empty string blanks it instead.
 * Only the session time keeps state, a warning flag that its Update sets and its DrawContents
 * reads to pick the font.
 */
#include "app/ui/pages/SessionTexts.h"

#include "app/core/DataNumber.h"
#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/core/SimClock.h"
#include "app/net/NetComm.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/SettingsMode.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/ui/OptionsScreens.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qorv
{

namespace
{

// The countdown's start signal on the simulation clock.
constexpr double kCountdownStart = 122.5;
// A network race's countdown warns below this many seconds.
constexpr int32_t kWarningSeconds = 11;
// Minutes of a race of length 1 where no database says otherwise.
constexpr float kDefaultRaceTimeScale = 120.0f;
// Minutes of an endurance race of length 1, a full day: a length of 0.25 gives 360 minutes.
constexpr float kEnduranceMinutes = 1440.0f;

// The result also indexes GAMEOPT_race_length in the race length text, so it has to stay within
// that array.
int32_t TextMode()
{
    return gPlrFile.GAMEOPT_settings_type.Get();
}

std::string Translated(const char* key)
{
    return gDictionary.Translate(key);
}

// A positive float value of key in node; false, value kept, when there is none.
bool ReadPositive(const DataNode* node, const char* key, float& value)
{
    // A null node counts as a missing key, so callers may pass a failed lookup straight in.
    const DataNode* child = node != nullptr ? node->FindChild(key) : nullptr;
    if (child == nullptr)
        return false;
    const float read = strtof(child->GetValue(), nullptr);
    // Text that is no number reads as 0 and is refused here; the negated test refuses NaN too.
    if (!(read > 0.0f))
        return false;
    value = read;
    return true;
}

std::string RaceLapsText(int32_t laps)
{
    char text[64];
    snprintf(text, sizeof(text), "%s %d", Translated("Race Laps:").c_str(), laps);
    return text;
}

// Minutes are not folded into hours: 5400 seconds read 90:00.
std::string RaceTimeText(int32_t seconds)
{
    char text[64];
    snprintf(text, sizeof(text), "%s %d:%02d", Translated("Race Time:").c_str(), seconds / 60, seconds % 60);
    return text;
}

} // namespace

// The two modes are tested first because their name replaces that of whatever session is running.
// An unknown session gives null, which Update takes as leaving the caption alone.
const char* Options_CurrentSessionText::Key(int32_t mode, int32_t session)
{
    if (mode == SETTING_TIMETRIAL)
        return "TIME ATTACK";
    if (mode == SETTING_DRIVERDUEL)
        return "DRIVER DUEL";
    switch (session)
    {
    case GSESS_TESTDAY:
        return "OPEN PRACTICE";
    case GSESS_PRACTICE1:
        return "PRACTICE 1";
    case GSESS_PRACTICE2:
        return "PRACTICE 2";
    case GSESS_QUALIFY:
        // The first qualifying is numbered only when a second one is run.
        return gPlrFile.RACECOND_run_qualify2.Get() != 0 ? "QUALIFYING 1" : "QUALIFYING";
    case GSESS_QUALIFY2:
        return "QUALIFYING 2";
    case GSESS_WARMUP:
        return "WARMUP";
    case GSESS_RACE1:
        return "RACE";
    case GSESS_REPAIR:
        return "REPAIR";
    case GSESS_RACE2:
        return "SECOND RACE";
    case GSESS_OVERALLRESULT:
        return "EVENT RESULTS";
    default:
        return nullptr;
    }
}

void Options_CurrentSessionText::Update()
{
    if (const char* key = Key(TextMode(), gGameState.mSession))
        SetCaptionIfChanged(gDictionary.Translate(key));
}

// The tests go from special to general: modes without a time, the test day, a race, then the timed
// sessions. A race shows its lap count, except while a network race still counts down to its
// start.
std::string Options_SessionTimeText::Text(double now, bool& warning)
{
    warning = false;
    const int32_t mode = TextMode();
    if (mode == SETTING_TIMETRIAL || mode == SETTING_DRIVERDUEL)
        return "";
    const int32_t session = gGameState.mSession;
    char text[64];
    if (session == GSESS_TESTDAY)
        return "--:--";
    if (gGameState.IsRaceSession())
    {
        const int32_t phase = gGameState.GetPhase();
        if (gNetComm.IsActive() && (phase == GPHASE_BEFORE || phase == GPHASE_COUNTDOWN))
        {
            // Before the countdown the target is the start of the phase the steward has set;
            // during it, the start signal.
            const double remaining =
                (phase == GPHASE_BEFORE ? static_cast<double>(gSteward.mPhaseStart) : kCountdownStart) - now;
            // Once the target has passed, control drops to the lap text below.
            if (remaining >= 0.0)
            {
                // One is added before truncating so the last second reads 00:01, not 00:00. With
                // 10.0 seconds left it shows 11 without warning; with 9.9 it shows 10 and warns.
                const int32_t shown = static_cast<int32_t>(remaining + 1.0);
                snprintf(text, sizeof(text), "%02d:%02d", shown / 60, shown % 60);
                warning = remaining + 1.0 < kWarningSeconds;
                return text;
            }
        }
        if (gPlrFile.GAMEOPT_endurance_event.Get() != 0)
            return "";
        const int32_t laps = gSteward.mMaxLaps;
        snprintf(text, sizeof(text), "%d %s", laps, Translated(laps < 2 ? "lap" : "laps").c_str());
        return text;
    }
    // A session whose time is up is over, also while the view is paused (as after it was
    // finished by the computer).
    const double remaining = static_cast<double>(gSteward.mPhaseEnd) - now;
    if (!(remaining > 0.0))
        return "00:00";
    if (gGameState.mPaused != 0)
        return Translated("Paused");
    // Here the fraction is dropped: 125.9 seconds read 02:05. Minutes may pass 59, and are clamped
    // before they are narrowed to 32 bits.
    const int64_t whole = static_cast<int64_t>(remaining);
    snprintf(text, sizeof(text), "%.2d:%.2d", static_cast<int32_t>(std::min<int64_t>(whole / 60, INT_MAX)),
             static_cast<int32_t>(whole % 60));
    return text;
}

void Options_SessionTimeText::Update()
{
    bool warning = false;
    const std::string text = Text(gSimClock.mTime, warning);
    mWarning = warning ? 1 : 0;
    SetCaptionIfChanged(text.c_str());
}

// The font has to be set before the caption is drawn; without a frame or parent screens the
// current font stays.
int32_t Options_SessionTimeText::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    if (GetFrame() != nullptr && mParentOptionsScreens != nullptr)
        mParentOptionsScreens->SetFont(mWarning != 0 ? GetFontName2() : GetFontName());
    return DrawMultilineCaption(top, bottom, left, right);
}

// Each case asks whether the following session is run and otherwise falls through to the next
// question, so the order of the cases is the order of the weekend. From practice 1 with practice 2
// and both qualifyings off but warm-up on, the answer is WARMUP.
const char* Options_NextSessionText::Key(int32_t session)
{
    const PlayerFile& file = gPlrFile;
    switch (session)
    {
    case GSESS_PRACTICE1:
        if (file.RACECOND_run_practice2.Get() != 0)
            return "PRACTICE 2";
        [[fallthrough]];
    case GSESS_PRACTICE2:
        if (file.RACECOND_run_qualify.Get() != 0)
            return "QUALIFYING 1";
        [[fallthrough]];
    case GSESS_QUALIFY:
        if (file.RACECOND_run_qualify2.Get() != 0)
            return "QUALIFYING 2 ";
        [[fallthrough]];
    case GSESS_QUALIFY2:
        if (file.RACECOND_run_warmup.Get() != 0)
            return "WARMUP";
        [[fallthrough]];
    case GSESS_WARMUP:
        return "RACE";
    case GSESS_RACE1:
        return "SECOND RACE";
    default:
        return "NONE";
    }
}

void Options_NextSessionText::Update()
{
    SetCaptionIfChanged(gDictionary.Translate(Key(gGameState.mSession)));
}

// The first source that applies wins: network session, test day, endurance or championship, the
// race laps option, then the track's full race. False means no length was found and keeps the old
// caption; true with an empty text clears it.
bool Options_RaceLengthText::Text(std::string& out)
{
    if (gNetComm.IsActive())
    {
        NetSessionInfo info;
        if (!gNetComm.GetSessionInfo(info))
            return false;
        const int64_t laps = info.Get(NetSessionInfo::kFieldRaceLaps);
        // Zero laps marks a race limited by time, whose minutes become the seconds RaceTimeText
        // takes.
        out = laps != 0 ? RaceLapsText(static_cast<int32_t>(laps))
                        : RaceTimeText(static_cast<int32_t>(info.Get(NetSessionInfo::kFieldRaceMinutes) * 60));
        return true;
    }
    const int32_t mode = TextMode();
    if (mode == SETTING_TESTDAY)
    {
        out.clear();
        return true;
    }
    const DataNode* entry = gSceneList.GetSeasonRaceEntry(nullptr);
    const bool endurance = gPlrFile.GAMEOPT_endurance_event.Get() != 0;
    if (endurance || mode == SETTING_CHAMPIONSHIP)
    {
        float minutes = 0.0f;
        if (endurance)
            minutes = gPlrFile.GAMEOPT_endurance_race_length.Get() * kEnduranceMinutes;
        else
        {
            // The season entry's scale comes before the default scoring's, and the constant stays
            // when neither has a positive one. Length 0.5 at the constant gives 60 minutes.
            float scale = kDefaultRaceTimeScale;
            if (!ReadPositive(entry, "RaceTimeScaled", scale))
            {
                const DataNode* scoring = gGameDatabase.Find("DefaultScoring");
                ReadPositive(scoring, "RaceTimeScaled", scale);
            }
            minutes = gPlrFile.GAMEOPT_race_length[mode].Get() * scale;
        }
        // Whole minutes, shown as hours and minutes, unlike RaceTimeText: 90 reads 1:30.
        const int32_t whole = std::abs(static_cast<int32_t>(minutes));
        char text[64];
        snprintf(text, sizeof(text), "%s %2.1d:%02d", Translated("Race Time:").c_str(), whole / 60, whole % 60);
        out = text;
        if (mode == SETTING_CHAMPIONSHIP)
        {
            // In a championship, a RaceLaps value under the current scene in SceneOrder replaces
            // the time just written, for an endurance event as well.
            const DataNode* order = gGameDatabase.Find("SceneOrder");
            const SceneEntry* scene = gSceneList.GetCurrentEntry();
            const DataNode* node = order != nullptr && scene != nullptr ? order->FindChild(scene->mDescription) : nullptr;
            if (const DataNode* laps = node != nullptr ? node->FindChild("RaceLaps") : nullptr)
                out = RaceLapsText(atoi(laps->GetValue()));
        }
        return true;
    }
    if (gPlrFile.GAMEOPT_race_distance_in_laps.Get() != 0)
    {
        out = RaceLapsText(gPlrFile.GAMEOPT_race_laps[SETTING_CURRENT].Get());
        return true;
    }
    if (const DataNode* laps = entry != nullptr ? entry->FindChild("RaceLaps") : nullptr)
    {
        // The full distance is scaled by the length and rounded down: 50 laps at 0.25 give 12.
        out = RaceLapsText(static_cast<int32_t>(atof(laps->GetValue()) * gPlrFile.GAMEOPT_race_length[mode].Get()));
        return true;
    }
    return false;
}

void Options_RaceLengthText::Update()
{
    std::string text;
    if (Text(text))
        SetCaptionIfChanged(text.c_str());
}

void Options_TrackLapsText::Update()
{
    const DataNode* entry = gSceneList.GetSeasonRaceEntry(nullptr);
    // The entry's text is shown as it stands, not scaled by the race length chosen.
    if (const DataNode* laps = entry != nullptr ? entry->FindChild("RaceLaps") : nullptr)
        SetCaptionIfChanged(laps->GetValue());
}

// The tests follow the order of precedence, so a quick race with a difficulty outside 1 to 4 goes
// on to the race options. An endurance event names no source.
std::string Options_RaceFormatText::LapsSource()
{
    const PlayerFile& file = gPlrFile;
    const int32_t mode = TextMode();
    if (file.GAMEOPT_endurance_event.Get() != 0)
        return "";
    // A quick race of a difficulty preset takes that preset's laps (Novice 3, Pro 10).
    const int32_t difficulty = file.GAMEOPT_difficulty.Get();
    if (mode == SETTING_QUICKRACE && difficulty >= 1 && difficulty <= 4)
        return Translated("THE LAPS ARE THE QUICK RACE DIFFICULTY'S");
    if (mode == SETTING_CHAMPIONSHIP)
        return Translated("THE LAPS ARE THE CHAMPIONSHIP'S RACE LENGTH");
    if (file.GAMEOPT_race_distance_in_laps.Get() != 0)
        return Translated("THE LAPS ARE THE RACE LAPS OF THE RACE OPTIONS");
    return Translated("THE LAPS ARE THE RACE LENGTH OF THE TRACK'S FULL RACE");
}

std::string Options_RaceFormatText::Text()
{
    if (gNetComm.IsActive() || !gGameState.IsRaceSession())
        return "";
    const std::string laps = LapsSource();
    const std::string grid = GridText();
    // With one part empty the sum is just the other, so the separator appears only between two
    // texts.
    if (laps.empty() || grid.empty())
        return laps + grid;
    return laps + "|" + grid;
}

// Empty for a single race, which leaves the laps text to stand alone.
std::string Options_RaceFormatText::GridText()
{
    const bool twoRaces = gPlrFile.RACECOND_races_in_event.Get() == 2;
    switch (gGameState.mSession)
    {
    case GSESS_RACE1:
        return twoRaces ? Translated("RACE 1 OF 2: ITS RESULT SETS THE GRID OF RACE 2") : "";
    case GSESS_RACE2:
    {
        const char* value = gGameDatabase.GetValue("SecondRaceReverseStartOrderCount");
        // As the grid is made: the first X of race 1, no more than the cars there are.
        const int32_t count =
            value != nullptr ? std::min(ReadDataInteger("SecondRaceReverseStartOrderCount", value).value, gNumVehicles)
                             : 0;
        // Reversing fewer than two cars changes nothing, so 0, 1 and a missing value read as the
        // plain result. A value of 8 with 6 cars gives 6.
        if (count < 2)
            return Translated("RACE 2: THE GRID IS THE RESULT OF RACE 1");
        return Translated("RACE 2: THE FIRST") + " " + std::to_string(count) + " " +
               Translated("OF RACE 1 START IN REVERSE ORDER");
    }
    default:
        return "";
    }
}

void Options_RaceFormatText::Update()
{
    SetCaptionIfChanged(Text().c_str());
}

} // namespace qorv
