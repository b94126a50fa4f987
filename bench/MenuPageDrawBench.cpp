// One frame of the shipped main menu drawn whole on Mesa's llvmpipe (headless, 1024 x 768), as
// every page change and every hover draws it, against a frame that only clears the screen:
// a flat page of pictures and text should cost the renderer little more than the clear. Both
// measure the whole process's CPU, the renderer's threads included (WholeFrameCpu.h). The menu's
// frame also counts the heap allocations its frames make after the first three.
//     chicane_bench --benchmark_filter='BM_MenuPageDraw' --benchmark_repetitions=8
//         --benchmark_enable_random_interleaving=true
#include "AppMenusScene.h"
#include "HeapCount.h"
#include "WholeFrameCpu.h"
#include "app/input/HWInput.h"
#include "app/render/VidMan.h"
#include "app/ui/Options_Canvas.h"
#include "app/ui/StartMenus.h"
#include "platform/GlGraphicsDriver.h"
#include "support/HeadlessGl.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{

using namespace qorv;
using bench_menus::AppMenusScene;

// The main menu on llvmpipe; drawMenu false clears the screen in its place.
void MenuPageFrames(benchmark::State& state, bool drawMenu)
{
    std::string reason;
    platform::EglContext* context = test::HeadlessGl(&reason);
    if (context == nullptr)
    {
        state.SkipWithError(("no headless OpenGL: " + reason).c_str());
        return;
    }
    platform::GlGraphicsDriver driver(*context);
    AppMenusScene scene(&driver);
    if (!scene.Started())
    {
        state.SkipWithError("the engine did not start on OpenGL");
        return;
    }
    gVidMan.SetScreenSize(1024, 768);
    gOptionsCanvas.Create();
    std::unique_ptr<AppOptionsScreens> menus = scene.Read("UIData\\MainMenus.mnu");
    menus->MarkLoaded();
    menus->PostLoadAll();
    menus->GoToPageByName("MAIN MENU", 0);
    gMenuFlowState = MENU_STAY;
    gVidMan.SetRealFrameTime(1.0 / 60.0);
    gHWInput.mMouse.mNormalisedX = 200.0f / 512.0f;
    gHWInput.mMouse.mNormalisedY = 210.0f / 384.0f;
    // The first frames load what the page shows and make the driver's programs.
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        gZELK->mGDev->BeginScene();
        menus->Update();
        menus->UpdatePagesAndDraw();
        gZELK->mGDev->EndScene();
        driver.Present();
        bench_frames::EndFrame(driver);
    }
    const int64_t before = BenchHeapAllocations();
    int64_t frames = 0;
    for (auto _ : state)
    {
        gZELK->mGDev->BeginScene();
        if (drawMenu)
        {
            menus->Update();
            menus->UpdatePagesAndDraw();
        }
        else
            driver.Clear(nullptr, platform::GCLEAR_TARGET, 0xFF101010, 1.0f, 0);
        gZELK->mGDev->EndScene();
        driver.Present();
        bench_frames::EndFrame(driver);
        ++frames;
    }
    state.counters["allocations per frame"] =
        frames > 0 ? static_cast<double>(BenchHeapAllocations() - before) / static_cast<double>(frames) : 0.0;
    menus->FreeAll();
    menus.reset();
    gOptionsCanvas.Release();
    gHWInput.mMouse.mNormalisedX = 0.0f;
    gHWInput.mMouse.mNormalisedY = 0.0f;
}

void BM_MenuPageDraw(benchmark::State& state)
{
    MenuPageFrames(state, true);
}
BENCHMARK(BM_MenuPageDraw)->Apply(bench_frames::WholeFrameCpu);

void BM_MenuPageDrawClearReference(benchmark::State& state)
{
    MenuPageFrames(state, false);
}
BENCHMARK(BM_MenuPageDrawClearReference)->Apply(bench_frames::WholeFrameCpu);

} // namespace
