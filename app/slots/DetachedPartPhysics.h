// How a piece that breaks off a car moves once it is loose: one record per wing, wheel and
// body part, filled from the car's damage file. The defaults are those of a loose piece the
// file says nothing about.
#pragma once

namespace qorv
{

struct DetachedPartPhysics
{
    float mass = 10.0f;                    // kg
    float inertia[3] = {1.0f, 1.0f, 1.0f}; // principal moments, kg m^2
    float spring = 2500.0f;                // contact stiffness
    float damper = 60.0f;                  // contact damping
    float friction = 0.7f;
};

} // namespace qorv
