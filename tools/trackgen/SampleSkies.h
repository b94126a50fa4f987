// The sample sky archives: the central region's sky texture sets for the day, sunrise and
// sunset domes, in full and in reduced textures.
#pragma once

#include "tools/trackgen/SampleScene.h"

#include <vector>

namespace tools
{

std::vector<SampleFile> MakeSampleSkyFiles();

} // namespace tools
