// The pit-stop service of a car in its box: whether it stands right, its settling, the plan
// of the stop (crew readiness, fuel, tyres, driver change, repairs, stop-and-go) and the
// service tick by tick up to the car's release.
#include "app/race/PitModel.h"

#include "app/camera/CamMan.h"
#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/dynamics/AidNumbers.h"
#include "app/dynamics/HDVehicle.h"
#include "app/hud/MessageCenter.h"
#include "app/hud/OnScreen.h"
#include "app/hud/TvOverlayMan.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/race/PitSounds.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Waypoint.h"
#include "app/vehicle/TireBrand.h"
#include "app/vehicle/TireCompound.h"
#include "engine/util/RandomTable.h"
#include "engine/util/Rotation.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// Squared speeds, (m/s)²: standing still, and rolling slowly enough past the box point.
constexpr float kStillSpeedSq = 0.04f;
constexpr float kRollingSpeedSq = 4.0f;
// The box: how far short and how far past and aside the car may stand, m, and how straight
// (cosine).
constexpr float kBoxShort = 1.5f;
constexpr float kBoxPast = -5.0f;
constexpr float kBoxAside = 1.5f;
constexpr float kBoxStraight = 0.85f;
constexpr int32_t kBoxLookAhead = 15;
// Fill time per litre: 2.9 litres a second.
constexpr float kSecondsPerLitre = 0.34482756f;
constexpr float kLitresPerSecond = 2.9f;
// The crew warned this long ahead needs no extra time; at most this extra, s.
constexpr float kCrewWarning = 25.0f;
constexpr float kMaxReadiness = 4.5f;
// The jacks' full lift, m, and their rate, m/s.
constexpr float kJackHeight = 0.096f;
constexpr float kJackRate = 0.16f;
// The default binding of the ignition control: the crew starts the engine.
constexpr int32_t kIgnitionUnbound = 89;
// The detailed model's pit-lane mode while the player's car is held in its box.
constexpr int32_t kServiceLaneHeld = 8;
// The message of a finished stop: priority and seconds.
constexpr int32_t kPitStopMessagePriority = 3;
constexpr float kPitStopMessageSeconds = 12.0f;
// The TV overlay's pit page, asked for as the viewed car arrives in its box.
constexpr int32_t kArrivalPage = 2;
// A finished stop clears this retirement reason (out of fuel) once the tank holds fuel.
constexpr int32_t kOutOfFuelReason = 9;

float ServiceClock()
{
    return static_cast<float>(gSimClock.mTime);
}

Vector3 MatrixColumn(const Matrix3& m, int32_t column)
{
    return Vector3{m(0, column), m(1, column), m(2, column)};
}

bool IgnitionUnbound()
{
    return gPlrFile.CONTROL_binding[42].mKey == kIgnitionUnbound;
}

} // namespace

void PitModel::CallApproach(const Vector3& d, const Vector3& axis, float along, float speedSq)
{
    // Stopped short of the box or past it: the crew says so now and then, once a second at most.
    if (speedSq < kStillSpeedSq && gDynMan.mTickPhase == 0 && gRandomTable.NextUniform() > 0.65f &&
        mSlot->mScore.mFinishStatus != 1)
    {
        if (along > kBoxShort)
            gPitSounds.Play(PIT_SOUND_LONG_BEFORE, mSlot);
        else if (along < kBoxPast)
            gPitSounds.Play(PIT_SOUND_LONG_AFTER, mSlot);
    }
    if (Vector3::Dot(axis, MatrixColumn(mSlot->mVehicle.mOrientation, 2)) <= kBoxStraight)
        return;
    // Driving down the lane towards the box: the calls by distance and speed.
    const float distSq = d.LengthSquared();
    if (distSq > 55000.0f && distSq < 60000.0f && speedSq > 100.0f)
        gPitSounds.Play(PIT_SOUND_WATCH_FOR_SPACE, mSlot);
    if (distSq > 28750.0f && distSq < 34650.0f && speedSq > 275.0f)
        gPitSounds.Play(PIT_SOUND_SLOW_IT_UP, mSlot);
    if (distSq < 4800.0f && speedSq > 250.0f)
        gPitSounds.Play(PIT_SOUND_SLOW_DOWN, mSlot);
}

