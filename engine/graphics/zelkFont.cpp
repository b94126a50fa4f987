/*
 * Measures and draws text from a font whose glyphs, cell sizes and image have already been filled
 * in, and gives the image back at the end. DrawTextScaled turns fractions into pixels for
 * DrawText, which checks the target and device and picks quads or blits by mFlags. Both drawing
 * paths and GetTextExtent skip the bytes Drawable refuses and step by Advance, but each rounds the
 * pen in its own way. The quad path builds its vertices in one array shared by all fonts, so two
 * strings must not be built at once.
 */
#include "engine/graphics/zelkFont.h"

#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkSurface.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/graphics/zelkView.h"

#include <algorithm>
#include <cstring>

namespace
{

// The engine's text array: every string's quads are written here and drawn from here.
constexpr int32_t kFontQuadVertices = 1024;
constexpr int32_t kFontVerticesPerCharacter = 6;
zelkScreenVertex sFontQuads[kFontQuadVertices];

// Types 0-4 of SetShadow.
constexpr int32_t kFontShadowStrengths[] = {191, 127, 63, 0, 8};

// Adds half and cuts the fraction, so from zero up 2.4 gives 2 and 2.5 gives 3.
int32_t RoundedFontPixels(float value)
{
    return static_cast<int32_t>(value + 0.5f);
}

} // namespace

zelkFont::zelkFont()
{
    ZelkClearLastError(this);
}

zelkFont::~zelkFont()
{
    Release();
}

void zelkFont::Release()
{
    // The texture is tested first because a quad font's mSurface is the same object as mTexture;
    // deleting it as a surface too would free it twice. Clearing both pointers lets the destructor
    // call this again after an explicit release.
    if (mTexture != nullptr)
    {
        // Engine release may have freed the textures first.
        if (ZelkIsTextureRegistered(mTexture))
            ZelkReleaseTexture(this, mTexture);
    }
    else if (mSurface != nullptr)
    {
        mSurface->Release();
        delete mSurface;
    }
    mTexture = nullptr;
    mSurface = nullptr;
}

void zelkFont::SetColor(uint32_t argb)
{
    mTextColor = argb;
    mRenderFlags = (argb & 0xFF000000u) != 0 ? ZELK_FONT_BLEND : mRenderFlags & ~ZELK_FONT_BLEND;
}

// The value is stored even when the type is out of range and the strength stays as it was.
void zelkFont::SetShadow(uint32_t value, int32_t type)
{
    mShadowValue = value;
    if (type >= 0 && type < static_cast<int32_t>(std::size(kFontShadowStrengths)))
        mShadowStrength = kFontShadowStrengths[type];
}

float zelkFont::Advance(const zelkGlyph& glyph, bool roundEach) const
{
    if ((mFlags & ZELK_FONT_PIXEL_GLYPHS) == 0)
    {
        const float advance = mScaleX * static_cast<float>(glyph.width);
        return roundEach ? static_cast<float>(RoundedFontPixels(advance)) : advance;
    }
    // Rasterise widens a glyph by a negative c, and adding c here takes that back: an advance of
    // 10 with c = -2 is stored as width 12, and 12 - 2 + 1 steps 11 pixels.
    const int32_t pixels = glyph.c + glyph.width + 1;
    return roundEach ? static_cast<float>(RoundedFontPixels(mScaleX * static_cast<float>(pixels)))
                     : static_cast<float>(pixels);
}

int32_t zelkFont::GetTextExtent(const char* text, int32_t* width, int32_t* height, uint32_t flags) const
{
    if (height != nullptr)
        *height = (flags & ZELK_TEXT_UNSCALED_HEIGHT) != 0
                      ? mCellHeight - 2
                      : static_cast<int32_t>(static_cast<float>(mCellHeight - 2) * mScaleY);
    const bool roundEach = (flags & ZELK_TEXT_ROUND_EACH) != 0;
    float sum = 0.0f;
    // Null text measures as empty: width 0, result 0. The result counts skipped characters too.
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    for (size_t i = 0; i < length; ++i)
    {
        const auto code = static_cast<uint8_t>(text[i]);
        if (!Drawable(code))
            continue;
        const float advance = Advance(Glyph(code), roundEach);
        // For grid fonts the running sum is whole before each step, so three advances of 2.4 give
        // 2, 4 and 6, not 7.2.
        if (roundEach || (mFlags & ZELK_FONT_PIXEL_GLYPHS) != 0)
            sum += advance;
        else
            sum = static_cast<float>(RoundedFontPixels(sum + advance));
    }
    if (width != nullptr)
        *width = static_cast<int32_t>(sum);
    return static_cast<int32_t>(length);
}

int32_t zelkFont::DrawText(const char* text, float x, float y, zelkSurface* target, uint32_t)
{
    if (text == nullptr || text[0] == '\0')
        return -2;
    if (target == nullptr)
        target = gZELK->mBackBuffer;
    // Either one of the two video flags is enough.
    if (target == nullptr || gZELK->mGDev == nullptr ||
        (target->mFlags & (ZELK_SURFACE_VIDEO_SURFACE | ZELK_SURFACE_VIDEO_TEXTURE)) == 0)
        return -1;
    if ((mFlags & ZELK_FONT_QUADS) != 0)
        DrawQuads(text, x, y, target);
    else
        DrawBlits(text, x, y, target);
    return 0;
}

