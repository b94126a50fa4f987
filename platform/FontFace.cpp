/*
 * Finds an installed face by family, weight and slant through fontconfig, scales it with FreeType
 * and draws Windows-1252 characters into an 8-bit coverage image. Open takes the file from the
 * configuration in force, a folder's or else the system's, and works out the line metrics and
 * made-up styles once. Measure and Draw then need an open face; both go through LoadGlyph, which
 * leaves its result in the face's single glyph slot. The configurations are shared by the whole
 * process, and changing them affects only faces opened afterwards.
 */
#include "platform/FontFace.h"

#include "platform/FontconfigLibrary.h"
#include "platform/FreeTypeLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

namespace platform
{

namespace
{

// Heights beyond this many pixels are refused before FreeType scales anything.
constexpr int32_t kLargestFaceHeight = 1 << 15;
constexpr int32_t kRegularWeight = 400;
constexpr int32_t kSemiBoldWeight = 600;
// 0.2 in 16.16: the slant of a made-up italic, as fontconfig's own.
constexpr FT_Fixed kItalicShear = 0x3333;
// A made-up bold thickens the outline by a 24th of the em, as FreeType's own.
constexpr long kBoldStrengthDivisor = 24;

// Windows-1252 codes 0x80 to 0x9F; the five codes the set leaves out keep their own value.
constexpr uint16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Outside 0x80 to 0x9F the Windows-1252 codes equal their Unicode values, so only that range goes
// through the table: 0x80 gives 0x20AC, while 0xE9 stays 0xE9.
uint32_t UnicodeOf(uint8_t code)
{
    return code >= 0x80 && code < 0xA0 ? kWindows1252High[code - 0x80] : code;
}

// The configuration faces are found in: the system's, loaded once, or a folder's for tests.
// They go at the program's end: fontconfig keeps pointers inside them in a form a leak checker
// cannot follow.
struct FontConfigs
{
    ~FontConfigs()
    {
        const FontconfigCalls* fc = OpenFontconfig();
        for (FcConfig* config : {system, folder})
        {
            if (fc != nullptr && config != nullptr)
                fc->FcConfigDestroy(config);
        }
    }
    FcConfig* system = nullptr;
    // Set at the first attempt, so a system configuration that failed to load is not tried again.
    bool systemTried = false;
    FcConfig* folder = nullptr;
    // The files AddFontFile gave each configuration.
    std::map<FcConfig*, std::set<std::string>> added;
};

FontConfigs& Configs()
{
    static FontConfigs sConfigs;
    return sConfigs;
}

// A folder's configuration hides the system's fonts altogether. The reason is given on each
// failing call, not just on the one that tried to load.
FcConfig* CurrentConfig(const FontconfigCalls& fc, std::string& why)
{
    FontConfigs& configs = Configs();
    if (configs.folder != nullptr)
        return configs.folder;
    if (!configs.systemTried)
    {
        configs.systemTried = true;
        configs.system = fc.FcInitLoadConfigAndFonts();
    }
    if (configs.system == nullptr)
        why = "the system's font configuration cannot be loaded";
    return configs.system;
}

const FcChar8* FcText(const char* text)
{
    return reinterpret_cast<const FcChar8*>(text);
}

// Whether any installed face has the family (fontconfig compares ignoring case and blanks).
bool HasFamily(const FontconfigCalls& fc, FcConfig* config, const char* family)
{
    FcPattern* pattern = fc.FcPatternCreate();
    // The names are a variadic list ended by a null pointer; the cast makes sure that a pointer
    // and not an integer is passed.
    FcObjectSet* objects = fc.FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr));
    bool found = false;
    if (pattern != nullptr && objects != nullptr && fc.FcPatternAddString(pattern, FC_FAMILY, FcText(family)))
    {
        if (FcFontSet* set = fc.FcFontList(config, pattern, objects))
        {
            found = set->nfont > 0;
            fc.FcFontSetDestroy(set);
        }
    }
    if (objects != nullptr)
        fc.FcObjectSetDestroy(objects);
    if (pattern != nullptr)
        fc.FcPatternDestroy(pattern);
    return found;
}