bool PitModel::CheckInBox()
{
    Vehicle& car = mSlot->mVehicle;
    const bool player = car.GetControl() == CONTROL_PLAYER;
    const int32_t session = gGameState.mSession;
    if (player && (gGameState.IsRaceSession() || (session == GSESS_TESTDAY && mActiveCrew != nullptr &&
                                                  (mActiveCrew->mFlags & PitCrew::kStoppedByForce) == 0)))
    {
        if (gPlrFile.GAMEOPT_pitlane_control_system.Get() != 0 && gHDVehicle.mAidLevel[AID_AUTOPIT] == 0)
            return gHDVehicle.mAutoPitState == kServiceLaneHeld;
    }
    Vector3 box;
    Vector3 boxAngles;
    Waypoint* boxWaypoint = nullptr;
    gAIDatabase.GetPitPosition(mSlot->mGarageIndex, box, boxAngles, &boxWaypoint);
    const Matrix3 boxFrame = EulerToMatrix(boxAngles);
    const Vector3 axis = MatrixColumn(boxFrame, 2);
    const Vector3 lateral = MatrixColumn(boxFrame, 0);
    Vector3 reference;
    Vector3 angles;
    car.GetReferencePose(reference, angles);
    const Vector3 d = reference - box;
    const float speedSq = car.mVelocity.LengthSquared();
    const float along = Vector3::Dot(d, axis);
    const float side = Vector3::Dot(d, lateral);
    if (player)
        CallApproach(d, axis, along, speedSq);

    if (d.LengthSquared() > kBoxReachSq)
    {
        const Waypoint* w = car.mBestWaypoint;
        for (int32_t i = 0; i < kBoxLookAhead && w != nullptr; ++i, w = w->next)
        {
            if (w == boxWaypoint)
            {
                mStopPending = 0;
                break;
            }
        }
        if (mStopPending != 0)
            return false;
        if (along < 0.0f)
            OvershootBox();
        return false;
    }
    if (along > kBoxShort)
        return false;
    if (along < kBoxPast)
    {
        OvershootBox();
        return false;
    }
    const float straight = Vector3::Dot(axis, MatrixColumn(car.mOrientation, 2));
    if (std::fabs(side) > kBoxAside || straight < kBoxStraight)
    {
        if (along < 0.0f)
            OvershootBox();
        return false;
    }
    return speedSq <= (along >= 0.0f ? kStillSpeedSq : kRollingSpeedSq);
}

void PitModel::OvershootBox()
{
    if (mSlot->mVehicle.GetControl() == CONTROL_PLAYER && gPlrFile.DRIVEAIDS_autopit.Get() != 0 &&
        mState != PITSTATE_LEAVING)
        ChangeState(PITSTATE_LEAVING);
}

void PitModel::ArriveInBox(float now)
{
    if (IsPlayersCar() && IsLocalDetailed())
        gHDVehicle.SetAutoPitState(kServiceLaneHeld);
    mCarSettled = 0;
    if (mState != PITSTATE_SERVICE)
    {
        mStopPending = 0;
        ChangeState(PITSTATE_SERVICE);
    }
    mArrivalTime = now;
    mSlot->SetCurrentDriver(mSlot->mCurrentDriver);
    Vehicle& car = mSlot->mVehicle;
    if (IsPlayersCar() && car.GetControl() != CONTROL_REMOTE)
    {
        // The player takes the wheel back for the stop from a computer driver that brought
        // the car in.
        if (car.GetControl() == CONTROL_AI)
            mSlot->mDriver.OnStopDone();
        else
            mSlot->mDriver.mReleaseTime = 0.0f;
        car.SetControl(CONTROL_PLAYER, true);
        gCamMan.ViewPlayerVehicle();
    }
    if (car.GetControl() == CONTROL_PLAYER && gOnScreen.GetMode() != 1)
        SelectPlannedFuel(mSlot->mScore.mLaps + (mSlot->mScore.mSector == 2 ? 1 : 0));
    if (gDynMan.PCurrent() == mSlot && gPlrFile.GRAPHIC_letterbox_mode.Get() == 0)
        gTvOverlayMan.SetRequestedPage(kArrivalPage);
    SettleInBox(now);
}

