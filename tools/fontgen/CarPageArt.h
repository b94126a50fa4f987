// The sample content's car page art: a team theme banner per manufacturer in its team's folder
// ("<Manufacturer>MainBK", shipped as the .DDS twin of the .jpg the menus ask for), the banner of
// a car without one ("DFMainBk"), and the white picture of the showroom's mask over the car
// (run-length coded).
#pragma once

#include "tools/fontgen/TvContent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fontgen
{

std::vector<TvContentFile> MakeCarPageArt();
// The team colour of a manufacturer's banner (0xRRGGBB); a car without one has the grey of its
// fallback banner.
uint32_t ManufacturerColour(const std::string& manufacturer);
// Writes them under root/content; false when one could not be written.
bool WriteCarPageArt(const std::string& root);

} // namespace fontgen
