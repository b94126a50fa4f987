// One spring, two-stage damper and bump and rebound stop unit: each wheel's suspension and the
// front and rear heave springs. The set-up fills it from the vehicle definition and the
// setup; the suspension forces evaluate it.
#pragma once

#include <cstdint>

namespace qorv
{

// The stop values of one wheel's section, or of a third spring's "Front3rd" / "Rear3rd" keys.
struct SpringStops
{
    double bumpTravel = 0.0;
    double reboundTravel = 0.0;
    double bumpStopSpring = 0.0;
    double bumpStopRisingSpring = 0.0;
    double bumpStopDamper = 0.0;
    double bumpStopRisingDamper = 0.0;
    double bumpStage2 = 0.0;
    double reboundStage2 = 0.0;
};

struct SpringDamper
{
    // a is the geometric factor (1 / motion ratio squared, or 1); spring rates are scaled by
    // a x springScale and damping rates by a x damperScale. False when every rate is zero.
    bool Init(double a, double springScale, double damperScale, const SpringStops& stops, double spring,
              double packer, double fastBump, double slowBump, double fastRebound, double slowRebound,
              double rideHeight, double staticDeflection);
    // The force (N, positive pushing the ends apart) at deflection x (positive compressed)
    // and speed v (positive compressing): spring, two-stage damper, and the bump stop's push
    // beyond the bump limit or the rebound stop's pull short of the rebound limit.
    double Force(double x, double v) const;

    double mSpringRate = 0.0;
    double mFastBump = 0.0;
    double mSlowBump = 0.0;
    double mBumpTransition = 0.0;
    double mBumpOffset = 0.0; // keeps the bump curve continuous at the transition
    double mFastRebound = 0.0;
    double mSlowRebound = 0.0;
    double mReboundTransition = 0.0;
    double mReboundOffset = 0.0;
    double mBumpStopSpring = 0.0;
    double mBumpStopRisingSpring = 0.0;
    double mBumpStopDamper = 0.0;
    double mBumpStopRisingDamper = 0.0;
    double mBumpLimit = 0.0;    // deflection at which the bump stop starts
    double mReboundLimit = 0.0; // deflection at which the rebound stop starts
};

} // namespace qorv
