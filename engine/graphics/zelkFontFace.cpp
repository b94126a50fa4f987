// Fonts of a system face: the face found by its name with the font's weight and style, its
// characters 32 to 126 laid out and rasterised into a square texture of glyph rectangles (kept
// in the current folder as "<name>.dds" too), or, for the grid tool, every character from 32 up
// drawn into a bitmap-font grid image saved as "<name>.tga".
#include "engine/device/zelkImageFile.h"
#include "engine/device/zelkImageWriter.h"
#include "engine/device/zelkLastError.h"
#include "engine/device/zelkPixelFormat.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkFont.h"
#include "engine/graphics/zelkSurface.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/util/AtomicFile.h"
#include "engine/util/FileUtil.h"
#include "platform/DataPath.h"
#include "platform/FontFace.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace
{

// The face is asked for slightly taller than the font's height.
constexpr double kFaceHeightFactor = 1.045;
constexpr int32_t kFaceLastChar = 126;
constexpr int32_t kGridLastChar = 255;
constexpr int32_t kGridColumns = 10;
constexpr int32_t kGridRows = 23;
constexpr uint32_t kGridLineColour = 0xFFFF0000u;
constexpr uint32_t kGridMarkerColour = 0xFF00FF00u;
// A glyph's width and height are bytes.
constexpr int32_t kFaceLargestCell = 255;
// Pixels between two glyphs in the texture: this share of the cell height, each side.
constexpr float kFacePadShare = 0.3f;

uint32_t Rgb(uint32_t argb)
{
    return argb & 0x00FFFFFFu;
}

uint32_t Luminance(uint32_t pixel)
{
    const float l = 0.3f * static_cast<float>((pixel >> 16) & 0xFF) +
                    0.59f * static_cast<float>((pixel >> 8) & 0xFF) +
                    0.11f * static_cast<float>(pixel & 0xFF);
    return std::min(255u, static_cast<uint32_t>(l));
}

// The text colour over the background by the coverage, as an antialiased face draws it.
uint32_t Blend(uint32_t back, uint32_t text, uint32_t coverage)
{
    uint32_t out = 0;
    for (int32_t shift = 0; shift < 24; shift += 8)
    {
        const int32_t b = static_cast<int32_t>((back >> shift) & 0xFF);
        const int32_t t = static_cast<int32_t>((text >> shift) & 0xFF);
        const int32_t mixed = b + ((t - b) * static_cast<int32_t>(coverage) + 127) / 255;
        out |= static_cast<uint32_t>(mixed) << shift;
    }
    return out;
}

// The drawn text as texture pixels, by the creation flags: the background see-through, the text
// colour opaque and an antialiased edge as opaque as it is bright.
uint32_t FacePixel(uint32_t pixel, uint32_t back, uint32_t text, uint32_t creationFlags)
{
    const uint32_t rgb = Rgb(pixel);
    const bool grey = (creationFlags & ZELK_FONT_GREY_PIXELS) != 0;
    const bool black = !grey && (creationFlags & ZELK_FONT_BLACK_PIXELS) != 0;
    if (rgb == Rgb(back))
        return grey ? 0u : black ? 0x00FFFFFFu : rgb;
    if (rgb == Rgb(text))
        return grey ? 0xFFFFFFFFu : black ? 0xFF000000u : rgb | 0xFF000000u;
    const uint32_t l = Luminance(rgb);
    return grey ? l << 24 | l << 16 | l << 8 | l : black ? l << 24 : rgb | l << 24;
}

int32_t ScanningTextureSide(int32_t height)
{
    if (height <= 20)
        return 256;
    if (height <= 28)
        return 512;
    if (height <= 56)
        return 1024;
    return 2048;
}

int8_t Bearing(int32_t pixels)
{
    return static_cast<int8_t>(
        std::clamp<int32_t>(pixels, std::numeric_limits<int8_t>::min(), std::numeric_limits<int8_t>::max()));
}

// The text of a 32-bit image drawn through coverage: the coverage's pixels inside rect become
// the text colour over the background.
void ComposeRect(std::vector<uint32_t>& image, int32_t width, const std::vector<uint8_t>& coverage,
                 const platform::PixelRect& rect, uint32_t back, uint32_t text)
{
    for (int32_t y = rect.top; y < rect.bottom; ++y)
    {
        for (int32_t x = rect.left; x < rect.right; ++x)
        {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            image[at] = Blend(back, text, coverage[at]);
        }
    }
}

// Saves the 32-bit image through the one atomic writer; false with the last error set.
bool SaveFaceImage(const void* caller, const std::string& path, const std::vector<uint32_t>& pixels,
                   int32_t width, int32_t height, bool targa)
{
    zelkImage image;
    image.info = {0, width, height, ZELK_FORMAT_A8R8G8B8, 1, 1};
    image.pixels.resize(pixels.size() * sizeof(uint32_t));
    std::memcpy(image.pixels.data(), pixels.data(), image.pixels.size());
    const std::vector<uint8_t> bytes = targa ? ZelkWriteTGA(image, false) : ZelkWriteDDS(image);
    // The game makes the same fonts at every start: a file that already holds the picture is
    // left as it is rather than written and flushed to the disk again.
    std::error_code failed;
    const uintmax_t storedSize = std::filesystem::file_size(platform::ResolveDataPath(path), failed);
    std::vector<uint8_t> stored;
    if (!bytes.empty() && !failed && storedSize == bytes.size() && ReadWholeFile(path.c_str(), stored) &&
        stored == bytes)
        return true;
    std::string why;
    if (!bytes.empty() && AtomicFile::Save(path.c_str(), bytes.data(), bytes.size(), &why))
        return true;
    ZelkSetLastError(caller, -1, "Error saving font image %s: %s", path.c_str(), why.c_str());
    return false;
}

// Each name whose face was not found is said once, as a warning in the last error. It is not
// handed to the error callback: the game traces that, and fonts are made while a session runs
// too (the frame-rate counter's), when the trace must not be written.
void NoteFallback(const void* caller, const char* name)
{
    static std::set<std::string> sNamed;
    if (!sNamed.insert(name).second)
        return;
    ZelkSetLastError(caller, -2, "Font face %s is not installed: %s is used instead", name,
                     platform::kFallbackFontFamily);
}

// A face the game ships: a TrueType file named after the font ("<name>.TTF") on the engine's
// folders joins the installed faces before the face is looked for, so that the game's own faces
// need no installing.
void AddOwnFace(const char* name)
{
    zelkLocation found;
    const std::string file = std::string(name) + ".TTF";
    if (zelkFileLocator::Locate(false, true, file.c_str(), found) && !found.inArchive)
        platform::AddFontFile(platform::ResolveDataPath(found.diskPath));
}

} // namespace

