// A drawn frame of the sample race on Mesa's llvmpipe (headless, Config.ini's 640 x 480 mode)
// from the cockpit of the player's car standing in its own tyre smoke (the whole pool of the
// smoke's reaction alive within a few metres of the driver's eye, as after a spin or a wall),
// against the same frame with no smoke: a view full of smoke should cost about what a clear one
// does. Both measure the whole process's CPU, the renderer's threads included (WholeFrameCpu.h).
//     chicane_bench --benchmark_filter='BM_SmokeFrame' --benchmark_repetitions=8 \
//         --benchmark_enable_random_interleaving=true
#include "WholeFrameCpu.h"
#include "app/support/SampleRaceOnGl.h"

#include "app/camera/CamMan.h"
#include "app/effects/EffectClock.h"
#include "app/effects/Reaction.h"
#include "app/effects/ReactionType.h"
#include "app/effects/SpecialFX.h"
#include "bench/BenchFolder.h"
#include "bench/FreshGame.h"
#include "engine/graphics/zelkView.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

using namespace qorv;

constexpr double kFrameSeconds = 1.0 / 40.0;
// Smoke put round the eye each frame: enough to keep the reaction's pool full.
constexpr int32_t kPuffsPerFrame = 24;

void SmokeFrames(benchmark::State& state, bool smoke)
{
    FreshGame();
    test::SampleRaceOnGl gl;
    std::string reason;
    if (!gl.Start(BenchFolder(smoke ? "smoke" : "clear"), 4, &reason))
    {
        state.SkipWithError((reason.empty() ? gl.Race().Error() : reason).c_str());
        return;
    }
    gl.Race().RestartAndGoGreen(1);
    // The view's textures and meshes reach the device in the first frames.
    gl.Draw(0, VCAM_COCKPIT, 0.0, 3, kFrameSeconds);
    Reaction* tyreSmoke = gSpecialFX.FindReaction(RT_TIRESMOKE);
    if (tyreSmoke == nullptr)
    {
        state.SkipWithError("no tyre smoke in the sample's effects");
        return;
    }
    uint32_t seed = 12345;
    const auto scatter = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f * 2.0f - 1.0f;
    };
    int64_t drawn = 0;
    for (auto _ : state)
    {
        if (smoke)
        {
            const Vector3 eye = gCamMan.GetActiveView()->GetEye();
            for (int32_t puff = 0; puff < kPuffsPerFrame; ++puff)
            {
                const Vector3 at{eye.x + 4.0f * scatter(), eye.y - 0.5f + scatter(), eye.z + 4.0f * scatter()};
                tyreSmoke->EmitParticle(EffectNow(), at, {0.0f, 0.3f, 0.0f}, 1.0f, nullptr, false, -1);
            }
        }
        gl.DrawFrame(kFrameSeconds);
        bench_frames::EndFrame(gl);
        ++drawn;
    }
    state.counters["frames"] = static_cast<double>(drawn);
}

void BM_SmokeFrame(benchmark::State& state)
{
    SmokeFrames(state, true);
}
BENCHMARK(BM_SmokeFrame)->Apply(bench_frames::WholeFrameCpu);

void BM_SmokeFrameClearReference(benchmark::State& state)
{
    SmokeFrames(state, false);
}
BENCHMARK(BM_SmokeFrameClearReference)->Apply(bench_frames::WholeFrameCpu);

} // namespace
