// SDL's key scan codes (USB usage numbers) as DirectInput scan codes, the numbering the game's
// key tables use.
#pragma once

#include <cstdint>

namespace qorv
{

// The DirectInput scan code of an SDL scan code; 0 for a key the game has no code for.
int32_t ScanCodeFromSdl(int32_t sdlScancode);
// The plain (unshifted) printable ASCII character of a DirectInput scan code's key on the
// keyboard layout of the display's session; 0 without a display's keymap, or for a key that
// types no such character there.
char LayoutCharacterOfScanCode(int32_t code);

} // namespace qorv
