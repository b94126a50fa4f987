// The tyres of the detailed model from the compounds of the car's tyre brand: radius, stiffness,
// grip, slip curves, camber, heating and wear, and the starting temperatures and pressure.
#include "app/dynamics/HDVehicle.h"
#include "app/dynamics/SetupValues.h"
#include "app/dynamics/TireCompoundLookup.h"

#include "app/core/Trace.h"
#include "app/effects/SpecialFX.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/vehicle/TireBrand.h"
#include "app/vehicle/TireManager.h"
#include "engine/util/PhysicalConstants.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace qorv
{

namespace
{
constexpr double kHalfPi = std::numbers::pi * 0.5;
// Tyres and brakes of a car that starts warm.
constexpr double kWarmPressure = 200.0;          // kPa
constexpr double kWarmFrontBrakeCelsius = 200.0; // front brakes
constexpr double kWarmRearBrakeCelsius = 150.0;
// The tyre of the half-rate step is a little softer and sticks to a higher speed.
constexpr float kHalfRateTireScale = 0.92f;
constexpr double kLowSpeedThreshold = 14.0;
constexpr double kHalfRateLowSpeedThreshold = 17.5;

// The season race's heat multiplier for the wheel: its own axle's, else the common one, else 1.
double HeatMultiplier(int32_t wheel)
{
    // A return of 0 counts as found. The common key is read only when the axle's own key fails,
    // and both write into the same buffer.
    char text[32] = {};
    const char* axleKey = FrontWheel(wheel) ? "FrontTireHeatMult" : "RearTireHeatMult";
    if (gSceneList.GetSeasonRaceValue(text, sizeof(text), axleKey, nullptr) == 0 ||
        gSceneList.GetSeasonRaceValue(text, sizeof(text), "TireHeatMult", nullptr) == 0)
        return std::atof(text);
    return 1.0;
}

// Either one of the three session modes or difficulty 0 is enough for a warm start.
bool StartsWarm()
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    return mode == SETTING_TIMETRIAL || mode == SETTING_DRIVERDUEL || mode == SETTING_DRIVINGSCHOOL ||
           gPlrFile.GAMEOPT_difficulty_type.Get() == 0;
}

// Zero or negative input gives 0 instead of an infinite or negative factor.
double Reciprocal(double v)
{
    return v > 0.0 ? 1.0 / v : 0.0;
}

} // namespace

// Returns null for an unknown name, after a report. The brand is only returned, not stored, while
// LoadTireData reads mTireBrand, so that must be set before any compound is loaded.
TireBrand* HDVehicle::BindTireBrand(const char* name)
{
    TireBrand* brand = gTireMan.FindBrand(name != nullptr ? name : "");
    if (brand == nullptr)
    {
        TRACE_LINE(TRACE_ERROR, "*.hdc file references unknown tire compound \"%s\"",
                   name != nullptr ? name : "");
        DIALOG_ASSERT(!"Unknown tire compound in *.hdc file");
    }
    return brand;
}

