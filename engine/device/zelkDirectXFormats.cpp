// The hardware device's translation between engine format codes and platform formats.
#include "engine/device/zelkDirectX.h"

#include "framework/DialogAssert.h"
#include "platform/GraphicsDriver.h"

using namespace platform;

namespace
{

// Translates pixel formats both ways through two fixed tables, scanned from the top until the
// first match. GetFormatBits goes from platform format to engine code and depth, GetD3DFormat from
// code and depth to platform format. GetBestFormat chains them to turn the display mode into a
// render-target code. The two directions are not exact inverses, since several platform formats
// share one code.
struct FormatRow
{
    uint32_t platform;
    // Block formats carry 1 here as a marker, not a real depth, whereas kCodeRows gives them 0.
    int32_t bits;
    int32_t code;
};

// GetFormatBits' table; A1R5G5B5 and A8P8 read as the codes of their plain twins.
const FormatRow kFormatRows[] = {
    {GFMT_R8G8B8, 24, ZELK_FORMAT_R8G8B8},     {GFMT_A8R8G8B8, 32, ZELK_FORMAT_A8R8G8B8},
    {GFMT_X8R8G8B8, 32, ZELK_FORMAT_X8R8G8B8}, {GFMT_R5G6B5, 16, ZELK_FORMAT_R5G6B5},
    {GFMT_X1R5G5B5, 16, ZELK_FORMAT_X1R5G5B5}, {GFMT_A1R5G5B5, 16, ZELK_FORMAT_X1R5G5B5},
    {GFMT_A4R4G4B4, 16, ZELK_FORMAT_A4R4G4B4}, {GFMT_A8P8, 8, ZELK_FORMAT_P8},
    {GFMT_P8, 8, ZELK_FORMAT_P8},              {GFMT_DXT1, 1, ZELK_FORMAT_DXT1},
    {GFMT_DXT2, 1, ZELK_FORMAT_DXT2},          {GFMT_DXT3, 1, ZELK_FORMAT_DXT3},
    {GFMT_DXT4, 1, ZELK_FORMAT_DXT4},          {GFMT_DXT5, 1, ZELK_FORMAT_DXT5},
};

// GetD3DFormat's table: code, platform format and the depth it maps at (0: block formats,
// which map at any depth).
struct CodeRow
{
    int32_t code;
    uint32_t platform;
    int32_t bits;
};

const CodeRow kCodeRows[] = {
    {ZELK_FORMAT_A8R8G8B8, GFMT_A8R8G8B8, 32}, {ZELK_FORMAT_X8R8G8B8, GFMT_X8R8G8B8, 32},
    {ZELK_FORMAT_R8G8B8, GFMT_R8G8B8, 24},     {ZELK_FORMAT_R5G6B5, GFMT_R5G6B5, 16},
    {ZELK_FORMAT_X1R5G5B5, GFMT_A1R5G5B5, 16}, {ZELK_FORMAT_A4R4G4B4, GFMT_A4R4G4B4, 16},
    {ZELK_FORMAT_P8, GFMT_P8, 8},              {ZELK_FORMAT_DXT1, GFMT_DXT1, 0},
    {ZELK_FORMAT_DXT2, GFMT_DXT2, 0},          {ZELK_FORMAT_DXT3, GFMT_DXT3, 0},
    {ZELK_FORMAT_DXT4, GFMT_DXT4, 0},          {ZELK_FORMAT_DXT5, GFMT_DXT5, 0},
};

} // namespace

// An unlisted format yields 0 bits and ZELK_FORMAT_NONE. Either output may be null when the caller
// wants only the other.
void zelkDirectX::GetFormatBits(uint32_t format, int32_t* bits, int32_t* code)
{
    int32_t foundBits = 0;
    int32_t foundCode = ZELK_FORMAT_NONE;
    for (const FormatRow& row : kFormatRows)
    {
        if (row.platform == format)
        {
            foundBits = row.bits;
            foundCode = row.code;
            break;
        }
    }
    if (bits != nullptr)
        *bits = foundBits;
    if (code != nullptr)
        *code = foundCode;
}

// Returns 0 whether or not a row matched, and writes the output only on a match, so the caller
// must preset it to recognise a miss.
int32_t zelkDirectX::GetD3DFormat(uint32_t* out, int32_t code, int32_t bits)
{
    DIALOG_ASSERT_TEXT(out != nullptr, "f");
    if (out == nullptr)
        return 0;
    for (const CodeRow& row : kCodeRows)
    {
        // A depth of 0 on either side matches anything. Code R5G6B5 with 0 or 16 matches, but with
        // 32 it leaves the output alone.
        if (row.code == code && (bits == 0 || row.bits == 0 || row.bits == bits))
        {
            *out = row.platform;
            break;
        }
    }
    return 0;
}

// Picks from the render-target list that has the mode's depth. Any depth other than 16 or 32, or a
// purpose outside 1 to 4, gives ZELK_FORMAT_NONE.
int32_t zelkDirectX::GetBestFormat(int32_t purpose)
{
    uint32_t mode = GFMT_UNKNOWN;
    GetD3DFormat(&mode, mModeFormat, 0);
    int32_t bits = 0;
    GetFormatBits(mode, &bits, nullptr);
    const uint32_t* formats = bits == 32 ? mRenderTargetFormats32 : bits == 16 ? mRenderTargetFormats16 : nullptr;
    if (formats == nullptr || purpose < 1 || purpose > 4)
        return ZELK_FORMAT_NONE;
    int32_t code = ZELK_FORMAT_NONE;
    // Purposes 1 and 4 share entry 0, purpose 2 takes entry 1 and purpose 3 entry 2. In a 16-bit
    // mode, purpose 3 thus reads mRenderTargetFormats16[2].
    GetFormatBits(formats[purpose == 2 ? 1 : purpose == 3 ? 2 : 0], nullptr, &code);
    return code;
}
