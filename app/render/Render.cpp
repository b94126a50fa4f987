/*
 * Runs the drawing part of a frame and decides which cars are seen in it. Update first handles the
 * keys and screenshots, then the choice of visible cars, then the sun's measure, the scene and the
 * flare, and last the capture file, so a captured frame holds the picture just drawn. Cars are
 * hidden through their root instance and brought back through their view mode, either by the key
 * or by the limit on visible cars. mCarVisible remembers the last choice so that only changes
 * touch the instances. The gamma functions stand apart from the frame: they build a ramp from a
 * preset number and pass it to the engine.
 */
#include "app/render/Render.h"

#include "app/camera/CamMan.h"
#include "app/camera/CameraDef.h"
#include "app/core/Dictionary.h"
#include "app/core/Trace.h"
#include "app/effects/LensFlare.h"
#include "app/hud/MessageCenter.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/render/CarVisibility.h"
#include "app/render/Reflections.h"
#include "app/render/VehGraphics.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/vehicle/Vehicle.h"
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkDeviceCalls.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkSurface.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/util/Rotation.h"
#include "engine/util/StringUtil.h"
#include "framework/GameGlobal.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qorv
{

Render gRender;
GAME_GLOBAL(gRender);

namespace
{

constexpr uint32_t kRenderKeyMask = 1;
constexpr int32_t kScreenSavedPriority = 3;
constexpr uint32_t kRenderMessageColour = 0x01020304;
constexpr float kScreenSavedSeconds = 5.0f;

// The brighter curves 7 .. 10: their exponents as single-precision values.
constexpr float kGammaExponents[4] = {0.3636f, 0.303f, 0.2597f, 0.2272f};

// Maps an input level i of 0 .. 255 to a 16-bit output. Presets 0 and 1 are flat, 3 to 6 cut the
// range into steps, and 7 to 10 lift the dark levels.
uint16_t GammaValue(int32_t preset, int32_t i)
{
    uint32_t value = 0;
    switch (preset)
    {
    case 0:
        value = 0;
        break;
    case 1:
        value = 60000;
        break;
    case 3:
        // Dropping low bits leaves 2, 4, 8 or 16 levels for presets 3 to 6, each the lower end of
        // its step. For i = 200, preset 3 gives 1 << 15 = 32768 and preset 6 gives 12 << 12 =
        // 49152. The top level therefore stays below full white: 32768 for preset 3, 61440 for
        // preset 6.
        value = static_cast<uint32_t>(i >> 7) << 15;
        break;
    case 4:
        value = static_cast<uint32_t>(i >> 6) << 14;
        break;
    case 5:
        value = static_cast<uint32_t>(i >> 5) << 13;
        break;
    case 6:
        value = static_cast<uint32_t>(i >> 4) << 12;
        break;
    case 7:
    case 8:
    case 9:
    case 10:
    {
        // For i = 64 and preset 7, 0.25 to the power 0.3636 is about 0.604, times 256 is 154.6,
        // cut to 154 and shifted to 39424; the identity would give 16384. As i stays below 256,
        // the curve stays below 256 too, and the shifted value fits in 16 bits. The subtraction of
        // 7 is in range only because the case labels admit just 7 to 10.
        const double curve = std::pow(i / 256.0, static_cast<double>(kGammaExponents[preset - 7])) * 256.0;
        value = static_cast<uint32_t>(std::trunc(curve)) << 8;
        break;
    }
    default:
        // Preset 2, and any preset outside the table: the identity.
        value = static_cast<uint32_t>(i) * 256;
        break;
    }
    // The limit guards the narrowing to 16 bits, where a larger value would wrap round to a dark
    // one.
    return static_cast<uint16_t>(std::min<uint32_t>(value, 0xFFFF));
}

// Sets the view mode the car already has, so its parts are switched on again by that mode and a
// car seen from inside does not get its outside parts by mistake.
void ShowCar(VehGraphics* graphics)
{
    graphics->SetViewMode(graphics->mViewMode, true);
}

} // namespace

// Writes 768 values, which the caller's array must have room for: three blocks of 256 with the
// same curve, so a preset changes brightness without shifting the colours.
void BuildGammaRamp(int32_t preset, uint16_t* ramp)
{
    for (int32_t i = 0; i < 256; ++i)
    {
        const uint16_t value = GammaValue(preset, i);
        ramp[i] = value;
        ramp[256 + i] = value;
        ramp[512 + i] = value;
    }
}

// Takes a null root, as a slot may have no car model. It changes visibility and projectors
// together, so showing the car again goes through its view mode and not through a single flag.
void HideCarInstance(zelkInstance* root)
{
    if (root == nullptr)
        return;
    root->SetVisible(0, 0, 1);
    root->SetVisible(1, 0, 0);
    root->EnableProjectors(0, 1);
}

void Render::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Render::Init()");
}

