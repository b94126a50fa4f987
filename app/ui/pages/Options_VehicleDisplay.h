// The car pages' live car: the current car's scene is generated from its generation file with
// the showroom's light set, loaded into the menus' 3D scene and turned, tilted and zoomed with
// the mouse (left drag tilts, right drag zooms, both move the car). A change of car reloads
// after a short delay, so stepping through the list loads only the car the player stops at.
#pragma once

#include "app/ui/APP_ModelViewer.h"

#include <cstdint>

namespace qorv
{

// The camera's limits: tilt in radians (always looking down a little), distance in metres.
inline constexpr float kShowroomMinTilt = -0.8168141f;
inline constexpr float kShowroomMaxTilt = -0.0314159f;
inline constexpr float kShowroomLoadTilt = -0.2f;

// The page whose car is generated with the photo set ("expo.set"); others use "spin.set".
inline constexpr const char* kPhotoStudioPage = "PHOTO STUDIO";

// One camera step for a drag of (dx, dy) menu units: both buttons move the car (not here),
// the zoom drag alone changes the distance (within min..max), the tilt drag alone the tilt;
// then the tilt is held in the showroom's range.
void StepShowroomCamera(bool tiltDrag, bool zoomDrag, int32_t dy, float minDistance, float maxDistance,
                        float& distance, float& tilt);
// The generation set of the page: the photo set on "PHOTO STUDIO", the spin set elsewhere.
const char* ShowroomSetName(const char* pageName);

// The common base of the two displays.
class Options_VehicleViewer : public APP_ModelViewer
{
public:
    // Delays before a reload, in seconds.
    static constexpr float kDisplayReloadDelay = 0.2f;
    static constexpr float kMainPageReloadDelay = 0.5f;

    // The countdown to a reload, the camera while dragged, the turntable, then UpdateState.
    void Update() override;
    // Builds and loads the scene of the vehicle shown (nothing while none is).
    virtual void ReloadVehicle();
    // The display's own per-frame step, run last.
    virtual void UpdateState() {}

    // The delayed reload, the tilt at its loading value, the scene loaded, the camera placed.
    int32_t LoadScene() override;
    // The car made the model the turntable spins: cockpit and mirror hidden, the wheels
    // straightened and the car turned about their centre.
    void OnSceneLoaded() override;
    // Moves the camera by the pointer's movement since the last frame (x, y now).
    void MoveCamera(int32_t x, int32_t y);
    // The view at the tilt (held in range) and distance, looking at the car; the camera
    // height follows.
    void PlaceCamera();

    // The vehicle list index of the car shown; -1 for none.
    int32_t mVehicleShown = -1;
    // The car whose scene could not be made or loaded last (-1 none): it is not tried again
    // until another car has been shown, so its report is made once.
    int32_t mFailedVehicle = -1;

protected:
    // The car page's cursor: busy while a car loads.
    void SetViewerCursor(int32_t kind);
    // Straightens the car's steering wheel: its "CATSTEER" animation at half its length.
    void CentreSteering();
};

// "APP_Picture_VehicleDisplay": follows the filtered list's current car; gives way to the
// driver statistics while "Display Driver Stats" is on.
class Options_VehicleDisplay : public Options_VehicleViewer
{
public:
    void UpdateLayout() override;
    // Every page loads its own scene of the car (the pages share one menu scene, and the
    // photo studio lights it another way): entering forgets the car shown.
    void OnPageEnter() override;
    void UpdateState() override;

protected:
    // Hidden and disabled for the statistics panel; true then.
    bool GiveWayToDriverStats();
};

// "APP_Picture_MainPageVehicleDisplay": the player's own car ("Vehicle File") on the main
// page, at the distance caption 1 gives.
class Options_MainPageVehicleDisplay : public Options_VehicleDisplay
{
public:
    void OnPageEnter() override;
    void UpdateState() override;
};

} // namespace qorv
