#include "tools/fontgen/HudGlyphFonts.h"

#include "engine/device/zelkImageWriter.h"
#include "tools/fontgen/FontGrid.h"
#include "tools/fontgen/SampleFont.h"

#include <cstring>

namespace fontgen
{

namespace
{

// The colour of the panel's other boxes, opaque: the middle pieces overlap where they meet. No
// glyph pixel may be pure black, the grid's background key.
constexpr uint32_t kGlyphPlate = 0xFF202830u;
constexpr uint32_t kGlyphAmber = 0xFFFEA500u;
constexpr uint32_t kGlyphWhite = 0xFFFFFFFFu;
constexpr uint32_t kGlyphDark = 0xFF181818u;
constexpr uint32_t kGlyphUnlit = 0xFF808080u;

// Draws text of the sample face into a glyph, each face pixel scale pixels a side, one face
// column apart.
void DrawGlyphText(FontGrid& grid, int32_t glyph, const char* text, int32_t left, int32_t top, int32_t scale,
                  uint32_t colour)
{
    for (size_t i = 0; i < std::strlen(text); ++i)
        DrawSampleFace(grid, glyph, static_cast<uint8_t>(text[i]), left + static_cast<int32_t>(i) * 4 * scale, top,
                       scale, colour);
}

// The width of such text.
int32_t GlyphTextWidth(const char* text, int32_t scale)
{
    const auto count = static_cast<int32_t>(std::strlen(text));
    return count > 0 ? (4 * count - 1) * scale : 0;
}

void FillGlyphDisc(FontGrid& grid, int32_t glyph, int32_t cx, int32_t cy, int32_t radius, uint32_t colour)
{
    for (int32_t y = cy - radius; y <= cy + radius; ++y)
    {
        for (int32_t x = cx - radius; x <= cx + radius; ++x)
        {
            const int32_t dx = 2 * (x - cx) + 1;
            const int32_t dy = 2 * (y - cy) + 1;
            if (dx * dx + dy * dy <= 4 * radius * radius)
                grid.Put(glyph, x, y, colour);
        }
    }
}

void FrameGlyphRect(FontGrid& grid, int32_t glyph, int32_t left, int32_t top, int32_t width, int32_t height,
               uint32_t colour)
{
    grid.Fill(glyph, left, top, width, 2, colour);
    grid.Fill(glyph, left, top + height - 2, width, 2, colour);
    grid.Fill(glyph, left, top, 2, height, colour);
    grid.Fill(glyph, left + width - 2, top, 2, height, colour);
}

// The flag font: a box 32 pixels high is a left cap (a flag on the plate), the middle piece
// "*" as often as the text needs, and the right cap "+"; the text is drawn over the plate.
constexpr int32_t kBoxHeight = 32;
constexpr int32_t kCapWidth = 36;
constexpr int32_t kMiddleWidth = 8;
constexpr int32_t kEndWidth = 14;
constexpr int32_t kFlagCharacters = ',' - ' ' + 1;
// The cap's and middle piece's plate reaches this far past their width, under the next piece:
// filtered at a scale, an edge against the clear cell would show as a seam.
constexpr int32_t kPlateOverlap = 2;

struct FlagCap
{
    char character;
    uint32_t flag;
    // The flag's mark; null for the chequered flag.
    const char* mark;
    uint32_t markColour;
};

// Race control's notice, drive-through, stop-and-go, chequered flag and pit request.
constexpr FlagCap kFlagCaps[] = {
    {'#', 0xFFF0D020u, "!", kGlyphDark},   {' ', 0xFFF08020u, "DT", kGlyphWhite}, {'"', 0xFFD02020u, "SG", kGlyphWhite},
    {')', kGlyphWhite, nullptr, kGlyphDark},    {',', 0xFF2060E0u, "PIT", kGlyphWhite},
};

void DrawFlagCap(FontGrid& grid, const FlagCap& cap)
{
    const int32_t glyph = cap.character;
    grid.Fill(glyph, 0, 0, kCapWidth + kPlateOverlap, kBoxHeight, kGlyphPlate);
    grid.SetWidth(glyph, kCapWidth);
    grid.Fill(glyph, 0, 0, 2, kBoxHeight, kGlyphAmber);
    const int32_t left = 5;
    const int32_t top = 3;
    const int32_t width = 28;
    const int32_t height = 26;
    grid.Fill(glyph, left, top, width, height, cap.flag);
    if (cap.mark == nullptr)
    {
        for (int32_t y = 0; y < height; ++y)
        {
            for (int32_t x = 0; x < width; ++x)
            {
                if ((x / 7 + y / 7) % 2 == 1)
                    grid.Put(glyph, left + x, top + y, cap.markColour);
            }
        }
        return;
    }
    const int32_t scale = std::strlen(cap.mark) == 1 ? 4 : 2;
    DrawGlyphText(grid, glyph, cap.mark, left + (width - GlyphTextWidth(cap.mark, scale)) / 2,
                 top + (height - 5 * scale) / 2, scale, cap.markColour);
}

std::vector<uint8_t> MakeFlagFont()
{
    // Two pixels to spare in each cell for the key colours.
    FontGrid grid(kCapWidth + 3, kBoxHeight + 1, kFlagCharacters);
    for (int32_t c = ' '; c <= ','; ++c)
        grid.SetWidth(c, 0);
    for (const FlagCap& cap : kFlagCaps)
        DrawFlagCap(grid, cap);
    grid.Fill('*', 0, 0, kMiddleWidth + kPlateOverlap, kBoxHeight, kGlyphPlate);
    grid.SetWidth('*', kMiddleWidth);
    grid.SetWidth('+', kEndWidth);
    grid.Fill('+', 0, 0, kEndWidth - 2, kBoxHeight, kGlyphPlate);
    grid.Fill('+', kEndWidth - 2, 0, 2, kBoxHeight, kGlyphAmber);
    return ZelkWriteTGA(grid.Image(), false);
}

// The start-light font: " " the five lamps dark, "!" lit.
constexpr int32_t kLightsWidth = 200;
constexpr int32_t kLightsHeight = 48;
constexpr int32_t kLamps = 5;

std::vector<uint8_t> MakeStartLightFont()
{
    FontGrid grid(kLightsWidth + 3, kLightsHeight + 1, 2);
    const struct
    {
        int32_t glyph;
        uint32_t lamp;
        uint32_t core;
    } lights[] = {{' ', 0xFF401818u, 0xFF401818u}, {'!', 0xFFE01010u, 0xFFFF7060u}};
    for (const auto& light : lights)
    {
        grid.SetWidth(light.glyph, kLightsWidth);
        grid.Fill(light.glyph, 0, 0, kLightsWidth, kLightsHeight, 0xE0101010u);
        for (int32_t i = 0; i < kLamps; ++i)
        {
            const int32_t cx = kLightsWidth / kLamps * i + kLightsWidth / kLamps / 2;
            FillGlyphDisc(grid, light.glyph, cx, kLightsHeight / 2, 15, light.lamp);
            FillGlyphDisc(grid, light.glyph, cx, kLightsHeight / 2, 7, light.core);
        }
    }
    return ZelkWriteTGA(grid.Image(), false);
}

// The HUD icon font: the sample face four times as large for the gear and speed, and icons in
// place of some letters and signs.
constexpr int32_t kHudIconSide = 24;
constexpr int32_t kHudIconTextWidth = 14;
constexpr int32_t kHudIconCharacters = 96;
constexpr uint32_t kGlyphWarning = 0xFFFF3020u;
constexpr uint32_t kGlyphAidOn = 0xFF30C040u;

void DrawThermometer(FontGrid& grid, int32_t glyph, uint32_t colour)
{
    grid.Fill(glyph, 10, 2, 4, 15, colour);
    FillGlyphDisc(grid, glyph, 12, 18, 5, colour);
}

void DrawFuelPump(FontGrid& grid, int32_t glyph, uint32_t colour)
{
    grid.Fill(glyph, 3, 3, 11, 19, colour);
    grid.Fill(glyph, 5, 5, 7, 5, kGlyphDark);
    grid.Fill(glyph, 14, 8, 4, 2, colour);
    grid.Fill(glyph, 16, 8, 2, 11, colour);
    grid.Fill(glyph, 18, 5, 3, 3, colour);
    grid.Fill(glyph, 16, 5, 2, 3, colour);
}

void DrawDrop(FontGrid& grid, int32_t glyph, uint32_t colour)
{
    for (int32_t y = 2; y < 12; ++y)
    {
        const int32_t half = (y - 2) * 6 / 10;
        grid.Fill(glyph, 12 - half, y, 2 * half, 1, colour);
    }
    FillGlyphDisc(grid, glyph, 12, 15, 6, colour);
}

// A badge with the aid's letters: outlined while the aid is available, filled when it acts.
void DrawAidBadge(FontGrid& grid, int32_t glyph, const char* letters, bool acting)
{
    const int32_t top = 4;
    const int32_t height = 16;
    if (acting)
        grid.Fill(glyph, 0, top, kHudIconSide, height, kGlyphAidOn);
    else
        FrameGlyphRect(grid, glyph, 0, top, kHudIconSide, height, kGlyphWhite);
    DrawGlyphText(grid, glyph, letters, (kHudIconSide - GlyphTextWidth(letters, 2)) / 2, top + 3, 2, kGlyphWhite);
}

std::vector<uint8_t> MakeHudIconFont()
{
    FontGrid grid(kHudIconSide + 1, kHudIconSide + 1, kHudIconCharacters);
    for (int32_t c = ' '; c < ' ' + kHudIconCharacters; ++c)
    {
        grid.SetWidth(c, kHudIconTextWidth);
        DrawSampleFace(grid, c, c, 0, 2, 4, kGlyphWhite);
    }
    const struct
    {
        char character;
        void (*draw)(FontGrid&, int32_t, uint32_t);
        uint32_t colour;
    } warnings[] = {
        {'B', &DrawThermometer, kGlyphUnlit}, {'C', &DrawThermometer, kGlyphWarning}, {'F', &DrawFuelPump, kGlyphUnlit},
        {'G', &DrawFuelPump, kGlyphAmber},  {'H', &DrawDrop, kGlyphUnlit},            {'J', &DrawDrop, kGlyphAmber},
    };
    for (const auto& warning : warnings)
    {
        grid.SetWidth(warning.character, kHudIconSide);
        grid.Fill(warning.character, 0, 0, kHudIconSide, kHudIconSide, kFontBackgroundKey);
        warning.draw(grid, warning.character, warning.colour);
    }
    const struct
    {
        char available;
        char acting;
        const char* letters;
    } aids[] = {{'D', 'E', "SC"}, {')', '*', "TC"}, {'+', ',', "ABS"}};
    for (const auto& aid : aids)
    {
        for (const char c : {aid.available, aid.acting})
        {
            grid.SetWidth(c, kHudIconSide);
            grid.Fill(c, 0, 0, kHudIconSide, kHudIconSide, kFontBackgroundKey);
            DrawAidBadge(grid, c, aid.letters, c == aid.acting);
        }
    }
    return ZelkWriteTGA(grid.Image(), false);
}

// The TV pages' glyph font: "E" a lamp (the jump start's red and green lights), "k" a piece of
// the track introduction's bar, which sixteen copies draw unbroken; the rest the sample face.
constexpr int32_t kPageGlyphSide = 16;
constexpr int32_t kPageTextWidth = 7;

std::vector<uint8_t> MakePageGlyphFont()
{
    FontGrid grid(kPageGlyphSide + 1, kPageGlyphSide + 1, kHudIconCharacters);
    for (int32_t c = ' '; c < ' ' + kHudIconCharacters; ++c)
    {
        grid.SetWidth(c, kPageTextWidth);
        DrawSampleFace(grid, c, c, 0, 3, 2, kGlyphWhite);
    }
    grid.Fill('E', 0, 0, kPageGlyphSide, kPageGlyphSide, kFontBackgroundKey);
    FillGlyphDisc(grid, 'E', kPageGlyphSide / 2, kPageGlyphSide / 2, 7, kGlyphWhite);
    grid.SetWidth('E', kPageGlyphSide);
    grid.Fill('k', 0, 0, kPageGlyphSide, kPageGlyphSide, kFontBackgroundKey);
    grid.Fill('k', 0, 6, kPageGlyphSide, 3, kGlyphWhite);
    grid.SetWidth('k', kPageGlyphSide);
    return ZelkWriteBMP(grid.Image());
}

} // namespace

std::vector<TvContentFile> MakeHudGlyphFonts()
{
    return {{"UIData/Fonts/HUD_FlagFont.tga", MakeFlagFont()},
            {"UIData/Fonts/HUD_StartlightFont.tga", MakeStartLightFont()},
            {"UIData/Fonts/HUDIcons.TGA", MakeHudIconFont()},
            {"UIData/Fonts/FTingame01.BMP", MakePageGlyphFont()}};
}

} // namespace fontgen
