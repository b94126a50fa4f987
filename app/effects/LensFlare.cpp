/*
 * Draws the sun's flare as textured screen squares strung along the line from the sun through the
 * view's centre. ReadElement must have collected the elements before Init, which makes the
 * occlusion query, the textures and the polygons. Each Update reads the last query's pixel count,
 * starts the next one and stores the visibility in a ring of three values; Draw averages the ring,
 * weights it by sun strength and viewing direction, and cuts the squares around the mirror.
 * Release empties the element list too, so the elements have to be read again before another Init.
 */
#include "app/effects/LensFlare.h"

#include "app/camera/CamMan.h"
#include "app/core/Config.h"
#include "app/core/Trace.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/render/VidMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/device/zelkQuery.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkPolygon.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/graphics/zelkView.h"
#include "engine/util/FileLine.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace qorv
{

LensFlare gLensFlare;
GAME_GLOBAL(gLensFlare);

namespace
{

constexpr const char* kFlareQueryName = "LensFlare";
// The device's occlusion query.
constexpr int32_t kOcclusionQuery = 9;
// Screen squares, blended, or added for the additive elements.
constexpr uint32_t kFlareDrawFlags = 0x20;
constexpr uint32_t kFlareAdditiveFlags = 0x80020;
constexpr uint32_t kFlareTextureFlags = 0xC40;
constexpr uint32_t kFlareSurfaceFlags = 0x204;
// The sun marker's distance and its three lines' half length, metres.
constexpr float kMarkerDistance = 800.0f;
constexpr float kMarkerHalf = 40.0f;
// The element size at a flare scale of 1 (a 768-pixel high view).
constexpr float kElementPixels = 128.0f;

} // namespace

LensFlare::LensFlare() = default;

// Gives the index of the name, adding it if it is new, so elements with the same texture share one
// entry. ReadElement checks the element limit before calling, which keeps the names to no more
// than one for each element.
int32_t LensFlare::AddTextureName(const char* name)
{
    for (int32_t i = 0; i < mTextureNameCount; ++i)
        if (std::strcmp(mTextureNames[i], name) == 0)
            return i;
    CopyOut(mTextureNames[mTextureNameCount], kTextureNameSize, name);
    return mTextureNameCount++;
}

void LensFlare::ReadElement(const FileLine& source)
{
    // A copy, so that relaxing mStrict does not reach the caller's line.
    FileLine line(source);
    line.mStrict = false;
    // The texture's name up to a comma, upper-cased.
    char texture[kTextureNameSize] = {};
    if (!line.ReadNamePair("TEXTURE", texture) || texture[0] == '\0')
    {
        TRACE_LINE(TRACE_ERROR, "UError in lensflare in specialfx.tec\"%s\"", source.mLine);
        source.SayFault("a lens flare element names no texture; it is left out (\"Error in lensflare in specialfx.tec\")");
        return;
    }
    if (mElementCount >= kMaxElements)
        return;
    // Reset to the defaults first, so a keyword the line leaves out does not keep a value from an
    // earlier use of this place. The count goes up last, once the element is filled.
    LensFlareElement& element = mElements[mElementCount];
    element = LensFlareElement();
    element.texture = AddTextureName(texture);
    line.ReadFloats("SCALE", &element.scale);
    line.ReadFloats("POSITION", &element.position);
    line.ReadFloats("OPACITY", &element.opacity);
    line.ReadLongs("ADDITIVE", &element.additive);
    ++mElementCount;
}

void LensFlare::ReadHorizonKeys()
{
    float radius = 657.0f;
    float low = 71.0f;
    float high = 91.3f;
    const char* keys[] = {"HorizonRadius", "HorizonMinHeight", "HorizonMaxHeight"};
    float* values[] = {&radius, &low, &high};
    for (int32_t i = 0; i < 3; ++i)
    {
        char text[64];
        // A result other than 0 leaves the default in place.
        if (gSceneList.GetSeasonRaceValue(text, sizeof(text), keys[i], nullptr) != 0)
            continue;
        char* end = nullptr;
        const float read = std::strtof(text, &end);
        // strtof leaves end at the start of the text when it finds no number. It does accept "inf"
        // and "nan", which the finite test turns away.
        if (end != text && std::isfinite(read))
            *values[i] = read;
    }
    mHorizonRadius = radius;
    // A top below the bottom cannot blend: the defaults stay for both.
    if (high < low)
    {
        TRACE_LINE(TRACE_ERROR, "HorizonMaxHeight %g below HorizonMinHeight %g: the defaults stay", high, low);
        low = 71.0f;
        high = 91.3f;
    }
    mHorizonMinHeight = low;
    mHorizonMaxHeight = high;
}

void LensFlare::LoadElement(LensFlareElement& element)
{
    // A reference into the shared table: the first element with this texture loads it, later ones
    // find it there. After a failed load the entry is null again and the element stays without a
    // polygon, which Draw skips.
    zelkTexture*& texture = mTextures[element.texture];
    if (texture == nullptr)
    {
        const std::string path = std::string(gConfig.GetFolder(CONFIG_SEASONDIR)) +
                                 gConfig.GetFolder(CONFIG_TRACKSDIR) + mTextureNames[element.texture];
        if (ZelkLoadTexture(this, &texture, path.c_str(), 0, 0, 0, 0, 0, kFlareSurfaceFlags, 0) != 0)
            texture = nullptr;
    }
    if (texture == nullptr)
        return;
    if (CreatePolygon(this, &element.polygon, ZELK_POLYGON_SCREEN, texture,
                      element.additive != 0 ? kFlareAdditiveFlags : kFlareDrawFlags, kFlareTextureFlags) != 0)
        element.polygon = nullptr;
}

void LensFlare::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered LensFlare::Init()");
    // Cleared first, so every early return below leaves the flare switched off. Without a query
    // the sun's visibility cannot be measured, and Update and Draw then do nothing.
    mActive = false;
    if (mElementCount == 0)
        return;
    zelkGraphicsDevice* device = gZELK != nullptr ? gZELK->mGDev : nullptr;
    mQuery = nullptr;
    if (device == nullptr || device->CreateQuery(kFlareQueryName, kOcclusionQuery, &mQuery) != 0 || mQuery == nullptr)
    {
        mQuery = nullptr;
        return;
    }
    mActive = true;
    mQueryPending = false;
    ReadHorizonKeys();
    // An empty history makes the flare come up over three updates instead of at once.
    std::fill(std::begin(mHistory), std::end(mHistory), 0.0f);
    mHistoryIndex = 0;
    // Starts at 1, not 0, because TakeMeasurement divides by it.
    mMostVisiblePixels = 1;
    mFlareScale = static_cast<float>(gVidMan.GetScreenHeight()) / 768.0f;
    mViewCentreX = 0.0f;
    mViewCentreY = 0.0f;
    for (int32_t i = 0; i < mElementCount; ++i)
        LoadElement(mElements[i]);
}

