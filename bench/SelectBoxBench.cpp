// The menus' select box on the recording device: sorting 2,000 rows by a numeric column (each
// row's key read once, then a stable sort) against the one-best-row-per-pass selection that
// reads the keys at every comparison; and drawing a box of 200 rows (20 visible, each of three
// columns in the sample font, a picture row from the list archive among them) against drawing
// the same 60 column texts straight through the manager.
#include "BenchFolder.h"
#include "MenuBenchEngine.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/Options_SelectBox.h"
#include "app/ui/Options_SelectBoxItem.h"
#include "engine/device/zelkImageWriter.h"
#include "engine/device/zelkPixelFormat.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkMASWriter.h"
#include "support/RecordingDevice.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace qorv;

constexpr int32_t kSortRows = 2000;
constexpr int32_t kDrawRows = 200;

const std::string& SelectBoxBenchFolder()
{
    static const std::string folder = []
    {
        const std::string root = BenchFolder("selectbox");
        CopySampleFont(root);
        zelkImage logo;
        logo.info = {0, 32, 16, ZELK_FORMAT_A8R8G8B8, 1, 1};
        logo.pixels.assign(32 * 16 * 4, 0xFF);
        const std::vector<uint8_t> bytes = ZelkWriteTGA(logo, false);
        zelkMASWriter writer;
        writer.Add("Flag.tga", std::string(bytes.begin(), bytes.end()), true);
        writer.Write(root + "/UIData/ListAssets.QVF");
        return root;
    }();
    return folder;
}

// The engine on the recording device in the benchmark's folder, a manager with the sample font
// and a box of 300 x 200 units (rows of 10 units: 20 visible) in a frame of that font.
class SelectBoxBenchScene
{
public:
    SelectBoxBenchScene()
    {
        mMenus = std::make_unique<OptionsScreens>();
        mFrame = AddSampleFontFrame(*mMenus, "LIST");
        mBox.mParentOptionsScreens = mMenus.get();
        mBox.SetRect(100, 300, 100, 400);
        mBox.AttachFrame(mFrame);
        // The rows' three columns at 0, 120 and 200 units, each 5 short of the next.
        mBox.mCaption2.SetText("0L5 120L5 200");
        gZELK->mGDev->BeginScene();
    }
    ~SelectBoxBenchScene()
    {
        gZELK->mGDev->EndScene();
        mBox.RemoveAllItems();
        mMenus->FreeAll();
        mMenus.reset();
    }
    SelectBoxBenchScene(const SelectBoxBenchScene&) = delete;
    SelectBoxBenchScene& operator=(const SelectBoxBenchScene&) = delete;

    // Rows "Driver i<TAB>points<TAB>team", the points a fixed pseudo-random spread with ties.
    void Fill(int32_t rows)
    {
        mBox.RemoveAllItems();
        uint32_t seed = 12345;
        for (int32_t i = 0; i < rows; ++i)
        {
            seed = seed * 1103515245u + 12345u;
            const std::string row = "Driver " + std::to_string(i) + "\t" +
                                    std::to_string((seed >> 16) % 500) + "\tTeam " + std::to_string(i % 37);
            mBox.AddItem(row.c_str());
        }
        mBox.UpdateLayout();
    }

    // First, so that it is made before the menus and goes after them.
    MenuBenchEngine mEngine{SelectBoxBenchFolder()};
    std::unique_ptr<OptionsScreens> mMenus;
    Options_Frame* mFrame = nullptr;
    Options_SelectBox mBox;
};

void BM_SortItems2000(benchmark::State& state)
{
    SelectBoxBenchScene scene;
    scene.Fill(kSortRows);
    int32_t type = SORT_NUMBER_UP;
    for (auto _ : state)
    {
        scene.mBox.SortItems(type, 1);
        type = type == SORT_NUMBER_UP ? SORT_NUMBER_DOWN : SORT_NUMBER_UP;
        benchmark::DoNotOptimize(scene.mBox.GetItemText(0));
    }
    state.SetItemsProcessed(state.iterations() * kSortRows);
}
BENCHMARK(BM_SortItems2000)->Unit(benchmark::kMillisecond);

