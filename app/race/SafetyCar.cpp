#include "app/race/SafetyCar.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/net/NetComm.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Waypoint.h"
#include "engine/util/LittleEndian.h"
#include "framework/GameGlobal.h"

#include <cmath>

namespace qorv
{

SafetyCar gSafetyCar;
GAME_GLOBAL(gSafetyCar);

namespace
{

// The field's first car closes up to this gap before the held safety car drives off, m.
constexpr float kCloseUpGap = 30.0f;
// Within this gap the cars' positions measure it along the track, m.
constexpr float kNearGap = 50.0f;
// The leader's share of the lap within which a held-back safety car goes out.
constexpr float kDeployFrom = 0.85f;
constexpr float kDeployTo = 0.95f;

Slot& SafetyCarSlot()
{
    return gDynMan.RASlot(AV_SAFETY_CAR);
}

Event* NewSafetyCarEvent(int32_t type)
{
    Event* event = gMainQueue.AllocFor(ECLASS_SYS, ESEND_GUARANTEED);
    event->Set(ECLASS_SYS, type, 0, kNoEventOwner, static_cast<float>(gSimClock.mTime), ESEND_GUARANTEED);
    return event;
}

bool IsRaceControlMachine()
{
    return (gGameState.GetMode() & GMODE_SERVER) != 0;
}

// The safety car's distance ahead of the car, the shorter way round the lap; near it, along
// the car's heading of the track.
float GapAhead(Slot& car)
{
    const float gap =
        gAIDatabase.WithinHalfLap(SafetyCarSlot().mVehicle.GetTrackDistance() - car.mVehicle.GetTrackDistance());
    if (gap <= -kNearGap || gap >= kNearGap)
        return gap;
    const Waypoint* w = gAIDatabase.FindNearestWaypoint(car.mVehicle.mPosition, car.mVehicle.mBestWaypoint);
    if (w == nullptr)
        return gap;
    Vector3 forward = w->mToNextCentre;
    forward.Normalize();
    const Vector3 apart = SafetyCarSlot().mVehicle.mPosition - car.mVehicle.mPosition;
    return Vector3::Dot(apart, forward);
}

} // namespace

void SafetyCar::Deploy(bool holdForField)
{
    Slot& slot = SafetyCarSlot();
    mDeployTime = static_cast<float>(gSimClock.mTime);
    slot.RefreshNetFlag(true);
    slot.SetActive(true);
    slot.SetMoving(true);
    slot.mVehicle.StartEngine(false);
    slot.mDriver.ClearOutOfRace();
    // Under a caution it leaves from the pits; leading the formation lap, from its grid spot.
    Vector3 pos;
    Vector3 ori;
    if (holdForField)
        gSteward.GetPitPosition(slot, pos, ori);
    else
        gSteward.GetGridPosition(slot, pos, ori);
    const bool placed = AIDatabase::IsSpotDefined(pos, ori);
    if (placed)
        slot.mVehicle.PlaceAt(pos, ori);
    // Under a caution its driver starts afresh where it stands (its box on the pit lane) and
    // waits for the field until Update lets it go; leading the formation lap it drives off at
    // once, the formation lap's start having prepared the drivers.
    if (holdForField)
        slot.mDriver.PrepareStart(placed);
    else
        slot.mDriver.ReleaseIfRunning();
    mLaps = 0;
    mHoldForField = holdForField;
    SetDeployed(true);
    mSector = 0;
    mDeployDist = GetTrackDistance();
}

void SafetyCar::Reset(bool)
{
    Slot& slot = SafetyCarSlot();
    slot.ResetToStartPosition(false, false);
    slot.RefreshNetFlag(true);
    slot.SetActive(true);
    slot.SetMoving(true);
    slot.mDriver.TakeOutOfRace();
    mSector = 0;
    mOnPitPath = 1;
}

void SafetyCar::SetDeployed(bool on)
{
    if (mDeployed == on)
        return;
    mDeployed = on;
    const int32_t type = on ? ETYPE_SAFETYCAR_IN : ETYPE_SAFETYCAR_OUT;
    if (gNetComm.IsActive())
    {
        Event event;
        event.Set(ECLASS_SYS, type, 0, kNoEventOwner, static_cast<float>(gSimClock.mTime), ESEND_GUARANTEED);
        gNetComm.SendEvent(event, 2, -1, -1);
        return;
    }
    NewSafetyCarEvent(type);
}

void SafetyCar::OnDeployEvent(bool on)
{
    if (on && !mDeployed)
        mSector = 0;
    mDeployed = on;
}

bool SafetyCar::Update()
{
    UpdateDeployment();
    // The light bar flashes while the car is out; its location events carry it to the other
    // machines and the replay.
    SafetyCarSlot().mVehicle.mGraphics.mWarningLightOn = mDeployed ? 1 : 0;
    return mDeployed;
}

void SafetyCar::UpdateDeployment()
{
    const int32_t flag = gSteward.mRaceFlag;
    if (mDeployed)
    {
        if (mHoldForField)
        {
            const int32_t first = gSteward.mTrackOrder.SlotAt(0);
            Slot* car = first >= 0 && first < kMaxRaceVehicles ? gDynMan.PAbsoluteSlot(first) : nullptr;
            if (car != nullptr && car->mVehicle.GetControl() != CONTROL_NONE)
            {
                const float gap = GapAhead(*car);
                if (gap >= -kNearGap && gap < kCloseUpGap)
                {
                    // The driver, waiting since it was sent out, now leads the field away.
                    mHoldForField = false;
                    SafetyCarSlot().mDriver.ReleaseIfRunning();
                }
            }
        }
        if (flag == RF_GREEN)
            CheckPit();
        const int32_t onPit = SafetyCarSlot().mDriver.mBranch == BID_PIT ? 1 : 0;
        if (mOnPitPath == 0 && onPit != 0)
            SetDeployed(false);
        mOnPitPath = onPit;
        return;
    }
    if (flag == RF_GREEN || flag == RF_SAFETY_CAR_IN || flag == RF_RESTART)
        return;
    const int32_t leaderID = gSteward.SlotAtPlace(0);
    Slot* leader = gDynMan.PAbsoluteSlot(leaderID);
    const float length = gAIDatabase.mLapLength;
    if (leader == nullptr || leader->mVehicle.GetControl() == CONTROL_NONE || !(length > 0.0f))
        return;
    const float share = leader->mVehicle.GetTrackDistance() / length;
    if (share > kDeployFrom && share < kDeployTo)
    {
        Deploy(true);
        // Under a full-course yellow the field is still closing up: its laps count later.
        if (flag > RF_FULL_COURSE_YELLOW)
            NewSafetyCarEvent(ETYPE_SAFETYCAR_LAP);
    }
}

bool SafetyCar::OnCheckpoint(int32_t checkpoint)
{
    if ((gSteward.mRaceFlag != RF_GREEN || gGameState.mPhase < GPHASE_GREEN) && checkpoint == 0 && mSector == 2)
        CountLap();
    // The safety car leads the formation lap and turns into the pit lane at its end.
    if (gGameState.mPhase == GPHASE_FORMATION)
        CheckPit();
    if (checkpoint == mSector)
        return false;
    mSector = checkpoint;
    return true;
}

void SafetyCar::CountLap()
{
    ++mLaps;
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
        --gDynMan.PSlot(index)->mScore.mSafetyCarLapDelta;
}

void SafetyCar::CheckPit()
{
    Slot& slot = SafetyCarSlot();
    if (slot.mDriver.mWantedBranch != BID_PIT)
        slot.mDriver.RequestPit();
}

float SafetyCar::GetTrackDistance() const
{
    return SafetyCarSlot().mVehicle.GetTrackDistance();
}

float SafetyCar::GetLapTrackDistance() const
{
    return SafetyCarSlot().mVehicle.GetTrackDistanceForLap(mSector);
}

float SafetyCar::GetClock() const
{
    if (!IsRaceControlMachine())
        return SafetyCarSlot().mLastLocTime;
    return static_cast<float>(gSimClock.mTime);
}

void SafetyCar::GetState(uint8_t* record) const
{
    record[0] = mDeployed ? 1 : 0;
    record[1] = mHoldForField ? 1 : 0;
    record[2] = mLapCounted ? 1 : 0;
    record[3] = 0;
    PutInt(record, 4, mSector);
    PutInt(record, 8, mOnPitPath);
    PutInt(record, 12, mLaps);
    PutFloat(record, 16, mDeployDist);
    PutFloat(record, 20, mDeployTime);
}

bool SafetyCar::IsStateSound(const uint8_t* record)
{
    for (int32_t i = 0; i < 3; ++i)
        if (record[i] > 1)
            return false;
    const int32_t sector = GetInt(record, 4);
    return sector >= 0 && sector <= 2 && GetInt(record, 12) >= 0 && std::isfinite(GetFloat(record, 16)) &&
           std::isfinite(GetFloat(record, 20));
}

bool SafetyCar::SetState(const uint8_t* record)
{
    if (!IsStateSound(record))
        return false;
    mDeployed = record[0] != 0;
    mHoldForField = record[1] != 0;
    mLapCounted = record[2] != 0;
    mSector = GetInt(record, 4);
    mOnPitPath = GetInt(record, 8);
    mLaps = GetInt(record, 12);
    mDeployDist = GetFloat(record, 16);
    mDeployTime = GetFloat(record, 20);
    return true;
}

} // namespace qorv
