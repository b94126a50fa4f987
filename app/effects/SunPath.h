// The sun's daily circle over a track: from the track's latitude, the direction of north in
// the scene and the date, the sun's direction at any hour angle (0 at midnight).
#pragma once

#include "engine/util/Vector3.h"

namespace qorv
{

struct SunPath
{
    // Degrees, degrees, and the fraction of the year (0.5 is about July 2nd).
    void Compute(float latitude, float northDir, float date);
    // The (unnormalised) direction towards the sun at hour angle h, radians: lowest at 0
    // (midnight) and highest at pi (noon).
    Vector3 At(float hourAngle) const;

    float mLatitude = 0.0f;
    float mNorthDir = 0.0f;
    float mDate = 0.0f;
    Vector3 mCentre;
    Vector3 mE;
    Vector3 mF;
};

} // namespace qorv
