/*
 * Resolves the fontconfig calls by symbol name into one table that every caller of the process
 * shares.
 */
#include "platform/FontconfigLibrary.h"

#include "platform/SharedLibrary.h"

namespace platform
{

bool LoadFontconfigCalls(const char* soname, FontconfigCalls& calls, std::string& why)
{
    return LoadLibraryCalls(soname, calls, why,
                            [&calls](void* library, const char*& missing)
                            {
// The list in the header makes both the fields and these lookups, so a call added there needs no
// change here.
#define CHICANE_FONTCONFIG_TAKE(name) TakeLibraryCall(library, #name, calls.name, missing);
                                CHICANE_FONTCONFIG_CALLS(CHICANE_FONTCONFIG_TAKE)
#undef CHICANE_FONTCONFIG_TAKE
                            });
}

const FontconfigCalls* OpenFontconfig(std::string* why)
{
    static SystemLibraryCalls<FontconfigCalls> library(kFontconfigLibrary, LoadFontconfigCalls);
    return library.Open(why);
}

} // namespace platform
