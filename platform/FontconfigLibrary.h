// Fontconfig, which finds the installed font faces, opened when the engine first makes a font of
// a face instead of at the program's start. Its header gives the types and constants; the calls
// come from this table, filled once from the library.
#pragma once

#include <fontconfig/fontconfig.h>

#include <string>

namespace platform
{

// The library by its soname.
constexpr const char* kFontconfigLibrary = "libfontconfig.so.1";

// Every fontconfig call the font faces make.
#define CHICANE_FONTCONFIG_CALLS(CALL)                                                                       \
    CALL(FcConfigAppFontAddFile)                                                                             \
    CALL(FcConfigBuildFonts)                                                                                 \
    CALL(FcConfigCreate)                                                                                     \
    CALL(FcConfigDestroy)                                                                                    \
    CALL(FcConfigParseAndLoadFromMemory)                                                                     \
    CALL(FcConfigSubstitute)                                                                                 \
    CALL(FcDefaultSubstitute)                                                                                \
    CALL(FcFontList)                                                                                         \
    CALL(FcFontMatch)                                                                                        \
    CALL(FcFontSetDestroy)                                                                                   \
    CALL(FcInitLoadConfigAndFonts)                                                                           \
    CALL(FcObjectSetBuild)                                                                                   \
    CALL(FcObjectSetDestroy)                                                                                 \
    CALL(FcPatternAddInteger)                                                                                \
    CALL(FcPatternAddString)                                                                                 \
    CALL(FcPatternCreate)                                                                                    \
    CALL(FcPatternDestroy)                                                                                   \
    CALL(FcPatternGetInteger)                                                                                \
    CALL(FcPatternGetString)                                                                                 \
    CALL(FcWeightFromOpenType)

struct FontconfigCalls
{
#define CHICANE_FONTCONFIG_POINTER(name) decltype(&::name) name = nullptr;
    CHICANE_FONTCONFIG_CALLS(CHICANE_FONTCONFIG_POINTER)
#undef CHICANE_FONTCONFIG_POINTER
};

// Fills the calls from the library of that soname; false, with every call null and the reason
// in why, when the library or one of its calls is missing.
bool LoadFontconfigCalls(const char* soname, FontconfigCalls& calls, std::string& why);
// The calls, after opening the library on the first use; null (the reason in *why when given)
// when it cannot be loaded, and then on every later use without trying again.
const FontconfigCalls* OpenFontconfig(std::string* why = nullptr);

} // namespace platform
