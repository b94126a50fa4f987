// The controls page's list each frame: its Update compares all 68 rows ("function<TAB>binding")
// with the bindings and rebuilds nothing while they match, against rebuilding the 68 rows every
// frame. On the recording device with the sample font; the target is 0.2 ms a frame.
#include "BenchFolder.h"
#include "MenuBenchEngine.h"
#include "app/input/HWInput.h"
#include "app/ui/pages/ControlConfigList.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{

using namespace qorv;

const std::string& ControlListBenchFolder()
{
    static const std::string folder = []
    {
        const std::string root = BenchFolder("controllist");
        CopySampleMenuFont(root);
        return root;
    }();
    return folder;
}

// The list of all 68 functions in a box of 800 x 380 units with the sample font.
class ControlListBenchScene
{
public:
    ControlListBenchScene()
    {
        gHWInput.Enter();
        mMenus = MakeSampleFontMenus("LIST", mFrame);
        mList.mParentOptionsScreens = mMenus.get();
        mList.SetRect(160, 540, 96, 896);
        mList.AttachFrame(mFrame);
        mList.SetControlPage(0);
        mList.Fill();
        mList.UpdateLayout();
    }
    ~ControlListBenchScene()
    {
        mList.RemoveAllItems();
        mMenus->FreeAll();
        mMenus.reset();
    }
    ControlListBenchScene(const ControlListBenchScene&) = delete;
    ControlListBenchScene& operator=(const ControlListBenchScene&) = delete;

    MenuBenchEngine mEngine{ControlListBenchFolder()};
    std::unique_ptr<OptionsScreens> mMenus;
    Options_Frame* mFrame = nullptr;
    Options_ControlConfigList mList;
};

void BM_ControlListFrame68(benchmark::State& state)
{
    ControlListBenchScene scene;
    for (auto _ : state)
    {
        scene.mList.Update();
        benchmark::DoNotOptimize(scene.mList.GetItemText(67));
    }
    state.SetItemsProcessed(state.iterations() * scene.mList.GetCount());
}
BENCHMARK(BM_ControlListFrame68)->Unit(benchmark::kMicrosecond);

// The 68 rows built anew every frame.
void BM_ControlListRebuild68Reference(benchmark::State& state)
{
    ControlListBenchScene scene;
    for (auto _ : state)
    {
        scene.mList.Fill();
        scene.mList.UpdateLayout();
        benchmark::DoNotOptimize(scene.mList.GetItemText(67));
    }
    state.SetItemsProcessed(state.iterations() * scene.mList.GetCount());
}
BENCHMARK(BM_ControlListRebuild68Reference)->Unit(benchmark::kMicrosecond);

} // namespace
