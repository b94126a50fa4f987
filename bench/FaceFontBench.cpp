// Fonts of a system face: the three fonts a menu page uses, DejaVu Sans at heights 16, 20 and 28
// (textures of 256, 256 and 512 pixels), each found, rasterised into its texture and kept as its
// DDS picture, then released; against loading the sample's bitmap font TvSans_30px.TGA (read,
// grid and texture) three times. On the recording device, in a folder of the benchmark's own.
#include "BenchFolder.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkFont.h"
#include "support/RecordingDevice.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace
{

constexpr int32_t kMenuFontHeights[] = {16, 20, 28};

class FaceFontBenchScene
{
public:
    FaceFontBenchScene() : mBefore(std::filesystem::current_path())
    {
        const std::string folder = BenchFolder("facefont");
        std::filesystem::copy_file(std::string(CHICANE_SOURCE_DIR) + "/content/UIData/Fonts/TvSans_30px.TGA",
                                   folder + "/TvSans_30px.TGA",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::current_path(folder);
        zelkFileLocator::Reset();
        zelkFileLocator::AddCurrentDirectory();
        ZelkSetDeviceFactory(&test::RecordingDevice::Make);
        zelkEngineParams params;
        params.Init();
        ZelkCreateEngine(&mEngine, &params);
    }
    ~FaceFontBenchScene()
    {
        ZelkDestroyEngine(&mEngine);
        ZelkSetDeviceFactory(nullptr);
        zelkFileLocator::Reset();
        std::filesystem::current_path(mBefore);
    }
    FaceFontBenchScene(const FaceFontBenchScene&) = delete;
    FaceFontBenchScene& operator=(const FaceFontBenchScene&) = delete;

    // Each font made and released in turn: a face shares its name, so the three sizes cannot
    // stand side by side.
    template <typename Make> static void Each(benchmark::State& state, Make make)
    {
        for (int32_t height : kMenuFontHeights)
        {
            zelkFont* font = nullptr;
            if (make(height, &font) != 0)
                state.SkipWithError("the font was not made");
            ZelkReleaseFont(font);
            test::RecordingDevice::Calls().clear();
        }
    }

private:
    std::filesystem::path mBefore;
    zelkEngine* mEngine = nullptr;
};

void BM_FaceFontMenuSizes(benchmark::State& state)
{
    FaceFontBenchScene scene;
    for (auto _ : state)
        FaceFontBenchScene::Each(
            state, [](int32_t height, zelkFont** font)
            { return ZelkCreateFontEx("DejaVu Sans", height, 400, 0xFFFFFFFF, 0, 0x10, font); });
}
BENCHMARK(BM_FaceFontMenuSizes)->Unit(benchmark::kMillisecond);

void BM_BitmapFontReference(benchmark::State& state)
{
    FaceFontBenchScene scene;
    for (auto _ : state)
        FaceFontBenchScene::Each(state, [](int32_t, zelkFont** font)
                                 { return ZelkCreateFont("TvSans_30px.TGA", ZELK_FONT_QUADS | 0x10, font); });
}
BENCHMARK(BM_BitmapFontReference)->Unit(benchmark::kMillisecond);

} // namespace
