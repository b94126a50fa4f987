// The steward's trigger polygons: the pit-lane entry and exit lines, the finish line, the
// two sector lines and the corners of the track scene, the 40 Hz test of every car's move
// across them, and what a crossing does.
#include "app/race/Steward.h"

#include "app/audio/Ambience.h"
#include "app/camera/CamMan.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "app/race/PitSounds.h"
#include "app/race/SafetyCar.h"
#include "app/shell/CornerMarkers.h"
#include "app/slots/CollisionMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/track/Waypoint.h"
#include "engine/graphics/zelkActor.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkScene.h"
#include "engine/util/LittleEndian.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

namespace qorv
{

namespace
{

// Finds the named trigger polygons in the track scene, tags them, and turns a car's move across
// one into a call of the timing, pit-lane or corner handler. A crossing arrives either from an
// engine contact, converted by CrossingFromContact, or from TestTriggerMove, which sends a probe
// along the move of a car without a body instance. FindTriggerPolygons has to run first, as it
// fills the polygon arrays and forgets the cars' earlier positions. The handlers pass crossings on
// to score, driver, pit model, sounds and events.
struct TriggerName
{
    const char* name;
    int32_t tag;
    const char* missing;
    // What the polygon is, in a report that it is missing.
    const char* described;
};

// A row's index is also its index in mTriggerPolys, so the order matters: TestSweptCar starts at
// kFirstTimingTrigger to leave out the pit-lane lines.
constexpr TriggerName kTriggers[Steward::kNumTriggers] = {
    {"XPITIN", XID_PITIN, "No pit-in poly found", "pit-lane entry line"},
    {"XPITOUT", XID_PITOUT, "No pit-out poly found", "pit-lane exit line"},
    {"XFINISH", XID_FINISH, "No finish poly found", "finish line"},
    {"XSECTOR1", XID_SECTOR1, "No sector 1 poly found", "sector 1 line"},
    {"XSECTOR2", XID_SECTOR2, "No sector 2 poly found", "sector 2 line"},
};
// The timing lines follow the pit-lane lines, in their tags' order.
constexpr int32_t kFirstTimingTrigger = 2;
// These checks tie the table's order to the tags, because GetTimingLine and TestSweptCar reach the
// timing lines by index alone.
static_assert(kTriggers[kFirstTimingTrigger].tag == XID_FINISH);
static_assert(kTriggers[kFirstTimingTrigger + 1].tag == XID_SECTOR1);
static_assert(kTriggers[kFirstTimingTrigger + 2].tag == XID_SECTOR2);
static_assert(kFirstTimingTrigger + Steward::kNumTimingLines == Steward::kNumTriggers);
static_assert(kTriggers[Steward::kPitOutTrigger].tag == XID_PITOUT);

// The corner polygons in marker order.
constexpr const char* kCornerNames[Steward::kNumCornerPolys] = {
    "XCORNERL1",  "XCORNERL2",  "XCORNERL3",  "XCORNERL4",  "XCORNERL5",  "XCORNERL6",
    "XCORNERR1",  "XCORNERR2",  "XCORNERR3",  "XCORNERR4",  "XCORNERR5",  "XCORNERR6",
    "XCORNERLR1", "XCORNERLR2", "XCORNERLR3", "XCORNERRL1", "XCORNERRL2", "XCORNERRL3",
};

// The instance's tag A.
constexpr uint32_t kTagA = 2048;
// The pit radio's reminder of the pit limiter at the pit-lane entry.
constexpr int32_t kPitLimiterSound = 13;

// No car drives this far in one 40 Hz tick (600 m/s).
constexpr float kLongestStep = 15.0f;
constexpr float kPitSoundInterval = 3.0f;

// The moving segment of a car: one collision point of a probe in world coordinates.
zelkInstance& Probe()
{
    // One probe serves every test and gets its single point on first use. Each test overwrites the
    // segment, so a result must be read before the next one starts.
    static zelkInstance probe("VEHICLE", ZELK_INSTANCE_MOVEABLE);
    if (probe.GetCollisionPointCount() == 0)
        probe.CreateCollisionPoints(nullptr, 1);
    return probe;
}

// The share of the segment before it meets the polygon; negative when it does not.
float CrossingShare(const Vector3& from, const Vector3& to, zelkInstance& polygon)
{
    zelkInstance& probe = Probe();
    const float segment[6] = {from.x, from.y, from.z, to.x, to.y, to.z};
    probe.SetCollisionPoint(segment, 0);
    // A contact left from an earlier test would otherwise be read as a hit on this polygon.
    probe.ClearCollisionContact(zelkInstance::kAllPoints);
    // The polygon collides only for this test, as the engine's collision pass tests it.
    int32_t flags[8] = {};
    // The saved flags have room for eight meshes; further meshes of a polygon keep their own flag
    // and are not switched on for the test.
    const int32_t meshes = polygon.GetMeshCount() < 8 ? polygon.GetMeshCount() : 8;
    for (int32_t m = 0; m < meshes; ++m)
    {
        flags[m] = polygon.GetMeshFlag(m);
        polygon.SetMeshFlag(1, m);
    }
    probe.TestCollision(&polygon, 1);
    // The flags go back before the result is read, so hit and miss both leave the polygon as it
    // was found.
    for (int32_t m = 0; m < meshes; ++m)
        polygon.SetMeshFlag(flags[m], m);
    zelkCollisionContact contact;
    const bool hit = probe.GetCollisionContact(0, contact) != 0;
    probe.ClearCollisionContact(0);
    return hit ? Steward::CrossingFromContact(contact).share : -1.0f;
}

// The engine's calls of the steward's handlers: the user value is the steward.
void StewardTimingContact(zelkCollisionContact* report)
{
    // The user value is the pointer stored by RegisterContactResponses, so the steward must stay
    // at that address for as long as the engine can call the response.
    reinterpret_cast<Steward*>(report->userValue)->OnTimingResponse(Steward::CrossingFromContact(*report));
}

void StewardPitStopContact(zelkCollisionContact* report)
{
    reinterpret_cast<Steward*>(report->userValue)->OnPitStopResponse(Steward::CrossingFromContact(*report));
}

void StewardCornerContact(zelkCollisionContact* report)
{
    reinterpret_cast<Steward*>(report->userValue)->OnCornerResponse(Steward::CrossingFromContact(*report));
}

// The crossing's slot ID when it names a car or the safety car; else the contact is cleared
// and the crossing traced.
bool ValidCrossing(const TriggerCrossing& crossing)
{
    // The contact is released before the slot ID is judged, so accepted crossings give it up as
    // well as refused ones.
    if (crossing.vehicle != nullptr && crossing.point >= 0)
        crossing.vehicle->ClearCollisionContact(crossing.point);
    if (crossing.slotID >= 0 && crossing.slotID < kSlotCount)
        return true;
    TRACE_LINE(TRACE_ERROR, "Crossing of trigger %d by unknown slot %d ignored", crossing.tag, crossing.slotID);
    return false;
}

} // namespace

Steward::TimingLine Steward::GetTimingLine(int32_t line)
{
    // An index out of range gives the nearest timing line: -1 gives the finish line.
    const TriggerName& trigger = kTriggers[kFirstTimingTrigger + std::clamp(line, 0, kNumTimingLines - 1)];
    return {trigger.name, trigger.described};
}

void Steward::RegisterContactResponses()
{
    const auto self = reinterpret_cast<uintptr_t>(this);
    // The actor and the responses are created only when they are not found, so this can be called
    // again without making duplicates. A response already there keeps its first callback and user
    // value.
    if (ZelkFindActor("VEHICLE") == nullptr)
        ZelkCreateActor("VEHICLE", nullptr, 0);
    const struct
    {
        const char* name;
        zelkContactCallback callback;
    } responses[] = {{"TIMING", StewardTimingContact},
                     {"PITSTOP", StewardPitStopContact},
                     {"CORNER", StewardCornerContact}};
    for (const auto& response : responses)
    {
        const bool corner = response.callback == StewardCornerContact;
        // With the setting off the corner response is not created, but one made by an earlier call
        // is not removed either.
        if (corner && gPlrFile.DRIVEAIDS_corner_markers.Get() == 0)
            continue;
        if (ZelkFindResponse(response.name) == nullptr)
            ZelkCreateResponse(response.name, response.callback, self);
    }
}

TriggerCrossing Steward::CrossingFromContact(const zelkCollisionContact& contact)
{
    TriggerCrossing crossing;
    // Starts as the crossing's default slot ID, which therefore remains when the contact has no
    // instance to read a tag from.
    uint32_t value = static_cast<uint32_t>(crossing.slotID);
    if (contact.instance != nullptr)
        contact.instance->GetTag(&value, kTagA);
    crossing.slotID = static_cast<int32_t>(value);
    // Cleared so that a contact without a second instance does not carry the slot ID over as its
    // trigger tag.
    value = 0;
    if (contact.other != nullptr)
        contact.other->GetTag(&value, kTagA);
    crossing.tag = static_cast<int32_t>(value);
    crossing.vehicle = contact.instance;
    crossing.point = contact.point;
    const zelkCollisionObject* points =
        contact.instance != nullptr ? contact.instance->GetCollisionObject() : nullptr;
    // The contact's point is an index into the instance's collision points; without a valid one
    // the share keeps its default.
    if (points != nullptr && contact.point >= 0 &&
        contact.point < static_cast<int32_t>(points->points.size()))
    {
        const zelkCollisionPoint& point = points->points[static_cast<size_t>(contact.point)];
        const float length = (Vector3{point.worldEnd[0], point.worldEnd[1], point.worldEnd[2]} -
                              Vector3{point.worldStart[0], point.worldStart[1], point.worldStart[2]})
                                 .Length();
        // The contact's distance counts back from the segment's end. On a segment of 2 with a
        // distance of 0.5, the share is 1 - 0.25 = 0.75, so three quarters of the move lay before
        // the line. A segment of no length is left out to avoid dividing by zero.
        if (length > 0.0f)
            crossing.share = std::clamp(1.0f - contact.distance / length, 0.0f, 1.0f);
    }
    return crossing;
}

void Steward::FindTriggerPolygons(zelkScene* scene)
{
    for (int32_t i = 0; i < kNumTriggers; ++i)
    {
        // A null scene or a missing polygon stores null, which replaces any pointer from an
        // earlier scene; the tests skip null entries.
        mTriggerPolys[i] = scene != nullptr ? scene->FindInstance(kTriggers[i].name, nullptr) : nullptr;
        if (mTriggerPolys[i] == nullptr)
            TRACE_LINE(TRACE_ERROR, "%s", kTriggers[i].missing);
        else
            mTriggerPolys[i]->SetTag(static_cast<uint32_t>(kTriggers[i].tag), kTagA);
    }
    for (int32_t i = 0; i < kNumCornerPolys; ++i)
    {
        mCornerPolys[i] = scene != nullptr ? scene->FindInstance(kCornerNames[i], nullptr) : nullptr;
        // The tag carries the corner's place in kCornerNames, and OnCornerResponse hands it on to
        // the markers. Missing corners are not traced, unlike missing triggers.
        if (mCornerPolys[i] != nullptr)
            mCornerPolys[i]->SetTag(static_cast<uint32_t>(XID_CORNER + i), kTagA);
    }
    // Positions from before this call must not form a move, so each slot's next test only records
    // where it starts.
    for (uint8_t& set : mTriggerFromSet)
        set = 0;
    // The collision manager tests the cars against them, corners only with "Corner Markers".
    std::vector<zelkInstance*> polygons(std::begin(mTriggerPolys), std::end(mTriggerPolys));
    if (gPlrFile.DRIVEAIDS_corner_markers.Get() != 0)
        polygons.insert(polygons.end(), std::begin(mCornerPolys), std::end(mCornerPolys));
    // Null entries stay in the list, so the first kNumTriggers places still match the rows of
    // kTriggers.
    gCollisionMan.SetStewardPolygons(polygons, kNumTriggers);
}

void Steward::TestTriggerPolygons()
{
    const auto test = [this](Slot& slot)
    {
        const int32_t id = slot.mSlotID;
        // A car with a body instance is left out here, as it is tested with its own collision
        // points; the probe would report its crossing a second time.
        if (id < 0 || id >= kSlotCount || slot.mVehicle.mGraphics.mBody.ins != nullptr)
            return;
        const Vector3 to = slot.mVehicle.mPosition;
        // Copied, not referenced, because the stored position is overwritten before the move is
        // tested.
        const Vector3 from = mTriggerFrom[id];
        // The first position seen, or a jump beyond the longest step, only sets a new start. At 80
        // m/s a tick covers 2 m and is tested; a car put 200 m away crosses nothing.
        const bool moved = mTriggerFromSet[id] != 0 && (to - from).Length() <= kLongestStep;
        mTriggerFrom[id] = to;
        mTriggerFromSet[id] = 1;
        if (moved)
            TestTriggerMove(id, from, to, 0, true);
    };
    bool any = false;
    for (zelkInstance* polygon : mTriggerPolys)
        any = any || polygon != nullptr;
    for (zelkInstance* polygon : mCornerPolys)
        any = any || polygon != nullptr;
    if (!any)
        return;
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
        test(*gDynMan.PSlot(index));
    // The safety car is fetched by its own slot, apart from the loop over the race vehicles.
    test(gDynMan.RASlot(AV_SAFETY_CAR));
}

// Tests one move, from a start the caller gives, against the timing lines only. No longest step
// applies here, so a long move still counts its finish and sector crossings.
void Steward::TestSweptCar(Slot& slot, const Vector3& from)
{
    if (zelkInstance* instance = slot.mVehicle.mGraphics.mBody.ins)
    {
        instance->ClearCollisionContact(zelkInstance::kAllPoints);
        for (int32_t i = kFirstTimingTrigger; i < kNumTriggers; ++i)
        {
            zelkInstance* line = mTriggerPolys[i];
            if (line == nullptr)
                continue;
            // The line's first mesh collides only during this one test and is switched off again
            // straight after.
            line->SetMeshFlag(1, 0);
            instance->TestCollision(line, 1);
            line->SetMeshFlag(0, 0);
        }
        return;
    }
    const int32_t id = slot.mSlotID;
    if (id < 0 || id >= kSlotCount)
        return;
    const Vector3 to = slot.mVehicle.mPosition;
    TestTriggerMove(id, from, to, kFirstTimingTrigger, false);
    // The move's end becomes the stored start, so the next tick does not test the same stretch
    // again and count a line twice.
    mTriggerFrom[id] = to;
    mTriggerFromSet[id] = 1;
}

// Crossings are reported in table order, not by share: a move over both the pit-lane entry and the
// finish line reports the entry first. The corners follow when asked for.
void Steward::TestTriggerMove(int32_t slotID, const Vector3& from, const Vector3& to, int32_t first, bool corners)
{
    for (int32_t i = first; i < kNumTriggers; ++i)
    {
        if (mTriggerPolys[i] == nullptr)
            continue;
        const float share = CrossingShare(from, to, *mTriggerPolys[i]);
        if (share < 0.0f)
            continue;
        const TriggerCrossing crossing{slotID, kTriggers[i].tag, share};
        // This split needs the pit-lane tags to lie below XID_FINISH and the sector tags above it.
        if (kTriggers[i].tag >= XID_FINISH)
            OnTimingResponse(crossing);
        else
            OnPitStopResponse(crossing);
    }
    if (!corners)
        return;
    for (int32_t i = 0; i < kNumCornerPolys; ++i)
    {
        if (mCornerPolys[i] == nullptr)
            continue;
        const float share = CrossingShare(from, to, *mCornerPolys[i]);
        if (share >= 0.0f)
            OnCornerResponse(TriggerCrossing{slotID, XID_CORNER + i, share});
    }
}

int32_t Steward::OnTimingResponse(const TriggerCrossing& crossing)
{
    if (!ValidCrossing(crossing))
        return 0;
    const int32_t s = crossing.slotID;
    if (s < kMaxRaceVehicles)
    {
        Slot& slot = *gDynMan.PAbsoluteSlot(s);
        // The score takes the crossing before the driver hears of it, so the driver's event finds
        // the score already updated.
        slot.mScore.OnCheckpointCrossed(crossing);
        slot.mDriver.OnRaceEvent(crossing.tag + 1, nullptr);
        return 0;
    }
    // The control is checked first, so a safety car not under computer control never has its
    // checkpoint counted, and an event goes out only when OnCheckpoint returns true.
    if (gDynMan.RASlot(AV_SAFETY_CAR).mVehicle.mControl == CONTROL_AI && gSafetyCar.OnCheckpoint(crossing.tag))
    {
        Event* event = gMainQueue.AllocFor(ECLASS_SYS, ESEND_NORMAL);
        event->Set(ECLASS_SYS, ETYPE_CHECKPOINT, 8, s, 0.0f, ESEND_NORMAL);
        // Value 0; the line and laps -1 as two 16-bit halves.
        PutInt(event->mPayload, 0, 0);
        // The low half holds the tag and the high half is 0xffff, which reads as -1 in a signed
        // 16-bit number; a tag of 2 would give 0xffff0002.
        PutU32(event->mPayload, 4, (static_cast<uint32_t>(crossing.tag) & 0xffffu) | 0xffff0000u);
    }
    return 0;
}

int32_t Steward::OnPitStopResponse(const TriggerCrossing& crossing)
{
    if (!ValidCrossing(crossing))
        return 0;
    const int32_t s = crossing.slotID;
    // The safety car's slot lies past the race slots, and its pit-lane crossings change nothing.
    if (s >= kMaxRaceVehicles)
        return 0;
    Slot& slot = *gDynMan.PAbsoluteSlot(s);
    const auto now = static_cast<float>(gSimClock.mTime);
    if (crossing.tag == XID_PITIN)
    {
        // A computer car pushed or run wide over the entry line while it races on along the
        // track, wanting no stop, has not entered the lane.
        const Driver& driver = slot.mDriver;
        // Both branches must be other than the pit's: a computer car that wants the pits or is
        // already on that branch does enter. Cars under other control are not filtered.
        if (slot.mVehicle.GetControl() == CONTROL_AI && driver.mWantedBranch != BID_PIT &&
            driver.mBranch != BID_PIT)
            return 0;
        slot.mDriver.OnRaceEvent(4, nullptr);
        slot.mVehicle.mPitModel.EnterPitLane();
        const Slot* viewed = gDynMan.PCurrent();
        if (slot.IsPlayer() && viewed != nullptr && !viewed->mVehicle.IsPitLimiterOn())
            gPitSounds.Play(kPitLimiterSound, &slot);
        float& lastHorn = gAmbience.mLastPitHornTime;
        // The last horn time is shared by the whole field, so cars entering close together sound
        // it once. After a horn at 100, a car at 102 is silent and one at 104 is heard. The second
        // comparison covers a clock set back: at 0 the difference is -100, and the horn sounds
        // again.
        if (now - lastHorn > kPitSoundInterval || now - lastHorn < -kPitSoundInterval)
        {
            Event* event = gMainQueue.AllocFor(ECLASS_SOUND, ESEND_NORMAL);
            event->Set(ECLASS_SOUND, ETYPE_SOUND_TIME, 0, s, now, ESEND_NORMAL);
            lastHorn = now;
        }
    }
    else
    {
        // Reached for any tag other than the entry line's, and without the computer-car test
        // above: crossing the exit always ends the stay in the lane.
        slot.mDriver.OnRaceEvent(5, nullptr);
        slot.mVehicle.mPitModel.ExitPitLane();
        if (slot.IsPlayer())
            gCamMan.OnPitLaneExit();
    }
    return 0;
}

int32_t Steward::OnCornerResponse(const TriggerCrossing& crossing)
{
    // ValidCrossing stands first so that the contact is released even when the safety car crosses
    // the corner.
    if (!ValidCrossing(crossing) || crossing.slotID >= kMaxRaceVehicles)
        return 0;
    const Slot& slot = *gDynMan.PAbsoluteSlot(crossing.slotID);
    if (slot.mVehicle.mControl != CONTROL_PLAYER)
        return 0;
    // Outside a race the markers show in any phase; in a race they show only under green.
    if (!gGameState.IsRaceSession() || gGameState.mPhase == GPHASE_GREEN)
        gCornerMarkers.Show(crossing.tag);
    return 0;
}

} // namespace qorv
