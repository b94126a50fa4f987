// A car's crossings of the timing lines: the lap count, lap and split times, the race
// quarters and the end of the car's session at the finish line.
#include "app/race/Score.h"

#include "app/core/Dictionary.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/hud/MessageCenter.h"
#include "app/player/CareerStats.h"
#include "app/player/PlayerFile.h"
#include "app/player/RaceCareer.h"
#include "app/player/SettingsMode.h"
#include "app/race/PitSounds.h"
#include "app/race/Steward.h"
#include "app/replay/TimeTrial.h"
#include "app/shell/Game.h"
#include "app/shell/Options.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/slots/SlotLimits.h"
#include "engine/util/LittleEndian.h"
#include "engine/util/TimeSplit.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace qorv
{

namespace
{

constexpr float kScoreCrossingTickStep = 0.025f;
constexpr float kWrongWayLimit = 100.0f;

// The crossing event's payload: float value, int16 checkpoint, int16 laps.
void PutCrossingShort(uint8_t* at, int32_t value)
{
    const auto bits = static_cast<uint16_t>(static_cast<int16_t>(value));
    at[0] = static_cast<uint8_t>(bits & 0xFF);
    at[1] = static_cast<uint8_t>(bits >> 8);
}

int32_t GetCrossingShort(const uint8_t* at)
{
    return static_cast<int16_t>(static_cast<uint16_t>(at[0] | (at[1] << 8)));
}

// The crossing's line in the order the car must cross them: sector line 1 after the finish
// line (sector 0), sector line 2 after it (sector 1), the finish line last (sector 2).
bool IsNextLine(int32_t sector, int32_t checkpoint)
{
    return (checkpoint == XID_FINISH && sector == 2) || (checkpoint == XID_SECTOR1 && sector == 0) ||
           (checkpoint == XID_SECTOR2 && sector == 1);
}

// The driver's event of a change of the car's own phase.
constexpr int32_t kScoreCautionEvent = 16;

bool AnotherCarHasMoreLaps(int32_t slotID, int32_t laps)
{
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
    {
        const Score& other = gDynMan.PSlot(index)->mScore;
        if (other.mSlotID != slotID && other.mLaps > laps)
            return true;
    }
    return false;
}

constexpr int32_t kFastestLapMessagePriority = 2;
constexpr float kFastestLapMessageSeconds = 5.0f;
// A won driver duel ends this long after its lap, s.
constexpr float kDuelEndDelay = 3.0f;

// A lap time or margin in the message centre: the translated prefix, then minutes:seconds.
void PostLapTimeMessage(const char* prefix, float seconds)
{
    int32_t minutes = 0;
    float rest = 0.0f;
    SplitShownMinutesSeconds(seconds, 3, minutes, rest);
    char text[96];
    std::snprintf(text, sizeof text, "%s%d:%06.3f", gDictionary.Translate(prefix), minutes, rest);
    gMessageCenter.PostMessage(text, kFastestLapMessagePriority, MSG_DEFAULT_COLOUR,
                               kFastestLapMessageSeconds);
}

// The session's new fastest lap, when the local player drove it himself; the time trial and
// the driver duel announce their laps against the record instead.
void ShowNewFastestLap(const Slot* slot, int32_t control, float lapTime)
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    if (slot == nullptr || slot != gDynMan.PPlayerOrNull() || control != CONTROL_PLAYER ||
        mode == SETTING_TIMETRIAL || mode == SETTING_DRIVERDUEL)
        return;
    PostLapTimeMessage("New Fastest Lap: ", lapTime);
}

bool IsRecordModeLap(const Slot* slot)
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    return slot != nullptr && slot == gDynMan.PPlayerOrNull() &&
           (mode == SETTING_TIMETRIAL || mode == SETTING_DRIVERDUEL);
}

