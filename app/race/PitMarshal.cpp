/*
 * Keeps a figure at the player's garage in one of two states, waiting or arrival, and switches
 * between them by the car's pit state and its distance from the garage spot. Update decides the
 * switch to arrival, then calls FollowPitState, which brings a hidden figure back to waiting once
 * the pit state is none. mArrived and the hidden flag carry this from frame to frame.
 */
#include "app/race/PitMarshal.h"

#include "app/core/GameState.h"
#include "app/race/PitModel.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Waypoint.h"

#include <cmath>

namespace qorv
{
namespace
{

// The car counts as at its garage spot within this distance.
constexpr float kMarshalGarageRange = 2.0f;

} // namespace

bool PitMarshal::Load(const char* actorFile, zelkInstance* instance, const std::vector<std::string>* motions)
{
    if (!CharacterObject::Load(actorFile, instance, motions))
        return false;
    mSlot = gDynMan.PPlayerOrNull();
    if (motions != nullptr && motions->size() >= 3)
    {
        for (ObjectMotion* state : {&mWaiting, &mArrival})
        {
            // Waiting takes name 0; the arrival takes name 1 with left-handed pits and name 2
            // otherwise.
            const std::string& name = (*motions)[state == &mWaiting            ? 0
                                                 : gAIDatabase.mLeftHandedPits ? 1
                                                                               : 2];
            if (state->Load(mActor, name.c_str(), true))
            {
                state->mSettings->mBlendIn = 0.0f;
                state->mSettings->mNumLoops = 1;
            }
        }
    }
    EnterWaiting();
    PlaceAtBox();
    SetHidden(false);
    return true;
}

void PitMarshal::Reset()
{
    EnterWaiting();
    SetHidden(false);
}

void PitMarshal::EnterWaiting()
{
    mArrived = false;
    SetState(&mWaiting);
}

void PitMarshal::EnterArrival()
{
    mArrived = true;
    SetState(&mArrival);
}

void PitMarshal::PlaceAtBox()
{
    if (mSlot == nullptr)
        return;
    Vector3 garage;
    Vector3 angles;
    gSteward.GetGaragePosition(*mSlot, garage, angles);
    const Waypoint* best = gAIDatabase.FindNearestWaypointInList(garage, BID_PIT);
    if (best == nullptr || best->next == nullptr)
    {
        // A track without a pit lane leaves the marshal out of sight.
        SetHidden(true);
        return;
    }
    Vector3 d = best->next->mPos - best->mPos;
    const float length = std::sqrt(Vector3::Dot(d, d));
    if (length > 0.0f)
        d = d * (1.0f / length);
    const Vector3 l = gAIDatabase.mLeftHandedPits ? best->mPerp : best->mPerp * -1.0f;
    // With d (0, 0, 1) and mPerp (1, 0, 0), left-handed pits put the marshal at garage + (4, 0,
    // 1.5) and right-handed ones at garage + (-4, 0, 1.5). Adding pi turns it half a circle from
    // the garage angle.
    SetPosition(garage + d * 1.5f + l * 4.0f, angles.y + 3.141592653589793f);
}

void PitMarshal::FollowPitState()
{
    // Only a hidden marshal is brought back. mSlot is used below without a check, so callers must
    // rule out null first, as Update does.
    if (!IsHidden())
        return;
    if (mSlot->mVehicle.mPitModel.mState != PITSTATE_NONE)
    {
        PlaceOnGround(GetPosition(), GetHeading());
        return;
    }
    EnterWaiting();
    SetHidden(false);
}

void PitMarshal::Update(float dt)
{
    if (mSlot != nullptr)
    {
        if (!mArrived)
        {
            const Vehicle& car = mSlot->mVehicle;
            Vector3 garage;
            Vector3 angles;
            gSteward.GetGaragePosition(*mSlot, garage, angles);
            const Vector3 d = car.mPosition - garage;
            // Compares squares: a car 1.2 and 1.5 off on two axes gives 3.69, within 4, and counts
            // as at the spot.
            const bool atSpot = Vector3::Dot(d, d) <= kMarshalGarageRange * kMarshalGarageRange;
            if (!IsHidden() && car.mPitModel.mState == PITSTATE_LEAVING &&
                car.GetControl() == CONTROL_PLAYER && atSpot && gGameState.mPaused == 0)
            {
                PlaceAtBox();
                if (!gGameState.IsMenuMode())
                    SetHidden(true);
                EnterArrival();
            }
        }
        else if (!gGameState.IsMenuMode())
        {
            SetHidden(true);
        }
        // Runs in the frame of the switch too, but the car is then still in PITSTATE_LEAVING, so a
        // marshal just hidden stays hidden.
        FollowPitState();
    }
    CharacterObject::Update(dt);
}

} // namespace qorv
