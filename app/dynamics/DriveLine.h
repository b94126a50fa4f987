// The driveline solve of the detailed car over one sub-step: the four wheel spins, the
// gearbox input (the clutch's driven side) and the engine speed, coupled by brakes, clutch,
// gearbox synchroniser and differential. Each of brakes, clutch and gear is assumed held or
// slipping, a 6 x 6 system gives the torques, states that ask for more torque than they
// carry are corrected, and the step is integrated up to the first moment a slipping part
// meets its partner; the rest of the step is solved again from there.
#pragma once

#include <cstdint>

namespace qorv
{

class HDVehicle;

class DriveLine
{
public:
    explicit DriveLine(HDVehicle& car) : mCar(car) {}

    // Advances the spins and speeds over dt and hands the torques to the bodies: wheels about
    // their axles, spindles (or the axle) the brake reactions, the differential's carrier and
    // the chassis the engine, gearbox and drive reactions.
    void Solve(double dt);

    // Safety bounds of the loops: sub-steps of a call and state corrections of a sub-step.
    static constexpr int32_t kMaxSubsteps = 999;
    static constexpr int32_t kMaxPasses = 999;

private:
    HDVehicle& mCar;
};

} // namespace qorv
