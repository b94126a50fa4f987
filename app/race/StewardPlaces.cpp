// The steward's places and session bests: the running order with its refresh and broadcast,
// a car's place in the session, the holders of the best times at the line and the splits,
// the traffic passing the pit exit, and ending the session's running cars.
#include "app/race/Steward.h"

#include "app/camera/CamMan.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/Score.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Waypoint.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/util/LittleEndian.h"
#include "framework/DialogAssert.h"

#include <algorithm>

namespace qorv
{

namespace
{

bool IsRaceSlotID(int32_t slotID)
{
    return slotID >= 0 && slotID < kMaxRaceVehicles;
}

// A slot ID that holds a car taking part now.
bool IsSlotInUse(int32_t slotID)
{
    if (!IsRaceSlotID(slotID))
        return false;
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
        if (gDynMan.PSlot(index)->mSlotID == slotID)
            return true;
    return false;
}

// Seconds between the running order's regular refreshes; it is sent at least every this many.
constexpr float kPlacesInterval = 0.25f;
constexpr int32_t kPlacesResendTicks = 16;
// A car counts as pit-exit traffic this many seconds of its speed before the exit.
constexpr float kPitExitWarnSeconds = 5.0f;

// Ties of both orders: the lower place, then the lower slot ID.
bool TieBefore(const Slot& a, const Slot& b)
{
    if (a.mScore.mPlace != b.mScore.mPlace)
        return a.mScore.mPlace < b.mScore.mPlace;
    return a.mSlotID < b.mSlotID;
}

bool IsGhost(const Slot& slot)
{
    return slot.mVehicle.GetControl() == CONTROL_TIMETRIAL;
}

bool IsRecordMode()
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    return mode == SETTING_TIMETRIAL || mode == SETTING_DRIVERDUEL;
}

// A car on the main track about to pass the pit exit within its next few seconds.
bool IsPitExitTraffic(Slot& slot, float exitDistance, float lapLength)
{
    const Waypoint* w = slot.mVehicle.GetBestWaypoint();
    if (w == nullptr || w->mBranchID != BID_MAIN)
        return false;
    const float d = slot.mScore.mTrackDist;
    const float h = exitDistance - kPitExitWarnSeconds * slot.mVehicle.GetSpeed();
    if (h >= 0.0f)
        return d > h && d < exitDistance;
    return d < exitDistance || d > h + lapLength;
}

} // namespace

bool Steward::RaceOrderBefore(const Slot& a, const Slot& b)
{
    const Score& sa = a.mScore;
    const Score& sb = b.mScore;
    const bool dqA = sa.mFinishStatus == FINISH_DQ;
    const bool dqB = sb.mFinishStatus == FINISH_DQ;
    if (dqA != dqB)
        return dqB;
    if (dqA)
        return TieBefore(a, b);
    if (sa.mLaps != sb.mLaps)
        return sa.mLaps > sb.mLaps;
    const bool doneA = sa.mFinishStatus == FINISH_FINISHED;
    const bool doneB = sb.mFinishStatus == FINISH_FINISHED;
    if (doneA != doneB)
        return doneB;
    if (doneA)
        return sa.mRaceTime != sb.mRaceTime ? sa.mRaceTime < sb.mRaceTime : TieBefore(a, b);
    if (sa.mSector != sb.mSector)
        return sa.mSector > sb.mSector;
    if (sa.mTrackDist != sb.mTrackDist)
        return sa.mTrackDist > sb.mTrackDist;
    return TieBefore(a, b);
}

bool Steward::BestLapBefore(const Slot& a, const Slot& b)
{
    const Score& sa = a.mScore;
    const Score& sb = b.mScore;
    const bool dqA = sa.mFinishStatus == FINISH_DQ;
    const bool dqB = sb.mFinishStatus == FINISH_DQ;
    if (dqA != dqB)
        return dqB;
    const float lapA = sa.mBest[XID_FINISH];
    const float lapB = sb.mBest[XID_FINISH];
    if (!dqA && (lapA >= 0.0f) != (lapB >= 0.0f))
        return lapA >= 0.0f;
    if (!dqA && lapA >= 0.0f && lapA != lapB)
        return lapA < lapB;
    return TieBefore(a, b);
}

