/*
 * Takes one event, branches on its class and then on its type, and hands the result to the handler
 * object behind gHandlers. Before a handler runs, a branch may test the owner's range, who
 * controls the slot, whether a replay is playing and whether this machine is the server. Payloads
 * with a struct of their own are read through it, simple ones by byte offset, and the rest go on
 * to the handler inside the whole event. The only state kept here is the handler pointer, so what
 * an event does also depends on the game mode, replay mode and slot control at the moment of the
 * call.
 */
#include "app/slots/EventDispatch.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/effects/Weather.h"
#include "app/render/Presentation.h"
#include "app/replay/ReplayMan.h"

#include "app/slots/DynMan.h"
#include "app/slots/LocationCodec.h"
#include "app/slots/Slot.h"
#include "app/slots/SysEventRules.h"
#include "engine/util/LittleEndian.h"
#include "framework/GameRand.h"

#include <algorithm>
#include <cstring>

namespace qorv
{

namespace
{

EventHandlers gDefaultHandlers;
// Not null at any time: it starts at the defaults, and SetEventHandlers turns null back into them.
// The branches therefore call through it without a test.
EventHandlers* gHandlers = &gDefaultHandlers;

// Read afresh for each event and tested as a bit, so other mode bits may be set beside it.
bool Authoritative()
{
    return (gGameState.mMode & GMODE_SERVER) != 0;
}

// Any replay mode other than playback counts as live here.
bool Playback()
{
    return gReplayMan.GetMode() == kReplayPlayback;
}

// The owner's slot when the owner lies below limit; null otherwise (the event is ignored and,
// where the owner is a promise of the sender, traced).
Slot* OwnerBelow(const Event& event, int32_t limit, bool traced)
{
    // The limit is exclusive: kMaxRaceVehicles admits the race slots only, while kSlotCount admits
    // the slots past them too.
    const int32_t owner = event.GetOwner();
    if (owner < limit)
        return gDynMan.PAbsoluteSlot(owner);
    if (traced)
        TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Event %d/%d ignored: owner %d", event.GetClass(), event.GetType(), owner);
    return nullptr;
}

int32_t ControlOf(const Slot& slot)
{
    return slot.mVehicle.GetControl();
}

// The offset counts bytes, not values, so successive floats lie at 0, 4 and 8.
float PayloadFloat(const Event& event, size_t offset)
{
    return GetFloat(event.mPayload, offset);
}

int32_t PayloadInt(const Event& event, size_t offset)
{
    return GetInt(event.mPayload, offset);
}

// Only a remotely controlled slot takes a location, so a received position cannot move a car that
// is driven here. The second group is tested as a range and relies on the types from ETYPE_CONELOC
// to ETYPE_PARTLOC staying adjacent in their enumeration.
void DispatchLocation(const Event& event)
{
    const int32_t type = event.GetType();
    if (type == ETYPE_ZIPLOC || type == ETYPE_SIMPLELOC)
    {
        Slot* slot = OwnerBelow(event, kSlotCount, false);
        if (slot != nullptr && ControlOf(*slot) == CONTROL_REMOTE)
            gHandlers->UpdateRemoteSlot(*slot, event);
    }
    else if (type >= ETYPE_CONELOC && type <= ETYPE_PARTLOC)
    {
        // The slot is only a gate here: the owner must be a remote race car, but the handler gets
        // the event alone.
        Slot* slot = OwnerBelow(event, kMaxRaceVehicles, true);
        if (slot != nullptr && ControlOf(*slot) == CONTROL_REMOTE)
            gHandlers->ApplyRemoteObjectLocation(event);
    }
}

// Effects that belong to a car are dropped without a trace when the owner is out of range. Weather
// and lightning concern the whole scene, so their owner is not looked at.
void DispatchEffect(const Event& event)
{
    switch (event.GetType())
    {
    case ETYPE_BACKFIRE:
        if (Slot* slot = OwnerBelow(event, kMaxRaceVehicles, false))
        {
            // In playback the replay's time, the clock the flame's frames run on.
            const float now = gReplayMan.GetMode() == kReplayPlayback ? gReplayMan.mFile.GetET()
                                                                      : static_cast<float>(gSimClock.mTime);
            // The sound is the presentation's choice: it must not move the race's sequence.
            const float u = gPresentationTable.NextUniform();
            // Splits the range into three equal parts, one for each sound: 0.2 gives 37, 0.5 gives
            // 36 and 0.9 gives 35.
            const int32_t sound = u < 1.0f / 3.0f ? 37 : (u < 2.0f / 3.0f ? 36 : 35);
            gHandlers->Backfire(*slot, now, sound);
        }
        break;
    case ETYPE_TERRAIN:
        if (Slot* slot = OwnerBelow(event, kMaxRaceVehicles, false))
        {
            // Cars under player or AI control keep their own terrain state; only the other slots
            // take it from an event.
            const int32_t control = ControlOf(*slot);
            uint8_t state[TerrainEvent::kSize] = {};
            if (control == CONTROL_PLAYER || control == CONTROL_AI)
                break;
            // Expand accepts the short and the full form and fills the whole buffer, so the
            // handler sees one layout whichever was sent.
            if (TerrainEvent::Expand(event.mPayload, event.GetSize(), state))
                gHandlers->ApplyTerrain(*slot, state);
            else
                TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Terrain event of %d bytes ignored", event.GetSize());
        }
        break;
    case ETYPE_WEATHER:
        // The size must match exactly, because the default handler passes on the payload pointer
        // without a length.
        if (event.GetSize() == Weather::kConditionsSize)
            gHandlers->ApplyWeather(event);
        else
            TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Weather event of %d bytes ignored", event.GetSize());
        break;
    case ETYPE_WEATHER_NAMES:
        gHandlers->ApplyWeatherNames(event);
        break;
    case ETYPE_LIGHTNING:
        // The flash's strength is its one byte; an event without it is ignored.
        if (event.GetSize() >= 1)
            gHandlers->SetLightning(static_cast<float>(event.mPayload[0]) / 255.0f);
        break;
    case ETYPE_BODY_HIT:
        if (Slot* slot = OwnerBelow(event, kMaxRaceVehicles, false))
        {
            BodyHit hit;
            hit.Read(event.mPayload);
            // The hit point travels as one signed byte per axis, and these factors stretch it into
            // the vehicle frame. An unpacked (0.5, 1, -1) becomes (1, 1.5, -3.5). Both handlers
            // below get this same stretched point.
            const Vector3 point{2.0f * hit.mPoint.x, 1.5f * hit.mPoint.y, 3.5f * hit.mPoint.z};
            // The four bytes carry the sender's update time.
            float time = 0.0f;
            std::memcpy(&time, hit.mOpaque, sizeof time);
            gHandlers->AddImpact(*slot, time, point, hit.mSecond);
            gHandlers->ForwardCollision(*slot, point, hit);
        }
        break;
    case ETYPE_GFX_COMMAND:
        // The payload's first float is the time at which the car's dents are reset.
        if (Slot* slot = OwnerBelow(event, kMaxRaceVehicles, false))
            gHandlers->AddReset(*slot, GetFloat(event.mPayload, 0));
        break;
    case ETYPE_SCRAPE:
        // The owner only decides whether the scrape counts, by being an active slot. The scrape
        // holds its own position, so the handler is not given the slot.
        if (Slot* slot = OwnerBelow(event, kSlotCount, false);
            slot != nullptr && (slot->mSlotFlags & SLOTFLAG_ACTIVE) != 0)
        {
            Scrape scrape;
            scrape.Read(event.mPayload);
            gHandlers->AddScrape(scrape);
        }
        break;
    default:
        break;
    }
}

void DispatchSound(const Event& event)
{
    switch (event.GetType())
    {
    case ETYPE_VEHSOUND:
        // Only a slot driven by playback takes its sounds from events; for any other control the
        // event is passed over.
        if (Slot* slot = OwnerBelow(event, kSlotCount, false);
            slot != nullptr && ControlOf(*slot) == CONTROL_PLAYBACK)
        {
            SoundEvent sound;
            sound.Read(event.mPayload);
            int32_t type = 0;
            int32_t priority = 0;
            float volume = 0.0f;
            float frequency = 0.0f;
            sound.Unpack(type, priority, volume, frequency);
            // A recording or a peer may carry a type the car's sound set does not have.
            if (type < VS_MAXIMUM)
                gHandlers->PlayVehicleSound(*slot, type, priority, volume, frequency);
            else
                TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Vehicle sound event of type %d ignored", type);
        }
        break;
    case ETYPE_THUNDER:
        // One of the three thunder sounds at the clap's loudness, not over the menus; an event
        // without its loudness byte is ignored.
        if (!gGameState.IsMenuMode() && event.GetSize() >= 1)
            gHandlers->PlayThunder(5 + GameRand() % 3, static_cast<float>(event.mPayload[0]) / 255.0f);
        break;
    case ETYPE_SOUND_TIME:
        gHandlers->MarkSoundTime(event.mTime);
        break;
    default:
        break;
    }
}

// Which entries of an order of slot IDs count: each race slot at its first mention; IDs
// past the race slots and repeated IDs are skipped.
void MarkOrderEntries(const uint8_t* ids, int32_t count, bool* counts)
{
    bool seen[kMaxRaceVehicles] = {};
    for (int32_t i = 0; i < count; ++i)
    {
        // The range test must come first, since it keeps the index into seen within bounds. The
        // IDs 4, 4, 7 give true, false, true when all are race slots.
        counts[i] = ids[i] < kMaxRaceVehicles && !seen[ids[i]];
        if (counts[i])
            seen[ids[i]] = true;
    }
}

// Applies an order of finishing places: three sector times as floats in bytes 0-11, then one slot
// ID per place. An event of 15 bytes thus holds 3 places, and one of 12 bytes holds none and
// changes nothing. A count outside the range drops the whole event before anything is applied.
void DispatchStandings(const Event& event)
{
    const int32_t numSent = event.GetSize() - 12;
    if (numSent < 0 || numSent > kMaxRaceVehicles)
    {
        TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Standings of %d places dropped", numSent);
        return;
    }
    const uint8_t* places = event.mPayload + 12;
    bool counts[kMaxRaceVehicles] = {};
    MarkOrderEntries(places, numSent, counts);
    float sectors[3] = {PayloadFloat(event, 0), PayloadFloat(event, 4), PayloadFloat(event, 8)};
    for (int32_t i = 0; i < numSent; ++i)
    {
        if (!counts[i])
            continue;
        // A neighbour is named only if its entry counts. With the IDs 4, 4, 7, slot 4 takes place
        // 1 with nobody behind, and slot 7 takes place 3 with nobody ahead: skipped entries leave
        // a gap and the later places do not move up.
        Slot* ahead = (i > 0 && counts[i - 1]) ? gDynMan.PAbsoluteSlot(places[i - 1]) : nullptr;
        Slot* behind = (i + 1 < numSent && counts[i + 1]) ? gDynMan.PAbsoluteSlot(places[i + 1]) : nullptr;
        // Sector times go to the first place only, and only if the first of them is above zero;
        // null tells the handler to leave the times alone.
        gHandlers->ApplyStandings(i + 1, *gDynMan.PAbsoluteSlot(places[i]), ahead, behind,
                                  (i == 0 && sectors[0] > 0.0f) ? sectors : nullptr);
    }
}

void DispatchSys(const Event& event)
{
    // Comes before every case, so none of them sees an event that its type's rule rejects.
    if (!IsSysEventSound(event))
        return;
    const int32_t type = event.GetType();
    const bool playback = Playback();
    const bool authoritative = Authoritative();
    switch (type)
    {
    case ETYPE_STANDINGS:
        DispatchStandings(event);
        break;
    // Crossings count for remote, playback and time-trial slots; a slot under any other control
    // ignores them.
    case ETYPE_CHECKPOINT:
        if (Slot* slot = OwnerBelow(event, kSlotCount, false))
        {
            const int32_t control = ControlOf(*slot);
            if (control == CONTROL_REMOTE || control == CONTROL_PLAYBACK || control == CONTROL_TIMETRIAL)
                gHandlers->CrossCheckpoint(*slot, event);
        }
        break;
    case ETYPE_NEWSTATIONS:
    case ETYPE_UPDATESTATIONS:
        gHandlers->ApplyStations(event);
        break;
    // The countdown, phase and formation events are left out during playback but apply on server
    // and client alike.
    case ETYPE_COUNTDOWN:
        if (!playback)
            gHandlers->StartCountdown(PayloadFloat(event, 0), PayloadFloat(event, 4));
        break;
    case ETYPE_PHASE:
        if (!playback)
            gHandlers->ChangePhase(PayloadInt(event, 0), PayloadFloat(event, 4));
        break;
    case ETYPE_FORMATION_START:
        if (!playback)
            gHandlers->StartFormation(PayloadFloat(event, 0));
        break;
    case ETYPE_FLAG:
        // The authoritative machine applied its own flag when it posted it.
        if (!playback && !authoritative && gGameState.mPhase >= GPHASE_GREEN &&
            gGameState.mPhase <= GPHASE_RED)
            gHandlers->SetFlag(event.mPayload[0], event.mPayload[1]);
        break;
    case ETYPE_STOPGO:
    case ETYPE_STOPGO_SERVED:
    case ETYPE_DNF:
    case ETYPE_UNDO_DNF:
    case ETYPE_DISQUALIFY:
        // The owner is looked up before playback is tested, so a bad owner is traced even during a
        // replay. DNF and its undo share the last branch, which passes the whole event because the
        // slot alone does not tell them apart.
        if (Slot* slot = OwnerBelow(event, kMaxRaceVehicles, true); slot != nullptr && !playback)
        {
            if (type == ETYPE_STOPGO)
                gHandlers->AddStopGo(*slot, event.mPayload[0]);
            else if (type == ETYPE_STOPGO_SERVED)
                gHandlers->ServeStopGo(*slot);
            else if (type == ETYPE_DISQUALIFY)
                gHandlers->Disqualify(*slot, authoritative);
            else
                gHandlers->ApplyDnf(*slot, event);
        }
        break;
    case ETYPE_STEWARD_BIT_SET:
    case ETYPE_STEWARD_BIT_CLEAR:
        gHandlers->SetPitExitTraffic(type == ETYPE_STEWARD_BIT_SET);
        break;
    case ETYPE_TRACK_ORDER:
        // The server keeps the track order itself, so only a live client takes it from an event.
        if (authoritative || playback)
            break;
        gHandlers->UnpackTrackOrder(event);
        break;
    case ETYPE_SAFETYCAR_IN:
    case ETYPE_SAFETYCAR_OUT:
        if (!authoritative && !playback)
            gHandlers->SetSafetyCarActive(type == ETYPE_SAFETYCAR_IN);
        break;
    case ETYPE_SAFETYCAR_LAP:
        if (!playback)
            gHandlers->SafetyCarLap();
        break;
    case ETYPE_MOVE_TO_BACK:
        if (authoritative && gGameState.mSession == GSESS_WARMUP)
            gHandlers->MoveToBackOfQualifying(*gDynMan.PAbsoluteSlot(event.GetOwner()));
        break;
    case ETYPE_QUALIFYING_ORDER:
        if (!authoritative)
        {
            // Surplus bytes are cut off here, whereas standings with too many places are dropped
            // whole. The place is the position in the payload: 3, 3, 5 gives slot 3 place 1 and
            // slot 5 place 3.
            const int32_t count = std::min(event.GetSize(), kMaxRaceVehicles);
            bool counts[kMaxRaceVehicles] = {};
            MarkOrderEntries(event.mPayload, count, counts);
            for (int32_t k = 0; k < count; ++k)
                if (counts[k])
                    gHandlers->SetQualifyingPlace(*gDynMan.PAbsoluteSlot(event.mPayload[k]), k + 1);
        }
        break;
    case ETYPE_ORDER_ENTRY:
        // Applies on every machine, in playback too; the authoritative flag lets the handler do
        // the server's extra work.
        if (Slot* slot = OwnerBelow(event, kMaxRaceVehicles, true))
            gHandlers->SetOrderEntry(*slot, GetU32(event.mPayload, 0), event.mTime, authoritative);
        break;
    case ETYPE_REMOVE_FROM_ORDER:
    case ETYPE_PULL_VEHICLE:
        // Changing the running order is the server's job, and only live.
        if (Slot* slot = OwnerBelow(event, kMaxRaceVehicles, true);
            slot != nullptr && authoritative && !playback)
        {
            if (type == ETYPE_REMOVE_FROM_ORDER)
                gHandlers->RemoveFromTrackOrder(*slot);
            else
                gHandlers->PullVehicle(*slot);
        }
        break;
    case ETYPE_TRACK_CLOSE:
    case ETYPE_TRACK_OPEN:
        // Only a client takes the server's track state.
        if (!authoritative)
            gHandlers->SetTrackOpen(type == ETYPE_TRACK_OPEN);
        else
            TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Track state event ignored on the server");
        break;
    default:
        break;
    }
}

void DispatchPit(const Event& event)
{
    Slot* slot = OwnerBelow(event, kSlotCount, true);
    if (slot == nullptr)
        return;
    const int32_t type = event.GetType();
    // Relies on the repair types being adjacent in the enumeration, with the wing and aero types
    // between body and brakes.
    if (type >= ETYPE_PIT_REPAIR_BODY && type <= ETYPE_PIT_REPAIR_BRAKES)
    {
        // Repairs need a race slot, a tighter limit than the one the pit state and crew events
        // passed above.
        if (event.GetOwner() < kMaxRaceVehicles)
        {
            // A body repair carries its time; one posted without a payload takes the event's.
            float time = event.mTime;
            if (event.GetSize() >= 4)
                time = GetFloat(event.mPayload, 0);
            // The handler takes a plain 32-bit value, so the float's bits are copied unchanged
            // rather than converted: 12.5 travels as 0x41480000. RepairPit copies them back. The
            // other repairs have no use for a time and get 0.
            uint32_t bits = 0;
            std::memcpy(&bits, &time, sizeof bits);
            gHandlers->RepairPit(*slot, type, type == ETYPE_PIT_REPAIR_BODY ? bits : 0);
        }
    }
    else if (type == ETYPE_PIT_STATE)
    {
        if (ControlOf(*slot) == CONTROL_REMOTE)
            gHandlers->ApplyPitState(*slot, event);
    }
    else if (type == ETYPE_PIT_CREW_STATE)
    {
        // Control is not tested for the crew events; the default handlers test for playback
        // themselves.
        gHandlers->ApplyCrewState(*slot, event);
    }
    else if (type == ETYPE_PIT_CREW_POSE)
    {
        CrewPose pose;
        pose.Read(event.mPayload);
        gHandlers->ApplyCrewPose(*slot, pose);
    }
}

} // namespace

// The pointer is kept, not the object, so the caller must keep the handlers alive until others are
// set.
void SetEventHandlers(EventHandlers* handlers)
{
    gHandlers = handlers != nullptr ? handlers : &gDefaultHandlers;
}

// Validity is tested before the class is read; a class without a branch falls through to the
// default and does nothing.
void DispatchEvent(const Event& event)
{
    if (!event.IsValid())
        return;
    switch (event.GetClass())
    {
    case ECLASS_LOC:
        DispatchLocation(event);
        break;
    case ECLASS_EFFECT:
        DispatchEffect(event);
        break;
    case ECLASS_SOUND:
        DispatchSound(event);
        break;
    case ECLASS_SYS:
        DispatchSys(event);
        break;
    case ECLASS_PIT:
        DispatchPit(event);
        break;
    default:
        break;
    }
}

} // namespace qorv
