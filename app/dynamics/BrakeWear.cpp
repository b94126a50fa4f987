// The brakes between steps: each disc heated by its braking, cooled by the air, worn thin,
// its grip faded away from its optimum temperature; and new brakes from the pit crew.
#include "app/dynamics/HDVehicle.h"

#include "app/effects/Weather.h"
#include "app/race/PitSounds.h"
#include "app/slots/Slot.h"
#include "engine/util/PhysicalConstants.h"
#include "framework/DialogAssert.h"

#include <cmath>

namespace qorv
{

namespace
{
// The pit radio's brake-fade message.
constexpr int32_t kBrakeFadeMessage = 29;

} // namespace

void HDWheel::UpdateBrake(double dt, const RigidBody* body, Slot* slot)
{
    const double power = std::fabs(mSpin) * mBrakeHeatTorque;
    double airSpeed = 0.0;
    if (body != nullptr)
    {
        const Vector3d along = body->mOri.Column(2);
        airSpeed = std::max(0.0, -along.Dot(body->mVel));
    }
    const WeatherConditions& weather = gWeather.mConditions;
    const double ambient =
        ((weather.trackTemp + kCelsiusToKelvin) + (weather.ambientTemp + kCelsiusToKelvin)) * 0.5;
    const double heat =
        power * mBrakeHeating + (mBrakeCooling + mBrakeAirCooling * airSpeed) * (ambient - mBrakeTemp);

    double rate = 0.0;
    if (mBrakeThickness > mBrakeFailThickness)
    {
        mBrakeThickness -= dt * power * mBrakeTemp * mBrakeTemp * mBrakeTemp * mBrakeWear;
        if (mBrakeThickness <= mBrakeFailThickness)
        {
            // Worn through: no brake until new ones are fitted. The retirement is this car's.
            if (slot != nullptr && slot->mScore.mDnfReason == 0)
                slot->mScore.mDnfReason = HDVehicle::kRetiredBrakes;
            mBrakeThickness = 0.0;
            mBrakeGain = 0.0;
        }
        else
        {
            rate = heat / mBrakeThickness;
            const double away = std::fabs(mBrakeTemp - mBrakeOptimumTemp);
            if (away > mBrakeFadeRange)
            {
                if (mBrakeGain > 0.5 * mBrakeBaseGain)
                    gPitSounds.Play(kBrakeFadeMessage, slot);
                mBrakeGain = 0.5 * mBrakeBaseGain;
            }
            else
            {
                mBrakeGain = (0.75 + 0.25 * std::cos(away * mBrakeFadeFactor)) * mBrakeBaseGain;
            }
        }
    }
    else
    {
        rate = heat / mBrakeFailThickness;
    }
    mBrakeTemp += rate * dt;

    // The disc's share of the wheel's spin inertia goes with its thickness. It moves only
    // while the disc wears: unchanged, the wheel body is left as the step's last sync set it
    // (its world inverse and angular momentum, taken again from the same inertia, orientation
    // and spin, would come out the same to the bit).
    const double inertia = mDiscInertia * mBrakeThickness + mSpinInertia;
    DIALOG_ASSERT(inertia > 0.0);
    if (mWheel != nullptr && inertia > 0.0)
    {
        if (inertia != mWheel->mInertia.p)
        {
            PrincipalInertia principal = mWheel->mInertia;
            principal.p = inertia;
            mWheel->SetInertia(principal);
            mWheel->UpdateInverseInertia();
        }
        mInvSpinInertia = 1.0 / inertia;
    }
}

void HDVehicle::ReplaceBrakes()
{
    if (mSlot != nullptr && mSlot->mScore.mDnfReason == kRetiredBrakes)
        mSlot->mScore.mDnfReason = 0;
    const double air = gWeather.mConditions.ambientTemp + kCelsiusToKelvin;
    for (HDWheel& wheel : mWheel)
    {
        wheel.mBrakeThickness = wheel.mBrakeNewThickness;
        wheel.mBrakeGain = wheel.mBrakeRestoreGain;
        wheel.mBrakeTemp = air;
    }
}

} // namespace qorv