void PitModel::SettleInBox(float now)
{
    Vehicle& car = mSlot->mVehicle;
    const float waited = now - mArrivalTime;
    if ((waited > 10.0f && waited < 11.0f) || (waited > 17.0f && waited < 18.0f))
        gPitSounds.Play(PIT_SOUND_HURRY_UP, mSlot);
    const float speedSq = car.mVelocity.LengthSquared();
    mCarSettled = speedSq <= kStillSpeedSq ? 1 : 0;
    if (mCarSettled == 0 && speedSq < 150.0f)
        gPitSounds.Play(PIT_SOUND_STILL_ROLLING, mSlot);
    car.SetHeld(true);
    const int32_t control = car.GetControl();
    DIALOG_ASSERT((control == CONTROL_AI) || (control == CONTROL_PLAYER));
    if (control == CONTROL_AI)
    {
        car.SelectGear(0);
        // The driver sets its pit menu for the stop and says whether it is ready.
        mCarSettled = mCarSettled != 0 && mSlot->mDriver.PrepareService() ? 1 : 0;
    }
    else if (control == CONTROL_PLAYER && gOnScreen.GetMode() == 1)
    {
        mCarSettled = 0;
        StartService(now, false);
    }
    if (mCarSettled == 0)
        return;
    // A computer car is set square on its crew's box; the detailed model keeps the player's car
    // where its driver or the pit-lane control system stopped it.
    if (mActiveCrew != nullptr && !IsLocalDetailed())
    {
        Vector3 box;
        Vector3 boxAngles;
        mActiveCrew->GetPitBox(box, boxAngles);
        Vector3 reference;
        Vector3 angles;
        car.GetReferencePose(reference, angles);
        box.y = reference.y;
        car.SetPosition(box, boxAngles);
    }
    StartService(now, true);
    if (IsPlayersCar() && mCinematicOn == 0 && gPlrFile.GRAPHIC_pitcrew_detail.Get() > 0)
        LoadPitStopCinematic();
    if (mActiveCrew != nullptr && mActiveCrew->InCycle())
    {
        mActiveCrew->StartTimetable(mServiceStart);
        // The crew's loose wheels stand in for the car's own during the stop.
        if (mActiveCrew->ShowWheelDiscs(true))
            car.mGraphics.SetPitStopFlag(0);
    }
}

void PitModel::StartService(float now, bool apply)
{
    mServiceStart = now;
    const float length = PlanService(apply);
    const bool board =
        gPlrFile.GAMEOPT_display_pit_board.Get() != 0 && mSlot->mVehicle.GetControl() != CONTROL_PLAYER;
    mServiceEnd = now + length + (board ? 5.0f : 0.0f);
}

