// The cameras attached to the viewed car: nose, cockpit, TV cockpit, swingman, a list of
// further onboard cameras, two passenger seats and two pit-side cameras, with the look and
// rear-look controls and the per-frame placement of the main view. The pit-stop cameras are
// a second manager of this kind, always in mode 4.
#pragma once

#include "app/camera/CameraManager.h"
#include "app/camera/LocalCam.h"

#include <memory>
#include <vector>

struct zelkTexture;

namespace qorv
{

// The modes, one per place; 4 is the list's current member.
enum OnboardMode : int32_t
{
    ONBOARD_NOSECAM = 0,
    ONBOARD_COCKPIT = 1,
    ONBOARD_TVCOCKPIT = 2,
    ONBOARD_SWINGMAN = 3,
    ONBOARD_LIST = 4,
    ONBOARD_2SEATER = 5,
    ONBOARD_3SEATER = 6,
    ONBOARD_LEFT_OF_PITS = 7,
    ONBOARD_RIGHT_OF_PITS = 8,
};

// The frames since a pit-side camera was selected: its orbit turns on the second.
extern int32_t gPitSideFrames;

class OnboardCameraManager : public CameraManager
{
public:
    static constexpr int32_t kMaxListCameras = 32;
    // The named places in the order they are found: the four of the file, then the built-in.
    static constexpr int32_t kPlaceCount = 8;

    // Reads the places and the list (0), or 1 without "MAINVIEW", a name or the file.
    int32_t Load(const char* fileName) override;
    // Writes the four file places and the list, appending unless told to overwrite.
    int32_t Save(const char* fileName, bool overwrite) override;
    void Update() override;
    void ResetCamera() override;
    void HandleControls() override;
    CameraDef* GetCurrentCamera() const override;
    CameraDef* FindCamera(const char* name) const override;
    bool HasCamera(const char* name) const override;
    bool OwnsCamera(const CameraDef* camera) const override;

    // Makes mode current when its camera exists and a view does, giving the view its field
    // of view.
    void SetMode(int32_t mode);
    // Chooses a mode: apply sets a cockpit-group mode directly, else step moves through the
    // cockpit group or the list.
    void SelectMode(int32_t mode, int32_t step, int32_t apply);
    // Makes the camera current when it is one of this manager's.
    bool TakeCamera(CameraDef* camera, bool reset);
    // -1, 0 or +1 each, from the replay's camera keys.
    void NudgeCurrentCamera(int32_t radius, int32_t pitch, int32_t yaw);
    void ResetSwingmanOrientation();
    // Every missing file place, the built-in places (the seaters' and the pit sides') and a
    // missing list, as default cameras.
    void CreateDefaultCameras();
    // The rear-view mirror: the scene's "REARVIEW" view drawn on the screen (virtual mirror)
    // or into the car's "MIRROR.BMP" render texture. 0.
    int32_t CreateMirrors();
    // On creates the mirror when there is none yet, then shows it, except while a menu is over
    // the session with virtual mirrors; off turns it off and greys its texture.
    void ShowMirror(int32_t on);
    void TurnMirrorOff() { ShowMirror(0); }
    // Field of view, on or off by "Rearview", clip planes, detail and particles from the options.
    void ConfigureMirrorView();
    // Turns the mirror off and forgets its view and texture.
    void ReleaseMirror();
    zelkView* GetMirrorView() const { return mMirrorView; }
    zelkTexture* GetMirrorSurface() const { return mMirrorSurface; }

    int32_t GetActiveCamType() const { return mMode; }
    int32_t GetCockpitCycle() const { return mCockpitCycle; }
    int32_t GetListCount() const { return static_cast<int32_t>(mList.size()); }
    int32_t GetListIndex() const { return mListIndex; }
    bool IsRearLookActive() const { return mRearLook != 0; }
    // The place of a mode 0..3 or 5..8; null for another mode or a missing place.
    LocalCam* GetPlace(int32_t mode) const;
    LocalCam* GetListCamera(int32_t index) const;
    float GetLookPitch() const { return mLookPitch; }
    float GetLookYaw() const { return mLookYaw; }
    float GetLookRoll() const { return mLookRoll; }
    // The far clip the view keeps for every onboard camera: the scene's, moved by "Track Draw
    // Distance"; below 0 when the view had none at loading.
    float GetSceneFarClip() const { return mSceneFarClip; }

private:
    // NOSECAM, COCKPIT, TVCOCKPIT, SWINGMAN, 2SEATER, 3SEATER, LEFT_OF_PITS, RIGHT_OF_PITS.
    std::unique_ptr<LocalCam> mPlaces[kPlaceCount];
    std::vector<std::unique_ptr<LocalCam>> mList;
    int32_t mMode = -1;
    int32_t mListIndex = 0;
    int32_t mRearLook = 0;
    float mLookPitch = 0.0f;
    float mLookYaw = 0.0f;
    float mLookRoll = 0.0f;
    int32_t mCockpitCycle = 2;
    float mSceneFarClip = -1.0f;

    zelkView* mMirrorView = nullptr;
    zelkTexture* mMirrorSurface = nullptr;

    void CreateBuiltInPlaces();
    // "Toggle Mirror" in the nose, cockpit and TV cockpit views switches "Rearview".
    void ToggleMirror();
    // The mirror view placed at the viewed car's mirror, when the main view holds it.
    void PlaceMirrorView() const;
    // Before the main view and before the mirror view render: the shadow flags and which of
    // the viewed car's own instances each shows.
    static void MainPreRender(void* manager);
    static void MirrorPreRender(void* manager);
    // The swingman's keypad keys (7, 8, 9, 4, 6 and 2) become held keys of the keyboard.
    static void HoldSwingmanKeys();
    void SetViewedCarViewMode(int32_t viewMode) const;
    // On a change of rear look from the cockpit views: the viewed car's body node is not
    // drawn while looking back, and its view mode is applied again after.
    void ShowViewedCarForRearLook() const;
    void ApplyCockpitMirror(int32_t mode);
};

// Whether the texture is one the engine renders into.
bool IsRenderTargetTexture(const zelkTexture* texture);

// The place index of a mode (0..3 → 0..3, 5..8 → 4..7), -1 for another.
int32_t OnboardPlaceIndex(int32_t mode);

} // namespace qorv