// A won driver duel raises the track's level in the player's progress to the difficulty
// group it was won in.
void RaiseDuelLevel()
{
    DuelStat* stat = gPlrFile.mCareer.mStats.FindOrAddDuelStat(gPlrFile.SCENE_desc.Get().c_str());
    if (stat != nullptr)
        stat->Difficulty = std::max(stat->Difficulty, CurrentDifficultyGroup() + 1);
}

// The player's best lap so far in time trial and driver duel, against the ghost: a lap that
// beats it (or beats no ghost) becomes the ghost and is announced; in the driver duel it wins
// the duel, and a lap behind a loaded challenge is told by how much.
void CompareBestLapWithGhost(Slot& player, float lapTime, float lapEnd)
{
    TimeTrial& trial = gReplayAux;
    const float ghostLap = trial.mGhost.GetWindowLength();
    const bool beats = ghostLap == 0.0f || ghostLap > lapTime;
    const bool ownGhost = trial.IsOwnAttemptGhost();
    if (ownGhost && !beats)
        return;
    const float attemptLap = trial.mAttempt.GetWindowLength();
    if (!ownGhost && attemptLap != 0.0f && !(attemptLap > lapTime))
        return;
    const bool duel = gPlrFile.GAMEOPT_settings_type.Get() == SETTING_DRIVERDUEL;
    if (beats && duel)
    {
        PostLapTimeMessage("You beat the challenge: ", ghostLap > 0.0f ? ghostLap - lapTime : 0.0f);
        RaiseDuelLevel();
        player.mVehicle.SetControl(CONTROL_AI, true);
        player.mDriver.ResetState();
        trial.mDuelEndTime = static_cast<float>(gSimClock.mTime) + kDuelEndDelay;
    }
    else if (beats)
    {
        PostLapTimeMessage("New Fastest Lap: ", lapTime);
    }
    else if (duel && trial.mGhostFromFile)
    {
        PostLapTimeMessage("You are behind: ", lapTime - ghostLap);
    }
    if (ownGhost)
        trial.mGhost.Save(false, nullptr);
    trial.RecordAttemptFrame(lapEnd);
    trial.mAttempt.Save(true, nullptr);
    if (beats)
    {
        trial.mGhost.Save(false, nullptr);
        trial.ReplayNewAttempt();
    }
}

// After every lap line in time trial and driver duel a new attempt records from the line and
// the ghost starts its lap with the player's.
void RestartAttemptAtLine(float lapEnd)
{
    TimeTrial& trial = gReplayAux;
    trial.mAttempt.Save(false, nullptr);
    trial.StartAttempt(true);
    trial.SetRecordingPaused(false);
    trial.RecordAttemptFrame(lapEnd);
    trial.StartGhost(static_cast<float>(gSimClock.mTime) - lapEnd);
}

constexpr int32_t kQuarterPointsPriority = 3;
constexpr float kQuarterPointsSeconds = 5.0f;
constexpr const char* kPointsThisLapText = "Points will be awarded this lap!";

// An endurance event's points at a race quarter, for the car that reached it with its class
// place: the local player is told what he earned (nothing when it is no points) and the
// warning of points on this lap goes; the leader's reaching a quarter worth points warns the
// others.
void AnnounceQuarterPoints(const Score& score, int32_t classPlace)
{
    const float points = RaceCareer::GetPoints(classPlace, score.mLastQuarter);
    if (score.mSlot != nullptr && score.mSlot == gDynMan.PPlayerOrNull())
    {
        if (points != 0.0f)
        {
            // Each translation overwrites the dictionary's buffer.
            const std::string awarded = gDictionary.Translate("You have been awarded");
            const std::string unit = gDictionary.Translate(points <= 1.0f ? "point" : "points");
            char text[160];
            std::snprintf(text, sizeof text, "%s %.1f %s", awarded.c_str(), static_cast<double>(points),
                          unit.c_str());
            gMessageCenter.PostMessage(text, kQuarterPointsPriority, MSG_DEFAULT_COLOUR,
                                       kQuarterPointsSeconds);
        }
        gMessageCenter.RemoveMessage(gDictionary.Translate(kPointsThisLapText), false);
    }
    else if (score.mPlace == 1 && points > 0.0f)
    {
        gMessageCenter.PostMessage(gDictionary.Translate(kPointsThisLapText), kQuarterPointsPriority,
                                   MSG_DEFAULT_COLOUR, kQuarterPointsSeconds);
    }
}

