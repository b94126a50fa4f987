// The working parameters of the detailed model from the car's definition and setup: spring
// and damper units, anti-roll bars, brakes, aids, fuel and fuel tank, undertray, engine,
// engine life, clutch, gear change and gears; and the aid levels from the player's options.
#include "app/dynamics/AidNumbers.h"
#include "app/dynamics/HDVehicle.h"
#include "app/dynamics/SetupValues.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/effects/SpecialFX.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/vehicle/DefinitionLimits.h"
#include "app/vehicle/VehicleLoadData.h"
#include "engine/util/PhysicalConstants.h"
#include "engine/util/RandomTable.h"
#include "framework/DataReport.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <string>

namespace qorv
{

namespace
{

// The values are matched to SpringStops by position, not by name, so this order has to change
// whenever the fields of SpringStops do. ThirdStops follows the same order.
SpringStops WheelStops(const WheelLoadData& wheel)
{
    return {wheel.bumpTravel,           wheel.reboundTravel,  wheel.bumpStopSpring,
            wheel.bumpStopRisingSpring, wheel.bumpStopDamper, wheel.bumpStopRisingDamper,
            wheel.bumpStage2,           wheel.reboundStage2};
}

// The definition's eight numbers have to stand in the order WheelStops uses: the two travels, stop
// spring and its rise, stop damper and its rise, then the two second stages.
SpringStops ThirdStops(const double values[8])
{
    return {values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7]};
}

// A car its definition lets the simpler model drive but not the detailed one (a key it may
// leave out, which the detailed model divides by): said once a run, the model left empty.
int32_t RefuseModel(const VehicleLoadData& load, const std::string& why)
{
    SayDataErrorOnce(
        DefinitionReport(load.definitionFile.c_str(), 0, "the detailed model cannot be built: " + why));
    return -1;
}

// The session's air temperature, K.
double AmbientKelvin()
{
    // The weather keeps its temperature in Celsius, while the brake, oil and water temperatures
    // that start from this are in kelvin.
    return gWeather.mConditions.ambientTemp + kCelsiusToKelvin;
}

} // namespace

