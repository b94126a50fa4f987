// Fuzz target for the camera files' readers: any bytes, read as an onboard camera file, a
// track camera file (static and tracking blocks, with their movement paths) and a bare
// movement-path block, load within their limits, and every camera keeps a field of view
// inside (0, 180) degrees and its far plane beyond the near one.
//
// The app tests include this file and run it over tests/fuzz/seeds/cameras and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/camera/OnboardCameraManager.h"
#include "app/camera/StaticCameraManager.h"
#include "app/camera/TrackingCameraManager.h"
#include "app/render/VidMan.h"
#include "engine/graphics/zelkScene.h"
#include "engine/util/SmartFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace
{

void CheckCameraLook(const qorv::CameraDef* camera)
{
    if (camera == nullptr)
        return;
    float nearClip = 0.0f;
    float farClip = 0.0f;
    camera->GetViewClipPlanes(&nearClip, &farClip);
    const bool sound = camera->mLook.fov[0] > 0.0f && camera->mLook.fov[0] < 180.0f &&
                       camera->mLook.fov[1] > 0.0f && camera->mLook.fov[1] < 180.0f &&
                       camera->mLook.clipPlanes[1] > camera->mLook.clipPlanes[0] && farClip > nearClip;
    if (!sound)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error) /
                                         ("chicane-camera-fuzz-" + std::to_string(std::random_device()()));
    if (error || !std::filesystem::create_directories(folder, error))
        return 0;
    const std::string path = (folder / "cameras.cam").string();
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
        zelkScene scene;
        scene.CreateView(nullptr, "MAINVIEW", 0);
        qorv::gVidMan.SetTrackScene(&scene);

        qorv::OnboardCameraManager onboard;
        if (onboard.Load(path.c_str()) == 0)
        {
            if (onboard.GetListCount() > qorv::OnboardCameraManager::kMaxListCameras)
                std::abort();
            for (int32_t mode = qorv::ONBOARD_NOSECAM; mode <= qorv::ONBOARD_RIGHT_OF_PITS; ++mode)
                CheckCameraLook(onboard.GetPlace(mode));
            for (int32_t i = 0; i < onboard.GetListCount(); ++i)
                CheckCameraLook(onboard.GetListCamera(i));
        }
        qorv::StaticCameraManager fixed;
        qorv::TrackingCameraManager tracking;
        for (qorv::TracksideCameraManager* manager : {static_cast<qorv::TracksideCameraManager*>(&fixed),
                                                      static_cast<qorv::TracksideCameraManager*>(&tracking)})
        {
            if (manager->Load(path.c_str()) != 0)
                continue;
            if (manager->GetCount() < 1 || manager->GetCount() > qorv::TracksideCameraManager::kMaxCameras)
                std::abort();
            for (int32_t i = 0; i < manager->GetCount(); ++i)
                CheckCameraLook(manager->GetCamera(i));
        }
        for (int32_t i = 0; i < tracking.GetCount(); ++i)
        {
            const int32_t points = static_cast<const qorv::TrackingCam*>(tracking.GetCamera(i))->mPath.GetCount();
            if (points != 0 && (points < 4 || points > qorv::MovementPath::kMaxFilePoints))
                std::abort();
        }

        SmartFile pathFile;
        if (pathFile.ReadOpen(path.c_str(), SFMODE_ASCII))
        {
            qorv::MovementPath movement;
            if (movement.Read(pathFile) == 0 && (movement.GetCount() < 4 || movement.GetCount() > 20))
                std::abort();
            movement.Evaluate(movement.GetLength() * 0.5f);
            pathFile.Close();
        }
        qorv::gVidMan.SetTrackScene(nullptr);
    }
    std::filesystem::remove_all(folder, error);
    return 0;
}