void LensFlare::Release()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered LensFlare::Release()");
    if (mQuery != nullptr && gZELK != nullptr && gZELK->mGDev != nullptr)
        gZELK->mGDev->ReleaseQueryByName(kFlareQueryName);
    mQuery = nullptr;
    mQueryPending = false;
    // The polygons go before the textures they were created with.
    for (int32_t i = 0; i < mElementCount; ++i)
    {
        if (mElements[i].polygon != nullptr)
            DestroyPolygon(this, mElements[i].polygon);
        mElements[i] = LensFlareElement();
    }
    for (int32_t i = 0; i < mTextureNameCount; ++i)
    {
        if (mTextures[i] != nullptr)
            ZelkReleaseTexture(this, mTextures[i]);
        mTextures[i] = nullptr;
        mTextureNames[i][0] = '\0';
    }
    // Both counts return to 0 together, since the elements hold indices into the name table.
    mTextureNameCount = 0;
    mElementCount = 0;
    mActive = false;
}

void LensFlare::SetSunDirection(const Vector3& d)
{
    Vector3 camera;
    if (const zelkView* view = gCamMan.GetActiveView())
        camera = view->GetEye();
    // Follows the sun's slope out to the horizon radius to get the height at which its line passes
    // the scenery there. With a radius of 657 and a rise of 0.125 per metre, seen from height 0,
    // that is 82.1. The camera's height is the one at the time of this call.
    const float across = std::sqrt(d.x * d.x + d.z * d.z);
    // Straight overhead the sun clears any scenery.
    mSunHeight = across > 0.0f ? mHorizonRadius * d.y / across + camera.y : mHorizonMaxHeight + camera.y;
    mSunOffset = d * kMarkerDistance;
}

