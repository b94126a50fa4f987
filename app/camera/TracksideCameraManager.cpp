/*
 * Loads trackside cameras of one kind from a file, chooses the one that best covers the viewed car
 * and places the view from it. UpdateTrackside is the per-update path: it keeps the current camera
 * while that still covers the car, otherwise compares its own best camera with the partner's, and
 * either hands control over through gCamMan or changes mIndex. PlaceView then updates the chosen
 * camera and copies its pose, field of view and clip planes to mView. LoadKind finds mView, so
 * until a load has found a view, PlaceView does nothing.
 */
#include "app/camera/TracksideCameraManager.h"

#include "app/camera/CamMan.h"
#include "app/camera/CameraFileReport.h"
#include "app/player/PlayerFile.h"
#include "app/render/Presentation.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkView.h"
#include "engine/util/FileLine.h"
#include "engine/util/Rotation.h"
#include "engine/util/SmartFile.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace qorv
{

namespace
{

constexpr float kTracksidePi = 3.1415927f;
constexpr uint32_t kTracksideOnboardFlag = 0x1000;
constexpr uint32_t kTracksideSceneFlag = 0x2000;

} // namespace

StaticCam* TracksideCameraManager::GetCamera(int32_t index) const
{
    // SetIndex stores what it is given, so this check is what turns a bad index, or index 0 in an
    // empty manager, into null.
    if (index < 0 || index >= GetCount())
        return nullptr;
    return mCameras[static_cast<size_t>(index)].get();
}

int32_t TracksideCameraManager::IndexOf(const CameraDef* camera) const
{
    if (camera == nullptr)
        return -1;
    for (int32_t i = 0; i < GetCount(); ++i)
    {
        // Cameras are matched by address, not by name or contents; a copy of a camera is not
        // found.
        if (mCameras[static_cast<size_t>(i)].get() == camera)
            return i;
    }
    return -1;
}

CameraDef* TracksideCameraManager::FindCamera(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (const auto& camera : mCameras)
    {
        if (CameraHasName(*camera, name))
            return camera.get();
    }
    return nullptr;
}

void TracksideCameraManager::ResetCamera()
{
    if (CameraDef* camera = GetCurrentCamera())
        camera->Reset();
}

BestCamera TracksideCameraManager::FindBestCamera(const Vector3& p) const
{
    // An empty manager returns this unchanged: index -1 and the largest float, which loses to a
    // camera with an ordinary fitness.
    BestCamera best;
    for (int32_t i = 0; i < GetCount(); ++i)
    {
        const StaticCam& camera = *mCameras[static_cast<size_t>(i)];
        // With a squared radius of 400, a squared distance of 100 gives -300 (covered) and one of
        // 900 gives 500 (not covered). The strict comparison below leaves a tie with the lower
        // index.
        const float value = camera.ActivationDistanceSq(p) - camera.mActivationRadiusSq;
        if (value < best.value)
        {
            best.index = i;
            best.value = value;
        }
    }
    return best;
}

int32_t TracksideCameraManager::LoadKind(const char* fileName, const char* kind, const char* described)
{
    // The view is refreshed before the file is looked at, so it is updated even when the load then
    // fails. A missing main view leaves the earlier one in place.
    if (zelkView* view = FindMainView())
        mView = view;
    if (fileName == nullptr)
        return 1;
    SmartFile file;
    if (!file.ReadOpen(fileName, SFMODE_ASCII))
        return 1;
    // Cameras are gathered here first, so a file that cannot be opened or holds none of this kind
    // leaves mCameras as it was.
    std::vector<std::unique_ptr<StaticCam>> read;
    FileLine line;
    line.mStrict = true;
    char name[FileLine::kLineSize];
    bool anyLine = false;
    bool tooMany = false;
    while (line.ReadFrom(file))
    {
        anyLine = true;
        if (line.ProcessStr() != FILELINE_DATA || !line.ReadNamePair(kind, name))
            continue;
        // Reading goes on to the end of the file past the limit, but the message is given once:
        // with 130 cameras, 128 are kept and the 129th is reported.
        if (static_cast<int32_t>(read.size()) >= kMaxCameras)
        {
            if (!tooMany)
                SayCameraFileError(file, "more than " + std::to_string(kMaxCameras) + " " + described +
                                             " cameras: this one and those after it are not loaded");
            tooMany = true;
            continue;
        }
        read.push_back(MakeCamera());
        // A camera whose Read fails is reported but stays in the list with whatever was read.
        if (read.back()->Read(file, name) != 0)
            SayCameraFileError(file, std::string("the ") + described + " camera \"" + name + "\" could not be read whole");
    }
    file.Close();
    if (!anyLine || read.empty())
        return 1;
    mCameras.clear();
    for (const auto& camera : read)
    {
        mCameras.push_back(MakeCamera());
        CopyCamera(*mCameras.back(), *camera);
    }
    // The old index may lie past the end of the new array.
    mIndex = 0;
    return 0;
}

int32_t TracksideCameraManager::Save(const char* fileName, bool overwrite)
{
    // An empty manager fails before the file is opened, so saving nothing does not touch an
    // existing file.
    if (fileName == nullptr || mCameras.empty())
        return 1;
    SmartFile file;
    const bool opened = overwrite ? file.WriteOpen(fileName, SFCOMPRESS_OFF, SFMODE_ASCII, true, false)
                                  : file.AppendOpen(fileName, SFCOMPRESS_OFF, SFMODE_ASCII, true);
    if (!opened)
        return 1;
    // Starts true when SaveNeedsWrite is false, so success then depends only on Close. In the loop
    // Write stands before the "||": the other way round, the cameras after the first success would
    // be skipped.
    bool written = !SaveNeedsWrite();
    for (const auto& camera : mCameras)
        written = camera->Write(file, 0) == 0 || written;
    // A file that could not be written whole keeps what it held.
    if (!file.Close())
        return 1;
    return written ? 0 : 1;
}

void TracksideCameraManager::PlaceView()
{
    if (mView == nullptr)
        return;
    Vector3 eyePosition;
    Vector3 eyeOrientation;
    GetTargetPose(&eyePosition, &eyeOrientation);
    const Vector3 velocity = GetViewedCarVelocity();
    CameraDef* camera = GetCurrentCamera();
    if (camera == nullptr)
        return;
    camera->Update(eyePosition, eyeOrientation, &velocity, CameraRealFrameTime(), CameraGameFrameTime());
    Vector3 angles = camera->mOrientation;
    if (gCamMan.IsFreeLookActive())
    {
        // Free look turns the camera in a frame whose yaw is pi minus the camera's. The same step
        // after the rotation undoes it: 0.5 becomes about 2.64, and pi - 2.64 is 0.5 again.
        angles.y = kTracksidePi - angles.y;
        Matrix3 matrix = EulerToMatrix(angles);
        if (gCamMan.GetFreeLookYaw() != 0.0f)
            RotateMatrixAboutY(matrix, gCamMan.GetFreeLookYaw(), angles);
        if (gCamMan.GetFreeLookPitch() != 0.0f)
            RotateMatrixAboutX(matrix, gCamMan.GetFreeLookPitch(), angles);
        angles = MatrixToEuler(matrix);
        angles.y = kTracksidePi - angles.y;
    }
    const Vector3& position = camera->mPosition;
    mView->SetPositionAndOrientation(position.x, position.y, position.z, angles.x, angles.y, angles.z);
    mView->SetFieldOfView(camera->mFov[0] * kPresentationDegToRad, camera->mFov[1] * kPresentationDegToRad, 0);
    float nearClip = 0.0f;
    float farClip = 0.0f;
    camera->GetViewClipPlanes(&nearClip, &farClip);
    mView->SetClipPlanes(nearClip, farClip);
    mView->SetLodScale(camera->GetViewLodMultiplier());
}

void TracksideCameraManager::UpdateTrackside(bool tracking)
{
    if (mView != nullptr)
    {
        // Sets one flag, clears the other and keeps the remaining bits: 0x1003 becomes 0x2003.
        if (zelkScene* scene = mView->GetScene())
            scene->SetFlags((scene->GetFlags() | kTracksideSceneFlag) & ~kTracksideOnboardFlag);
    }
    if (tracking)
        DIALOG_ASSERT((mPartner != 0) && "Tracking Cam Mgr's ptr to Static Cam Mgr not valid");
    else
        DIALOG_ASSERT((mPartner != 0) && "Static Cam Mgr's ptr to Tracking Cam Mgr not valid");
    Vector3 carPosition;
    Vector3 carOrientation;
    // While the camera is locked, or when the viewed car has no pose, the search is skipped and
    // the current camera is placed again.
    if (!gCamMan.IsLocked() && GetViewedCarPose(&carPosition, &carOrientation))
    {
        const CameraDef* current = GetCurrentCamera();
        // A car exactly on the radius still counts as covered. A covering camera is kept even if
        // another has a lower fitness, so the view changes only once the car has left its range.
        const bool covered = current != nullptr && static_cast<const StaticCam*>(current)->ActivationDistanceSq(
                                                       carPosition) <=
                                                       static_cast<const StaticCam*>(current)->mActivationRadiusSq;
        if (!covered)
        {
            const BestCamera own = FindBestCamera(carPosition);
            // Without a partner the default value is the largest float, which can't be below
            // own.value, so the branch that uses mPartner is not entered. A tie also stays with
            // this manager.
            const BestCamera other = mPartner != nullptr ? mPartner->FindBestCamera(carPosition) : BestCamera{};
            if (other.value < own.value)
            {
                gCamMan.SetActiveCameraManager(mPartner);
                if (other.index >= 0 && other.index < mPartner->GetCount())
                {
                    mPartner->SetIndex(other.index);
                    // The static partner takes over without a reset.
                    if (!tracking)
                        mPartner->ResetCamera();
                }
                mPartner->PlaceView();
                return;
            }
            // An empty manager places nothing.
            if (GetCount() == 0)
                return;
            // Still -1 if no fitness was below the largest float. The tracking manager clamps that
            // to camera 0; the static one asserts and keeps its current index.
            int32_t index = own.index;
            if (tracking)
                index = std::min(std::max(index, 0), GetCount() - 1);
            else
                DIALOG_ASSERT((index >= 0) && (index < GetCount()) && "Invalid static camera index");
            if (index >= 0 && index < GetCount())
            {
                // Compared before mIndex is overwritten, so a tracking camera chosen again is not
                // reset.
                const bool changed = index != mIndex;
                mIndex = index;
                if (tracking && changed)
                    ResetCamera();
            }
        }
    }
    PlaceView();
}

} // namespace qorv