struct FoundFace
{
    std::string file;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
};

// The installed face closest to the family, weight and slant.
bool FindFace(const FontconfigCalls& fc, FcConfig* config, const char* family, int weight, int slant,
              FoundFace& found)
{
    FcPattern* pattern = fc.FcPatternCreate();
    if (pattern == nullptr)
        return false;
    fc.FcPatternAddString(pattern, FC_FAMILY, FcText(family));
    fc.FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    fc.FcPatternAddInteger(pattern, FC_SLANT, slant);
    // FcFontMatch expects a pattern that has been through both substitutions: the configuration's
    // rules first, then defaults for whatever is still unset.
    fc.FcConfigSubstitute(config, pattern, FcMatchPattern);
    fc.FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = fc.FcFontMatch(config, pattern, &result);
    fc.FcPatternDestroy(pattern);
    if (match == nullptr)
        return false;
    FcChar8* file = nullptr;
    // The string belongs to the match, so it is copied before the match is destroyed.
    const bool named = fc.FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr;
    if (named)
        found.file = reinterpret_cast<const char*>(file);
    // A property the match lacks leaves FoundFace's default standing: index 0, regular weight,
    // upright.
    fc.FcPatternGetInteger(match, FC_INDEX, 0, &found.index);
    fc.FcPatternGetInteger(match, FC_WEIGHT, 0, &found.weight);
    fc.FcPatternGetInteger(match, FC_SLANT, 0, &found.slant);
    fc.FcPatternDestroy(match);
    return named;
}

// From FreeType's 26.6 fixed point, 64 units a pixel, to the nearest whole pixel. Halves go up,
// for negative values too: 96 (1.5) gives 2 and -96 gives -1.
int32_t RoundedPixels(FT_Pos value)
{
    return static_cast<int32_t>((value + 32) >> 6);
}

} // namespace

// The folder used before is given up whatever the outcome: after an empty name, or a folder that
// fails, the system's configuration is in force again.
bool UseFontFolder(const std::string& folder, std::string* why)
{
    std::string reason;
    const FontconfigCalls* fc = OpenFontconfig(&reason);
    FontConfigs& configs = Configs();
    FcConfig* replaced = configs.folder;
    configs.folder = nullptr;
    bool usable = folder.empty();
    if (fc != nullptr && !folder.empty())
    {
        // The folder's faces, with their cache beside them rather than in the user's.
        std::string escaped;
        // The path goes into XML text, so its markup characters are escaped one by one: "a&b"
        // becomes "a&amp;b".
        for (char c : folder)
            escaped += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
        const std::string text = "<fontconfig><dir>" + escaped + "</dir><cachedir>" + escaped +
                                 "/.fontcache</cachedir></fontconfig>";
        FcConfig* config = fc->FcConfigCreate();
        if (config != nullptr && fc->FcConfigParseAndLoadFromMemory(config, FcText(text.c_str()), FcTrue) &&
            fc->FcConfigBuildFonts(config))
        {
            configs.folder = config;
            usable = true;
        }
        else
        {
            reason = "no font faces can be read from " + folder;
            if (config != nullptr)
                fc->FcConfigDestroy(config);
        }
    }
    if (replaced != nullptr && fc != nullptr)
    {
        // The record must go with its configuration: a later one may be allocated at the same
        // address and would seem to have these files already.
        configs.added.erase(replaced);
        fc->FcConfigDestroy(replaced);
    }
    if (!usable && why != nullptr)
        *why = reason;
    return usable;
}