void Steward::UpdatePlaces()
{
    mPlacesTimer -= static_cast<float>(gSimClock.mFrameStep);
    const bool tick = mPlacesTimer <= 0.0f;
    if (tick)
        mPlacesTimer = kPlacesInterval;
    else if (mRaceFlag != RF_FULL_COURSE_YELLOW)
        return;

    const int32_t numVehicles = gDynMan.NumVehicles();
    const float lapLength = gAIDatabase.mLapLength;
    bool traffic = false;
    for (int32_t index = 0; index < numVehicles; ++index)
    {
        Slot& slot = *gDynMan.PSlot(index);
        slot.mScore.mTrackDist = slot.mVehicle.GetDistanceForPlaces();
        traffic = traffic || IsPitExitTraffic(slot, mPitExitDistance, lapLength);
    }
    if (tick && traffic != (mPitExitTraffic != 0))
    {
        Event* event = gMainQueue.AllocFor(ECLASS_SYS, ESEND_NORMAL);
        event->Set(ECLASS_SYS, traffic ? ETYPE_STEWARD_BIT_SET : ETYPE_STEWARD_BIT_CLEAR, 0, kNoEventOwner,
                   static_cast<float>(gSimClock.mTime), ESEND_NORMAL);
    }

    const bool recordMode = IsRecordMode();
    Slot* order[kMaxRaceVehicles];
    int32_t count = 0;
    for (int32_t index = 0; index < numVehicles && count < kMaxRaceVehicles; ++index)
    {
        Slot* slot = gDynMan.PSlot(index);
        if (!recordMode || !IsGhost(*slot))
            order[count++] = slot;
    }
    const bool byRace = gGameState.IsRaceSession() || recordMode;
    const auto before = byRace ? &Steward::RaceOrderBefore : &Steward::BestLapBefore;
    std::sort(order, order + count, [before](const Slot* a, const Slot* b) { return before(*a, *b); });
    for (int32_t place = 0; place < kMaxRaceVehicles; ++place)
    {
        const uint8_t id = place < count ? static_cast<uint8_t>(order[place]->mSlotID) : 255;
        if (mPlaces[place] != id)
        {
            mPlaces[place] = id;
            mPlacesChanged = 1;
        }
    }
    // A change seen between the quarter-second refreshes goes out with the next one.
    if (!tick)
        return;
    ++mPlacesTicks;
    if ((mPlacesChanged == 0 && mPlacesTicks < kPlacesResendTicks) || numVehicles <= 0)
        return;
    mPlacesTicks = 0;
    mPlacesChanged = 0;
    Event* event = gMainQueue.AllocFor(ECLASS_SYS, ESEND_NORMAL);
    event->Set(ECLASS_SYS, ETYPE_STANDINGS, 12 + count, kNoEventOwner, static_cast<float>(gSimClock.mTime),
               ESEND_NORMAL);
    for (int32_t k = 0; k < NUM_SECTORS; ++k)
        PutFloat(event->mPayload, static_cast<size_t>(k) * 4,
                 count > 0 ? order[0]->mScore.GetSectorTime(k) : -1.0f);
    for (int32_t place = 0; place < count; ++place)
        event->mPayload[12 + place] = mPlaces[place];
}

int32_t Steward::SlotAtPlace(int32_t place) const
{
    DIALOG_ASSERT((place >= 0) && (place < (104)));
    const int32_t first = gDynMan.PSlot(0)->mSlotID;
    if (place < 0 || place >= kMaxRaceVehicles || mPlaces[place] == 255)
        return first;
    if (IsSlotInUse(mPlaces[place]))
        return mPlaces[place];
    // The car that held the place left its slot: the car one place behind moves up.
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
    {
        const Slot* slot = gDynMan.PSlot(index);
        if (slot->mScore.mPlace == place + 2)
            return slot->mSlotID;
    }
    return first;
}

bool Steward::GetPitExitObjectPosition(int32_t i, Vector3& out) const
{
    const zelkInstance* object = i == 0 ? mPitExitLightPair.Lit() : i == 1 ? mTriggerPolys[kPitOutTrigger] : nullptr;
    if (object == nullptr)
        return false;
    // The centre of its first mesh, which a scene may lay out in world coordinates on an
    // instance at the origin; an object without a mesh stands at its instance's origin.
    out = object->ToWorld(object->GetMeshCount() > 0 ? object->GetMesh(0)->GetBoundCentre() : Vector3{});
    return true;
}

void Steward::FindPitExitDistance()
{
    mPitExitDistance = 0.0f;
    Vector3 light;
    if (!GetPitExitObjectPosition(0, light))
        return;
    if (const Waypoint* w = gAIDatabase.FindNearestWaypoint(light, nullptr))
        mPitExitDistance = w->mLapDist;
}

int32_t Steward::GetPlace(int32_t slotID) const
{
    const int32_t unmappedID = slotID;
    DIALOG_ASSERT((unmappedID >= 0) && (unmappedID < (104)));
    if (!IsRaceSlotID(slotID))
        return -1;
    const Slot& car = gSlots[slotID];
    if (gGameState.IsRaceSession())
        return car.mScore.mPlace;
    int32_t place = 1;
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
    {
        const Slot* other = gDynMan.PSlot(index);
        if (other != &car && BestLapBefore(*other, car))
            ++place;
    }
    return place;
}

bool Steward::UpdateSessionBest(int32_t checkpoint, int32_t slotID, bool force)
{
    const int32_t sector = checkpoint;
    const int32_t unmappedSlot = slotID;
    DIALOG_ASSERT(sector >= 0 && sector < NUM_SECTORS);
    DIALOG_ASSERT(unmappedSlot >= 0 && unmappedSlot < (104));
    if (sector < 0 || sector >= NUM_SECTORS || !IsRaceSlotID(slotID))
        return false;
    if (!force)
    {
        const float time = gSlots[slotID].mScore.mBest[sector];
        if (time < 0.0f)
            return false;
        // The holder counts only while its slot holds a car: a slot ID is no vehicle count.
        const int32_t holder = mSessionBestSlot[sector];
        if (holder != slotID && IsSlotInUse(holder))
        {
            const float held = gSlots[holder].mScore.mBest[sector];
            if (held >= 0.0f && held < time)
                return false;
        }
        gCamMan.OnNewBestSplit(slotID, 1);
    }
    mSessionBestSlot[sector] = static_cast<uint8_t>(slotID);
    return true;
}

void Steward::SetAllFinished()
{
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
    {
        Score& score = gDynMan.PSlot(index)->mScore;
        if (score.mFinishStatus == FINISH_RUNNING)
        {
            score.SetFinished();
            return;
        }
    }
}

} // namespace qorv
