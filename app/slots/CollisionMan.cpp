/*
 * Holds the collision objects of a session and a dense list of those in motion. Cars enter the
 * list by slot ID, other objects through Activate. StepObjects advances the listed objects each
 * tick and hands the finished ones back to the search grid as resting; Update refreshes their
 * display once a frame and posts where loose objects stand. An object keeps its place in the list
 * in mActiveIndex, negative when it is not listed, and Activate and Deactivate keep the two in
 * step.
 */
#include "app/slots/CollisionMan.h"

#include "app/replay/ReplayMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/SearchGrid.h"
#include "engine/graphics/zelkInstance.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <cmath>

namespace qorv
{

CollisionMan gCollisionMan;
GAME_GLOBAL_RANKED(gCollisionMan, GLOBAL_RANK_FIRST);

CollisionMan::CollisionMan()
{
    Clear();
}

int32_t AIToAIInterval(int32_t rate)
{
    const float perTest = 40.0f / static_cast<float>(rate);
    // Rounding comes before the multiplication, so the result is a multiple of ten: a rate of 15
    // gives 40 / 15 = 2.67, rounded to 3, hence 30. A rate of 100 rounds to 0 and is lifted to 10.
    int32_t interval = 10 * static_cast<int32_t>(std::nearbyint(perTest));
    if (interval < 10)
        interval = 10;
    if (interval > 400)
        interval = 400;
    return interval;
}

void CollisionMan::BindVehicles()
{
    // Only addresses are taken: the slots may be constructed after the manager.
    for (int32_t id = 0; id < kSlotCount; ++id)
    {
        CollisionObject& object = mVehicle[id];
        object = CollisionObject{};
        object.mIndex = static_cast<int16_t>(id);
        object.mType = COT_VEHICLE;
        object.mObject = &gSlots.Address(id)->mVehicle;
        DIALOG_ASSERT(object.mObject != 0 && "veh != 0");
    }
}

void CollisionMan::Clear()
{
    mActive.assign(kSlotCount, nullptr);
    mMissingPartnerReported = false;
    mNumActive = 0;
    mMaxActive = kSlotCount;
    mNumVehicles = kSlotCount;
    BindVehicles();
    mMaxScoring = 0;
    mScoring.reset();
    mMaxTrack = 0;
    mTrack.reset();
    for (LooseTable& table : mLoose)
        table = LooseTable{};
    mLastRecordET = 0.0f;
}

LooseBody* CollisionMan::LooseTable::Body(int32_t i) const
{
    if (i < fixed)
        return pieces[static_cast<size_t>(i)].get();
    // The rest index the one scene array that InitLoose made for this kind: with 420 wheel pieces
    // of the cars in front, object 423 is wheels[3].
    const auto own = static_cast<size_t>(i - fixed);
    if (plain)
        return &plain[own];
    if (wheels)
        return &wheels[own];
    return &debris[own];
}

void CollisionMan::Activate(CollisionObject* obj)
{
    DIALOG_ASSERT(obj != 0);
    DIALOG_ASSERT(mNumActive < mMaxActive);
    if (obj == nullptr || obj->mActiveIndex >= 0 || mNumActive >= mMaxActive)
        return;
    obj->mActiveIndex = mNumActive;
    mActive[static_cast<size_t>(mNumActive++)] = obj;
}

void CollisionMan::Deactivate(CollisionObject* obj)
{
    DIALOG_ASSERT(obj != 0);
    if (obj == nullptr)
        return;
    const int32_t index = obj->mActiveIndex;
    DIALOG_ASSERT((index >= 0) && "Attempt to deactivate collision object that is not activated");
    if (index < 0)
        return;
    // The last entry fills the gap, which keeps the list dense but not in order: with five active,
    // removing entry 2 moves entry 4 there. obj is marked last so that it still ends at -1 when it
    // is itself the last entry.
    CollisionObject* last = mActive[static_cast<size_t>(--mNumActive)];
    mActive[static_cast<size_t>(index)] = last;
    last->mActiveIndex = index;
    obj->mActiveIndex = -1;
}

void CollisionMan::AddVehicle(Vehicle& vehicle)
{
    const int32_t id = vehicle.mSlotIndex;
    DIALOG_ASSERT(id >= 0 && id < kSlotCount && "mVehicle != 0");
    if (id < 0 || id >= kSlotCount)
        return;
    DIALOG_ASSERT(mVehicle[id].Object() == &vehicle && "collVeh->Object() == veh");
    Activate(&mVehicle[id]);
}

void CollisionMan::RemoveVehicle(Vehicle& vehicle)
{
    const int32_t id = vehicle.mSlotIndex;
    DIALOG_ASSERT(id >= 0 && id < kSlotCount && "mVehicle != 0");
    if (id < 0 || id >= kSlotCount)
        return;
    // A car whose object came to rest has been deactivated already.
    if (mVehicle[id].mActiveIndex >= 0)
        Deactivate(&mVehicle[id]);
}

void CollisionMan::RefreshVehicle(Vehicle& vehicle)
{
    const int32_t id = vehicle.mSlotIndex;
    DIALOG_ASSERT(id >= 0 && id < kSlotCount && "mVehicle != 0");
    if (id < 0 || id >= kSlotCount)
        return;
    mVehicle[id].UpdateBounds();
}

void CollisionMan::StepObjects(float tickTime)
{
    gSearchGrid.ClearActive();
    // The index stays put after the Deactivate below, so the object moved into the gap is stepped
    // in the same tick. The count is read anew each time round, so an object appended during the
    // loop gets its step too.
    for (int32_t i = 0; i < mNumActive;)
    {
        CollisionObject* object = mActive[static_cast<size_t>(i)];
        if (object->Step(tickTime) || object->mActiveIndex < 0)
        {
            ++i;
            continue;
        }
        // Finished: back to the resting lists; entry i now holds the object moved into the gap.
        Deactivate(object);
        gSearchGrid.RemoveActiveObject(object);
        gSearchGrid.AddRestingObject(object);
    }
}

void CollisionMan::Update(float now)
{
    // During playback every car's frame drive and surface-effect refresh.
    if (gReplayMan.GetMode() == kReplayPlayback)
    {
        for (int32_t id = gDynMan.FirstSlotID(); id < kSlotCount; id = gDynMan.NextSlotID())
        {
            Vehicle& car = gDynMan.PAbsoluteSlot(id)->mVehicle;
            car.UpdateFrame(now);
            car.RefreshSurfaceEffects();
        }
        return;
    }
    for (int32_t i = 0; i < mNumActive; ++i)
        mActive[static_cast<size_t>(i)]->UpdateDisplay(now);
    // Every moving loose object every 0.3 s while a replay records, else those a car moved or
    // that broke off.
    const bool all = gReplayMan.GetMode() == 1 && now > mLastRecordET + 0.3f;
    // The time moves on only when a full report is due: after one at 12.0 s, a frame at 12.25
    // waits and one at 12.35 reports again.
    if (all)
        mLastRecordET = now;
    for (int32_t i = 0; i < mNumActive; ++i)
    {
        CollisionObject* object = mActive[static_cast<size_t>(i)];
        if (object->mType != COT_VEHICLE && (all || object->mReportState != 1))
            object->PostLocation();
    }
}

void CollisionMan::ResetObjects()
{
    // A clock that starts again from a lower time would otherwise bring no full report until it
    // had passed the old value.
    mLastRecordET = 0.0f;
    for (const LooseTable& table : mLoose)
    {
        // The cars' own pieces come first; only the scene's are reset.
        for (int32_t i = table.fixed; i < table.max; ++i)
        {
            CollisionObject* object = &table.objects[static_cast<size_t>(i)];
            // Scene entries got their body in InitLoose, so there is one to read here; a car's
            // piece may still lack it.
            if (object->Body()->mInstance == nullptr)
                continue;
            object->Reset();
            if (object->mActiveIndex >= 0)
            {
                Deactivate(object);
                gSearchGrid.RemoveActiveObject(object);
                gSearchGrid.AddRestingObject(object);
            }
        }
    }
}

CollisionObject* CollisionMan::FindSign(const zelkInstance* instance) const
{
    // Signs have no cars' pieces in front (fixed is 0), so one index serves both plain and
    // objects.
    const LooseTable& signs = mLoose[COT_SIGN];
    for (int32_t i = 0; i < signs.max; ++i)
        if (signs.plain[static_cast<size_t>(i)].mInstance == instance)
            return &signs.objects[static_cast<size_t>(i)];
    return nullptr;
}

bool CollisionMan::IsActive(const Vehicle& vehicle) const
{
    const int32_t id = vehicle.mSlotIndex;
    return id >= 0 && id < kSlotCount && mVehicle[id].mActiveIndex >= 0;
}

int32_t CollisionMan::MaxOf(int32_t type) const
{
    if (IsLooseType(type))
        return mLoose[type].max;
    if (type == COT_SCORING)
        return mMaxScoring;
    if (type == COT_TRACK)
        return mMaxTrack;
    if (type == COT_VEHICLE)
        return mNumVehicles;
    return 0;
}

CollisionObject* CollisionMan::GetObject(int32_t type, int32_t index) const
{
    // MaxOf gives 0 for an unknown type, which turns it away here and leaves just the cars for the
    // final return.
    if (index < 0 || index >= MaxOf(type))
        return nullptr;
    if (IsLooseType(type))
        return &mLoose[type].objects[static_cast<size_t>(index)];
    if (type == COT_SCORING)
        return &mScoring[static_cast<size_t>(index)];
    if (type == COT_TRACK)
        return &mTrack[static_cast<size_t>(index)];
    return const_cast<CollisionObject*>(&mVehicle[index]);
}

} // namespace qorv
