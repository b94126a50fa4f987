// The grip of the racing groove: full on the rubbered line within half the groove's width,
// falling to 0.94 six metres beyond it.
#pragma once

namespace qorv
{

// d: lateral distance (m) of a tyre from the dry racing line.
double GrooveGrip(double d);

} // namespace qorv
