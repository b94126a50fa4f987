// The sample content's picture fonts of the race panel and the TV pages, whose characters are
// pieces and icons rather than letters: the flag font (the penalty boxes' left caps with their
// flags, the middle piece and the right cap), the start-light font (the lamps dark and lit), the
// HUD icon font (the gear and speed digits, and the fuel, temperature and driving-aid icons) and
// the pages' glyph font (the jump start's lamp and a piece of the track introduction's bar).
#pragma once

#include "tools/fontgen/TvContent.h"

#include <vector>

namespace fontgen
{

// The four fonts under their paths below content/.
std::vector<TvContentFile> MakeHudGlyphFonts();

} // namespace fontgen
