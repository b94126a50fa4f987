// A font face of the system, named by its family as a Windows font is: fontconfig finds the
// installed face that best matches the family, the weight and the slant (the fixed fallback face
// when no installed face has the family), and FreeType lays out and renders its characters of
// the Windows-1252 (ANSI) set at a pixel height into 8-bit coverage, antialiased, with
// underline and strike-out lines where the style asks for them. A style the face lacks is made
// from the face it has: a slant of 0.2 for italic, a thicker outline for bold.
#pragma once

#include <cstdint>
#include <string>

namespace platform
{

// The face used when no installed face has the family asked for.
constexpr const char* kFallbackFontFamily = "DejaVu Sans";
// The cell height of a face asked for at height 0.
constexpr int32_t kDefaultFontCellHeight = 16;

struct FontFaceStyle
{
    // Pixels: positive the cell height (ascent + descent), negative the em height, 0 the default.
    int32_t height = 0;
    // 1 to 1000 as Windows weights go (400 regular, 700 bold); 0 regular.
    int32_t weight = 0;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

// One character's widths in pixels: a from the pen to its ink, b the ink, c from the ink's end to
// the next pen position (a or c negative where the ink overhangs).
struct CharacterWidths
{
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    int32_t Advance() const { return a + b + c; }
};

// An 8-bit coverage image, rows of width bytes from the top, and a rectangle of it (left and top
// inside, right and bottom just outside).
struct CoverageImage
{
    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};
struct PixelRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class FontFace
{
public:
    FontFace() = default;
    ~FontFace() { Close(); }
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Finds and opens the face of the family (any case) at the style's height. False, with the
    // reason in why, when no face at all can be found or opened.
    bool Open(const char* family, const FontFaceStyle& style, std::string& why);
    void Close();
    bool IsOpen() const { return mFace != nullptr; }

    // Whether the family was not installed and the fallback face serves instead.
    bool FellBack() const { return mFellBack; }
    // The file of the face opened.
    const std::string& GetFile() const { return mFile; }
    int32_t GetAscent() const { return mAscent; }
    // Ascent + descent: the height of every character's cell.
    int32_t GetCellHeight() const { return mAscent + mDescent; }

    CharacterWidths Measure(uint8_t code);
    // Draws the character with its pen at x and its cell's top at y (the baseline the ascent
    // below), and its underline and strike-out across its advance, into the image, only inside
    // clip; each pixel keeps the larger of its coverage and the character's.
    void Draw(uint8_t code, int32_t x, int32_t y, const CoverageImage& image, const PixelRect& clip);

private:
    // Loads the character's glyph with the made-up styles applied; false without a glyph.
    bool LoadGlyph(uint8_t code, bool render);
    // Rows [top, top + thickness) from x across width, inside clip.
    static void FillRows(int32_t x, int32_t width, int32_t top, int32_t thickness, const CoverageImage& image,
                         const PixelRect& clip);

    void* mLibrary = nullptr;
    void* mFace = nullptr;
    std::string mFile;
    bool mFellBack = false;
    bool mEmbolden = false;
    bool mUnderline = false;
    bool mStrikeOut = false;
    int32_t mAscent = 0;
    int32_t mDescent = 0;
    // 26.6 pixels: how much thicker the outline is made for a made-up bold.
    long mBoldStrength = 0;
    // Pixels below (underline) and above (strike-out) the baseline of each line's top row.
    int32_t mUnderlineOffset = 0;
    int32_t mUnderlineThickness = 1;
    int32_t mStrikeOffset = 0;
    int32_t mStrikeThickness = 1;
};

// From now on the faces of that folder alone serve every Open, in place of the system's
// configuration; an empty folder gives the system's back. For tests, whose pictures must not
// change with the fonts a machine has. False (the reason in why) when the folder cannot serve.
bool UseFontFolder(const std::string& folder, std::string* why = nullptr);

// The face of that file joins the installed ones (of the configuration in use) under its own
// family name, for the program's own fonts: the file is read where it is, no cache is written.
// Adding a file already added does nothing. False (the reason in why) when it cannot serve.
bool AddFontFile(const std::string& file, std::string* why = nullptr);

} // namespace platform
