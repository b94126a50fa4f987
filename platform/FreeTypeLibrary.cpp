/*
 * Resolves the FreeType calls by symbol name into one table shared by all callers.
 */
#include "platform/FreeTypeLibrary.h"

#include "platform/SharedLibrary.h"

namespace platform
{

bool LoadFreeTypeCalls(const char* soname, FreeTypeCalls& calls, std::string& why)
{
    return LoadLibraryCalls(soname, calls, why,
                            [&calls](void* library, const char*& missing)
                            {
#define CHICANE_FREETYPE_TAKE(name) TakeLibraryCall(library, #name, calls.name, missing);
                                CHICANE_FREETYPE_CALLS(CHICANE_FREETYPE_TAKE)
#undef CHICANE_FREETYPE_TAKE
                            });
}

const FreeTypeCalls* OpenFreeType(std::string* why)
{
    // A function-local static is constructed on the first call, once even when threads race, so
    // nothing is loaded at program start.
    static SystemLibraryCalls<FreeTypeCalls> library(kFreeTypeLibrary, LoadFreeTypeCalls);
    return library.Open(why);
}

} // namespace platform
