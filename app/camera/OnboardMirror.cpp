// The onboard manager's rear-view mirror: a second view of the scene, "REARVIEW", drawn onto
// the screen in a framed rectangle at the top of the picture (virtual mirror) or into the
// texture "MIRROR.BMP" on the car's mirror meshes; and the two pre-render steps that switch
// the shadows and the viewed car's own instances between the main view and the mirror.
#include "app/camera/OnboardCameraManager.h"

#include "app/camera/CamMan.h"
#include "app/camera/CameraTarget.h"
#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/core/Trace.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/ui/Options_Canvas.h"
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/graphics/zelkView.h"

namespace qorv
{

namespace
{

constexpr float kMirrorDegToRad = 0.01745433f;
constexpr float kMirrorNearClip = 0.5f;
constexpr uint32_t kMirrorGrey = 0xFF333333;
constexpr uint32_t kMirrorFrameColour = 0xFF000000;
// The engine's render flags each view switches: 32 on for the main view only, 0x800000 on
// for both.
constexpr uint32_t kMainViewRenderFlag = 32;
constexpr uint32_t kBothViewsRenderFlag = 0x800000;
constexpr uint32_t kShadowFlagA = 0x10000;
constexpr uint32_t kShadowFlagB = 0x20000;
constexpr uint32_t kShadowFlagsAll = 0xF0000;
// "Self In ... Rearview" bits: body and suspension, cockpit.
constexpr int32_t kSelfBody = 2;
constexpr int32_t kSelfCockpit = 4;

struct MirrorReach
{
    float farClip;
    float lodScale;
};

// By "Track Draw Distance"; any value outside 0..3 reaches as 1.
MirrorReach MirrorReachFor(int32_t drawDistance)
{
    switch (drawDistance)
    {
    case 0:
        return {250.0f, 0.3f};
    case 2:
        return {750.0f, 0.5f};
    case 3:
        return {1000.0f, 0.6f};
    default:
        return {500.0f, 0.4f};
    }
}

void FillMirrorTexture(zelkTexture* texture)
{
    zelkGraphicsDevice* device = gZELK != nullptr ? gZELK->mGDev : nullptr;
    // The null test lets callers pass mMirrorSurface as it is: with a screen mirror it is null and
    // nothing is filled.
    if (texture != nullptr && device != nullptr)
        device->ColorFill(texture, 0, 0, texture->mWidth, texture->mHeight, kMirrorGrey);
}

zelkTexture* FindMirrorTexture()
{
    return ZelkFindTexture("MIRROR.BMP", 1);
}

bool ScreenMirrors()
{
    return gPlrFile.GAMEOPT_arcade_mode.Get() != 0 || gPlrFile.GAMEOPT_virtual_mirrors.Get() != 0;
}

void SetShown(zelkInstance* instance, bool rendered)
{
    if (instance != nullptr)
        instance->SetVisible(1, rendered ? 1 : 0, 0);
}

// The viewed car's body and third (suspension) instance, and its cockpit.
void ShowOwnCar(VehGraphics& graphics, bool outside, bool cockpit)
{
    SetShown(graphics.mBody.ins, outside);
    SetShown(graphics.mSuspension, outside);
    SetShown(graphics.mCockpit, cockpit);
}

} // namespace

bool IsRenderTargetTexture(const zelkTexture* texture)
{
    if (texture == nullptr)
        return false;
    bool found = false;
    // The given pointer is compared with the engine's own frames, and the flags are read from a
    // frame that matched, so a texture the engine does not list gives false without being read.
    ZelkForEachTextureFrame(
        [&](zelkTexture& frame)
        {
            if (&frame == texture && (frame.mFlags & ZELK_SURFACE_RENDER_TARGET) != 0)
                found = true;
        });
    return found;
}

int32_t OnboardCameraManager::CreateMirrors()
{
    zelkScene* scene = mView != nullptr ? mView->GetScene() : nullptr;
    // Cleared before the two ways part, so a screen mirror never keeps the surface of an earlier
    // texture mirror.
    mMirrorSurface = nullptr;
    if (ScreenMirrors())
    {
        mMirrorView = scene != nullptr ? scene->FindView("REARVIEW", nullptr) : nullptr;
        if (mMirrorView != nullptr)
        {
            // The main view needs its own step as soon as there is a mirror: MirrorPreRender
            // changes render flags, shadows and the car's instances, and MainPreRender sets them
            // again for the main picture.
            if (zelkView* main = scene->FindView("MAINVIEW", nullptr))
                main->SetPreRenderCallback(&MainPreRender, this);
            // The view may still draw into the car's texture from an earlier call; detached, it
            // draws on the screen.
            mMirrorView->DetachRenderTarget();
            // The rectangle is centred, with 0.35 to the left, 0.3 of width and 0.35 to the right.
            // In letterbox mode it sits lower and is a little less tall.
            const bool letterbox = gPlrFile.GRAPHIC_letterbox_mode.Get() == 1;
            mMirrorView->SetViewport(0.35f, letterbox ? 0.185f : 0.02f, 0.3f, letterbox ? 0.1f : 0.12f,
                                     ZELK_VIEW_FRACTIONS);
            mMirrorView->SetFlags(mMirrorView->GetFlags() | ZELK_VIEW_MIRRORED);
            ConfigureMirrorView();
            // This must follow ConfigureMirrorView, which switches the view on by the Rearview
            // option. The view then waits for ShowMirror.
            mMirrorView->SetActive(0);
        }
        // With the mirror on the screen nothing draws into the car's own mirror texture, so it
        // gets a plain grey.
        FillMirrorTexture(FindMirrorTexture());
        return 0;
    }

    zelkTexture* texture = FindMirrorTexture();
    // A car without the mirror texture is not an error; there is just nothing to set up.
    if (texture == nullptr)
        return 0;
    mMirrorView = scene != nullptr && (texture->mFlags & ZELK_SURFACE_RENDER_TARGET) != 0
                      ? scene->FindView("REARVIEW", nullptr)
                      : nullptr;
    // The flag on the texture is not enough: it must also be among the engine's frames as a render
    // target. Otherwise the view found above is dropped, and the mirror functions do nothing while
    // it is null.
    if (!IsRenderTargetTexture(texture))
    {
        mMirrorView = nullptr;
        TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Error: INVALID MIRROR DETECTED");
        return 0;
    }
    if (mMirrorView != nullptr)
    {
        mMirrorSurface = texture;
        mMirrorView->SetRenderTarget(texture);
        if (zelkView* main = scene->FindView("MAINVIEW", nullptr))
            main->SetPreRenderCallback(&MainPreRender, this);
        ConfigureMirrorView();
    }
    // Gives the mirror meshes a plain grey until the view first draws into the texture.
    FillMirrorTexture(texture);
    return 0;
}

void OnboardCameraManager::ShowMirror(int32_t on)
{
    // The mirror is made on the first request to show it, so turning it off never creates one.
    // CreateMirrors may find no view, which is why the pointer is tested again below.
    if (mMirrorView == nullptr && on != 0)
        CreateMirrors();
    if (mMirrorView == nullptr)
        return;
    if (on != 0)
        mMirrorView->SetActive(gGameState.IsMenuMode() && gPlrFile.GAMEOPT_virtual_mirrors.Get() != 0 ? 0 : 1);
    else
    {
        mMirrorView->SetActive(0);
        // The texture would otherwise go on showing the last picture drawn into it.
        FillMirrorTexture(mMirrorSurface);
    }
}

void OnboardCameraManager::ConfigureMirrorView()
{
    if (mMirrorView == nullptr)
        return;
    mMirrorView->SetFieldOfView(gPlrFile.GRAPHIC_rearview_width.Get() * kMirrorDegToRad,
                                gPlrFile.GRAPHIC_rearview_height.Get() * kMirrorDegToRad, 0);
    mMirrorView->SetActive(gPlrFile.GRAPHIC_rearview.Get() != 0 ? 1 : 0);
    mMirrorView->SetPreRenderCallback(&MirrorPreRender, this);
    // The draw distance gives the basic reach, and the two clip options below can replace either
    // end of it.
    const MirrorReach reach = MirrorReachFor(gPlrFile.GRAPHIC_track_draw_distance.Get());
    mMirrorView->SetClipPlanes(kMirrorNearClip, reach.farClip);
    mMirrorView->SetLodScale(reach.lodScale);
    // The particle bit is cleared before it is set by the option, so switching the option off also
    // takes effect. The cast makes the complement a full 32-bit unsigned mask, which leaves the
    // other flags alone.
    const uint32_t flags = mMirrorView->GetFlags() & ~uint32_t{ZELK_VIEW_PARTICLES};
    mMirrorView->SetFlags(flags | (gPlrFile.GRAPHIC_rearview_particles.Get() != 0 ? ZELK_VIEW_PARTICLES : 0u));

    float nearClip = 0.0f;
    float farClip = 0.0f;
    // The planes are read back so that an option of 0 keeps the value set above. With draw
    // distance 2, a front clip of 0 and a back clip of 400, 0.5 and 750 become 0.5 and 400.
    mMirrorView->GetClipPlanes(&nearClip, &farClip);
    if (gPlrFile.GRAPHIC_rearview_front_clip.Get() > 0.0f)
        nearClip = gPlrFile.GRAPHIC_rearview_front_clip.Get();
    if (gPlrFile.GRAPHIC_rearview_back_clip.Get() > 0.0f)
        farClip = gPlrFile.GRAPHIC_rearview_back_clip.Get();
    mMirrorView->SetClipPlanes(nearClip, farClip);
}

void OnboardCameraManager::ReleaseMirror()
{
    // The view is switched off while the pointer is still held. Neither view nor texture is freed
    // here, and the next ShowMirror that turns the mirror on looks them up again.
    if (mMirrorView != nullptr)
        mMirrorView->SetActive(0);
    mMirrorView = nullptr;
    mMirrorSurface = nullptr;
}

void OnboardCameraManager::ToggleMirror()
{
    // Without screen mirrors the toggle works from the cockpit alone, the same rule
    // OnboardMirrorsWanted applies when a mode is chosen.
    const bool wanted = ScreenMirrors() || mMode == ONBOARD_COCKPIT;
    if (mMode < ONBOARD_NOSECAM || mMode > ONBOARD_TVCOCKPIT || !wanted || mMirrorView == nullptr ||
        gHWInput.GetControl(CF_TOGGLE_MIRROR) != 1 || gHWInput.GetKeyState(KEY_LCONTROL, 1) ||
        gGameState.IsMenuMode())
        return;
    // The value Set returns decides what is shown, so the view follows the option as stored rather
    // than as asked for.
    const int32_t on = gPlrFile.GRAPHIC_rearview.Set(gPlrFile.GRAPHIC_rearview.Get() != 0 ? 0 : 1);
    if (on != 0)
        mMirrorView->SetActive(1);
    else
    {
        mMirrorView->SetActive(0);
        FillMirrorTexture(mMirrorSurface);
    }
}

void OnboardCameraManager::PlaceMirrorView() const
{
    const Slot* slot = ViewedSlot();
    // The mirror is taken as the main view's first child, so without children, or without a viewed
    // car, there is nothing to place.
    if (mView == nullptr || mView->GetChildCount() == 0 || slot == nullptr)
        return;
    zelkView* mirror = mView->GetChild(0);
    Vector3 position;
    Vector3 angles;
    float horizontal = 0.0f;
    float vertical = 0.0f;
    slot->mVehicle.mGraphics.GetMirrorView(&position, &angles, &horizontal, &vertical);
    // The mirror looks back: its angles negated are the rear look's turn of the car's angles
    // (pitch and roll negated, heading + pi, placed as pi - heading).
    mirror->SetPositionAndOrientation(-position.x, -position.y, -position.z, -angles.x, -angles.y, -angles.z);
    // The car's own mirror angles replace the field of view ConfigureMirrorView took from the
    // options, for as long as this runs each frame.
    mirror->SetFieldOfView(horizontal, vertical, 0);
}

void OnboardCameraManager::MainPreRender(void* data)
{
    // The pointer is the manager given with SetPreRenderCallback, so it has to be an
    // OnboardCameraManager that still exists when the view renders.
    const auto* manager = static_cast<const OnboardCameraManager*>(data);
    ZelkSetRenderFlags(kMainViewRenderFlag, 1);
    ZelkSetRenderFlags(kBothViewsRenderFlag, 1);
    zelkScene* scene = manager->mView != nullptr ? manager->mView->GetScene() : nullptr;
    if (scene != nullptr)
    {
        uint32_t flags = scene->GetFlags();
        // The mirror's step clears all four shadow bits, so they are built again for each main
        // picture. Settings 1 and 2 leave bit B without A, 3 sets both, and 4 sets the whole
        // group; another value keeps the flags as they are.
        switch (gPlrFile.GRAPHIC_shadows.Get())
        {
        case 0:
            flags &= ~kShadowFlagsAll;
            break;
        case 1:
            flags = (flags & ~kShadowFlagA) | kShadowFlagB;
            scene->SetShadowsEnabled(1);
            break;
        case 2:
            flags = (flags & ~kShadowFlagA) | kShadowFlagB;
            break;
        case 3:
            flags |= kShadowFlagA | kShadowFlagB;
            break;
        case 4:
            flags |= kShadowFlagsAll;
            break;
        default:
            break;
        }
        scene->SetFlags(flags);
    }
    Slot* car = gDynMan.PCurrentOrNull();
    // While this manager is active and looks back, the car's instances stay as
    // ShowViewedCarForRearLook left them. Going on would show the body again in view mode 0 and
    // block the look back from the TV cockpit.
    if (car == nullptr || (gCamMan.GetActiveManager() == manager && manager->IsRearLookActive()))
        return;
    VehGraphics& graphics = car->mVehicle.mGraphics;
    // View mode 0 shows body and suspension without the cockpit, 1 and 2 the reverse. In mode 3
    // nothing is switched.
    if (graphics.mViewMode == 0)
        ShowOwnCar(graphics, true, false);
    else if (graphics.mViewMode == 1 || graphics.mViewMode == 2)
        ShowOwnCar(graphics, false, true);
}

void OnboardCameraManager::MirrorPreRender(void* data)
{
    const auto* manager = static_cast<const OnboardCameraManager*>(data);
    ZelkSetRenderFlags(kMainViewRenderFlag, 0);
    ZelkSetRenderFlags(kBothViewsRenderFlag, 1);
    zelkScene* scene = manager->mView != nullptr ? manager->mView->GetScene() : nullptr;
    // The mirror picture is drawn without shadows, whatever the shadow setting.
    if (scene != nullptr)
        scene->SetFlags(scene->GetFlags() & ~kShadowFlagsAll);
    zelkView* mirror = scene != nullptr ? scene->FindView("REARVIEW", nullptr) : nullptr;
    zelkGraphicsDevice* device = gZELK != nullptr ? gZELK->mGDev : nullptr;
    if (gPlrFile.GAMEOPT_virtual_mirrors.Get() != 0 && mirror != nullptr && device != nullptr)
    {
        int32_t x = 0;
        int32_t y = 0;
        int32_t w = 0;
        int32_t h = 0;
        mirror->GetViewport(&x, &y, &w, &h, 0);
        zelkSurface* screen = gOptionsCanvas.GetScreenSurface();
        // The frame is filled before the mirror is drawn, one and then two pixels beyond it on
        // each side: a viewport at 100, 20 of 300 by 80 gives 99, 19 of 302 by 82, then 98, 18 of
        // 304 by 84.
        gOptionsCanvas.FillRect(screen, x - 1, y - 1, w + 2, h + 2, kMirrorFrameColour);
        gOptionsCanvas.FillRect(screen, x - 2, y - 2, w + 4, h + 4, kMirrorFrameColour);
    }
    Slot* car = gDynMan.PCurrentOrNull();
    if (car == nullptr)
        return;
    VehGraphics& graphics = car->mVehicle.mGraphics;
    int32_t self = 0;
    // View modes 0 and 2 share the TV option and mode 1 has its own; from the nose, mode 3, the
    // instances stay as they are.
    if (graphics.mViewMode == 0 || graphics.mViewMode == 2)
        self = gPlrFile.GRAPHIC_self_in_tv_rearview.Get();
    else if (graphics.mViewMode == 1)
        self = gPlrFile.GRAPHIC_self_in_cockpit_rearview.Get();
    else
        return;
    // The option is a sum of bits: 2 shows body and suspension, 4 the cockpit, 6 both and 0
    // neither. This holds for the mirror alone, as MainPreRender chooses again for the main view.
    ShowOwnCar(graphics, (self & kSelfBody) != 0, (self & kSelfCockpit) != 0);
}

} // namespace qorv
