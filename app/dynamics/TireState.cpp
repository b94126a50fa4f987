// The state of a tyre over the steps: three surface temperatures heated by rolling and
// sliding and cooled by track, air and the inner gas, the gas temperature and pressure that
// set the tyre's stiffness, wear with its pit-radio warnings, and the grip factor that
// temperature, pressure and wear leave.
#include "app/dynamics/HDVehicle.h"

#include "app/dynamics/SetupValues.h"
#include "app/effects/Weather.h"
#include "app/race/PitSounds.h"
#include "engine/util/PhysicalConstants.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{
constexpr double kMinGasTemp = 273.16;
constexpr double kMaxGasTemp = 546.32;
// A tyre is worn out at this wear; the radio speaks at two shares of the way down to it.
constexpr double kWornOut = 0.6875;
constexpr float kWearSpan = 3.2f; // 1 / (1 - kWornOut)
constexpr int32_t kFirstWearMessage = 32;
constexpr int32_t kSecondWearMessage = 33;

} // namespace

void HDWheel::UpdateTireState(double dt, const Slot* slot)
{
    const WeatherConditions& weather = gWeather.mConditions;
    const double trackTemp = weather.trackTemp + kCelsiusToKelvin;
    const double airTemp = weather.ambientTemp + kCelsiusToKelvin;

    // 1, 2. Heat of rolling and of sliding.
    const double rolling = mPenetration > 0.0 ? std::fabs(mSpin) * mRollingHeat * mPenetration : 0.0;
    double sliding = 0.0;
    double slidingHeat = 0.0;
    if (mTireLoad > 0.0)
    {
        double e = mHeatAdhesion > 1.0 ? 1.0 : std::sqrt(std::max(mHeatAdhesion, 0.0));
        if (e < 0.5)
            e = e * e + 0.25;
        sliding = (1.0 - e) * mTireLoad * mTerrainGrip * mTerrainGrip;
        slidingHeat = sliding * mSlidingHeat;
    }

    // 3, 4. How camber and pressure spread the heat over inside, middle and outside. The
    // tyre model's camber is the rise of the axle's end on the car's left, so a left and a
    // right wheel leaning alike have cambers of opposite sign; a is the lean of the top
    // outward, alike on both sides, so that negative camber heats the inside of every tyre.
    const double outward = LeftWheel(mIndex) ? -mCamber : mCamber;
    const double a = std::clamp(mCamberHeatSpread * outward, -1.0, 1.0);
    const double optimumPressure = mOptimumPressurePerLoad * mTireLoad + mOptimumPressureBase;
    const double b = std::clamp((optimumPressure - mTirePressure) * mPressureHeatSpread, -1.0, 1.0);
    const double weight[3] = {(b * 0.5 - a + 1.5) / 3.0, (1.5 - b) / 3.0, (b * 0.5 + a + 1.5) / 3.0};

    // 5, 6. Heat exchange with the track, the air (more when wet) and the inner gas.
    const double wet = 1.0 + gWeather.GetRain() + mSurfaceWetness;
    const double speed = mWheel != nullptr ? mWheel->mVel.Length() : 0.0;
    const double air = (speed * mAirTransferSpeed + mAirTransfer) * wet;
    const double track = wet * mTrackTransfer;
    const double gas = dt * mGasTransfer;
    const double gasStart = mTireGasTemp;
    for (int32_t i = 0; i < 3; ++i)
    {
        const double old = mTireSurfaceTemp[i];
        double& t = mTireSurfaceTemp[i];
        t += (slidingHeat + rolling) * dt * weight[i];
        if (mPenetration > 0.0)
            t += (trackTemp - old) * dt * weight[i] * track;
        t += air * dt * (airTemp - old) + gas * (gasStart - old);
        mTireGasTemp -= gas * (gasStart - old);
    }

    // 7. Gas, pressure and stiffness.
    mTireGasTemp = std::clamp(mTireGasTemp, kMinGasTemp, kMaxGasTemp);
    mTirePressure = mTirePressureRatio * mTireGasTemp;
    mVerticalStiffness = mTirePressure * mTireSpringPerKPa + mTireSpringBase;

    // 8 to 12. Wear, its radio messages, and the punctures of a worn-out or burnt tyre.
    const double mean = (mTireSurfaceTemp[0] + mTireSurfaceTemp[1] + mTireSurfaceTemp[2]) / 3.0;
    const double x = mean * mInvOptimumTemp;
    const double wear = x * x * mWearRate * (std::fabs(a) + std::fabs(b) + 4.0) / 6.0 * sliding * dt;
    DIALOG_ASSERT(mTireWear >= (0.6875) && mTireWear <= (1.0));
    const float before = static_cast<float>(mTireWear - kWornOut) * kWearSpan;
    const float after = static_cast<float>(mTireWear - wear - kWornOut) * kWearSpan;
    if (before != 1.0f)
    {
        if (before > 0.7f && 0.7f >= after)
            gPitSounds.Play(kFirstWearMessage, slot);
        else if (before > 0.4f && 0.4f >= after)
            gPitSounds.Play(kSecondWearMessage, slot);
    }
    if (mTireWear > kWornOut)
    {
        mTireWear -= wear;
        if (mTireWear <= kWornOut)
        {
            mTireWear = kWornOut;
            Puncture(false);
        }
    }
    if (mean > mFailureTemp)
        Puncture(false);

    // 13 to 15. Grip lost off the optimum pressure and temperature, and to wear.
    DIALOG_ASSERT(optimumPressure > 0.0);
    const double offPressure = optimumPressure > 0.0 ? std::fabs(mTirePressure - optimumPressure) *
                                                           mPressureGripLoss / optimumPressure
                                                     : 0.0;
    DIALOG_ASSERT(offPressure >= 0.0);
    const double offTemperature =
        (mean - mOptimumTemp) * (mean < mOptimumTemp ? mColdGripLoss : mHotGripLoss);
    DIALOG_ASSERT(offTemperature >= 0.0);
    const double d = std::min(offTemperature + offPressure, 1.0);
    mGripFactor = (1.0 - d * d * 0.5) * mTireWear;
}

} // namespace qorv