float PitModel::PlanService(bool apply)
{
    Vehicle& car = mSlot->mVehicle;
    const bool player = car.GetControl() == CONTROL_PLAYER;
    const float now = ServiceClock();
    std::fill(std::begin(mServiceFlag), std::end(mServiceFlag), 0);
    float total = 1.5f;
    if (mMod[PMC_STOPGO].setting != 0)
    {
        if (!apply)
            return total;
        // The stop-and-go holds the car for its penalty and nothing else is done.
        total = static_cast<float>(mSlot->mScore.ServeStopGo());
        mServiceFlag[SERVICE_STOPGO] = 1;
        if (mActiveCrew != nullptr)
        {
            // The crew's penalty routine, not what is left of the last stop's timetable.
            mActiveCrew->SchedulePenalty(total);
            mActiveCrew->StartTimetable(mServiceStart);
        }
        return total;
    }

    float readiness = 0.0f;
    if (player)
    {
        // The weather's tyres for the player's car too; the displays' plan, made again on
        // every tick, leaves the menu and the planned stops alone.
        if (apply)
            mSlot->mDriver.ChangeTyresIfNeeded();
        readiness = std::clamp((mRequestTime + kCrewWarning - now) * 0.5f, 0.0f, kMaxReadiness);
        if (apply)
            CancelPlannedStops();
    }

    // The plan handed to the crew, in seconds after the service start.
    PitStopPlan plan;
    plan.mWorkStart = readiness;

    // Fuel.
    float fuelDone = readiness;
    float fuelDelay = 0.0f;
    mFuelAtFillStart = car.mFuel;
    const PitMenuItem& fuel = mMod[PMC_FUEL];
    mFuelTarget = static_cast<float>(fuel.setting * fuel.step + fuel.base);
    if (mItemEnabled[PMC_FUEL] != 0 && mFuelTarget > mFuelAtFillStart)
    {
        mServiceFlag[SERVICE_REFUEL] = 1;
        const float fill = (mFuelTarget - mFuelAtFillStart) * kSecondsPerLitre;
        fuelDelay = 2.0f * gRandomTable.NextUniform() + (player && IgnitionUnbound() ? 2.0f : 0.0f);
        fuelDone = fuelDelay + fill + readiness + 3.0f;
        mFuelTime = fill + readiness + 3.0f;
        total = std::max(total, fuelDone);
        mFuelFlowStart = mServiceStart + fuelDelay + readiness + 1.0f;
        plan.mRefuel = 1;
        plan.mFuelStart[0] = readiness;
        plan.mFuelStart[1] = fuelDelay;
        plan.mFillTime = fill;
    }
    else if (!gGameState.IsRaceSession())
    {
        // Outside the races the tank takes the target at once, lower or not.
        if (apply)
            car.SetFuel(std::min(mFuelTarget, car.mFuelCapacity));
    }

    // Tyres.
    float wear[W_MAX];
    for (int32_t w = 0; w < W_MAX; ++w)
        wear[w] =
            player && IsLocalDetailed() ? static_cast<float>(gHDVehicle.GetTireWear(w)) : car.mWheel[w].mWear;
    const auto axleDue = [&](int32_t first, float threshold)
    {
        for (int32_t w = first; w < first + 2; ++w)
        {
            if (wear[w] <= threshold || car.mWheel[w].mFlat != 0 || car.mGraphics.mWheel[w].tire.attached == 0)
                return true;
        }
        return mForceTireChange != 0;
    };
    const bool front = mMod[PMC_FRONT_TIRES].setting != 0 && mItemEnabled[PMC_FRONT_TIRES] != 0 &&
                       axleDue(W_FL, gPlrFile.GAMEOPT_front_wheels_exchange_threshold.Get());
    const bool rear = mMod[PMC_REAR_TIRES].setting != 0 && mItemEnabled[PMC_REAR_TIRES] != 0 &&
                      axleDue(W_RL, gPlrFile.GAMEOPT_rear_wheels_exchange_threshold.Get());
    mForceTireChange = 0;
    mTireWorkEnd = mServiceStart;
    mTireLength = mFrontShare = mRearShare = 0.0f;
    bool both = false;
    float tyreTime = 0.0f;
    float firstWheelMan = 0.0f;
    if (front || rear)
    {
        both = front && rear;
        tyreTime = both ? 20.0f : 10.0f;
        const float jackTime = both ? 1.0f : 0.5f;
        float extra[W_MAX];
        for (float& e : extra)
        {
            const float u = gRandomTable.NextUniform();
            e = 2.0f * u * u * u;
        }
        if (!front)
            extra[W_FL] = extra[W_FR] = 0.0f;
        if (!rear)
            extra[W_RL] = extra[W_RR] = 0.0f;
        const float slowest = std::max(extra[W_FL] + extra[W_RL], extra[W_FR] + extra[W_RR]);
        const float leftStart = 0.1f * gRandomTable.NextUniform() + fuelDone;
        const float rightStart = 0.1f * gRandomTable.NextUniform() + fuelDone;
        const float start = std::max(leftStart, rightStart);
        firstWheelMan = std::min(leftStart, rightStart);
        total = std::max(total, start + tyreTime + slowest + 1.6f);
        plan.mFrontTyres = front ? 1 : 0;
        plan.mRearTyres = rear ? 1 : 0;
        plan.mLeftStart = leftStart;
        plan.mRightStart = rightStart;
        std::copy(std::begin(extra), std::end(extra), std::begin(plan.mWheelExtra));
        plan.mTyreTime = tyreTime;
        mTireLength = jackTime + tyreTime + 1.6f;
        mFrontShare = both ? 0.53f * mTireLength : (front ? mTireLength : 0.0f);
        mRearShare = both ? 0.47f * mTireLength : (rear ? mTireLength : 0.0f);
        mTireWorkStart = mServiceStart + start;
        mTireWorkEnd = mServiceStart + start + tyreTime + slowest + 0.6f;
        for (int32_t axle = 0; axle < 2; ++axle)
        {
            if (!(axle == 0 ? front : rear))
                continue;
            const int32_t setting = mMod[PMC_FRONT_TIRES + axle].setting;
            const TireCompound* compound = GetTireChoice(setting);
            if (compound == nullptr)
                continue;
            // A compound the brand lacks leaves the axle's tyres on: the time is spent all
            // the same.
            mServiceFlag[SERVICE_FRONT_TIRES + axle] = 1;
            if (apply)
            {
                car.SetTireCompound(axle * 2, setting - 1, false);
                car.SetTireCompound(axle * 2 + 1, setting - 1, true);
                if (mActiveCrew != nullptr)
                    mActiveCrew->SetTyreCompoundFrames(axle == 0, TireCompoundIndex(compound->name.c_str()));
            }
        }
        if (mServiceFlag[SERVICE_FRONT_TIRES] == 0 && mServiceFlag[SERVICE_REAR_TIRES] == 0)
            mTireWorkEnd = mServiceStart;
    }

    // Driver change.
    mDriverChangeTime = 0.0f;
    const PitMenuItem& driver = mMod[PMC_DRIVER];
    if (driver.setting != driver.applied && mItemEnabled[PMC_DRIVER] != 0)
    {
        const float body = std::clamp(car.GetBodyDamage(), 0.0f, 1.0f);
        mServiceFlag[SERVICE_DRIVER] = 1;
        const float change = 4.0f * body + 1.5f * gRandomTable.NextUniform() + 11.0f;
        mDriverChangeTime = 4.0f * body + 11.0f;
        total = std::max(total, change + readiness);
        plan.mWorkLength = std::max(plan.mWorkLength, change);
        // In a network session a passenger on another machine may take the car over; when
        // none does the driver changes here.
        const bool handedOver =
            apply && gNetComm.IsActive() && mSlot->mNetPlayerKind == 2 && gNetComm.ChangeDrivers(driver.setting);
        if (apply && !handedOver)
        {
            mSlot->SetCurrentDriver(driver.setting);
            mSlot->mDriver.LoadAttributes();
        }
    }
    // The second driver of a player who leaves him to the computer drives on under its
    // control, waiting in the box for the end of the stop; in a network session only this
    // machine's own participant does.
    const bool ownCar = !gNetComm.IsActive() || mSlot->mNetPlayerKind == 1;
    if (apply && ownCar && player && mSlot->mCurrentDriver == 1 &&
        gPlrFile.DRIVER_ai_controls_driver_2.Get() != 0)
    {
        car.SetControl(CONTROL_AI, true);
        mSlot->mDriver.mDriveState = Driver::kStoppedInBox;
        mSlot->mDriver.mDrivingReleased = 0;
    }

    // Repairs, in the order of their events.
    mRepairsEnd = 0.0f;
    std::fill(std::begin(mRepairEnd), std::end(mRepairEnd), 0.0f);
    for (int32_t repair = 0; repair < kNumRepairs; ++repair)
    {
        const int32_t category = PMC_AERO + repair;
        if (mMod[category].setting == 0 || mItemEnabled[category] == 0)
            continue;
        mServiceFlag[SERVICE_AERO + repair] = 1;
        if (apply)
            PostRepair(repair);
        float base = 0.0f;
        float end = 0.0f;
        switch (category)
        {
        case PMC_AERO:
            // The serviced car's own damage, measured by the detailed model for the player.
            base = std::clamp(car.GetBodyDamage(), 0.0f, 1.0f) * 30.0f + readiness;
            end = base + 5.0f;
            break;
        case PMC_SPLITTER:
        case PMC_REAR_WING:
        {
            const int32_t piece = category == PMC_SPLITTER ? 0 : 1;
            if (car.mGraphics.GetPartState(W_MAX + piece) != 0)
            {
                base = readiness + 35.0f;
                end = readiness + 40.0f;
            }
            break;
        }
        case PMC_SUSPENSION:
            base = readiness + 90.0f;
            end = readiness + 95.0f;
            break;
        default:
            base = readiness + 105.0f;
            end = readiness + 110.0f;
            break;
        }
        const float v = base + 10.0f * gRandomTable.NextUniform();
        total = std::max(total, v);
        mRepairsEnd = std::max(mRepairsEnd, end);
        mRepairEnd[repair] = end;
        plan.mWorkLength = std::max(plan.mWorkLength, v - readiness);
    }
    if (apply && mActiveCrew != nullptr)
        mActiveCrew->Schedule(plan);

    // The pit-stop camera's trigger times: the fuel's start, the front and rear wheel men's
    // starts after it, and the time of the wheel work on each axle (half each for both).
    float triggers[4] = {};
    triggers[0] = mServiceFlag[SERVICE_REFUEL] != 0 ? fuelDelay + readiness : 0.0f;
    if (front || rear)
    {
        const float wheelMen = firstWheelMan - triggers[0];
        triggers[1] = front ? wheelMen : 0.0f;
        triggers[2] = front ? (both ? 0.5f * tyreTime : 0.0f) : wheelMen;
        triggers[3] = both ? 0.5f * tyreTime : tyreTime;
    }
    mCinematic->SetTriggerTimes(4, triggers);
    mTireWorkLength = triggers[3];
    if (car.GetControl() == CONTROL_AI && mSlot->mDriver.EndsRun())
        return 0.0f;
    return total;
}

