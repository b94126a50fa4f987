/*
 * Shows a 3D scene inside a menu page, with one scene shared by the gizmos of this type. Update
 * compares the gizmo's caption with the shared file name and loads the scene on a change;
 * DrawContents then renders it through the scene's first view into the gizmo's rectangle. Because
 * another gizmo can replace the scene, each camera pointer is stored with a generation number and
 * counts only while that number is current. Gizmos registered with the manager are told to release
 * the scene before a new one is loaded.
 */
#include "app/ui/Options_3DObjectGizmo.h"

#include "app/core/Trace.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Canvas.h"
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkView.h"

#include <cstring>

namespace qorv
{

zelkScene* gMenuScene = nullptr;
String gMenuSceneFile;

namespace
{

// Moves on whenever the shared scene is made or destroyed.
uint32_t gMenuSceneGeneration = 1;

// The generation moves only if a scene was really destroyed, which turns every stored camera
// pointer stale at once. Loading over a scene moves it twice, for example from 2 to 3 here and to
// 4 when the new one is made.
void DestroyMenuScene()
{
    if (gMenuScene == nullptr)
        return;
    ZelkDestroyScene(gMenuScene);
    gMenuScene = nullptr;
    ++gMenuSceneGeneration;
}

} // namespace

Options_3DObjectGizmo::~Options_3DObjectGizmo()
{
    DestroyMenuScene();
}

zelkView* Options_3DObjectGizmo::GetCamera() const
{
    // A camera from an earlier scene is reported as null, so its dangling pointer is never used.
    return mCameraGeneration == gMenuSceneGeneration ? mCamera : nullptr;
}

void Options_3DObjectGizmo::TakeFirstView()
{
    // The generation is stored even if the scene has no view, with a null camera.
    mCamera = gMenuScene != nullptr && gMenuScene->GetViewCount(0) > 0 ? gMenuScene->GetView(0, 0) : nullptr;
    mCameraGeneration = gMenuSceneGeneration;
}

void Options_3DObjectGizmo::UpdateLayout()
{
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->RegisterReleaseGizmo(this);
}

void Options_3DObjectGizmo::Update()
{
    const char* shown = mCaption2.c_str();
    if (std::strcmp(shown, gMenuSceneFile.c_str()) == 0)
        return;
    // The name is stored before loading, so a file that fails isn't tried again on each Update
    // while the caption stays the same.
    gMenuSceneFile = shown;
    LoadScene();
}

void Options_3DObjectGizmo::OnPageEnter()
{
    if (gMenuScene != nullptr)
        return;
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->ReleaseRegisteredGizmos();
    UpdateLayout();
}

bool Options_3DObjectGizmo::OnReleaseScene()
{
    DestroyMenuScene();
    mCamera = nullptr;
    return true;
}

int32_t Options_3DObjectGizmo::LoadScene()
{
    // An empty name returns before anything is released, so a scene already loaded stays.
    if (gMenuSceneFile.c_str()[0] == '\0')
        return 0;
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->ReleaseRegisteredGizmos();
    // A gizmo not registered yet lets go of the scene too.
    DestroyMenuScene();
    mCamera = nullptr;
    zelkScene* scene = nullptr;
    if (ZelkCreateSceneFromFile(&scene, gMenuSceneFile.c_str(), 0) != 0 || scene == nullptr)
    {
        char error[ZELK_LAST_ERROR_SIZE] = {};
        ZelkGetLastError(nullptr, nullptr, error);
        TRACE_LINE(TRACE_ERROR, "ZELK error loading scene file %s: %s", gMenuSceneFile.c_str(), error);
        return 1;
    }
    gMenuScene = scene;
    ++gMenuSceneGeneration;
    TakeFirstView();
    SetCaption2(gMenuSceneFile.c_str());
    if (mCamera != nullptr)
    {
        // The view starts at the origin and switched off; DrawContents switches it on for its own
        // rendering.
        mCamera->SetPositionAndOrientation(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        mCamera->SetActive(0);
    }
    OnSceneLoaded();
    return 0;
}

int32_t Options_3DObjectGizmo::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    // The rectangle is handed back even if nothing can be drawn.
    top = mTop;
    bottom = mBottom;
    left = mLeft;
    right = mRight;
    // Catches a scene loaded by another gizmo since this one last took its camera.
    if (gMenuScene != nullptr && GetCamera() == nullptr)
        TakeFirstView();
    zelkView* camera = GetCamera();
    zelkSurface* screen = gOptionsCanvas.GetScreenSurface();
    if (gMenuScene == nullptr || camera == nullptr || screen == nullptr)
        return 0;
    // Menu units become fractions of the 1024 x 768 screen: left 256 and right 768 give a start of
    // 0.25 and a width of 0.5.
    camera->SetViewport(static_cast<float>(mLeft) / 1024.0f, static_cast<float>(mTop) / 768.0f,
                        static_cast<float>(mRight - mLeft) / 1024.0f, static_cast<float>(mBottom - mTop) / 768.0f,
                        ZELK_VIEW_FRACTIONS);
    // The view is switched on only while the gizmo draws: the scene shows nowhere else.
    camera->SetActive(1);
    ZelkRenderAllScenes(0);
    camera->SetActive(0);
    camera->SetRenderTarget(screen);
    // The full viewport is put back after rendering, so the gizmo's rectangle doesn't stay set on
    // the view.
    camera->SetViewport(0.0f, 0.0f, 1.0f, 1.0f, ZELK_VIEW_FRACTIONS);
    camera->Apply(kViewApplyMask);
    return 0;
}

} // namespace qorv
