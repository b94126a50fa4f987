// The steward's start of a session: its set-up at the restart (window, lap limit, a race's
// length and first stage).
#include "app/race/Steward.h"

#include "app/core/DataNumber.h"
#include "app/core/SessionName.h"
#include "app/core/Trace.h"
#include "app/net/NetComm.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/SettingsMode.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/Game.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/util/LittleEndian.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "platform/LocalClock.h"

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace qorv
{

namespace
{

// Seconds of the walk-through.
constexpr float kWalkthroughLength = 300.0f;
// Reconnaissance laps begin this long after the restart.
constexpr float kReconnaissanceStart = 30.0f;
// The formation lap begins this long after the restart, in a network session once its
// players had time to join the grid.
constexpr float kFormationDelay = 5.0f;
constexpr float kFormationDelayNetwork = 120.0f;
// Practice, qualifying and warm-up go green this long after the restart.
constexpr float kTimedSessionStart = 30.0f;
// A race run over laps ends by laps: its time runs out only after 30 hours.
constexpr float kLapsRaceDuration = 108000.0f;
// A dedicated server's qualifying scaled by the race length lasts at least this long.
constexpr float kShortestScaledQualifying = 600.0f;

// The first session of the weekend that the practice and qualifying switches leave.
int32_t FirstRunSession()
{
    if (gPlrFile.RACECOND_run_practice1.Get() != 0)
        return GSESS_PRACTICE1;
    if (gPlrFile.RACECOND_run_practice2.Get() != 0)
        return GSESS_PRACTICE2;
    if (gPlrFile.RACECOND_run_qualify.Get() != 0)
        return GSESS_QUALIFY;
    if (gPlrFile.RACECOND_run_qualify2.Get() != 0)
        return GSESS_QUALIFY2;
    if (gPlrFile.RACECOND_run_warmup.Get() != 0)
        return GSESS_WARMUP;
    return GSESS_RACE1;
}

// The game database's pit speed of a session: the race's for the test day, the warm-up and
// the races.
const char* PitSpeedKey(int32_t session)
{
    switch (session)
    {
    case GSESS_TESTDAY:
    case GSESS_WARMUP:
    case GSESS_RACE1:
    case GSESS_RACE2:
        return "RacePitKPH";
    default:
        return "NormalPitKPH";
    }
}

// The start mode a scene's "StartMode" names: the one name it begins, without case; an
// empty value is the standing start. A value that begins none or several names
// ("Formation") names none: -1.
int32_t StartModeNamed(const char* value)
{
    static const struct
    {
        const char* name;
        int32_t mode;
    } kStartModeNames[] = {
        {"StandingStart", GSTART_STANDING},
        {"FormationRollingStart", GSTART_ROLLING},
        {"FormationStandingStart", GSTART_FORMATION},
    };
    const size_t length = std::strlen(value);
    if (length == 0)
        return GSTART_STANDING;
    int32_t found = -1;
    for (const auto& entry : kStartModeNames)
    {
        if (std::strlen(entry.name) < length || !StrIEqual(std::string(entry.name, length).c_str(), value))
            continue;
        if (found >= 0)
            return -1;
        found = entry.mode;
    }
    return found;
}

bool IsQualifying(int32_t session)
{
    return session == GSESS_QUALIFY || session == GSESS_QUALIFY2;
}

} // namespace

// The nodes that hold the session values, later ones overriding: the game database's
// "DefaultScoring", the current scene's season-race entry and its "SceneOrder" node. A node
// that does not exist is null. Durations, laps, speeds and time scales must be positive and
// finite: any other value does not parse, and the one before it stays.
struct ScoringNodes
{
    ScoringNodes()
    {
        nodes[0] = gGameDatabase.Find("DefaultScoring");
        nodes[1] = gSceneList.GetSeasonRaceEntry(nullptr);
        nodes[2] = SceneOrderNode();
    }

    // The current scene's node under "SceneOrder"; null without one.
    static const DataNode* SceneOrderNode()
    {
        const DataNode* order = gGameDatabase.Find("SceneOrder");
        const SceneEntry* scene = gSceneList.GetCurrentEntry();
        return order != nullptr && scene != nullptr ? order->FindChild(scene->mDescription) : nullptr;
    }

    // The value of key in the last node that holds a positive number for it; value when none
    // does.
    template <class T> T Read(const std::string& key, T value) const
    {
        for (const DataNode* node : nodes)
            ReadFrom(node, key, value);
        return value;
    }

    // The positive number of key in node into value; false, value kept, when node has none.
    template <class T> static bool ReadFrom(const DataNode* node, const std::string& key, T& value)
    {
        const char* text = Text(node, key);
        if (text == nullptr)
            return false;
        const NumberRead<T> read = Parse<T>(key, text);
        if (read.status == NumberStatus::NoNumber)
            return false;
        if (!(read.value > T(0)) || !std::isfinite(static_cast<double>(read.value)))
        {
            TRACE_LINE(TRACE_ERROR, "GDB: %s = \"%s\" is not positive; %s stays", key.c_str(), text,
                       key.c_str());
            return false;
        }
        value = read.value;
        return true;
    }

    // A time of day "h:m:s" (at least hours and minutes) of key in node, in seconds
    // wrapped into the day; false, seconds kept, when node has none.
    static bool ReadClock(const DataNode* node, const std::string& key, float& seconds)
    {
        const char* text = Text(node, key);
        int32_t h = 0;
        int32_t m = 0;
        float sec = 0.0f;
        if (text == nullptr || std::sscanf(text, "%d:%d:%f", &h, &m, &sec) < 2)
            return false;
        const double total = static_cast<double>(h) * 3600.0 + static_cast<double>(m) * 60.0 + sec;
        if (!std::isfinite(total))
            return false;
        seconds = WrapIntoDay(total);
        return true;
    }

    static const char* Text(const DataNode* node, const std::string& key)
    {
        const DataNode* child = node != nullptr ? node->FindChild(key.c_str()) : nullptr;
        return child != nullptr ? child->GetValue() : nullptr;
    }

    template <class T> static NumberRead<T> Parse(const std::string& key, const char* text)
    {
        if constexpr (std::is_same_v<T, float>)
            return ReadDataFloat(key.c_str(), text);
        else
            return ReadDataInteger(key.c_str(), text);
    }

    const DataNode* nodes[3] = {};
};

namespace
{

// Seconds a practice, qualifying, warm-up, repair or overall result lasts unless the game
// database says otherwise.
float DefaultSessionTime(int32_t session)
{
    switch (session)
    {
    case GSESS_WARMUP:
        return 1800.0f;
    case GSESS_REPAIR:
        return 600.0f;
    case GSESS_OVERALLRESULT:
        return 60.0f;
    default:
        return 3600.0f;
    }
}

// The session description's minutes of the session; -1 when it gives none.
int32_t DescribedSessionMinutes(const NetSessionInfo& info, int32_t session)
{
    switch (session)
    {
    case GSESS_PRACTICE1:
    case GSESS_PRACTICE2:
    case GSESS_QUALIFY:
    case GSESS_QUALIFY2:
    case GSESS_WARMUP:
        return GetInt(info.Bytes(), NetSessionInfo::kPractice1Minutes + 4 * static_cast<size_t>(session - 1));
    case GSESS_REPAIR:
        return GetInt(info.Bytes(), NetSessionInfo::kRepairMinutes);
    case GSESS_OVERALLRESULT:
        return GetInt(info.Bytes(), NetSessionInfo::kResultsMinutes);
    default:
        return -1;
    }
}

// A lap limit below one lap leaves the race to its time: a limit of 0 would end it at its
// first line crossing.
int32_t RaceLapLimit(int32_t laps)
{
    return laps >= 1 ? laps : INT_MAX;
}

} // namespace

void Steward::ChooseFirstSession()
{
    switch (gPlrFile.GAMEOPT_settings_type.Get())
    {
    case SETTING_TESTDAY:
    case SETTING_TIMETRIAL:
    case SETTING_DRIVERDUEL:
        gGame.SetSession(GSESS_TESTDAY);
        break;
    case SETTING_QUICKRACE:
        gGame.SetSession(GSESS_RACE1);
        break;
    case SETTING_RACE:
        gGame.SetSession(gPlrFile.GAMEOPT_endurance_event.Get() != 0 ? GSESS_PRACTICE1 : FirstRunSession());
        break;
    case SETTING_MULTIPLAYER:
        gPlrFile.RACECOND_run_practice1.Set(1);
        gGame.SetSession(FirstRunSession());
        break;
    case SETTING_DRIVINGSCHOOL:
        // The pupil drives alone.
        gGame.SetSession(GSESS_TESTDAY);
        gDynMan.SetNumVehicles(1);
        break;
    default:
        // A championship keeps its session.
        break;
    }
}

void Steward::ReadScoring(const ScoringNodes& scoring, const std::string& key, int32_t session)
{
    mPitSpeedLimit = kDefaultPitSpeed;
    mFormationSpeed = kDefaultPitSpeed;
    SetDayName("Wednesday");
    mStartTimeOfDay = kDefaultStartTimeOfDay;
    // A race without a length of its own lasts the default time, not what an earlier race
    // of the run was given.
    mRaceDuration = kDefaultRaceDuration;
    // The description's start mode, or the profile's, unless the scene's own overrides it.
    NetSessionInfo info;
    const bool described = gNetComm.IsActive() && gNetComm.GetSessionInfo(info);
    if (described)
    {
        const int32_t skip = std::clamp<int32_t>(info.Bytes()[NetSessionInfo::kSkipFormation], 0, 1);
        gPlrFile.MULTI_skip_formation_lap.Set(skip);
        gGameState.mStartMode = skip == 0 ? GSTART_FORMATION : GSTART_STANDING;
    }
    else
        gGameState.mStartMode = gPlrFile.RACECOND_start_mode.Get() != 0 ? GSTART_FORMATION : GSTART_STANDING;

    const char* pitKey = PitSpeedKey(session);
    const bool dedicatedLength = described && gNetComm.IsServerDedicated();
    for (const DataNode* node : scoring.nodes)
    {
        float value = 0.0f;
        if (ScoringNodes::ReadFrom(node, "FormationSpeedKPH", value))
            mFormationSpeed = value / 3.6f;
        if (ScoringNodes::ReadFrom(node, pitKey, value))
            mPitSpeedLimit = value / 3.6f;
        if (const char* day = ScoringNodes::Text(node, key + "Day"))
            SetDayName(day);
        ScoringNodes::ReadClock(node, key + "Start", mStartTimeOfDay);
        if (dedicatedLength)
        {
            const int32_t minutes = GetInt(info.Bytes(), NetSessionInfo::kRaceMinutes);
            if (minutes > 0)
                mRaceDuration = static_cast<float>(minutes) * 60.0f;
            else
                TRACE_LINE(TRACE_ERROR, "Session description's race of %d minutes ignored", minutes);
        }
        else
        {
            if (ScoringNodes::ReadFrom(node, "RaceTime", value))
                mRaceDuration = value * 60.0f;
            if (ScoringNodes::ReadFrom(node, "RaceTimeScaled", value))
                mRaceDuration = value * gPlrFile.GAMEOPT_race_length[SETTING_CURRENT].Get() * 60.0f;
        }
        if (node == scoring.nodes[2])
        {
            const char* name = ScoringNodes::Text(node, "StartMode");
            const int32_t mode = name != nullptr ? StartModeNamed(name) : -1;
            if (mode >= 0)
                gGameState.mStartMode = mode;
        }
    }
    if (gPlrFile.GAMEOPT_endurance_event.Get() != 0)
    {
        mMaxLaps = INT_MAX;
        mRaceDuration = gPlrFile.GAMEOPT_endurance_race_length.Get() * 86400.0f;
    }

    // The start time of day: a network race's from its description, a replay's its own,
    // the PC's clock when the profile asks for it, else the hour the player chose where the
    // mode follows the player's options.
    if (const float chosen = ChosenStartTimeOfDay(); chosen >= 0.0f)
        mStartTimeOfDay = chosen;
    else if (gNetComm.IsActive())
    {
        if (described && gGameState.IsRaceSession())
            mStartTimeOfDay = WrapIntoDay(GetInt(info.Bytes(), NetSessionInfo::kStartHour) * 3600.0);
    }
    else if (gReplayMan.GetMode() == kReplayPlayback)
        mStartTimeOfDay = WrapIntoDay(gReplayMan.mFile.GetStartTimeOfDay());
    else if (gPlrFile.RACECOND_use_system_time.Get() != 0)
    {
        const platform::LocalDateTime now = platform::LocalNow();
        mStartTimeOfDay = static_cast<float>(now.hour * 3600 + now.minute * 60 + now.second);
    }
}

void Steward::SetUpSession()
{
    const int32_t session = gGameState.mSession;
    mRaceLengthFactor = 1.0f;
    mSpeedCompensation = 0;
    SetPitExitLight(PITEXIT_RED);
    if (session < GSESS_TESTDAY || session >= GSESS_MAXIMUM)
    {
        DIALOG_ASSERT(!"Bad session");
        return;
    }
    const ScoringNodes scoring;
    const std::string key = GetSessionName(session, false, true);
    ReadScoring(scoring, key, session);

    if (session == GSESS_TESTDAY)
    {
        gGame.SetPhase(GPHASE_GREEN);
        mMaxLaps = INT_MAX;
        mPhaseStart = 0.0f;
        mPhaseEnd = FLT_MAX;
        SetPitExitLight(PITEXIT_GREEN);
        return;
    }
    if (gGameState.IsRaceSession())
    {
        SetUpRaceLength(scoring.Read<int32_t>(key + "Laps", -1));
        SetUpRaceStart();
        return;
    }

    gGame.SetPhase(GPHASE_BEFORE);
    mPhaseStart = kTimedSessionStart;
    mMaxLaps = IsQualifying(session) ? gPlrFile.GAMEOPT_qualify_laps[SETTING_CURRENT].Get() : INT_MAX;
    // A duration or lap count that is not positive leaves the session's own.
    float sessionTime = scoring.Read<float>(key + "Duration", DefaultSessionTime(session) / 60.0f) * 60.0f;
    mMaxLaps = scoring.Read<int32_t>(key + "Laps", mMaxLaps);
    if (gNetComm.IsActive() && gNetComm.IsServerDedicated())
    {
        if (gPlrFile.MULTI_timescale_ded_sessions.Get() == 1)
        {
            sessionTime *= gPlrFile.GAMEOPT_race_length[SETTING_CURRENT].Get();
            if (IsQualifying(session) && sessionTime < kShortestScaledQualifying)
                sessionTime = kShortestScaledQualifying;
        }
        NetSessionInfo info;
        const int32_t minutes = gNetComm.GetSessionInfo(info) ? DescribedSessionMinutes(info, session) : -1;
        if (minutes > 0)
            sessionTime = static_cast<float>(minutes) * 60.0f;
        else if (minutes != -1)
            TRACE_LINE(TRACE_ERROR, "Session description's session of %d minutes ignored", minutes);
    }
    mPhaseEnd = mPhaseStart + sessionTime;
}

void Steward::SetUpRaceLength(int32_t databaseLaps)
{
    mCinematics.Reset();
    if (mCinematics.LoadTrackScripts())
        mCinematics.SelectScript("PreRacePresentation");
    NetSessionInfo info;
    if (gNetComm.IsActive() && gNetComm.GetSessionInfo(info))
    {
        const int32_t laps = GetInt(info.Bytes(), NetSessionInfo::kRaceLaps);
        if (laps != 0)
        {
            mMaxLaps = RaceLapLimit(laps);
            mRaceDuration = kLapsRaceDuration;
        }
        else
        {
            const float share = GetFloat(info.Bytes(), NetSessionInfo::kRaceLength) * 0.01f;
            mMaxLaps =
                RaceLapLimit(static_cast<int32_t>(std::lround(share * static_cast<float>(databaseLaps))));
        }
        mSpeedCompensation = static_cast<int32_t>(GetFloat(info.Bytes(), NetSessionInfo::kSpeedCompensation));
    }
    else
    {
        mMaxLaps = RaceLapLimit(gPlrFile.GAMEOPT_race_laps[SETTING_CURRENT].Get());
        if (gPlrFile.GAMEOPT_race_distance_in_laps.Get() != 0 && gPlrFile.GAMEOPT_endurance_event.Get() == 0)
            mRaceDuration = kLapsRaceDuration;
        mSpeedCompensation = gPlrFile.GAMEOPT_speed_comp[SETTING_CURRENT].Get();
    }
    if (databaseLaps != -1 && mMaxLaps != INT_MAX)
        mRaceLengthFactor = static_cast<float>(databaseLaps + 1) / static_cast<float>(mMaxLaps + 1);
}

void Steward::SetUpRaceStart()
{
    if (!gGameState.IsRaceSession())
        return;
    SetPitExitLight(PITEXIT_RED);
    std::fill(std::begin(mFormationStand), std::end(mFormationStand), 0.0f);
    std::fill(std::begin(mFormationStandAt), std::end(mFormationStandAt), 0.0f);
    if (gPlrFile.RACECOND_reconnaissance[SETTING_CURRENT].Get() != 0)
    {
        gGame.SetPhase(GPHASE_BEFORE);
        mPhaseStart = kReconnaissanceStart;
        mPhaseEnd = static_cast<float>(gPlrFile.RACECOND_recon_pit_closed.Get() +
                                       gPlrFile.RACECOND_recon_pit_open.Get()) +
                    kReconnaissanceStart;
    }
    else if (gPlrFile.RACECOND_walkthrough[SETTING_CURRENT].Get() != 0)
    {
        gGame.SetPhase(GPHASE_WALKTHROUGH);
        mPhaseStart = 0.0f;
        mPhaseEnd = kWalkthroughLength;
    }
    else if (gGameState.IsFormationStart())
    {
        gGame.SetPhase(GPHASE_BEFORE);
        mPhaseStart = gNetComm.IsActive() ? kFormationDelayNetwork : kFormationDelay;
        mPhaseEnd = mPhaseStart;
    }
    else
    {
        mCountdownStarted = 0;
        gGame.SetPhase(GPHASE_COUNTDOWN);
        mLightsTime = FLT_MAX;
        mPhaseStart = FLT_MAX;
        mPhaseEnd = FLT_MAX;
    }
}

float Steward::GetSessionStartTime(bool derive)
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    if (derive)
    {
        int32_t session = GSESS_TESTDAY;
        if (mode == SETTING_QUICKRACE)
            session = GSESS_RACE1;
        else if (mode == SETTING_RACE)
            session = FirstRunSession();
        else if (mode == SETTING_CHAMPIONSHIP)
            session = gGameState.mSession;
        if (gNetComm.IsActive() && gNetComm.IsServerDedicated())
            session = GSESS_PRACTICE1;
        gGame.SetSession(session);
    }
    const int32_t session = mode == SETTING_MULTIPLAYER ? GSESS_PRACTICE1 : gGameState.mSession;
    const std::string key = std::string(GetSessionName(session, false, true)) + "Start";
    const ScoringNodes scoring;
    float seconds = -1.0f;
    ScoringNodes::ReadClock(scoring.nodes[1], key, seconds);
    ScoringNodes::ReadClock(scoring.nodes[2], key, seconds);
    const float chosen = ChosenStartTimeOfDay();
    return chosen >= 0.0f ? chosen : seconds;
}

float ChosenStartTimeOfDay()
{
    if (gNetComm.IsActive() || gReplayMan.GetMode() == kReplayPlayback || gPlrFile.RACECOND_use_system_time.Get() != 0 ||
        gPlrFile.GAMEOPT_endurance_event.Get() != 0)
        return -1.0f;
    switch (gPlrFile.GAMEOPT_settings_type.Get())
    {
    case SETTING_TESTDAY:
    case SETTING_QUICKRACE:
    case SETTING_RACE:
    case SETTING_TIMETRIAL:
    case SETTING_DRIVERDUEL:
        return WrapIntoDay(gPlrFile.RACECOND_race_start_hour.Get() * 3600.0);
    default:
        return -1.0f;
    }
}

} // namespace qorv
