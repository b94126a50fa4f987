/*
 * Chooses the pictures for the information pages from file names in the player file. The current
 * track picture picks an element of its frame, the track map derives its two file names from the
 * track's, and the driver display loads an icon named after the car. Two of them compare what they
 * show with the player file in UpdatePicture and call UpdateLayout on a difference, while the
 * track map is given its path through SetTrack.
 */
#include "app/ui/pages/StatisticsPictures.h"

#include "app/player/PlayerFile.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/TrackFileName.h"
#include "platform/DataPath.h"

#include <new>

namespace qorv
{

Options_Gizmo* Options_CurrentTrackPicture::Create(int32_t)
{
    return new (std::nothrow) Options_CurrentTrackPicture();
}

Options_PictureFrames* Options_CurrentTrackPicture::GetPicture()
{
    // A negative mElement means nothing is chosen. The index belongs to the current frame, so the
    // element is fetched at each call and no pointer is kept.
    return GetFrame() != nullptr && mElement >= 0 ? GetFrame()->GetElement(mElement) : nullptr;
}

void Options_CurrentTrackPicture::UpdateLayout()
{
    const char* track = gPlrFile.SCENE_file.Get().c_str();
    if (track[0] == '\0')
    {
        mElement = -1;
        SetVisualState(-1);
        return;
    }
    const char* name = TrackFilePart(track);
    const Options_Frame* frame = GetFrame();
    for (int32_t i = 0; frame != nullptr && i < frame->GetElementCount(); ++i)
    {
        // The search stops at the first match, so with duplicate names the lowest index is shown.
        // Null elements are skipped.
        const Options_PictureFrames* element = frame->GetElement(i);
        if (element != nullptr && platform::EqualsNoCase(element->mName.c_str(), name))
        {
            mElement = i;
            return;
        }
    }
}

void Options_CurrentTrackPicture::OnPageEnter()
{
    Options_StaticPicture::OnPageEnter();
    UpdateLayout();
}

int32_t Options_CurrentTrackPicture::UpdatePicture()
{
    const char* track = gPlrFile.SCENE_file.Get().c_str();
    const Options_PictureFrames* shown = GetPicture();
    // A track without an element of its name differs from the shown one each time, so the search
    // is repeated on every call.
    if (track[0] == '\0' || shown == nullptr || !platform::EqualsNoCase(shown->mName.c_str(), TrackFilePart(track)))
        UpdateLayout();
    return 0;
}

TrackMapFiles TrackInfoFilesOf(const char* trackFile)
{
    const std::string path = trackFile != nullptr ? trackFile : "";
    // The offset is valid only because TrackFilePart returns a pointer into the string it was
    // given. For a name part "monza.trk" the stem keeps the folder and "mon", giving "monInfo.jpg"
    // and "monhs.txt"; a shorter name is used whole.
    const size_t nameStart = static_cast<size_t>(TrackFilePart(path.c_str()) - path.c_str());
    const std::string stem = path.substr(0, nameStart) + path.substr(nameStart, Options_TrackInfoPicture::kNameCharacters);
    return TrackMapFiles{stem + "Info.jpg", stem + "hs.txt"};
}

Options_Gizmo* Options_TrackInfoPicture::Create(int32_t)
{
    return new (std::nothrow) Options_TrackInfoPicture();
}

void Options_TrackInfoPicture::SetTrack(const char* path)
{
    if (path == nullptr || path[0] == '\0')
    {
        // Without a track, empty names are passed on; TrackInfoFilesOf would turn an empty path
        // into "Info.jpg" and "hs.txt".
        ShowTrackFiles(path, TrackMapFiles{});
        return;
    }
    ShowTrackFiles(path, TrackInfoFilesOf(path));
}

Options_Gizmo* Options_DriverDisplay::Create(int32_t)
{
    return new (std::nothrow) Options_DriverDisplay();
}

std::string Options_DriverDisplay::IconPathOf(const char* vehicleFile)
{
    const std::string file = vehicleFile != nullptr ? vehicleFile : "";
    // Adding 4 to i, not subtracting it from the size, keeps names under four characters from
    // wrapping the unsigned bound. "Cars/a.CAR" becomes "Cars/aIcon.tga".
    for (size_t i = 0; i + 4 <= file.size(); ++i)
    {
        if (platform::EqualsNoCase(std::string_view(file).substr(i, 4), ".car"))
            return file.substr(0, i) + "Icon.tga";
    }
    return {};
}

void Options_DriverDisplay::UpdateLayout()
{
    // The values are recorded before loading, so an icon that cannot be loaded is not tried again
    // at every UpdatePicture.
    mLaidOut = true;
    mGdbShown = gPlrFile.GAMEOPT_gdb.Get().c_str();
    mVehicleShown = gPlrFile.DRIVER_vehicle_file.Get().c_str();
    mDriverShown = gPlrFile.DRIVER_name.Get().c_str();
    OptionsScreens* menus = mParentOptionsScreens;
    if (menus == nullptr)
        return;
    const std::string icon = IconPathOf(mVehicleShown.c_str());
    Options_SourceSurface* surface =
        icon.empty() ? nullptr : menus->LoadSurface(icon.c_str(), false, true, true, 0, 0, 0, 0);
    // Reached both when the name has no ".car" and when the car's own icon gave no surface.
    if (surface == nullptr)
        surface = menus->LoadSurface(kDefaultIcon, false, true, true, 0, 0, 0, 0);
    ShowSurface(surface);
}

int32_t Options_DriverDisplay::UpdatePicture()
{
    if (!mLaidOut || mGdbShown != gPlrFile.GAMEOPT_gdb.Get().c_str() ||
        mVehicleShown != gPlrFile.DRIVER_vehicle_file.Get().c_str() || mDriverShown != gPlrFile.DRIVER_name.Get().c_str())
        UpdateLayout();
    return 0;
}

} // namespace qorv