// Fills one wheel from its compound and returns 0, or -1 on failure. Fields are written as it
// goes, so a failure part way leaves the earlier ones already changed. mTireSetPressure and
// mHalfRate are read here and must be set beforehand.
int32_t HDVehicle::LoadTireData(int32_t a)
{
    DIALOG_ASSERT(mTireBrand != 0);
    if (a < 0 || a >= W_MAX)
        return -1;
    // A reference to the index shared by the axle: when FindCompound replaces a bad index, the
    // correction reaches the axle's setting too. The wheel's own copy is taken after the lookup
    // for the same reason.
    int32_t& index = FrontWheel(a) ? mFrontCompound : mRearCompound;
    TireCompound* comp = FindCompound(mTireBrand, index);
    mTireCompound[a] = index;
    DIALOG_ASSERT(comp != 0);
    if (comp == nullptr)
        return -1;
    const TireCompoundWheel& v = comp->wheel[a];
    HDWheel& w = mWheel[a];

    w.mRadius = v.radius;
    w.mRadiusGrowth = v.radiusRPM;
    w.mContactHalfWidth = 0.45 * v.width;
    w.mVerticalDamping = v.damper;
    w.mSpeedGripConstant = v.speedEffects[0];
    w.mLoadSpeedFactor = v.speedEffects[1];
    w.mLoadSensitivity.Init(v.loadSens[0], v.loadSens[1], v.loadSens[2]);
    w.mDryGripLat = w.mDryGripLatBase = v.dryLatLong[0];
    // Wet grip is kept as a drop from dry: 1.8 dry and 1.3 wet store 0.5.
    w.mWetGripDropLat = v.dryLatLong[0] - v.wetLatLong[0];
    w.mDryGripLong = w.mDryGripLongBase = v.dryLatLong[1];
    w.mWetGripDropLong = v.dryLatLong[1] - v.wetLatLong[1];
    const double dryGrip = v.dryLatLong[0] + v.dryLatLong[1];
    const double wetGrip = v.wetLatLong[0] + v.wetLatLong[1];
    w.mPeakSlipLat.Init(v.latPeak[0], v.latPeak[1], v.latPeak[2]);
    w.mPeakSlipLong.Init(v.longPeak[0], v.longPeak[1], v.longPeak[2]);

    // A compound without its slip curves cannot carry a car.
    w.mTireSlipCurveLat = mTireBrand->GetCurve(v.latCurve);
    w.mTireSlipCurveBraking = mTireBrand->GetCurve(v.brakingCurve);
    w.mTireSlipCurveTractive = mTireBrand->GetCurve(v.tractiveCurve);
    if (w.mTireSlipCurveLat == nullptr || w.mTireSlipCurveBraking == nullptr ||
        w.mTireSlipCurveTractive == nullptr)
    {
        TRACE_LINE(TRACE_ERROR, "Could not find one of tire slip curves %s/%s/%s", v.latCurve, v.brakingCurve,
                   v.tractiveCurve);
        DIALOG_ASSERT(!"Could not find one of tire slip curves (see log)");
        return -1;
    }
    // Estimates the slope of the curves near zero slip. The lateral curve counts twice, making
    // four samples, and 2500 is 1 / (4 x 0.0001), so this is their mean divided by the slip. Four
    // samples of 0.002 give 0.008 x 2500 = 20, and an inverse of 0.05.
    const double slope =
        (2.0 * w.mTireSlipCurveLat->Evaluate(1.0, 0.0001) + w.mTireSlipCurveBraking->Evaluate(1.0, 0.0001) +
         w.mTireSlipCurveTractive->Evaluate(1.0, 0.0001)) *
        2500.0;
    DIALOG_ASSERT_TEXT(slope > 0.0, "estimatedSlope > 0.0");
    // Written as a negation so that a slope that is not a number is refused as well.
    if (!(slope > 0.0))
        return -1;
    w.mInvInitialSlope = 1.0 / slope;

    // "HeatBasePeak": the first value as read is h1, the second h2.
    const double h1 = v.heatPeak;
    const double h2 = v.heatBase;
    w.mHeatAdhesionBase = h1 * h2;
    w.mHeatAdhesionPeakWeight = 1.0 - h2;

    // An optimum camber of a right angle or more has no fade left and cannot carry a car.
    const double optimumCamber = v.camberLatLong[0];
    // Also refuses a value that is not a number, and keeps the divisor of the fade rate below
    // above zero.
    if (!(optimumCamber < kHalfPi))
    {
        TRACE_LINE(TRACE_ERROR, "Tire optimum camber angle should be less than 90 degrees");
        DIALOG_ASSERT(!"Invalid tire optimum camber angle");
        return -1;
    }
    w.mOptimumCamber = optimumCamber;
    // Scales the optimum to a quarter turn of the sine: 0.1 rad gives about 15.7, and 0.1 x 15.7
    // is pi/2, where the sine is 1.
    w.mCamberRiseRate = optimumCamber > 0.0 ? kHalfPi / optimumCamber : 0.0;
    w.mCamberThrust = v.camberLatLong[1];
    // The factor is 2/pi, so the stored loss times a right angle in radians gives back the
    // compound's value.
    w.mCamberLongLoss = v.camberLatLong[2] * 0.6366197723675814;
    w.mCamberFadeRate = std::numbers::pi / (kHalfPi - optimumCamber);

    // A cold start takes the second temperature and the setup's pressure. A warm one takes the
    // first, which is also the optimum used below, and is the only case that sets the brake
    // temperature here.
    double startCelsius = v.temperatures[1];
    double pressure = w.mTireSetPressure;
    if (StartsWarm())
    {
        startCelsius = v.temperatures[0];
        pressure = kWarmPressure;
        w.mBrakeTemp = (FrontWheel(a) ? kWarmFrontBrakeCelsius : kWarmRearBrakeCelsius) + kCelsiusToKelvin;
    }
    w.mTireRefTemp = startCelsius + kCelsiusToKelvin;
    for (double& t : w.mTireSurfaceTemp)
        t = w.mTireRefTemp;
    w.mTireGasTemp = w.mTireRefTemp;
    w.mTirePressure = pressure;
    // Pressure follows absolute temperature at a fixed volume, hence kelvin. 200 kPa at 350 K
    // stores 0.571, which gives 220 kPa at 385 K.
    w.mTirePressureRatio = pressure / w.mTireRefTemp;

    w.mLowSpeedThreshold = kLowSpeedThreshold;
    w.mTireSpringBase = v.springBase;
    w.mTireSpringPerKPa = v.springkPa;
    if (mHalfRate != 0)
    {
        // Scales the wheel's fresh copies and not the compound, so loading again does not soften
        // the tyre twice.
        w.mTireSpringBase *= kHalfRateTireScale;
        w.mTireSpringPerKPa *= kHalfRateTireScale;
        w.mVerticalDamping *= kHalfRateTireScale;
        w.mLowSpeedThreshold = kHalfRateLowSpeedThreshold;
    }
    w.mInvLowSpeedThreshold = 1.0 / w.mLowSpeedThreshold;

    const double heat = HeatMultiplier(a);
    w.mOptimumTemp = v.temperatures[0] + kCelsiusToKelvin;
    // An optimum of 0 Celsius or less gives 0 here, which makes both temperature grip losses 0 as
    // well.
    w.mInvOptimumTemp = v.temperatures[0] > 0.0 ? 1.0 / w.mOptimumTemp : 0.0;
    w.mColdGripLoss = -w.mInvOptimumTemp * v.gripTempPress[0];
    w.mHotGripLoss = w.mInvOptimumTemp * v.gripTempPress[1];
    w.mPressureGripLoss = v.gripTempPress[2];
    w.mFailureTemp = v.failureTemp + kCelsiusToKelvin;
    w.mOptimumPressureBase = v.optimumPressure[0];
    w.mOptimumPressurePerLoad = v.optimumPressure[1];

    w.mPunctured = false;
    w.mRollingResistance = w.mRollingResistanceBase = v.rollingResistance;
    w.mRollingHeat = heat * v.heating[0];
    // Sliding heat and the wear rate are divided by the initial slope, so they need the slip
    // curves resolved first, and steeper curves lower both.
    w.mSlidingHeat = heat * v.heating[1] * w.mInvInitialSlope;
    w.mTrackTransfer = v.transfer[0];
    w.mAirTransfer = v.transfer[1];
    w.mAirTransferSpeed = v.transfer[2];
    w.mCamberHeatSpread = Reciprocal(v.heatDistrib[0]);
    w.mPressureHeatSpread = Reciprocal(v.heatDistrib[1]);
    w.mGasTransfer = v.airTreadRate;

    // A plain product: a player multiplier of 2 doubles the wear, and a zero in any factor stops
    // it.
    w.mWearRate = gPlrFile.GAMEOPT_tire_mult[SETTING_CURRENT].Get() * v.wearRate *
                  gSpecialFX.mPlayerTireWear * w.mInvInitialSlope;
    w.mTireWear = 1.0;
    // The gas is still at the reference temperature, so this returns the starting pressure. The
    // stiffness needs that pressure and the spring values after any half-rate scaling.
    w.mTirePressure = w.mTirePressureRatio * w.mTireGasTemp;
    w.mVerticalStiffness = w.mTirePressure * w.mTireSpringPerKPa + w.mTireSpringBase;

    // The wettest grip the track offers, against this compound's dry grip.
    double wettest = 0.0;
    for (int32_t t = 0; t < gSpecialFX.GetNumTerrains(); ++t)
    {
        const TerrainMaterial* terrain = gSpecialFX.GetTerrain(t);
        if (terrain != nullptr)
            wettest = std::max(wettest, static_cast<double>(terrain->mDryGrip - terrain->mWetGripLoss));
    }
    DIALOG_ASSERT(dryGrip > 0.0);
    if (!(dryGrip > 0.0))
        return -1;
    // With a dry sum of 3.6, a wet sum of 2.7 and a wettest terrain of 0.8 this is 0.8 / 3.6 x 2.7
    // = 0.6. The ratio belongs to the car, so the last wheel loaded sets it; without terrains it
    // is 0.
    mWetGripRatio = wettest / dryGrip * wetGrip;
    return 0;
}

// Sets the index for the whole axle but reloads only the given wheel; its partner keeps its data
// until it is loaded itself. Without a brand the index is just stored, and its range is checked
// when LoadTireData runs.
void HDVehicle::SetTireCompoundIndex(int32_t wheel, int32_t index)
{
    if (wheel < 0 || wheel >= W_MAX)
        return;
    (wheel == W_FL || wheel == W_FR ? mFrontCompound : mRearCompound) = index;
    mTireCompound[wheel] = index;
    if (mTireBrand != nullptr)
        LoadTireData(wheel);
}

} // namespace qorv