void PitModel::CancelPlannedStops()
{
    const Score& score = mSlot->mScore;
    const int64_t lap = static_cast<int64_t>(score.mLaps) + (score.mSector == 2 ? 1 : 0);
    const int32_t count = std::clamp(mNumPlannedStops, 0, kMaxPlannedStops);
    for (int32_t i = 0; i < count; ++i)
    {
        if (mStop[i].mLap < 0)
            continue;
        // Pitting over a lap early gives up the rest of the plan.
        if (lap < static_cast<int64_t>(mStop[i].mLap) - 1)
            for (int32_t later = i + 1; later < count; ++later)
                mStop[later].mLap = PlannedStop::kCancelled;
        mStop[i].mLap = PlannedStop::kCancelled;
        return;
    }
}

void PitModel::PostRepair(int32_t repair)
{
    // Types 0..4 repair the aero, the splitter, the rear wing, the suspension and the brakes.
    Event* event = gMainQueue.AllocFor(ECLASS_PIT, ESEND_NORMAL);
    event->Set(ECLASS_PIT, repair, 0, mSlot->mSlotID, ServiceClock(), ESEND_NORMAL);
    std::fill(event->mPayload, event->mPayload + 4, uint8_t{0});
}

void PitModel::UpdateService(float now)
{
    Vehicle& car = mSlot->mVehicle;
    if (now >= mServiceEnd)
    {
        EndService(now);
        return;
    }

    if (mCinematicOn != 0 && now >= mServiceEnd - 2.0f)
        EndPitStopCinematic();
    HoldFuelForEngine(now);
    CallRepairs(now);

    // The fuel flows at its rate up to the target.
    if (mServiceFlag[SERVICE_REFUEL] != 0 && now > mFuelFlowStart)
    {
        const float level = mFuelAtFillStart + (now - mFuelFlowStart) * kLitresPerSecond;
        if (level <= mFuelTarget)
            gPitSounds.Play(PIT_SOUND_FUELING, mSlot);
        else
            gPitSounds.Stop(PIT_SOUND_FUELING, mSlot);
        car.SetFuel(std::min(std::min(level, mFuelTarget), car.mFuelCapacity));
    }
    else
    {
        gPitSounds.Stop(PIT_SOUND_FUELING, mSlot);
    }
    WorkJacks(now);
}

