/*
 * One list of key pairs feeds two lookup arrays, one for each direction, both filled at compile
 * time, so a lookup is a range check and an index. In both arrays 0 marks a code that no pair
 * names. Finding a key's character takes the reverse array to get back to an SDL scan code, then
 * asks SDL's current keymap what that key types.
 */
#include "platform/SdlScanCodes.h"
#include "platform/SdlLibrary.h"

#include <array>

namespace qorv
{

namespace
{

struct SdlScanCodePair
{
    int32_t mSdl;
    int32_t mDirectInput;
};

// Order matters where a DirectInput code repeats: 43 stands for both the backslash and the non-US
// hash key, and the reverse table keeps the first. The DirectInput codes run from 1 to 221, so
// none collides with the 0 of an empty entry and each fits a byte.
constexpr SdlScanCodePair kSdlScanCodePairs[] = {
    {SDL_SCANCODE_ESCAPE, 1},
    {SDL_SCANCODE_1, 2},
    {SDL_SCANCODE_2, 3},
    {SDL_SCANCODE_3, 4},
    {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7},
    {SDL_SCANCODE_7, 8},
    {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10},
    {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13},
    {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_Q, 16},
    {SDL_SCANCODE_W, 17},
    {SDL_SCANCODE_E, 18},
    {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_Y, 21},
    {SDL_SCANCODE_U, 22},
    {SDL_SCANCODE_I, 23},
    {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_RETURN, 28},
    {SDL_SCANCODE_LCTRL, 29},
    {SDL_SCANCODE_A, 30},
    {SDL_SCANCODE_S, 31},
    {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34},
    {SDL_SCANCODE_H, 35},
    {SDL_SCANCODE_J, 36},
    {SDL_SCANCODE_K, 37},
    {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39},
    {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_LSHIFT, 42},
    {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_NONUSHASH, 43},
    {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_C, 46},
    {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48},
    {SDL_SCANCODE_N, 49},
    {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51},
    {SDL_SCANCODE_PERIOD, 52},
    {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_KP_MULTIPLY, 55},
    {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_F1, 59},
    {SDL_SCANCODE_F2, 60},
    {SDL_SCANCODE_F3, 61},
    {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64},
    {SDL_SCANCODE_F7, 65},
    {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67},
    {SDL_SCANCODE_F10, 68},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69},
    {SDL_SCANCODE_SCROLLLOCK, 70},
    {SDL_SCANCODE_KP_7, 71},
    {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_MINUS, 74},
    {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_PLUS, 78},
    {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80},
    {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},
    {SDL_SCANCODE_NONUSBACKSLASH, 86},
    {SDL_SCANCODE_F11, 87},
    {SDL_SCANCODE_F12, 88},
    {SDL_SCANCODE_KP_ENTER, 156},
    {SDL_SCANCODE_RCTRL, 157},
    {SDL_SCANCODE_KP_DIVIDE, 181},
    {SDL_SCANCODE_PRINTSCREEN, 183},
    {SDL_SCANCODE_RALT, 184},
    {SDL_SCANCODE_PAUSE, 197},
    {SDL_SCANCODE_HOME, 199},
    {SDL_SCANCODE_UP, 200},
    {SDL_SCANCODE_PAGEUP, 201},
    {SDL_SCANCODE_LEFT, 203},
    {SDL_SCANCODE_RIGHT, 205},
    {SDL_SCANCODE_END, 207},
    {SDL_SCANCODE_DOWN, 208},
    {SDL_SCANCODE_PAGEDOWN, 209},
    {SDL_SCANCODE_INSERT, 210},
    {SDL_SCANCODE_DELETE, 211},
    {SDL_SCANCODE_LGUI, 219},
    {SDL_SCANCODE_RGUI, 220},
    {SDL_SCANCODE_APPLICATION, 221},
};

constexpr std::array<uint8_t, SDL_NUM_SCANCODES> BuildSdlScanCodeTable()
{
    // The braces zero the whole array, which is what makes an unlisted key read as 0.
    std::array<uint8_t, SDL_NUM_SCANCODES> table{};
    for (const SdlScanCodePair& pair : kSdlScanCodePairs)
        table[static_cast<size_t>(pair.mSdl)] = static_cast<uint8_t>(pair.mDirectInput);
    return table;
}

constexpr std::array<uint8_t, SDL_NUM_SCANCODES> kSdlScanCodeTable = BuildSdlScanCodeTable();

constexpr std::array<uint16_t, 256> BuildDirectInputScanCodeTable()
{
    std::array<uint16_t, 256> table{};
    for (const SdlScanCodePair& pair : kSdlScanCodePairs)
    {
        // An entry already filled is kept, so 43 leads back to SDL_SCANCODE_BACKSLASH although
        // SDL_SCANCODE_NONUSHASH also leads to 43. A DirectInput code above 255 in the list would
        // index past the array and stop the build, as this runs in a constant expression.
        if (table[static_cast<size_t>(pair.mDirectInput)] == 0)
            table[static_cast<size_t>(pair.mDirectInput)] = static_cast<uint16_t>(pair.mSdl);
    }
    return table;
}

constexpr std::array<uint16_t, 256> kDirectInputScanCodeTable = BuildDirectInputScanCodeTable();

} // namespace

int32_t ScanCodeFromSdl(int32_t sdlScancode)
{
    // Both ends are tested before the cast, since a negative code would turn into a huge index.
    if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES)
        return 0;
    return kSdlScanCodeTable[static_cast<size_t>(sdlScancode)];
}

char LayoutCharacterOfScanCode(int32_t code)
{
    // The keymap is the display's: without SDL's video there is none to ask.
    const platform::SdlCalls* sdl = platform::SdlWithVideo();
    if (code < 0 || code > 255 || sdl == nullptr)
        return 0;
    const uint16_t scancode = kDirectInputScanCodeTable[static_cast<size_t>(code)];
    // A code inside the range can still have no key: 84 is in no pair, so it ends here.
    if (scancode == 0)
        return 0;
    const SDL_Keycode key = sdl->SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
    // The bounds drop control characters, space and delete (127), as well as keys without a
    // character, whose SDL keycodes lie far above ASCII. Code 30 is SDL_SCANCODE_A and gives 'a'
    // on a US layout but 'q' on a French one; code 57, the space bar, gives 0.
    return key > 32 && key < 127 ? static_cast<char>(key) : 0;
}

} // namespace qorv