// The file joins only the configuration in force now; after UseFontFolder changes that, it has to
// be added again. Adding the same path twice succeeds without loading it twice.
bool AddFontFile(const std::string& file, std::string* why)
{
    std::string reason;
    const FontconfigCalls* fc = OpenFontconfig(&reason);
    FcConfig* config = fc != nullptr ? CurrentConfig(*fc, reason) : nullptr;
    bool added = false;
    if (config != nullptr)
    {
        std::set<std::string>& files = Configs().added[config];
        added = files.count(file) != 0;
        if (!added && fc->FcConfigAppFontAddFile(config, FcText(file.c_str())))
        {
            files.insert(file);
            added = true;
        }
        else if (!added)
            reason = "no font face can be read from " + file;
    }
    if (!added && why != nullptr)
        *why = reason;
    return added;
}

// The sign of style.height chooses its meaning: positive is the whole cell from ascent to descent,
// negative the em, zero the default cell height. Failures once FreeType has started go through
// Close, so no half-opened face is left behind.
bool FontFace::Open(const char* family, const FontFaceStyle& style, std::string& why)
{
    Close();
    const FontconfigCalls* fc = OpenFontconfig(&why);
    const FreeTypeCalls* ft = fc != nullptr ? OpenFreeType(&why) : nullptr;
    if (ft == nullptr)
        return false;
    // This also keeps std::abs below away from the lowest int32_t, whose magnitude does not fit
    // the type.
    if (style.height > kLargestFaceHeight || style.height < -kLargestFaceHeight)
    {
        why = "a height of " + std::to_string(style.height) + " pixels";
        return false;
    }
    FcConfig* config = CurrentConfig(*fc, why);
    if (config == nullptr)
        return false;
    const int32_t weight = style.weight > 0 ? std::min(style.weight, 1000) : kRegularWeight;
    const int slant = style.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN;
    // FcFontMatch gives the closest face even for an unknown family, so a missing one is noticed
    // only by asking for it beforehand.
    mFellBack = family == nullptr || family[0] == '\0' || !HasFamily(*fc, config, family);
    FoundFace found;
    if (!FindFace(*fc, config, mFellBack ? kFallbackFontFamily : family, fc->FcWeightFromOpenType(weight),
                  slant, found))
    {
        why = "no font face is installed";
        return false;
    }

    FT_Library library = nullptr;
    if (ft->FT_Init_FreeType(&library) != 0)
    {
        why = "FreeType cannot start";
        return false;
    }
    // Stored before the face is opened, so that Close can end the library if that fails.
    mLibrary = library;
    FT_Face face = nullptr;
    // A file can open and still hold only fixed-size bitmaps; mFace is not set by then, so that
    // face is released here by hand.
    if (ft->FT_New_Face(library, found.file.c_str(), found.index, &face) != 0 || !FT_IS_SCALABLE(face))
    {
        if (face != nullptr)
            ft->FT_Done_Face(face);
        why = "the face " + found.file + " cannot be read";
        Close();
        return false;
    }
    mFace = face;
    mFile = found.file;
    const int32_t height = style.height != 0 ? std::abs(style.height) : kDefaultFontCellHeight;
    FT_Size_RequestRec request{};
    // REAL_DIM fits ascender to descender into the height, NOMINAL fits the em. The height is in
    // 26.6 units, and the width left at zero makes FreeType scale both directions alike.
    request.type = style.height < 0 ? FT_SIZE_REQUEST_TYPE_NOMINAL : FT_SIZE_REQUEST_TYPE_REAL_DIM;
    request.height = static_cast<FT_Long>(height) * 64;
    if (ft->FT_Request_Size(face, &request) != 0)
    {
        why = "the face " + found.file + " cannot be scaled";
        Close();
        return false;
    }
    const FT_Fixed scale = face->size->metrics.y_scale;
    // Font units times the 16.16 scale give 26.6 pixels: an ascender of 1900 at a scale of one
    // half is 950, which rounds to 15 pixels.
    mAscent = RoundedPixels(ft->FT_MulFix(face->ascender, scale));
    mDescent = RoundedPixels(ft->FT_MulFix(-face->descender, scale));
    // Rounded separately, the two can miss the cell height asked for: 12.5 and 3.5 would give 13
    // and 4 in a cell of 16. The descent takes what the ascent leaves, here 3.
    if (style.height > 0)
        mDescent = std::max(0, style.height - mAscent);

    mUnderline = style.underline;
    mStrikeOut = style.strikeOut;
    mUnderlineThickness = std::max(1, RoundedPixels(ft->FT_MulFix(face->underline_thickness, scale)));
    // FreeType gives the underline's centre, negative below the baseline. The offset kept is the
    // line's top, counted downwards: a centre 2 pixels down with a thickness of 2 gives 1.
    mUnderlineOffset =
        RoundedPixels(ft->FT_MulFix(-face->underline_position, scale)) - mUnderlineThickness / 2;
    // Not every face has an OS/2 table. Without a usable one the strike-out borrows the
    // underline's thickness and sits three tenths of the ascent above the baseline.
    const auto* os2 = static_cast<const TT_OS2*>(ft->FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->yStrikeoutSize > 0)
    {
        mStrikeThickness = std::max(1, RoundedPixels(ft->FT_MulFix(os2->yStrikeoutSize, scale)));
        mStrikeOffset = RoundedPixels(ft->FT_MulFix(os2->yStrikeoutPosition, scale));
    }
    else
    {
        mStrikeThickness = mUnderlineThickness;
        mStrikeOffset = mAscent * 3 / 10;
    }

    // The two weights are on different scales: the one asked for is OpenType's, the one found is
    // fontconfig's. Bold is made up only when a heavy weight was asked for and the match is
    // lighter than semi-bold.
    mEmbolden = weight >= kSemiBoldWeight && found.weight < FC_WEIGHT_DEMIBOLD;
    // In 26.6 units: an em of 16 pixels is 1024, giving 42, about two thirds of a pixel.
    mBoldStrength = ft->FT_MulFix(face->units_per_EM, scale) / kBoldStrengthDivisor;
    if (style.italic && found.slant == FC_SLANT_ROMAN)
    {
        // Each point moves right by a fifth of its height, so one 10 pixels above the baseline
        // moves 2. FreeType keeps the transform with the face and applies it at each glyph load,
        // so setting it once is enough.
        FT_Matrix shear{0x10000, kItalicShear, 0, 0x10000};
        ft->FT_Set_Transform(face, &shear, nullptr);
    }
    return true;
}

