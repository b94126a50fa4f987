// Bitmap fonts: the image loaded as a surface, its glyph grid read and its key colours made
// transparent, and (for quad fonts) the image copied into a power-of-two texture; on the null
// device the grid alone, read from the file.
#include "engine/device/zelkImageFile.h"
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileBuffer.h"
#include "engine/graphics/zelkFont.h"
#include "engine/graphics/zelkLoadFile.h"
#include "engine/graphics/zelkSurface.h"
#include "engine/graphics/zelkTexture.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

namespace
{

// The key colours sit in this row from the bottom, at these columns from the right.
constexpr int32_t kFontKeyRowFromBottom = 2;
constexpr int32_t kFontGridKey = 1;
constexpr int32_t kFontBackgroundKey = 2;
constexpr int32_t kFontEndKey = 3;
// The smallest image that holds the three key colours and a cell.
constexpr int32_t kFontSmallestSide = 3;
// A glyph's width and height are bytes: cells of at most 256 pixels a side; a cell holds its
// grid line and at least one pixel.
constexpr int32_t kFontLargestCell = 256;
constexpr int32_t kFontSmallestCell = 2;
constexpr uint32_t kFontAlpha1555 = 0x8000;

// The pixels of one font image, 16 or 32 bits each.
class FontPixels
{
public:
    FontPixels(void* pixels, int32_t width, int32_t format)
        : mBytes(static_cast<uint8_t*>(pixels)), mWidth(width),
          mSize(format == ZELK_FORMAT_X1R5G5B5 || format == ZELK_FORMAT_R5G6B5 ? 2 : 4)
    {
    }
    uint32_t Get(int32_t x, int32_t y) const
    {
        uint32_t value = 0;
        std::memcpy(&value, At(x, y), static_cast<size_t>(mSize));
        return value;
    }
    bool Wide() const { return mSize == 4; }

private:
    uint8_t* At(int32_t x, int32_t y) const
    {
        return mBytes + (static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x)) *
                            static_cast<size_t>(mSize);
    }
    uint8_t* mBytes;
    int32_t mWidth;
    int32_t mSize;
};

bool FontFormatKnown(int32_t format)
{
    switch (format)
    {
    case ZELK_FORMAT_X1R5G5B5:
    case ZELK_FORMAT_R5G6B5:
    case ZELK_FORMAT_R8G8B8:
    case ZELK_FORMAT_A8R8G8B8:
    case ZELK_FORMAT_X8R8G8B8:
        return true;
    default:
        return false;
    }
}

int32_t PowerOfTwoSide(int32_t side)
{
    return static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(std::max(side, 1))));
}

// Key colours become transparent (zero in 32 bits, the background key in 16); in X1R5G5B5
// every other pixel becomes opaque. The rows lie one after another, count pixels in all.
template <typename Pixel>
void ClearKeyColours(Pixel* pixels, size_t count, const uint32_t (&keys)[3], bool alpha1555)
{
    const auto grid = static_cast<Pixel>(keys[0]);
    const auto back = static_cast<Pixel>(keys[1]);
    const auto end = static_cast<Pixel>(keys[2]);
    const Pixel clear = sizeof(Pixel) == 4 ? Pixel{0} : alpha1555 ? static_cast<Pixel>(back & ~kFontAlpha1555) : back;
    for (size_t i = 0; i < count; ++i)
    {
        Pixel pixel;
        std::memcpy(&pixel, pixels + i, sizeof pixel);
        if (pixel == grid || pixel == back || pixel == end)
            pixel = clear;
        else if (alpha1555)
            pixel = static_cast<Pixel>(pixel | kFontAlpha1555);
        std::memcpy(pixels + i, &pixel, sizeof pixel);
    }
}

} // namespace

