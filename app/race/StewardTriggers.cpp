// The steward's trigger polygons: the pit-lane entry and exit lines, the finish line and the
// two sector lines of the track scene, the 40 Hz test of every car's move across them, and
// what a crossing does.
#include "app/race/Steward.h"

#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkScene.h"
#include "framework/DialogAssert.h"

#include <memory>

namespace qorv
{

namespace
{

struct TriggerName
{
    const char* name;
    int32_t tag;
    const char* missing;
};

constexpr TriggerName kTriggers[Steward::kNumTriggers] = {
    {"XPITIN", XID_PITIN, "No pit-in poly found"},       {"XPITOUT", XID_PITOUT, "No pit-out poly found"},
    {"XFINISH", XID_FINISH, "No finish poly found"},     {"XSECTOR1", XID_SECTOR1, "No sector 1 poly found"},
    {"XSECTOR2", XID_SECTOR2, "No sector 2 poly found"},
};

// No car drives this far in one 40 Hz tick (600 m/s).
constexpr float kLongestStep = 15.0f;
constexpr float kPitSoundInterval = 3.0f;

// The moving segment of a car: one collision point of a probe in world coordinates.
zelkInstance& Probe()
{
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
    probe.ClearCollisionContact(zelkInstance::kAllPoints);
    // The polygon collides only for this test, as the engine's collision pass tests it.
    int32_t flags[8] = {};
    const int32_t meshes = polygon.GetMeshCount() < 8 ? polygon.GetMeshCount() : 8;
    for (int32_t m = 0; m < meshes; ++m)
    {
        flags[m] = polygon.GetMeshFlag(m);
        polygon.SetMeshFlag(1, m);
    }
    zelkInstance::TestCollision(&probe, &polygon, 1);
    for (int32_t m = 0; m < meshes; ++m)
        polygon.SetMeshFlag(flags[m], m);
    zelkCollisionContact contact;
    const bool hit = probe.GetCollisionContact(0, contact) != 0;
    probe.ClearCollisionContact(0);
    return hit ? contact.distance : -1.0f;
}

} // namespace

void Steward::FindTriggerPolygons(zelkScene* scene)
{
    for (int32_t i = 0; i < kNumTriggers; ++i)
    {
        mTriggerPolys[i] = scene != nullptr ? scene->FindInstance(kTriggers[i].name, nullptr) : nullptr;
        if (mTriggerPolys[i] == nullptr)
            TRACE_LINE(TRACE_ERROR, "%s", kTriggers[i].missing);
    }
    for (uint8_t& set : mTriggerFromSet)
        set = 0;
}

void Steward::TestTriggerPolygons()
{
    const auto test = [this](Slot& slot)
    {
        const int32_t id = slot.mSlotID;
        if (id < 0 || id >= kSlotCount)
            return;
        const Vector3 to = slot.mVehicle.mPosition;
        const Vector3 from = mTriggerFrom[id];
        const bool moved = mTriggerFromSet[id] != 0 && (to - from).Length() <= kLongestStep;
        mTriggerFrom[id] = to;
        mTriggerFromSet[id] = 1;
        if (!moved)
            return;
        for (int32_t i = 0; i < kNumTriggers; ++i)
        {
            if (mTriggerPolys[i] == nullptr)
                continue;
            const float share = CrossingShare(from, to, *mTriggerPolys[i]);
            if (share < 0.0f)
                continue;
            const TriggerCrossing crossing{id, kTriggers[i].tag, share};
            if (kTriggers[i].tag >= XID_FINISH)
                OnTimingResponse(crossing);
            else
                OnPitStopResponse(crossing);
        }
    };
    bool any = false;
    for (zelkInstance* polygon : mTriggerPolys)
        any = any || polygon != nullptr;
    if (!any)
        return;
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
        test(*gDynMan.PSlot(index));
    test(gDynMan.RASlot(AV_SAFETY_CAR));
}

int32_t Steward::OnTimingResponse(const TriggerCrossing& crossing)
{
    const int32_t s = crossing.slotID;
    DIALOG_ASSERT((s >= 0) && (s < ((104) + TAVRIK_MAX_AUX_VEHICLES)) && "Illegal slot ID in special data");
    if (s < 0 || s >= kSlotCount)
        return 0;
    if (s < kMaxRaceVehicles)
    {
        Slot& slot = *gDynMan.PAbsoluteSlot(s);
        slot.mScore.OnCheckpointCrossed(crossing);
        slot.mDriver.OnRaceEvent(crossing.tag + 1, nullptr);
    }
    // The safety car counts its laps behind the field at the lines with its controller's
    // caution work.
    return 0;
}

int32_t Steward::OnPitStopResponse(const TriggerCrossing& crossing)
{
    const int32_t s = crossing.slotID;
    DIALOG_ASSERT((s >= 0) && (s < ((104) + TAVRIK_MAX_AUX_VEHICLES)) && "Illegal slot ID in special data");
    if (s < 0 || s >= kMaxRaceVehicles)
        return 0;
    Slot& slot = *gDynMan.PAbsoluteSlot(s);
    const auto now = static_cast<float>(gSimClock.mTime);
    if (crossing.tag == XID_PITIN)
    {
        slot.mDriver.OnRaceEvent(4, nullptr);
        slot.mVehicle.mPitModel.EnterPitLane();
        // The player's reminder of the pit limiter comes with the pit radio.
        if (now - mPitEntrySoundTime > kPitSoundInterval || now - mPitEntrySoundTime < -kPitSoundInterval)
        {
            Event* event = gMainQueue.AllocFor(ECLASS_SOUND, ESEND_NORMAL);
            event->Set(ECLASS_SOUND, ETYPE_SOUND_TIME, 0, s, now, ESEND_NORMAL);
            mPitEntrySoundTime = now;
        }
    }
    else
    {
        slot.mDriver.OnRaceEvent(5, nullptr);
        slot.mVehicle.mPitModel.ExitPitLane();
    }
    return 0;
}

} // namespace qorv
