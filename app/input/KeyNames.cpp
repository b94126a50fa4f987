/*
 * Answers what a scan code is called and what character it types. Fixed names are built once into
 * a 256-entry table, while character keys ask for the layout's character at each call, so no old
 * layout's character is kept here. PlainCharacter is the step both lookups share, and KeyCharacter
 * adds the Shift rules on top.
 */
#include "app/input/KeyNames.h"

#include "app/input/HWKeyboard.h"
#include "platform/SdlScanCodes.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace qorv
{

namespace
{

// Plain and shifted characters of the character keys 0..86 on a US layout; 0 for none.
constexpr char kUsPlain[87] = {0,   0,   '1', '2', '3', '4', '5', '6', '7', '8', '9',  '0', '-', '=',  0,
                               0,   'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o', 'p',  '[', ']', 0,    0,
                               'a', 's', 'd', 'f', 'g', 'h', 'j', 'k', 'l', ';', '\'', '`', 0,   '\\', 'z',
                               'x', 'c', 'v', 'b', 'n', 'm', ',', '.', '/', 0,   '*',  0,   ' ', 0,    0,
                               0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    '7', '8', '9',  '-',
                               '4', '5', '6', '+', '1', '2', '3', '0', '.', 0,   0,    '\\'};
// Index for index the same keys as kUsPlain; KeyCharacter compares with that table and answers
// from this one, so both must change together. Code 3 gives '2' there and '@' here.
constexpr char kUsShifted[87] = {0,   0,   '!', '@', '#', '$', '%', '^', '&', '*', '(', ')', '_', '+', 0,
                                 0,   'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', '{', '}', 0,   0,
                                 'A', 'S', 'D', 'F', 'G', 'H', 'J', 'K', 'L', ':', '"', '~', 0,   '|', 'Z',
                                 'X', 'C', 'V', 'B', 'N', 'M', '<', '>', '?', 0,   '*', 0,   ' ', 0,   0,
                                 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   '7', '8', '9', '-',
                                 '4', '5', '6', '+', '1', '2', '3', '0', '.', 0,   0,   '|'};

// The keys named after the character they type. Space (57) and the keypad (55, 71..83) have US
// characters too but are left out, so they keep their fixed names. A code accepted here must be
// below 87 with a nonzero US character, since PlainCharacter indexes kUsPlain with it.
bool IsCharacterKey(int32_t code)
{
    return (code >= 2 && code <= 13) || (code >= 16 && code <= 27) || (code >= 30 && code <= 41) ||
           (code >= 43 && code <= 53) || code == 86;
}

struct KeyNameEntry
{
    int32_t mCode;
    const char* mName;
};

// A name may have 7 characters at most; a table entry holds 8 bytes with the terminator, and a
// longer name would be cut.
constexpr KeyNameEntry kFixedKeyNames[] = {
    {0, "PAUSE"},    {1, "  ESC"},    {14, "BACKSP"}, {15, "  TAB"},    {28, "ENTER"},   {29, " CTRL"},
    {42, "LF SHFT"}, {54, "RT_SHFT"}, {55, " KP *"},  {56, "  ALT"},    {57, "SPACE"},   {58, "  CAPS"},
    {59, "  F1"},    {60, "  F2"},    {61, "  F3"},   {62, "  F4"},     {63, "  F5"},    {64, "  F6"},
    {65, "  F7"},    {66, "  F8"},    {67, "  F9"},   {68, "  F10"},    {69, "NUM LK"},  {70, "SCR LK"},
    {71, " KP 7"},   {72, " KP 8"},   {73, " KP 9"},  {74, " KP -"},    {75, " KP 4"},   {76, " KP 5"},
    {77, " KP 6"},   {78, " KP +"},   {79, " KP 1"},  {80, " KP 2"},    {81, " KP 3"},   {82, " KP 0"},
    {83, " KP ."},   {84, "    --"},  {85, "    --"}, {87, "  F11"},    {88, "  F12"},   {89, "    --"},
    {156, "KP ENT"}, {157, "CTRL"},   {181, " KP /"}, {183, "PRT SCR"}, {184, "RT ALT"}, {185, "SPACE"},
    {186, " CAPS"},  {187, "  F1"},   {188, "  F2"},  {189, "  F3"},    {190, "  F4"},   {191, "  F5"},
    {192, "  F6"},   {193, "  F7"},   {194, "  F8"},  {195, "  F9"},    {196, "  F10"},  {197, "NUM LK"},
    {198, "SCR LK"}, {199, "  HOME"}, {200, "   UP"}, {201, "PG UP"},   {203, "  LEFT"}, {205, " RIGHT"},
    {207, " END"},   {208, " DOWN"},  {209, "PG DN"}, {210, "INSERT"},  {211, "DELETE"}, {212, "LF WIN"},
    {213, "RT WIN"}, {214, "APPS"},
};

using KeyNameTable = std::array<std::array<char, 8>, 256>;

KeyNameTable BuildKeyNames()
{
    KeyNameTable table{};
    // The dashes go in first so that the fixed names can overwrite them; 202, 204 and 206 have no
    // fixed name and keep them.
    for (int32_t code = 128; code <= 215; ++code)
        std::snprintf(table[static_cast<size_t>(code)].data(), 8, "%s", "    --");
    for (const KeyNameEntry& entry : kFixedKeyNames)
        std::snprintf(table[static_cast<size_t>(entry.mCode)].data(), 8, "%s", entry.mName);
    return table;
}

// The plain character of a character key: the display's layout when it has one, else US.
char PlainCharacter(int32_t code)
{
    const char layout = LayoutCharacterOfScanCode(code);
    return layout != 0 ? layout : kUsPlain[code];
}

} // namespace

// The result points to static storage. For a character key the next call with the same code
// rewrites the text; other codes have their own slots.
const char* KeyName(int32_t code)
{
    static const KeyNameTable table = BuildKeyNames();
    if (code < 0 || code > 255)
        return "";
    if (!IsCharacterKey(code))
        return table[static_cast<size_t>(code)].data();
    // A character key is named by what it types now, so the names follow the layout.
    static std::array<std::array<char, 8>, 87> characterNames{};
    char* name = characterNames[static_cast<size_t>(code)].data();
    // The cast is needed because toupper is undefined for negative values other than EOF, and a
    // char above 127 can be negative.
    std::snprintf(name, 8, "    %c", std::toupper(static_cast<unsigned char>(PlainCharacter(code))));
    return name;
}

char KeyCharacter(int32_t value)
{
    if (value == (KEYMOD_SHIFT | 0x39))
        value = 0x39;
    // The low byte is the scan code, always 0..255, so only the upper bound needs a check. Codes
    // from 87 on, such as keypad Enter (156), type nothing.
    const int32_t code = value & 0xFF;
    if (code >= 87)
        return 0;
    const char plain = IsCharacterKey(code) ? PlainCharacter(code) : kUsPlain[code];
    if ((value & KEYMOD_SHIFT) == 0)
        return plain;
    // Shifted: a letter's capital, the US shifted character where the layout agrees with US,
    // else the plain character (the keymap names no shifted one).
    if (std::isalpha(static_cast<unsigned char>(plain)))
        return static_cast<char>(std::toupper(static_cast<unsigned char>(plain)));
    // If the layout gives '-' for code 53, where US has '/', Shift answers '-' and not '?'.
    return plain == kUsPlain[code] ? kUsShifted[code] : plain;
}

} // namespace qorv
