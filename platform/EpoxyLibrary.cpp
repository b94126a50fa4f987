/*
 * Fills the table of libepoxy's entry points by symbol name and keeps one copy for the program.
 * OpenEpoxy and LoadedEpoxy share a function-local static that is given the soname and
 * LoadEpoxyCalls as its loader, so LoadedEpoxy has nothing to return until OpenEpoxy has
 * succeeded.
 */
#include "platform/EpoxyLibrary.h"

#include "platform/SharedLibrary.h"

namespace platform
{

namespace
{

SystemLibraryCalls<EpoxyCalls>& EpoxyLibrary()
{
    static SystemLibraryCalls<EpoxyCalls> library(kEpoxyLibrary, LoadEpoxyCalls);
    return library;
}

} // namespace

bool LoadEpoxyCalls(const char* soname, EpoxyCalls& calls, std::string& why)
{
    return LoadLibraryCalls(soname, calls, why,
                            [&calls](void* library, const char*& missing)
                            {
// For glClear this looks up epoxy_glClear and fills glClearPointer; # and ## keep epoxy's own
// glClear macro from expanding first.
#define CHICANE_EPOXY_TAKE(name) TakeLibraryCall(library, "epoxy_" #name, calls.name##Pointer, missing);
                                CHICANE_EPOXY_GL_CALLS(CHICANE_EPOXY_TAKE)
                                CHICANE_EPOXY_EGL_CALLS(CHICANE_EPOXY_TAKE)
#undef CHICANE_EPOXY_TAKE
                                TakeLibraryCall(library, "epoxy_has_gl_extension", calls.hasGlExtension, missing);
                                TakeLibraryCall(library, "epoxy_gl_version", calls.glVersion, missing);
                                TakeLibraryCall(library, "epoxy_has_egl_extension", calls.hasEglExtension, missing);
                            });
}

const EpoxyCalls* OpenEpoxy(std::string* why)
{
    return EpoxyLibrary().Open(why);
}

const EpoxyCalls* LoadedEpoxy()
{
    return EpoxyLibrary().Loaded();
}

} // namespace platform
