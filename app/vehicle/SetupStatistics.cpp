// The garage's performance figures of a setup: time from standstill to a reference speed,
// top speed and cornering force, estimated with a point mass on the setup, the car's
// definition (gVehicleDefs) and its tyre brand. Cheap enough to run on every change: no
// allocation and no file access.
#include "app/core/Dictionary.h"
#include "app/player/PlayerFile.h"
#include "app/vehicle/TireCurves.h"
#include "app/vehicle/TireManager.h"
#include "app/vehicle/VehicleLoadData.h"
#include "app/vehicle/VehicleSetup.h"
#include "engine/util/PhysicalConstants.h"
#include "engine/util/StringUtil.h"
#include "engine/util/Vector3.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qorv
{

namespace
{
// Estimates a setup's performance from forces on a single mass. PrepareForwardTerms gathers what
// does not depend on speed, and ForwardAccel turns that and a speed into an acceleration, which
// UpdateStatisticsText steps through time for the sprint and through speed for the top speed.
// Cornering takes its own path through EstimateCorneringAccel, with load moved between inner and
// outer wheels. Both paths read the setup's positions together with gVehicleDefs and gTireMan, so
// these must describe the same car as the setup. Speeds are in m/s and engine speeds in rad/s.
constexpr double kAeroHeight = 0.025; // m
constexpr double kRunStep = 0.04;     // s
// In m/s, the resolution of the top-speed search: one step is 0.486 km/h.
constexpr double kTopSpeedStep = 0.135;
// In m/s, or 270 km/h; the cornering figure includes the aerodynamic load at this speed.
constexpr double kCorneringSpeed = 75.0;
// Turns m/s² into g, as 1 / 9.81.
constexpr double kPerG = 0.1019367991845056;
// The acceleration run gives up after this much simulated time, or once a step adds less
// speed than kMinSpeedStep: a car that never reaches the reference speed keeps "N/A".
constexpr double kMaxRunTime = 60.0;
constexpr double kMinSpeedStep = 1e-6;
// No car of this game goes faster; the top-speed search stops there.
constexpr double kMaxTopSpeed = 1000.0;

// Compared with gVehicleDefs.driveType, so the numbers must match those in the car's definition.
enum DriveLayout : int32_t
{
    DRIVE_REAR = 0,
    DRIVE_FOUR = 1,
    DRIVE_FRONT = 2,
};

// The front-right and rear-right blocks of the two chosen compounds in the definition's
// brand; false when the brand or a compound is missing. Brands are looked up quietly: a
// missing brand is no error here.
bool FindTires(const VehicleSetup& setup, const TireCompoundWheel*& front, const TireCompoundWheel*& rear)
{
    // Both pointers are cleared first, so a failed search leaves null in each.
    front = rear = nullptr;
    TireBrand* brand = nullptr;
    for (int32_t b = 0; b < gTireMan.NumBrands() && brand == nullptr; ++b)
    {
        if (StrIEqual(gTireMan.GetBrand(b)->GetName(), gVehicleDefs.tireBrand))
            brand = gTireMan.GetBrand(b);
    }
    if (brand == nullptr)
        return false;
    // The position of the compound modification is used directly as index into the brand's
    // compounds, hence the range check.
    const int32_t frontCompound = setup.mVehicleMod[VM_FRONT_TIRE_COMPOUND].setting;
    const int32_t rearCompound = setup.mVehicleMod[VM_REAR_TIRE_COMPOUND].setting;
    if (frontCompound < 0 || frontCompound >= brand->NumCompounds() || rearCompound < 0 ||
        rearCompound >= brand->NumCompounds())
        return false;
    // The pointers lead into the brand's own data; callers only read through them and do not own
    // it.
    front = &brand->GetCompound(frontCompound)->wheel[W_FR];
    rear = &brand->GetCompound(rearCompound)->wheel[W_RR];
    return true;
}

// The load sensitivity of slope, final factor and final load; flat without a final load.
TireLoadSensCurve LoadCurve(double slope, double finalFactor, double finalLoad)
{
    TireLoadSensCurve curve;
    if (finalLoad > 0.0)
        curve.Init(slope, finalFactor, finalLoad);
    return curve;
}

TireLoadSensCurve LoadCurve(const TireCompoundWheel& tire)
{
    // loadSens holds slope, final factor and final load in this order.
    return LoadCurve(tire.loadSens[0], tire.loadSens[1], tire.loadSens[2]);
}

double FullThrottleTorque(double rps)
{
    double brake = 0.0;
    double throttle = 0.0;
    // GetTorque fills two torques for one engine speed; only the full-throttle one is used here.
    gVehicleDefs.GetTorque(rps, brake, throttle);
    return throttle;
}

double Mass(const VehicleSetup& setup)
{
    // Fuel on board counts as mass, so a fuller tank alters acceleration and cornering.
    return setup.mVehicleMod[VM_FUEL].SimpleValue() * kFuelDensity + gVehicleDefs.mass;
}

// The driven wheels' radius from the front and rear tyre radius by the drive layout.
double DrivenWheelRadius(int32_t driveType, double frontRadius, double rearRadius)
{
    switch (driveType)
    {
    case DRIVE_REAR:
        return rearRadius * 0.98 * 0.98;
    case DRIVE_FOUR:
        return (frontRadius + rearRadius) / 2.0 * 0.98;
    case DRIVE_FRONT:
        return frontRadius * 0.98;
    default:
        // The zero returned for an unknown layout makes PrepareForwardTerms give up, as it wants a
        // positive radius.
        DIALOG_ASSERT(!"Options vehicle load structure is invalid");
        return 0.0;
    }
}

} // namespace

// Sums drag and lift over fenders, wings, body and diffuser. The results are factors of speed
// squared: callers multiply them by v * v to get a force. Lift counts upwards, so a negative sum
// presses the car down and adds to the tyre load.
void VehicleSetup::GetAeroCoefficients(double& drag, double& lift) const
{
    const VehicleLoadData& defs = gVehicleDefs;
    float leftDrag = 0.0f;
    float leftLift = 0.0f;
    float rightDrag = 0.0f;
    float rightLift = 0.0f;
    defs.leftFender.Evaluate(mVehicleMod[VM_LEFT_FENDER_FLARE].SimpleValue(), leftDrag, leftLift);
    defs.rightFender.Evaluate(mVehicleMod[VM_RIGHT_FENDER_FLARE].SimpleValue(), rightDrag, rightLift);
    Vector3 frontWing;
    Vector3 rearWing;
    Vector3 body;
    float frontLift = 0.0f;
    float rearLift = 0.0f;
    float bodyLift = 0.0f;
    float diffuser = 0.0f;
    defs.FrontWingForces(mVehicleMod[VM_FRONT_WING].SimpleValue(), kAeroHeight, frontWing, frontLift);
    defs.RearWingForces(mVehicleMod[VM_REAR_WING].SimpleValue(), rearWing, rearLift);
    defs.BodyForces(mVehicleMod[VM_BRAKE_DUCT].SimpleValue(), mVehicleMod[VM_RADIATOR].SimpleValue(),
                    kAeroHeight, body, bodyLift);
    defs.DiffuserDownforce(kAeroHeight, diffuser);
    // The first cast makes the whole sum run in double instead of float.
    drag = static_cast<double>(leftDrag) + rightDrag + frontWing.z + rearWing.z + body.z;
    lift = static_cast<double>(leftLift) + rightLift + frontLift + rearLift + bodyLift + diffuser;
}

namespace
{

// The parts of the forward estimate that do not change with speed, taken once for a run of
// estimates on one setup: the acceleration run and the top-speed search ask for hundreds.
struct ForwardTerms
{
    // Stays false until the last step of PrepareForwardTerms; ForwardAccel then answers 0 and
    // ignores the other fields.
    bool usable = false;
    double m = 0.0;
    int32_t driven = 2;
    // Longitudinal grip factor, applied on top of the load sensitivity curve.
    double grip = 0.0;
    // Part of the car's weight that rests on the driven wheels together, including the fixed shift
    // to the rear.
    double loadShare = 0.0;
    // Part of the aerodynamic load on the driven wheels; unlike loadShare it takes no shift to the
    // rear.
    double aeroShare = 0.0;
    TireLoadSensCurve curve;
    double r = 0.0;
    double drag = 0.0;
    double lift = 0.0;
    double revLimit = 0.0;
    double idle = 0.0;
    int32_t gears = 0;
    // Overall ratios of the usable forward gears, packed from index 0; gears says how many are
    // filled.
    double ratio[VM_GEAR_7 - VM_GEAR_1 + 1] = {};
};

// Each early return hands back terms that are not usable, which makes the estimate 0 and leaves
// the sprint at "N/A".
ForwardTerms PrepareForwardTerms(const VehicleSetup& setup)
{
    ForwardTerms terms;
    const TireCompoundWheel* front = nullptr;
    const TireCompoundWheel* rear = nullptr;
    if (!FindTires(setup, front, rear))
        return terms;
    const double rearShare = setup.mVehicleMod[VM_CG_REAR].SimpleValue();
    const double frontShare = 1.0 - rearShare;
    terms.m = Mass(setup);
    if (terms.m <= 0.0)
        return terms;

    switch (gVehicleDefs.driveType)
    {
    case DRIVE_REAR:
        terms.grip = rear->dryLatLong[1];
        // The factor 1.18 moves weight to the rear: a static rear share of 0.55 loads the driven
        // wheels with 0.649 of the weight. The front axle gets 0.82 in the same way.
        terms.loadShare = 1.18 * rearShare;
        terms.aeroShare = rearShare;
        terms.curve = LoadCurve(*rear);
        break;
    case DRIVE_FOUR:
    {
        terms.driven = 4;
        const double total = 0.82 * frontShare + 1.18 * rearShare;
        DIALOG_ASSERT(total > 0.0);
        // Written as a negated test so that a NaN total is turned away as well.
        if (!(total > 0.0))
            return terms;
        // The axles' grip factors are averaged by the weight each carries, then halved. With a
        // rear share of 0.6 and factors of 1.8 rear and 1.6 front, this gives 0.5 * 1.7992 /
        // 1.036, about 0.868.
        terms.grip =
            0.5 * (1.18 * rearShare * rear->dryLatLong[1] + 0.82 * frontShare * front->dryLatLong[1]) / total;
        terms.loadShare = 1.0;
        terms.aeroShare = 1.0;
        terms.curve = LoadCurve((front->loadSens[0] + rear->loadSens[0]) / 2.0,
                                (front->loadSens[1] + rear->loadSens[1]) / 2.0,
                                (front->loadSens[2] + rear->loadSens[2]) / 2.0);
        break;
    }
    case DRIVE_FRONT:
        terms.grip = front->dryLatLong[1];
        terms.loadShare = 0.82 * frontShare;
        terms.aeroShare = frontShare;
        terms.curve = LoadCurve(*front);
        break;
    default:
        // No terms are set for an unknown layout; the radius check below ends the preparation.
        break;
    }
    terms.r = DrivenWheelRadius(gVehicleDefs.driveType, front->radius, rear->radius);
    if (terms.r <= 0.0)
        return terms;

    setup.GetAeroCoefficients(terms.drag, terms.lift);
    terms.revLimit = setup.mVehicleMod[VM_REV_LIMIT].SimpleValue();
    terms.idle = gVehicleDefs.idleRPMLogic[1];
    // Stops at the first gear that is not available, so a gear behind a gap does not count.
    for (int32_t gear = VM_GEAR_1; gear <= VM_GEAR_7 && setup.mVehicleMod[gear].avail; ++gear)
    {
        const double ratio = setup.GetGearRatio(gear);
        // A gear without a ratio leaves the car without an estimate.
        if (ratio <= 0.0)
            return terms;
        terms.ratio[terms.gears++] = ratio;
    }
    terms.usable = true;
    return terms;
}

// Net acceleration at speed v with the best gear for that speed, as if shifts took no time. It
// turns negative once drag exceeds the drive force, and that ends the top-speed search.
double ForwardAccel(const ForwardTerms& terms, double v)
{
    if (!terms.usable)
        return 0.0;
    // Load on one driven wheel. For 700 kg, a share of 0.649, two driven wheels and no speed, this
    // is about 2228 N with 9.81 for gravity.
    const double wheelLoad = (terms.m * terms.loadShare * kGravity - terms.lift * v * v * terms.aeroShare) / terms.driven;
    const double traction = terms.curve.Evaluate(wheelLoad) * wheelLoad * terms.driven * terms.grip;

    double best = 0.0;
    for (int32_t g = 0; g < terms.gears; ++g)
    {
        const double ratio = terms.ratio[g];
        // Wheel speed times ratio: 30 m/s, ratio 10 and a radius of 0.3 m give 1000 rad/s.
        const double engineSpeed = ratio * v / terms.r;
        // Past the rev limit a gear gives no drive. When this holds for every gear, best stays 0
        // and only drag is left.
        if (engineSpeed > terms.revLimit)
            continue;
        double torque = FullThrottleTorque(engineSpeed);
        if (g == 0)
        {
            // A launch slips the clutch: the best torque up to a tenth above idle counts.
            const double launch = terms.idle + (terms.revLimit - terms.idle) * 0.1;
            // With idle at 300 and the limit at 1800, launch is 450; from standstill the loop
            // samples 0, 45 and so on up to 450. Once the car turns the engine faster than launch,
            // the step is no longer positive and the plain torque counts.
            const double step = (launch - engineSpeed) * 0.1;
            if (step > 0.0)
            {
                for (int32_t i = 0; i <= 10; ++i)
                    torque = std::max(torque, FullThrottleTorque(engineSpeed + i * step));
            }
        }
        // Drive force is limited by what the tyres can pass on, so a shorter gear gains nothing
        // once traction is the limit.
        best = std::max(best, std::min(torque * ratio / terms.r, traction));
    }
    return (best - terms.drag * v * v) / terms.m;
}

} // namespace

// Prepares the terms anew on each call; a loop over many speeds should prepare once and call
// ForwardAccel, as UpdateStatisticsText does.
double VehicleSetup::EstimateForwardAccel(double v) const
{
    return ForwardAccel(PrepareForwardTerms(*this), v);
}

// Takes a first lateral force without load sensitivity, derives the load transfer from it, then
// sums the grip of the four wheels at their shifted loads. The result is in m/s², and 0 without
// tyres or mass.
double VehicleSetup::EstimateCorneringAccel(double v) const
{
    const TireCompoundWheel* front = nullptr;
    const TireCompoundWheel* rear = nullptr;
    if (!FindTires(*this, front, rear))
        return 0.0;
    const double m = Mass(*this);
    if (m <= 0.0)
        return 0.0;
    const double rearShare = mVehicleMod[VM_CG_REAR].SimpleValue();
    const double frontShare = 1.0 - rearShare;
    double drag = 0.0;
    double lift = 0.0;
    GetAeroCoefficients(drag, lift);

    const double load = m * kGravity - lift * v * v;
    const double frontLoad = load * frontShare;
    const double rearLoad = load * rearShare;
    const double lateral = frontLoad * front->dryLatLong[0] + rearLoad * rear->dryLatLong[0];
    const double transfer = lateral * (gVehicleDefs.cgHeight + kAeroHeight) * 1.1764705882352942;

    const auto axle = [](double axleLoad, double axleTransfer, const TireCompoundWheel& tire)
    {
        double inner = (axleLoad - axleTransfer) / 2.0;
        double outer = (axleLoad + axleTransfer) / 2.0;
        // A wheel cannot carry negative load. With 4000 N on the axle and 5000 N of transfer, -500
        // and 4500 become 0 and 4000, so the axle's total is kept.
        if (inner < 0.0)
        {
            outer += inner;
            inner = 0.0;
        }
        const TireLoadSensCurve curve = LoadCurve(tire);
        const double grip = tire.dryLatLong[0];
        return curve.Evaluate(inner) * grip * inner + curve.Evaluate(outer) * grip * outer;
    };
    return (axle(frontLoad, transfer * frontShare, *front) + axle(rearLoad, transfer * rearShare, *rear)) / m;
}

// The speed at the rev limit in a gear counted from 0, without regard to drag or traction. A limit
// of 1800 rad/s, ratio 5 and radius 0.32 m give 115.2 m/s.
double VehicleSetup::TopSpeedInGear(int32_t gear) const
{
    DIALOG_ASSERT((gear >= 0) && (gear < NumForwardGears()) && "Expected zero-based index for forward gear");
    if (gear < 0 || gear >= NumForwardGears())
        return 0.0;
    const TireCompoundWheel* front = nullptr;
    const TireCompoundWheel* rear = nullptr;
    if (!FindTires(*this, front, rear))
        return 0.0;
    const double ratio = GetGearRatio(VM_GEAR_1 + gear);
    DIALOG_ASSERT(ratio > 0.0);
    if (!(ratio > 0.0))
        return 0.0;
    return mVehicleMod[VM_REV_LIMIT].SimpleValue() / ratio *
           DrivenWheelRadius(gVehicleDefs.driveType, front->radius, rear->radius);
}

void VehicleSetup::UpdateStatisticsText()
{
    // The first three texts are labels and the next three their values, in the same order.
    char* const label[3] = {mStatText[0], mStatText[1], mStatText[2]};
    char* const value[3] = {mStatText[3], mStatText[4], mStatText[5]};
    for (char* text : value)
        CopyOut(text, kStatTextSize, "N/A");

    const bool kph = gPlrFile.GAMEOPT_speed_units.Get() != 0;
    // 150 km/h or 100 mph in m/s; reference, shown and factor must change together.
    const double reference = kph ? 41.66666666666667 : 44.704;
    const int32_t shown = kph ? 150 : 100;
    const double factor = kph ? 3.6 : 2.236936292054402;
    char unit[kStatTextSize] = {};
    char colon[kStatTextSize] = {};
    char word[kStatTextSize] = {};
    // Translated texts are copied because the dictionary reuses its buffer on the next call.
    CopyOut(unit, sizeof(unit), gDictionary.Translate(kph ? "kph" : "mph"));
    CopyOut(colon, sizeof(colon), gDictionary.Translate(":"));

    CopyOut(word, sizeof(word), gDictionary.Translate("ACCELERATION"));
    FormatOut(label[0], kStatTextSize, "%s%s 0-%d %s / ", word, colon, shown, unit);
    const ForwardTerms forward = PrepareForwardTerms(*this);
    double v = 0.0;
    for (double t = 0.0; t < kMaxRunTime; t += kRunStep)
    {
        const double a1 = ForwardAccel(forward, v);
        if (a1 <= 0.0)
            break;
        // Midpoint step: the acceleration half a step ahead, 0.02 s, stands for the whole step of
        // 0.04 s. Changing kRunStep means changing this 0.02 too.
        const double a2 = ForwardAccel(forward, v + a1 * 0.02);
        if (a2 <= 0.0)
            break;
        const double increase = a2 * kRunStep;
        DIALOG_ASSERT(increase > 0.0);
        if (increase < kMinSpeedStep)
            break;
        if (v + increase > reference)
        {
            CopyOut(word, sizeof(word), gDictionary.Translate("s"));
            // Interpolates within the step that passes the reference: at t = 6.00 with v = 41.5, a
            // gain of 0.4 and a target of 41.667, about 0.017 s is added and 6.02 is shown.
            FormatOut(value[0], kStatTextSize, "%.2f %s", t + kRunStep * (reference - v) / increase, word);
            break;
        }
        v += increase;
    }

    CopyOut(word, sizeof(word), gDictionary.Translate("TOP SPEED"));
    FormatOut(label[1], kStatTextSize, "%s%s", word, colon);
    v = 0.0;
    // Ends at the first sampled speed without positive acceleration. A car without usable terms
    // ends at once and shows 0, not "N/A".
    while (v < kMaxTopSpeed && ForwardAccel(forward, v) > 0.0)
        v += kTopSpeedStep;
    FormatOut(value[1], kStatTextSize, "%d %s", static_cast<int32_t>(std::lround(v * factor)), unit);

    CopyOut(word, sizeof(word), gDictionary.Translate("MAXIMUM CORNERING FORCE"));
    FormatOut(label[2], kStatTextSize, "%s%s", word, colon);
    CopyOut(word, sizeof(word), gDictionary.Translate("g"));
    FormatOut(value[2], kStatTextSize, "%.2f %s", EstimateCorneringAccel(kCorneringSpeed) * kPerG, word);
}

} // namespace qorv
