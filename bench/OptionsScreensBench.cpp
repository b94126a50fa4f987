// One frame of the UI manager over a page of 200 gizmos on the recording device: the input
// step (the mouse over the page, the hovered gizmo found among the 200), the pages' step and
// the drawing of the stack, against a pass of 200 empty virtual calls over the same gizmos.
// The gizmos only count their calls, so the figure is the manager's own walk.
#include "app/input/HWInput.h"
#include "app/render/VidMan.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Gizmo.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"
#include "engine/graphics/zelkEngine.h"
#include "support/RecordingDevice.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

using namespace qorv;

constexpr int32_t kBenchGizmos = 200;

class CountingGizmo : public Options_Gizmo
{
public:
    int32_t DrawContents(int32_t&, int32_t&, int32_t&, int32_t&) override { return ++mCalls, 0; }
    int32_t OnClick() override { return ++mCalls, 0; }
    int32_t OnRelease() override { return ++mCalls, 0; }
    int32_t OnHold() override { return ++mCalls, 0; }
    int32_t PreClick() override { return 0; }
    int32_t PreRelease() override { return 0; }
    void UpdateLayout() override {}
    void Update() override { ++mCalls; }
    // The reference's call: nothing at all.
    virtual void Nothing() {}

    int64_t mCalls = 0;
};

// The engine on the recording device and a manager showing one page of 200 gizmos in a grid
// of 20 x 10 cells, the mouse over the last one.
class MenuBenchScene
{
public:
    MenuBenchScene()
    {
        ZelkSetDeviceFactory(&test::RecordingDevice::Make);
        zelkEngineParams params;
        params.Init();
        ZelkCreateEngine(&mEngine, &params);
        auto* layer = new Options_Layer(LAYER_NORMAL);
        layer->SetRect(0, 767, 0, 1023);
        mMenus.AddLayer(layer);
        auto* page = new Options_Page();
        layer->AddPage(page);
        for (int32_t i = 0; i < kBenchGizmos; ++i)
        {
            auto* gizmo = new CountingGizmo();
            const int32_t left = (i % 20) * 50;
            const int32_t top = (i / 20) * 70;
            gizmo->SetRect(top, top + 60, left, left + 40);
            mMenus.AddGizmoToPage(gizmo, layer, page);
            mGizmos.push_back(gizmo);
        }
        mMenus.GoToPage(page, false, false);
        gVidMan.SetRealFrameTime(1.0 / 60.0);
        gHWInput.mMouse.mNormalisedX = 970.0f / 512.0f;
        gHWInput.mMouse.mNormalisedY = 660.0f / 384.0f;
    }
    ~MenuBenchScene()
    {
        mMenus.FreeAll();
        ZelkDestroyEngine(&mEngine);
        ZelkSetDeviceFactory(nullptr);
        test::RecordingDevice::Calls().clear();
    }
    MenuBenchScene(const MenuBenchScene&) = delete;
    MenuBenchScene& operator=(const MenuBenchScene&) = delete;

    zelkEngine* mEngine = nullptr;
    OptionsScreens mMenus;
    std::vector<CountingGizmo*> mGizmos;
};

void BM_MenuFrame200(benchmark::State& state)
{
    MenuBenchScene scene;
    gZELK->mGDev->BeginScene();
    for (auto _ : state)
    {
        scene.mMenus.Update();
        scene.mMenus.UpdatePagesAndDraw();
    }
    gZELK->mGDev->EndScene();
    benchmark::DoNotOptimize(scene.mGizmos.back()->mCalls);
    state.SetItemsProcessed(state.iterations() * kBenchGizmos);
}
BENCHMARK(BM_MenuFrame200);

void BM_EmptyVirtualCalls200(benchmark::State& state)
{
    MenuBenchScene scene;
    for (auto _ : state)
    {
        for (CountingGizmo* gizmo : scene.mGizmos)
        {
            benchmark::DoNotOptimize(gizmo);
            gizmo->Nothing();
        }
    }
    state.SetItemsProcessed(state.iterations() * kBenchGizmos);
}
BENCHMARK(BM_EmptyVirtualCalls200);

} // namespace
