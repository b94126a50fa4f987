// Angle helpers of the camera motion. Pi is the single-precision 3.1415927 throughout.
#pragma once

namespace qorv
{

// One step of 2 pi toward [-pi, pi]: above pi subtracts, below -pi adds. Requires a.
void ConstrainAngleBetweenPiAndNegPi(float* a);
// For an absolute angle difference: the shorter way between the two angles (above pi it
// becomes 2 pi - a, below -pi a + 2 pi). Requires a.
void ConstrainAngleToMinAngularDist(float* a);

} // namespace qorv
