// Scripted race events from the season's record of each driver: failures armed on their lap,
// a stall at the start, a car that does not start; and taking a car out of the race.
#include "app/track/Driver.h"

#include "app/core/GameState.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/race/Steward.h"
#include "app/slots/Event.h"
#include "app/slots/Slot.h"
#include "app/track/DriverShared.h"
#include "engine/util/DataNode.h"
#include "framework/DialogAssert.h"
#include "framework/GameRand.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qorv
{

namespace
{

// Reads up to five scripted events per driver into mRaceEvents, each a lap and a kind, and acts on
// them later. LoadRaceEvents fills the list only in a race and only when the failure rate equals
// kSeasonRate. CheckStartRetirement, which ProcessEvents calls during the formation phase, handles
// the kinds for lap 0, and ArmScriptedFailures turns the mechanical kinds into timers on the
// vehicle. A car taken out carries mOutOfRace, which keeps ReleaseIfRunning from letting it drive
// again.
constexpr int32_t kSeasonRate = 3;
constexpr int32_t kNoEvent = 6;
constexpr int32_t kStall = 4;
constexpr int32_t kDoesNotStart = 5;

struct EventText
{
    const char* text;
    int32_t kind;
};

// Kinds 0 to 3 double as indexes into the vehicle's mFailureTimer, so their numbers must match its
// order.
constexpr EventText kEventTexts[] = {
    {"Engine", 0}, {"Brakes", 1},      {"Gearbox", 2}, {"Suspension", 3},
    {"Stall", 4},  {"Stall - DNS", 5}, {"DNS", 5},
};

// The match is exact, including case; other text yields kNoEvent.
int32_t KindOfText(const char* text)
{
    for (const EventText& entry : kEventTexts)
        if (std::strcmp(entry.text, text) == 0)
            return entry.kind;
    return kNoEvent;
}

} // namespace

void Driver::LoadRaceEvents()
{
    // Cleared before the early returns, so that no event of an earlier load survives them. Lap -1
    // marks an empty entry.
    for (RaceEvent& event : mRaceEvents)
        event = {-1, kNoEvent};
    if (!gGameState.IsRaceSession() || mSlot == nullptr)
        return;
    const int32_t rate = gPlrFile.MECHFAIL_rate[SETTING_CURRENT].Get();
    if (rate > kSeasonRate)
    {
        DIALOG_ASSERT(!"Unexpected mechanical failure rate");
        return;
    }
    if (rate != kSeasonRate)
        return;
    const DataNode* entry = gSceneList.GetSeasonRaceEntry(nullptr);
    const DataNode* events = entry != nullptr ? entry->FindChild("RaceEvents") : nullptr;
    const DataNode* mine =
        events != nullptr ? events->FindChild(mSlot->GetDriverInfo(mSlot->mCurrentDriver).mName) : nullptr;
    if (mine == nullptr)
        return;
    // The record keeps five events; further children are left out.
    const int32_t count = std::min(mine->CountChildren(), kRaceEvents);
    for (int32_t i = 0; i < count; ++i)
    {
        const DataNode* child = mine->GetChild(i);
        const int32_t kind = KindOfText(child->GetValue());
        mRaceEvents[i].mKind = kind;
        // The child's name is the lap and its value the kind: a child "12" holding "Gearbox"
        // becomes lap 12, kind 2.
        mRaceEvents[i].mLap =
            kind == kNoEvent ? -1 : static_cast<int32_t>(std::strtol(child->GetName(), nullptr, 10));
    }
}

// The first entry for the lap wins, and -1 means there is none.
int32_t Driver::GetRaceEventKind(int32_t lap) const
{
    for (const RaceEvent& event : mRaceEvents)
        if (event.mLap == lap)
            return event.mKind;
    return -1;
}

// True means the car stays out, and ProcessEvents then does not release it. A stalled car returns
// false and is released as usual. Only the first entry is looked at, so a start event has to come
// first in the record.
bool Driver::CheckStartRetirement()
{
    if (!gGameState.IsRaceSession() || gPlrFile.MECHFAIL_rate[SETTING_CURRENT].Get() == 0 || mSlot == nullptr)
        return false;
    const RaceEvent& first = mRaceEvents[0];
    if (first.mLap == 0 && first.mKind == kStall)
    {
        gSteward.PullVehicle(*mSlot);
        return false;
    }
    if (first.mLap != 0 || first.mKind != kDoesNotStart)
        return false;
    // Asked again, a car that did not start stays out without a second retirement.
    if (mOutOfRace != 0)
        return true;

    // Sets mOutOfRace, which the check above relies on when the question is asked again.
    TakeOutOfRace();
    Vehicle& vehicle = mSlot->mVehicle;
    vehicle.ResetMotionState();
    const int32_t draw = GameRand() % 4;
    // Reasons 7 and 3 each come up one time in four, reason 8 the other two.
    const uint8_t reason = draw == 0 ? 7 : (draw == 1 ? 3 : 8);
    Event event;
    event.Set(ECLASS_SYS, ETYPE_DNF, 1, mSlotId, SimNow(), ESEND_GUARANTEED);
    event.mPayload[0] = reason;
    mSlot->mScore.HandleDnfEvent(event);
    // The same retirement goes to the replay and the other machines; applied here already,
    // it changes nothing when it comes back.
    mSlot->mScore.PostDnfEvent(true);
    vehicle.PlaceInGarage();
    vehicle.mPitModel.SetState(0);
    return true;
}

void Driver::TakeOutOfRace()
{
    mOutOfRace = 1;
    mDrivingReleased = 0;
    if (mSlot == nullptr)
        return;
    mSlot->mVehicle.mPitModel.SetState(0);
    mSlot->mVehicle.ResetMotionState();
    gSteward.RemoveFromTrackOrder(*mSlot);
}

// True only in a race, for a car that is neither released nor already out and that has failed or
// run dry.
bool Driver::HasLeftBrokenCar() const
{
    if (mSlot == nullptr || mDrivingReleased != 0 || mOutOfRace != 0 || !gGameState.IsRaceSession())
        return false;
    const Vehicle& vehicle = mSlot->mVehicle;
    return HasFailed(vehicle) || IsOutOfFuel(vehicle);
}

// Nothing marks an event as used, so another call on the same lap draws its delay again.
void Driver::ArmScriptedFailures()
{
    if (mSlot == nullptr)
        return;
    const Score& score = mSlot->mScore;
    for (const RaceEvent& event : mRaceEvents)
    {
        if (event.mLap != score.mLaps || event.mKind < 0 || event.mKind > 3)
            continue;
        const float best = score.mLapTime.empty() ? 0.0f : score.mLapTime.front();
        // The delay is a whole number below the stored lap time, or below 40 if that is larger or
        // no lap is stored: 92.7 gives 0 to 91.
        const int32_t w = static_cast<int32_t>(std::max(40.0f, best));
        mFailureDelay = static_cast<float>(GameRand() % w);
        mSlot->mVehicle.mFailureTimer[event.mKind] = mFailureDelay;
    }
}

} // namespace qorv