// The pit radio's reminder that a held penalty must be served on this lap.
constexpr int32_t kPenaltyDueSound = 36;

bool HasPenaltyDueNextLap(const Score& score)
{
    for (int32_t i = 0; i < score.mNumStopGos && i < kMaxStopGos; ++i)
        if (score.mStopGo[i].lapsLeft == 1)
            return true;
    return false;
}

} // namespace

bool Score::IsTimingActive() const
{
    // The game's running state is not asked: lines are tested only while a session runs.
    if (mFinishStatus == FINISH_FINISHED || mFinishStatus == FINISH_DQ)
        return false;
    const int32_t phase = gGameState.mPhase;
    return phase == GPHASE_FORMATION || phase == GPHASE_GREEN || phase == GPHASE_SAFETY_CAR ||
           phase == GPHASE_CHECKERED;
}

void Score::OnCheckpointCrossed(const TriggerCrossing& crossing)
{
    if (mWrongWayDist > kWrongWayLimit)
        return;
    const int32_t checkpoint = crossing.tag;
    DIALOG_ASSERT((checkpoint >= 0) && (checkpoint < NUM_SECTORS));
    if (checkpoint < 0 || checkpoint >= NUM_SECTORS)
        return;
    const auto now = static_cast<float>(gSimClock.mTime);
    const float t = now - (1.0f - std::clamp(crossing.share, 0.0f, 1.0f)) * kScoreCrossingTickStep;
    if (checkpoint == XID_FINISH && gGameState.IsRaceSession() && gGameState.mPhase >= GPHASE_GREEN &&
        mSlot != nullptr)
    {
        const int32_t classPlace = gSteward.RecordRaceQuarter(*mSlot, t);
        if (classPlace >= 0 && gPlrFile.GAMEOPT_endurance_event.Get() != 0)
            AnnounceQuarterPoints(*this, classPlace);
    }
    if (!IsNextLine(mSector, checkpoint) || !IsTimingActive())
        return;
    const float value = mTimingState == 2 ? t - mLapStartET : -1.0f;

    Event* event = gMainQueue.AllocFor(ECLASS_SYS, ESEND_GUARANTEED);
    event->Set(ECLASS_SYS, ETYPE_CHECKPOINT, 8, mSlotID, now, ESEND_GUARANTEED);
    PutFloat(event->mPayload, 0, value);
    PutCrossingShort(event->mPayload + 4, checkpoint);
    PutCrossingShort(event->mPayload + 6, mLaps);
    ProcessCrossing(value, t, checkpoint, mLaps);
}

bool Score::ApplyReceivedCrossing(const Event& event)
{
    const float value = GetFloat(event.mPayload, 0);
    const int32_t checkpoint = GetCrossingShort(event.mPayload + 4);
    const int32_t laps = GetCrossingShort(event.mPayload + 6);
    if (checkpoint < 0 || checkpoint >= NUM_SECTORS || laps < 0)
    {
        TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Crossing of slot %d with checkpoint %d and %d laps dropped", mSlotID,
                   checkpoint, laps);
        return false;
    }
    ProcessCrossing(value, event.mTime, checkpoint, laps);
    return true;
}