// Fills the model section by section and returns 0, or -1 at the first value it cannot work with.
// A refusal leaves the earlier sections already written, so the model must not be run after -1.
// Each wheel's mDefSquared and mStaticDeflection, the spring and damper scales and mStepTime are
// read here and have to be set before the call. The sections also feed one another: brake wear is
// set before the failure rate changes it, and the upshift speed before the downshift speeds are
// derived from it.
int32_t HDVehicle::InitParameters(const VehicleSetup& setup, VehicleLoadData& load)
{
    // 1, 2. Wheel units.
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        HDWheel& wheel = mWheel[w];
        const WheelLoadData& def = load.wheel[w];
        DIALOG_ASSERT(wheel.mDefSquared > 0.0);
        // Written as a negated comparison so that a NaN is refused along with zero and negative
        // values; the other checks of this form work the same way.
        if (!(wheel.mDefSquared > 0.0))
            return -1;
        // The rates are divided by mDefSquared only when the definition asks for it: 0.64 gives a
        // factor of 1.5625, and without the flag the factor is 1.
        const double a = load.adjustSuspRates ? 1.0 / wheel.mDefSquared : 1.0;
        // The definition's multipliers apply to the spring and the four damper settings; packer
        // and ride height are passed as set.
        wheel.mSpring.Init(a, mSpringScale, mDamperScale, WheelStops(def),
                           WheelSettingValue(setup, w, WM_SPRING) * def.springMult,
                           WheelSettingValue(setup, w, WM_PACKER),
                           WheelSettingValue(setup, w, WM_FAST_BUMP) * def.damperMult,
                           WheelSettingValue(setup, w, WM_SLOW_BUMP) * def.damperMult,
                           WheelSettingValue(setup, w, WM_FAST_REBOUND) * def.damperMult,
                           WheelSettingValue(setup, w, WM_SLOW_REBOUND) * def.damperMult,
                           WheelSettingValue(setup, w, WM_RIDE_HEIGHT), wheel.mStaticDeflection);
    }

    // 3. Brakes.
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        HDWheel& wheel = mWheel[w];
        const WheelLoadData& def = load.wheel[w];
        wheel.mBrakeFriction = def.frictionTorque;
        // The working, base and restore gains all start from the same brake torque.
        wheel.mBrakeGain = wheel.mBrakeBaseGain = wheel.mBrakeRestoreGain = def.brakeTorque;
        wheel.mBrakeFadeRange = def.brakeFadeRange;
        DIALOG_ASSERT(wheel.mBrakeFadeRange > 0.0);
        if (!(wheel.mBrakeFadeRange > 0.0))
            return -1;
        // Scales a temperature difference so that one whole fade range spans pi: a range of 500
        // gives about 0.00628 per kelvin. The check above keeps the divisor positive.
        wheel.mBrakeFadeFactor = std::numbers::pi / wheel.mBrakeFadeRange;
        wheel.mBrakeTemp = AmbientKelvin();
        wheel.mBrakeOptimumTemp = def.brakeOptimumTemp;
        DIALOG_ASSERT(wheel.mBrakeOptimumTemp > 0.0);
        if (!(wheel.mBrakeOptimumTemp > 0.0))
            return -1;
        // Heating and both cooling terms use the last value of the disc setting, not the chosen
        // one, so choosing another disc leaves these three rates alone. The choice acts through
        // mBrakeThickness and the spin inertia below.
        const double thickest = LastValue(setup.WheelMod(w, WM_BRAKE_DISC));
        wheel.mBrakeHeating = thickest * def.brakeHeating;
        wheel.mBrakeCooling = thickest * def.brakeCooling[0];
        wheel.mBrakeAirCooling =
            thickest * (SettingValue(setup, VM_BRAKE_DUCT) * def.brakeDuctCooling + def.brakeCooling[1]);
        wheel.mBrakeThickness = wheel.mBrakeNewThickness = WheelSettingValue(setup, w, WM_BRAKE_DISC);
        // Divided by the cube of the optimum temperature, so that multiplying by a temperature
        // cubed gives back exactly brakeWearRate at the optimum.
        wheel.mBrakeWear =
            def.brakeWearRate / (wheel.mBrakeOptimumTemp * wheel.mBrakeOptimumTemp * wheel.mBrakeOptimumTemp);
        wheel.mDiscInertia = def.brakeDiscInertia;
        // Drawn separately for each wheel, then held between 1% and 99% of the fitted thickness. A
        // 0.030 disc therefore fails somewhere from 0.0003 to 0.0297: never while new, and always
        // before nothing is left.
        wheel.mBrakeFailThickness =
            std::clamp(gRandomTable.NextUniform() * def.brakeFailure[1] + def.brakeFailure[0],
                       0.01 * wheel.mBrakeThickness, 0.99 * wheel.mBrakeThickness);
        wheel.mSpinInertia = def.spinInertia;
        if (wheel.mWheel != nullptr)
        {
            // Only the spin component is replaced, by disc thickness times disc inertia plus the
            // wheel's own; the other components are kept. The inverse has to be refreshed after
            // the new inertia is set, or the body would go on turning with the old one.
            PrincipalInertia inertia = wheel.mWheel->mInertia;
            inertia.p = wheel.mBrakeThickness * wheel.mDiscInertia + def.spinInertia;
            wheel.mWheel->SetInertia(inertia);
            wheel.mWheel->UpdateInverseInertia();
            wheel.mInvSpinInertia = inertia.p > 0.0 ? 1.0 / inertia.p : 0.0;
        }
        wheel.mTireSetPressure = WheelSettingValue(setup, w, WM_PRESSURE);
    }

    // 4. Each wheel's tyre from its compound of the car's brand (bound by the instancing); a
    // car whose tyres cannot be loaded cannot be built.
    if (mTireBrand == nullptr)
        mTireBrand = BindTireBrand(load.tireBrand);
    // Still null after the attempt to bind it means there is no brand to load compounds from.
    if (mTireBrand == nullptr)
        return -1;
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        if (LoadTireData(w) != 0)
            return -1;
    }

    // 5. Third springs and anti-roll bars.
    const auto axleFactor = [&](int32_t left, int32_t right)
    { return load.adjustSuspRates ? 0.5 / mWheel[right].mDefSquared + 0.5 / mWheel[left].mDefSquared : 1.0; };
    // The mean of the two wheels' factors: mDefSquared of 0.8 and 0.5 gives 0.625 + 1.0 = 1.625.
    // Section 1 has already refused a wheel whose value would make this division fail.
    const double front = axleFactor(W_FL, W_FR);
    // A third spring serves both wheels of its axle, so it takes the mean of their ride heights
    // and of their static deflections.
    const bool frontHeave = mHeaveFront.Init(
        front, mSpringScale, mDamperScale, ThirdStops(load.front3rd), SettingValue(setup, VM_FRONT3RD_SPRING),
        SettingValue(setup, VM_FRONT3RD_PACKER), SettingValue(setup, VM_FRONT3RD_FAST_BUMP),
        SettingValue(setup, VM_FRONT3RD_SLOW_BUMP), SettingValue(setup, VM_FRONT3RD_FAST_REBOUND),
        SettingValue(setup, VM_FRONT3RD_SLOW_REBOUND),
        (WheelSettingValue(setup, W_FL, WM_RIDE_HEIGHT) + WheelSettingValue(setup, W_FR, WM_RIDE_HEIGHT)) *
            0.5,
        (mWheel[W_FL].mStaticDeflection + mWheel[W_FR].mStaticDeflection) * 0.5);
    mFrontAntiRoll =
        load.FrontAntiSwayRate(SettingValue(setup, VM_FRONT_ANTISWAY)) * front * mSpringScale * 0.5;
    const double rear = axleFactor(W_RL, W_RR);
    const bool rearHeave = mHeaveRear.Init(
        rear, mSpringScale, mDamperScale, ThirdStops(load.rear3rd), SettingValue(setup, VM_REAR3RD_SPRING),
        SettingValue(setup, VM_REAR3RD_PACKER), SettingValue(setup, VM_REAR3RD_FAST_BUMP),
        SettingValue(setup, VM_REAR3RD_SLOW_BUMP), SettingValue(setup, VM_REAR3RD_FAST_REBOUND),
        SettingValue(setup, VM_REAR3RD_SLOW_REBOUND),
        (WheelSettingValue(setup, W_RL, WM_RIDE_HEIGHT) + WheelSettingValue(setup, W_RR, WM_RIDE_HEIGHT)) *
            0.5,
        (mWheel[W_RL].mStaticDeflection + mWheel[W_RR].mStaticDeflection) * 0.5);
    mRearAntiRoll = load.RearAntiSwayRate(SettingValue(setup, VM_REAR_ANTISWAY)) * rear * mSpringScale * 0.5;
    // Both results were stored first, so the short-circuit here cannot skip setting up the rear
    // spring when the front one is present.
    mHeaveSprings = frontHeave || rearHeave;

    // 6. Driver controls.
    mHasOnboardBrakeBias = load.onboardBrakeBias;
    mHandbrakePressure = SettingValue(setup, VM_HANDBRAKE_PRESS);
    mBrakePressure = SettingValue(setup, VM_BRAKE_PRESSURE);
    mRearBrakeBias = SettingValue(setup, VM_REAR_BRAKE);
    mSteeringFFBMult = load.steeringFFBMult;

    // 7. Aids and shifting thresholds.
    mAutoUpshiftGrip = load.autoUpshiftGripThresh;
    mAutoDownshiftGrip = load.autoDownshiftGripThresh;
    for (int32_t i = 0; i < 2; ++i)
    {
        mTractionControlGrip[i] = load.tractionControlGrip[i];
        // The levels are held to 0..1, while the grip thresholds are taken as the definition gives
        // them.
        mTractionControlLevel[i] = std::clamp(load.tractionControlLevel[i], 0.0, 1.0);
        mABSGrip[i] = load.absGrip[i];
        mABSLevel[i] = std::clamp(load.absLevel[i], 0.0, 1.0);
    }
    mABS4Wheel = load.abs4Wheel;

    // 8. Fuel and fuel tank.
    const Modification* fuel = setup.Mod(VM_FUEL);
    mFuel = SettingValue(setup, VM_FUEL);
    // The capacity is the last value the fuel setting offers, whatever amount is chosen.
    mFuelCapacity = LastValue(fuel);
    // Kept apart from the multipliers, which are gathered in mFuelUseScale together with
    // mStepTime. That scale is therefore per step and goes stale if the step length changes later.
    mFuelConsumption = load.fuelConsumption;
    // The track's and the session's fuel multipliers; the definition's fuel estimate is for
    // the pit strategy's estimates only.
    mFuelUseScale = static_cast<double>(gSpecialFX.mPlayerFuelMult) *
                    gPlrFile.GAMEOPT_fuel_mult[SETTING_CURRENT].Get() * mStepTime;
    Vector3d frontAxle;
    Vector3d rearAxle;
    AxleCentres(load, frontAxle, rearAxle);
    mFuelTankRest = rearAxle + Vector3d{load.fuelTankPos[0], load.fuelTankPos[1], load.fuelTankPos[2]};
    if (mFuelTank != nullptr)
    {
        // The added 1.0 keeps the body's mass above zero when the car starts with no fuel.
        mFuelTank->SetMass(mFuel * kFuelDensity + 1.0);
        // The tank starts at its rest point without velocity, so its spring and damper have
        // nothing to correct at first.
        mFuelTank->mPos = mFuelTankRest;
        mFuelTank->SetOrientation({});
        mFuelTank->mVel = {};
        mFuelTank->SetAngularVelocity({});
    }
    mFuelTankSpring = load.fuelTankMassSpring;
    mFuelTankDamper = 2.0 * load.fuelTankMassDamping;
    InitAero(setup, load);

    // Undertray: points 0 and 1 from the front axle, 2 and 3 from the rear, the rest from the
    // middle; all from the middle once the definition numbers any of them.
    const Vector3d middle = (frontAxle + rearAxle) * 0.5;
    // Each wheel adds a quarter: 0.02, 0.02, 0.04 and 0.04 make 0.03.
    double meanRideHeight = 0.0;
    for (int32_t w = 0; w < W_MAX; ++w)
        meanRideHeight += WheelSettingValue(setup, w, WM_RIDE_HEIGHT) * 0.25;
    for (int32_t i = 0; i < kNumUndertray; ++i)
    {
        const Vector3d point{load.undertray[i][0], load.undertray[i][1], load.undertray[i][2]};
        Vector3d origin = middle;
        if (load.defaultUndertray && i < 2)
            origin = frontAxle;
        else if (load.defaultUndertray && i < 4)
            origin = rearAxle;
        mUndertray[i] = origin + point;
        mUndertrayRefHeight[i] = mUndertray[i].y;
        // The four corner points take their wheel's ride height; the others, which have no
        // setting of their own, the mean of the four.
        const double clearance = i < W_MAX ? WheelSettingValue(setup, i, WM_RIDE_HEIGHT) : meanRideHeight;
        // Using the point's index as a wheel index relies on the first four points being in wheel
        // order, front pair then rear pair. UpdateWheelForces overwrites the working clearance
        // whenever it finds ground under the point.
        mUndertrayClearance[i] = mUndertrayBaseClearance[i] = clearance;
    }
    // The signs are forced whatever the definition wrote. UpdateWheelForces multiplies the spring
    // by a clearance that is negative in contact, so a spring of -200000 at -0.01 pushes up with
    // 2000; a positive one would pull the car into the ground. Friction stays positive because it
    // is subtracted there.
    mUndertraySpring = -std::fabs(load.undertrayParams[0]);
    mUndertrayDamper = -std::fabs(load.undertrayParams[1]);
    mUndertrayFriction = std::fabs(load.undertrayParams[2]);
    mUndertrayLen = std::fabs(mUndertray[0].z - mUndertray[2].z);
    if (!(mUndertrayLen > 0.0))
        return RefuseModel(load, "its undertray's first and third points lie at the same length of the car");

    // 9. Engine.
    mEngineBrakingMap = SettingValue(setup, VM_ENGINE_BRAKING_MAP) * 0.3 / std::numbers::pi;
    mSpeedLimiter = load.speedLimiter;
    mEngineInertia = load.engineInertia;
    if (!(mEngineInertia > 0.0))
        return RefuseModel(load, "its engine file gives no EngineInertia");
    mInvEngineInertia = 1.0 / mEngineInertia;
    mIdleThrottle = load.idleThrottle;
    mIdleSpeed[0] = load.idleRPMLogic[0];
    mIdleSpeed[1] = load.idleRPMLogic[1];
    const Modification* revLimit = setup.Mod(VM_REV_LIMIT);
    mRevLimit = SettingValue(setup, VM_REV_LIMIT);
    // The upper limit lies half the logic range above the set one: a limit of 900 with a range of
    // 20 gives 910.
    mRevLimitHigh = mRevLimit + load.revLimitLogic * 0.5;
    // Normally a share of the rev limit, 900 * 0.98 = 882. A positive second value replaces it
    // with an offset from the chosen step: step 10 at setting 3 plus 850 gives 880.
    mUpshiftSpeed = mRevLimit * load.upshiftAlgorithm[0];
    if (load.upshiftAlgorithm[1] > 0.0 && revLimit != nullptr)
        mUpshiftSpeed = revLimit->step * revLimit->setting + load.upshiftAlgorithm[1];

    // 10 first: whether the engine can fail decides what the torque table keeps.
    const int32_t failureRate = gPlrFile.MECHFAIL_rate[SETTING_CURRENT].Get();
    // An average of 6000 with a spread of 500 and a draw of -0.4 gives 5800. Without a spread no
    // number is drawn, so the random table does not advance.
    mEngineLife = load.lifetimeVar > 0.0 ? gRandomTable.NextSigned() * load.lifetimeVar + load.lifetimeAvg
                                         : load.lifetimeAvg;
    switch (failureRate)
    {
    // Failures off: the life cannot run out in practice, and the wear set in section 3 is cleared,
    // which is why that section has to come first.
    case 0:
        mEngineLife = DBL_MAX;
        for (HDWheel& wheel : mWheel)
            wheel.mBrakeWear = 0.0;
        break;
    case 2:
        // In a race, wear follows the time scale: at 4, a life of 8000 becomes 2000 and the brakes
        // wear four times as fast.
        if (gGameState.IsRaceSession())
        {
            const double scale = gSimClock.mTimeScale;
            mEngineLife /= scale;
            for (HDWheel& wheel : mWheel)
                wheel.mBrakeWear *= scale;
        }
        break;
    case 1:
    case 3:
        break;
    default:
        // An unknown rate is then treated like 1 and 3, with the life and wear left as they are.
        DIALOG_ASSERT(!"Unexpected mechanical failure rate");
        break;
    }
    // Taken after the scaling, so that the full and the remaining life start equal.
    mFullEngineLife = mEngineLife;

    // The torque table, one entry every 32 rad/s up to twice the last curve point: the
    // closed-throttle torque and the extra at full throttle. Its size is capped, and a table
    // that cannot be had fails the set-up.
    const double topSpeed = load.numEnginePoints > 0 ? 2.0 * load.engine[load.numEnginePoints - 1].rps : 0.0;
    // A last point of 800 gives a top speed of 1600, hence 50 steps and 52 entries, the last at
    // 1632, past the top. With no curve points there are still two. The count stays a double until
    // it has passed the cap, since casting a huge value to an integer would be undefined.
    const double entries = 2.0 + std::floor(std::max(topSpeed, 0.0) / EngineTorqueTable::kStep);
    DIALOG_ASSERT(entries <= EngineTorqueTable::kMaxEntries);
    const bool allocated =
        entries <= EngineTorqueTable::kMaxEntries && mTorqueTable.Allocate(static_cast<int32_t>(entries));
    DIALOG_ASSERT(allocated);
    if (!allocated)
        return -1;
    for (int32_t i = 0; i < mTorqueTable.Count(); ++i)
    {
        double closed = 0.0;
        double open = 0.0;
        load.GetTorque(i * EngineTorqueTable::kStep, closed, open);
        // The second value is the difference, not the full-throttle torque itself: closed -40 and
        // open 300 are stored as -40 and 340.
        mTorqueTable.Set(i, closed, open - closed);
    }
    mMaxTableSpeed = mTorqueTable.MaxSpeed();

    // 10. Engine temperatures and life limits.
    DIALOG_ASSERT(load.lifetimeRPS[1] > 0.0);
    DIALOG_ASSERT(load.lifetimeOil[1] > 0.0);
    // Both values are divisors just below.
    if (!(load.lifetimeRPS[1] > 0.0) || !(load.lifetimeOil[1] > 0.0))
        return -1;
    mLifetimeRPS[0] = load.lifetimeRPS[0];
    mLifetimeRPS[1] = load.lifetimeRPS[1];
    mInvLifetimeRPS = 1.0 / load.lifetimeRPS[1];
    mLifetimeOil[0] = load.lifetimeOil[0];
    mLifetimeOil[1] = load.lifetimeOil[1];
    mInvLifetimeOil = 1.0 / load.lifetimeOil[1];
    // Three ranges above the base: a base of 380 and a range of 15 give 425.
    mOilLimit = 3.0 / mInvLifetimeOil + load.lifetimeOil[0];
    // The oil starts halfway between the air and its optimum, 335 for 300 and 370, while the water
    // starts at air temperature.
    mOilTemp = (load.optimumOilTemp + AmbientKelvin()) * 0.5;
    mWaterTemp = AmbientKelvin();
    mOnboardStarter = load.onboardStarter;
    for (int32_t i = 0; i < 3; ++i)
        mStarterTiming[i] = load.starterTiming[i];
    mLaunchEfficiency = load.launchEfficiency;
    mLaunchSpeed[0] = load.launchRPMLogic[0];
    mLaunchSpeed[1] = load.launchRPMLogic[1];

    // 11. Driveline, clutch and gear change.
    mDriveType = load.driveType;
    mDiffPump = SettingValue(setup, VM_DIFF_PUMP) * load.diffPumpTorque;
    mDiffPower = SettingValue(setup, VM_DIFF_POWER);
    mDiffCoast = SettingValue(setup, VM_DIFF_COAST);
    mDiffPreload = SettingValue(setup, VM_DIFF_PRELOAD);
    mClutchInertia = load.clutchInertia;
    if (!(mClutchInertia > 0.0))
        return RefuseModel(load, "it gives no ClutchInertia");
    mInvClutchInertia = 1.0 / mClutchInertia;
    mClutchTorque = load.clutchTorque;
    mClutchWear = load.clutchWear;
    mClutchFriction = load.clutchFriction;
    // Turned into a change per step: a rate of 5 with a step of 0.0025 gives 0.0125.
    mClutchEngageStep = load.clutchEngageRate * mStepTime;
    mBaulkTorque = load.baulkTorque;
    mAllowManualOverride = load.allowManualOverride;
    mSemiAutomatic = load.semiAutomatic;
    mUpshiftDelay = load.upshiftDelay;
    // Both clutch times are stored with their sign turned, so a positive time in the definition
    // becomes a negative field.
    mNegUpshiftClutchTime = -load.upshiftClutchTime;
    mUpshiftLiftThrottle = std::clamp(load.upshiftLiftThrottle, 0.0, 1.0);
    mDownshiftDelay = load.downshiftDelay;
    mNegDownshiftClutchTime = -load.downshiftClutchTime;
    mDownshiftBlipThrottle = std::clamp(load.downshiftBlipThrottle, 0.0, 1.0);

    // 12. Gears: a count outside 1..7 is held to it.
    mNumGears = load.forwardGears;
    if (mNumGears < 1 || mNumGears > kMaxGears)
    {
        TRACE_LINE(1, "ForwardGears %d outside 1..%d", static_cast<int>(mNumGears),
                   static_cast<int>(kMaxGears));
        SayDataErrorOnce(DefinitionReport(load.definitionFile.c_str(), 0,
                                          "ForwardGears=" + std::to_string(mNumGears) + " lies outside 1 to " +
                                              std::to_string(kMaxGears) + "; the nearest end is taken"));
        // Besides keeping a usable gearbox, this bounds the loops below, which index the gear
        // arrays up to mNumGears.
        mNumGears = std::clamp(mNumGears, 1, kMaxGears);
    }
    // Index 0 is reverse and 1 the first gear, which relies on the gear settings following
    // VM_GEAR_REVERSE without a gap.
    for (int32_t g = 0; g <= mNumGears; ++g)
        mGearRatio[g] = setup.GetGearRatio(VM_GEAR_REVERSE + g);
    mFinalDrive = setup.GetFinalDriveRatio();
    mInvFinalDrive = mFinalDrive != 0.0 ? 1.0 / mFinalDrive : 0.0;
    // Reverse and first have no lower gear to derive a speed from, so they take the idle value
    // that also serves as the floor for the others.
    mDownshiftSpeed[0] = mDownshiftSpeed[1] = load.idleRPMLogic[1];
    for (int32_t g = 2; g <= mNumGears; ++g)
    {
        // Places the gear being shifted down to between first (t = 0) and the last but one (t =
        // 1), blending from downshiftAlgorithm[1] to downshiftAlgorithm[0]. With two gears the
        // span is zero and t is taken as 1.
        const double span = mGearRatio[mNumGears - 1] - mGearRatio[1];
        const double t = span != 0.0 ? (mGearRatio[g - 1] - mGearRatio[1]) / span : 1.0;
        // The ratio gives the engine speed left after an upshift into this gear. From 3.0 to 2.0
        // at 900 that is 600, and a factor of 0.8 sets the downshift at 480. A factor below 1
        // leaves a gap between the two, so that an upshift is not at once undone.
        const double ratio = mGearRatio[g - 1] != 0.0 ? mGearRatio[g] / mGearRatio[g - 1] : 0.0;
        const double speed =
            ratio * mUpshiftSpeed *
            (load.downshiftAlgorithm[1] + t * (load.downshiftAlgorithm[0] - load.downshiftAlgorithm[1]));
        mDownshiftSpeed[g] = std::max(speed, load.idleRPMLogic[1]);
    }
    return 0;
}

