// The time a drawn frame of the sample race takes on Mesa's software renderer (headless
// OpenGL through EGL, in Config.ini's 640 x 480 mode): 16 cars on the grid at the green light
// and ten seconds into the race, each frame drawn from the player's cockpit and from the
// trackside television camera that follows the field, the weather's sky, sun and fog, the
// special effects and the HUD included, the simulation between frames not. With
// CHICANE_REFERENCE_CONTENT naming another content folder (the sample content as it stood before
// a change, say) its frames are timed in turn with the sample's, three rounds each, so that the
// two figures share the machine's load; the counters give each one's mean and their ratio.
//     chicane_bench --benchmark_filter=BM_RaceFrameOnGl
#include "app/support/SampleRaceOnGl.h"

#include "app/camera/CamMan.h"
#include "bench/BenchFolder.h"
#include "bench/FreshGame.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

constexpr int32_t kCars = 16;
constexpr int32_t kFramesPerView = 30;
constexpr int32_t kRounds = 3;
constexpr double kFrameSeconds = 1.0 / 40.0;

// Seconds a drawn frame took on average, for the content folder's race; negative when the race
// or the headless OpenGL does not start.
double FrameSeconds(const std::string& content, const std::string& folder, std::string* error)
{
    FreshGame();
    test::SampleRaceOnGl gl;
    gl.Race().mContent = content;
    std::string reason;
    if (!gl.Start(folder, kCars, &reason))
    {
        *error = reason.empty() ? gl.Race().Error() : reason;
        return -1.0;
    }
    gl.Race().RestartAndGoGreen(1);
    double total = 0.0;
    int32_t frames = 0;
    for (const double run : {0.0, 10.0})
    {
        gl.Race().Run(run);
        for (const int32_t camera : {qorv::VCAM_COCKPIT, qorv::VCAM_TRACKING})
        {
            // The view's textures and meshes reach the device in the first frames: untimed.
            gl.Draw(0, camera, 0.0, 3, kFrameSeconds);
            for (int32_t f = 0; f < kFramesPerView; ++f)
            {
                gl.Race().Frame(kFrameSeconds);
                const auto start = std::chrono::steady_clock::now();
                gl.DrawFrame(kFrameSeconds);
                // The frame is done once the renderer has drawn it: reading it back waits for that.
                gl.Picture();
                total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                ++frames;
            }
        }
    }
    return total / frames;
}

void BM_RaceFrameOnGl(benchmark::State& state)
{
    const char* reference = std::getenv("CHICANE_REFERENCE_CONTENT");
    std::vector<std::string> contents = {std::string(CHICANE_SOURCE_DIR) + "/content"};
    if (reference != nullptr && reference[0] != '\0')
        contents.insert(contents.begin(), reference);
    static int32_t run = 0;
    for (auto _ : state)
    {
        std::vector<double> sums(contents.size(), 0.0);
        for (int32_t round = 0; round < kRounds; ++round)
            for (size_t c = 0; c < contents.size(); ++c)
            {
                std::string error;
                const double seconds = FrameSeconds(contents[c], BenchFolder("frames" + std::to_string(run++)), &error);
                if (seconds < 0.0)
                {
                    state.SkipWithError(error.c_str());
                    return;
                }
                sums[c] += seconds;
            }
        const double sample = sums.back() / kRounds * 1000.0;
        state.counters["sample_ms"] = sample;
        if (contents.size() > 1)
        {
            const double before = sums.front() / kRounds * 1000.0;
            state.counters["reference_ms"] = before;
            state.counters["ratio"] = sample / before;
        }
    }
}
BENCHMARK(BM_RaceFrameOnGl)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
