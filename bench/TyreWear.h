// The mean of a car's four tyres' wear (1 new), as the benches of the stops read it.
#pragma once

#include "app/vehicle/Vehicle.h"

inline float MeanTyreWear(const qorv::Vehicle& v)
{
    float wear = 0.0f;
    for (const qorv::VehicleWheel& wheel : v.mWheel)
        wear += wheel.mWear;
    return 0.25f * wear;
}