void Render::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Render::Restart()");
    // Takes each car as shown, so the next UpdateCarVisibility sees those over the limit as
    // changes and hides them.
    std::fill(std::begin(mCarVisible), std::end(mCarVisible), true);
}

void Render::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Render::Post()");
}

void Render::Update()
{
    if (gHWInput.GetKeyState(KEY_LALT, kRenderKeyMask) && gHWInput.GetKeyState(KEY_F12, kRenderKeyMask))
        ToggleCarsShown();
    // Screenshots are saved before this frame's scene is drawn.
    SaveScreenshots();
    // While the key hides the cars the limit is not applied, since it would show cars again.
    // Replays leave the choice of cars alone too.
    if (mCarsShown && gPlrFile.GAMEOPT_settings_type.Get() != SETTING_REPLAY_PLAYBACK &&
        !gReplayMan.mFile.IsInstantReplay())
    {
        UpdateCarVisibility();
    }
    // A held screen shows the scene as it was drawn last: its views, into the screen and into
    // their render targets (the mirror's, the shadows'), would draw the same again, and the
    // sun's measure (a query the driver waits for) would find what it found last.
    // Nobody sees a scene drawn on the null device (no window): its views are neither culled
    // nor drawn, and the flare measures no sun.
    const bool held = gVidMan.IsScreenHeld() || !DrawsPictures();
    // The flare measures the sun before the scene draws over its marker, and draws after it.
    if (!held)
        gLensFlare.Update();
    zelkScene* scene = gVidMan.GetTrackScene();
    if (scene != nullptr && !held)
        scene->Render(0);
    if (!held)
        gLensFlare.Draw();
    // Comes after the scene and the flare so that both are in the file. It also runs while the
    // screen is held, so a capture gets a file for those frames too.
    WriteCaptureFrame();
}

// Only a device flagged as null counts as drawing nothing; a missing engine or device counts as
// drawing.
bool Render::DrawsPictures()
{
    const zelkGraphicsDevice* device = gZELK != nullptr ? gZELK->mGDev : nullptr;
    return device == nullptr || (device->mFlags & ZELK_DEVICE_NULL) == 0;
}

void Render::ToggleCarsShown()
{
    mCarsShown = !mCarsShown;
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
    {
        VehGraphics* graphics = gDynMan.GetVehGraphics(slot);
        zelkInstance* root = graphics->mBody.ins;
        if (!mCarsShown)
        {
            if (root == nullptr)
                continue;
            // The root carries a bit of its own for the key, next to the visibility changes, which
            // tells this hiding apart from that of the car limit.
            root->SetFlagBits(kHiddenByKey, true);
            HideCarInstance(root);
            continue;
        }
        if (root != nullptr)
            root->SetFlagBits(kHiddenByKey, false);
        // The car's view mode brings back exactly the parts that belong to its view.
        ShowCar(graphics);
    }
}

void Render::SaveScreenshots()
{
    // The list of pressed keys is read directly here, without GetKeyState and the mask it takes,
    // so the mask is tested by hand first.
    if ((gHWInput.mKeyboard.mEnabledKeyMask & kRenderKeyMask) == 0)
        return;
    for (const uint16_t key : gHWInput.mKeyboard.mPressedKeys)
    {
        // Only the low byte holds the key code to compare; the upper bits are dropped.
        if ((key & 0xFF) != KEY_F12)
            continue;
        // The device names each screenshot from the local date and time, never overwriting.
        if (gZELK->mBackBuffer != nullptr && gZELK->mBackBuffer->SaveToFile(0, 0, 0, 0, nullptr) == 0)
        {
            gMessageCenter.PostMessage(gDictionary.Translate("Screen Saved"), kScreenSavedPriority,
                                       kRenderMessageColour, kScreenSavedSeconds);
        }
        // While the wet track reflects, its two textures go with every screenshot, under fixed
        // names each press overwrites.
        if (const ReflectionRenderObject* reflections = gReflections.mRenderObject.get())
        {
            if (reflections->mTrackTexture != nullptr)
                reflections->mTrackTexture->SaveToFile(0, 0, 0, 0, "TextureTrack.bmp");
            if (reflections->mCarTexture != nullptr)
                reflections->mCarTexture->SaveToFile(0, 0, 0, 0, "TextureCars.bmp");
        }
    }
}

