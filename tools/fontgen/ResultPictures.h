// The sample content's results pictures: the sample circuit's five race-result pictures beside
// its track file ("<track>_1stplace.tga" .. "_topten.tga"), the results rows' maker logo of each
// sample make ("HUD_DriverName_CarLogo_<make>.tga") and the flag of a driver without one of his
// own ("HUD_DriverName_CountryFlag_Default.tga"), run-length coded.
#pragma once

#include "tools/fontgen/TvContent.h"

#include <string>
#include <vector>

namespace fontgen
{

std::vector<TvContentFile> MakeResultPictures();
// Writes them under root/content; false when one could not be written.
bool WriteResultPictures(const std::string& root);

} // namespace fontgen
