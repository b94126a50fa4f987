// Engine start, the pit-lane speed limiter, the cockpit brake bias and the fuel gauge of the
// detailed model.
#include "app/dynamics/HDVehicle.h"

#include "app/audio/VehSoundType.h"
#include "app/core/Dictionary.h"
#include "app/hud/MessageCenter.h"
#include "app/input/HWInput.h"
#include "app/slots/Slot.h"
#include "engine/util/RandomTable.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cstdio>

namespace qorv
{

namespace
{

// The brake-bias message: priority 3 in its priority's own colour for 5 s.
constexpr int32_t kBiasPriority = 3;
constexpr float kBiasSeconds = 5.0f;
// The gauge's full reading and the fuel from which it reads full, litres.
constexpr double kGaugeFull = 58.5;
constexpr double kGaugeFullFuel = 4.4;

} // namespace

bool HDVehicle::CanStartEngine() const
{
    if (!(mEngineLife > 0.0) || !(mFuel > 0.0) || !mIgnition)
        return false;
    if (mOnboardStarter)
        return true;
    // Without a starter of its own the car is started by the crew, in the pits and standing.
    const bool inPits = mSlot != nullptr && mSlot->mVehicle.mPitModel.mInPitLane != 0;
    return inPits && GetSpeed() < 1.0;
}

void HDVehicle::StartEngine(bool instant)
{
    if (mEngineSpeed > 0.5)
        return;
    mIgnition = true;
    if (mEngineSpeed < mIdleSpeed[0])
    {
        if (instant)
            mEngineSpeed = mIdleSpeed[0];
        else
            mCrankTimer =
                mStarterTiming[0] + mStarterTiming[2] + gRandomTable.NextSigned() * mStarterTiming[1];
    }
}

bool HDVehicle::SetPitLimiter(bool on, bool quiet)
{
    if (on == mPitLimiter)
        return on;
    mPitLimiter = on;
    DIALOG_ASSERT(mSlot != 0);
    if (!quiet && mSpeedLimiter && mSlot != nullptr)
    {
        const float s = gRandomTable.NextSigned();
        const float u = gRandomTable.NextUniform();
        mSlot->mVehicle.mSound.PlaySound(VS_SPEED_LIMITER_TOGGLE, 2, 1.0f - 0.15f * u, 1.0f + 0.1f * s);
    }
    return on;
}

void HDVehicle::ShowBrakeBias()
{
    char text[128];
    std::snprintf(text, sizeof(text), "%s %4.1f:%4.1f", gDictionary.Translate("BRAKE BIAS"),
                  100.0 - 100.0 * mRearBrakeBias, 100.0 * mRearBrakeBias);
    gMessageCenter.PostMessage(text, kBiasPriority, MSG_DEFAULT_COLOUR, kBiasSeconds);
}

void HDVehicle::StepBrakeBias(int32_t step)
{
    if (!mHasOnboardBrakeBias)
        return;
    gMessageCenter.Clear();
    Modification& bias = mBrakeBiasMod;
    if (step > 0)
    {
        DIALOG_ASSERT(mBrakeBiasMod.number > 0);
        bias.setting = std::max(std::min(bias.setting + 1, bias.number - 1), 0);
    }
    else if (step < 0)
    {
        bias.setting = std::max(bias.setting - 1, 0);
    }
    mRearBrakeBias = bias.SimpleValue();
    // Shown even when the setting was already at its end.
    ShowBrakeBias();
}

void HDVehicle::SetBrakeBiasFromAxis()
{
    if (!mHasOnboardBrakeBias)
        return;
    Modification& bias = mBrakeBiasMod;
    DIALOG_ASSERT(mBrakeBiasMod.number > 0);
    if (bias.number <= 0)
        return;
    const double value = std::clamp(static_cast<double>(gHWInput.Control(CF_BIAS_FORWARD).mAnalog), 0.0, 1.0);
    const int32_t setting = static_cast<int32_t>((bias.number - 1) * value);
    DIALOG_ASSERT(setting >= 0 && setting <= mBrakeBiasMod.number - 1);
    if (setting == bias.setting)
        return;
    gMessageCenter.Clear();
    bias.setting = setting;
    mRearBrakeBias = bias.SimpleValue();
    ShowBrakeBias();
}

double HDVehicle::GetGaugeValue() const
{
    const double fuel = mFuel;
    if (fuel >= kGaugeFullFuel)
        return kGaugeFull;
    if (fuel <= 0.0)
        return 0.0;
    // Falls with a flicker as the tank runs dry.
    const double empty = std::max(fuel - 0.4, 0.0) * 0.25;
    const double full = std::min(fuel, 4.0) * 0.25;
    return (empty + FuelNoise() * (full - empty)) * kGaugeFull;
}

} // namespace qorv
