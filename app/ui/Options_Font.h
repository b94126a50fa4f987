// A font of the menus (a FONT block of a menu file, or a font added by name): the alias gizmos
// and frames name it by, its file, the engine font made from it, its colour and its scales. A
// file ending in ".ttf" is a system face; any other is a bitmap-font image, the file's name
// followed by ".TGA" or else ".BMP". Owned by the UI manager's font list.
#pragma once

#include "engine/util/String.h"

#include <cstdint>

class zelkFont;

namespace qorv
{

class Options_Font
{
public:
    // Longer file names (with the image's extension) are refused rather than cut.
    static constexpr int32_t kMaxFileLength = 127;
    // The engine's creation flags of a system face and of a bitmap font, and the style values
    // every menu font gets.
    static constexpr uint32_t kFaceCreationFlags = 270344;
    static constexpr uint32_t kBitmapCreationFlags = 1;
    static constexpr uint32_t kStyleRenderFlags = 32;
    static constexpr uint32_t kStyleDrawFlags = 64;

    Options_Font() = default;
    // Alias and file both name.
    explicit Options_Font(const char* name) : mName(name), mFile(name) {}
    ~Options_Font() { Release(); }
    Options_Font(const Options_Font&) = delete;
    Options_Font& operator=(const Options_Font&) = delete;

    // A font map's height in the engine's units from its size in points.
    static constexpr double kFontMapHeightFactor = 1.045;

    // Any engine font is given back first. True when the engine font exists afterwards, which
    // then has no shadow and the menus' style values.
    bool Load();
    // The same from a system face at a size in points (a menu file's CreateFontMap): the engine
    // font of that face.
    bool LoadFontMap(const char* face, int32_t points);
    void Release();
    bool HasName(const char* name) const;

    String mName;
    String mFile;
    zelkFont* mFont = nullptr;
    uint32_t mColour = 0xFFFFFFFF;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;

private:
    // The menus' style on the engine font; true when there is one.
    bool StyleLoaded();
};

} // namespace qorv