// The one-best-row-per-pass selection, the keys cut from the row at every comparison.
void BM_SelectionSort2000Reference(benchmark::State& state)
{
    SelectBoxBenchScene scene;
    scene.Fill(kSortRows);
    std::vector<Options_SelectBoxItem*> rows;
    for (int32_t i = 0; i < kSortRows; ++i)
        rows.push_back(scene.mBox.GetItem(i));
    bool up = true;
    for (auto _ : state)
    {
        std::vector<Options_SelectBoxItem*> left = rows;
        std::vector<Options_SelectBoxItem*> sorted;
        sorted.reserve(left.size());
        while (!left.empty())
        {
            size_t best = 0;
            char bestKey[Options_SelectBox::kColumnTextSize] = "";
            SelectBoxColumn(left[0]->GetCaptionText(), 1, bestKey, sizeof bestKey);
            for (size_t i = 1; i < left.size(); ++i)
            {
                char key[Options_SelectBox::kColumnTextSize];
                if (!SelectBoxColumn(left[i]->GetCaptionText(), 1, key, sizeof key))
                    continue;
                const long a = std::atol(key);
                const long b = std::atol(bestKey);
                if (up ? a < b : a > b)
                {
                    best = i;
                    std::strcpy(bestKey, key);
                }
            }
            sorted.push_back(left[best]);
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(best));
        }
        up = !up;
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * kSortRows);
}
BENCHMARK(BM_SelectionSort2000Reference)->Unit(benchmark::kMillisecond);

void BM_SelectBoxDraw200(benchmark::State& state)
{
    SelectBoxBenchScene scene;
    scene.Fill(kDrawRows);
    scene.mBox.AddLogoRow("Flag.tga", Options_SelectBox::LOGO_LEFT, true);
    scene.mBox.mFirstRow = 0;
    for (auto _ : state)
    {
        int32_t top = 768;
        int32_t bottom = 0;
        int32_t left = 1024;
        int32_t right = 0;
        scene.mBox.DrawContents(top, bottom, left, right);
        benchmark::DoNotOptimize(bottom);
        test::RecordingDevice::Calls().clear();
        if (test::RecordingDevice* device = test::RecordingDevice::Last())
            device->drawnPrimitiveBatches.clear();
    }
    state.SetItemsProcessed(state.iterations() * scene.mBox.mVisibleRows);
}
BENCHMARK(BM_SelectBoxDraw200)->Unit(benchmark::kMicrosecond);

// The visible rows' column texts drawn straight through the manager.
void BM_SelectBoxTextsReference(benchmark::State& state)
{
    SelectBoxBenchScene scene;
    scene.Fill(kDrawRows);
    std::vector<std::string> texts;
    for (int32_t i = 0; i < scene.mBox.mVisibleRows; ++i)
    {
        char column[Options_SelectBox::kColumnTextSize];
        for (int32_t c = 0; c < 3; ++c)
        {
            if (SelectBoxColumn(scene.mBox.GetItemText(i), c, column, sizeof column))
                texts.emplace_back(column);
        }
    }
    for (auto _ : state)
    {
        int32_t y = 100;
        for (size_t i = 0; i < texts.size(); ++i, y += (i % 3 == 0 ? 10 : 0))
            scene.mMenus->DrawText("FTSAMPLE", texts[i].c_str(), 105 + static_cast<int32_t>(i % 3) * 90, y,
                                   0);
        test::RecordingDevice::Calls().clear();
        if (test::RecordingDevice* device = test::RecordingDevice::Last())
            device->drawnPrimitiveBatches.clear();
    }
    state.SetItemsProcessed(state.iterations() * scene.mBox.mVisibleRows);
}
BENCHMARK(BM_SelectBoxTextsReference)->Unit(benchmark::kMicrosecond);

} // namespace
