/*
 * Shows one car in the menus' 3D scene: a temporary scene file is generated for it, loaded, then
 * deleted, and a mouse drag steers the view. Update drives this each frame: it counts mLoadDelay
 * down, calls ReloadVehicle when that runs out, applies a drag, spins the model and ends with
 * UpdateState. The displays' UpdateState loads nothing itself; it records the wanted index in
 * mVehicleShown and starts the countdown that a later Update finishes. The model, the scene and
 * the camera tilt are globals, so they are shared beyond a single display object.
 */
#include "app/ui/pages/Options_VehicleDisplay.h"

#include "app/core/Config.h"
#include "app/core/Trace.h"
#include "app/player/FilteredVehicleList.h"
#include "app/player/PlayerFile.h"
#include "app/player/VehData.h"
#include "app/player/VehMan.h"
#include "app/render/VehSceneGen.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/pages/VehicleChoice.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkKeyframe.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkView.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"
#include "platform/TempFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace qorv
{

namespace
{

// About 90 degrees in radians; it bounds a tilt drag before the narrower showroom range is
// applied.
constexpr float kHalfTurn = 1.5707964f;
// Metres of distance per menu unit of zoom drag, radians of tilt per unit of tilt drag, and
// metres the car moves per unit while both buttons are held.
constexpr float kZoomPerUnit = 0.025f;
constexpr float kTiltPerUnit = 0.0055f;
constexpr float kMovePerUnit = 0.0075f;
constexpr int32_t kBusyCursor = 1;

struct WheelPose
{
    const char* name;
    // Used as the third angle of the wheel's orientation; left and right wheels of a pair have
    // opposite signs.
    float toe;
};
// The wheels a little toed, as a car stands.
constexpr WheelPose kWheels[] = {{"LFTIRE", 0.038f}, {"RFTIRE", -0.038f}, {"LRTIRE", 0.013f}, {"RRTIRE", -0.013f}};

} // namespace

void StepShowroomCamera(bool tiltDrag, bool zoomDrag, int32_t dy, float minDistance, float maxDistance,
                        float& distance, float& tilt)
{
    // Downward movement (positive dy) shortens the distance: from 5.0, a dy of 20 gives 5.0 -
    // 0.025 * 20 = 4.5. With both flags set neither branch runs. minDistance must not exceed
    // maxDistance, as std::clamp requires.
    if (zoomDrag && !tiltDrag)
        distance = std::clamp(distance - kZoomPerUnit * static_cast<float>(dy), minDistance, maxDistance);
    else if (tiltDrag && !zoomDrag)
        tilt = std::clamp(tilt - kTiltPerUnit * static_cast<float>(dy), -kHalfTurn, kHalfTurn);
    // Runs even without a drag, so a tilt that came in out of range is corrected too. From -0.2, a
    // dy of -40 gives 0.02, which is held at -0.0314159.
    tilt = std::clamp(tilt, kShowroomMinTilt, kShowroomMaxTilt);
}

const char* ShowroomSetName(const char* pageName)
{
    return pageName != nullptr && platform::EqualsNoCase(pageName, kPhotoStudioPage) ? "expo.set" : "spin.set";
}

// The viewer.

void Options_VehicleViewer::SetViewerCursor(int32_t kind)
{
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->SetCursor(kind);
}

void Options_VehicleViewer::Update()
{
    // Without a parent screen no time passes, so a pending reload stays pending.
    const float frameTime = mParentOptionsScreens != nullptr ? mParentOptionsScreens->GetFrameTime() : 0.0f;
    // A negative delay means that no reload is pending. A delay of 0.2 with frames of 0.06 s goes
    // 0.14, 0.08, 0.02, -0.04, so the reload comes on the fourth frame.
    if (mLoadDelay >= 0.0f)
    {
        mLoadDelay -= frameTime;
        if (mLoadDelay < 0.0f)
        {
            SetViewerCursor(kBusyCursor);
            ReloadVehicle();
        }
    }
    if ((mDragLeft != 0 || mDragRight != 0) && mParentOptionsScreens != nullptr)
    {
        int32_t x = 0;
        int32_t y = 0;
        mParentOptionsScreens->GetMousePos(&x, &y);
        MoveCamera(x, y);
    }
    // Follows the reload, so a car loaded in this frame is the one turned.
    SpinModel();
    UpdateState();
}

void Options_VehicleViewer::MoveCamera(int32_t x, int32_t y)
{
    const int32_t dx = x - mLastMouseX;
    const int32_t dy = y - mLastMouseY;
    // With both buttons held only the car moves; StepShowroomCamera then leaves the distance alone
    // and just holds the tilt in range.
    if (mDragLeft != 0 && mDragRight != 0 && gViewerModel != nullptr)
        gViewerModel->Move(kMovePerUnit * static_cast<float>(dx), 0.0f, -kMovePerUnit * static_cast<float>(dy));
    StepShowroomCamera(mDragLeft != 0, mDragRight != 0, dy, mMinCameraDistance, mMaxCameraDistance, mCameraDistance,
                       gViewerCameraElevation);
    PlaceCamera();
}

void Options_VehicleViewer::PlaceCamera()
{
    gViewerCameraElevation = std::clamp(gViewerCameraElevation, kShowroomMinTilt, kShowroomMaxTilt);
    const float tilt = gViewerCameraElevation;
    // Sine and cosine of one tilt keep the view mCameraDistance away from the origin in height and
    // depth. At distance 5 and tilt -0.2 the height is about -0.99 and the depth about 4.90. The
    // height is stored even when there is no view to place.
    gViewerCameraHeight = std::sin(tilt) * mCameraDistance;
    zelkView* view = GetCamera();
    if (view == nullptr)
        return;
    float px = 0, py = 0, pz = 0, a = 0, b = 0, c = 0;
    view->GetPositionAndOrientation(&px, &py, &pz, &a, &b, &c);
    // The sideways position and the other two angles are written back as they were read.
    view->SetPositionAndOrientation(px, gViewerCameraHeight, std::cos(tilt) * mCameraDistance, tilt, b, c);
}

void Options_VehicleViewer::ReloadVehicle()
{
    if (mVehicleShown < 0)
        return;
    // Made under a fresh name that no other file has, and only that file is removed again.
    platform::TempFile scene;
    const bool made = scene.Create(gConfig.GetFolder(CONFIG_SAVEDIR), "tmpvehicle");
    DIALOG_ASSERT(made && "tmp_scn != 0");
    if (!made)
        return;
    const char* page = mParentOptionsScreens != nullptr ? mParentOptionsScreens->GetCurrentPageName() : nullptr;
    const std::string setFile = VehSceneVehDir() + ShowroomSetName(page);
    if (!GenerateVehicleSceneFile(scene.GetPath(), mVehicleShown, 0, setFile.c_str()))
    {
        TRACE_LINE(TRACE_ERROR, "No showroom scene could be made for vehicle %d", mVehicleShown);
        // Remembering the failed index keeps the main page, which reloads whenever no scene is
        // loaded, from trying this car over and over.
        mFailedVehicle = mVehicleShown;
        mLoadDelay = -1.0f;
        SetViewerCursor(VIEWER_CURSOR_ARROW);
        return;
    }
    // Made after the data folders were scanned: a relative user folder's name would not be found.
    gMenuSceneFile = VehSceneLoadName(scene.GetPath()).c_str();
    const VehData* vd = gVehMan.GetVehicle(mVehicleShown);
    // Files of the car's number are preferred while it loads.
    const std::string prefix = vd != nullptr ? std::string(vd->mNumber) + "_" : std::string();
    // The number "24" gives the prefix "24_". The prefix is set on the locator as a whole, so it
    // is cleared right after the load, whether that worked or not, or it would affect later file
    // lookups.
    zelkFileLocator::SetNamePrefix(prefix.c_str());
    mFailedVehicle = LoadScene() == 0 ? -1 : mVehicleShown;
    zelkFileLocator::SetNamePrefix(nullptr);
    // The file has to exist until LoadScene has returned, since the load goes by its name.
    scene.Remove();
}

int32_t Options_VehicleViewer::LoadScene()
{
    // Cancelled before loading, so a direct call also uses up a pending countdown and the same car
    // is not loaded twice.
    mLoadDelay = -1.0f;
    gViewerCameraElevation = kShowroomLoadTilt;
    // Zero means success. The arrow cursor comes back before the result is tested, so a failed
    // load does not leave the busy one.
    const int32_t result = APP_ModelViewer::LoadScene();
    SetViewerCursor(VIEWER_CURSOR_ARROW);
    if (result != 0)
        return result;
    PlaceCamera();
    SpinModel();
    if (zelkView* view = GetCamera())
        view->SetActive(1);
    return 0;
}

void Options_VehicleViewer::OnSceneLoaded()
{
    // Set to null for a missing or empty scene, so that no pointer into an earlier scene is kept.
    gViewerModel = gMenuScene != nullptr && gMenuScene->GetInstanceCount() > 0 ? gMenuScene->GetInstance(0) : nullptr;
    zelkInstance* car = gViewerModel;
    if (car == nullptr)
        return;
    for (const char* hidden : {"COCKPIT", "MIRROR"})
    {
        if (zelkInstance* part = gMenuScene->FindInstance(hidden, car))
            part->SetVisible(0, 0, 0);
    }
    float sumX = 0.0f;
    float sumZ = 0.0f;
    int32_t wheels = 0;
    for (const WheelPose& pose : kWheels)
    {
        zelkInstance* wheel = gMenuScene->FindInstance(pose.name, car);
        // A missing wheel is left out of both the sums and the count, so the average covers the
        // wheels found.
        if (wheel == nullptr)
            continue;
        wheel->SetTextureFrame(0);
        wheel->SetOrientation(0.0f, 0.0f, pose.toe);
        const Vector3 at = wheel->GetPosition();
        sumX += at.x;
        sumZ += at.z;
        ++wheels;
    }
    // The car turns about the centre of its wheels; without two of them it stays as built.
    if (wheels < 2)
        return;
    const float centreX = sumX / static_cast<float>(wheels);
    const float centreZ = sumZ / static_cast<float>(wheels);
    // The car's origin goes to the wheel centre and its children move back by as much, so for a
    // car built at the origin only the turning point changes. Wheels at z 1.5, 1.5, -1.3 and -1.3
    // give a centre of 0.1: the car is set to 0.1 and each child moved by -0.1.
    car->SetPosition(centreX, 0.0f, centreZ);
    for (int32_t i = 0; i < car->GetChildCount(); ++i)
        car->GetChild(i)->Move(-centreX, 0.0f, -centreZ);
}

void Options_VehicleViewer::CentreSteering()
{
    if (gMenuScene == nullptr || gViewerModel == nullptr)
        return;
    for (int32_t i = 0; i < gViewerModel->GetMeshCount(); ++i)
    {
        zelkMesh* mesh = gViewerModel->GetMesh(i);
        zelkKeyframeAnimation* steer = mesh != nullptr ? mesh->FindAnimation("CATSTEER") : nullptr;
        // The middle of the animation is taken as straight ahead: a duration of 2.0 is applied at
        // 1.0.
        if (steer != nullptr && steer->mData != nullptr)
            steer->Apply(*mesh, 0.5f * steer->mData->duration);
    }
}

// The display of the filtered list's car.

void Options_VehicleDisplay::UpdateLayout()
{
    // No list index equals -1, so the next UpdateState sees a change and starts a reload even for
    // the same car.
    mVehicleShown = -1;
    APP_ModelViewer::UpdateLayout();
}

void Options_VehicleDisplay::OnPageEnter()
{
    Options_VehicleViewer::OnPageEnter();
    mVehicleShown = -1;
}

bool Options_VehicleDisplay::GiveWayToDriverStats()
{
    // A true result tells the calling UpdateState to stop there, so no new reload is started while
    // the statistics show.
    if (gPlrFile.GAMEOPT_display_driver_stats.Get() == 0)
        return false;
    SetDisabled(true);
    SetVisible(false);
    SetViewerCursor(VIEWER_CURSOR_ARROW);
    return true;
}

void Options_VehicleDisplay::UpdateState()
{
    if (GiveWayToDriverStats())
        return;
    SetDisabled(false);
    SetVisible(true);
    const int32_t current = gFilteredVehList.GetCurrentIndex();
    if (current != mVehicleShown)
    {
        // Recorded at once, before the load, so the countdown restarts only on a further change.
        // Stepping every 0.1 s keeps resetting the 0.2 s delay, and a car that fails to load is
        // not retried here.
        mVehicleShown = current;
        mLoadDelay = kDisplayReloadDelay;
    }
    CentreSteering();
}

// The main page's display of the player's car.

void Options_MainPageVehicleDisplay::OnPageEnter()
{
    Options_VehicleDisplay::OnPageEnter();
    const float distance = static_cast<float>(std::atof(mCaption1.c_str()));
    // atof gives 0 for text that is not a number, so an empty or unreadable caption falls back to
    // 5.0.
    mCameraDistance = distance != 0.0f ? distance : 5.0f;
    // The manager is selected first because the filtered list is then positioned by the manager's
    // current vehicle.
    gVehMan.SelectByName(gPlrFile.DRIVER_vehicle_file.Get().c_str());
    if (const VehData* current = gVehMan.GetCurrentVehicle())
        gFilteredVehList.SelectByFile(current->mFilePath.c_str());
    ChoosePlayerVehicle(gFilteredVehList.GetVehicle(gFilteredVehList.GetPosition()), true);
}

void Options_MainPageVehicleDisplay::UpdateState()
{
    if (GiveWayToDriverStats())
        return;
    // Read before the tests below: if a missing scene restarted the delay while one was already
    // running, the countdown would never end.
    const bool pending = mLoadDelay >= 0.0f;
    if (!pending)
    {
        SetDisabled(false);
        SetVisible(true);
    }
    gFilteredVehList.SelectByFile(gPlrFile.DRIVER_vehicle_file.Get().c_str());
    const int32_t current = gVehMan.GetCurrentIndex();
    // Nothing loaded brings a reload, except of the car that has just failed to load.
    if (current != mVehicleShown || (gMenuScene == nullptr && !pending && current != mFailedVehicle))
    {
        // Stays hidden until a later frame finds the countdown over, so the previous car is not
        // shown for the new choice.
        SetVisible(false);
        mVehicleShown = current;
        mLoadDelay = kMainPageReloadDelay;
    }
    CentreSteering();
}

} // namespace qorv
