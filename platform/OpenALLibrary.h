// OpenAL Soft, opened when the game first opens its sound device instead of at the program's
// start: linked to the program it brought its sound servers' clients with it at every start,
// a headless one too. Its headers give the types and constants; the calls come from this
// table, filled once from the library.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <string>

namespace qorv
{

// The library by its soname, as the program was built against OpenAL 1.1.
constexpr const char* kOpenALLibrary = "libopenal.so.1";

// Every OpenAL call the sound output makes (the effect extension's come through
// alGetProcAddress).
#define CHICANE_OPENAL_CALLS(CALL)                                                                           \
    CALL(alBufferData)                                                                                       \
    CALL(alDeleteBuffers)                                                                                    \
    CALL(alDeleteSources)                                                                                    \
    CALL(alDistanceModel)                                                                                    \
    CALL(alDopplerFactor)                                                                                    \
    CALL(alGenBuffers)                                                                                       \
    CALL(alGenSources)                                                                                       \
    CALL(alGetError)                                                                                         \
    CALL(alGetProcAddress)                                                                                   \
    CALL(alGetSourcei)                                                                                       \
    CALL(alIsExtensionPresent)                                                                               \
    CALL(alSource3f)                                                                                         \
    CALL(alSource3i)                                                                                         \
    CALL(alSourcePause)                                                                                      \
    CALL(alSourcePausev)                                                                                     \
    CALL(alSourcePlay)                                                                                       \
    CALL(alSourcePlayv)                                                                                      \
    CALL(alSourceQueueBuffers)                                                                               \
    CALL(alSourceRewindv)                                                                                    \
    CALL(alSourceStop)                                                                                       \
    CALL(alSourceStopv)                                                                                      \
    CALL(alSourceUnqueueBuffers)                                                                             \
    CALL(alSourcef)                                                                                          \
    CALL(alSourcei)                                                                                          \
    CALL(alcCloseDevice)                                                                                     \
    CALL(alcCreateContext)                                                                                   \
    CALL(alcDestroyContext)                                                                                  \
    CALL(alcIsExtensionPresent)                                                                              \
    CALL(alcMakeContextCurrent)                                                                              \
    CALL(alcOpenDevice)

struct OpenALCalls
{
#define CHICANE_OPENAL_POINTER(name) decltype(&::name) name = nullptr;
    CHICANE_OPENAL_CALLS(CHICANE_OPENAL_POINTER)
#undef CHICANE_OPENAL_POINTER
};

// Fills the calls from the library of that soname; false, with every call null and the reason
// in why, when the library or one of its calls is missing.
bool LoadOpenALCalls(const char* soname, OpenALCalls& calls, std::string& why);
// The calls, after opening the library on the first use; null (the reason in *why when given)
// when it cannot be loaded, and then on every later use without trying again.
const OpenALCalls* OpenOpenAL(std::string* why = nullptr);

} // namespace qorv