// Copies the player's options into mAidLevel, with an aid that is not on counting as 0, then
// applies the aids that bring others with them. That second part has to follow the loop, which
// would otherwise overwrite the forced levels.
void HDVehicle::InitAids()
{
    for (int32_t aid = 0; aid < kNumAids; ++aid)
    {
        // Stays 0 unless one of the reads below sets it.
        uint8_t level = 0;
        if (aid == AID_SHIFT_MODE)
            level = static_cast<uint8_t>(gPlrFile.DRIVEAIDS_shift_mode.Get());
        else if (aid == AID_AUTO_CLUTCH)
            level = static_cast<uint8_t>(gPlrFile.DRIVEAIDS_auto_clutch.Get());
        else
            gPlrFile.GetAidLevel(aid, &level);
        if (!gPlrFile.IsAidOn(aid))
            level = 0;
        mAidLevel[aid] = level;
    }
    // Stability control or brake help brings antilock at level 2, even when the player has it
    // lower or off.
    if (mAidLevel[AID_STABILITY] > 0 || mAidLevel[AID_BRAKE_HELP] > 0)
        mAidLevel[AID_ANTILOCK] = 2;
    // Any shifting aid needs the clutch worked for the driver, so it turns the automatic clutch
    // on.
    if (mAidLevel[AID_SHIFT_MODE] > 0)
        mAidLevel[AID_AUTO_CLUTCH] = 1;
    mAutoClutchMode = gPlrFile.DRIVEAIDS_auto_clutch.Get() != 0 ? 3 : 0;
    // An option of 1 gives 0.95, so the full setting stays just short of the whole effect.
    mSpeedSensitiveSteering = gPlrFile.DRIVEAIDS_speed_sensitive_steering.Get() * 0.95;
}

} // namespace qorv
