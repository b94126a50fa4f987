// The race flag over the whole field: race control posts a new flag to every machine and
// applies it at once; each machine applies the flag it receives.
#include "app/race/Steward.h"

#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/hud/MessageCenter.h"
#include "app/race/PitSounds.h"
#include "app/race/SafetyCar.h"
#include "app/shell/Game.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"

namespace qorv
{

namespace
{

constexpr float kFlagMessageSeconds = 5.0f;
constexpr int32_t kFlagMessagePriority = 3;
// The pit radio's caution call.
constexpr int32_t kCautionSound = 71;

// The message of a flag; "" for the laps behind the safety car, null for none.
const char* FlagMessage(int32_t flag)
{
    switch (flag)
    {
    case RF_GREEN:
    case RF_RESTART:
        return "Green Flag!";
    case RF_FULL_COURSE_YELLOW:
    case RF_SAFETY_CAR_OUT:
        return "Full-Course Yellow";
    case RF_SAFETY_CAR_LAP:
    case RF_SAFETY_CAR_LAP_COUNTED:
    case RF_SAFETY_CAR_LAP_LATE:
        return "";
    case RF_RED:
        return "Red Flag Detected";
    default:
        return nullptr;
    }
}

int32_t FlagPhase(int32_t flag)
{
    if (flag == RF_GREEN || flag == RF_RESTART)
        return GPHASE_GREEN;
    return flag == RF_RED ? GPHASE_RED : GPHASE_SAFETY_CAR;
}

Slot& SafetyCarSlot()
{
    return gSlots[kMaxRaceVehicles + AV_SAFETY_CAR];
}

} // namespace

void Steward::PostFlagEvent(int32_t flag, int32_t causeIndex)
{
    const uint8_t cause = causeIndex >= 0 && causeIndex < gDynMan.NumVehicles()
                              ? static_cast<uint8_t>(gDynMan.PSlot(causeIndex)->mSlotID)
                              : 255;
    Event* event = gMainQueue.AllocFor(ECLASS_SYS, ESEND_GUARANTEED);
    event->Set(ECLASS_SYS, ETYPE_FLAG, 2, kNoEventOwner, static_cast<float>(gSimClock.mTime),
               ESEND_GUARANTEED);
    event->mPayload[0] = static_cast<uint8_t>(flag);
    event->mPayload[1] = cause;
    SetFlag(flag, cause);
}

void Steward::SetFlag(int32_t flag, int32_t)
{
    // A flag no race has would stay in the saved state and refuse it.
    if (flag < RF_GREEN || flag >= RF_MAXIMUM)
    {
        TRACE_LINE(TRACE_ERROR, "Race flag %d ignored", flag);
        return;
    }
    if (flag == RF_RESTART)
    {
        gMessageCenter.RemoveMessage(gDictionary.Translate("Cannot Wave Green Yet"), false);
        // A player who passed in line as green comes is penalised at once, not first warned.
        if (Slot* player = gDynMan.PPlayerOrNull())
            player->mScore.CheckFollowing(0.0f, PEN_IMM_GREEN);
        mRestartTime = static_cast<float>(gSimClock.mTime);
    }
    if (flag == RF_FULL_COURSE_YELLOW)
    {
        for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
            gDynMan.PSlot(index)->mScore.mSafetyCarLapDelta = 0;
        SafetyCarSlot().mScore.mSafetyCarLapDelta = 0;
        gSafetyCar.mLaps = 0;
        gSafetyCar.mLapCounted = false;
        gSafetyCar.mSector = 1;
        mTrackOrder.Clear();
    }
    // On green the whole field leaves the caution at once, not each car at its next line.
    if (flag == RF_GREEN)
    {
        for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
        {
            Slot& slot = *gDynMan.PSlot(index);
            slot.mScore.SetCaution(false);
            slot.mDriver.mRacing = 1;
        }
    }
    if (const char* message = FlagMessage(flag))
        gMessageCenter.PostMessage(gDictionary.Translate(message), kFlagMessagePriority, MSG_DEFAULT_COLOUR,
                                   kFlagMessageSeconds);
    if (flag == RF_FULL_COURSE_YELLOW || flag == RF_SAFETY_CAR_OUT)
        gPitSounds.Play(kCautionSound, nullptr);
    gGame.SetPhase(FlagPhase(flag));
    if (flag == RF_SAFETY_CAR_OUT && gSafetyCar.mDeployed)
        gSafetyCar.mDeployDist = SafetyCarSlot().mVehicle.GetTrackDistance();
    mRaceFlag = flag;
}

} // namespace qorv