float LensFlare::AlignmentWeight(float alignment)
{
    // Falls in a straight line from 1 at an alignment of 1 to 0 at 0.63; 0.815 gives one half.
    // Smaller and negative alignments stay at 0.
    return std::max(0.0f, 1.0f - (1.0f - alignment) / 0.37f);
}

float LensFlare::HorizonFactor() const
{
    // Equal heights make a step at that height.
    if (!(mHorizonMaxHeight > mHorizonMinHeight))
        return mSunHeight >= mHorizonMinHeight ? 1.0f : 0.0f;
    // With the default heights of 71 and 91.3, a sun height of 82.1 gives 11.1 / 20.3, about 0.55.
    return std::clamp((mSunHeight - mHorizonMinHeight) / (mHorizonMaxHeight - mHorizonMinHeight), 0.0f, 1.0f);
}

float LensFlare::ElementSize(const LensFlareElement& element, float v) const
{
    // An element at position 0 sits on the sun itself and shrinks as the sun is hidden, down to
    // 0.4 of its size; the others keep theirs. At a scale of 1 in a 1080-pixel high view it is 180
    // pixels wide, and 72 when v is 0.2.
    const float k = element.position != 0.0f ? 1.0f : std::clamp(v, 0.4f, 1.0f);
    return element.scale * mFlareScale * k * kElementPixels;
}

void LensFlare::TakeMeasurement(uint32_t pixels)
{
    // The largest count so far stands for the whole marker, and raising it first keeps the ratio
    // at 1 or below. Counts of 400 and then 100 give 1 and then 0.25.
    mMostVisiblePixels = std::max(mMostVisiblePixels, pixels);
    mVisibility = std::min(1.0f, static_cast<float>(pixels) / static_cast<float>(mMostVisiblePixels));
}

float LensFlare::MeasureVisibility()
{
    if (mQueryPending && mQuery != nullptr)
    {
        uint32_t pixels = 0;
        // The result belongs to a marker drawn in an earlier call. If it cannot be had yet,
        // mVisibility keeps its last value and the query stays pending.
        if (mQuery->GetResult(&pixels, sizeof(pixels), 0) == 0)
        {
            TakeMeasurement(pixels);
            mQueryPending = false;
        }
    }
    zelkView* view = gCamMan.GetActiveView();
    Vector3 camera;
    if (view != nullptr)
        camera = view->GetEye();
    // The offset counts negative in x and z but positive in y. The direction below uses the same
    // signs, so that the marker's place and the alignment agree.
    const Vector3 sun{camera.x - mSunOffset.x, camera.y + mSunOffset.y, camera.z - mSunOffset.z};
    Vector3 towards{-mSunOffset.x, mSunOffset.y, -mSunOffset.z};
    if (towards.LengthSquared() > 0.0f)
        towards.Normalize();
    if (view != nullptr)
    {
        const auto& m = view->GetTransform().mMatrix.m;
        // The product of the sun's direction with the third column of the view matrix, which
        // AlignmentWeight turns into brightness.
        mSunAlignment = towards.x * m[0][2] + towards.y * m[1][2] + towards.z * m[2][2];
        int32_t x = 0;
        int32_t y = 0;
        view->ProjectPoint(sun, &x, &y);
        mSunScreenX = static_cast<float>(x);
        mSunScreenY = static_cast<float>(y);
    }
    zelkGraphicsDevice* device = gZELK != nullptr ? gZELK->mGDev : nullptr;
    // There is one query object, so a new measurement waits until the last one has been read.
    if (!mQueryPending && mQuery != nullptr && device != nullptr)
    {
        // With colour writes off the marker's pixels are counted without showing on screen. The
        // mask must be set back after End, or whatever is drawn next would leave no colour either.
        device->SetColorWriteMask(0);
        mQuery->Begin();
        // One line along each axis, because a line seen end-on covers hardly any pixels. Whatever
        // the sun's direction, the others still show.
        for (int32_t axis = 0; axis < 3; ++axis)
        {
            float start[3] = {sun.x, sun.y, sun.z};
            float end[3] = {sun.x, sun.y, sun.z};
            start[axis] -= kMarkerHalf;
            end[axis] += kMarkerHalf;
            device->DrawWorldLine(view, 0, start, end, 0xFFFFFF);
        }
        mQuery->End();
        device->SetColorWriteMask(15);
        mQueryPending = true;
    }
    return mVisibility * HorizonFactor();
}

