// Fonts: text drawn either as screen-space textured quads, one device draw per string of up to
// ZELK_FONT_BATCH_CHARACTERS characters, or (surface fonts) by blitting glyph rectangles. A font
// is read from a bitmap-font image (".BMP" or ".TGA"): a grid of cells, one character each from
// 32 up, marked by three key colours in the image's second row from the bottom (at x = width - 1
// the grid colour, width - 2 the background, width - 3 the end marker that ends a glyph's width
// along its cell's first row). Any other name is a system face (platform/FontFace.h) whose
// characters are rasterised once into a texture of glyph rectangles. Fonts are registered by
// their bare upper-case file name and shared with a reference count.
#pragma once

#include "engine/device/zelkGraphicsDevice.h"

#include <cstdint>

class zelkFileBuffer;
class zelkShader;
struct zelkSurface;
namespace platform
{
class FontFace;
}
struct zelkTexture;

constexpr int32_t ZELK_FONT_NAME_SIZE = 64;
constexpr int32_t ZELK_FONT_GLYPHS = 256;
constexpr int32_t ZELK_FONT_FIRST_CHAR = 32;
// Six vertices a character in the engine's 1,024-vertex text array.
constexpr int32_t ZELK_FONT_BATCH_CHARACTERS = 170;

// Bits of the font's flag word; the creation flags are ORed in too.
enum zelkFontFlag : uint32_t
{
    ZELK_FONT_QUADS = 0x1,        // drawn as textured quads (else blitted from a surface)
    ZELK_FONT_PIXEL_GLYPHS = 0x2, // glyph sizes in pixels (system faces)
    ZELK_FONT_SPECULAR_TEXT = 0x8, // creation: the draw's specular switch
    ZELK_FONT_ALPHA_TEXT = 0x10,   // creation: blended text colour
    ZELK_FONT_VIDEO_IMAGE = 0x20,  // creation: the image in video memory
    // Creation, system faces: the face's style, the shadow strength and the texture's pixels
    // (grey text with its coverage as alpha, or black text).
    ZELK_FONT_ITALIC = 0x100,
    ZELK_FONT_UNDERLINE = 0x200,
    ZELK_FONT_STRIKEOUT = 0x400,
    ZELK_FONT_SHADOW_DARK = 0x1000,
    ZELK_FONT_SHADOW_MEDIUM = 0x2000,
    ZELK_FONT_SHADOW_LIGHT = 0x4000,
    ZELK_FONT_GREY_PIXELS = 0x8000,
    ZELK_FONT_BLACK_PIXELS = 0x10000,
    // Creation: the face is drawn into a bitmap-font grid image "<name>.tga" in the current
    // folder instead of a texture; the font gets no glyphs.
    ZELK_FONT_GRID_TOOL = 0x40000,
};

// Draw flags passed to the device's text draw.
constexpr uint32_t ZELK_FONT_DRAW_SPECULAR = 0x40;
constexpr uint32_t ZELK_FONT_DRAW_ALPHA_TEST = 0x80;

// Caller flags of GetTextExtent.
enum zelkTextFlag : uint32_t
{
    ZELK_TEXT_ROUND_EACH = 0x40, // each character's advance rounded on its own
    ZELK_TEXT_UNSCALED_HEIGHT = 0x80,
};

constexpr uint32_t ZELK_FONT_BLEND = 0x20; // render flag: blending

struct zelkGlyph
{
    int16_t x = 0;
    int16_t y = 0;
    uint8_t width = 0;
    uint8_t height = 0;
    // Left and right bearings.
    int8_t a = 0;
    int8_t c = 0;
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 0.0f;
    float v1 = 0.0f;
};

class zelkFont
{
public:
    // Clears the last error.
    zelkFont();
    ~zelkFont();
    zelkFont(const zelkFont&) = delete;
    zelkFont& operator=(const zelkFont&) = delete;

    // Names the font after the file and reads it. 0, or -1 with the message.
    int32_t Init(const char* file, int32_t height, int32_t weight, uint32_t textColor, uint32_t backColor,
                 uint32_t creationFlags);
    // The grid of the image file, read on the null device from its bytes (freed here; null:
    // read from the file now); 0, or -1 for an image it cannot read.
    int32_t ReadGridOfFile(const char* file, zelkFileBuffer* bytes);
    // Reads the grid of a bitmap-font image held in memory (rows of width pixels from the top:
    // 16-bit in formats 5 and 6, 32-bit in 7, 8 and 14) into the cells, the glyphs and the end
    // character, and turns the key colours transparent. The 32-bit texture coordinates divide
    // by coordWidth x coordHeight. 0, or -1 (with the message) for an image no font can use.
    int32_t ReadGrid(void* pixels, int32_t width, int32_t height, int32_t format, int32_t coordWidth,
                     int32_t coordHeight);
    // The texture or surface goes back to the engine.
    void Release();

