// The sample content's menu art: the loading page's and the main menu's backgrounds, the popup's
// panel, the buttons' frames, the spin boxes' arrows, the check boxes' marks and the profiles'
// default helmet (a bitmap), each drawn from a few flat colours, the pictures stored run-length
// coded.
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