int32_t zelkFont::InitFace(int32_t height, int32_t weight, uint32_t creationFlags)
{
    platform::FontFaceStyle style;
    const double faceHeight = std::trunc(static_cast<double>(height) * kFaceHeightFactor);
    style.height = static_cast<int32_t>(std::clamp(faceHeight, -1e9, 1e9));
    style.weight = weight;
    style.italic = (creationFlags & ZELK_FONT_ITALIC) != 0;
    style.underline = (creationFlags & ZELK_FONT_UNDERLINE) != 0;
    style.strikeOut = (creationFlags & ZELK_FONT_STRIKEOUT) != 0;
    AddOwnFace(mName);
    platform::FontFace face;
    std::string why;
    if (!face.Open(mName, style, why))
    {
        ZelkSetLastError(this, -1, "Win32 error creating font %s", mName);
        return -1;
    }
    mFlags |= creationFlags | ZELK_FONT_QUADS | ZELK_FONT_PIXEL_GLYPHS;
    const int32_t made = (creationFlags & ZELK_FONT_GRID_TOOL) != 0 ? RunGridTool(face, creationFlags)
                                                                    : Rasterise(face, creationFlags);
    if (made != 0)
        return -1;
    if (face.FellBack())
        NoteFallback(this, mName);
    if ((creationFlags & ZELK_FONT_ALPHA_TEXT) != 0 && (mTextColor & 0xFF000000u) != 0)
        mRenderFlags |= ZELK_FONT_BLEND;
    if ((creationFlags & ZELK_FONT_SPECULAR_TEXT) != 0)
        mDrawFlags |= ZELK_FONT_DRAW_SPECULAR;
    if ((creationFlags & ZELK_FONT_ALPHA_TEXT) != 0)
        mDrawFlags |= ZELK_FONT_DRAW_ALPHA_TEST;
    if ((creationFlags & ZELK_FONT_SHADOW_DARK) != 0)
        mShadowStrength = 191;
    else if ((creationFlags & ZELK_FONT_SHADOW_MEDIUM) != 0)
        mShadowStrength = 127;
    else if ((creationFlags & ZELK_FONT_SHADOW_LIGHT) != 0)
        mShadowStrength = 63;
    else
        mShadowStrength = 1;
    return 0;
}

