// The four children of one subdivided build triangle, in the order corner-0 child, corner-1
// child, corner-2 child, centre child, each with a scratch surface fitted to it. Refinement
// decides from them whether the finer surface adds anything.
#pragma once

#include "app/track/HTreePoly.h"

#include <cstdint>

namespace qorv
{

class HTreeBuildPoly;
class HTreeVertex;

class HTreeSplit
{
public:
    // Corners and midpoints in boundary order (corner 0, midpoint 0, corner 1, ...).
    struct Outline
    {
        const HTreeVertex* vertex[6];
    };

    // The start triangle with the children's shared vertices as its edge midpoints.
    Outline MergeAll() const;
    // One half (0 or 1) of the start triangle cut from the midpoint of edge flag - 1 to the
    // opposite corner.
    Outline MergeHalf(int32_t flag, int32_t half) const;

    const HTreeBuildPoly* mPoly[4] = {};
    HTreePoly mFit[4];
};

} // namespace qorv
