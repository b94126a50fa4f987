/*
 * Runs the walk as a state machine stepped by Update once a frame: the first call builds the
 * camera and its path, later calls go from the introduction through the stops to a final hold, and
 * a result of 1 tells the caller to finish. While walking, mGridIndex counts the cars and
 * mTargetPoint, two higher, names the path point whose cumulative length is the next stop.
 * MoveCamera eases the speed toward that stop and PlaceView copies the camera into the active
 * view. The owner must call End, since Update itself gives back neither the view nor the music.
 */
#include "app/camera/GridWalkMan.h"

#include "app/audio/Sound.h"
#include "app/camera/CamMan.h"
#include "app/camera/CameraTarget.h"
#include "app/hud/TvOverlayMan.h"
#include "app/player/PlayerFile.h"
#include "app/render/Presentation.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "engine/graphics/zelkView.h"
#include "framework/DialogAssert.h"

#include <algorithm>

namespace qorv
{

namespace
{

// The TV pages of the walk: the starting grid, the driver caption, the track introduction.
constexpr int32_t kGridWalkGridPage = 0;
constexpr int32_t kGridWalkCaptionPage = 1;
constexpr int32_t kGridWalkIntroductionPage = 2;
constexpr float kGridWalkMusicFade = 2.0f; // s
// The first three points lower the camera into the walk from about 2.9 m.
constexpr float kGridWalkLeadRaise[3] = {2.25f, 0.75f, 0.25f};
constexpr float kGridWalkFovGrowth = 20.0f;  // degrees per second
constexpr float kGridWalkSpeedRise = 1.0f;   // m/s per second
constexpr float kGridWalkSpeedFall = 1.5f;   // m/s per second
constexpr float kGridWalkNearClip = 0.5f;
constexpr float kGridWalkFarClip = 1500.0f;

// The clamp lets the count index the slots and keeps count + 5 within kPathPoints: 104 cars take
// all 109 points.
int32_t GridWalkCars()
{
    return std::clamp(gNumVehicles, 0, kMaxRaceVehicles);
}

} // namespace

GridWalkMan::GridWalkMan() = default;

GridWalkMan::~GridWalkMan()
{
    DestroyCamera();
}

// PlaceView lends gCamMan a raw pointer to this camera, so it has to be forgotten before the
// camera is freed, or the override would dangle.
void GridWalkMan::DestroyCamera()
{
    if (mCamera == nullptr)
        return;
    gCamMan.ForgetOverrideCamera(mCamera.get());
    mCamera.reset();
}

// mTimer is left alone because each hold sets it on entry. mPauseTimer must be zero, so that the
// first walking frame turns to the first car at once.
void GridWalkMan::Reset()
{
    DestroyCamera();
    mStarted = 0;
    mEnded = 0;
    mFirstFrame = 1;
    mState = GRIDWALK_INTRODUCTION;
    mGridIndex = -1;
    mViewedCar = 0;
    mTargetPoint = 0;
    mPauseTimer = 0.0f;
    mSavedCamera = nullptr;
    mFovCeiling = 90.0f;
    mMaxSpeed = kMaxPathSpeed;
}

// Point 3 + i lies midway between spots i and i + 1, so 104 spots fill points 3 to 105, and three
// extrapolated points at either end make 109. All spots are used whatever the number of cars; the
// count passed at the end cuts the path short.
int32_t GridWalkMan::BuildPath()
{
    Vector3 points[kPathPoints] = {};
    Vector3 orientation;
    Vector3 spot;
    gAIDatabase.GetGridPosition(0, spot, orientation);
    for (int32_t i = 0; i + 1 < kMaxRaceVehicles; ++i)
    {
        Vector3 next;
        gAIDatabase.GetGridPosition(i + 1, next, orientation);
        points[3 + i] = (spot + next) * 0.5f;
        spot = next;
    }
    // Each lead point continues the line of the two after it, so this loop must run downward:
    // midpoints at 8 m and 16 m give 0, -8 and -16 m. The tail loop does the same upward.
    for (int32_t i = 2; i >= 0; --i)
        points[i] = points[i + 1] * 2.0f - points[i + 2];
    for (int32_t i = kPathPoints - 3; i < kPathPoints; ++i)
        points[i] = points[i - 1] * 2.0f - points[i - 2];
    for (int32_t i = 0; i < kPathPoints; ++i)
    {
        // Points are stored negated, and MoveCamera multiplies by -1 to get a look target.
        // Subtracting from the negated y therefore raises the eye: point 1, where distance 0 lies,
        // is 0.65 + 0.75 = 1.4 m above the spots.
        Vector3& p = points[i];
        p = Vector3{-p.x, -p.y - kEyeHeight, -p.z};
        if (i < 3)
            p.y -= kGridWalkLeadRaise[i];
    }
    // With 20 cars the path takes 25 points and its length ends at point 22, which is also the
    // last target Update sets (cars + 2).
    return mCamera->mPath.SetControlPoints(points, GridWalkCars() + 5);
}

int32_t GridWalkMan::CreateCam()
{
    DestroyCamera();
    mCamera = std::make_unique<TrackingCam>();
    // On failure mCamera stays set with an empty path, which is why Update checks the point count
    // before using it.
    const int32_t ret = BuildPath();
    if (ret != 0)
    {
        DIALOG_ASSERT(ret == 0 && "Unable to create camera movement path in GridWalkMan::CreateCam");
        return 1;
    }
    mCamera->SetName("GRIDWALK_CAM");
    mCamera->mFov[0] = 90.0f;
    mCamera->mFov[1] = 62.5f;
    mCamera->mPath.Evaluate(0.0f);
    mCamera->mTracking.movementRate = kMaxPathSpeed;
    mCamera->mTracking.trackingRate = 2.0f;
    mCamera->mLook.lodMultiplier = 1.25f;
    mCamera->mVelocity = {};
    mCamera->Reset();
    // Spends the first-frame step here, before PlaceView first shows the camera.
    MoveCamera(false);
    return 0;
}

int32_t GridWalkMan::Start()
{
    Reset();
    // Taken after Reset, which clears it, and before SelectCamera changes the active camera.
    mSavedCamera = gCamMan.GetActiveCamera();
    gSound.StartMusic();
    gSound.FadeInMusic(kGridWalkMusicFade);
    if (CreateCam() != 0)
        return 1;
    gCamMan.SelectCamera(VCAM_TRACKING, 1);
    // Set last: after a failed CreateCam the walk still counts as not started, and another Update
    // would begin again from the top.
    mStarted = 1;
    return 0;
}

void GridWalkMan::MoveCamera(bool moving)
{
    MovementPath& path = mCamera->mPath;
    const int32_t count = path.GetCount();
    const float d = path.GetDistance();
    const float dt = CameraGameFrameTime();
    const int32_t k = mTargetPoint;
    float targetSpeed = 0.0f;
    if (k >= 1 && k < count)
    {
        // The wanted speed falls with the distance left before the stop: 2 m left of an 8 m span
        // gives 2 / 8 * 3.25 = 0.81 m/s. From further back the ratio passes 1, and the clamp below
        // holds the speed to mMaxSpeed.
        const float nearest = path.GetControlPoint(k - 1)->cumulativeLength;
        const float furthest = path.GetControlPoint(k)->cumulativeLength;
        // Two spots in one place (or missing ones) make a stop of no length: it is reached.
        if (furthest != nearest)
            targetSpeed = (furthest - d) / (furthest - nearest) * mMaxSpeed;
    }

    Vector3 lookTarget;
    Vector3 spotOrientation;
    Vector3 spot;
    gAIDatabase.GetGridPosition(std::max(mGridIndex, 0), spot, spotOrientation);
    const int32_t cars = GridWalkCars();
    // The length at point k puts the eye on point k + 1, so during the walk the look target is the
    // place the eye is heading for. Before the first car and in the final hold it is point 4,
    // between the second and third spots, near the front of the grid.
    if (mViewedCar >= 0 && mViewedCar < cars && mGridIndex >= 0 && mState != GRIDWALK_FINAL_HOLD && k + 1 < count)
    {
        lookTarget = path.GetControlPoint(k + 1)->position * -1.0f;
        if (mCamera->mFov[0] < mFovCeiling)
            mCamera->mFov[0] = std::min(mCamera->mFov[0] + kGridWalkFovGrowth * dt, mFovCeiling);
    }
    else if (count > 4)
        lookTarget = path.GetControlPoint(4)->position * -1.0f;

    path.Evaluate(d);
    const Vector3 still;
    if (mFirstFrame != 0)
    {
        // A single step of 1000 s lets the aim settle; the movement rate is zero for it, so that
        // so long a step does not carry the camera down the path.
        const float rate = mCamera->mTracking.movementRate;
        mCamera->mTracking.movementRate = 0.0f;
        mCamera->Update(lookTarget, spotOrientation, &still, 1000.0f, 1000.0f);
        mCamera->mTracking.movementRate = rate;
        mFirstFrame = 0;
    }
    if (moving)
    {
        float speed = mCamera->mTracking.movementRate;
        if (speed < targetSpeed)
            speed = std::min(speed + kGridWalkSpeedRise * dt, targetSpeed);
        else if (speed > targetSpeed)
            speed = std::max(speed - kGridWalkSpeedFall * dt, targetSpeed);
        mCamera->mTracking.movementRate = std::clamp(speed, 0.0f, mMaxSpeed);
        mCamera->Update(lookTarget, spotOrientation, &still, CameraRealFrameTime(), dt);
    }
    else
        mCamera->Update(lookTarget, spotOrientation, &still, CameraRealFrameTime(), 0.0f);
}

void GridWalkMan::PlaceView()
{
    gCamMan.SetOverrideCamera(mCamera.get());
    zelkView* view = gCamMan.GetActiveView();
    if (view == nullptr)
        return;
    const Vector3& position = mCamera->mPosition;
    const Vector3& orientation = mCamera->mOrientation;
    view->SetPositionAndOrientation(position.x, position.y, position.z, orientation.x, orientation.y,
                                    orientation.z);
    view->SetFieldOfView(mCamera->mFov[0] * kPresentationDegToRad, mCamera->mFov[1] * kPresentationDegToRad, 0);
    view->SetClipPlanes(kGridWalkNearClip, kGridWalkFarClip);
    view->SetLodScale(mCamera->mLook.lodMultiplier);
}

int32_t GridWalkMan::Update()
{
    const float dt = CameraGameFrameTime();
    int32_t result = 0;
    bool moving = false;
    if (mStarted == 0)
        result = Start();
    else
    {
        switch (mState)
        {
        case GRIDWALK_INTRODUCTION:
            gCamMan.SelectCamera(VCAM_TRACKING, 1);
            gTvOverlayMan.ShowPage(kGridWalkIntroductionPage, 1);
            mState = GRIDWALK_INTRODUCTION_HOLD;
            mTimer = kIntroductionSeconds;
            break;
        case GRIDWALK_INTRODUCTION_HOLD:
            if (mTimer > 0.0f)
                mTimer -= dt;
            if (mTimer <= 0.0f)
                mState = GRIDWALK_START;
            break;
        case GRIDWALK_START:
            moving = true;
            mTargetPoint = 1;
            mState = GRIDWALK_WALKING;
            gTvOverlayMan.ShowPage(kGridWalkGridPage, 1);
            break;
        case GRIDWALK_FINAL_HOLD:
            moving = true;
            mTimer -= dt;
            // The state does not change, so further calls keep returning 1 until a Reset.
            if (mTimer <= 0.0f)
                result = 1;
            break;
        case GRIDWALK_WALKING:
            moving = true;
            // The 2 s run from the moment the target is set, not from arrival, so 20 cars take
            // about 40 s however far apart they stand.
            if (mPauseTimer > 0.0f)
                mPauseTimer -= dt;
            if (mPauseTimer <= 0.0f)
            {
                ++mGridIndex;
                // Set before the index is checked, so the step past the last car still moves the
                // target on: with 20 cars, index 20 gives point 22, the end of the path, and the
                // index then goes back to 19.
                mTargetPoint = mGridIndex + 2;
                mPauseTimer = kStopSeconds;
                const int32_t cars = GridWalkCars();
                if (mGridIndex >= cars)
                {
                    mState = GRIDWALK_FINAL_HOLD;
                    mGridIndex = cars - 1;
                    mTimer = kFinalHoldSeconds;
                }
                else
                {
                    // Car 0 stands in when no slot holds the place. Places count from 1, grid
                    // indexes from 0.
                    mViewedCar = 0;
                    for (int32_t i = 0; i < cars; ++i)
                    {
                        if (gDynMan.PSlot(i)->mScore.mPlace == mGridIndex + 1)
                        {
                            mViewedCar = i;
                            break;
                        }
                    }
                    gTvOverlayMan.AdvancePage();
                }
            }
            break;
        default:
            break;
        }
    }
    if (mCamera != nullptr && mCamera->mPath.GetCount() > 0)
    {
        const MovementPath& path = mCamera->mPath;
        // During the introduction the target is point 0, at length 0, so the camera rests at the
        // start of the path. The view is placed every frame even when the camera does not move.
        const ControlPoint* target = path.GetControlPoint(mTargetPoint);
        if (target != nullptr && path.GetDistance() < target->cumulativeLength)
            MoveCamera(moving);
        PlaceView();
    }
    return result;
}

bool GridWalkMan::MusicWantedOnTrack()
{
    if (gPlrFile.GAMEOPT_arcade_mode.Get() == 1)
        return gPlrFile.SOUND_music_on_track_arcade.Get() == 1;
    if (gPlrFile.GAMEOPT_arcade_mode.Get() == 0)
        return gPlrFile.SOUND_music_on_track_sim.Get() == 1;
    return false;
}

// Reset clears mEnded, and Start calls Reset, so a second End in the same walk does nothing while
// a new walk can end again.
void GridWalkMan::End()
{
    if (mEnded != 0)
        return;
    gCamMan.SelectPreferredCamera();
    gTvOverlayMan.ShowPage(kTvNoPage, 0);
    gTvOverlayMan.ShowPage(kGridWalkCaptionPage, 1);
    if (!MusicWantedOnTrack())
    {
        gSound.FadeOutMusic(kGridWalkMusicFade);
        gSound.UpdateMusic(-1.0f);
    }
    mEnded = 1;
}

} // namespace qorv