// The frame number is padded to six digits so that the files sort in order: frame 42 becomes
// VidCap_000042.bmp. A failed write is traced and the capture goes on.
void Render::WriteCaptureFrame()
{
    if (!gVidMan.IsCapturing() || gZELK->mBackBuffer == nullptr)
        return;
    char name[512];
    FormatOut(name, sizeof(name), "%s\\VidCap_%06d.bmp", gVidMan.GetCaptureFolder(), gVidMan.GetCaptureFrame());
    if (gZELK->mBackBuffer->SaveToFile(0, 0, 0, 0, name) != 0)
        TRACE_LINE(TRACE_ERROR, "Cannot write the capture frame %s", name);
}

// Chooses the cars to show and applies the differences from mCarVisible. All are shown if the
// camera asks for it or the field fits the limit: 20 cars with a limit of 24 need no distances,
// and with a limit of 16 they are weighed.
void Render::UpdateCarVisibility()
{
    const int32_t count = std::clamp(gNumVehicles, 0, static_cast<int32_t>(kMaxRaceVehicles));
    const int32_t allowed = gPlrFile.GRAPHIC_max_visible_vehicles.Get();
    // Starts with every car wished for, so when no choice is needed the loop at the end brings
    // back cars hidden earlier.
    std::vector<bool> wish(static_cast<size_t>(count), true);
    const CameraDef* camera = gCamMan.GetActiveCamera();
    const bool showAll = (camera != nullptr && camera->mShowAllCars) || count <= allowed;
    if (!showAll)
    {
        const Slot* current = gDynMan.PCurrentOrNull();
        // With no current car there is no point to measure from, so the last choice stands.
        if (current == nullptr)
            return;
        // Distances start at the current car, while the camera gives only the direction of view;
        // without a camera the angles are zero.
        const Vector3 origin = current->mVehicle.mPosition;
        const Vector3 angles = camera != nullptr ? camera->mOrientation : Vector3();
        const Matrix3 view = EulerToMatrix(Vector3{angles.x, 3.1415927f - angles.y, angles.z});
        std::vector<float> distances(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
        {
            const Vehicle* vehicle = gDynMan.PVehicle(i);
            // The weight also takes whether the car is in the garage and whether it was shown last
            // time, so mCarVisible must still hold the old choice here and is updated only in the
            // loop below.
            distances[static_cast<size_t>(i)] =
                WeightedCarDistance(view, origin, vehicle->mPosition, vehicle->IsInGarage(), mCarVisible[i]);
        }
        wish = ChooseVisibleCars(distances, allowed);
    }
    for (int32_t i = 0; i < count; ++i)
    {
        const bool visible = wish[static_cast<size_t>(i)];
        // Unchanged cars are skipped, which keeps the view mode from being set again for the whole
        // field each frame.
        if (visible == mCarVisible[i])
            continue;
        mCarVisible[i] = visible;
        VehGraphics* graphics = gDynMan.GetVehGraphics(i);
        if (visible)
            ShowCar(graphics);
        else
            HideCarInstance(graphics->mBody.ins);
    }
}

void Render::SetGammaPreset(int32_t preset)
{
    uint16_t ramp[kGammaRampSize];
    BuildGammaRamp(preset, ramp);
    ZelkSetGammaRamp(this, ramp);
}

// Both ends are full ramps built from presets, so any two can be joined: a fade to preset 0 ends
// in black, as all its values are zero.
void Render::FadeGamma(int32_t fromPreset, int32_t toPreset, float seconds, bool wait)
{
    uint16_t from[kGammaRampSize];
    uint16_t to[kGammaRampSize];
    BuildGammaRamp(fromPreset, from);
    BuildGammaRamp(toPreset, to);
    ZelkFadeGamma(this, from, to, seconds, wait ? 1 : 0);
}

} // namespace qorv
