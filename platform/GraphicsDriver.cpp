/*
 * Turns a driver result code into its Direct3D symbolic name or a readable sentence, both taken
 * from one table that the code itself indexes.
 */
#include "platform/GraphicsDriver.h"

namespace platform
{

namespace
{

// Both pointers refer to string literals, so callers may keep them and must not free them.
struct GraphicsResultText
{
    const char* name;
    const char* description;
};

// In the order of GraphicsResult.
const GraphicsResultText kGraphicsResultTexts[GRAPHICS_RESULT_MAXIMUM] = {
    {"D3D_OK", "No error occurred."},
    {"D3DERR_OUTOFVIDEOMEMORY", "Out of video memory."},
    {"E_OUTOFMEMORY", "Ran out of memory."},
    {"D3DERR_INVALIDCALL", "Invalid call."},
    {"D3DERR_NOTAVAILABLE", "The requested format or feature is not available."},
    {"D3DERR_DEVICELOST", "The device is lost and cannot be reset yet."},
    {"D3DERR_DEVICENOTRESET", "The device is lost and can be reset."},
    {"D3DERR_DRIVERINTERNALERROR", "Internal driver error."},
    {"D3DERR_WASSTILLDRAWING", "The device was still drawing."},
};

} // namespace

const char* GraphicsResultName(int32_t result)
{
    // The code is signed, so both ends are checked before indexing: 4 gives "D3DERR_NOTAVAILABLE",
    // while -1 and 9 give "Unknown".
    return result >= 0 && result < GRAPHICS_RESULT_MAXIMUM ? kGraphicsResultTexts[result].name : "Unknown";
}

const char* GraphicsResultDescription(int32_t result)
{
    return result >= 0 && result < GRAPHICS_RESULT_MAXIMUM ? kGraphicsResultTexts[result].description
                                                            : "Unknown error.";
}

} // namespace platform
