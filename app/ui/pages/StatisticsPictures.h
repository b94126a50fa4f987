// The information pages' pictures: the frame element named after the current track file, the
// current track's information map with its hot spots, and the current car's icon.
#pragma once

#include "app/ui/Options_StaticPicture.h"
#include "app/ui/pages/Options_TrackDisplay.h"

#include <cstdint>
#include <string>

namespace qorv
{

class Options_Gizmo;

// "APP_Picture_CurrentTrack": the first frame element whose name is the file name of "Track
// File" (any case); nothing while "Track File" is empty. A name no element has keeps the
// element shown before.
class Options_CurrentTrackPicture : public Options_StaticPicture
{
public:
    static Options_Gizmo* Create(int32_t);

    void OnPageEnter() override;
    void UpdateLayout() override;
    // Chooses again when the track file's name is not the shown element's.
    int32_t UpdatePicture() override;
    Options_PictureFrames* GetPicture() override;

    int32_t GetElementShown() const { return mElement; }

private:
    int32_t mElement = -1;
};

// "APP_Picture_TrackInfoDisplay": the track map of the information pages, whose files are
// named by the first three characters of the track file's name: "<abc>Info.jpg" and
// "<abc>hs.txt" beside it. Like the map of the track page, files that are missing are looked
// for again only when the track changes.
class Options_TrackInfoPicture : public Options_TrackDisplay
{
public:
    static constexpr size_t kNameCharacters = 3;

    static Options_Gizmo* Create(int32_t);
    void SetTrack(const char* path) override;
};
TrackMapFiles TrackInfoFilesOf(const char* trackFile);

// "APP_Picture_DriverDisplay": the current car's icon ("<car>Icon.tga" for "<car>.car"), else
// "DFCarIcon.bmp"; loaded again when "GDB", "Vehicle File" or "Driver Name" changes.
class Options_DriverDisplay : public Options_StaticPicture
{
public:
    static constexpr const char* kDefaultIcon = "DFCarIcon.bmp";

    static Options_Gizmo* Create(int32_t);

    void UpdateLayout() override;
    int32_t UpdatePicture() override;
    Options_PictureFrames* GetPicture() override { return mPicture.mSurface != nullptr ? &mPicture : nullptr; }

    // "Vehicle File" with its first ".car" (any case) made "Icon.tga", the rest dropped; "" for
    // a file name without ".car".
    static std::string IconPathOf(const char* vehicleFile);

private:
    std::string mGdbShown;
    std::string mVehicleShown;
    std::string mDriverShown;
    bool mLaidOut = false;
};

} // namespace qorv