void FontFace::Close()
{
    // A face never opened leaves FreeType unloaded.
    const FreeTypeCalls* ft = mFace != nullptr || mLibrary != nullptr ? OpenFreeType() : nullptr;
    // The face goes first, since ending the library frees the faces still open in it.
    if (ft != nullptr && mFace != nullptr)
        ft->FT_Done_Face(static_cast<FT_Face>(mFace));
    if (ft != nullptr && mLibrary != nullptr)
        ft->FT_Done_FreeType(static_cast<FT_Library>(mLibrary));
    mFace = nullptr;
    mLibrary = nullptr;
    mFile.clear();
    mAscent = mDescent = 0;
}

bool FontFace::LoadGlyph(uint8_t code, bool render)
{
    const FreeTypeCalls* ft = OpenFreeType();
    auto face = static_cast<FT_Face>(mFace);
    if (ft == nullptr || face == nullptr)
        return false;
    // A character the face lacks gives index 0, the face's own missing-glyph shape, and not a
    // failure.
    const FT_UInt index = ft->FT_Get_Char_Index(face, UnicodeOf(code));
    // Embedded bitmaps are passed over because the made-up styles and Measure's box work on
    // outlines.
    if (ft->FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    if (mEmbolden && slot->format == FT_GLYPH_FORMAT_OUTLINE)
    {
        // The outline must be thickened before rendering turns it into a bitmap. The advance grows
        // by the same strength, so that bolder characters do not crowd their neighbours.
        ft->FT_Outline_Embolden(&slot->outline, mBoldStrength);
        slot->advance.x += mBoldStrength;
    }
    return !render || ft->FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0;
}

// The three widths add up to the advance: a is the space before the ink, b the ink, c the rest.
// With a box from -20 to 500 and an advance of 512 in 26.6 units, a is -1, b is 9 and c is 0. A
// blank has no outline points, so a and b keep their initial values.
CharacterWidths FontFace::Measure(uint8_t code)
{
    CharacterWidths widths;
    if (!LoadGlyph(code, false))
        return widths;
    // The ink's box rounded out to whole pixels, as the renderer places the glyph's bitmap,
    // without rendering it.
    const FT_GlyphSlot slot = static_cast<FT_Face>(mFace)->glyph;
    const int32_t advance = RoundedPixels(slot->advance.x);
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0)
    {
        FT_BBox box{};
        OpenFreeType()->FT_Outline_Get_CBox(&slot->outline, &box);
        widths.a = static_cast<int32_t>(box.xMin >> 6);
        widths.b = static_cast<int32_t>((box.xMax + 63) >> 6) - widths.a;
    }
    widths.c = advance - widths.a - widths.b;
    return widths;
}

