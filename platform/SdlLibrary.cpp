/*
 * Keeps one shared table of SDL's functions, which OpenSdl fills and the other accessors only look
 * up; LoadSdlCalls can also fill a table of the caller's own.
 */
#include "platform/SdlLibrary.h"

#include "platform/SharedLibrary.h"

namespace platform
{

namespace
{

SystemLibraryCalls<SdlCalls>& SdlLibrary()
{
    static SystemLibraryCalls<SdlCalls> library(kSdlLibrary, LoadSdlCalls);
    return library;
}

} // namespace

bool LoadSdlCalls(const char* soname, SdlCalls& calls, std::string& why)
{
    return LoadLibraryCalls(soname, calls, why,
                            [&calls](void* library, const char*& missing)
                            {
// Each listed name serves as both the symbol looked up and the member filled, so a new call needs
// only its entry in the list.
#define CHICANE_SDL_TAKE(name) TakeLibraryCall(library, #name, calls.name, missing);
                                CHICANE_SDL_CALLS(CHICANE_SDL_TAKE)
#undef CHICANE_SDL_TAKE
                            });
}

const SdlCalls* OpenSdl(std::string* why)
{
    return SdlLibrary().Open(why);
}

const SdlCalls* LoadedSdl()
{
    return SdlLibrary().Loaded();
}

const SdlCalls* SdlWithVideo()
{
    const SdlCalls* sdl = LoadedSdl();
    return sdl != nullptr && sdl->SDL_WasInit(SDL_INIT_VIDEO) != 0 ? sdl : nullptr;
}

} // namespace platform
