// The sub-step rules of one step of the detailed model. A step of length dt is covered by
// midpoint sub-steps; when the multibody solver reports that forces changed too much within
// a sub-step (its fraction below 1), the sub-step is taken again, once, shorter, and the rest
// of the step follows as further sub-steps.
//
// The model offers: ComputeForces() at the present state and clock; HalfStep(h / 2), which
// saves the step start and moves to the midpoint; FinishSubstep(h), which moves over the
// whole h with the midpoint forces and returns the allowed fraction; RewindSubstep(), which
// goes back to the saved start with its force sums.
#pragma once

#include <cstdint>

namespace qorv
{

// Shortest sub-step, 2^-18 s.
constexpr double kMinSubstep = 3.814697265625e-6;

template <class Model> void RunSubsteps(Model& model, double& clock, double dt, bool halfRate)
{
    double remaining = dt;
    double h = dt;
    for (;;)
    {
        const double t0 = clock;
        model.ComputeForces();
        model.HalfStep(h * 0.5);
        clock = t0 + h * 0.5;
        model.ComputeForces();
        double fraction = model.FinishSubstep(h);
        // A fraction that is not a number is not below 1.
        if (fraction < 1.0)
        {
            // A shortened step of the half rate is measured against the whole step length.
            if (halfRate && h != dt)
                fraction = dt / h * fraction;
            if (fraction < 1.0)
            {
                h = fraction > 0.5 ? h * 0.5 : h * fraction * 0.999;
                if (h < kMinSubstep)
                    h = kMinSubstep;
                model.RewindSubstep();
                model.HalfStep(h * 0.5);
                clock = t0 + h * 0.5;
                model.ComputeForces();
                // The shortened sub-step stands, whatever its fraction.
                model.FinishSubstep(h);
            }
        }
        // The clock ends each sub-step at its end, so a following step starts where this
        // one ended.
        clock = t0 + h;
        if (remaining <= h)
            break;
        remaining -= h;
        h = remaining;
    }
}

} // namespace qorv
