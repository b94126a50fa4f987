// The detailed model's engine between steps: fuel use and the tank's mass, oil and water
// temperatures and pressures, engine wear, the failure with its smoking phase and the smoke
// fading out once the car stands.
#include "app/dynamics/HDVehicle.h"

#include "app/effects/Weather.h"
#include "app/race/PitSounds.h"
#include "app/slots/Slot.h"
#include "engine/util/PhysicalConstants.h"
#include "engine/util/RandomTable.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

namespace qorv
{

namespace
{
// The tank body: 0.74 kg a litre of fuel on 1 kg of empty tank.
constexpr double kTankBodyMass = 1.0;
// Pressure targets per rad/s of engine speed.
constexpr double kOilPressurePerSpeed = 0.5358549222797928;
constexpr double kWaterPressurePerSpeed = 0.301625;
constexpr double kBoilingWater = 373.16; // K
// A blown engine's smoke fades while the car stands (below 5 m/s): halved after 10.1 s,
// gone after 15.4 s.
constexpr double kSmokeHalved = -10.1;
constexpr double kSmokeGone = -15.4;
constexpr double kStandingSpeedSq = 25.0;
constexpr double kMaxExtraWear = 0.6;

} // namespace

void HDVehicle::RecordRetirement(int32_t reason)
{
    if (mSlot != nullptr && mSlot->mScore.mDnfReason == 0)
        mSlot->mScore.mDnfReason = reason;
}

void HDVehicle::UpdateEngineState()
{
    const double dt = mStepTime;
    const double n = std::fabs(mEngineSpeed);
    const double air = gWeather.mConditions.ambientTemp + kCelsiusToKelvin;

    // 1. Fuel.
    double flow = 0.0;
    if (mFuel > 0.0)
    {
        DIALOG_ASSERT(mIgnition || (mThrottle == 0.0));
        flow = mFuelConsumption * mThrottle * n;
        mFuel -= flow * mFuelUseScale;
        if (mFuel <= 0.0)
        {
            mFuel = 0.0;
            RecordRetirement(kRetiredFuel);
        }
        if (mFuelTank != nullptr)
            mFuelTank->SetMass(mFuel * 0.74 + kTankBodyMass);
    }

    // 2-4. Oil: heated by combustion and speed, cooled by the air and the water.
    const double heat = flow * mCombustionHeat + n * mEngineSpeedHeat + (air - mOilTemp) * mOilCooling;
    double transfer = mOilWaterTransfer[0];
    if (mOilTemp > mOilRefTemp - 10.0)
        transfer += n * mOilWaterTransfer[1];
    const double toWater = transfer * (mOilTemp - mWaterTemp);
    mOilTemp += (heat - toWater) * dt;

    // 5. Oil pressure, falling away when the oil runs hot.
    double oilTarget = n * kOilPressurePerSpeed;
    if (mOilTemp > mOilRefTemp)
        oilTarget *= std::max(0.0, std::sin(std::numbers::pi * mOilRefTemp / (2.0 * mOilTemp)));
    mOilPressure += (oilTarget - mOilPressure) * dt * 2.0;

    // 6. Water, cooled by the radiator's air flow (a fifth of it going backwards).
    double airFlow = 0.0;
    if (mBody != nullptr)
    {
        const Vector3d along = mBody->mOri.Column(2);
        airFlow = mBody->mVel.Dot(along);
        airFlow = airFlow < 0.0 ? -airFlow : 0.2 * airFlow;
    }
    mWaterTemp += (toWater + (airFlow * mRadiatorCooling + mWaterCooling) * (air - mWaterTemp)) * dt;

    // 7. Water pressure.
    double waterTarget = n * kWaterPressurePerSpeed;
    if (mWaterTemp > kBoilingWater)
        waterTarget *= std::max(0.0, std::sin(std::numbers::pi * kBoilingWater / (2.0 * mWaterTemp)));
    mWaterPressure += (waterTarget - mWaterPressure) * dt * 4.0;

    // 8. Wear: one unit a second at the speed and oil references, doubling per scale above.
    if (mEngineLife > 0.0)
    {
        const double before = mEngineLife;
        const double bySpeed = std::exp2((n - mLifetimeRPS[0]) * mInvLifetimeRPS);
        const double byOil = std::exp2((mOilTemp - mLifetimeOil[0]) * mInvLifetimeOil);
        mEngineLife -= ((bySpeed + byOil) * 0.5 + mEngineExtraWear) * dt;
        if (mEngineLife <= 0.0)
        {
            mEngineLife = 0.0;
            RecordRetirement(kRetiredEngine);
            EngineFailure(before, bySpeed, byOil);
        }
    }
    // 9. A blown engine's smoke fades while the car stands.
    else if (mEngineLife >= kSmokeGone)
    {
        const double speedSq = mBody != nullptr ? mBody->mVel.LengthSquared() : 0.0;
        if (speedSq < kStandingSpeedSq)
        {
            const double before = mEngineLife;
            mEngineLife -= dt;
            if (before >= kSmokeGone && mEngineLife < kSmokeGone)
            {
                std::fill(mFailureSmoke, mFailureSmoke + 3, 0.0f);
            }
            else if (before >= kSmokeHalved && mEngineLife < kSmokeHalved)
            {
                mFailureSmoke[0] *= 0.5f;
                mFailureSmoke[1] *= 0.5f;
                mFailureSmoke[2] = 0.0f;
            }
        }
    }

    // 10.
    if (mEngineLife < kSmokeGone && mEngineExtraWear > 0.0)
        mEngineExtraWear = std::min(mEngineExtraWear + 0.002 * dt, kMaxExtraWear);
}

void HDVehicle::EngineFailure(double lifeBefore, double bySpeed, double byOil)
{
    float u = gRandomTable.NextUniform();
    const float s = gRandomTable.NextSigned();
    // A failure forced from outside smokes first only on a signed draw above 0.3.
    const bool forced = lifeBefore == DBL_MIN;
    const bool eligible = !forced || s > 0.3f;
    const bool none = mFailureSmoke[0] == 0.0f && mFailureSmoke[1] == 0.0f && mFailureSmoke[2] == 0.0f;
    double r = u;

    if (none && r < 0.5 && eligible)
    {
        // Smoking in one of the three modes, with a short life left; the mode leans to what
        // wore the engine.
        r += bySpeed > byOil ? 0.04 : -0.04;
        r = std::clamp(r, 0.0, 0.5);
        const float level = s * 0.4f - 0.1f;
        if (r < 0.3)
        {
            mFailureSmoke[0] = level;
            mEngineLife = r * 1000.0 + 1.0;
        }
        else if (r < 0.4)
        {
            mFailureSmoke[1] = level;
            mEngineLife = (r - 0.3) * 450.0 + 1.0;
        }
        else
        {
            mFailureSmoke[2] = level;
            mEngineLife = (r - 0.4) * 50.0 + 1.0;
        }
        mEngineExtraWear = s * 0.1 + 0.15;
        return;
    }
    if (none && r >= 0.5 && eligible)
    {
        u = gRandomTable.NextUniform();
        if (u < 0.4f)
            mFailureSmoke[0] = 1.0f;
        else if (u < 0.65f)
            mFailureSmoke[1] = 1.0f;
        else if (u < 0.9f)
            mFailureSmoke[2] = 1.0f;
    }

    // The engine blows: its smoke escalates.
    if (mFailureSmoke[0] != 0.0f)
    {
        mFailureSmoke[0] = 1.0f - u * 0.3f;
        u = gRandomTable.NextUniform();
        if (u < 0.2f)
            mFailureSmoke[1] = u + 0.1f;
    }
    else if (mFailureSmoke[1] != 0.0f)
    {
        mFailureSmoke[1] = 1.0f - u * 0.3f;
        u = gRandomTable.NextUniform();
        if (u < 0.2f)
            mFailureSmoke[0] = u + 0.1f;
        else if (u < 0.8f)
            mFailureSmoke[2] = 1.0f - gRandomTable.NextUniform() * 0.3f;
    }
    else if (mFailureSmoke[2] != 0.0f)
    {
        mFailureSmoke[2] = 1.0f - u * 0.3f;
        mFailureSmoke[1] = 1.0f - gRandomTable.NextUniform() * 0.3f;
    }
    SetEngineLife(0.0);
}

void HDVehicle::SetEngineLife(double life)
{
    mEngineLife = life;
    if (life <= 0.0)
    {
        mEngineExtraWear = 0.0;
        mTorqueTable.ClearExtra();
    }
}

void HDVehicle::FailEngine()
{
    if (mEngineLife > DBL_MIN)
    {
        // The next engine update fails it.
        mEngineLife = DBL_MIN;
        gPitSounds.ReportRaceOver();
    }
}

} // namespace qorv
