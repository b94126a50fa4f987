// The dispatcher: applies one event by its class and type to the slot, the vehicle, the score,
// race control, the weather, the sounds or the multiplayer layer. It decides whether and to
// whom an event applies and unpacks its payload; the handlers do the work in their homes.
#pragma once

#include "app/slots/Event.h"
#include "app/slots/EventPayloads.h"

#include <cstdint>

namespace qorv
{

class Slot;

// The work each event does. The defaults call into the subsystems; tests put a recorder in
// their place.
class EventHandlers
{
public:
    virtual ~EventHandlers() = default;

    virtual void UpdateRemoteSlot(Slot& slot, const Event& event);
    virtual void ApplyRemoteObjectLocation(const Event& event);
    virtual void Backfire(Slot& slot, float now, int32_t sound);
    virtual void ApplyTerrain(Slot& slot, const uint8_t* state);
    virtual void ApplyWeather(const Event& event);
    virtual void ApplyWeatherNames(const Event& event);
    virtual void SetLightning(float level);
    // A hit on the car's body at time: point in the vehicle frame, the impact's velocity.
    virtual void AddImpact(Slot& slot, float time, const Vector3& point, const Vector3& velocity);
    // The same hit's contact handed on by the car's graphics (its shards).
    virtual void ForwardCollision(Slot& slot, const Vector3& point, const BodyHit& hit);
    // The car's dents reset, or repaired, at time.
    virtual void AddReset(Slot& slot, float time);
    virtual void AddRepair(Slot& slot, float time);
    virtual void AddScrape(const Scrape& scrape);
    virtual void PlayVehicleSound(Slot& slot, int32_t type, int32_t priority, float volume, float frequency);
    virtual void PlayThunder(int32_t sound, float volume);
    // The pit horn blows, and the event's time becomes the last pit-horn time.
    virtual void MarkSoundTime(float time);
    virtual void ApplyStandings(int32_t place, Slot& slot, Slot* ahead, Slot* behind, const float* sectors);
    virtual void CrossCheckpoint(Slot& slot, const Event& event);
    virtual void ApplyStations(const Event& event);
    virtual void StartCountdown(float lightsTime, float startTime);
    virtual void ChangePhase(int32_t phase, float end);
    virtual void StartFormation(float time);
    virtual void SetFlag(int32_t flag, int32_t cause);
    virtual void MoveToBackOfQualifying(Slot& slot);
    virtual void SetQualifyingPlace(Slot& slot, int32_t place);
    virtual void AddStopGo(Slot& slot, int32_t reason);
    virtual void ServeStopGo(Slot& slot);
    virtual void ApplyDnf(Slot& slot, const Event& event);
    virtual void Disqualify(Slot& slot, bool authoritative);
    virtual void SetPitExitTraffic(bool on);
    virtual void UnpackTrackOrder(const Event& event);
    virtual void SetSafetyCarActive(bool active);
    virtual void SafetyCarLap();
    virtual void SetOrderEntry(Slot& slot, uint32_t value, float time, bool authoritative);
    virtual void RemoveFromTrackOrder(Slot& slot);
    virtual void PullVehicle(Slot& slot);
    virtual void SetTrackOpen(bool open);
    virtual void RepairPit(Slot& slot, int32_t type, uint32_t value);
    virtual void ApplyPitState(Slot& slot, const Event& event);
    virtual void ApplyCrewState(Slot& slot, const Event& event);
    virtual void ApplyCrewPose(Slot& slot, const CrewPose& pose);
};

// Applies one event. Events of class 0, 5 or 7, of types no one handles, or with owners
// outside their range are ignored; a race-control event that breaks its type's rule
// (SysEventRules) is dropped with a trace line.
void DispatchEvent(const Event& event);
// The handlers in force; null puts the defaults back.
void SetEventHandlers(EventHandlers* handlers);

} // namespace qorv
