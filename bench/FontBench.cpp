// The text draw of a bitmap font: DrawText of 170 characters, one full batch of quads, on the
// recording device (the engine's CPU side: glyph look-up, the 1,020 vertices and the device
// call, which the recorder answers by keeping the vertices), against copying those 1,020
// vertices once.
#include "engine/graphics/FontImages.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFont.h"
#include "support/RecordingDevice.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr int32_t kBenchCharacters = ZELK_FONT_BATCH_CHARACTERS;

// An engine on the recording device with one quad font read from a generated 16 x 6 grid.
class FontBenchScene
{
public:
    FontBenchScene()
    {
        ZelkSetDeviceFactory(&test::RecordingDevice::Make);
        zelkEngineParams params;
        params.Init();
        ZelkCreateEngine(&mEngine, &params);
        mImage = test::MakeFontImage(ZELK_FORMAT_A8R8G8B8, 9, 12, 16, 6, [](int32_t i) { return 3 + i % 5; });
        mFont.ReadGrid(mImage.pixels.data(), mImage.info.width, mImage.info.height, ZELK_FORMAT_A8R8G8B8, 256, 128);
        mFont.mFlags = ZELK_FONT_QUADS;
        mFont.mShader = gZELK->mGDev->FindShader("L0SCREENT0", 0);
        mFont.SetColor(0xFFFFFFFFu);
        for (int32_t i = 0; i < kBenchCharacters; ++i)
            mText.push_back(static_cast<char>(32 + i % 96));
    }
    ~FontBenchScene()
    {
        ZelkDestroyEngine(&mEngine);
        ZelkSetDeviceFactory(nullptr);
    }
    FontBenchScene(const FontBenchScene&) = delete;
    FontBenchScene& operator=(const FontBenchScene&) = delete;

    zelkEngine* mEngine = nullptr;
    zelkImage mImage;
    zelkFont mFont;
    std::string mText;
};

void BM_DrawText170(benchmark::State& state)
{
    FontBenchScene scene;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(scene.mFont.DrawText(scene.mText.c_str(), 10.0f, 20.0f, nullptr, 0));
        test::RecordingDevice::Calls().clear();
    }
    state.SetItemsProcessed(state.iterations() * kBenchCharacters);
}
BENCHMARK(BM_DrawText170);

void BM_QuadCopyReference(benchmark::State& state)
{
    std::vector<zelkScreenVertex> from(kBenchCharacters * 6);
    std::vector<zelkScreenVertex> to(from.size());
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(zelkScreenVertex));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_QuadCopyReference);

} // namespace
