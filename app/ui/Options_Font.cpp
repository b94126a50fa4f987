/*
 * Makes, styles and gives back the engine font behind a menu font. Load chooses a system face or a
 * bitmap image by the file's ending, LoadFontMap takes a face and a size in points. Both release
 * the old font first and end in StyleLoaded, whose result tells whether mFont was made.
 */
#include "app/ui/Options_Font.h"

#include "app/ui/OptionsReport.h"
#include "engine/graphics/zelkFont.h"
#include "platform/AsciiCase.h"

#include <cstring>
#include <string>

namespace qorv
{

namespace
{

// A bitmap font's image: the file's name followed by the extension, or "" when that is too long.
std::string FontImageName(const char* file, const char* extension)
{
    // The limit counts the extension: with ".TGA" a name of 123 characters comes to 127 and
    // passes, one of 124 is refused.
    std::string image = std::string(file) + extension;
    if (image.size() <= static_cast<size_t>(Options_Font::kMaxFileLength))
        return image;
    OPTIONS_REPORT("A font name of more than %d characters is refused (%.40s...)", Options_Font::kMaxFileLength,
                   file);
    return std::string();
}

} // namespace

bool Options_Font::HasName(const char* name) const
{
    return name != nullptr && platform::EqualsAsciiNoCase(mName.c_str(), name);
}

bool Options_Font::Load()
{
    Release();
    const char* file = mFile.c_str();
    const char* dot = std::strrchr(file, '.');
    // Only the lower-case extension names a system face.
    if (dot != nullptr && std::strcmp(dot, ".ttf") == 0)
    {
        // Zero is success. On another result mFont is put back to null, since StyleLoaded and
        // Release go by the pointer alone.
        if (ZelkCreateFont(file, kFaceCreationFlags, &mFont) != 0)
            mFont = nullptr;
    }
    else
    {
        const std::string targa = FontImageName(file, ".TGA");
        if (targa.empty() || ZelkCreateFont(targa.c_str(), kBitmapCreationFlags, &mFont) != 0)
        {
            mFont = nullptr;
            const std::string bitmap = FontImageName(file, ".BMP");
            if (bitmap.empty() || ZelkCreateFont(bitmap.c_str(), kBitmapCreationFlags, &mFont) != 0)
                mFont = nullptr;
        }
    }
    return StyleLoaded();
}

bool Options_Font::LoadFontMap(const char* face, int32_t points)
{
    Release();
    mFile = face != nullptr ? face : "";
    // A face's cell height is its point size and a little more.
    const auto height = static_cast<int32_t>(static_cast<double>(points) * kFontMapHeightFactor);
    // The height is cut to a whole number: 24 points give 25.08, so 25. A null or empty face never
    // reaches the engine.
    if (face == nullptr || face[0] == '\0' ||
        ZelkCreateFontEx(face, height, 0, 0xFFFFFFFF, 0, kFaceCreationFlags, &mFont) != 0)
        mFont = nullptr;
    return StyleLoaded();
}

bool Options_Font::StyleLoaded()
{
    if (mFont == nullptr)
        return false;
    mFont->SetShadow(0, 0);
    ZelkSetFontStyle(mFont->GetName(), 0, kStyleRenderFlags, kStyleDrawFlags, 0, 0);
    return true;
}

void Options_Font::Release()
{
    if (mFont != nullptr)
        ZelkReleaseFont(mFont);
    mFont = nullptr;
}

} // namespace qorv
