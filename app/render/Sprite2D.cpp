/*
 * Puts flat pictures and text on the screen. A sprite loads an optional texture, makes a screen
 * polygon and keeps its place, size, colour and extents as plain fields; the setters change the
 * fields and Rebuild writes them into the polygon's four vertices, so Draw has nothing left to
 * compute. Create has to come first, since Rebuild and Draw do nothing without a polygon. The text
 * sprite cuts a string to its rectangle with FitText and hands the rest to DrawTextFraction, which
 * works in fractions of its target. Fonts are looked up by name and shared, so their scales and
 * colour are put back after use.
 */
#include "app/render/Sprite2D.h"

#include "app/core/Trace.h"
#include "app/render/VidMan.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkFont.h"
#include "engine/graphics/zelkMaterial.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkTextureStage.h"
#include "engine/graphics/zelkMath.h"
#include "engine/graphics/zelkPolygon.h"
#include "engine/graphics/zelkSurface.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/graphics/zelkView.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace qorv
{

namespace
{

constexpr uint32_t kSpriteDrawFlags = 32;
// The quad's polygon flags: 0xC40 when the texture is shown whole, 0x40 with other extents.
constexpr uint32_t kSpriteWholeTextureFlags = 0xC40;
constexpr uint32_t kSpritePartTextureFlags = 0x40;
constexpr uint32_t kSpriteSurfaceFlags = 0x204;
// MeasureText and FitText measure with these flags; DrawTextFraction measures and draws with the
// two fraction constants below.
constexpr uint32_t kMeasureFlags = 65;
constexpr uint32_t kMeasureFractionFlags = 1;
constexpr uint32_t kDrawFractionFlags = 64;
// Counts characters without the terminator, so DrawText's buffer is one byte longer.
constexpr size_t kSpriteTextLimit = 127;
// The longest lap time written: 99:59.999.
constexpr double kLongestLapTime = 5999.999;

float ScreenWidth()
{
    return static_cast<float>(gVidMan.GetScreenWidth());
}

float ScreenHeight()
{
    return static_cast<float>(gVidMan.GetScreenHeight());
}

// A pixel count of a fraction of the screen, rounded: the value plus 0.5, fraction dropped.
int32_t RoundedPixels(float value)
{
    // The cast drops the fraction towards zero, so 10.4 gives 10 and 10.5 gives 11.
    return static_cast<int32_t>(value + 0.5f);
}

// Sets the font's scales for a measure or a draw and puts them back after.
class FontScales
{
public:
    // The initialiser list saves the font's old scales before the body overwrites them. The font
    // must not be null and must outlive this object.
    FontScales(zelkFont* font, float x, float y) : mFont(font), mX(font->mScaleX), mY(font->mScaleY)
    {
        font->mScaleX = x;
        font->mScaleY = y;
    }
    ~FontScales()
    {
        mFont->mScaleX = mX;
        mFont->mScaleY = mY;
    }
    // A copy would put the scales back a second time, perhaps in the middle of another measure, so
    // copying is ruled out.
    FontScales(const FontScales&) = delete;
    FontScales& operator=(const FontScales&) = delete;

private:
    zelkFont* mFont;
    float mX;
    float mY;
};

} // namespace

void AnchorPoint(int32_t x, int32_t y, int32_t w, int32_t h, int32_t anchor, int32_t* outX, int32_t* outY)
{
    // Leaves both outputs as they were, which is why SetPosition and FitText fill theirs with the
    // plain point before they call.
    if (anchor < SPRITE_TOP_LEFT || anchor > SPRITE_CENTRE)
        return;
    // The tables follow the order of the anchor values: near edge, far edge, middle. For x = 100
    // and w = 51 the centred left edge is 100 - 25 = 75.
    const int32_t horizontal[3] = {x, x - w, x - w / 2};
    const int32_t vertical[3] = {y, y - h, y - h / 2};
    // Anchors 0-2 on the top, 3-5 on the bottom, 6-8 in the middle; left, right and centre.
    const int32_t column = anchor % 3;
    // SPRITE_MIDDLE_RIGHT is 7: 7 % 3 = 1 picks x - w and 7 / 3 = 2 picks y - h / 2.
    const int32_t row = anchor / 3;
    if (outX != nullptr)
        *outX = horizontal[column];
    if (outY != nullptr)
        *outY = vertical[row];
}

void AnchorPointF(float x, float y, float w, float h, int32_t anchor, float* outX, float* outY)
{
    if (anchor < SPRITE_TOP_LEFT || anchor > SPRITE_CENTRE)
        return;
    // Works in whatever unit the caller uses, as long as position and size share it;
    // DrawTextFraction passes fractions of the target.
    const float horizontal[3] = {x, x - w, x - w * 0.5f};
    const float vertical[3] = {y, y - h, y - h * 0.5f};
    if (outX != nullptr)
        *outX = horizontal[anchor % 3];
    if (outY != nullptr)
        *outY = vertical[anchor / 3];
}

void MeasureText(const char* font, const char* text, int32_t* width, int32_t* height, float scaleX, float scaleY)
{
    // With no such font, or no text, width and height keep the caller's values, so callers should
    // set them beforehand.
    zelkFont* face = font != nullptr ? ZelkFindFont(font) : nullptr;
    if (face == nullptr || text == nullptr)
        return;
    // Has to stay a named local: the scales must hold until GetTextExtent has returned, and the
    // destructor restores them at the end of the function.
    const FontScales scales(face, scaleX, scaleY);
    face->GetTextExtent(text, width, height, kMeasureFlags);
}

void DrawTextFraction(const char* font, const char* text, const TextFractionSettings& settings)
{
    if (font == nullptr || text == nullptr)
        return;
    zelkFont* face = ZelkFindFont(font);
    if (face == nullptr)
        return;
    const FontScales scales(face, settings.scaleX, settings.scaleY);
    // Kept for the SetColor at the end, because the font object is shared with whoever draws next.
    const uint32_t colour = face->mTextColor;
    face->SetColor(settings.colour);
    const float targetW = settings.target != nullptr ? static_cast<float>(settings.target->mWidth) : ScreenWidth();
    const float targetH = settings.target != nullptr ? static_cast<float>(settings.target->mHeight) : ScreenHeight();
    float x = settings.x;
    float y = settings.y;
    // Only an anchor other than the top left corner needs the text's size.
    if (settings.anchor != SPRITE_TOP_LEFT && targetW > 0.0f && targetH > 0.0f)
    {
        int32_t width = 0;
        int32_t height = 0;
        face->GetTextExtent(text, &width, &height, kMeasureFractionFlags);
        // The extent comes in pixels while the position is a fraction, so the size is divided by
        // the target's first. A text 192 pixels wide on a 1920 pixel target is 0.1 wide; centred
        // at x = 0.5 it starts at 0.45.
        AnchorPointF(settings.x, settings.y, static_cast<float>(width) / targetW, static_cast<float>(height) / targetH,
                     settings.anchor, &x, &y);
    }
    face->DrawTextScaled(text, x, y, settings.target, kDrawFractionFlags);
    face->SetColor(colour);
}

char* FormatLapTime(char* buffer, size_t size, double seconds)
{
    if (buffer == nullptr || size == 0)
        return buffer;
    // Rounded to the millisecond before the minutes are split off.
    const double clamped = seconds >= 0.0 ? std::min(seconds, kLongestLapTime) : 0.0;
    // An unreadable time (NaN) fails the comparison above and becomes 0. From here on the sums are
    // in whole milliseconds, so the seconds can't round up to 60: 83.4567 s becomes 83457 ms,
    // which is 1 minute and 23457 ms, written "01:23.457".
    const auto milliseconds = static_cast<int64_t>(std::llround(clamped * 1000.0));
    const auto minutes = static_cast<int32_t>(milliseconds / 60000);
    const auto rest = static_cast<int32_t>(milliseconds % 60000);
    FormatOut(buffer, size, "%02d:%02d.%03d", minutes, rest / 1000, rest % 1000);
    return buffer;
}

bool ProjectToView(const zelkView* view, const Vector3& point, int32_t* x, int32_t* y, float* distance,
                   float maxDistance)
{
    if (view == nullptr)
        return false;
    // The distance is measured in the camera's frame.
    Vector3 inView;
    // The camera's frame serves both tests: the length is the distance from the eye, and a
    // positive z means in front.
    zelkMath::TransformPoint(point, inView, view->GetTransform().mMatrix);
    if (inView.LengthSquared() > maxDistance * maxDistance)
        return false;
    // Behind the camera, or in its plane.
    if (!(inView.z > 0.0f))
        return false;
    // Reached only by points in range and in front of the camera. On a false answer x, y and
    // distance are left untouched.
    view->ProjectPoint(point, x, y);
    if (distance != nullptr)
        *distance = inView.Length();
    return true;
}

int32_t ReplaceMaterialTexture(zelkMaterial* material, int32_t stage, const char* path, bool rename)
{
    if (material == nullptr || path == nullptr)
        return 1;
    // Splits at the last backslash: "cars\skin01.dds" gives the folder "cars" and the file
    // "skin01.dds". A path without a backslash is all file name.
    const std::string text = path;
    const size_t slash = text.find_last_of('\\');
    const std::string folder = slash == std::string::npos ? std::string() : text.substr(0, slash);
    const std::string file = slash == std::string::npos ? text : text.substr(slash + 1);
    // The material is given the bare file name, so the folder has to be on the search path while
    // the texture is replaced.
    zelkFileLocator::AddSearchPath(folder.c_str(), 1);
    const bool replaced = material->ReplaceStageTexture(stage, file.c_str()) == 0;
    if (replaced && rename)
    {
        // Without a dot find_last_of gives npos and the whole name is kept. "skin01.dds" turns
        // into "SKIN01".
        std::string name = file.substr(0, file.find_last_of('.'));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        // The material now answers to the new name, so a later lookup by the old one has to allow
        // for that.
        material->SetName(name.c_str());
    }
    // Runs after a failed replacement too, so the folder never stays on the search path.
    zelkFileLocator::RemoveSearchPath(folder.c_str(), 1);
    return replaced ? 0 : 1;
}

int32_t AdjustMaterialTextures(const char* material, int32_t stage, const char* texture0, const char* texture1,
                               const char* texture2, bool rename, bool force)
{
    if (material == nullptr || (!force && gVidMan.GetTrackScene() == nullptr))
        return -1;
    zelkMaterial* target = gMaterialLibrary.FindMaterial(material, nullptr, false);
    // Without a current level there is no stage to give a texture to.
    if (target == nullptr || target->GetLevel(ZELK_CURRENT_LEVEL) == nullptr)
        return -1;
    const zelkTextureStage* own = target->GetTextureStage(target->GetFirstStage(ZELK_CURRENT_LEVEL) + stage);
    // Copied before the tries start, so that the fourth try does not depend on a stage that the
    // earlier tries may have changed.
    const std::string ownName = own != nullptr ? own->mName : "";
    const char* const tries[] = {texture0, texture1, texture2, own != nullptr ? ownName.c_str() : nullptr};
    // Stops at the first success and answers its index. With texture0 null, texture1 failing and
    // texture2 loading, the answer is 2. Null entries are skipped without a load.
    for (int32_t i = 0; i < 4; ++i)
        if (tries[i] != nullptr && ReplaceMaterialTexture(target, stage, tries[i], rename) == 0)
            return i;
    char names[3][256];
    // Null names become empty text, since the trace formats all three with %s.
    for (int32_t i = 0; i < 3; ++i)
        CopyOut(names[i], sizeof names[i], tries[i] != nullptr ? tries[i] : "");
    TRACE_LINE(TRACE_ERROR, "Unable to adjust texture for material: %s, tex0=%s, tex1=%s, tex2=%s", material,
               names[0], names[1], names[2]);
    DIALOG_ASSERT(!"Unable to adjust texture for material... check log file");
    return -1;
}

int32_t Sprite2D::Create(uint32_t colour, const char* texture, int32_t x, int32_t y, int32_t z, int32_t width,
                         int32_t height, int32_t anchor, const char* archive)
{
    // Lets Create be called again on a live sprite: the old texture and quad go before new ones
    // are made.
    Release();
    zelkMASFile* opened = nullptr;
    // An archive that fails to open is not an error by itself. The texture load is still tried,
    // and its result decides.
    if (archive != nullptr && archive[0] != '\0' && ZelkOpenMASFile(this, &opened, archive, 1) != 0)
        opened = nullptr;
    int32_t result = 0;
    if (texture != nullptr && texture[0] != '\0' &&
        ZelkLoadTexture(this, &mTexture, texture, 0, 0, 0, 0, 0, kSpriteSurfaceFlags, 0) != 0)
    {
        // Cleared so that the Release below doesn't hand back a texture that was never loaded.
        mTexture = nullptr;
        result = 1;
    }
    // The flags are picked once, from the extents at this moment. SetExtents later changes just
    // the vertices, so extents other than 1.0 belong before Create.
    const uint32_t flags =
        mUExtent == 1.0f && mVExtent == 1.0f ? kSpriteWholeTextureFlags : kSpritePartTextureFlags;
    if (result == 0 && CreatePolygon(this, &mPolygon, ZELK_POLYGON_SCREEN, mTexture, kSpriteDrawFlags, flags) != 0)
    {
        mPolygon = nullptr;
        result = 1;
    }
    if (result == 0)
    {
        // Size and colour are stored before SetPosition, which needs the size for the anchor and
        // then rebuilds the quad once with everything in place.
        mWidth = width;
        mHeight = height;
        mColour = colour;
        SetPosition(x, y, z, anchor);
    }
    // The archive is needed for the texture load alone, and it is closed on success and failure
    // alike.
    if (opened != nullptr)
        ZelkCloseMASFile(this, opened, 1);
    if (result != 0)
        Release();
    return result;
}

int32_t Sprite2D::CreateFraction(uint32_t colour, const char* texture, float x, float y, float z, float width,
                                 float height, int32_t anchor, const char* archive)
{
    const float screenW = ScreenWidth();
    const float screenH = ScreenHeight();
    // Only x, y, width and height are scaled by the screen; z is rounded as it stands.
    return Create(colour, texture, RoundedPixels(screenW * x), RoundedPixels(screenH * y), RoundedPixels(z),
                  RoundedPixels(screenW * width), RoundedPixels(screenH * height), anchor, archive);
}

int32_t Sprite2D::Release()
{
    // Both pointers are cleared after use, so a second Release, or the destructor after one, does
    // nothing and answers 0.
    if (mTexture != nullptr)
        ZelkReleaseTexture(this, mTexture);
    mTexture = nullptr;
    int32_t result = 0;
    if (mPolygon != nullptr)
        result = DestroyPolygon(this, mPolygon);
    mPolygon = nullptr;
    return result;
}

// The top left corner stays where it is, because the anchor is not stored. To keep a sprite
// centred after a new size, call SetPosition again.
void Sprite2D::SetSize(int32_t width, int32_t height)
{
    mWidth = width;
    mHeight = height;
    Rebuild();
}

void Sprite2D::SetSizeFraction(float width, float height)
{
    // Drops the fraction where CreateFraction rounds: a quarter of a 1366 pixel screen is 341 here
    // and 342 there.
    SetSize(static_cast<int32_t>(ScreenWidth() * width), static_cast<int32_t>(ScreenHeight() * height));
}

void Sprite2D::SizeToTexture()
{
    if (mTexture != nullptr)
        SetSize(mTexture->mWidth, mTexture->mHeight);
}

void Sprite2D::SetPosition(int32_t x, int32_t y, int32_t z, int32_t anchor)
{
    // The point goes in first, so an unknown anchor leaves the sprite's corner at (x, y).
    // Otherwise AnchorPoint replaces mX and mY by the real corner, using the size as it is now.
    mZ = z;
    mX = x;
    mY = y;
    AnchorPoint(x, y, mWidth, mHeight, anchor, &mX, &mY);
    Rebuild();
}

void Sprite2D::SetPositionFraction(float x, float y, float z, int32_t anchor)
{
    SetPosition(static_cast<int32_t>(ScreenWidth() * x), static_cast<int32_t>(ScreenHeight() * y),
                static_cast<int32_t>(z), anchor);
}

void Sprite2D::SetColour(uint32_t colour)
{
    mColour = colour;
    Rebuild();
}

void Sprite2D::SetExtents(float u, float v)
{
    // An extent of 0.5 stretches the first half of the texture over the full quad.
    mUExtent = u;
    mVExtent = v;
    Rebuild();
}

void Sprite2D::GetSize(int32_t* width, int32_t* height) const
{
    if (width != nullptr)
        *width = mWidth;
    if (height != nullptr)
        *height = mHeight;
}

// Answers the top left corner after anchoring, not the point given to SetPosition.
void Sprite2D::GetPosition(int32_t* x, int32_t* y, int32_t* z) const
{
    if (x != nullptr)
        *x = mX;
    if (y != nullptr)
        *y = mY;
    if (z != nullptr)
        *z = mZ;
}

void Sprite2D::Draw(zelkSurface* target) const
{
    if (mPolygon != nullptr)
        mPolygon->Draw(target, nullptr);
}

void Sprite2D::Rebuild()
{
    // Without a quad the fields are still kept, and the next SetPosition inside Create puts its
    // own values in their place.
    if (mPolygon == nullptr)
        return;
    const auto left = static_cast<float>(mX);
    const auto top = static_cast<float>(mY);
    const auto right = static_cast<float>(mX + mWidth);
    const auto bottom = static_cast<float>(mY + mHeight);
    const auto z = static_cast<float>(mZ);
    // The corners run top left, bottom left, bottom right, top right. The texture starts at 0 on
    // the left and top edges, and the extents apply to the right and bottom ones.
    mPolygon->SetScreenVertex(0, left, top, z, 0.0f, 0.0f, mColour);
    mPolygon->SetScreenVertex(1, left, bottom, z, 0.0f, mVExtent, mColour);
    mPolygon->SetScreenVertex(2, right, bottom, z, mUExtent, mVExtent, mColour);
    mPolygon->SetScreenVertex(3, right, top, z, mUExtent, 0.0f, mColour);
}

int32_t Sprite2DText::CreateNamed(const char* font, uint32_t colour, const char* texture, float x, float y, float z,
                                  float width, float height, int32_t anchor, const char* archive)
{
    // The name is kept even when the sprite can't be created, and a null font leaves it empty.
    mFontName = font != nullptr ? font : "";
    return CreateFraction(colour, texture, x, y, z, width, height, anchor, archive);
}

void Sprite2DText::Reset()
{
    Release();
    mFontName.clear();
    // The quad is already gone, so the fields can be set directly without a rebuild.
    mX = mY = mZ = mWidth = mHeight = 0;
    mColour = 0;
    mUExtent = mVExtent = 1.0f;
    mTextScaleX = mTextScaleY = 1.0f;
}

int32_t Sprite2DText::DrawText(const char* text, int32_t dx, int32_t dy, uint32_t colour, int32_t anchor,
                               float scaleX, float scaleY, const char* font, bool clip)
{
    // The scales are stored, not just used for this call: a later call passing 0 or less draws
    // with them. They must be set before FitText, which measures with them.
    if (scaleX > 0.0f)
        mTextScaleX = scaleX;
    if (scaleY > 0.0f)
        mTextScaleY = scaleY;
    char shown[kSpriteTextLimit + 1];
    const int32_t x = FitText(text, dx, dy, anchor, font, clip, shown, sizeof(shown));
    if (shown[0] == '\0')
        return -1;
    TextFractionSettings settings;
    // The anchor point is passed on, not the left x from FitText, because DrawTextFraction anchors
    // the shortened text itself.
    settings.x = static_cast<float>(mX + dx) / ScreenWidth();
    settings.y = static_cast<float>(mY + dy) / ScreenHeight();
    settings.colour = colour;
    settings.anchor = anchor;
    settings.scaleX = mTextScaleX;
    settings.scaleY = mTextScaleY;
    DrawTextFraction(font != nullptr ? font : mFontName.c_str(), shown, settings);
    return x;
}

int32_t Sprite2DText::FitText(const char* text, int32_t dx, int32_t dy, int32_t anchor, const char* font, bool clip,
                              char* shown, size_t size) const
{
    if (shown == nullptr || size == 0)
        return -1;
    // Emptied before the other checks, so every failure below leaves the caller an empty text.
    shown[0] = '\0';
    if (text == nullptr || text[0] == '\0')
        return -1;
    zelkFont* face = ZelkFindFont(font != nullptr ? font : mFontName.c_str());
    if (face == nullptr)
        return -1;
    CopyOut(shown, std::min(size, kSpriteTextLimit + 1), text);
    const int32_t left = mX;
    const int32_t top = mY;
    const int32_t right = mX + mWidth;
    const int32_t bottom = mY + mHeight;
    const int32_t pointX = mX + dx;
    const int32_t pointY = mY + dy;
    // Holds the sprite's scales through all passes of the loop and restores them on each way out.
    const FontScales scales(face, mTextScaleX, mTextScaleY);
    while (shown[0] != '\0')
    {
        int32_t tw = 0;
        int32_t th = 0;
        face->GetTextExtent(shown, &tw, &th, kMeasureFlags);
        int32_t tx = pointX;
        int32_t ty = pointY;
        // Repeated on each pass, because a shorter text starts elsewhere unless it is anchored on
        // the left.
        AnchorPoint(pointX, pointY, tw, th, anchor, &tx, &ty);
        if (left <= tx && tx + tw <= right)
        {
            // With clip a text that does not fit vertically is not drawn.
            if (clip && !(top <= ty && ty + th <= bottom))
                break;
            return tx;
        }
        // A text without width can't be made to fit by dropping characters, so nothing is drawn.
        if (tw <= 0)
            break;
        // Characters go by the font's average letter width until the text fits.
        int32_t sampleWidth = 0;
        face->GetTextExtent("AbCd", &sampleWidth, nullptr, kMeasureFlags);
        // A quarter of the width of four sample letters, at least 1 so that the divisions below
        // are valid.
        const int32_t average = std::clamp(sampleWidth / 4, 1, 1000);
        const bool fromFront = tx < left;
        // With the right edge at 300, a text ending at 360 and letters of 10 pixels, 60 / 10 = 6
        // characters go. An overhang of 5 pixels gives 0, raised to 1, so each pass shortens the
        // text and the loop ends.
        const int32_t drop = std::clamp(fromFront ? (left - tx) / average : (tx + tw - right) / average, 1, 1000);
        const auto length = static_cast<int32_t>(std::strlen(shown));
        if (drop >= length)
            break;
        // The ranges overlap, hence memmove; the extra byte moves the terminator along.
        if (fromFront)
            std::memmove(shown, shown + drop, static_cast<size_t>(length - drop) + 1);
        else
            shown[length - drop] = '\0';
    }
    // Reached from the breaks as well, so a text that can't be shown comes back empty, and
    // DrawText takes that as its sign to draw nothing.
    shown[0] = '\0';
    return -1;
}

int32_t Sprite2DText::DrawTextRelative(const char* text, float fx, float fy, uint32_t colour, int32_t anchor,
                                       float scaleX, float scaleY, const char* font, bool clip)
{
    // In a sprite 200 pixels wide, fx = 0.5 becomes an offset of 100 pixels from the left edge.
    return DrawText(text, static_cast<int32_t>(static_cast<float>(mWidth) * fx),
                    static_cast<int32_t>(static_cast<float>(mHeight) * fy), colour, anchor, scaleX, scaleY, font, clip);
}

} // namespace qorv
