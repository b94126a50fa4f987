// The slow work of computer-driven cars: brake temperatures at 8 Hz, and at 1 Hz fuel, tyre
// wear, grip, the periodic retune of the AI tables and random mechanical failures.
#include "app/vehicle/Vehicle.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/effects/SpecialFX.h"
#include "app/effects/Weather.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/SettingsMode.h"
#include "app/race/Steward.h"
#include "app/slots/Slot.h"
#include "engine/util/FPUPrecision.h"
#include "engine/util/RandomTable.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace qorv
{

namespace
{

// Added to the weather's temperature, it puts ambient and brake temperatures on the kelvin scale.
constexpr float kVehicleWearKelvin = 273.16f;
// Wear is a factor on grip that falls with use, so this floor leaves a worn tyre 68.75 percent of
// its grip.
constexpr float kLowestWear = 0.6875f;
// Marks a struck engine failure's fault value until it is resolved.
constexpr float kFaultMarker = -789.0f;
// A waiting engine failure that already drew its warning holds this in its timer.
constexpr float kHeldMarker = 1.1754944e-38f;
// The index is the failure kind: engine, brakes, gearbox, then a wheel's rest height. The reasons
// below, mFailureTimer and the switch in StrikeFailure use the same order.
constexpr float kFailureFactor[4] = {1.55f, 1.6f, 1.65f, 1.8f};
constexpr int32_t kFailureReason[4] = {1, 5, 2, 4};
constexpr int32_t kOutOfFuelReason = 9;

float ReadNumber(const char* text, float fallback)
{
    if (text == nullptr || text[0] == '\0')
        return fallback;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // Leading digits are enough, so "180 min" reads as 180. Text without a number, and infinite or
    // undefined values, give the fallback.
    return end != text && std::isfinite(value) ? static_cast<float>(value) : fallback;
}

// Minutes a race of this session runs, for scaling the failure times.
float RaceMinutes()
{
    // Each later source that holds a number replaces the earlier one: default scoring, season, the
    // chosen scene, then the endurance option with its 24 hours. With none of them the result is
    // 0, which ScheduleFailures takes as no scaling.
    float minutes = 0.0f;
    if (const DataNode* scoring = gGameDatabase.Find("DefaultScoring"))
    {
        if (const DataNode* scaled = scoring->FindChild("RaceTimeScaled"))
            minutes = ReadNumber(scaled->GetValue(), minutes);
    }
    char value[64] = {};
    if (gSceneList.GetSeasonRaceValue(value, sizeof(value), "RaceTimeScaled", nullptr) == 0)
        minutes = ReadNumber(value, minutes);
    if (const DataNode* order = gGameDatabase.Find("SceneOrder"))
    {
        if (const DataNode* scene = order->FindChild(gPlrFile.SCENE_desc.Get().c_str()))
        {
            if (const DataNode* raceTime = scene->FindChild("RaceTime"))
                minutes = ReadNumber(raceTime->GetValue(), minutes);
        }
    }
    if (gPlrFile.GAMEOPT_endurance_event.Get() != 0)
        minutes = 1440.0f;
    return minutes;
}

} // namespace

void Vehicle::ScheduleFailures(const VehicleLoadData& load)
{
    // A timer at FLT_MAX does not run down, because subtracting a second from so large a float
    // leaves it unchanged. All failures are therefore off unless the rate setting lets the code
    // below set them.
    for (float& timer : mFailureTimer)
        timer = FLT_MAX;
    const int32_t rate = gPlrFile.MECHFAIL_rate[SETTING_CURRENT].Get();
    if (rate != 1 && rate != 2)
        return;
    // The precision must be restored on the way out, so a return added between here and the end
    // would have to restore it too.
    const uint16_t precision = SetFPUPrecision(kFPUPrecisionDouble);
    const float lifetime = ReadNumber(gGameDatabase.GetValue("VehicleLifetime"), 180.0f);
    const float race = RaceMinutes();
    float f = 1.0f;
    // Only races longer than the lifetime stretch the times: 360 minutes against 180 gives 2,
    // while 90 stays at 1.
    if (race > 0.0f && lifetime > 0.0f)
        f = std::clamp(race / lifetime, 1.0f, 10.0f);
    const bool raceSession = gGameState.mSession == GSESS_RACE1 || gGameState.mSession == GSESS_RACE2;
    const float timescale = gSteward.SessionTimescale();
    for (int32_t i = 0; i < 4; ++i)
    {
        const double a = kFailureFactor[i];
        // The kind's factor scales both the average and the random spread. For the engine, an
        // average of 1,000 with f at 2 centres on 1.55 * 1,000 * 2 = 3,100.
        double time = a * load.lifetimeAvg * f + gRandomTable.NextBell() * a * load.lifetimeVar * f;
        // Dividing by the session's time scale brings failures forward in a shortened race: 3,100
        // at a scale of 2 becomes 1,550.
        if (raceSession && rate == 2 && timescale != 0.0f)
            time /= timescale;
        // The cap comes before the cast because converting a double beyond float's range is
        // undefined.
        mFailureTimer[i] = time > FLT_MAX ? FLT_MAX : static_cast<float>(time);
    }
    RestoreFPUPrecision(precision);
}

void Vehicle::UpdateBrakeTemperatures(float dt)
{
    const float ambient = gWeather.mConditions.ambientTemp + kVehicleWearKelvin;
    const float speed = std::fabs(mLocalVelocity.z);
    auto axle = [&](VehicleWheel& left, VehicleWheel& right, const BrakeParams& brake)
    {
        // The two wheels of an axle share one temperature: the left one is read and the result is
        // written to both.
        float t = left.mBrakeTemp;
        const float work =
            std::fabs(right.mSpin) * right.mBrakeTorque + std::fabs(left.mSpin) * left.mBrakeTorque;
        // Heating uses the average work of the two brakes, and cooling grows with speed and with
        // the gap to ambient. Unbraked at 500 with ambient 300, a cooling rate of 0.01 and dt
        // 0.125, the brake drops to 499.75.
        t += dt * (work * brake.mHeating * 0.5f +
                   (speed * brake.mCoolingPerSpeed + brake.mCoolingBase) * (ambient - t));
        left.mBrakeTemp = t;
        right.mBrakeTemp = t;
    };
    axle(mWheel[W_FL], mWheel[W_FR], mFrontBrake);
    axle(mWheel[W_RL], mWheel[W_RR], mRearBrake);
    const float glow = gPlrFile.GRAPHIC_ai_disk_glow_multiplier.Get();
    // With a multiplier of 1 the glow begins at 673.16 K, is 0.5 at 773.16 K and full at 873.16 K.
    for (int32_t i = 0; i < W_MAX; ++i)
        mGraphics.mWheel[i].brakeGlowIntensity = std::clamp((glow * mWheel[i].mBrakeTemp - 673.16f) * 0.005f, 0.0f, 1.0f);
}

void Vehicle::UpdateWearAndFailures(float dt)
{
    Score* score = mSlot != nullptr ? &mSlot->mScore : nullptr;
    // The test lets the tank run dry once; later updates skip the block. A retirement reason
    // already recorded is kept.
    if (mFuel > 0.0f)
    {
        mFuel -= mEngineSpeed * mFuelConsumption * mThrottle * dt;
        if (mFuel <= 0.0f)
        {
            mFuel = 0.0f;
            if (score != nullptr && score->mDnfReason == 0)
                score->mDnfReason = kOutOfFuelReason;
        }
    }
    // The mass follows the fuel just burned, and its inverse is renewed with it so that the two
    // agree.
    mMass = mFuel * kFuelDensity + mWeightPenalty + mBaseMass;
    DIALOG_ASSERT(mMass > 0.0F);
    mInvMass = mMass != 0.0f ? 1.0f / mMass : 0.0f;

    if (mVelocity.LengthSquared() > 1.0f)
    {
        float usage = 0.0f;
        for (const VehicleWheel& wheel : mWheel)
            usage += wheel.mGripUsage;
        // The less friction goes into grip, the faster the tyres wear: usages adding up to 4 leave
        // a factor of 0.07, while 0 gives the full rate.
        const float e = 1.0f - 0.2325f * usage;
        const float multiplier = static_cast<float>(gPlrFile.GAMEOPT_tire_mult[SETTING_CURRENT].Get());
        for (VehicleWheel& wheel : mWheel)
        {
            // A wheel without load keeps its wear value.
            if (wheel.mLoad > 0.0f)
                wheel.mWear =
                    std::max(wheel.mWear - dt * e * wheel.mLoad * wheel.mWearRate * multiplier, kLowestWear);
        }
    }

    const float wet = gWeather.GetOnPathWetness();
    // The track's grip and each tyre's grip are both blended from dry to wet: a dry value of 1 and
    // a wet one of 0.6 give 0.8 at half wetness.
    const float track =
        gSpecialFX.mDryGripFactor + wet * (gSpecialFX.mWetGripFactor - gSpecialFX.mDryGripFactor);
    for (VehicleWheel& wheel : mWheel)
        wheel.mGrip =
            track * (wheel.mDryGrip + wet * (wheel.mWetGrip - wheel.mDryGrip)) * wheel.mWear * mCheatLevel;

    const float now = static_cast<float>(gSimClock.mTime);
    // The stored time is the last retune plus a random offset, so an offset of 1 makes the next
    // one due after 6.5 seconds. The absolute difference also triggers a retune when the clock has
    // jumped back.
    if (std::fabs(now - mNextRetuneTime) > 5.5f)
    {
        mNextRetuneTime = now + 2.0f * gRandomTable.NextSigned();
        RebuildAITables(false);
    }

    // Failure timers stand still before the start and during a caution.
    if (!gSteward.IsRaceStarted() || (score != nullptr && score->mPhase == kScorePhaseCaution))
        return;
    for (int32_t kind = 0; kind < 4; ++kind)
    {
        float& timer = mFailureTimer[kind];
        // A negative timer means the failure has already struck; StrikeFailure puts it back to 0
        // or more to be called again.
        if (timer < 0.0f)
            continue;
        const bool heldMarker = timer == kHeldMarker;
        timer -= dt;
        if (timer >= 0.0f)
            continue;
        if (score != nullptr && score->mDnfReason == 0)
            score->mDnfReason = kFailureReason[kind];
        StrikeFailure(kind, heldMarker);
    }
}

void Vehicle::StrikeFailure(int32_t kind, bool heldMarker)
{
    float& timer = mFailureTimer[kind];
    // The limit is a speed of 10; brake and wheel failures wait until the car is faster.
    const bool slow = mVelocity.LengthSquared() < 100.0f;
    switch (kind)
    {
    case 0:
    {
        // The engine breaks only under load; below half the rev limit it waits a second.
        if (mEngineSpeed < mRevLimit * 0.5f)
        {
            timer = heldMarker ? kHeldMarker : 0.0f;
            return;
        }
        float* fault = mEngineFault;
        // The warning is for an engine without any fault. One draw decides whether there is a
        // warning, which fault it marks and how long it lasts: 0.2 waits 200 seconds, 0.35 waits
        // 22.5 and 0.45 waits 2.5.
        if (fault[0] == 0.0f && fault[1] == 0.0f && fault[2] == 0.0f)
        {
            const float u = gRandomTable.NextUniform();
            if (u < 0.5f)
            {
                // A warning first: less power, and the real failure later.
                for (int32_t i = 0; i < mTorqueCurve.Size(); ++i)
                    mTorqueCurve.Point(i).b *= 0.9f;
                float wait = 0.0f;
                if (u < 0.3f)
                {
                    fault[0] = kFaultMarker;
                    wait = u * 1000.0f;
                }
                else if (u < 0.4f)
                {
                    fault[1] = kFaultMarker;
                    wait = (u - 0.3f) * 450.0f;
                }
                else
                {
                    fault[2] = kFaultMarker;
                    wait = (u - 0.4f) * 50.0f;
                }
                if (gPlrFile.MECHFAIL_rate[SETTING_CURRENT].Get() == 3)
                    wait = std::min(wait, 60.0f);
                timer = wait;
                return;
            }
        }
        // A fault marked by the warning is kept, so the failure is of the kind the warning showed.
        const bool marked = fault[0] == kFaultMarker || fault[1] == kFaultMarker || fault[2] == kFaultMarker;
        if (!marked && (!heldMarker || gRandomTable.NextSigned() > 0.3f))
        {
            const float u = gRandomTable.NextUniform();
            // A draw of 0.9 or more marks nothing, and the engine then stops without new smoke or
            // flames.
            if (u < 0.4f)
                fault[0] = kFaultMarker;
            else if (u < 0.65f)
                fault[1] = kFaultMarker;
            else if (u < 0.9f)
                fault[2] = kFaultMarker;
        }
        if (fault[0] == kFaultMarker)
        {
            // The marker gives way to a lasting level from 0.7 to 1 for a draw between 0 and 1. A
            // second draw below 0.2 adds the other smoke weakly: 0.15 gives 0.25.
            fault[0] = 1.0f - 0.3f * gRandomTable.NextUniform();
            const float u2 = gRandomTable.NextUniform();
            if (u2 < 0.2f)
                fault[1] = u2 + 0.1f;
        }
        else if (fault[1] == kFaultMarker)
        {
            fault[1] = 1.0f - 0.3f * gRandomTable.NextUniform();
            const float u2 = gRandomTable.NextUniform();
            if (u2 < 0.2f)
                fault[0] = u2 + 0.1f;
            else if (u2 < 0.8f)
                fault[2] = 1.0f - 0.3f * gRandomTable.NextUniform();
        }
        else if (fault[2] == kFaultMarker)
        {
            fault[2] = 1.0f - 0.3f * gRandomTable.NextUniform();
            fault[1] = 1.0f - 0.3f * gRandomTable.NextUniform();
        }
        // Every point of the torque curve is zeroed, so the engine gives no more drive.
        for (int32_t i = 0; i < mTorqueCurve.Size(); ++i)
            mTorqueCurve.Point(i).b = 0.0f;
        mFailureState = 2;
        return;
    }
    case 1:
        // Brakes fail only in use at speed. Until then a timer of 0 brings the call back at the
        // next count.
        if (mBrake == 0.0f || slow)
        {
            timer = 0.0f;
            return;
        }
        // One axle keeps 1/32 of its torque per input and the other is untouched.
        if (gRandomTable.NextSigned() > 0.6f)
            mRearBrake.mTorquePerInput *= 1.0f / 32.0f;
        else
            mFrontBrake.mTorquePerInput *= 1.0f / 32.0f;
        mFailureState = 2;
        return;
    case 2:
        if (mEngineSpeed < mRevLimit * 0.5f)
        {
            timer = 0.0f;
            return;
        }
        mGearboxFailed = 1;
        // A gearbox failure must not lower a state of 2 left by another failure.
        if (mFailureState == 0)
            mFailureState = 1;
        return;
    default:
        if (slow)
        {
            timer = 0.0f;
            return;
        }
        // One wheel picked at random has its rest height raised for good.
        mWheel[std::rand() % W_MAX].mRestHeight += 0.05f;
        mFailureState = 2;
        return;
    }
}

} // namespace qorv