void PitModel::EndService(float now)
{
    Vehicle& car = mSlot->mVehicle;
    const bool player = car.GetControl() == CONTROL_PLAYER;
    if (mServiceFlag[SERVICE_REFUEL] != 0)
    {
        car.SetFuel(std::min(mFuelTarget, car.mFuelCapacity));
        if (mFuelTarget > 0.0f && mSlot->mScore.mDnfReason == kOutOfFuelReason)
            mSlot->mScore.mDnfReason = 0;
    }
    car.mGraphics.RestartDirtScreenAnimation();
    if (mState != PITSTATE_LEAVING)
        ChangeState(PITSTATE_LEAVING);
    const bool crewWorking = mActiveCrew != nullptr && mActiveCrew->InCycle();
    if (player)
    {
        // With the ignition on its default binding the crew starts the engine; otherwise the
        // driver is told to.
        if (IgnitionUnbound())
        {
            if (IsLocalDetailed())
                gHDVehicle.mIgnition = true;
            if (crewWorking)
                gPitSounds.Play(PIT_SOUND_ALL_CLEAR, mSlot);
        }
        else if (!IsLocalDetailed() || !gHDVehicle.mIgnition)
        {
            gPitSounds.Play(PIT_SOUND_TURN_ON_IGNITION, mSlot);
        }
    }
    else
    {
        car.StartEngine(false);
    }
    for (const int32_t tool : {PIT_SOUND_FUELING, PIT_SOUND_AUTOREPAIR, PIT_SOUND_TOOL_DROP})
        gPitSounds.Stop(tool, mSlot);
    mStopDuration = now - mArrivalTime;
    if (IsPlayersCar())
    {
        char text[64];
        FormatOut(text, sizeof text, "%s %.1f", gDictionary.Translate("PIT STOP"), mStopDuration);
        gMessageCenter.PostMessage(text, kPitStopMessagePriority, MSG_DEFAULT_COLOUR, kPitStopMessageSeconds);
    }
    if (car.GetControl() == CONTROL_AI)
    {
        mSlot->mDriver.OnStopDone();
        mSlot->mDriver.OnRaceEvent(15, nullptr);
    }
    car.SetWheelSink(0.0f, 0.0f, 0.0f, 0.0f);
    car.SetHeld(false);
    if (crewWorking && mActiveCrew->ShowWheelDiscs(false))
        car.mGraphics.SetPitStopFlag(1);
    mCarSettled = 0;
}

