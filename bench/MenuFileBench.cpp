// The menu reader and a page read by it, on the recording device: loading a tree of menu files
// (a main file including twenty page files, about 2,000 lines) into a fresh manager against
// reading the same files' bytes line by line; and one frame (the input step, the pages' step and
// the drawing) of a page of 100 buttons and 100 texts read from a menu file, against 200 empty
// virtual calls over the same gizmos.
#include "BenchFolder.h"
#include "MenuBenchEngine.h"
#include "app/input/HWInput.h"
#include "app/render/VidMan.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Gizmo.h"
#include "app/ui/Options_OSC_Reader.h"
#include "app/ui/Options_Page.h"
#include "engine/device/zelkImageWriter.h"
#include "engine/device/zelkPixelFormat.h"
#include "engine/graphics/zelkEngine.h"
#include "support/RecordingDevice.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace qorv;

// Writes a set of menu files once into a benchmark folder, then times reading and running them.
// MenuBenchFolder makes the files, MenuFileBenchScene starts the engine in that folder, and its
// Read turns one file into a manager of pages and gizmos. The tree under Main.mnu serves the load
// benchmark and its line reference, while the single page in Grid.mnu serves the frame benchmark
// and its virtual-call reference. A scene has to outlive the managers read through it, so it is
// declared first in each benchmark.
constexpr int32_t kPageFiles = 20;
// Gizmo writes 11 lines, so a page file has 1 + 11 * 11 = 122 lines with its leading comment.
constexpr int32_t kGizmosPerPageFile = 11;
constexpr int32_t kFrameGizmos = 200;

// Missing parent folders are created first, since opening an ofstream does not make them. Binary
// mode keeps the picture's bytes and the line ends unchanged, and the temporary stream closes at
// the end of the statement, so the file is complete on return. A failed write is not reported.
void WriteFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Both main files put this set ahead of their layer because the gizmos refer to it by the name
// Buttons. The included page files do not define it themselves and depend on Main.mnu for it.
std::string AttributeSet()
{
    return "ATTRIBUTESET=Buttons\n{\n    SIZE=(40,20)\n    FONT1=FTSAMPLE\n    FONT2=FTSAMPLE\n"
           "    FRAME=Up\n    {\n        SURFACE=Look.tga\n        POS-W-H=(0,0,40,20)\n    }\n"
           "    FRAME=Down\n    {\n        SURFACE=Look.tga\n        POS-W-H=(0,20,40,20)\n    }\n}\n";
}

std::string Gizmo(const char* type, const std::string& name, int32_t x, int32_t y, const std::string& caption)
{
    return std::string("GIZMO=") + type + "\n{\n    NAME=" + name + "\n    POS-W-H=(" + std::to_string(x) +
           "," + std::to_string(y) + ",40,20)\n    ATTRIBUTESET=Buttons\n    CAPTION1=\"" + caption +
           "\"\n    ACTIONS=RELEASE\n    {\n        DO_PAGE=PAGE0\n    }\n}\n";
}

// The folder with the sample font, the frames' picture, the tree of files and the page of 200.
const std::string& MenuBenchFolder()
{
    // The static initialiser runs on the first call and later calls return the same path, so the
    // benchmarks share one set of files.
    static const std::string folder = []
    {
        const std::string root = BenchFolder("menufiles");
        std::filesystem::create_directories(root + "/UIData/Pages");
        CopySampleMenuFont(root);
        zelkImage look;
        look.info = {0, 64, 64, ZELK_FORMAT_A8R8G8B8, 1, 1};
        // Four bytes for each of the 64 * 64 pixels, 16,384 in all. The two button frames use the
        // top left 40 by 40 of the picture.
        look.pixels.assign(64 * 64 * 4, 0x80);
        const std::vector<uint8_t> bytes = ZelkWriteTGA(look, false);
        WriteFile(root + "/UIData/Look.tga", std::string(bytes.begin(), bytes.end()));
        std::string main =
            "// The benchmark's main menu.\n" + AttributeSet() + "SYSTEMFONT=FTSAMPLE\nLAYER=NORMAL\n{\n";
        for (int32_t p = 0; p < kPageFiles; ++p)
        {
            // The include path is relative to UIData and must name the file written at the end of
            // this loop's pass. Main.mnu itself is written after the loop, when its text is whole.
            main += "    PAGE=P\n    {\n        NAME=PAGE" + std::to_string(p) +
                    "\n        include=Pages\\Page" + std::to_string(p) + ".mnu\n    }\n";
            std::string page = "// Page " + std::to_string(p) + "'s gizmos.\n";
            for (int32_t g = 0; g < kGizmosPerPageFile; ++g)
                page += Gizmo(g % 2 == 0 ? "Generic_Button_Normal" : "Generic_Text_Align_Center",
                              "G" + std::to_string(g), 50 * g, 30 * g, "Item " + std::to_string(g));
            WriteFile(root + "/UIData/Pages/Page" + std::to_string(p) + ".mnu", page);
        }
        main += "}\nDOPAGE=PAGE0\n";
        WriteFile(root + "/UIData/Main.mnu", main);
        std::string grid =
            AttributeSet() + "SYSTEMFONT=FTSAMPLE\nLAYER=NORMAL\n{\n    PAGE=P\n    {\n        NAME=GRID\n";
        // Twenty gizmos to a row, 50 across and 70 down: number 199 lands at x = 19 * 50 = 950 and
        // y = 9 * 70 = 630. Even numbers are buttons and odd ones texts, which gives 100 of each.
        for (int32_t g = 0; g < kFrameGizmos; ++g)
            grid += Gizmo(g % 2 == 0 ? "Generic_Button_Normal" : "Generic_Text_Align_Center",
                          "G" + std::to_string(g), (g % 20) * 50, (g / 20) * 70, "ITEM " + std::to_string(g));
        grid += "    }\n}\nDOPAGE=GRID\n";
        WriteFile(root + "/UIData/Grid.mnu", grid);
        return root;
    }();
    return folder;
}

