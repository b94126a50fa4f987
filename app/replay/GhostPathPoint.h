// One point of a ghost's thinned path: where the player's car was, its heading and its
// pedals. A new point is stored only where the last one says it is needed.
#pragma once

#include "engine/util/Vector3.h"

namespace qorv
{

struct GhostPathPoint
{
    // Whether a point at position with these inputs is needed after this one (the last stored),
    // previous being the point before this one or null: a pedal moved by a tenth, the heading
    // turned 3 degrees, 50 m gone, or the gradient changed by 0.1 degree while the wheels are
    // on legal surfaces. Within 1 m of this point, or without a point before it, only the
    // inputs and the heading count.
    bool IsNeeded(const Vector3& position, float heading, float brake, float throttle, const GhostPathPoint* previous,
                  bool offLegalSurface) const;

    float mX = 0.0f;
    float mY = 0.0f;
    float mZ = 0.0f;
    float mHeading = 0.0f;
    float mBrake = 0.0f;
    float mThrottle = 0.0f;
};

} // namespace qorv
