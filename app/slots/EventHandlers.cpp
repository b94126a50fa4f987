// What each event does by default: the work lies in the homes of the slots, scores, race
// control, weather, sounds and graphics. A handler whose home does not hold that work yet
// does nothing and says so.
#include "app/slots/EventDispatch.h"

#include "app/audio/Ambience.h"
#include "app/audio/Sound.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/effects/SpecialFX.h"
#include "app/effects/Weather.h"
#include "app/net/NetComm.h"
#include "app/race/PitCrew.h"
#include "app/race/SafetyCar.h"
#include "app/race/Steward.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/Game.h"
#include "app/slots/CollisionMan.h"
#include "app/slots/Slot.h"

namespace qorv
{

// The slot goes by its ID, and the time passed is this machine's simulation clock, not the event's
// own time.
void EventHandlers::UpdateRemoteSlot(Slot& slot, const Event& event)
{
    gNetComm.UpdateSlot(slot.mSlotID, event, static_cast<float>(gSimClock.mTime));
}

void EventHandlers::ApplyRemoteObjectLocation(const Event& event)
{
    gCollisionMan.ApplyRemoteLocation(event);
}

void EventHandlers::Backfire(Slot& slot, float now, int32_t)
{
    slot.mVehicle.mLastBackfireTime = now;
    slot.mVehicle.mGraphics.StartBackfire();
    slot.mVehicle.mSound.PlayBackfire();
}

// The state is the expanded form in the dispatcher's local buffer, so the pointer holds only for
// the length of this call.
void EventHandlers::ApplyTerrain(Slot& slot, const uint8_t* state)
{
    slot.mVehicle.mGraphics.SetTerrainState(state);
}

// Passes no length; the dispatcher has already checked that the payload has exactly
// Weather::kConditionsSize bytes.
void EventHandlers::ApplyWeather(const Event& event)
{
    gWeather.ApplyConditionsEvent(event.mPayload);
}

void EventHandlers::ApplyWeatherNames(const Event& event)
{
    gWeather.mSky.ApplySkyEvent(event);
}

// The dispatcher divides a byte by 255, so the level lies between 0 and 1: byte 51 gives 0.2.
void EventHandlers::SetLightning(float level)
{
    gWeather.mFlash = level;
}

void EventHandlers::AddImpact(Slot& slot, float time, const Vector3& point, const Vector3& velocity)
{
    slot.mVehicle.mGraphics.AddImpact(time, point, velocity);
}

void EventHandlers::ForwardCollision(Slot& slot, const Vector3& point, const BodyHit& hit)
{
    slot.mVehicle.mGraphics.ForwardCollision(point, hit);
}

void EventHandlers::AddReset(Slot& slot, float time)
{
    slot.mVehicle.mGraphics.AddReset(time);
}

// No event type leads straight here; the default RepairPit calls it for a body repair. Handlers
// that override RepairPit without calling the default will not see this call.
void EventHandlers::AddRepair(Slot& slot, float time)
{
    slot.mVehicle.mGraphics.AddRepair(time);
}

void EventHandlers::AddScrape(const Scrape& scrape)
{
    // Without a wall skid reaction in its slot the scrape is dropped.
    if (Reaction* wall = gSpecialFX.mReactionSlot[RS_WALLSKID])
        wall->AddWallSkid(scrape.mPosition, scrape.mDirection, scrape.mIntensity, 0xFFFFFFu, nullptr);
}

void EventHandlers::PlayVehicleSound(Slot& slot, int32_t type, int32_t priority, float volume, float frequency)
{
    slot.mVehicle.mSound.PlaySound(type, priority, volume, frequency);
}

void EventHandlers::PlayThunder(int32_t sound, float volume)
{
    gSound.PlayEventSound(sound, volume);
}

void EventHandlers::MarkSoundTime(float time)
{
    gSound.TriggerPitHorn();
    gAmbience.mLastPitHornTime = time;
}

// Writes one place into both the score and the steward's list, which have to agree. The neighbours
// are overwritten even when null, so a car that has lost its neighbour does not keep the old one.
void EventHandlers::ApplyStandings(int32_t place, Slot& slot, Slot* ahead, Slot* behind, const float* sectors)
{
    Score& score = slot.mScore;
    score.SetPlace(place, true);
    // Places count from 1 and the list from 0, so place 3 lands in mPlaces[2]; the test keeps the
    // index inside the list.
    if (place >= 1 && place <= kMaxRaceVehicles)
        gSteward.mPlaces[place - 1] = static_cast<uint8_t>(slot.mSlotID);
    score.mAhead = ahead;
    score.mBehind = behind;
    if (sectors != nullptr)
    {
        // The dispatcher supplies three floats, so NUM_SECTORS must not exceed 3.
        for (int32_t k = 0; k < NUM_SECTORS; ++k)
            score.SetSectorTime(k, sectors[k]);
    }
}

// The whole event is passed because the score unpacks the crossing itself.
void EventHandlers::CrossCheckpoint(Slot& slot, const Event& event)
{
    slot.mScore.ApplyReceivedCrossing(event);
}

void EventHandlers::ApplyStations(const Event& event)
{
    gSteward.ApplyStationsEvent(event);
}

void EventHandlers::StartCountdown(float lightsTime, float startTime)
{
    gSteward.ApplyStartSchedule(lightsTime, startTime);
}

void EventHandlers::ChangePhase(int32_t phase, float end)
{
    // A phase no race has is ignored.
    if (phase >= GPHASE_BEFORE && phase <= GPHASE_CHECKERED)
        gSteward.ApplyPhaseEvent(phase, end);
    else
        TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Phase event of phase %d ignored", phase);
}

// Only records the time for the steward; nothing is started in this call.
void EventHandlers::StartFormation(float time)
{
    gSteward.mSkipTime = time;
}

void EventHandlers::SetFlag(int32_t flag, int32_t cause)
{
    gSteward.SetFlag(flag, cause);
}

void EventHandlers::MoveToBackOfQualifying(Slot& slot)
{
    gSteward.MoveToBackOfQualifying(slot.mSlotID);
}

void EventHandlers::SetQualifyingPlace(Slot& slot, int32_t place)
{
    slot.mScore.SetQualifyingPlace(place);
}

void EventHandlers::AddStopGo(Slot& slot, int32_t seconds)
{
    slot.mScore.HandleStopGoEvent(seconds);
}

// No penalty is named in the call, so the one at the head of the score's list is the one that
// goes.
void EventHandlers::ServeStopGo(Slot& slot)
{
    slot.mScore.RemoveFirstPenalty();
}

// Serves both the DNF and its undo, so the score has to tell them apart from the event.
void EventHandlers::ApplyDnf(Slot& slot, const Event& event)
{
    slot.mScore.HandleDnfEvent(event);
}

void EventHandlers::Disqualify(Slot& slot, bool authoritative)
{
    slot.mScore.HandleDisqualifyEvent(authoritative);
}

void EventHandlers::SetPitExitTraffic(bool on)
{
    gSteward.mPitExitTraffic = on ? 1 : 0;
}

void EventHandlers::UnpackTrackOrder(const Event& event)
{
    gSteward.mTrackOrder.UnpackTrackOrder(event);
}

void EventHandlers::SetSafetyCarActive(bool active)
{
    gSafetyCar.OnDeployEvent(active);
}

void EventHandlers::SafetyCarLap()
{
    // Set before the count, so CountLap already runs with the flag true.
    gSafetyCar.mLapCounted = true;
    gSafetyCar.CountLap();
}

// Every machine stores the lap delta, but only the server puts the car into the track order, at
// the event's time; live clients get the order through its own event.
void EventHandlers::SetOrderEntry(Slot& slot, uint32_t lapDelta, float time, bool authoritative)
{
    // The delta is signed but travels as an unsigned word, and the cast restores it: 0xFFFFFFFF
    // becomes -1.
    slot.mScore.mSafetyCarLapDelta = static_cast<int32_t>(lapDelta);
    if (authoritative)
        gSteward.mTrackOrder.AddBehind(&slot, time);
}

// The dispatcher calls this and PullVehicle only on the server and outside playback.
void EventHandlers::RemoveFromTrackOrder(Slot& slot)
{
    gSteward.RemoveFromTrackOrder(slot);
}

void EventHandlers::PullVehicle(Slot& slot)
{
    gSteward.PullVehicle(slot);
}

// Reached on clients only, as the dispatcher turns the event away on the server.
void EventHandlers::SetTrackOpen(bool open)
{
    gNetComm.SetTrackOpen(open);
}

// The value has a meaning for the body repair only, where it holds the bits of a float time; the
// other types ignore it.
void EventHandlers::RepairPit(Slot& slot, int32_t type, uint32_t value)
{
    Vehicle& car = slot.mVehicle;
    switch (type)
    {
    case ETYPE_PIT_REPAIR_BODY:
        car.RepairBody();
        {
            float time = 0.0f;
            // Undoes the dispatcher's bit copy; a numeric cast would turn the bits of 12.5 into a
            // number above a billion.
            std::memcpy(&time, &value, sizeof time);
            AddRepair(slot, time);
        }
        break;
    case ETYPE_PIT_FRONT_WING:
        car.ReplaceFrontWing();
        break;
    case ETYPE_PIT_REAR_WING:
        car.ReplaceRearWing();
        break;
    case ETYPE_PIT_REPAIR_AERO:
        car.RepairAerodynamics();
        break;
    case ETYPE_PIT_REPAIR_BRAKES:
        car.RepairBrakes();
        break;
    default:
        break;
    }
}

// The dispatcher lets only remotely controlled slots through, so a car run on this machine keeps
// its own pit state.
void EventHandlers::ApplyPitState(Slot& slot, const Event& event)
{
    slot.mVehicle.mPitModel.ApplyStateEvent(event);
}

// The crew's own events are only played back: live, the crew itself is the source.
void EventHandlers::ApplyCrewState(Slot& slot, const Event& event)
{
    if (gReplayMan.GetMode() != kReplayPlayback)
        return;
    // A slot may have no crew, and then the event is passed over.
    if (PitCrew* crew = slot.mVehicle.mPitModel.mNormalPitCrew.get())
        crew->ApplyCrewEvent(event);
}

// Bound to playback and to an existing crew in the same way as ApplyCrewState.
void EventHandlers::ApplyCrewPose(Slot& slot, const CrewPose& pose)
{
    if (gReplayMan.GetMode() != kReplayPlayback)
        return;
    if (PitCrew* crew = slot.mVehicle.mPitModel.mNormalPitCrew.get())
        crew->ApplyActorEvent(pose);
}

} // namespace qorv
