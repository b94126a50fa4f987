// Display names and characters of DirectInput scan codes: the character keys follow the
// display's keyboard layout (SDL's keymap), and a fixed US layout stands in without a display.
#pragma once

#include <cstdint>

namespace qorv
{

// The name of a scan code, at most 7 characters; "" for codes without one (90..127, above 215,
// outside 0..255).
const char* KeyName(int32_t code);
// The character a reported key (scan code with modifier flags) types, or 0. Shifted Space
// (0x8039) types a space.
char KeyCharacter(int32_t value);

} // namespace qorv
