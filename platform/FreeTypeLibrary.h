// FreeType, which renders the glyphs of a font face, opened when the engine first makes a font of
// a face instead of at the program's start. Its headers give the types and constants; the calls
// come from this table, filled once from the library.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <string>

namespace platform
{

// The library by its soname.
constexpr const char* kFreeTypeLibrary = "libfreetype.so.6";

// Every FreeType call the font faces make.
#define CHICANE_FREETYPE_CALLS(CALL)                                                                         \
    CALL(FT_Done_Face)                                                                                       \
    CALL(FT_Done_FreeType)                                                                                   \
    CALL(FT_Get_Char_Index)                                                                                  \
    CALL(FT_Get_Sfnt_Table)                                                                                  \
    CALL(FT_Init_FreeType)                                                                                   \
    CALL(FT_Load_Glyph)                                                                                      \
    CALL(FT_MulFix)                                                                                          \
    CALL(FT_New_Face)                                                                                        \
    CALL(FT_Outline_Embolden)                                                                                \
    CALL(FT_Outline_Get_CBox)                                                                                \
    CALL(FT_Render_Glyph)                                                                                    \
    CALL(FT_Request_Size)                                                                                    \
    CALL(FT_Set_Transform)

struct FreeTypeCalls
{
#define CHICANE_FREETYPE_POINTER(name) decltype(&::name) name = nullptr;
    CHICANE_FREETYPE_CALLS(CHICANE_FREETYPE_POINTER)
#undef CHICANE_FREETYPE_POINTER
};

// Fills the calls from the library of that soname; false, with every call null and the reason
// in why, when the library or one of its calls is missing.
bool LoadFreeTypeCalls(const char* soname, FreeTypeCalls& calls, std::string& why);
// The calls, after opening the library on the first use; null (the reason in *why when given)
// when it cannot be loaded, and then on every later use without trying again.
const FreeTypeCalls* OpenFreeType(std::string* why = nullptr);

} // namespace platform
