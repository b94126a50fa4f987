// Loading, saving and the default places of the onboard camera managers.
#include "app/camera/OnboardCameraManager.h"

#include "app/camera/CameraFileReport.h"
#include "engine/graphics/zelkView.h"
#include "engine/util/BlowFishFile.h"
#include "engine/util/FileLine.h"
#include "framework/DialogAssert.h"

#include <cstring>
#include <string>

namespace qorv
{

namespace
{

// The four places a file fills, by their block names; the modes are their indices.
const char* const kOnboardFilePlaces[] = {"NOSECAM", "COCKPIT", "TVCOCKPIT", "SWINGMAN"};

// The built-in passenger and pit-side places.
struct BuiltInPlace
{
    const char* name;
    float nearClip;
    float radiusLimits[2];
    Vector3 orientationRate;
    Vector3 positionOffset;
    Vector3 orientationOffset;
    float radius;
};

// The order matters: CreateBuiltInPlaces puts entry i at place 4 + i, and OnboardPlaceIndex turns
// modes 5 to 8 into those same indices. LEFT_OF_PITS, for instance, is entry 2, place 6 and mode
// 7, so a row moved here would answer to another mode.
const BuiltInPlace kOnboardBuiltIns[] = {
    {"2SEATER", 0.25f, {0.0f, 0.0f}, {360.0f, 360.0f, 360.0f}, {-0.000011f, 0.081772f, 0.394869f},
     {-0.2f, 0.0f, 0.000073f}, 0.0f},
    {"3SEATER", 0.2f, {0.0f, 0.0f}, {360.0f, 360.0f, 360.0f}, {-0.264906f, -0.003081f, 0.422003f},
     {-0.082472f, -0.056764f, 0.000072f}, 0.0f},
    {"LEFT_OF_PITS", 0.2f, {0.0f, 10.0f}, {2.0f, 0.4f, 2.0f}, {0.0f, 0.0f, 0.0f},
     {-0.542549f, 0.558251f, 0.009575f}, 5.0f},
    {"RIGHT_OF_PITS", 0.2f, {0.0f, 10.0f}, {2.0f, 0.4f, 2.0f}, {0.0f, 0.0f, 0.0f},
     {-0.578722f, -0.569233f, -0.007931f}, 5.0f},
};

// Gives the manager its own heap copy, so the cameras Load reads into can end with the function.
std::unique_ptr<LocalCam> CopiedLocalCam(const LocalCam& source)
{
    auto copy = std::make_unique<LocalCam>();
    copy->CopyFrom(source);
    return copy;
}

} // namespace

int32_t OnboardPlaceIndex(int32_t mode)
{
    // Mode 4 is the list and has no place of its own, so the modes after it shift down by one:
    // mode 7 gives 6. TakeCamera holds the reverse mapping and must change together with this one.
    if (mode >= ONBOARD_NOSECAM && mode <= ONBOARD_SWINGMAN)
        return mode;
    if (mode >= ONBOARD_2SEATER && mode <= ONBOARD_RIGHT_OF_PITS)
        return mode - 1;
    return -1;
}

LocalCam* OnboardCameraManager::GetPlace(int32_t mode) const
{
    // The manager keeps ownership. Load and CreateBuiltInPlaces replace the cameras, so a pointer
    // from here must not be kept across them.
    const int32_t index = OnboardPlaceIndex(mode);
    return index >= 0 ? mPlaces[index].get() : nullptr;
}

LocalCam* OnboardCameraManager::GetListCamera(int32_t index) const
{
    if (index < 0 || index >= GetListCount())
        return nullptr;
    return mList[static_cast<size_t>(index)].get();
}

// The view is activated and stored and the swingman's keys are set before the name and the file
// are tested, so a return of 1 for either still leaves a view to work with. On every return of 1
// the places and the list stay as they were.
int32_t OnboardCameraManager::Load(const char* fileName)
{
    zelkView* view = FindMainView();
    if (view == nullptr)
        return 1;
    view->SetActive(1);
    mView = view;
    HoldSwingmanKeys();
    if (fileName == nullptr)
        return 1;
    BlowFishFile file;
    if (!file.ReadOpen(fileName, SFMODE_ASCII))
        return 1;

    // The file is read into locals first and the members change after it is closed. A place with
    // no block in the file still gets a camera, a default one.
    LocalCam places[4];
    std::vector<LocalCam> list(kMaxListCameras);
    int32_t count = 0;
    bool tooMany = false;
    FileLine line;
    line.mStrict = true;
    char name[FileLine::kLineSize];
    while (line.ReadFrom(file))
    {
        if (line.ProcessStr() != FILELINE_DATA || !line.ReadNamePair("LOCALCAM", name))
            continue;
        int32_t place = -1;
        for (int32_t i = 0; i < 4; ++i)
        {
            // The comparison is exact, so a name that differs in case, or one of the built-in
            // names, goes to the list. A second block for the same place is read into the same
            // camera.
            if (std::strcmp(name, kOnboardFilePlaces[i]) == 0)
                place = i;
        }
        if (place >= 0)
        {
            if (places[place].Read(file, name) != 0)
                SayCameraFileError(file, std::string("the onboard camera \"") + name + "\" could not be read whole");
            continue;
        }
        if (count >= kMaxListCameras)
        {
            // The 33rd list camera and those after it are skipped, and the flag keeps the report
            // to one for the whole file.
            if (!tooMany)
                SayCameraFileError(file, "more than " + std::to_string(kMaxListCameras) +
                                             " onboard cameras: this one and those after it are not loaded");
            tooMany = true;
            continue;
        }
        // The count goes up before the result is known, so a camera that fails to read is reported
        // but keeps its position in the list.
        if (list[static_cast<size_t>(count++)].Read(file, name) != 0)
            SayCameraFileError(file, std::string("the onboard camera \"") + name + "\" could not be read whole");
    }
    file.Close();

    for (int32_t i = 0; i < 4; ++i)
        mPlaces[i] = CopiedLocalCam(places[i]);
    mList.clear();
    for (int32_t i = 0; i < count; ++i)
        mList.push_back(CopiedLocalCam(list[static_cast<size_t>(i)]));
    // The new list may be shorter than the old one, so an earlier index could lie past its end.
    mListIndex = 0;
    CreateBuiltInPlaces();

    // Every onboard camera shows as far as the scene's own view: its far clip, moved by the
    // draw distance, is what the view keeps. The records keep their files' values.
    float farClip = 0.0f;
    mView->GetClipPlanes(nullptr, &farClip);
    mSceneFarClip = farClip + DrawDistanceAdjustment();
    return 0;
}

void OnboardCameraManager::CreateBuiltInPlaces()
{
    for (int32_t i = 0; i < 4; ++i)
    {
        const BuiltInPlace& source = kOnboardBuiltIns[i];
        auto place = std::make_unique<LocalCam>();
        place->SetName(source.name);
        place->mLook.clipPlanes[0] = source.nearClip;
        place->mLook.clear = true;
        place->mKeys.radiusLimits[0] = source.radiusLimits[0];
        place->mKeys.radiusLimits[1] = source.radiusLimits[1];
        place->SetOrientationRate(&source.orientationRate);
        place->SetPositionOffset(&source.positionOffset);
        place->SetOrientationOffset(&source.orientationOffset);
        place->SetRadius(source.radius);
        mPlaces[4 + i] = std::move(place);
    }
}

// Fills gaps and replaces nothing that exists, so it can follow a load that failed as well as one
// that worked.
void OnboardCameraManager::CreateDefaultCameras()
{
    const Vector3 rate{360.0f, 360.0f, 360.0f};
    for (int32_t i = 0; i < 4; ++i)
    {
        if (mPlaces[i] != nullptr)
            continue;
        mPlaces[i] = std::make_unique<LocalCam>();
        mPlaces[i]->SetOrientationRate(&rate);
    }
    // Place 4 stands for all four built-in places, because CreateBuiltInPlaces makes them
    // together.
    if (mPlaces[4] == nullptr)
        CreateBuiltInPlaces();
    if (mList.empty())
    {
        auto camera = std::make_unique<LocalCam>();
        camera->Reset();
        camera->SetOrientationRate(&rate);
        mList.push_back(std::move(camera));
        mListIndex = 0;
    }
}

int32_t OnboardCameraManager::Save(const char* fileName, bool overwrite)
{
    if (fileName == nullptr)
        return 1;
    SmartFile file;
    const bool opened = overwrite ? file.WriteOpen(fileName, SFCOMPRESS_OFF, SFMODE_ASCII, true, false)
                                  : file.AppendOpen(fileName, SFCOMPRESS_OFF, SFMODE_ASCII, true);
    if (!opened)
        return 1;
    bool written = false;
    // The loop stops before the built-in places: they come from the table above, not from a file.
    for (int32_t i = 0; i < 4; ++i)
    {
        // Write stands to the left of the || so that it runs for every camera. With the operands
        // swapped, the first success would stop all later cameras from being written.
        if (mPlaces[i] != nullptr)
            written = mPlaces[i]->Write(file, 0) == 0 || written;
    }
    for (const auto& camera : mList)
        written = camera->Write(file, 0) == 0 || written;
    // A file that could not be written whole keeps what it held.
    if (!file.Close())
        return 1;
    return written ? 0 : 1;
}

CameraDef* OnboardCameraManager::FindCamera(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    // Places are searched before the list, so a list camera that shares a place's name is not
    // found by that name.
    for (const auto& place : mPlaces)
    {
        if (place != nullptr && CameraHasName(*place, name))
            return place.get();
    }
    for (const auto& camera : mList)
    {
        if (CameraHasName(*camera, name))
            return camera.get();
    }
    return nullptr;
}

bool OnboardCameraManager::HasCamera(const char* name) const
{
    return name != nullptr && FindCamera(name) != nullptr;
}

// Compares addresses and never reads through camera, so the pointer need not belong to a camera of
// this manager.
bool OnboardCameraManager::OwnsCamera(const CameraDef* camera) const
{
    if (camera == nullptr)
        return false;
    for (const auto& place : mPlaces)
    {
        if (place.get() == camera)
            return true;
    }
    for (const auto& member : mList)
    {
        if (member.get() == camera)
            return true;
    }
    return false;
}

} // namespace qorv
