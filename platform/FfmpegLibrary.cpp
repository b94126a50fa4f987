#include "platform/FfmpegLibrary.h"

#include "platform/SharedLibrary.h"

#include <atomic>
#include <string>

namespace platform
{

namespace
{

// The libraries by the names the program was built against, found where the system's loader
// finds every library the program links to.
const char* const kFfmpegLibraries[] = {
    "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
    "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
    "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
};

std::atomic<const FfmpegCalls*> gLoadedFfmpeg{nullptr};

bool LoadCalls(FfmpegCalls& calls)
{
    void* handles[std::size(kFfmpegLibraries)] = {};
    std::string why;
    for (size_t i = 0; i < std::size(kFfmpegLibraries); ++i)
        if ((handles[i] = OpenSystemLibrary(kFfmpegLibraries[i], why)) == nullptr)
            return false;
    const char* missing = nullptr;
#define CHICANE_FFMPEG_LOAD(library, name) TakeLibraryCall(handles[library], #name, calls.name, missing);
    CHICANE_FFMPEG_CALLS(CHICANE_FFMPEG_LOAD)
#undef CHICANE_FFMPEG_LOAD
    return missing == nullptr;
}

} // namespace

const FfmpegCalls* OpenFfmpeg()
{
    // Opened once; the libraries stay loaded for the process's life, as linked ones would.
    static FfmpegCalls calls;
    static const bool loaded = LoadCalls(calls);
    if (!loaded)
        return nullptr;
    gLoadedFfmpeg.store(&calls);
    return &calls;
}

const FfmpegCalls* LoadedFfmpeg()
{
    return gLoadedFfmpeg.load();
}

} // namespace platform