int32_t zelkFont::Rasterise(platform::FontFace& face, uint32_t creationFlags)
{
    const int32_t side = ScanningTextureSide(mHeight);
    zelkGraphicsDevice* device = gZELK->mGDev;
    const zelkAdapterInfo* adapter = device->GetAdapter(device->GetCurrentAdapterIndex());
    const bool fits =
        adapter == nullptr || (adapter->mMaxTextureWidth >= side && adapter->mMaxTextureHeight >= side);
    auto refuse = [this]()
    {
        ZelkSetLastError(this, -1, "Error creating scanning texture for font %s", mName);
        return -1;
    };
    if (!fits)
        return refuse();

    // A glyph's size is a byte; a cell must fit the texture's width.
    mCellHeight = face.GetCellHeight();
    if (mCellHeight < 1 || mCellHeight > kFaceLargestCell)
        return refuse();
    platform::CharacterWidths widths[kFaceLastChar + 1];
    mCellWidth = 1;
    for (int32_t code = ZELK_FONT_FIRST_CHAR; code <= kFaceLastChar; ++code)
    {
        widths[code] = face.Measure(static_cast<uint8_t>(code));
        mCellWidth = std::max(mCellWidth, widths[code].Advance());
    }
    if (mCellWidth > kFaceLargestCell || mCellWidth > side)
        return refuse();

    // The layout: rows of glyphs, each padded on both sides; the texture must hold them all.
    const int32_t pad = static_cast<int32_t>(std::ceil(kFacePadShare * static_cast<float>(mCellHeight)));
    std::vector<uint8_t> coverage(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
    const platform::CoverageImage target{coverage.data(), side, side};
    std::vector<platform::PixelRect> rects;
    int32_t x = 0;
    int32_t y = 0;
    for (int32_t code = ZELK_FONT_FIRST_CHAR; code <= kFaceLastChar; ++code)
    {
        const platform::CharacterWidths& abc = widths[code];
        // A face's advance may be negative; the layout only moves forward.
        const int32_t cx = std::max(abc.Advance(), 0);
        if (side < x + mCellWidth)
        {
            y += mCellHeight + 1;
            x = 0;
        }
        if (y + mCellHeight > side)
            return refuse();
        const int32_t width = std::min(cx + (abc.c < 0 ? -abc.c : 0), side - x);
        const platform::PixelRect rect{x, y, x + std::max(width, 0), y + mCellHeight};
        face.Draw(static_cast<uint8_t>(code), x, y, target, rect);
        rects.push_back(rect);
        zelkGlyph& glyph = mGlyphs[code - ZELK_FONT_FIRST_CHAR];
        glyph = zelkGlyph{};
        glyph.x = static_cast<int16_t>(x);
        glyph.y = static_cast<int16_t>(y);
        glyph.width = static_cast<uint8_t>(std::clamp(width, 0, 255));
        glyph.height = static_cast<uint8_t>(mCellHeight);
        glyph.a = Bearing(abc.a);
        glyph.c = Bearing(abc.c);
        const float s = static_cast<float>(side);
        glyph.u0 = static_cast<float>(x) / s;
        glyph.v0 = static_cast<float>(y) / s;
        glyph.u1 = static_cast<float>(x + glyph.width) / s;
        glyph.v1 = static_cast<float>(y + mCellHeight) / s;
        x += cx + 2 * pad;
    }
    mColumns = side / mCellWidth;
    mRows = side / mCellHeight;
    mEndChar = kFaceLastChar + 1;

    // Each glyph's rectangle is the text over its background; the rest of the picture is empty.
    std::vector<uint32_t> drawn(coverage.size(), 0);
    for (const platform::PixelRect& rect : rects)
        ComposeRect(drawn, side, coverage, rect, mBackColor, mTextColor);
    for (uint32_t& pixel : drawn)
        pixel = FacePixel(pixel, mBackColor, mTextColor, creationFlags);

    if (ZelkCreateTexture(this, &mTexture, mName, side, side, ZELK_FORMAT_A8R8G8B8, 1,
                          ZELK_SURFACE_SYSTEM_TEXTURE | ZELK_SURFACE_VIDEO_TEXTURE, 0) != 0)
        return refuse();
    mSurface = mTexture;
    // A texture of the name made elsewhere serves only when it is the size and format needed.
    void* to =
        mTexture->mWidth == side && mTexture->mHeight == side && mTexture->mFormat == ZELK_FORMAT_A8R8G8B8
            ? mTexture->Lock(ZELK_SURFACE_SYSTEM_TEXTURE, 0, 0)
            : nullptr;
    if (to == nullptr)
        return refuse();
    std::memcpy(to, drawn.data(), drawn.size() * sizeof(uint32_t));
    mTexture->Unlock(ZELK_SURFACE_SYSTEM_TEXTURE, 0, 0);
    mTexture->Refresh(ZELK_SURFACE_SYSTEM_TEXTURE, ZELK_SURFACE_VIDEO_TEXTURE);

    // The dump is for a look at the rasterised face: a font is usable without it (its failure
    // stays in the last error).
    SaveFaceImage(this, std::string(mName) + ".dds", drawn, side, side, false);
    return 0;
}

int32_t zelkFont::RunGridTool(platform::FontFace& face, uint32_t creationFlags)
{
    // A bitmap font's cells are at most 256 pixels a side, grid line included.
    auto refuse = [this]()
    {
        ZelkSetLastError(this, -1, "Error creating font grid %s", mName);
        return -1;
    };
    mCellHeight = face.GetCellHeight();
    if (mCellHeight < 1 || mCellHeight > kFaceLargestCell)
        return refuse();
    platform::CharacterWidths widths[kGridLastChar + 1];
    mCellWidth = 1;
    for (int32_t code = ZELK_FONT_FIRST_CHAR; code <= kGridLastChar; ++code)
    {
        widths[code] = face.Measure(static_cast<uint8_t>(code));
        mCellWidth = std::max(mCellWidth, widths[code].Advance());
    }
    if (mCellWidth > kFaceLargestCell)
        return refuse();
    const int32_t cellWidth = mCellWidth;
    const int32_t cellHeight = mCellHeight;
    const int32_t width = cellWidth * kGridColumns + kGridColumns + 1;
    const int32_t height = cellHeight * kGridRows + kGridRows + 1;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint32_t> image(count, Rgb(mBackColor));
    std::vector<uint8_t> coverage(count, 0);
    const platform::CoverageImage target{coverage.data(), width, height};
    for (int32_t line = 0; line <= kGridRows; ++line)
        std::fill_n(image.begin() + static_cast<ptrdiff_t>(line) * (cellHeight + 1) * width, width,
                    kGridLineColour);
    for (int32_t y = 0; y < height; ++y)
    {
        for (int32_t line = 0; line <= kGridColumns; ++line)
            image[static_cast<size_t>(y) * static_cast<size_t>(width) +
                  static_cast<size_t>(line * (cellWidth + 1))] = kGridLineColour;
    }
    for (int32_t code = ZELK_FONT_FIRST_CHAR; code <= kGridLastChar; ++code)
    {
        const int32_t cell = code - ZELK_FONT_FIRST_CHAR;
        const int32_t left = (cell % kGridColumns) * (cellWidth + 1) + 1;
        const int32_t top = (cell / kGridColumns) * (cellHeight + 1) + 1;
        const platform::CharacterWidths& abc = widths[code];
        const int32_t pen = left + std::max(0, -abc.a);
        const platform::PixelRect rect{left, top, left + cellWidth, top + cellHeight};
        face.Draw(static_cast<uint8_t>(code), pen, top, target, rect);
        ComposeRect(image, width, coverage, rect, mBackColor, mTextColor);
        const int32_t marker = pen + abc.Advance();
        if (marker < left + cellWidth)
            image[static_cast<size_t>(top) * static_cast<size_t>(width) + static_cast<size_t>(marker)] =
                kGridMarkerColour;
    }
    image[static_cast<size_t>(height - 2) * static_cast<size_t>(width) + static_cast<size_t>(width - 3)] =
        kGridMarkerColour;
    for (uint32_t& pixel : image)
        pixel = FacePixel(pixel, mBackColor, mTextColor, creationFlags);
    return SaveFaceImage(this, std::string(mName) + ".tga", image, width, height, true) ? 0 : -1;
}