// The engine on the recording device in the benchmark's folder.
class MenuFileBenchScene
{
public:
    MenuFileBenchScene() : mEngine(MenuBenchFolder()) {}

    // The caller owns the returned manager and calls FreeAll on it before letting it go, while
    // this scene still exists.
    std::unique_ptr<OptionsScreens> Read(const char* file)
    {
        auto menus = std::make_unique<OptionsScreens>();
        menus->SetMenuFile(file);
        Options_OSC_Reader::ReadMenuFile(menus.get(), 0, 0, 1);
        return menus;
    }

private:
    MenuBenchEngine mEngine;
};

void BM_ReadMenuFileTree(benchmark::State& state)
{
    MenuFileBenchScene scene;
    int64_t lines = 0;
    // Building the manager, freeing its contents and destroying it are all inside the timed pass,
    // along with the reading.
    for (auto _ : state)
    {
        std::unique_ptr<OptionsScreens> menus = scene.Read("UIData\\Main.mnu");
        // Assigned, not added up: the count belongs to one pass, and the total for the item rate
        // comes from multiplying by the iterations below.
        lines = menus->GetReader().GetLineCount();
        benchmark::DoNotOptimize(menus->GetLayerCount());
        menus->FreeAll();
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_ReadMenuFileTree)->Unit(benchmark::kMillisecond);

// The same files' bytes read line by line.
void BM_ReadMenuLinesReference(benchmark::State& state)
{
    const std::string root = MenuBenchFolder() + "/UIData/";
    std::vector<std::string> files{root + "Main.mnu"};
    for (int32_t p = 0; p < kPageFiles; ++p)
        files.push_back(root + "Pages/Page" + std::to_string(p) + ".mnu");
    int64_t lines = 0;
    for (auto _ : state)
    {
        lines = 0;
        // Files are opened anew on each pass, so the opening cost is part of the reference too.
        // One pass counts 21 files of 122 lines, 2,562 in all.
        for (const std::string& file : files)
        {
            std::ifstream in(file, std::ios::binary);
            std::string line;
            while (std::getline(in, line))
            {
                benchmark::DoNotOptimize(line.data());
                ++lines;
            }
        }
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_ReadMenuLinesReference)->Unit(benchmark::kMillisecond);

void BM_MenuFilePageFrame200(benchmark::State& state)
{
    MenuFileBenchScene scene;
    std::unique_ptr<OptionsScreens> menus = scene.Read("UIData\\Grid.mnu");
    menus->PostLoadAll();
    // A fixed step of 1/60 s, so what a frame does with elapsed time does not depend on how fast
    // the benchmark runs.
    gVidMan.SetRealFrameTime(1.0 / 60.0);
    gHWInput.mMouse.mNormalisedX = 970.0f / 512.0f;
    gHWInput.mMouse.mNormalisedY = 660.0f / 384.0f;
    // One scene spans the whole loop, so opening and closing it is not part of the measured frame.
    gZELK->mGDev->BeginScene();
    for (auto _ : state)
    {
        menus->Update();
        menus->UpdatePages();
        menus->Draw();
        // The recorder's list would otherwise grow with each frame and add its memory cost to the
        // later ones.
        test::RecordingDevice::Calls().clear();
    }
    gZELK->mGDev->EndScene();
    // The page belongs to the manager, so its count is read before FreeAll.
    state.counters["gizmos"] = static_cast<double>(menus->FindPage("GRID")->mGizmoCount);
    state.SetItemsProcessed(state.iterations() * kFrameGizmos);
    menus->FreeAll();
    // The mouse state is global and would carry over into benchmarks run later in the same
    // process.
    gHWInput.mMouse.mNormalisedX = 0.0f;
    gHWInput.mMouse.mNormalisedY = 0.0f;
}
BENCHMARK(BM_MenuFilePageFrame200)->Unit(benchmark::kMicrosecond);

void BM_EmptyVirtualCallsOf200Read(benchmark::State& state)
{
    MenuFileBenchScene scene;
    std::unique_ptr<OptionsScreens> menus = scene.Read("UIData\\Grid.mnu");
    std::vector<Options_Gizmo*> gizmos;
    // The sibling links are followed here, outside the timing, so the loop below measures the
    // calls over a plain array. The pointers are borrowed from the manager and are not used after
    // FreeAll.
    for (Options_Gizmo* g = menus->FindPage("GRID")->mFirstGizmo; g != nullptr; g = g->GetNextSibling())
        gizmos.push_back(g);
    for (auto _ : state)
    {
        for (Options_Gizmo* gizmo : gizmos)
        {
            // Hides where the pointer came from, so the compiler cannot work out the target and
            // drop the virtual call.
            benchmark::DoNotOptimize(gizmo);
            gizmo->CanFocus();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(gizmos.size()));
    menus->FreeAll();
}
BENCHMARK(BM_EmptyVirtualCallsOf200Read)->Unit(benchmark::kMicrosecond);

} // namespace