void LensFlare::Update()
{
    // At zero strength the history stays as it is, and Draw shows nothing because every alpha
    // comes out as 0.
    if (!mActive || mSunStrength == 0.0f)
        return;
    if (const zelkView* view = gCamMan.GetActiveView())
    {
        int32_t left = 0, top = 0, width = 0, height = 0;
        view->GetViewport(&left, &top, &width, &height, 0);
        TakeViewRectangle(left, top, width, height);
    }
    // A ring of three. When the sun vanishes behind an edge, values of 1, 1, 1 turn into 0 one
    // update at a time, and the average Draw takes steps down by thirds.
    mHistory[mHistoryIndex] = MeasureVisibility();
    mHistoryIndex = (mHistoryIndex + 1) % 3;
}

void LensFlare::TakeViewRectangle(int32_t left, int32_t top, int32_t width, int32_t height)
{
    if (width == mViewWidth && height == mViewHeight)
        return;
    mViewWidth = width;
    mViewHeight = height;
    mViewLeft = left;
    mViewTop = top;
    // In a view of another size the marker covers another number of pixels, so the old maximum no
    // longer serves as a measure.
    mMostVisiblePixels = 1;
    mFlareScale = static_cast<float>(height) / 768.0f;
    // A view of 1920 x 1080 at the screen's corner has its centre at 960, 540 and a flare scale of
    // about 1.41.
    mViewCentreX = static_cast<float>(width / 2 + left);
    mViewCentreY = static_cast<float>(height / 2 + top);
}

bool LensFlare::CockpitHidesFlare()
{
    const Slot* current = gDynMan.PCurrentOrNull();
    if (current == nullptr || current->RVehicle().mGraphics.mViewMode != 1)
        return false;
    // Looking back shows the flare whatever the player's cockpit setting says.
    return !gCamMan.IsRearLookActive() && !gPlrFile.GRAPHIC_lens_flare_in_cockpit_view.Get();
}

bool LensFlare::MirrorRectangle(LensFlarePiece& mirror) const
{
    zelkScene* scene = gVidMan.GetTrackScene();
    if (!gPlrFile.GAMEOPT_virtual_mirrors.Get() || scene == nullptr)
        return false;
    const zelkView* view = scene->FindView("REARVIEW", nullptr);
    if (view == nullptr || (view->GetFlags() & ZELK_VIEW_ACTIVE) == 0)
        return false;
    int32_t left = 0, top = 0, width = 0, height = 0;
    view->GetViewport(&left, &top, &width, &height, 0);
    // Two pixels wider on each side than the mirror's view: a left of 800 and a width of 320 give
    // 798 to 1122. On the false returns above the rectangle is left unset, so Draw passes null in
    // its place.
    mirror.left = static_cast<float>(left - 2);
    mirror.top = static_cast<float>(top - 2);
    mirror.right = static_cast<float>(left + width + 2);
    mirror.bottom = static_cast<float>(top + height + 2);
    return true;
}

int32_t LensFlare::CutSquare(const LensFlarePiece& square, const LensFlarePiece& view, const LensFlarePiece* mirror,
                             LensFlarePiece out[4])
{
    const float width = square.right - square.left;
    const float height = square.bottom - square.top;
    // Written as negated comparisons so that a NaN size is turned away too; part divides by both
    // values.
    if (!(width > 0.0f) || !(height > 0.0f))
        return 0;
    // A rectangle inside the square with the texture coordinates of its place.
    auto part = [&](float left, float top, float right, float bottom) {
        LensFlarePiece piece;
        piece.left = left;
        piece.top = top;
        piece.right = right;
        piece.bottom = bottom;
        // A piece starting 25 pixels into a 100-pixel square begins a quarter of the way through
        // the texture, so the picture stays in place when cut.
        piece.u0 = square.u0 + (square.u1 - square.u0) * (left - square.left) / width;
        piece.u1 = square.u0 + (square.u1 - square.u0) * (right - square.left) / width;
        piece.v0 = square.v0 + (square.v1 - square.v0) * (top - square.top) / height;
        piece.v1 = square.v0 + (square.v1 - square.v0) * (bottom - square.top) / height;
        return piece;
    };
    const float left = std::max(square.left, view.left);
    const float top = std::max(square.top, view.top);
    const float right = std::min(square.right, view.right);
    const float bottom = std::min(square.bottom, view.bottom);
    if (!(left < right) || !(top < bottom))
        return 0;
    // Edges that merely touch are no overlap. Past this test the mirror reaches inside the visible
    // part, so the strips below cannot come out inverted.
    if (mirror == nullptr || !(mirror->left < right && mirror->right > left && mirror->top < bottom && mirror->bottom > top))
    {
        out[0] = part(left, top, right, bottom);
        return 1;
    }
    int32_t count = 0;
    // The strips above and below take the full width, those at the sides just the mirror's band.
    // No two overlap, which would blend that area twice. A square from 0 to 100 with a mirror at
    // 40 to 60 across and 20 to 50 down gives four pieces; one wholly behind the mirror gives
    // none.
    const float bandTop = std::max(top, mirror->top);
    const float bandBottom = std::min(bottom, mirror->bottom);
    if (mirror->top > top)
        out[count++] = part(left, top, right, mirror->top);
    if (mirror->left > left)
        out[count++] = part(left, bandTop, mirror->left, bandBottom);
    if (mirror->right < right)
        out[count++] = part(mirror->right, bandTop, right, bandBottom);
    if (mirror->bottom < bottom)
        out[count++] = part(left, mirror->bottom, right, bottom);
    return count;
}