// The point (x, y) is the pen position at the top of the line's cell, not on the baseline.
void FontFace::Draw(uint8_t code, int32_t x, int32_t y, const CoverageImage& image, const PixelRect& clip)
{
    // Cut to both the clip and the image, so that the pixel writes below, FillRows's included,
    // stay within the image.
    const PixelRect inside{std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, image.width),
                           std::min(clip.bottom, image.height)};
    if (image.pixels == nullptr || !LoadGlyph(code, true))
        return;
    const FT_GlyphSlot slot = static_cast<FT_Face>(mFace)->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int32_t left = x + slot->bitmap_left;
    // bitmap_top counts upwards from the baseline while image rows count downwards, hence the
    // subtraction.
    const int32_t top = y + mAscent - slot->bitmap_top;
    for (int32_t row = 0; row < static_cast<int32_t>(bitmap.rows); ++row)
    {
        const int32_t py = top + row;
        if (py < inside.top || py >= inside.bottom)
            continue;
        // Bitmap rows are pitch bytes apart, which may differ from the width; the image's rows are
        // packed at its width.
        const uint8_t* from = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        uint8_t* to = image.pixels + static_cast<size_t>(py) * static_cast<size_t>(image.width);
        for (int32_t column = 0; column < static_cast<int32_t>(bitmap.width); ++column)
        {
            const int32_t px = left + column;
            // Keeping the stronger coverage lets overlapping glyphs meet without one erasing the
            // other's edge.
            if (px >= inside.left && px < inside.right)
                to[px] = std::max(to[px], from[column]);
        }
    }
    // The lines span the advance rather than the ink, so blanks get them too and characters placed
    // an advance apart have joined lines.
    const int32_t advance = RoundedPixels(slot->advance.x);
    const int32_t baseline = y + mAscent;
    if (mUnderline)
        FillRows(x, advance, baseline + mUnderlineOffset, mUnderlineThickness, image, inside);
    if (mStrikeOut)
        FillRows(x, advance, baseline - mStrikeOffset, mStrikeThickness, image, inside);
}

// Relies on a clip already within the image, as Draw passes it, and does no bounds check of its
// own.
void FontFace::FillRows(int32_t x, int32_t width, int32_t top, int32_t thickness, const CoverageImage& image,
                        const PixelRect& clip)
{
    const int32_t first = std::max(x, clip.left);
    const int32_t last = std::min(x + width, clip.right);
    for (int32_t py = std::max(top, clip.top); py < std::min(top + thickness, clip.bottom); ++py)
    {
        // An empty span has to be skipped: a negative length would turn into a huge size_t.
        if (first < last)
            std::memset(image.pixels + static_cast<size_t>(py) * static_cast<size_t>(image.width) + first,
                        255, static_cast<size_t>(last - first));
    }
}

} // namespace platform
