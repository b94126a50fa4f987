// Fonts of a system face: the three fonts of a menu page, DejaVu Sans at height 16, DejaVu
// Serif at 20 and DejaVu Sans Mono at 28 (textures of 256, 256 and 512 pixels), each found,
// rasterised into its texture and kept as its DDS picture, then released: as at a game's start
// after the first, whose pictures are on the disk already (BM_FaceFontMenuPage), and as at the
// first start, which writes them (BM_FaceFontMenuPageFirstStart); against loading the sample's
// bitmap font TvSans_30px.TGA (read, grid and texture) three times. On the recording device, in
// a folder of the benchmark's own.
#include "BenchFolder.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkFont.h"
#include "support/RecordingDevice.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <filesystem>
#include <string>

namespace
{

struct MenuFont
{
    const char* face;
    int32_t height;
};
constexpr MenuFont kMenuFonts[] = {{"DejaVu Sans", 16}, {"DejaVu Serif", 20}, {"DejaVu Sans Mono", 28}};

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

    template <typename Make> static void Each(benchmark::State& state, Make make)
    {
        for (const MenuFont& menu : kMenuFonts)
        {
            zelkFont* font = nullptr;
            if (make(menu, &font) != 0)
                state.SkipWithError("the font was not made");
            ZelkReleaseFont(font);
            test::RecordingDevice::Calls().clear();
        }
    }

private:
    std::filesystem::path mBefore;
    zelkEngine* mEngine = nullptr;
};

int32_t MakeMenuFont(const MenuFont& menu, zelkFont** font)
{
    return ZelkCreateFontEx(menu.face, menu.height, 400, 0xFFFFFFFF, 0, 0x10, font);
}

void BM_FaceFontMenuPage(benchmark::State& state)
{
    FaceFontBenchScene scene;
    for (auto _ : state)
        FaceFontBenchScene::Each(state, MakeMenuFont);
}
BENCHMARK(BM_FaceFontMenuPage)->Unit(benchmark::kMillisecond);

void BM_FaceFontMenuPageFirstStart(benchmark::State& state)
{
    FaceFontBenchScene scene;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (const MenuFont& menu : kMenuFonts)
        {
            std::string dump = menu.face;
            for (char& c : dump)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            std::filesystem::remove(dump + ".dds");
        }
        state.ResumeTiming();
        FaceFontBenchScene::Each(state, MakeMenuFont);
    }
}
BENCHMARK(BM_FaceFontMenuPageFirstStart)->Unit(benchmark::kMillisecond);

void BM_BitmapFontReference(benchmark::State& state)
{
    FaceFontBenchScene scene;
    for (auto _ : state)
        FaceFontBenchScene::Each(state, [](const MenuFont&, zelkFont** font)
                                 { return ZelkCreateFont("TvSans_30px.TGA", ZELK_FONT_QUADS | 0x10, font); });
}
BENCHMARK(BM_BitmapFontReference)->Unit(benchmark::kMillisecond);

} // namespace
