// What every camera manager of a session offers the camera manager of the game: loading and
// saving its cameras, the per-frame step, the current camera and finding cameras by name
// (any case; an unnamed camera answers to the empty name). Each manager places the scene's
// main view "MAINVIEW".
#pragma once

#include <cstdint>
#include <string>

class zelkView;
class zelkScene;

namespace qorv
{

class CameraDef;

class CameraManager
{
public:
    virtual ~CameraManager() = default;
    // 0 on success.
    virtual int32_t Load(const char*) { return 0; }
    // 0 when at least one camera was written.
    virtual int32_t Save(const char*, bool) { return 1; }
    virtual void Update() {}
    virtual void ResetCamera() {}
    virtual void HandleControls() {}
    virtual CameraDef* GetCurrentCamera() const { return nullptr; }
    virtual CameraDef* FindCamera(const char* name) const = 0;
    virtual bool HasCamera(const char* name) const = 0;
    virtual bool OwnsCamera(const CameraDef* camera) const = 0;

    zelkView* GetView() const { return mView; }

protected:
    zelkView* mView = nullptr;
};

// The main view of the loaded track scene, null without a scene or view.
zelkView* FindMainView();

// A file of the pit folder, the game data's scripts folder ("pitviews.cam", "pitstop.grd").
std::string PitScriptFile(const char* name);

// Whether the camera answers to name, compared without regard to case.
bool CameraHasName(const CameraDef& camera, const char* name);

} // namespace qorv
