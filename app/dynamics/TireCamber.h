// The lateral thrust of a cambered tyre: rising as a sine to the full thrust at the optimum
// camber, fading as a half cosine to none at a right angle, always against the camber's side.
#pragma once

namespace qorv
{

// What the camber takes from the lateral force: thrust is the full thrust (coefficient x
// friction limit x adhesion), riseRate (pi/2) / optimum (0 without one), fadeRate
// pi / (pi/2 - optimum).
double CamberThrust(double camber, double thrust, double optimum, double riseRate, double fadeRate);

} // namespace qorv
