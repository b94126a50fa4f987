// The sample content's car page art: a team theme banner per manufacturer in its team's folder
// ("<Manufacturer>MainBK", shipped as the .DDS twin of the .jpg the menus ask for), the banner of
// a car without one ("DFMainBk"), and the white picture of the showroom's mask over the car
// (run-length coded).
#pragma once

#include "tools/fontgen/TvContent.h"

#include <string>
#include <vector>

namespace fontgen
{

std::vector<TvContentFile> MakeCarPageArt();
// Writes them under root/content; false when one could not be written.
bool WriteCarPageArt(const std::string& root);

} // namespace fontgen
