// A window onto the menus' one 3D scene (Generic_3DObjectGizmo): caption 2 names the scene
// file, loaded the first frame it names a new one; the scene is drawn through its first view,
// whose viewport is the gizmo's rectangle, and only there (the view is active only while the
// gizmo draws).
// Every 3D gizmo registers with the UI manager, whose release destroys the shared scene.
#pragma once

#include "app/ui/Options_Gizmo.h"
#include "engine/util/String.h"

#include <cstdint>

class zelkScene;
class zelkView;

namespace qorv
{

// The scene all 3D gizmos show (null when none) and the file it came from.
extern zelkScene* gMenuScene;
extern String gMenuSceneFile;

class Options_3DObjectGizmo : public Options_Gizmo
{
public:
    // The state-update mask the view is brought up to date with after a draw.
    static constexpr uint32_t kViewApplyMask = 286;

    // Destroys the shared scene.
    ~Options_3DObjectGizmo() override;

    // The scene through the view in the gizmo's rectangle, the view then back on the whole
    // screen; the four values take the rectangle. 0.
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    int32_t OnClick() override { return -1; }
    int32_t OnRelease() override { return -1; }
    int32_t OnHold() override { return 0; }
    int32_t PreClick() override { return 0; }
    int32_t PreRelease() override { return 0; }
    // Registers with the manager for the scene's release.
    void UpdateLayout() override;
    // A caption 2 other than the scene's file (in case too) loads it.
    void Update() override;
    // Without a scene the manager's gizmos let go of theirs, and this one registers again.
    void OnPageEnter() override;
    // Destroys the shared scene and forgets the view; true.
    bool OnReleaseScene() override;
    // The scene of gMenuSceneFile, every registered gizmo's released first. 0, or 1 when it
    // does not load (said in the trace); nothing for an empty name.
    virtual int32_t LoadScene();
    // After a successful load.
    virtual void OnSceneLoaded() {}

    // The view the scene is shown through (the scene's, not owned); null while not known.
    zelkView* GetCamera() const;

private:
    zelkView* mCamera = nullptr;
    // The shared scene's generation the view belongs to: a view of a scene destroyed
    // elsewhere is never used.
    uint32_t mCameraGeneration = 0;
    void TakeFirstView();
};

} // namespace qorv
