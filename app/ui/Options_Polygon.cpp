/*
 * Keeps one screen polygon that shows the texture of a surface looked up by name at the manager.
 * Placement lives only in the polygon's vertices, in pixels: the setters read corners 0 and 2,
 * work out the new rectangle and write all four vertices back, while the getters divide by the
 * menu scale. Create comes before naming the surface, because it empties the name. Draw compares
 * the bound texture with the surface's and rebinds first if they differ, and a bind also resets
 * the size and the texture window.
 */
#include "app/ui/Options_Polygon.h"

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Canvas.h"
#include "app/ui/Options_SourceSurface.h"
#include "engine/graphics/zelkPolygon.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "platform/AsciiCase.h"

namespace qorv
{

namespace
{

constexpr float kPolygonDepth = 1.0f;
constexpr uint32_t kPolygonWhite = 0xFFFFFFFF;

// Pixels across and down back to menu units of the display, rounded to the nearest; 0 without
// a display.
void PolygonMenuUnits(float across, float down, int32_t* x, int32_t* y)
{
    float sx = 0.0f;
    float sy = 0.0f;
    gOptionsCanvas.GetMenuScale(&sx, &sy);
    // The cast cuts towards zero, so 0.5 is added first. At a scale of 2, SetPosition stores menu
    // x 10 as 19.5 pixels, and 19.5 / 2 + 0.5 = 10.25 comes back as 10.
    if (x != nullptr)
        *x = sx > 0.0f ? static_cast<int32_t>(across / sx + 0.5f) : 0;
    if (y != nullptr)
        *y = sy > 0.0f ? static_cast<int32_t>(down / sy + 0.5f) : 0;
}

} // namespace

bool Options_Polygon::HasSurfaceName(const char* name) const
{
    return name != nullptr && platform::EqualsAsciiNoCase(mSurfaceName.c_str(), name);
}

bool Options_Polygon::Create(bool blended)
{
    Release();
    if (CreatePolygon(this, &mPolygon, ZELK_POLYGON_SCREEN, nullptr, blended ? kBlendedDrawFlags : kOpaqueDrawFlags,
                      kTextureFlags) != 0)
    {
        mPolygon = nullptr;
        return false;
    }
    // All four corners coincide, so the quad has no area until SetSize or BindTexture gives it
    // one.
    mPolygon->SetScreenVertex(0, 0.0f, 0.0f, kPolygonDepth, 0.0f, 0.0f, kPolygonWhite);
    mPolygon->SetScreenVertex(1, 0.0f, 0.0f, kPolygonDepth, 0.0f, 1.0f, kPolygonWhite);
    mPolygon->SetScreenVertex(2, 0.0f, 0.0f, kPolygonDepth, 1.0f, 1.0f, kPolygonWhite);
    mPolygon->SetScreenVertex(3, 0.0f, 0.0f, kPolygonDepth, 1.0f, 0.0f, kPolygonWhite);
    return true;
}

// The caller has to check mPolygon first. The texture coordinates of the left and top edges go
// back to 0, so a window that starts elsewhere has to be set again after a move or a resize.
void Options_Polygon::SetCorners(float x, float y, float width, float height)
{
    float z = kPolygonDepth;
    float u = 1.0f;
    float v = 1.0f;
    uint32_t colour = kPolygonWhite;
    mPolygon->GetVertex(0, nullptr, nullptr, &z, nullptr, nullptr, nullptr);
    mPolygon->GetVertex(2, nullptr, nullptr, nullptr, &u, &v, &colour);
    mPolygon->SetScreenVertex(0, x, y, z, 0.0f, 0.0f, colour);
    mPolygon->SetScreenVertex(1, x, y + height, z, 0.0f, v, colour);
    mPolygon->SetScreenVertex(2, x + width, y + height, z, u, v, colour);
    mPolygon->SetScreenVertex(3, x + width, y, z, u, 0.0f, colour);
}

Options_Polygon::Corners Options_Polygon::GetCorners() const
{
    // Two opposite corners are enough because every method here that writes vertices keeps the
    // quad an upright rectangle.
    Corners corners;
    mPolygon->GetVertex(0, &corners.x0, &corners.y0, nullptr, nullptr, nullptr, nullptr);
    mPolygon->GetVertex(2, &corners.x2, &corners.y2, nullptr, nullptr, nullptr, nullptr);
    return corners;
}

void Options_Polygon::SetPosition(int32_t x, int32_t y)
{
    if (mPolygon == nullptr)
        return;
    float sx = 0.0f;
    float sy = 0.0f;
    gOptionsCanvas.GetMenuScale(&sx, &sy);
    const Corners corners = GetCorners();
    // The half pixel comes off after scaling, so menu x 10 at scale 2 lands on 19.5. The size is a
    // difference of two corners, in which that offset cancels out.
    SetCorners(static_cast<float>(x) * sx - 0.5f, static_cast<float>(y) * sy - 0.5f, corners.x2 - corners.x0,
               corners.y2 - corners.y0);
}

void Options_Polygon::SetSize(int32_t width, int32_t height)
{
    if (mPolygon == nullptr)
        return;
    float sx = 0.0f;
    float sy = 0.0f;
    gOptionsCanvas.GetMenuScale(&sx, &sy);
    const Corners corners = GetCorners();
    // Only the size is scaled, as the stored corner is already in pixels. A later change of the
    // menu scale reaches the quad only when position and size are set again.
    SetCorners(corners.x0, corners.y0, static_cast<float>(width) * sx, static_cast<float>(height) * sy);
}

bool Options_Polygon::GetPosition(int32_t* x, int32_t* y) const
{
    if (mPolygon == nullptr)
        return false;
    const Corners corners = GetCorners();
    PolygonMenuUnits(corners.x0, corners.y0, x, y);
    return true;
}

bool Options_Polygon::GetSize(int32_t* width, int32_t* height) const
{
    if (mPolygon == nullptr)
        return false;
    const Corners corners = GetCorners();
    PolygonMenuUnits(corners.x2 - corners.x0, corners.y2 - corners.y0, width, height);
    return true;
}

void Options_Polygon::SetTextureExtent(float u, float v)
{
    SetTextureWindow(0.0f, 0.0f, u, v);
}

void Options_Polygon::SetTextureWindow(float u0, float v0, float u1, float v1)
{
    if (mPolygon == nullptr)
        return;
    float z = kPolygonDepth;
    uint32_t colour = kPolygonWhite;
    mPolygon->GetVertex(0, nullptr, nullptr, &z, nullptr, nullptr, nullptr);
    mPolygon->GetVertex(2, nullptr, nullptr, nullptr, nullptr, nullptr, &colour);
    const Corners corners = GetCorners();
    const float x0 = corners.x0;
    const float y0 = corners.y0;
    const float x2 = corners.x2;
    const float y2 = corners.y2;
    mPolygon->SetScreenVertex(0, x0, y0, z, u0, v0, colour);
    mPolygon->SetScreenVertex(1, x0, y2, z, u0, v1, colour);
    mPolygon->SetScreenVertex(2, x2, y2, z, u1, v1, colour);
    mPolygon->SetScreenVertex(3, x2, y0, z, u1, v0, colour);
}

void Options_Polygon::SetColour(uint32_t colour)
{
    if (mPolygon != nullptr)
        mPolygon->SetColor(colour);
}

void Options_Polygon::SetOwnSurfaceSize(int32_t width, int32_t height)
{
    mOwnWidth = OptionsTextureSide(width);
    mOwnHeight = OptionsTextureSide(height);
}

void Options_Polygon::SetOwnSurface(bool own, const char* baseName)
{
    mOwnSurface = own;
    mOwnBaseName = baseName != nullptr ? baseName : "";
}

Options_SourceSurface* Options_Polygon::FindSurface() const
{
    return mOwner != nullptr ? mOwner->FindSurface(mSurfaceName.c_str()) : nullptr;
}

// A surface found under the current name wins, so a new own size takes effect only once that name
// finds nothing. The name is then built from the base and the sides, "menu" with 256 and 128
// giving "menu_256_128", and looked up again, so that polygons of one manager with equal base and
// sides share a surface.
Options_SourceSurface* Options_Polygon::GetSurface()
{
    if (Options_SourceSurface* surface = FindSurface())
        return surface;
    if (!mOwnSurface || mOwnBaseName.c_str()[0] == '\0' || mOwner == nullptr)
        return nullptr;
    char name[kOwnSurfaceNameSize];
    FormatOut(name, sizeof name, "%s_%d_%d", mOwnBaseName.c_str(), mOwnWidth, mOwnHeight);
    mSurfaceName = name;
    if (Options_SourceSurface* surface = FindSurface())
        return surface;
    return mOwner->CreateBlankSurface(name, mOwnWidth, mOwnHeight);
}

bool Options_Polygon::IsTextureCurrent()
{
    if (mPolygon == nullptr)
        return false;
    // A polygon without a texture is current only when it names no surface, and Draw then draws it
    // untextured.
    if (mPolygon->GetTexture() == nullptr)
        return mSurfaceName.c_str()[0] == '\0';
    Options_SourceSurface* surface = FindSurface();
    if (surface == nullptr)
        return false;
    const zelkTexture* texture = surface->GetTexture();
    return texture != nullptr && mPolygon->GetTexture() == texture && surface->mTextureSerial == mBoundSerial;
}

bool Options_Polygon::BindTexture()
{
    if (mPolygon == nullptr || mSurfaceName.c_str()[0] == '\0')
        return false;
    // This only looks the surface up. GetSurface is the call that makes a missing one, so it has
    // to run before an own surface can be bound.
    Options_SourceSurface* surface = FindSurface();
    if (surface == nullptr)
    {
        DIALOG_ASSERT_TEXT(!mOwnSurface || mOwnBaseName.c_str()[0] == '\0',
                           "Options_Polygon was set up to create it's own surface, but it was never forced to do so "
                           "before drawing");
        return false;
    }
    zelkTexture* texture = surface->GetTexture();
    if (texture == nullptr)
        return false;
    mPolygon->SetTexture(texture);
    mBoundSerial = surface->mTextureSerial;
    // Replaces any size set earlier with the surface's, taken as menu units; the top left corner
    // stays.
    SetSize(surface->mWidth, surface->mHeight);
    SetTextureExtent(surface->mUExtent, surface->mVExtent);
    return true;
}

bool Options_Polygon::Draw()
{
    if (mPolygon == nullptr || (!IsTextureCurrent() && !BindTexture()))
        return false;
    mPolygon->Draw(gOptionsCanvas.GetScreenSurface(), nullptr);
    return true;
}

void Options_Polygon::ClearTexture()
{
    if (mPolygon != nullptr)
        mPolygon->SetTexture(nullptr);
    mBoundSerial = 0;
}

// A second call finds the pointer null and destroys nothing. The surface is left with the manager,
// and the own-surface settings are kept.
void Options_Polygon::Release()
{
    if (mPolygon != nullptr)
        DestroyPolygon(this, mPolygon);
    mPolygon = nullptr;
    mSurfaceName.Clear();
}

} // namespace qorv