int32_t zelkFont::ReadCells(void* pixels, int32_t width, int32_t height, int32_t format, int32_t coordWidth,
                            int32_t coordHeight, uint32_t (&keys)[3])
{
    if (pixels == nullptr || !FontFormatKnown(format) || width < kFontSmallestSide || height < kFontSmallestSide)
    {
        ZelkSetLastError(this, -1, "Invalid bitmap font image %s", mName);
        return -1;
    }
    FontPixels image(pixels, width, format);
    const int32_t keyRow = height - kFontKeyRowFromBottom;
    const uint32_t gridKey = image.Get(width - kFontGridKey, keyRow);
    const uint32_t backKey = image.Get(width - kFontBackgroundKey, keyRow);
    const uint32_t endKey = image.Get(width - kFontEndKey, keyRow);
    keys[0] = gridKey;
    keys[1] = backKey;
    keys[2] = endKey;

    int32_t cellWidth = 0;
    for (int32_t x = 1; x < width && cellWidth == 0; ++x)
        cellWidth = image.Get(x, 1) == gridKey ? x : 0;
    int32_t cellHeight = 0;
    for (int32_t y = 1; y < height && cellHeight == 0; ++y)
        cellHeight = image.Get(1, y) == gridKey ? y : 0;
    if (cellWidth < kFontSmallestCell || cellHeight < kFontSmallestCell || cellWidth > kFontLargestCell ||
        cellHeight > kFontLargestCell)
    {
        ZelkSetLastError(this, -1, "Invalid bitmap font grid %s", mName);
        return -1;
    }
    mCellWidth = cellWidth;
    mCellHeight = cellHeight;
    mColumns = width / cellWidth;
    mRows = height / cellHeight;
    // More cells than the glyph table holds: the first 256 are used.
    const int32_t cells = std::min(mRows * mColumns, ZELK_FONT_GLYPHS);
    mEndChar = cells + ZELK_FONT_FIRST_CHAR;
    const float w = static_cast<float>(image.Wide() ? coordWidth : width);
    const float h = static_cast<float>(image.Wide() ? coordHeight : height);
    for (int32_t i = 0; i < cells; ++i)
    {
        const int32_t column = i % mColumns;
        const int32_t row = i / mColumns;
        zelkGlyph& glyph = mGlyphs[i];
        glyph = zelkGlyph{};
        const int32_t x = column * cellWidth + 1;
        const int32_t y = row * cellHeight + 1;
        int32_t glyphWidth = cellWidth - 1;
        for (int32_t offset = 0; offset < cellWidth - 1; ++offset)
        {
            if (image.Get(x + offset, y) == endKey)
            {
                glyphWidth = offset;
                break;
            }
        }
        glyph.x = static_cast<int16_t>(x);
        glyph.y = static_cast<int16_t>(y);
        glyph.width = static_cast<uint8_t>(glyphWidth);
        glyph.height = static_cast<uint8_t>(cellHeight - 1);
        glyph.u0 = static_cast<float>(x) / w;
        glyph.v0 = static_cast<float>(y) / h;
        if (image.Wide())
        {
            glyph.u1 = static_cast<float>((column + 1) * cellWidth) / w;
            glyph.v1 = static_cast<float>((row + 1) * cellHeight) / h;
        }
        else
        {
            glyph.u1 = static_cast<float>(x + glyphWidth) / w;
            glyph.v1 = static_cast<float>(y + cellHeight - 1) / h;
        }
    }

    if (image.Wide())
        mBackColor = 0xFF000000u;
    return 0;
}

int32_t zelkFont::ReadGrid(void* pixels, int32_t width, int32_t height, int32_t format, int32_t coordWidth,
                           int32_t coordHeight)
{
    uint32_t keys[3] = {};
    if (ReadCells(pixels, width, height, format, coordWidth, coordHeight, keys) != 0)
        return -1;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (format == ZELK_FORMAT_X1R5G5B5 || format == ZELK_FORMAT_R5G6B5)
        ClearKeyColours(static_cast<uint16_t*>(pixels), count, keys, format == ZELK_FORMAT_X1R5G5B5);
    else
        ClearKeyColours(static_cast<uint32_t*>(pixels), count, keys, false);
    return 0;
}

int32_t zelkFont::ReadGridOfFile(const char* file, zelkFileBuffer* bytes)
{
    // The null device holds no pixels: the grid comes from the file itself, so that texts
    // measure as they do on a screen, and the font draws nothing.
    mFlags &= ~uint32_t{ZELK_FONT_QUADS};
    zelkFileBuffer* buffer = bytes != nullptr ? bytes : ZelkLoadFile(this, file);
    zelkImage decoded;
    const bool read = buffer != nullptr && ZelkReadImage(buffer->data, static_cast<size_t>(buffer->size), decoded);
    if (buffer != nullptr)
        ZelkFreeFile(this, buffer);
    const int32_t format = decoded.info.format;
    if (!read || (format != ZELK_FORMAT_A8R8G8B8 && format != ZELK_FORMAT_X8R8G8B8 &&
                  format != ZELK_FORMAT_X1R5G5B5 && format != ZELK_FORMAT_R5G6B5))
    {
        ZelkSetLastError(this, -1, "Invalid bitmap font image %s", mName);
        return -1;
    }
    const int32_t width = decoded.info.width;
    const int32_t height = decoded.info.height;
    // The decoded pixels are thrown away: their key colours need not be cleared.
    uint32_t keys[3] = {};
    return ReadCells(decoded.pixels.data(), width, height, format, width, height, keys);
}

