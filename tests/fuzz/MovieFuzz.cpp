// Fuzz target for movies: bytes that open as a movie give a frame size and count the decoder
// keeps to (a placeholder may have no frames; the video layer refuses those), and every frame
// decodes and copies into a buffer of the movie's size without touching anything beyond it, its
// sound queued on a recording output.
//
// The platform tests include this file and run it over tests/fuzz/seeds/movie (the sample
// movie and a placeholder movie) and fixed mutations of them; a libFuzzer build links it alone
// with -fsanitize=fuzzer.
#include "platform/AudioRecorder.h"
#include "platform/MovieDecoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qorv::AudioRecorder output;
    output.SetRecording(false);
    output.OpenDriver(44100);
    std::unique_ptr<platform::MovieDecoder> movie = platform::CreateMovieDecoder();
    movie->SetSoundSystem(platform::MOVIE_SOUND_MILES, &output);
    if (!movie->OpenMemory(data, size, 0))
        return 0;
    const platform::MovieSummary summary = movie->GetSummary();
    if (summary.width <= 0 || summary.height <= 0 || summary.width > 8192 || summary.height > 8192 ||
        summary.frameCount < 0)
        __builtin_trap();
    // Small movies only: a large frame says nothing more and costs the run.
    if (static_cast<int64_t>(summary.width) * summary.height > 256 * 256)
        return 0;
    std::vector<uint8_t> pixels(static_cast<size_t>(summary.width) * summary.height * 4 + 16, 0x5A);
    for (int32_t k = 0; k < summary.frameCount && k < 64; ++k)
    {
        movie->DoFrame();
        movie->CopyToBuffer(pixels.data(), summary.width * 4, summary.height, 0, 0, 5);
        movie->NextFrame();
    }
    for (size_t i = pixels.size() - 16; i < pixels.size(); ++i)
    {
        if (pixels[i] != 0x5A)
            __builtin_trap();
    }
    return 0;
}
