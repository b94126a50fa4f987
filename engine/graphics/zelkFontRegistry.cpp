// The engine's fonts by name: creation and sharing, release, look-up and the named-font calls;
// and a font's start, which names it after its file and reads its image.
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFont.h"
#include "engine/graphics/zelkRegistry.h"
#include "engine/util/PtrList.h"

#include <cctype>
#include <cstring>

namespace
{

// The longest name ZelkFindFont compares.
constexpr int32_t kFontLookupNameSize = 256;

// Holds the fonts that creation, look-up and release share. ReleaseAll pays no heed to reference
// counts, so font pointers still held by callers must not be used after it.
class zelkFontRegistry : public zelkRegistry
{
public:
    void ReleaseAll() override
    {
        // Takes the head of the list afresh on each pass, so removing the font cannot upset the
        // walk; the loop ends when the list is empty.
        while (zelkFont* font = mFonts.PeekAt(0))
        {
            font->Release();
            mFonts.Remove(font, true);
        }
    }
    // The comparison is case-sensitive and stored names are upper-case, so callers must pass a
    // name that is already upper-cased.
    zelkFont* Find(const char* name) const
    {
        return mFonts.Find([name](const zelkFont& font) { return std::strcmp(font.GetName(), name) == 0; });
    }
    PtrList<zelkFont> mFonts;
};

// One registry lives for the whole process, while the engine's slot is checked on every call and
// filled again if it holds something else. gZELK must therefore be set before any font call.
zelkFontRegistry& FontRegistry()
{
    static zelkFontRegistry sRegistry;
    if (gZELK->mRegistries[ZELK_REGISTRY_FONTS] != &sRegistry)
        ZelkSetRegistry(ZELK_REGISTRY_FONTS, &sRegistry);
    return sRegistry;
}

// Copies at most maximum characters of text, upper-cased, stopping at stop (when not 0).
void UpperFontName(char* out, const char* text, size_t maximum, char stop)
{
    size_t length = 0;
    // The buffer needs maximum + 1 bytes, for the terminator. The cast to unsigned char matters
    // because toupper is undefined for negative values.
    for (; text[length] != '\0' && text[length] != stop && length < maximum; ++length)
        out[length] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[length])));
    out[length] = '\0';
}

// The file name after its last folder separator and before its first '.', upper-cased.
void FontNameOf(const char* file, char (&name)[ZELK_FONT_NAME_SIZE])
{
    // "ui/Small.10.tga" becomes "SMALL". Folder and extension are dropped, so "hud/small.bmp" gets
    // the same name and shares the same font.
    const char* start = file;
    for (const char* c = file; *c != '\0'; ++c)
    {
        if (*c == '\\' || *c == '/')
            start = c + 1;
    }
    UpperFontName(name, start, ZELK_FONT_NAME_SIZE - 1, '.');
}

// The extension may stand anywhere in the first 255 characters and in either case; any other file
// goes to InitFace.
bool IsBitmapFontFile(const char* file)
{
    char upper[kFontLookupNameSize];
    UpperFontName(upper, file, kFontLookupNameSize - 1, '\0');
    return std::strstr(upper, ".BMP") != nullptr || std::strstr(upper, ".TGA") != nullptr;
}

} // namespace

int32_t zelkFont::Init(const char* file, int32_t height, int32_t weight, uint32_t textColor, uint32_t backColor,
                       uint32_t creationFlags)
{
    // The name is set first because InitBitmap uses it in its error messages and texture name. The
    // colours likewise precede InitBitmap, which may replace mBackColor.
    FontNameOf(file, mName);
    zelkGraphicsDevice* device = gZELK->mGDev;
    if (device == nullptr)
        return -1;
    mShader = device->FindShader("L0SCREENT0", 0);
    mTextColor = textColor;
    mBackColor = backColor;
    mHeight = height;
    if (!IsBitmapFontFile(file))
        return InitFace(height, weight, creationFlags);
    return InitBitmap(file, textColor, creationFlags);
}

// A font already registered under the file's name is returned as it is: height, weight, colours
// and flags count only for the call that creates it. Each successful call adds one reference, to
// be given back through ZelkReleaseFont.
int32_t ZelkCreateFontEx(const char* file, int32_t height, int32_t weight, uint32_t textColor, uint32_t backColor,
                         uint32_t creationFlags, zelkFont** out)
{
    if (out == nullptr || file == nullptr)
        return -1;
    char name[ZELK_FONT_NAME_SIZE];
    FontNameOf(file, name);
    zelkFontRegistry& registry = FontRegistry();
    zelkFont* font = registry.Find(name);
    if (font == nullptr)
    {
        font = new zelkFont();
        if (font->Init(file, height, weight, textColor, backColor, creationFlags) != 0)
        {
            delete font;
            *out = nullptr;
            return -1;
        }
        // Appended only after Init has succeeded, so look-ups never meet a half-built font.
        registry.mFonts.Append(font, true);
    }
    ++font->mRefCount;
    *out = font;
    return 0;
}

int32_t ZelkCreateFont(const char* file, uint32_t creationFlags, zelkFont** out)
{
    // The top byte of this white is zero, so a quad font starts without ZELK_FONT_BLEND.
    return ZelkCreateFontEx(file, 0, 0, 0xFFFFFF, 0, creationFlags, out);
}

void ZelkReleaseFont(zelkFont* font)
{
    zelkFontRegistry& registry = FontRegistry();
    // The pointer is compared by address and not read until it is found in the list, so one that
    // is not registered is ignored.
    if (font == nullptr || registry.mFonts.Find([font](const zelkFont& f) { return &f == font; }) == nullptr)
        return;
    if (--font->mRefCount <= 0)
    {
        font->Release();
        registry.mFonts.Remove(font, true);
    }
}

zelkFont* ZelkFindFont(const char* name)
{
    if (name == nullptr)
    {
        ZelkSetLastError(nullptr, -1, "Invalid font name");
        return nullptr;
    }
    char upper[kFontLookupNameSize];
    // Only the case is changed here. Registered names end before the first '.', so "small" finds
    // SMALL but "small.tga" finds nothing.
    UpperFontName(upper, name, kFontLookupNameSize - 1, '\0');
    return FontRegistry().Find(upper);
}

void ZelkSetFontStyle(const char* name, uint32_t, uint32_t renderFlags, uint32_t drawFlags, uint32_t shadowValue,
                      int32_t shadowType)
{
    // A null name is caught before ZelkFindFont, so it leaves the last error alone.
    if (zelkFont* font = name != nullptr ? ZelkFindFont(name) : nullptr)
    {
        font->mRenderFlags = renderFlags;
        font->mDrawFlags = drawFlags;
        font->SetShadow(shadowValue, shadowType);
    }
}

int32_t ZelkDrawText(const char* fontName, const char* text, float x, float y, zelkSurface* target)
{
    zelkFont* font = fontName != nullptr ? ZelkFindFont(fontName) : nullptr;
    if (font == nullptr)
    {
        ZelkSetLastError(nullptr, -1, "Invalid font name %s", fontName != nullptr ? fontName : "");
        return 0;
    }
    return font->DrawText(text, x, y, target, 0);
}
