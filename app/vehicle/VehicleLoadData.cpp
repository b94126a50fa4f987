/*
 * Turns the loaded numbers of a car definition into the values a caller needs at a given setting
 * or engine speed: torque, anti-sway rates and aerodynamic coefficients. The methods are const and
 * keep nothing between calls, so results depend only on the arguments and the record's current
 * fields, which must be filled first. Most aerodynamic terms are second-degree polynomials of a
 * setting, evaluated by one shared helper, and a piece flagged absent yields zeros.
 */
#include "app/vehicle/VehicleLoadData.h"

#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <cmath>

namespace qorv
{

VehicleLoadData gVehicleDefs;
GAME_GLOBAL(gVehicleDefs);

namespace
{

// Coefficients run from the constant term upward: {1, 2, 3} at s = 2 gives 1 + 4 + 12 = 17.
double Quadratic(const double (&params)[3], double s)
{
    return params[0] + params[1] * s + params[2] * s * s;
}

} // namespace

void FenderParams::Evaluate(double s, float& drag, float& lift) const
{
    drag = present ? static_cast<float>(Quadratic(dragParams, s)) : 0.0f;
    lift = present ? static_cast<float>(Quadratic(liftParams, s)) : 0.0f;
}

void VehicleLoadData::GetTorque(double rps, double& brake, double& throttle) const
{
    // Bounds the stored count by the array size, so the scan below cannot run past engine.
    const int32_t count = numEnginePoints < kMaxEnginePoints ? numEnginePoints : kMaxEnginePoints;
    if (count <= 0)
    {
        brake = 0.0;
        throttle = 0.0;
        return;
    }
    if (count == 1)
    {
        brake = engine[0].brake;
        throttle = engine[0].throttle;
        return;
    }
    // The scan relies on ascending speeds and stops at the first point above rps. Off either end,
    // the nearest two points are used instead, so t falls outside 0..1: with points at 100, 200
    // and 300, rps 350 gives p = 1, n = 2 and t = 1.5.
    int32_t n = 0;
    while (n < count && engine[n].rps <= rps)
        ++n;
    int32_t p = n - 1;
    if (n == 0)
    {
        p = 0;
        n = 1;
    }
    else if (n == count)
    {
        p = count - 2;
        n = count - 1;
    }
    const double span = engine[n].rps - engine[p].rps;
    DIALOG_ASSERT_TEXT(span > 0.0,
                       "((engine[ n ].rps - engine[ p ].rps) > 0.0) && \"Engine RPM out-of-order\"");
    // Two points at the same speed would divide by zero; t = 0 then takes point p's torques.
    const double t = span != 0.0 ? (rps - engine[p].rps) / span : 0.0;
    brake = engine[p].brake + t * (engine[n].brake - engine[p].brake);
    throttle = engine[p].throttle + t * (engine[n].throttle - engine[p].throttle);
    // Extrapolated lines can cross. Full-throttle torque is kept from falling below
    // closed-throttle torque by giving both the mean: -70 and -50 become -60.
    if (throttle < brake)
    {
        const double mean = (throttle + brake) / 2.0;
        brake = mean;
        throttle = mean;
    }
}

double VehicleLoadData::FrontAntiSwayRate(double value) const
{
    // A zero setting here means no bar at all, so even the base rate is dropped.
    if (allowNoAntiSway && value == 0.0)
        return 0.0;
    return frontAntiSwayBase +
           (springBasedAntiSway ? value : frontAntiSwayRate[0] * std::pow(value, frontAntiSwayRate[1]));
}

double VehicleLoadData::RearAntiSwayRate(double value) const
{
    return rearAntiSwayBase +
           (springBasedAntiSway ? value : rearAntiSwayRate[0] * std::pow(value, rearAntiSwayRate[1]));
}

void VehicleLoadData::FrontWingForces(double setting, double height, Vector3& coefficients, float& lift) const
{
    if (!fwPresent)
    {
        coefficients = Vector3{};
        lift = 0.0f;
        return;
    }
    // Only the lift depends on height; the drag coefficient follows the setting alone.
    lift = static_cast<float>((height + fwCenter[1]) * fwLiftHeight + Quadratic(fwLiftParams, setting));
    coefficients =
        Vector3{static_cast<float>(std::fabs(fwAero.right[0])), static_cast<float>(std::fabs(fwAero.down[1])),
                static_cast<float>(Quadratic(fwDragParams, setting))};
}

void VehicleLoadData::RearWingForces(double setting, Vector3& coefficients, float& lift) const
{
    if (!rwPresent)
    {
        coefficients = Vector3{};
        lift = 0.0f;
        return;
    }
    lift = static_cast<float>(Quadratic(rwLiftParams, setting));
    coefficients =
        Vector3{static_cast<float>(std::fabs(rwAero.right[0])), static_cast<float>(std::fabs(rwAero.down[1])),
                static_cast<float>(Quadratic(rwDragParams, setting))};
}

void VehicleLoadData::BodyForces(double brakeDuct, double radiator, double rideHeight, Vector3& coefficients,
                                 float& lift) const
{
    // The vertical coefficient for forward motion (-z) is the body's lift before the duct and
    // radiator settings add theirs.
    lift = static_cast<float>(brakeDuctLift * brakeDuct + radiatorLift * radiator + bodyAero.fore[1]);
    coefficients = Vector3{static_cast<float>(std::fabs(bodyAero.right[0])),
                           static_cast<float>(std::fabs(bodyAero.down[1])),
                           static_cast<float>(brakeDuctDrag * brakeDuct + radiatorDrag * radiator +
                                              bodyDragHeightAvg * rideHeight + bodyDragBase)};
}

void VehicleLoadData::DiffuserDownforce(double height, float& downforce) const
{
    // diffuserFrontHeight adds to the linear coefficient, so it scales with the same height.
    downforce = diffuserPresent
                    ? static_cast<float>(diffuserBase[0] + (diffuserBase[1] + diffuserFrontHeight) * height +
                                         diffuserBase[2] * height * height)
                    : 0.0f;
}

} // namespace qorv
