/*
 * Fills the table of OpenAL calls by name from the shared library and keeps one table for the
 * whole process.
 */
#include "platform/OpenALLibrary.h"

#include "platform/SharedLibrary.h"

namespace qorv
{

bool LoadOpenALCalls(const char* soname, OpenALCalls& calls, std::string& why)
{
    return platform::LoadLibraryCalls(soname, calls, why,
                                      [&calls](void* library, const char*& missing)
                                      {
// The member's own name doubles as the symbol looked up, so table and library cannot drift apart.
#define CHICANE_OPENAL_TAKE(name) platform::TakeLibraryCall(library, #name, calls.name, missing);
                                          CHICANE_OPENAL_CALLS(CHICANE_OPENAL_TAKE)
#undef CHICANE_OPENAL_TAKE
                                      });
}

const OpenALCalls* OpenOpenAL(std::string* why)
{
    static platform::SystemLibraryCalls<OpenALCalls> library(kOpenALLibrary, LoadOpenALCalls);
    return library.Open(why);
}

} // namespace qorv
