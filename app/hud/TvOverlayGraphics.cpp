// The TV overlay manager's fonts, page backgrounds and text drawing.
#include "app/hud/CockpitArchive.h"
#include "app/hud/HudDrawList.h"
#include "app/hud/ScreenQuad.h"
#include "app/hud/TvOverlayMan.h"

#include "app/core/Config.h"
#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "app/player/VehMan.h"
#include "app/replay/ReplayMan.h"
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkFont.h"
#include "engine/graphics/zelkPolygon.h"
#include "engine/graphics/zelkTexture.h"
#include "framework/DialogAssert.h"

#include <cmath>
#include <string>

namespace qorv
{

namespace
{

constexpr const char* kTvFontFolder = "UIData\\Fonts";
// The game's own search list of the file locator.
constexpr int32_t kTvGameSearchList = 0;
constexpr uint32_t kTvFontCreationFlags = 17;
constexpr uint32_t kTvFontRenderFlags = 32;
constexpr uint32_t kTvTextFlags = 64;
constexpr uint32_t kTvTextureFlags = 0x80004;
constexpr uint32_t kTvQuadDrawFlags = 32;
constexpr uint32_t kTvQuadTextureFlags = 3136;
// Replaces the table's colour when a texture fails to load: the quad is still built, without a
// texture.
constexpr uint32_t kTvMissingTextureColour = 0x80000000;
constexpr uint32_t kTvBannerColour = 0x80000000;

struct TvFontFile
{
    const char* file;
    // Layout scale, else 1, 1.
    bool layoutScaled;
};

constexpr TvFontFile kTvFonts[kTvFontCount] = {
    {"TvSans_30px.TGA", true}, {"TvSans_30px.tga", false}, {"TvSans_18px.tga", false},
    {"TvBlock17.tga", false},  {"HUDIcons.TGA", false},    {"fntpitbd.BMP", true},
    {"fntpitmn.TGA", true},    {"FTingame01.BMP", true},   {"TvBlock_29px.TGA", false},
};
// Fonts 0 and 1 are one engine font, so font 1's scale is the one that stays.
constexpr int32_t kTvFontOrder[kTvFontCount] = {0, 1, 8, 2, 3, 4, 5, 6, 7};

// Where a texture comes from: the vehicles folder of the game data, or the search by name.
enum TvTextureSource
{
    TV_NO_TEXTURE,
    TV_VEHICLES_FOLDER,
    TV_BY_NAME,
};

// One page background. Position and size are in units of a 1024 by 768 layout; CreatePageGraphics
// and DrawPageBackground multiply them by mScaleX and mScaleY, so the table holds no screen
// pixels.
struct TvBackground
{
    const char* texture;
    TvTextureSource source;
    float x;
    float y;
    float width;
    float height;
    uint32_t colour;
};

// Types 10 and 13 move down under the full HUD; their y here is the one without it.
constexpr TvBackground kTvBackgrounds[kTvBackgroundTypes] = {
    {nullptr, TV_NO_TEXTURE, 0, 0, 0, 0, 0},
    {nullptr, TV_NO_TEXTURE, 0, 0, 0, 0, 0},
    {"DATADISPLAYHUD.DDS", TV_VEHICLES_FOLDER, 0, 0, 1024, 768, 0xFFFFFFFF},
    {nullptr, TV_NO_TEXTURE, 0, 0, 0, 0, 0},
    {nullptr, TV_NO_TEXTURE, 0, 0, 0, 0, 0},
    {"DIALHUD.DDS", TV_VEHICLES_FOLDER, 0, -256, 1024, 1024, 0xFFFFFFFF},
    // What the shaded box should cover is not settled; it covers nothing.
    {nullptr, TV_NO_TEXTURE, 0, 0, 0, 0, 0x60000000},
    {"DIALHUDMIN.DDS", TV_VEHICLES_FOLDER, 512, 256, 512, 512, 0xFFFFFFFF},
    {"PITMENU.DDS", TV_VEHICLES_FOLDER, 0, 0, 1280, 1024, 0xFFFFFFFF},
    {nullptr, TV_NO_TEXTURE, 0, 0, 1024, 50, 0xFFFFFFFF},
    {"Hud_PitBoard_Background.tga", TV_BY_NAME, 792, 0, 232, 67, 0xFFFFFFFF},
    {"ESCMENU.DDS", TV_VEHICLES_FOLDER, 0, 0, 1280, 1024, 0xFFFFFFFF},
    {"MenuArt_ReplayMode_In-game_Border.tga", TV_BY_NAME, 0, 640, 1024, 128, 0xFFFFFFFF},
    {"HUD_Classification_Background.tga", TV_BY_NAME, 0, 15, 232, 128, 0xFFFFFFFF},
    {"MenuArt_GridOrder_Background.tga", TV_BY_NAME, 198, 0, 628, 732, 0xFFFFFFFF},
};

constexpr int32_t kTvPitBoardType = 10;
constexpr int32_t kTvClassificationType = 13;
constexpr int32_t kTvBannerType = 9;
constexpr float kTvPitBoardLeft = 792.0f;
constexpr float kTvPitBoardFullHudY = 151.0f;
constexpr float kTvClassificationFullHudY = 122.0f;
constexpr int32_t kTvFullHud = 1;

// Types 0, 1, 3 and 4 have no quad. CreatePageGraphics returns 1 for them at once, and since no
// quad is ever made there, DrawPageBackground returns 1 as well.
bool IsBuiltType(int32_t type)
{
    return type >= 2 && type < kTvBackgroundTypes && type != 3 && type != 4;
}

} // namespace

int32_t TvOverlayMan::CreateTvFont()
{
    if (mFonts[0] != nullptr)
    {
        DIALOG_ASSERT_TEXT(false,
                           "Attempting to create Tv font multiple times in TvOverlayMan::CreateTvFont");
        ReleaseFonts();
    }
    // The font folder is on the search list only while the fonts load. The loop uses continue
    // rather than return on a failure, so the folder is taken off again in every case.
    zelkFileLocator::AddSearchPath(kTvFontFolder, kTvGameSearchList);
    int32_t result = 0;
    for (int32_t number : kTvFontOrder)
    {
        const TvFontFile& entry = kTvFonts[number];
        result = ZelkCreateFont(entry.file, kTvFontCreationFlags, &mFonts[number]);
        if (result != 0)
        {
            char reason[ZELK_LAST_ERROR_SIZE];
            ZelkGetLastError(nullptr, nullptr, reason);
            TRACE_LINE(TRACE_ERROR, "TV font %s could not be loaded: %s", entry.file, reason);
            // A failed font leaves a null slot and the others still load. Users of GetFont must
            // therefore expect null, as DrawText does.
            mFonts[number] = nullptr;
            continue;
        }
        ZelkSetFontStyle(entry.file, 0, kTvFontRenderFlags, kTvTextFlags, 0, 0);
        // On a 1280 by 960 screen both scales are 1.25, so a layout-scaled font grows with the
        // screen while the others keep the size of their image.
        mFonts[number]->mScaleX = entry.layoutScaled ? mScaleX : 1.0f;
        mFonts[number]->mScaleY = entry.layoutScaled ? mScaleY : 1.0f;
    }
    zelkFileLocator::RemoveSearchPath(kTvFontFolder, kTvGameSearchList);
    return result;
}

void TvOverlayMan::ReleaseFonts()
{
    for (zelkFont*& font : mFonts)
    {
        ZelkReleaseFont(font);
        font = nullptr;
    }
}

zelkFont* TvOverlayMan::GetFont(int32_t number) const
{
    // A number out of range falls back to font 0, which can itself be null if it did not load.
    return mFonts[number >= 0 && number < kTvFontCount ? number : 0];
}

// Alignment 1 puts the right end of the text at x, 2 centres it on x, and other values start it
// there. The given scales multiply the font's own for this call only.
void TvOverlayMan::DrawText(const char* text, int32_t x, int32_t y, uint32_t colour, int32_t alignment,
                            int32_t font, float scaleX, float scaleY)
{
    zelkFont* face = GetFont(font);
    if (face == nullptr || text == nullptr)
        return;
    // The font object is shared by all who draw with it, so its scales are put back at the end;
    // without that each scaled call would compound on the last. The colour is not restored, as
    // each call sets its own.
    const float savedX = face->mScaleX;
    const float savedY = face->mScaleY;
    face->mScaleX *= scaleX;
    face->mScaleY *= scaleY;
    face->SetColor(colour);
    if (alignment == 1 || alignment == 2)
    {
        int32_t width = 0;
        // Measured after the scales are set, so the width is that of the text as drawn. With x =
        // 500 and a width of 101, alignment 1 starts at 399 and alignment 2 at 450, the half being
        // cut to 50.
        face->GetTextExtent(text, &width, nullptr, kTvTextFlags);
        x -= alignment == 1 ? width : width / 2;
    }
    face->DrawText(text, static_cast<float>(x), static_cast<float>(y), nullptr, kTvTextFlags);
    // The list receives x after the alignment shift, so it is the left edge of the text and must
    // not be shifted again.
    gHudDrawList.Add(text, x, y, colour, alignment, face->GetName());
    face->mScaleX = savedX;
    face->mScaleY = savedY;
}

void TvOverlayMan::SetQuad(int32_t type, float x, float y, float width, float height, uint32_t colour)
{
    SetQuadCorners(mQuads[type], x, y, width, height, 1.0f, colour);
}

// Builds the texture and quad of one background and returns 0 only if a new quad was made. A
// missing texture does not count as failure. It needs mScaleX, mScaleY and mHudMode, so Init sets
// the scales first.
int32_t TvOverlayMan::CreatePageGraphics(int32_t type)
{
    if (!IsBuiltType(type))
        return 1;
    // The player's car's cockpit archive may supply the background textures.
    const VehData* car = gVehMan.FindVehicle(gPlrFile.DRIVER_vehicle_file.Get().c_str());
    zelkMASFile* archive = car != nullptr ? OpenCockpitArchive(this, *car) : nullptr;
    // The old quad has to go first: the build below runs only for an empty slot, and a filled one
    // would give 1.
    DestroyPageGraphics(type);
    const TvBackground& background = kTvBackgrounds[type];
    uint32_t colour = background.colour;
    if (background.source != TV_NO_TEXTURE)
    {
        // Every name, the replay border's too, is used as it stands.
        std::string path = background.texture;
        if (background.source == TV_VEHICLES_FOLDER)
            path = std::string(gConfig.GetFolder(CONFIG_SEASONDIR)) + gConfig.GetFolder(CONFIG_VEHICLESDIR) +
                   path;
        if (ZelkLoadTexture(this, &mTextures[type], path.c_str(), 0, 0, 0, 0, 0, kTvTextureFlags, 0) != 0)
        {
            char reason[ZELK_LAST_ERROR_SIZE];
            ZelkGetLastError(nullptr, nullptr, reason);
            TRACE_LINE(TRACE_ERROR, "TV background %s could not be loaded: %s", path.c_str(), reason);
            if (mTextures[type] != nullptr)
                ZelkReleaseTexture(this, mTextures[type]);
            mTextures[type] = nullptr;
            colour = kTvMissingTextureColour;
        }
    }
    int32_t result = 1;
    if (mQuads[type] == nullptr && CreatePolygon(this, &mQuads[type], ZELK_POLYGON_SCREEN, nullptr,
                                                 kTvQuadDrawFlags, kTvQuadTextureFlags) == 0)
    {
        float y = background.y;
        // The two movable types start at the place that fits the current HUD mode. At a vertical
        // scale of 1.25 the pit board lies at 151 * 1.25 = 188.75 under the full HUD and at 0
        // otherwise.
        if ((type == kTvPitBoardType || type == kTvClassificationType) && mHudMode == kTvFullHud)
            y = type == kTvPitBoardType ? kTvPitBoardFullHudY : kTvClassificationFullHudY;
        SetQuad(type, background.x * mScaleX, y * mScaleY, background.width * mScaleX,
                background.height * mScaleY, colour);
        mQuads[type]->SetTexture(mTextures[type]);
        if (type == kTvPitBoardType)
        {
            mPitBoardLeft = static_cast<int32_t>(kTvPitBoardLeft);
            // Remembers the mode this quad was laid out for; DrawPageBackground moves the quad
            // only when mHudMode differs from it.
            mPitBoardLayout = mHudMode;
        }
        if (type == kTvClassificationType)
            mClassificationLayout = mHudMode;
        result = 0;
    }
    // Reached on every path after the archive was opened, so a new early return above would have
    // to close it too.
    CloseCockpitArchive(this, archive);
    return result;
}

void TvOverlayMan::DestroyPageGraphics(int32_t type)
{
    ReleaseQuad(this, mQuads[type], mTextures[type]);
}

zelkPolygon* TvOverlayMan::GetBackground(int32_t type) const
{
    return type >= 0 && type < kTvBackgroundTypes ? mQuads[type] : nullptr;
}

// Returns 0 when the quad was drawn and 1 when there is none, it is hidden or drawing failed.
int32_t TvOverlayMan::DrawPageBackground(int32_t type)
{
    zelkPolygon* quad = GetBackground(type);
    if (quad == nullptr)
        return 1;
    switch (type)
    {
    case 2:
    case 5:
    case 6:
    case 7:
    case 8:
    case 11:
    case 14:
        break;
    case kTvBannerType:
        // The banner is laid out again on each draw and takes kTvBannerColour in place of the
        // table's colour. At a scale of 1.25 it is 1280 by 62.5.
        SetQuad(type, 0.0f, 0.0f, 1024.0f * mScaleX, 50.0f * mScaleY, kTvBannerColour);
        break;
    case kTvPitBoardType:
    case kTvClassificationType:
    {
        const bool pitBoard = type == kTvPitBoardType;
        // A reference, so that the assignment below updates the stored mode of the right type and
        // the quad is not set again until the mode changes.
        int32_t& layout = pitBoard ? mPitBoardLayout : mClassificationLayout;
        if (mHudMode != layout)
        {
            const float fullY = pitBoard ? kTvPitBoardFullHudY : kTvClassificationFullHudY;
            const float y = mHudMode == kTvFullHud ? fullY : kTvBackgrounds[type].y;
            // Rounded to whole pixels: the pit board's 67 at a scale of 1.25 is 83.75 and becomes
            // 84.
            const float height = std::round(kTvBackgrounds[type].height * mScaleY);
            SetQuad(type, kTvBackgrounds[type].x * mScaleX, y * mScaleY, kTvBackgrounds[type].width * mScaleX,
                    height, kTvBackgrounds[type].colour);
            layout = mHudMode;
        }
        // The pit board hides under the in-race replay; the classification stays.
        if (pitBoard && gReplayMan.mFile.IsInstantReplay())
            return 1;
        break;
    }
    case kTvReplayBorderType:
        // The in-race replay's border shows with its menu, which Delete hides and shows.
        if (!gReplayMan.IsInstantReplayMenuShown())
            return 1;
        break;
    default:
        return 1;
    }
    return quad->Draw(nullptr, nullptr) == 0 ? 0 : 1;
}

} // namespace qorv
