// Pasted text for the menus' input boxes: the clipboard's text, read and copied out at once.
#pragma once

#include <cstdint>

namespace qorv
{

// The most characters a paste brings, terminator included; a longer text is cut.
constexpr int32_t kClipboardTextSize = 1024;

// The clipboard's text, cut to kClipboardTextSize - 1 characters, in a buffer that stays as
// it is until the next call; null when the clipboard cannot be opened or holds no text.
const char* Options_GetClipboardText();

} // namespace qorv
