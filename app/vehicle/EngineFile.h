// Engine files (".ENG"): the torque curve, fuel use, rev limits, temperatures and lifetime of
// an engine, one key per line up to the first empty line:
//
//     RPMTorque=(1000,-20,160)
//     RevLimitRange=(7800,100,8)
#pragma once

#include "app/vehicle/VehicleLoadData.h"
#include "app/vehicle/VehicleSetup.h"

namespace qorv
{

// Reads path into load and the rev-limit and engine-map modifications of setup. The torque
// curve keeps at most VehicleLoadData::kMaxEnginePoints points; further ones are reported and
// dropped.
void ReadEngineFile(const char* path, VehicleLoadData& load, VehicleSetup& setup);

} // namespace qorv
