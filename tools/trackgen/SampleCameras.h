// The sample circuit's trackside cameras, placed from its centre line: three fixed cameras
// and twelve that follow the car, one of them travelling a six-point path beside the track,
// and one that follows the car past the first marshal post from just behind its marshal.
// Written as the track's camera file (the scene's name with ".CAM").
#pragma once

#include "tools/trackgen/SampleCircuit.h"

#include <string>
#include <vector>

namespace tools
{

// The camera file below the content folder.
constexpr const char* kSampleCameraFile = "GameData/Locations/Eastmoor/2006_Eastmoor.CAM";

// The file's text for the circuit's centre line (branch 0 in driving order).
std::string SampleCameraText(const std::vector<CentrePoint>& centreLine);

} // namespace tools
