#include "app/render/Sprite2D.h"

#include "app/render/VidMan.h"
#include "engine/graphics/zelkFont.h"
#include "engine/graphics/zelkPolygon.h"
#include "engine/graphics/zelkTexture.h"

#include <cmath>
#include <cstring>

namespace qorv
{

namespace
{

constexpr uint32_t kSpriteDrawFlags = 32;
constexpr uint32_t kSpriteTextureFlags = 3136;
constexpr uint32_t kSpriteLoadFlags = 516;
constexpr uint32_t kSpriteTextFlags = 64;
constexpr size_t kSpriteTextLimit = 127;

} // namespace

int32_t Sprite2D::Create(uint32_t colour, const char* texture, int32_t x, int32_t y, int32_t depth, int32_t width,
                         int32_t height, int32_t anchor)
{
    Release();
    if (texture != nullptr && texture[0] != '\0' &&
        ZelkLoadTexture(this, &mTexture, texture, 0, 0, 0, 0, 0, kSpriteLoadFlags, 0) != 0)
    {
        Release();
        return 1;
    }
    if (CreatePolygon(this, &mPolygon, ZELK_POLYGON_SCREEN, mTexture, kSpriteDrawFlags, kSpriteTextureFlags) != 0)
    {
        Release();
        return 1;
    }
    mWidth = width;
    mHeight = height;
    mColour = colour;
    SetPosition(x, y, depth, anchor);
    return 0;
}

int32_t Sprite2D::CreateNamed(const char* name, uint32_t colour, const char* texture, float x, float y, float depth,
                              float width, float height, int32_t anchor)
{
    mName = name != nullptr ? name : "";
    const auto screenW = static_cast<float>(gVidMan.GetScreenWidth());
    const auto screenH = static_cast<float>(gVidMan.GetScreenHeight());
    return Create(colour, texture, static_cast<int32_t>(std::lround(x * screenW)),
                  static_cast<int32_t>(std::lround(y * screenH)), static_cast<int32_t>(std::lround(depth)),
                  static_cast<int32_t>(std::lround(width * screenW)), static_cast<int32_t>(std::lround(height * screenH)),
                  anchor);
}

void Sprite2D::Release()
{
    if (mPolygon != nullptr)
        DestroyPolygon(this, mPolygon);
    mPolygon = nullptr;
    if (mTexture != nullptr)
        ZelkReleaseTexture(this, mTexture);
    mTexture = nullptr;
}

void Sprite2D::SetPosition(int32_t x, int32_t y, int32_t depth, int32_t anchor)
{
    const int32_t halfW = mWidth / 2;
    const int32_t halfH = mHeight / 2;
    switch (anchor)
    {
    case SPRITE_TOP_RIGHT: x -= mWidth; break;
    case SPRITE_TOP_CENTRE: x -= halfW; break;
    case SPRITE_BOTTOM_LEFT: y -= mHeight; break;
    case SPRITE_BOTTOM_RIGHT: x -= mWidth, y -= mHeight; break;
    case SPRITE_BOTTOM_CENTRE: x -= halfW, y -= mHeight; break;
    case SPRITE_MIDDLE_LEFT: y -= halfH; break;
    case SPRITE_MIDDLE_RIGHT: x -= mWidth, y -= halfH; break;
    case SPRITE_CENTRE: x -= halfW, y -= halfH; break;
    default: break;
    }
    mX = x;
    mY = y;
    mDepth = depth;
    if (mPolygon == nullptr)
        return;
    const auto left = static_cast<float>(x);
    const auto top = static_cast<float>(y);
    const auto right = static_cast<float>(x + mWidth);
    const auto bottom = static_cast<float>(y + mHeight);
    const auto z = static_cast<float>(depth);
    mPolygon->SetScreenVertex(0, left, top, z, 0.0f, 0.0f, mColour);
    mPolygon->SetScreenVertex(1, left, bottom, z, 0.0f, 1.0f, mColour);
    mPolygon->SetScreenVertex(2, right, bottom, z, 1.0f, 1.0f, mColour);
    mPolygon->SetScreenVertex(3, right, top, z, 1.0f, 0.0f, mColour);
}

int32_t Sprite2D::DrawText(const char* text, int32_t dx, int32_t dy, uint32_t colour, int32_t alignment,
                           float scaleX, float scaleY, const char* font, bool clip) const
{
    zelkFont* face = ZelkFindFont(font != nullptr ? font : mName.c_str());
    if (face == nullptr || text == nullptr)
        return -1;
    char shown[kSpriteTextLimit + 1];
    std::strncpy(shown, text, kSpriteTextLimit);
    shown[kSpriteTextLimit] = '\0';
    const float savedX = face->mScaleX;
    const float savedY = face->mScaleY;
    face->mScaleX = scaleX > 0.0f ? scaleX : mTextScaleX;
    face->mScaleY = scaleY > 0.0f ? scaleY : mTextScaleY;
    int32_t width = 0;
    face->GetTextExtent(shown, &width, nullptr, kSpriteTextFlags);
    for (size_t length = std::strlen(shown); clip && width > mWidth && length > 0; --length)
    {
        shown[length - 1] = '\0';
        face->GetTextExtent(shown, &width, nullptr, kSpriteTextFlags);
    }
    int32_t x = mX + dx;
    if (alignment == 1)
        x -= width;
    else if (alignment == 2)
        x -= width / 2;
    face->SetColor(colour);
    face->DrawText(shown, static_cast<float>(x), static_cast<float>(mY + dy), nullptr, kSpriteTextFlags);
    face->mScaleX = savedX;
    face->mScaleY = savedY;
    return x;
}

void Sprite2D::Draw() const
{
    if (mPolygon != nullptr)
        mPolygon->Draw(nullptr, nullptr);
}

} // namespace qorv