int32_t zelkFont::InitBitmap(const char* file, uint32_t textColor, uint32_t creationFlags)
{
    zelkGraphicsDevice* device = gZELK->mGDev;
    uint32_t surfaceFlags = ZELK_SURFACE_SYSTEM_SURFACE;
    if ((creationFlags & ZELK_FONT_VIDEO_IMAGE) != 0)
        surfaceFlags = (creationFlags & ZELK_FONT_ALPHA_TEXT) != 0 ? 0x1202u : 0x1002u;
    const zelkAdapterInfo* adapter = device->GetAdapter(device->GetCurrentAdapterIndex());
    if (adapter != nullptr && (adapter->mMaxTextureWidth <= 256 || adapter->mMaxTextureHeight <= 256))
        creationFlags &= ~uint32_t{ZELK_FONT_QUADS};
    const bool quads = (creationFlags & ZELK_FONT_QUADS) != 0;
    const int32_t format = quads ? ZELK_FORMAT_A8R8G8B8 : device->GetBestFormat(1);
    mFlags |= creationFlags;

    auto* image = new zelkSurface();
    mSurface = image;
    // On the null device the grid is read from the bytes the surface was made from: the file
    // is read once.
    const bool nullDevice = (device->mFlags & ZELK_DEVICE_NULL) != 0;
    zelkFileBuffer* bytes = nullptr;
    if (image->LoadFromFile(file, 0, 0, format, surfaceFlags, 0, nullDevice ? &bytes : nullptr) != 0)
    {
        if (bytes != nullptr)
            ZelkFreeFile(this, bytes);
        return -1;
    }
    if (nullDevice)
        return ReadGridOfFile(file, bytes);
    const uint32_t copy = (image->mFlags & ZELK_SURFACE_SYSTEM_SURFACE) != 0 ? ZELK_SURFACE_SYSTEM_SURFACE
                                                                             : ZELK_SURFACE_VIDEO_SURFACE;
    const int32_t width = image->mWidth;
    const int32_t height = image->mHeight;
    const int32_t textureWidth = quads ? PowerOfTwoSide(width) : width;
    const int32_t textureHeight = quads ? PowerOfTwoSide(height) : height;
    void* pixels = image->Lock(copy, 0, 0);
    const int32_t read = ReadGrid(pixels, width, height, image->mFormat, textureWidth, textureHeight);
    if (pixels != nullptr)
        image->Unlock(copy, 0, 0);
    if (read != 0)
        return -1;
    image->mFlags |= ZELK_SURFACE_COLOR_KEYED;
    image->mColorKey = mBackColor;
    if (!quads)
    {
        if ((creationFlags & ZELK_FONT_ALPHA_TEXT) == 0)
            mBackColor = 0xFFFFFFFFu;
        return 0;
    }

    char textureName[ZELK_FONT_NAME_SIZE + 4];
    std::snprintf(textureName, sizeof(textureName), "%sTEX", mName);
    if (ZelkCreateTexture(this, &mTexture, textureName, textureWidth, textureHeight, ZELK_FORMAT_A8R8G8B8, 1,
                          ZELK_SURFACE_SYSTEM_TEXTURE | ZELK_SURFACE_VIDEO_TEXTURE, 0) != 0)
        return -1;
    // A texture of that name made elsewhere is shared only when the image fits it.
    void* from = mTexture->mWidth >= width && mTexture->mHeight >= height && mTexture->mFormat == ZELK_FORMAT_A8R8G8B8
                     ? image->Lock(copy, 0, 0)
                     : nullptr;
    void* to = from != nullptr ? mTexture->Lock(ZELK_SURFACE_SYSTEM_TEXTURE, 0, 0) : nullptr;
    if (to != nullptr)
    {
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(static_cast<uint8_t*>(to) + static_cast<size_t>(y) * static_cast<size_t>(mTexture->mWidth) * 4,
                        static_cast<const uint8_t*>(from) + static_cast<size_t>(y) * static_cast<size_t>(width) * 4,
                        static_cast<size_t>(width) * 4);
        mTexture->Unlock(ZELK_SURFACE_SYSTEM_TEXTURE, 0, 0);
        mTexture->Refresh(ZELK_SURFACE_SYSTEM_TEXTURE, ZELK_SURFACE_VIDEO_TEXTURE);
    }
    if (from != nullptr)
        image->Unlock(copy, 0, 0);
    image->Release();
    delete image;
    mSurface = mTexture;
    mTexture->mFlags |= ZELK_SURFACE_COLOR_KEYED;
    mTexture->mColorKey = mBackColor;
    if (to == nullptr)
    {
        ZelkSetLastError(this, -1, "Error copying font image into texture %s", textureName);
        return -1;
    }
    mTextColor = textColor;
    mRenderFlags = (textColor & 0xFF000000u) != 0 ? ZELK_FONT_BLEND : 0;
    return 0;
}