    // A non-zero alpha makes the render flags exactly ZELK_FONT_BLEND, else clears that bit.
    void SetColor(uint32_t argb);
    // Types 0-4 set the shadow strength to 191, 127, 63, 0, 8; others leave it.
    void SetShadow(uint32_t value, int32_t type);
    // Pixel width and height of the text; the text's length.
    int32_t GetTextExtent(const char* text, int32_t* width, int32_t* height, uint32_t flags) const;
    // Draws at (x, y) into target (null: the back buffer). -2 for an empty text, -1 for a
    // target without video-memory copies, else 0.
    int32_t DrawText(const char* text, float x, float y, zelkSurface* target, uint32_t flags);
    // At fractions of the target's size.
    int32_t DrawTextScaled(const char* text, float fx, float fy, zelkSurface* target, uint32_t flags);

    const char* GetName() const { return mName; }
    bool Drawable(uint8_t code) const { return code >= ZELK_FONT_FIRST_CHAR && code < mEndChar; }
    const zelkGlyph& Glyph(uint8_t code) const { return mGlyphs[code - ZELK_FONT_FIRST_CHAR]; }

    uint32_t mFlags = 0;
    char mName[ZELK_FONT_NAME_SIZE] = {};
    uint32_t mTextColor = 0;
    uint32_t mBackColor = 0;
    int32_t mCellWidth = 1;
    int32_t mCellHeight = 1;
    int32_t mColumns = 1;
    int32_t mRows = 1;
    int32_t mEndChar = 127;
    int32_t mHeight = 0;
    uint32_t mRenderFlags = 0;
    uint32_t mDrawFlags = 0;
    uint32_t mShadowValue = 0x10002;
    int32_t mShadowStrength = 63;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    // The font image (surface fonts) or the texture it was copied into (quad fonts, then also
    // mTexture, which the texture registry holds).
    zelkSurface* mSurface = nullptr;
    zelkTexture* mTexture = nullptr;
    zelkShader* mShader = nullptr;
    zelkGlyph mGlyphs[ZELK_FONT_GLYPHS];
    int32_t mRefCount = 0;

private:
    int32_t InitBitmap(const char* file, uint32_t textColor, uint32_t creationFlags);
    // ReadGrid without the key colours' pass: the cells, the glyphs and the end character, with
    // the key colours read into keys (grid, background, end). The pixels are left as they are.
    int32_t ReadCells(void* pixels, int32_t width, int32_t height, int32_t format, int32_t coordWidth,
                      int32_t coordHeight, uint32_t (&keys)[3]);
    // The system face of the font's name (zelkFontFace.cpp): its texture of glyphs, or with the
    // grid tool its grid image. 0, or -1 with the message.
    int32_t InitFace(int32_t height, int32_t weight, uint32_t creationFlags);
    int32_t Rasterise(platform::FontFace& face, uint32_t creationFlags);
    int32_t RunGridTool(platform::FontFace& face, uint32_t creationFlags);
    // The advance of a drawable character, rounded on its own with roundEach.
    float Advance(const zelkGlyph& glyph, bool roundEach) const;
    void DrawQuads(const char* text, float x, float y, zelkSurface* target);
    void DrawBlits(const char* text, float x, float y, zelkSurface* target);
};

// The font named after the file (the part after its last '\' or '/' and before its first '.',
// at most 63 characters, upper-cased) gains a reference; a new one is read and registered.
// 0, or -1 (nothing registered).
int32_t ZelkCreateFontEx(const char* file, int32_t height, int32_t weight, uint32_t textColor, uint32_t backColor,
                         uint32_t creationFlags, zelkFont** out);
// White text on background 0.
int32_t ZelkCreateFont(const char* file, uint32_t creationFlags, zelkFont** out);
// Drops a reference; the last frees the font. Null is ignored.
void ZelkReleaseFont(zelkFont* font);
// The registered font of that upper-cased name (at most 255 characters), or null ("Invalid font
// name" for a null name).
zelkFont* ZelkFindFont(const char* name);
void ZelkSetFontStyle(const char* name, uint32_t unused, uint32_t renderFlags, uint32_t drawFlags,
                      uint32_t shadowValue, int32_t shadowType);
// With the named font, or "Invalid font name %s"; 0 either way.
int32_t ZelkDrawText(const char* fontName, const char* text, float x, float y, zelkSurface* target);
