// The sample content's driving-aid pictures in the game data's vehicle folder: the 18 corner
// markers (a chevron or two pointing the way of the corner over a dark plate, one pip per step
// of severity) and the two pit-exit arrows, white on clear.
#pragma once

#include "tools/fontgen/TvContent.h"

#include <string>
#include <vector>

namespace fontgen
{

std::vector<TvContentFile> MakeDrivingAidImages();

// Writes every picture under root/content; false when one could not be written.
bool WriteDrivingAidImages(const std::string& root);

} // namespace fontgen