void Score::ProcessCrossing(float value, float t, int32_t checkpoint, int32_t laps)
{
    const int32_t control = mSlot != nullptr ? mSlot->mVehicle.GetControl() : CONTROL_NONE;
    if (control == CONTROL_PLAYBACK || control == CONTROL_TIMETRIAL)
        return;
    if (checkpoint != XID_FINISH)
    {
        DIALOG_ASSERT((checkpoint == XID_SECTOR1) || (checkpoint == XID_SECTOR2));
        if (checkpoint != XID_SECTOR1 && checkpoint != XID_SECTOR2)
            return;
        mSector = checkpoint;
        if (value > 0.0f)
        {
            if (mBest[checkpoint] < 0.0f || value < mBest[checkpoint])
                mBest[checkpoint] = value;
            mCurLap[checkpoint] = value;
            if (mSlotID >= 0 && mSlotID < kMaxRaceVehicles)
                gSteward.UpdateSessionBest(checkpoint, mSlotID, false);
        }
        if (mTimingState == 0 && checkpoint == XID_SECTOR1 && gGameState.mPhase != GPHASE_FORMATION)
            mTimingState = 1;
        const bool player = mSlot != nullptr && mSlot == gDynMan.PPlayerOrNull();
        if (checkpoint == XID_SECTOR2 && player && HasPenaltyDueNextLap(*this))
            gPitSounds.Play(kPenaltyDueSound, mSlot);
        if (player && control == CONTROL_PLAYER)
            mSlot->mVehicle.mPitModel.CheckPlannedStop(static_cast<float>(gSimClock.mTime), mLaps, mSector);
        return;
    }

    ++mSafetyCarLapDelta;
    const int32_t flag = gSteward.mRaceFlag;
    if (flag == RF_GREEN || flag == RF_RESTART)
    {
        if (mPhase != gGameState.mPhase)
        {
            mPhase = GPHASE_GREEN;
            if (mSlot != nullptr)
                mSlot->mDriver.OnRaceEvent(kScoreCautionEvent, nullptr);
        }
    }
    else if (flag != RF_FULL_COURSE_YELLOW || !AnotherCarHasMoreLaps(mSlotID, laps))
    {
        // Under a full-course yellow a car joins the caution at the line unless another car
        // has completed more laps already; behind the safety car every car joins.
        const bool joins = mPhase != kScorePhaseCaution;
        SetCaution(true);
        if (joins)
        {
            mSafetyCarLapDelta = 0;
            if (mSlot != nullptr && mSlot->mVehicle.mPitModel.mInPitLane == 0)
                gSteward.mTrackOrder.AddBehind(mSlot, t);
        }
    }

    mSector = 0;
    const int32_t index = std::clamp(mLaps, 0, kMaxLapCapacity - 1);
    if (index < mLapCapacity)
    {
        if (value > 0.0f)
        {
            mLapTime[static_cast<size_t>(index)] = value;
            const bool bestLap = mBest[0] < 0.0f || value < mBest[0];
            if (bestLap)
            {
                mBestLapStartET = mLapStartET;
                mBest[0] = value;
                if (mSlotID >= 0 && mSlotID < kMaxRaceVehicles &&
                    gSteward.UpdateSessionBest(XID_FINISH, mSlotID, false))
                    ShowNewFastestLap(mSlot, control, value);
            }
            mCurLap[0] = value;
            if (bestLap && IsRecordModeLap(mSlot))
                CompareBestLapWithGhost(*mSlot, value, t);
            if (mValidLap != 0 && (mValidBest <= 0.0f || value < mValidBest))
                mValidBest = value;
            if (mBestLapSplits[0] < 0.0f || value < mBestLapSplits[0])
                std::copy(std::begin(mCurLap), std::end(mCurLap), std::begin(mBestLapSplits));
        }
        mLapPlace[static_cast<size_t>(index)] = static_cast<uint8_t>(std::clamp(mPlace, 0, 255));
    }
    else if (value > 0.0f)
    {
        mCurLap[0] = value;
    }
    mValidLap = mSlot != nullptr && mSlot == gDynMan.PPlayerOrNull() && control == CONTROL_PLAYER ? 1 : 0;

    if (mTimingState != 0)
    {
        mLaps = laps + 1;
        ApplySessionRule(t);
        if (mLaps >= (static_cast<int64_t>(gSteward.mMaxLaps) + 1) / 2)
            gSteward.mHalfTime = 1;
    }
    if (gGameState.IsRaceSession())
        AgeStopGosAtLine();
    if (gGameState.mPhase != GPHASE_FORMATION)
    {
        // After a rolling start a car's timing begins at this line, which the field crosses under
        // green with no lap run: its first lap is timed from the race's start, as its race time
        // counts. Timed from the line, the seconds from the green flag to the line were in the
        // race time and in no lap, and the results did not add up. (A standing start times every
        // car from the lights.)
        const bool firstRaceLap = gGameState.IsRaceSession() && gGameState.IsRollingStart() &&
                                  mTimingState == 0 && mLaps == 0 && gGameState.mPhase >= GPHASE_GREEN &&
                                  gSteward.mPhaseStart <= t;
        mTimingState = 2;
        mLapStartET = firstRaceLap ? gSteward.mPhaseStart : t;
    }
    if (IsRecordModeLap(mSlot))
        RestartAttemptAtLine(t);
    if (mLaps > 0 && mLaps <= mLapCapacity)
        mStartETPerLap[static_cast<size_t>(mLaps - 1)] = t;
    if (!gGameState.IsRaceSession() && mTimingState == 2 && mSlot != nullptr &&
        mSlot->mVehicle.mPitModel.mInPitLane != 0)
        mTimingState = 1;
}