int32_t zelkFont::DrawTextScaled(const char* text, float fx, float fy, zelkSurface* target, uint32_t flags)
{
    // The size comes from the same surface DrawText will choose; with neither surface it is 0 and
    // DrawText returns -1.
    const zelkSurface* sized = target != nullptr ? target : gZELK->mBackBuffer;
    const int32_t width = sized != nullptr ? sized->mWidth : 0;
    const int32_t height = sized != nullptr ? sized->mHeight : 0;
    return DrawText(text, static_cast<float>(RoundedFontPixels(static_cast<float>(width) * fx)),
                    static_cast<float>(RoundedFontPixels(static_cast<float>(height) * fy)), target, flags);
}

void zelkFont::DrawQuads(const char* text, float x, float y, zelkSurface* target)
{
    zelkGraphicsDevice* device = gZELK->mGDev;
    zelkView view;
    const bool ownView = static_cast<zelkSurfaceData*>(target) != device->GetScreenMode();
    if (ownView)
    {
        view.Reset("FONTVIEW", nullptr);
        view.SetRenderTarget(target);
        view.SetClipPlanes(0.1f, 1.0f);
        view.Apply(ZELK_APPLY_CAMERA | ZELK_APPLY_PROJECTION | ZELK_APPLY_VIEWPORT | ZELK_APPLY_TARGET |
                   ZELK_APPLY_ORTHOGRAPHIC | ZELK_APPLY_CONSTANTS);
    }
    const bool pixelGlyphs = (mFlags & ZELK_FONT_PIXEL_GLYPHS) != 0;
    // Grid characters all share one quad size, the cell less a pixel each way, then scaled: a
    // 17-pixel cell at scale 2 gives 32. Their glyph width only moves the pen.
    const float cellWidth = static_cast<float>(mCellWidth - 1) * mScaleX;
    const float cellHeight = static_cast<float>(mCellHeight - 1) * mScaleY;
    int32_t count = 0;
    auto flush = [&]()
    {
        // A full batch is 170 characters, 1,020 vertices or 340 triangles. The count is 0 here
        // when nothing was drawable or the loop has just flushed a full batch.
        if (count > 0)
            device->DrawUserPrimitives(sFontQuads, mShader, mSurface, mRenderFlags, mDrawFlags, mShadowStrength,
                                       std::min(count, kFontQuadVertices - 1) / 3,
                                       static_cast<int32_t>(sizeof(zelkScreenVertex)));
        count = 0;
    };
    for (const char* c = text; *c != '\0'; ++c)
    {
        const auto code = static_cast<uint8_t>(*c);
        if (!Drawable(code))
            continue;
        const zelkGlyph& glyph = Glyph(code);
        const float w = pixelGlyphs ? static_cast<float>(glyph.width) : cellWidth;
        const float h = pixelGlyphs ? static_cast<float>(glyph.height) : cellHeight;
        // At x = 10 the quad starts at 9.5, so where pixel centres lie on whole coordinates its
        // edges fall between pixels.
        const float left = x - 0.5f;
        const float top = y - 0.5f;
        // The two triangles written in place (a copy through a local array cost a third of
        // a long text's drawing).
        zelkScreenVertex* corner = sFontQuads + count;
        // Both triangles run the same way round and share the diagonal from top left to bottom
        // right.
        corner[0] = {left, top, 0.0f, 1.0f, mTextColor, glyph.u0, glyph.v0};
        corner[1] = {left, top + h, 0.0f, 1.0f, mTextColor, glyph.u0, glyph.v1};
        corner[2] = {left + w, top + h, 0.0f, 1.0f, mTextColor, glyph.u1, glyph.v1};
        corner[3] = corner[2];
        corner[4] = {left + w, top, 0.0f, 1.0f, mTextColor, glyph.u1, glyph.v0};
        corner[5] = corner[0];
        count += kFontVerticesPerCharacter;
        x += Advance(glyph, false);
        // Long strings go in batches, so the text array never overflows.
        if (count == ZELK_FONT_BATCH_CHARACTERS * kFontVerticesPerCharacter)
            flush();
    }
    flush();
    // The view is a local, so the device must not keep pointing to it after the return.
    if (ownView && device->mCurrentView == &view)
        device->mCurrentView = nullptr;
}

void zelkFont::DrawBlits(const char* text, float x, float y, zelkSurface* target)
{
    for (const char* c = text; *c != '\0'; ++c)
    {
        const auto code = static_cast<uint8_t>(*c);
        if (!Drawable(code))
            continue;
        const zelkGlyph& glyph = Glyph(code);
        // A glyph without width, or a font without a surface, draws nothing but still moves the
        // pen.
        if (glyph.width > 0 && mSurface != nullptr)
        {
            const bool pixelGlyphs = (mFlags & ZELK_FONT_PIXEL_GLYPHS) != 0;
            const float scaleX = pixelGlyphs ? 1.0f : mScaleX;
            const float scaleY = pixelGlyphs ? 1.0f : mScaleY;
            mSurface->Blit(glyph.x, glyph.y + 1, target, static_cast<int32_t>(x), static_cast<int32_t>(y), glyph.width,
                           glyph.height, static_cast<int32_t>(static_cast<float>(glyph.width) * scaleX),
                           static_cast<int32_t>(static_cast<float>(glyph.height) * scaleY), 0);
        }
        // The pen is cut to a whole pixel after each character: from 10, advances of 2.6 give 12,
        // then 14. The quad path keeps the fractions.
        x = static_cast<float>(static_cast<int32_t>(x + Advance(glyph, false)));
    }
}
