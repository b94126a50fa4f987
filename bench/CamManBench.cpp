// The camera step of a frame with the trackside cameras active and the car outside every
// camera's sphere, so that each frame searches the best of 128 static and 128 tracking
// cameras, then places the view, the listener and the mip-map bias; against a plain loop over
// the same 256 squared distances.
#include "app/camera/CamMan.h"
#include "app/camera/StaticCameraManager.h"
#include "app/camera/TrackingCameraManager.h"
#include "app/core/Config.h"
#include "app/player/SceneList.h"
#include "app/render/VidMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using namespace qorv;

constexpr int kBenchCameras = 128;

std::string CamManBenchFolder()
{
    static const std::string folder = [] {
        const std::filesystem::path path = std::filesystem::temp_directory_path() / "chicane-camman-bench";
        std::filesystem::create_directories(path / "UserData");
        std::ofstream track(path / "Track.CAM");
        for (int i = 0; i < kBenchCameras; ++i)
        {
            const std::string x = std::to_string(-50 * (i + 1));
            track << "StaticCam=S" << i << "\n{\n  ActivationLocation=(" << x << ",0,0) ActivationRadius=5\n}\n";
            track << "TrackingCam=T" << i << "\n{\n  Position=(" << x << ",-5,10) ActivationLocation=(" << x
                  << ",0,20) ActivationRadius=5\n}\n";
        }
        std::ofstream onboard(path / "UserData" / "defviews.cam");
        onboard << "LocalCam=TVCockpit\n{\n}\n";
        return path.string();
    }();
    return folder;
}

void SetUpCamManBench(zelkScene& scene)
{
    scene.CreateView(nullptr, "MAINVIEW", 0);
    gVidMan.SetTrackScene(&scene);
    const std::string folder = CamManBenchFolder();
    gConfig.SetFolder(CONFIG_SAVEDIR, (folder + "/UserData/").c_str());
    gSceneList.Clear();
    std::string track = folder + "/Track.trk";
    gSceneList.AddScene(track.data());
    gSceneList.SetCurrent(0);
    gSlots[0].SetSlotID(0);
    gSlots[0].mVehicle.mControl = CONTROL_PLAYER;
    gSlots[0].mSlotFlags |= SLOTFLAG_ACTIVE;
    gSlots[0].mScore.mPlace = 1;
    gDynMan.SetNumVehicles(1);
    gDynMan.SetPlayerSlot(0);
    gDynMan.SetCurrentSlot(0);
    gCamMan.Init();
    gCamMan.SelectCamera(VCAM_TRACKING, 0);
}

void BM_CamManUpdateTrackside(benchmark::State& state)
{
    zelkScene scene;
    SetUpCamManBench(scene);
    float x = 12.5f;
    for (auto _ : state)
    {
        // Between the cameras' spheres: no camera covers the car, every frame searches.
        x = x > 6000.0f ? 12.5f : x + 25.0f;
        gSlots[0].mVehicle.mGraphics.mPosition = {x, 0.0f, 0.0f};
        gCamMan.Update();
    }
    gCamMan.Post();
    gVidMan.SetTrackScene(nullptr);
}
BENCHMARK(BM_CamManUpdateTrackside);

void BM_CameraDistanceReference(benchmark::State& state)
{
    std::vector<Vector3> centres;
    for (int i = 0; i < 2 * kBenchCameras; ++i)
        centres.push_back({-50.0f * static_cast<float>(i % kBenchCameras + 1), 0.0f, 0.0f});
    float x = 0.0f;
    for (auto _ : state)
    {
        x = x > 6000.0f ? 0.0f : x + 25.0f;
        const Vector3 car{x, 0.0f, 0.0f};
        float best = 3.4e38f;
        for (const Vector3& centre : centres)
            best = std::min(best, (centre + car).LengthSquared() - 25.0f);
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_CameraDistanceReference);

} // namespace
