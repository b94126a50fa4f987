// The score's penalties: when the rules apply, stop/go penalties from their award through
// their service or the disqualification at the line, passing penalties and warnings.
#include "app/race/Score.h"

#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/hud/MessageCenter.h"
#include "app/player/PlayerFile.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "framework/DialogAssert.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace qorv
{

namespace
{

constexpr int32_t kPenaltyMessagePriority = 3;
constexpr float kPenaltyMessageSeconds = 5.0f;
// Line crossings a new penalty leaves to serve it.
constexpr int32_t kStopGoCrossings = 3;
// A stop/go's seconds travel in one byte below this.
constexpr int32_t kStopGoSecondsLimit = 128;
// Seconds added at the finish for each penalty not served.
constexpr float kUnservedPenaltySeconds = 15.0f;
// Simulation seconds that must be exceeded between two passing penalties.
constexpr float kPassingPenaltyInterval = 100.0f;
constexpr int32_t kPassingPenaltySeconds = 10;

float PenaltyNow()
{
    return static_cast<float>(gSimClock.mTime);
}

// Queues a guaranteed system event and hands it back still open, so the caller can fill its
// payload; size must cover the bytes written there.
Event* PostPenaltyEvent(int32_t type, int32_t size, int32_t owner)
{
    Event* event = gMainQueue.AllocFor(ECLASS_SYS, ESEND_GUARANTEED);
    event->Set(ECLASS_SYS, type, size, owner, PenaltyNow(), ESEND_GUARANTEED);
    return event;
}

} // namespace

int32_t GetFlagRules()
{
    return gPlrFile.RACECOND_flag_rules[SETTING_CURRENT].Get();
}

// The level is the lowest flag-rules setting at which the asking rule counts, so RulesApply(1) is
// false while that setting is 0. A finished or disqualified car is exempt from every level.
bool Score::RulesApply(int32_t level) const
{
    if (mFinishStatus == FINISH_FINISHED || mFinishStatus == FINISH_DQ || GetFlagRules() < level ||
        gGameState.GetState() != GSTATE_DYN)
        return false;
    switch (gGameState.GetPhase())
    {
    case GPHASE_FORMATION:
    case GPHASE_GREEN:
    case GPHASE_SAFETY_CAR:
    case GPHASE_CHECKERED:
        return true;
    case GPHASE_BEFORE:
    case GPHASE_RECONNAISSANCE:
    case GPHASE_WALKTHROUGH:
    case GPHASE_COUNTDOWN:
    case GPHASE_RED:
        return false;
    default:
        // Repeats all the phases handled above, so that it fails for whatever value gets here; the
        // rules then do not apply.
        DIALOG_ASSERT((gGameState.GetPhase() == GPHASE_BEFORE) || (gGameState.GetPhase() == GPHASE_RECONNAISSANCE) ||
                      (gGameState.GetPhase() == GPHASE_WALKTHROUGH) || (gGameState.GetPhase() == GPHASE_FORMATION) ||
                      (gGameState.GetPhase() == GPHASE_COUNTDOWN) || (gGameState.GetPhase() == GPHASE_GREEN) ||
                      (gGameState.GetPhase() == GPHASE_SAFETY_CAR) || (gGameState.GetPhase() == GPHASE_RED) ||
                      (gGameState.GetPhase() == GPHASE_CHECKERED));
        return false;
    }
}

// Only announces and posts the penalty. The entry in mStopGo is made by HandleStopGoEvent, so
// mNumStopGos has not changed when this returns.
void Score::PostStopGoPenalty(const char* reason, int32_t seconds)
{
    if (mFinishStatus != FINISH_RUNNING)
        return;
    DIALOG_ASSERT(seconds < kStopGoSecondsLimit);
    // Tested again after the assertion because the cast to one byte below would wrap: 300 would
    // arrive as 44.
    if (seconds < 0 || seconds >= kStopGoSecondsLimit)
        return;
    // The reason is compared before translation, so callers must pass the English key. A penalty
    // for ignored blue flags gets no message here, but its event is still posted.
    if (mSlot != nullptr && mSlot == gDynMan.PPlayerOrNull() && std::strcmp(reason, "Ignored Blue Flags") != 0)
    {
        // A translation lasts until the next one.
        const std::string title = gDictionary.Translate("Stop/Go Penalty:");
        char text[256];
        std::snprintf(text, sizeof text, "%s %s", title.c_str(), gDictionary.Translate(reason));
        gMessageCenter.PostMessage(text, kPenaltyMessagePriority, MSG_DEFAULT_COLOUR, kPenaltyMessageSeconds);
    }
    Event* event = PostPenaltyEvent(ETYPE_STOPGO, 1, mSlotID);
    event->mPayload[0] = static_cast<uint8_t>(seconds);
}

void Score::HandleStopGoEvent(int32_t seconds)
{
    // A peer's penalty the award could not have made.
    if (seconds < 0 || seconds >= kStopGoSecondsLimit)
    {
        TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Stop/go of %d s for slot %d dropped", seconds, mSlotID);
        return;
    }
    if (mNumStopGos < kMaxStopGos)
    {
        // Entries stay in order of award, the oldest first, which is the one ServeStopGo and
        // RemoveFirstPenalty work on.
        mStopGo[mNumStopGos] = StopGo{kStopGoCrossings, seconds};
        ++mNumStopGos;
    }
    else
    {
        // More penalties than the car can hold lengthen the last one.
        mStopGo[kMaxStopGos - 1].seconds += seconds;
    }
    if (mSlot != nullptr)
        mSlot->mVehicle.mPitModel.SetStopGoItem(true);
}

// Answers how long the oldest penalty holds the car but leaves the entry in place;
// RemoveFirstPenalty takes it out. A second call before that answers the same seconds and posts
// the event again.
int32_t Score::ServeStopGo()
{
    if (mNumStopGos <= 0)
    {
        TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Slot %d has no stop/go penalty to serve", mSlotID);
        return 0;
    }
    PostPenaltyEvent(ETYPE_STOPGO_SERVED, 0, mSlotID);
    return mStopGo[0].seconds;
}

void Score::RemoveFirstPenalty()
{
    if (mNumStopGos <= 0)
        return;
    for (int32_t i = 1; i < mNumStopGos; ++i)
        mStopGo[i - 1] = mStopGo[i];
    --mNumStopGos;
    // Clears the place freed at the end, as the shift leaves a copy of the last penalty there.
    mStopGo[mNumStopGos] = StopGo{};
    if (mSlot != nullptr)
        mSlot->mVehicle.mPitModel.SetStopGoItem(mNumStopGos > 0);
}

// A fresh penalty has 3 crossings: the first two bring it to 2 and then 1, and the third
// disqualifies a car outside the pit lane. A car in the pit lane at the third goes to 0 instead
// and is disqualified at the next crossing, wherever it is.
void Score::AgeStopGosAtLine()
{
    const int32_t control = mSlot != nullptr ? mSlot->mVehicle.GetControl() : CONTROL_NONE;
    // Under any other control the penalties still run down, but nobody is disqualified for them.
    const bool judged = control == CONTROL_PLAYER || control == CONTROL_AI;
    const bool inPitLane = mSlot != nullptr && mSlot->mVehicle.mPitModel.mInPitLane != 0;
    bool disqualified = false;
    for (int32_t i = 0; i < mNumStopGos; ++i)
    {
        StopGo& stopGo = mStopGo[i];
        if (stopGo.lapsLeft == 0 || (stopGo.lapsLeft == 1 && !inPitLane))
        {
            // Several penalties can run out at one crossing; the flag keeps it to one
            // disqualification.
            if (judged && !disqualified)
                Disqualify("Ignored Stop/Go Penalty");
            disqualified = judged;
            stopGo.lapsLeft = 0;
        }
        else
        {
            --stopGo.lapsLeft;
        }
    }
    // Every penalty still held counts, run out or not: two of them add 30 s.
    if (mFinishStatus != FINISH_RUNNING)
        mRaceTime += kUnservedPenaltySeconds * static_cast<float>(mNumStopGos);
}

// With the last one at 200 s, an offence at 300 s goes unpunished and one at 300.5 s costs a
// stop/go.
void Score::PostPassingPenalty(const char* reason)
{
    const float now = PenaltyNow();
    if (now - mLastPassPenalty <= kPassingPenaltyInterval)
        return;
    mLastPassPenalty = now;
    PostStopGoPenalty(reason, kPassingPenaltySeconds);
}

void Score::PostWarning(const char* text1, const char* text2)
{
    if (mFinishStatus != FINISH_RUNNING || text1 == nullptr || text2 == nullptr || mSlot == nullptr ||
        mSlot != gDynMan.PPlayerOrNull())
        return;
    // Title and first text are copied because a later translation replaces them; the last can be
    // used directly, as no other follows it.
    const std::string title = gDictionary.Translate("Warning:");
    const std::string first = gDictionary.Translate(text1);
    char text[256];
    std::snprintf(text, sizeof text, "%s %s %s", title.c_str(), first.c_str(), gDictionary.Translate(text2));
    gMessageCenter.PostMessage(text, kPenaltyMessagePriority, MSG_DEFAULT_COLOUR, kPenaltyMessageSeconds);
}

} // namespace qorv
