// The 3D gizmo that turns a model with the mouse on the vehicle pages: a left drag spins the
// model about its vertical axis at the drag's speed; after the release it coasts on with an
// extra turn that fades over three seconds, then keeps turning slowly the way it was dragged.
// The cursor shows the gizmo's states (2 over it, 3 while dragging, 0 away). The application's
// vehicle display derives from it and runs the spin step every frame.
#pragma once

#include "app/ui/Options_3DObjectGizmo.h"

#include <cstdint>

class zelkInstance;

namespace qorv
{

// The model the viewer turns (not owned; set by the vehicle pages) and the values the viewers
// share between frames.
extern zelkInstance* gViewerModel;
extern float gViewerSpinAngle;
extern float gViewerSpinSpeed;
extern float gViewerReleaseTime;
extern float gViewerCameraHeight;
extern float gViewerCameraDistance;
extern float gViewerCameraElevation;

enum ViewerCursor : int32_t
{
    VIEWER_CURSOR_ARROW = 0,
    VIEWER_CURSOR_OVER = 2,
    VIEWER_CURSOR_DRAG = 3,
};

class APP_ModelViewer : public Options_3DObjectGizmo
{
public:
    // Radians per unit of drag speed while dragging, and of coasting speed at the release.
    static constexpr float kDragTurn = 0.0003f;
    static constexpr float kCoastTurn = 0.0002f;
    // Seconds the extra coasting turn fades over, and the speed it needs.
    static constexpr float kCoastSeconds = 3.0f;
    static constexpr float kCoastMinimumSpeed = 20.0f;
    // Radians a second the model turns once the coasting has faded.
    static constexpr float kBaseTurnRate = 0.5f;

    int32_t OnFocus() override;
    int32_t OnLostFocus() override;
    int32_t OnClick() override;
    int32_t OnRelease() override;
    int32_t OnRightClick() override;
    int32_t OnRightRelease() override { return OnRelease(); }
    void OnPageLeave() override;
    // The shared scene goes and the model with it.
    bool OnReleaseScene() override;
    // Registers for the release, then the camera's horizontal distance and elevation from the
    // zoom distance and the camera height.
    void UpdateLayout() override;

    // One spin step at the manager's mouse and frame time.
    void SpinModel();
    // One spin step at mouse x, y after a frame of t seconds.
    void SpinModelBy(int32_t x, int32_t y, float t);

    uint8_t mDragLeft = 0;
    uint8_t mDragRight = 0;
    float mCameraDistance = 5.0f;
    float mMaxCameraDistance = 10.0f;
    float mMinCameraDistance = 4.0f;
    int32_t mLastMouseX = 0;
    int32_t mLastMouseY = 0;
    // Seconds to a delayed scene load of the application's; negative for none.
    float mLoadDelay = -1.0f;

private:
    void SetCursor(int32_t kind);
};

} // namespace qorv
