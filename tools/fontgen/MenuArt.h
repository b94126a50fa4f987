// The sample content's menu art: the loading page's and the main menu's backgrounds, the popup's
// panel, the buttons' frames, the spin boxes' arrows and the check boxes' marks, each drawn from
// a few flat colours so that they are stored run-length coded.
#pragma once

#include "tools/fontgen/TvContent.h"

#include <string>
#include <vector>

namespace fontgen
{

std::vector<TvContentFile> MakeMenuArt();
// Writes them under root/content; false when one could not be written.
bool WriteMenuArt(const std::string& root);

} // namespace fontgen