void LensFlare::DrawPiece(zelkPolygon* polygon, const LensFlarePiece& piece, uint32_t colour) const
{
    // The same polygon is drawn once for each piece of a square, so the corners of the piece
    // before have to go first.
    polygon->ClearVertices();
    polygon->SetScreenVertex(0, piece.left, piece.top, 1.0f, piece.u0, piece.v0, colour);
    polygon->SetScreenVertex(1, piece.left, piece.bottom, 1.0f, piece.u0, piece.v1, colour);
    polygon->SetScreenVertex(2, piece.right, piece.bottom, 1.0f, piece.u1, piece.v1, colour);
    polygon->SetScreenVertex(3, piece.right, piece.top, 1.0f, piece.u1, piece.v0, colour);
    polygon->Draw(nullptr, nullptr);
}

bool LensFlare::KeptAway()
{
    // Any rain at all suppresses the flare; it does not fade with the rain's level.
    return CockpitHidesFlare() || gWeather.GetRain() != 0.0f;
}

void LensFlare::Draw()
{
    if (!mActive || KeptAway())
        return;
    const float s = (mHistory[0] + mHistory[1] + mHistory[2]) / 3.0f;
    if (!(s > 0.0f))
        return;
    LensFlarePiece mirror;
    const bool hasMirror = MirrorRectangle(mirror);
    LensFlarePiece view;
    view.left = static_cast<float>(mViewLeft);
    view.top = static_cast<float>(mViewTop);
    view.right = static_cast<float>(mViewLeft + mViewWidth);
    view.bottom = static_cast<float>(mViewTop + mViewHeight);
    const float v = s * mSunStrength;
    const float a = AlignmentWeight(mSunAlignment) * v * 255.0f;
    for (int32_t i = 0; i < mElementCount; ++i)
    {
        const LensFlareElement& element = mElements[i];
        const float alpha = element.opacity * a;
        if (element.polygon == nullptr || alpha == 0.0f)
            continue;
        // The strength goes into the top byte over white: 127.5 becomes 0x7FFFFFFF. The clamp
        // comes before the conversion because an opacity above 1 could pass 255 and spill out of
        // the byte.
        const uint32_t colour = static_cast<uint32_t>(std::clamp(alpha, 0.0f, 255.0f)) << 24 | 0xFFFFFFu;
        const float half = 0.5f * ElementSize(element, v);
        // Position 0 lies on the sun, 1 at the view's centre and 2 as far beyond it. With the sun
        // at 1200 and the centre at 960, position 1.5 gives 840.
        const float x = mSunScreenX + element.position * (mViewCentreX - mSunScreenX);
        const float y = mSunScreenY + element.position * (mViewCentreY - mSunScreenY);
        LensFlarePiece square;
        square.left = x - half;
        square.top = y - half;
        square.right = x + half;
        square.bottom = y + half;
        LensFlarePiece pieces[4];
        const int32_t count = CutSquare(square, view, hasMirror ? &mirror : nullptr, pieces);
        for (int32_t p = 0; p < count; ++p)
            DrawPiece(element.polygon, pieces[p], colour);
    }
}

} // namespace qorv
