/*
 * Keeps a texture and a four-corner polygon as a pair and changes the rectangle by reading corners
 * back from the polygon and writing all four again. No position, size or colour is stored beside
 * the polygon, so its vertices are the only record of them. Create must succeed before the setters
 * have any effect; until then they return at once and Draw gives 1.
 */
#include "app/hud/ScreenQuad.h"

#include "app/core/Trace.h"
#include "engine/graphics/zelkPolygon.h"
#include "engine/graphics/zelkTexture.h"
#include "framework/DialogAssert.h"

namespace qorv
{

namespace
{

constexpr uint32_t kQuadTextureLoadFlags = 0x80004;
constexpr uint32_t kQuadDrawFlags = 32;
constexpr uint32_t kQuadTextureFlags = 3136;

} // namespace

ScreenQuad& ScreenQuad::Create(const char* texture)
{
    DIALOG_ASSERT_TEXT(texture != nullptr, "texture != 0");
    // Whatever an earlier Create made is released first, so a quad can be created again, and a
    // null name leaves it empty.
    Destroy();
    if (texture == nullptr)
        return *this;
    if (ZelkLoadTexture(this, &mTexture, texture, 0, 0, 0, 0, 0, kQuadTextureLoadFlags, 0) != 0)
    {
        TRACE_LINE(TRACE_ERROR, "Screen quad image %s could not be loaded", texture);
        // A failed load may still have handed back a texture, which is released here so that the
        // quad ends with neither part.
        if (mTexture != nullptr)
            ZelkReleaseTexture(this, mTexture);
        mTexture = nullptr;
        return *this;
    }
    CreatePolygon(this, &mPolygon, ZELK_POLYGON_SCREEN, nullptr, kQuadDrawFlags, kQuadTextureFlags);
    DIALOG_ASSERT_TEXT(mPolygon != nullptr, "m_polygon != 0");
    if (mPolygon == nullptr)
        return *this;
    mPolygon->SetTexture(mTexture);
    // The corners need valid values before SetPosition and SetSize, since both read them back. The
    // rectangle starts with no size and gets the texture's size below.
    SetQuadCorners(mPolygon, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0);
    SetPosition(0.0f, 0.0f);
    SetSize(static_cast<float>(mTexture->mWidth), static_cast<float>(mTexture->mHeight));
    return *this;
}

void SetQuadCorners(zelkPolygon* polygon, float left, float top, float width, float height, float depth,
                    uint32_t colour)
{
    polygon->SetScreenVertex(0, left, top, depth, 0.0f, 0.0f, colour);
    polygon->SetScreenVertex(1, left, top + height, depth, 0.0f, 1.0f, colour);
    polygon->SetScreenVertex(2, left + width, top + height, depth, 1.0f, 1.0f, colour);
    polygon->SetScreenVertex(3, left + width, top, depth, 1.0f, 0.0f, colour);
}

void ScreenQuad::SetPosition(float x, float y)
{
    if (mPolygon == nullptr)
        return;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    uint32_t colour = 0;
    // Corners 0 and 2 are opposite, so their difference is the size. With left -0.5 and right
    // 99.5, a move to x = 10 keeps the width of 100 and puts the left edge at 9.5.
    mPolygon->GetVertex(0, &left, &top, nullptr, nullptr, nullptr, &colour);
    mPolygon->GetVertex(2, &right, &bottom, nullptr, nullptr, nullptr, nullptr);
    SetQuadCorners(mPolygon, x - 0.5f, y - 0.5f, right - left, bottom - top, 1.0f, colour);
}

void ScreenQuad::SetSize(float width, float height)
{
    if (mPolygon == nullptr)
        return;
    float left = 0.0f;
    float top = 0.0f;
    uint32_t colour = 0;
    mPolygon->GetVertex(0, &left, &top, nullptr, nullptr, nullptr, &colour);
    SetQuadCorners(mPolygon, left, top, width, height, 1.0f, colour);
}

void ScreenQuad::SetScale(float scaleX, float scaleY)
{
    if (mPolygon == nullptr)
        return;
    // The scales apply to the texture's size, not the present one, so setting 0.5 twice still
    // gives half. A polygon exists only once the texture is loaded, so mTexture is not null here.
    SetSize(static_cast<float>(mTexture->mWidth) * scaleX, static_cast<float>(mTexture->mHeight) * scaleY);
}

void ScreenQuad::SetColour(uint32_t colour)
{
    if (mPolygon != nullptr)
        mPolygon->SetColor(colour);
}

int32_t ScreenQuad::Draw()
{
    return mPolygon != nullptr ? mPolygon->Draw(nullptr, nullptr) : 1;
}

void ScreenQuad::Destroy()
{
    ReleaseQuad(this, mPolygon, mTexture);
}

void ReleaseQuad(const void* owner, zelkPolygon*& polygon, zelkTexture*& texture)
{
    // The polygon goes before the texture it shows. Both pointers end null, so a second call does
    // nothing.
    if (polygon != nullptr)
        DestroyPolygon(owner, polygon);
    polygon = nullptr;
    if (texture != nullptr)
        ZelkReleaseTexture(owner, texture);
    texture = nullptr;
}

} // namespace qorv
