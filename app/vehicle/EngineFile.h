// Engine files (".ENG"): the torque curve, fuel use, rev limits, temperatures and lifetime of
// an engine, one key per line up to the first empty line:
//
//     RPMTorque=(1000,-20,160)
//     RevLimitRange=(7800,100,8)
#pragma once

#include "app/vehicle/VehicleLoadData.h"
#include "app/vehicle/VehicleSetup.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qorv
{

// Where an engine file gave its keys: each key, upper-cased, with the line (from 1) of every
// line that gave it, in file order.
using EngineFileLines = std::map<std::string, std::vector<int32_t>>;

// Reads path into load and the rev-limit and engine-map modifications of setup, and where each
// key stood into lines when it is given. The torque curve keeps at most
// VehicleLoadData::kMaxEnginePoints points; further ones are reported and dropped.
void ReadEngineFile(const char* path, VehicleLoadData& load, VehicleSetup& setup,
                    EngineFileLines* lines = nullptr);

// The line of the occurrence-th line (from 0; -1 the last) that gave key (any case); 0 when
// none did.
int32_t EngineKeyLine(const EngineFileLines& lines, const char* key, int32_t occurrence);

} // namespace qorv