void PitModel::HoldFuelForEngine(float now)
{
    // The player's running engine holds the fuel back: the whole stop waits with it.
    Vehicle& car = mSlot->mVehicle;
    if (mServiceFlag[SERVICE_REFUEL] == 0 || !(now > mFuelFlowStart) || !(car.mFuel + 1.0f < mFuelTarget) ||
        car.GetControl() != CONTROL_PLAYER)
        return;
    const Slot* viewed = gDynMan.PCurrent();
    if (viewed == nullptr || !(viewed->mVehicle.mEngineSpeed > 0.0f))
        return;
    const float dt = now - mFuelFlowStart;
    mFuelFlowStart += dt;
    mServiceEnd += dt;
    mFuelPause += dt;
    mTireWorkStart += dt;
    mTireWorkEnd += dt;
    mTireWorkLength += dt;
    if (mActiveCrew != nullptr)
        mActiveCrew->Delay(dt);
    if (mCinematic->GetStatus() != CINEMATIC_IDLE)
        mCinematic->ShiftTimers(dt);
    mFuelAtFillStart = car.mFuel;
    if (IgnitionUnbound())
    {
        // The crew switches the engine off.
        if (IsLocalDetailed())
            gHDVehicle.mIgnition = false;
    }
    else if ((mFuelPause > 1.0f && mFuelPause < 2.0f) || (mFuelPause > 10.0f && mFuelPause < 11.0f))
    {
        gPitSounds.Play(PIT_SOUND_CUT_ENGINE, mSlot);
    }
}

