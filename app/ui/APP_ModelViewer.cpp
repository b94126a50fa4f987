/*
 * Turns one shared model with the mouse: the click, release and focus handlers set the drag flags
 * and the cursor, and each spin step reads the left flag to choose between following the drag and
 * coasting on. Angle, speed and time since the drag are globals, so viewers share one motion.
 * UpdateLayout derives the shared camera values from the zoom distance.
 */
#include "app/ui/APP_ModelViewer.h"

#include "app/ui/OptionsScreens.h"
#include "engine/graphics/zelkInstance.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

zelkInstance* gViewerModel = nullptr;
float gViewerSpinAngle = 0.0f;
float gViewerSpinSpeed = 1.0f;
float gViewerReleaseTime = 0.0f;
float gViewerCameraHeight = -1.0f;
float gViewerCameraDistance = 0.0f;
float gViewerCameraElevation = 0.0f;

void APP_ModelViewer::SetCursor(int32_t kind)
{
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->SetCursor(kind);
}

int32_t APP_ModelViewer::OnFocus()
{
    SetCursor(VIEWER_CURSOR_OVER);
    return 0;
}

int32_t APP_ModelViewer::OnLostFocus()
{
    SetCursor(VIEWER_CURSOR_ARROW);
    // Losing the focus also ends a drag, so the next step coasts on from the last speed.
    mDragLeft = 0;
    mDragRight = 0;
    return 0;
}

int32_t APP_ModelViewer::OnClick()
{
    SetCursor(VIEWER_CURSOR_DRAG);
    mDragLeft = 1;
    return 0;
}

int32_t APP_ModelViewer::OnRelease()
{
    SetCursor(VIEWER_CURSOR_OVER);
    mDragLeft = 0;
    mDragRight = 0;
    return 0;
}

int32_t APP_ModelViewer::OnRightClick()
{
    SetCursor(VIEWER_CURSOR_DRAG);
    mDragRight = 1;
    return 0;
}

void APP_ModelViewer::OnPageLeave()
{
    SetCursor(VIEWER_CURSOR_ARROW);
}

bool APP_ModelViewer::OnReleaseScene()
{
    Options_3DObjectGizmo::OnReleaseScene();
    // Cleared so that later spin steps return early instead of reaching for a model that went with
    // its scene.
    gViewerModel = nullptr;
    return true;
}

void APP_ModelViewer::UpdateLayout()
{
    Options_3DObjectGizmo::UpdateLayout();
    const float r = mCameraDistance;
    const float h = gViewerCameraHeight;
    // The height must not exceed the distance in size, or neither result is a real number.
    // Distance 5 and height -1 give about 4.9 and -0.2 radians.
    gViewerCameraDistance = std::sqrt(r * r - h * h);
    gViewerCameraElevation = std::asin(h / r);
}

void APP_ModelViewer::SpinModel()
{
    if (gViewerModel == nullptr || mParentOptionsScreens == nullptr)
        return;
    int32_t x = 0;
    int32_t y = 0;
    mParentOptionsScreens->GetMousePos(&x, &y);
    SpinModelBy(x, y, mParentOptionsScreens->GetFrameTime());
}

void APP_ModelViewer::SpinModelBy(int32_t x, int32_t y, float t)
{
    if (gViewerModel == nullptr)
        return;
    gViewerReleaseTime = std::min(gViewerReleaseTime + t, kCoastSeconds);
    float px = 0, py = 0, pz = 0, a1 = 0, a2 = 0, a3 = 0;
    gViewerModel->GetPositionAndOrientation(&px, &py, &pz, &a1, &a2, &a3);
    float angle = gViewerSpinAngle;
    if (mDragLeft != 0)
    {
        SetCursor(VIEWER_CURSOR_DRAG);
        gViewerReleaseTime = 0.0f;
        // A frame of no time keeps the last speed.
        if (t != 0.0f)
            gViewerSpinSpeed = static_cast<float>(x - mLastMouseX) / t * 0.5f;
        // Moving 10 to the right in 0.02 s gives speed 250 and a turn of 0.075 radians in this
        // step.
        const float s = std::fabs(gViewerSpinSpeed) * kDragTurn;
        if (x > mLastMouseX)
            angle -= s;
        else if (x < mLastMouseX)
            angle += s;
    }
    else
    {
        const float v = gViewerSpinSpeed;
        const float base = t * kBaseTurnRate;
        // At speed 250 the extra turn starts near 0.05 radians a step and is half that after 1.5
        // seconds. A speed of 0, left by a mouse held still, matches no branch below, so the model
        // stands.
        const float extra = std::fabs(v) * kCoastTurn * (1.0f - 0.33333334f * gViewerReleaseTime);
        const bool coasting = gViewerReleaseTime < kCoastSeconds;
        if (v > kCoastMinimumSpeed && coasting)
            angle -= extra + base;
        else if (v > 0.0f)
            angle -= base;
        else if (v < -kCoastMinimumSpeed && coasting)
            angle += extra + base;
        else if (v < 0.0f)
            angle += base;
    }
    // Position and the other two angles go back as read; the second angle is replaced by the
    // shared one.
    gViewerModel->SetPositionAndOrientation(px, py, pz, a1, angle, a3);
    gViewerSpinAngle = angle;
    mLastMouseX = x;
    mLastMouseY = y;
}

} // namespace qorv
