// The lens flare. Its own work comes with its subsystem;
// until then each step only writes its trace line.
#pragma once

#include "engine/util/Vector3.h"

namespace qorv
{

class LensFlare
{
public:
    void Init();
    void Release();
    // The direction towards the sun and its strength 0..1 (0 without a sun), from the weather.
    void SetSunDirection(const Vector3& direction);
    void SetSunStrength(float strength);
};

extern LensFlare gLensFlare;

} // namespace qorv