void PitModel::CallRepairs(float now)
{
    bool repairing = false;
    for (int32_t repair = 0; repair < kNumRepairs; ++repair)
        repairing = repairing || mServiceFlag[SERVICE_AERO + repair] != 0;
    if (!repairing)
        return;
    // The player hears how the repairs go, timed from the end of the tyre work.
    const float e = now - mServiceStart;
    const float wheels = mTireWorkLength;
    const float repairs = mRepairsEnd;
    const float longer = repairs - wheels;
    if (IsPlayersCar())
    {
        if (longer >= 9.0f && e >= wheels && e < wheels + 1.0f)
            gPitSounds.Play(PIT_SOUND_REPAIRS_UNDERWAY, mSlot);
        if (longer >= 21.0f && e >= wheels + 10.5f && e < wheels + 11.5f)
            gPitSounds.Play(PIT_SOUND_REPAIRS_LOSING_PLACES, mSlot);
        if (longer >= 46.0f && e >= wheels + 23.0f && e < wheels + 24.0f)
            gPitSounds.Play(PIT_SOUND_REPAIRS_SIT_TIGHT, mSlot);
        if (longer >= 5.0f && e >= repairs - 5.0f && e < repairs)
            gPitSounds.Play(PIT_SOUND_REPAIRS_COMPLETE, mSlot);
    }
    if (now < mServiceStart + repairs)
    {
        if (static_cast<int64_t>(now) % 3 == 0)
            gPitSounds.Play(PIT_SOUND_AUTOREPAIR, mSlot);
        gPitSounds.Play(PIT_SOUND_TOOL_DROP, mSlot);
    }
}

void PitModel::WorkJacks(float now)
{
    Vehicle& car = mSlot->mVehicle;
    const bool front = mServiceFlag[SERVICE_FRONT_TIRES] != 0;
    const bool rear = mServiceFlag[SERVICE_REAR_TIRES] != 0;
    if (!front && !rear)
        return;
    const float s = mTireWorkStart;
    const float end = mTireWorkEnd;
    if (now > end)
    {
        if (now < end + 0.1f)
            gPitSounds.Play(PIT_SOUND_METAL_CLANK, mSlot);
        car.SetWheelSink(0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    const bool crew = mActiveCrew != nullptr && mActiveCrew->InCycle();
    // An axle's lift and its tools: rising from `rise` s to full at `top` s after the start;
    // without a working crew the wrenches are heard while the wheels come off and go on.
    struct Axle
    {
        bool changed;
        float rise;
        float top;
        float wrenches;
        int32_t risingAlone;
        int32_t tools[2];
    };
    const auto lift = [&](const Axle& a)
    {
        if (!a.changed)
            return 0.0f;
        if (now > s + a.top)
        {
            if (!crew && (now < s + a.wrenches || now > end - a.wrenches))
            {
                gPitSounds.Play(a.tools[0], mSlot);
                gPitSounds.Play(a.tools[1], mSlot);
            }
            return kJackHeight;
        }
        if (now > s + a.rise)
        {
            gPitSounds.Play(crew ? PIT_SOUND_AIRJACK : a.risingAlone, mSlot);
            gPitSounds.Play(PIT_SOUND_CAREFUL_NEW_TYRES, mSlot);
            return (now - s - a.rise) * kJackRate;
        }
        return 0.0f;
    };
    const float hF = std::max(0.0f, lift(Axle{front, 0.2f, 0.8f, 5.8f, PIT_SOUND_METAL_CLANK,
                                              {PIT_SOUND_AIRJACK, PIT_SOUND_AIRWRENCH2}}));
    const float hR = std::max(0.0f, lift(Axle{rear, 1.4f, 2.0f, 7.0f, PIT_SOUND_AIRWRENCH2,
                                              {PIT_SOUND_AIRWRENCH, PIT_SOUND_IMPACT_WRENCH}}));
    car.SetWheelSink(hF, hF, hR, hR);
}

bool PitModel::IsLocalDetailed() const
{
    // The local player's car, while the detailed model is set up for it and drives it.
    return mSlot->mVehicle.IsLocalDetailedCar() && gHDVehicle.mSlot == mSlot;
}

} // namespace qorv
