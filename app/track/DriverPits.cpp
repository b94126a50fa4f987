// Pit strategy: the plan of stops made when a session is prepared, the requests for a stop
// by the plan, the weather, worn tyres, fuel or a broken car, and what the car asks for when
// it stands in its box.
#include "app/track/Driver.h"

#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/DriverShared.h"
#include "app/track/Waypoint.h"
#include "engine/util/DataNode.h"
#include "engine/util/RandomTable.h"
#include "framework/DialogAssert.h"
#include "framework/GameRand.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace qorv
{

namespace
{

constexpr float kUnplanned = 9999.9f;
constexpr int32_t kEndsRun = 8;
// No stop is planned this close to the end of a race.
constexpr int32_t kLastStopMargin = 5;
// A damaged car is called in for repairs while more laps than this are left.
constexpr int32_t kRepairLapsLeft = 2;
// The tyres' mean wear below which a car comes in for new ones.
constexpr float kWornTyres = 0.9f;
// A car at a stop takes new tyres when its tyres would be worn below this by the end of the
// laps the stop's fuel covers.
constexpr float kTyresWornByTheStintsEnd = 0.95f;
// A stop is asked for only where the car still slows to the pit lane's speed limit before the
// lane leaves the track, braking at this, m/s^2, after this long to react, s.
constexpr float kPitEntryDecel = 6.0f;
constexpr float kPitEntryReaction = 0.5f;
// A car with fewer laps of fuel than this would not reach the lap after next.
constexpr float kShortOfFuelLaps = 2.0f;

float MeanTyreWear(const Vehicle& vehicle)
{
    float wear = 0.0f;
    for (const VehicleWheel& wheel : vehicle.mWheel)
        wear += wheel.mWear;
    return 0.25f * wear;
}

int32_t FuelMultiplier()
{
    return gPlrFile.GAMEOPT_fuel_mult[SETTING_CURRENT].Get();
}

// How far the car at position drives along its look-ahead to the waypoint where the pit lane
// leaves the track, m; kNoLimit when the look-ahead does not reach it.
float DistanceToPitFork(const Driver& driver, const Vector3& position)
{
    const Waypoint* const* ahead = driver.mLookAhead;
    if (ahead[0] == nullptr)
        return Driver::kNoLimit;
    float distance = HorizontalDot(ahead[0]->mPathPoint - position, ahead[0]->mDir);
    for (int32_t i = 0; i < Driver::kLookAhead && ahead[i] != nullptr; ++i)
    {
        if (i > 0)
            distance += std::sqrt(HorizontalDistanceSquared(ahead[i - 1]->mPathPoint, ahead[i]->mPathPoint));
        const Waypoint* lane = ahead[i]->branch;
        if (ahead[i]->mBranchID == BID_MAIN && lane != nullptr && lane->mBranchID == BID_PIT)
            return std::max(0.0f, distance);
    }
    return Driver::kNoLimit;
}

bool PitsInQualifying()
{
    return gGameState.mSession == GSESS_QUALIFY || gGameState.mSession == GSESS_QUALIFY2;
}

// The stop laps of a strategy value "count-lap,lap,...", up to the next '/' or 'n'; false
// when the value does not have that form.
bool ParseStrategy(const char* value, int32_t (&laps)[Driver::kLastStop], int32_t& count)
{
    count = 0;
    const char* dash = std::strchr(value, '-');
    if (dash == nullptr)
        return false;
    char* end = nullptr;
    const long wanted = std::strtol(value, &end, 10);
    if (end != dash || end == value || wanted < 0)
        return false;
    const int32_t limit = static_cast<int32_t>(std::min<long>(wanted, Driver::kLastStop));
    const char* at = dash + 1;
    // Stops announced need their laps.
    if (limit > 0 && (*at == '\0' || *at == '/' || *at == 'n'))
        return false;
    while (count < limit && *at != '\0' && *at != '/' && *at != 'n')
    {
        const long lap = std::strtol(at, &end, 10);
        if (end == at || lap < 0)
            return false;
        // A lap past any race is dropped with the late stops.
        laps[count++] = static_cast<int32_t>(std::min<long>(lap, INT32_MAX));
        at = end;
        if (*at == ',')
            ++at;
        else if (*at != '\0' && *at != '/' && *at != 'n')
            return false;
    }
    return true;
}

} // namespace

void Driver::PlanPitStops()
{
    if (mSlot == nullptr)
        return;
    Vehicle& vehicle = mSlot->mVehicle;
    // A session without a lap limit plans over a million laps, which leaves room for the
    // plan's additions.
    const int32_t raceLaps = std::min(gSteward.mMaxLaps, 1000000);
    const int32_t fuelMult = FuelMultiplier();
    mInitialCompound = PresentCompoundKind();
    for (PlannedStop& stop : mPlan)
        stop = {raceLaps + 2, kUnplanned, 0};

    mFuelPerLap = std::max(1.0f, vehicle.mFuelEstimate * gAIDatabase.mFuelUse);
    if (mFuelPerLap < 1.2f * static_cast<float>(fuelMult))
        mFuelPerLap = std::max(1.0f, 1.2f * static_cast<float>(fuelMult));
    mStopIndex = 0;
    mPlannedStops = 0;
    mTyresFittedLap = 0;

    const int32_t session = gGameState.mSession;
    if (gGameState.IsRaceSession())
    {
        const DataNode* entry = gSceneList.GetSeasonRaceEntry(nullptr);
        const DataNode* strategies = entry != nullptr ? entry->FindChild("PitStopStrategies") : nullptr;
        const DataNode* mine =
            strategies != nullptr ? strategies->FindChild(mSlot->GetDriverInfo(0).mName) : nullptr;
        int32_t laps[kLastStop] = {};
        int32_t count = 0;
        if (entry == nullptr || (fuelMult == 0 && gPlrFile.GAMEOPT_tire_mult[SETTING_CURRENT].Get() == 0))
        {
            count = 0;
        }
        else if (mine != nullptr && !ParseStrategy(mine->GetValue(), laps, count))
        {
            const int32_t pitstop = 0;
            DIALOG_ASSERT(pitstop != 0 && "Error in track GDB pitstrategy");
            TRACE_LINE(TRACE_ERROR, "The pit strategy \"%s\" of %s is not a stop count and laps: no stops",
                       mine->GetValue(), mSlot->GetDriverInfo(0).mName);
            count = 0;
        }
        std::sort(laps, laps + count);
        int32_t kept = 0;
        for (int32_t j = 0; j < count; ++j)
        {
            const int32_t lap = fuelMult != 0 ? laps[j] / fuelMult : laps[j];
            // Stops later than this are dropped.
            if (lap > raceLaps - kLastStopMargin)
                break;
            mPlan[kept++].mLap = lap;
        }
        mPlannedStops = kept;
        for (int32_t j = kept; j < kPlannedStops; ++j)
            mPlan[j].mLap = raceLaps;
        for (int32_t j = 0; j < kept; ++j)
            mPlan[j].mFuel = static_cast<float>(mPlan[j + 1].mLap - mPlan[j].mLap) * mFuelPerLap;
        mPlan[kept].mFlags = kEndsRun;
    }
    else if (session != GSESS_OVERALLRESULT && session != GSESS_REPAIR)
    {
        const bool qualifying = PitsInQualifying();
        mPlannedStops = 3 + GameRand() % 2;
        int32_t lap = 0;
        for (int32_t j = 0; j <= mPlannedStops && j < kPlannedStops; ++j)
        {
            lap += qualifying ? 6 + GameRand() % 4 : 5 + GameRand() % 15;
            mPlan[j].mLap = lap;
            mPlan[j].mFlags = kEndsRun;
        }
        for (int32_t j = 0; j < mPlannedStops; ++j)
            mPlan[j].mFuel = static_cast<float>(mPlan[j + 1].mLap - mPlan[j].mLap + 2) * mFuelPerLap;
    }

    mPlan[0].mLap = std::max(1, mPlan[0].mLap);
    mStartFuel = fuelMult == 0 ? 1.0f : static_cast<float>(mPlan[0].mLap + 2) * mFuelPerLap;
    mStartFuel = std::min(mStartFuel, vehicle.mFuelCapacity);

    // The player's garage setup takes the planned compound with the garage.
    if (vehicle.GetControl() != CONTROL_PLAYER)
        vehicle.SetFuel(mStartFuel);
    FitChosenCompound();
}

void Driver::RequestPit()
{
    if (mSlot == nullptr || gPlrFile.GAMEOPT_settings_type.Get() == 9)
        return;
    PitModel& pit = mSlot->mVehicle.mPitModel;
    if (pit.mState == 4)
        return;
    if (gGameState.IsRaceSession() && mSlot != &gDynMan.RASlot(AV_SAFETY_CAR))
    {
        const Score& score = mSlot->mScore;
        // No stop on the last lap, nor once the race's time is up: the car runs to the line.
        if (score.mLaps == gSteward.mMaxLaps - 1 || gSteward.IsRaceTimeUp())
            return;
        if (mSlot == gDynMan.PPlayerOrNull() && mSlot->mCurrentDriver == 0)
            return;
        // A car whose fuel would not last it to the lap after next asks in all the same, and
        // waits short of the box while its mate holds it: turned down for two to three laps
        // while a mate was asked in, entering or served, cars ran dry on the track.
        const int32_t mate = pit.GetPitMateState();
        if (mate >= 1 && mate <= 3 && score.mFinishStatus != FINISH_FINISHED && GetFuelLaps() >= kShortOfFuelLaps)
            return;
    }
    // Asked for too close to the pit lane's fork to slow for the lane, the stop waits for a
    // review past the fork (the reviews that ask for a stop mid-lap ask again): turned into the
    // lane 3 m before the fork at 41 m/s, a car slid across the entry into a car waiting there
    // (104 cars, twelve laps with stops, seed 1: car 71 into car 3). The lap's own review asks at
    // the line, well past the fork.
    if (mBranch == BID_MAIN && mSlot != &gDynMan.RASlot(AV_SAFETY_CAR))
    {
        const float limit = gSteward.mPitSpeedLimit;
        const float braking = std::max(0.0f, mSpeed * mSpeed - limit * limit) / (2.0f * kPitEntryDecel);
        if (DistanceToPitFork(*this, mSlot->mVehicle.mPosition) < braking + kPitEntryReaction * mSpeed)
            return;
    }
    pit.RequestStop();
    mWantedBranch = BID_PIT;
}

void Driver::ClearPitRequest()
{
    if (mSlot != nullptr)
        mSlot->mVehicle.mPitModel.CancelRequest();
    mWantedBranch = BID_MAIN;
}

void Driver::CheckPitStrategy()
{
    if (mSlot != nullptr && mSlot->mVehicle.mPitModel.mState == PITSTATE_REQUESTED)
        mWantedBranch = BID_PIT;
}

void Driver::EndOfLapReview()
{
    if (mSlot == nullptr)
        return;
    const Score& score = mSlot->mScore;
    if (!gGameState.IsRaceSession())
        RampPracticePace(score.mLaps);
    UpdateRainFactor();
    if (mWantedBranch == BID_PIT)
        return;
    if (score.mLaps >= mPlan[std::clamp(mStopIndex, 0, kLastStop)].mLap)
        RequestPit();

    const float w = gWeather.GetOnPathWetness();
    const int32_t e = PresentCompoundKind();
    const float u = gRandomTable.NextUniform();
    int32_t f;
    if (w < 0.01f)
        f = mInitialCompound > 4 ? 3 : mInitialCompound;
    else if (w < 0.33f)
        f = e == 6 && w > 0.2f + 0.05f * u
                ? 6
                : (e == mInitialCompound && w < 0.2f + 0.05f * u ? mInitialCompound : 5);
    else if (w >= 0.66f)
        f = e == 6 && w < 0.85f + 0.05f * u ? 6 : 7;
    else if (e == 5)
        f = w < 0.4f + 0.05f * u ? 5 : 6;
    else if (e == 7)
        f = w > 0.6f + 0.05f * u ? 7 : 6;
    else
        f = 6;
    f = CompoundKindForBrand(mSlot->mVehicle, f);
    if (f != e && f != 0)
    {
        mSlot->mVehicle.mPitModel.mForceTireChange = 1;
        // A computer-driven second driver of the player's car would say so on the message
        // centre; the player's own requests come from the player.
        RequestPit();
    }

    if (MeanTyreWear(mSlot->mVehicle) < kWornTyres)
    {
        // The stop asked for worn tyres changes them, whether or not a wheel is down to the
        // exchange threshold: kept on, they would bring the car in again the next lap.
        mSlot->mVehicle.mPitModel.mForceTireChange = 1;
        RequestPit();
    }
}

void Driver::QuarterReview()
{
    if (mSlot == nullptr)
        return;
    Vehicle& vehicle = mSlot->mVehicle;
    Score& score = mSlot->mScore;
    const bool race = gGameState.IsRaceSession();
    const float now = SimNow();
    const int32_t strength = gPlrFile.GAMEOPT_ai_driver_strength.Get();
    const float normalCap = strength >= 95 ? 1.0f : 0.75f + static_cast<float>(strength - 70) * 0.01f;

    mRacing = 1;
    const int32_t flag = gSteward.GetSectorFlag(mLapDistance);
    if (flag == 2)
    {
        mRacing = 0;
        mThrottleCap = 0.75f * normalCap;
    }
    else if (flag == 0 || flag == 1)
    {
        mThrottleCap = normalCap;
        if (race)
            UpdatePace();
    }
    if (score.mFinishStatus == FINISH_FINISHED)
    {
        mRacing = 0;
        mThrottleCap = 0.75f * normalCap;
    }

    const bool broken = IsBroken(vehicle);
    // A car whose bodywork or wings are damaged comes in to have them repaired while the race
    // has laps enough left to make up the stop.
    if (!broken && race && vehicle.mFailureState > 0 && gSteward.mMaxLaps - score.mLaps > kRepairLapsLeft &&
        mWantedBranch != BID_PIT)
        RequestPit();
    if (broken)
    {
        const bool lastLapHome = race && score.mLaps == gSteward.mMaxLaps - 1 &&
                                 (score.mSector == 2 || score.mSector == -1) && mSpeed >= 5.0f;
        if (!lastLapHome)
        {
            mReleaseTime = now + 120.0f;
            // It pulls off to the nearer edge, which stays the nearer one as it gets there. Sent
            // to the farther one, it crossed the road, found the other edge nearer halfway over
            // and turned back, and came to a stop mid-road with the field queueing behind it
            // (104 cars, twelve laps with stops, seed 14: failed brakes, 40 s at 1.3 m across).
            if (const Waypoint* w = CurrentWaypoint())
                mWeave = w->mWidth[2] + mLateral < w->mWidth[3] - mLateral ? -w->mWidth[2] : w->mWidth[3];
            if (race)
            {
                vehicle.ResetMotionState();
                if (HasFailed(vehicle) && score.mDnfReason == 0)
                    score.mDnfReason = 6;
            }
            if (mSpeed < 1.0f)
            {
                if (race)
                    mDrivingReleased = 0;
                else
                    ServeBrokenCar();
            }
        }
    }

    if (race && FuelMultiplier() != 0 && mTeammate != nullptr)
    {
        const float mine = GetFuelLaps();
        const float theirs = mTeammate->mDriver.GetFuelLaps();
        if (mine < 5.0f && theirs >= 1.0f && theirs <= 4.0f && !FuelLastsToEnd() &&
            !mTeammate->mDriver.FuelLastsToEnd())
        {
            if (gRandomTable.NextUniform() < 0.05f || mine < 3.0f)
                RequestPit();
        }
    }
    CheckFuel();
    mEventLast = -1;
}

void Driver::ServeBrokenCar()
{
    Vehicle& vehicle = mSlot->mVehicle;
    PrepareService();
    const float plan = mPlan[std::clamp(mStopIndex, 0, kLastStop)].mFuel;
    vehicle.SetFuel(std::min(vehicle.mFuelCapacity, std::max(1.0f, plan)));
    OnStopDone();
    mRacing = 0;
    mSpeedLimit = gSteward.mPitSpeedLimit;
    mFollowWeave = 1;
    vehicle.ResetMotion();
    StopCar();
    mReleaseTime = SimNow() + 180.0f;
}

void Driver::CheckFuel()
{
    if (mSlot == nullptr || FuelMultiplier() == 0)
        return;
    const int32_t laps = static_cast<int32_t>(GetFuelLaps());
    if (laps >= 2 || mBranch != BID_MAIN || gGameState.mPhase != GPHASE_GREEN)
        return;
    if (laps <= 0 || gRandomTable.NextUniform() < 0.05f)
        RequestPit();
}

float Driver::GetFuelLaps() const
{
    if (FuelMultiplier() == 0 || mSlot == nullptr)
        return 100.0f;
    const float perLap = std::max(1.0f, mFuelPerLap);
    return mSlot->mVehicle.mFuel / perLap - 0.2f;
}

bool Driver::FuelLastsToEnd() const
{
    DIALOG_ASSERT(gGameState.IsRaceSession());
    if (FuelMultiplier() == 0 || mSlot == nullptr)
        return true;
    const Score& score = mSlot->mScore;
    const float left =
        static_cast<float>(gSteward.mMaxLaps - score.mLaps) - static_cast<float>(score.mSector) / 3.0f;
    return left < mSlot->mVehicle.mFuel / std::max(1.0f, mFuelPerLap) - 0.35f;
}

bool Driver::EndsRun() const
{
    if (!gGameState.IsRaceSession())
        return (mPlan[std::clamp(mStopIndex, 0, kLastStop)].mFlags & kEndsRun) != 0;
    if (mSlot == nullptr)
        return false;
    // Under the chequered flag a car's race is over once it has taken the flag itself: one
    // that reaches its box before that is served and drives on to be classified.
    const Score& score = mSlot->mScore;
    const bool flagTaken = gGameState.mPhase == GPHASE_CHECKERED && score.mFinishStatus == FINISH_FINISHED;
    return score.mLaps >= gSteward.mMaxLaps || flagTaken || HasFailed(mSlot->mVehicle);
}

int32_t Driver::GetLastStopLap() const
{
    return mPlan[mPlannedStops > 0 ? std::min(mPlannedStops, kPlannedStops) - 1 : 0].mLap;
}

int32_t Driver::GetRunLaps() const
{
    return mPlan[std::clamp(mStopIndex, 0, kLastStop)].mLap;
}

void Driver::SetTyreChoice(int32_t kind)
{
    PitModel& pit = mSlot->mVehicle.mPitModel;
    for (int32_t choice = 0; choice < 8; ++choice)
    {
        if (mCompoundTable[choice] != kind)
            continue;
        int32_t steps = 0;
        for (int32_t item : {3, 4})
        {
            while (steps <= 8 && pit.GetItemValue(item) != choice)
            {
                if (pit.GetItemValue(item) < choice)
                    pit.NextSetting(item);
                else
                    pit.PrevSetting(item);
                ++steps;
            }
        }
    }
}

bool Driver::PrepareService()
{
    if (mSlot == nullptr)
        return false;
    Vehicle& vehicle = mSlot->mVehicle;
    const Score& score = mSlot->mScore;
    const bool race = gGameState.IsRaceSession();
    const int32_t s = std::clamp(mStopIndex, 0, kLastStop);
    mFollowWeave = 1;
    mExtraStop = 0;
    bool result = true;

    float cover;
    if (mPlannedStops >= s + 1 && s + 1 < kPlannedStops)
        cover = static_cast<float>(mPlan[s + 1].mLap - score.mLaps) + 1.5f;
    else if (race)
    {
        cover = static_cast<float>(gSteward.mMaxLaps - score.mLaps) + 1.5f;
        if (gGameState.mPhase != GPHASE_CHECKERED)
            mExtraStop = 1;
    }
    else
        cover = static_cast<float>(mPlan[s].mLap - score.mLaps);

    if (race && HasFailed(vehicle))
    {
        vehicle.ResetMotionState();
        mExtraStop = 0;
        mPlan[s].mLap = score.mLaps;
        mPlan[s].mFlags = kEndsRun;
    }
    if (EndsRun() || !race)
    {
        result = false;
        EndRunInGarage();
    }

    // Tyres that at their wear so far would be well worn before the end of the laps this
    // stop's fuel covers are changed now, not at a stop of their own a few laps on.
    if (race && result)
    {
        const float wear = MeanTyreWear(vehicle);
        const float laps = static_cast<float>(std::max(score.mLaps - mTyresFittedLap, 1));
        if (wear - (1.0f - wear) / laps * cover < kTyresWornByTheStintsEnd)
            vehicle.mPitModel.mForceTireChange = 1;
    }

    const float fuel = std::min(std::max(cover, 3.0f) * mFuelPerLap, vehicle.mFuelCapacity);
    mPlan[s].mFuel = fuel;
    vehicle.mPitModel.SetFuelAmount(fuel);
    if (!result)
    {
        vehicle.SetFuel(fuel);
        OnStopDone();
    }

    const float w = gWeather.GetOnPathWetness();
    int32_t kind = 7;
    if (w < 0.01f)
        kind = mInitialCompound;
    else if (w < 0.33f)
        kind = 5;
    else if (w < 0.66f)
        kind = 6;
    SetTyreChoice(CompoundKindForBrand(vehicle, kind));

    // Repairs: the bodywork whenever it comes in damaged (a stop takes half its extra drag off),
    // with the splitter and the rear wing refitted where they came off. Only the damage of the
    // moment marks the bodywork, and the stop that repairs it clears the mark: a car repaired
    // once came in again with the half left and had none of it repaired.
    PitModel& pit = vehicle.mPitModel;
    const bool splitterOff = vehicle.mGraphics.IsFrontWingDetached();
    const bool rearWingOff = vehicle.mGraphics.IsRearWingDetached();
    if (vehicle.GetBodyDamage() > 0.0f || splitterOff || rearWingOff)
        pit.SetItemNeeded(true, PMC_AERO);
    if (splitterOff)
        pit.SetItemNeeded(true, PMC_SPLITTER);
    if (rearWingOff)
        pit.SetItemNeeded(true, PMC_REAR_WING);
    return result;
}

void Driver::EndRunInGarage()
{
    if (mSlot == nullptr)
        return;
    mSlot->Restart(false);
    mSlot->mVehicle.PlaceInGarage();
    mDriveState = 5;
    mReleaseTime = SimNow() + 180.0f;
    if (gGameState.IsRaceSession())
    {
        mOutOfRace = 1;
        mDrivingReleased = 0;
        mSlot->mScore.PostDnfEvent(true);
    }
}

bool Driver::ChangeTyresIfNeeded()
{
    if (mSlot == nullptr)
        return false;
    const int32_t kind = ChooseCompoundKind();
    if (PresentCompoundKind() == kind)
        return false;
    SetTyreChoice(kind);
    mSlot->mVehicle.mPitModel.mForceTireChange = 1;
    return true;
}

void Driver::OnStopDone()
{
    if (mSlot != nullptr && MeanTyreWear(mSlot->mVehicle) >= 1.0f)
        mTyresFittedLap = mSlot->mScore.mLaps;
    // The score counts the stop when the car leaves the pit lane.
    if (mExtraStop == 0)
        mStopIndex = std::min(mStopIndex + 1, kLastStop);
    if (gGameState.IsRaceSession())
        mReleaseTime = 0.0f;
    mCheckTime = SimNow() + 4.0f;
}

} // namespace qorv