void Score::ApplySessionRule(float t)
{
    const int32_t session = gGameState.mSession;
    if (session == GSESS_TESTDAY)
        return;
    if (gGameState.IsRaceSession())
    {
        if (gGameState.mPhase == GPHASE_CHECKERED)
        {
            SetFinished();
            mRaceTime = t - gSteward.mPhaseStart;
            if (mSlot != nullptr)
                gOptions.OnSlotFinished(*mSlot);
        }
        else if (mLaps >= gSteward.mMaxLaps || (t >= gSteward.mPhaseEnd && mPlace == 1))
        {
            SetFinished();
            mRaceTime = t - gSteward.mPhaseStart;
            gGame.SetPhase(GPHASE_CHECKERED);
            if (mSlot != nullptr)
                gOptions.OnSlotFinished(*mSlot);
        }
        else if (mSlot != nullptr)
        {
            gOptions.OnRaceLap(*mSlot);
        }
        return;
    }
    DIALOG_ASSERT((session != GSESS_REPAIR) && "Unknown session");
    if (session == GSESS_REPAIR)
        return;
    if (mFinishStatus != FINISH_RUNNING)
    {
        // Laps past the limit of a qualifying session count against a car that the AI may
        // not drive home.
        const int32_t control = mSlot != nullptr ? mSlot->mVehicle.GetControl() : CONTROL_NONE;
        if ((session == GSESS_QUALIFY || session == GSESS_QUALIFY2) &&
            gPlrFile.DRIVEAIDS_no_ai_control.Get() != 0 &&
            (control == CONTROL_PLAYER || control == CONTROL_AI) && mLaps > gSteward.mMaxLaps)
        {
            char reason[64];
            std::snprintf(reason, sizeof reason, "%d %s", mLaps, gDictionary.Translate("Laps"));
            Disqualify(reason);
        }
        return;
    }
    if (mLaps >= gSteward.mMaxLaps || t >= gSteward.mPhaseEnd)
        SetFinished();
    // The qualifying page hears of the player's last lap with the menu flow.
}

void Score::SetCaution(bool on)
{
    if (on)
    {
        if (mPhase == kScorePhaseCaution)
            return;
        mPhase = kScorePhaseCaution;
        mShownTarget = -99;
        ResetFollowing();
    }
    else
    {
        if (mPhase == gGameState.mPhase)
            return;
        mPhase = GPHASE_GREEN;
    }
    if (mSlot != nullptr)
        mSlot->mDriver.OnRaceEvent(kScoreCautionEvent, nullptr);
}

} // namespace qorv
