// The engine's last error: every engine and device operation that fails leaves its code and
// text here before it returns, and the game reads them back or receives them through an
// error callback filtered by a report level. Kept with the device, the lowest engine layer
// that reports through it.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t ZELK_LAST_ERROR_SIZE = 1064;

// Report levels of the error callback; any other level reports nothing.
enum zelkErrorLevel : int32_t
{
    ZELK_REPORT_ALL = -128,     // codes -1, -2 and -3
    ZELK_REPORT_WARNINGS = -64, // codes -1 and -2
    ZELK_REPORT_ERRORS = -32,   // code -1
    ZELK_REPORT_NOTHING = -16,  // the start value
};

using zelkErrorCallback = void (*)(int32_t code, const char* text);

// Stores the code and the formatted text, cut to fit the 1,064-byte buffer. The format is
// always a literal of the caller's: outside data goes in through "%s".
__attribute__((format(printf, 3, 4))) void ZelkSetLastError(const void* object, int32_t code,
                                                            const char* format, ...);
// Writes the code and copies the text (at most ZELK_LAST_ERROR_SIZE bytes with its zero),
// each only when its pointer is given.
void ZelkGetLastError(const void* object, int32_t* code, char* text);
// Empties the text and sets the code to 0; every engine object's constructor calls it.
void ZelkClearLastError(const void* object);
void ZelkSetErrorCallback(zelkErrorCallback callback, int32_t level);
// Hands the last error to the callback when the level admits its code.
void ZelkReportLastError(const void* object);
// Back to the start values: no error, no callback, level ZELK_REPORT_NOTHING (engine start-up).
void ZelkResetErrorState();
