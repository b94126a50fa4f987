/*
 * Picks pictures by the player's car, driver and game database options. The gizmos keep copies of
 * the options they depend on, and UpdatePicture compares these and calls UpdateLayout on a
 * difference. The main background loads its surface during layout, while the team icon's layout
 * only names a file that GetPicture loads when next asked. Both turn to a fixed fallback when the
 * car's own picture gives no surface.
 */
#include "app/ui/pages/TeamThemePictures.h"

#include "app/player/PlayerFile.h"
#include "app/player/VehData.h"
#include "app/player/VehMan.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_SourceSurface.h"

#include <cstring>

namespace qorv
{

namespace
{

Options_SourceSurface* LoadPicture(OptionsScreens* menus, const std::string& name)
{
    // An empty name stands for a car that was not found; null sends the callers on to their
    // fallback.
    if (menus == nullptr || name.empty())
        return nullptr;
    return menus->LoadSurface(name.c_str(), false, true, true, 0, 0, 0, 0);
}

} // namespace

std::string VehicleFolder(const char* vehicleFile)
{
    const char* slash = vehicleFile != nullptr ? std::strrchr(vehicleFile, '\\') : nullptr;
    // The + 1 keeps the backslash: in "GT\Red\car.veh" the last one is at index 6, so 7
    // characters, "GT\Red\", are copied.
    return slash != nullptr ? std::string(vehicleFile, static_cast<size_t>(slash - vehicleFile) + 1) : std::string();
}

std::string TeamMainBackgroundName(const char* vehicleFile)
{
    const VehData* vd = gVehMan.FindVehicle(vehicleFile);
    if (vd == nullptr)
        return std::string();
    return VehicleFolder(vd->mFilePath.c_str()) + vd->mManufacturer + "MainBK.jpg";
}

std::string TeamIconName()
{
    const VehData* vd = gVehMan.GetCurrentVehicle();
    if (vd == nullptr)
        return std::string();
    return VehicleFolder(vd->mFilePath.c_str()) + vd->mTeam + "Icon.tga";
}

// The team background.

void Options_TeamThemeBackground::UpdateLayout()
{
    mGDB = gPlrFile.GAMEOPT_gdb.Get().c_str();
    mVehicleFile = gPlrFile.DRIVER_vehicle_file.Get().c_str();
    mDriverName = gPlrFile.DRIVER_name.Get().c_str();
}

int32_t Options_TeamThemeBackground::UpdatePicture()
{
    if (std::strcmp(mGDB.c_str(), gPlrFile.GAMEOPT_gdb.Get().c_str()) != 0 ||
        std::strcmp(mVehicleFile.c_str(), gPlrFile.DRIVER_vehicle_file.Get().c_str()) != 0 ||
        std::strcmp(mDriverName.c_str(), gPlrFile.DRIVER_name.Get().c_str()) != 0)
        UpdateLayout();
    return 0;
}

Options_PictureFrames* Options_TeamThemeBackground::GetPicture()
{
    const bool shown = mPicture.mSurface != nullptr;
    SetVisible(shown);
    return shown ? &mPicture : nullptr;
}

void Options_TeamThemeMainBackground::UpdateLayout()
{
    // Must come first: it refreshes mVehicleFile, from which the picture's name is built, and the
    // copies UpdatePicture compares.
    Options_TeamThemeBackground::UpdateLayout();
    Options_SourceSurface* surface = LoadPicture(mParentOptionsScreens, TeamMainBackgroundName(mVehicleFile.c_str()));
    if (surface == nullptr)
        surface = LoadPicture(mParentOptionsScreens, kFallback);
    ShowSurface(surface);
}

// The team icon.

void Options_TeamIconDisplay::UpdateLayout()
{
    mPicturePath = TeamIconName();
}

Options_PictureFrames* Options_TeamIconDisplay::GetPicture()
{
    // mLoaded tells "never loaded" from "loaded with an empty path". Both paths start empty, so
    // without it a missing car would never get the fallback icon.
    if (!mLoaded || mLoadedPath != mPicturePath)
    {
        // A missing icon is looked for once per name, not every frame.
        mLoaded = true;
        mLoadedPath = mPicturePath;
        Options_SourceSurface* surface = LoadPicture(mParentOptionsScreens, mPicturePath);
        if (surface == nullptr)
            surface = LoadPicture(mParentOptionsScreens, kFallback);
        ShowSurface(surface);
    }
    return mPicture.mSurface != nullptr ? &mPicture : nullptr;
}

int32_t Options_TeamIconDisplay::UpdatePicture()
{
    if (std::strcmp(mDriverName.c_str(), gPlrFile.DRIVER_name.Get().c_str()) != 0)
    {
        mDriverName = gPlrFile.DRIVER_name.Get().c_str();
        UpdateLayout();
    }
    return 0;
}

// The game icon.

int32_t Options_GameIconDisplay::UpdatePicture()
{
    if (std::strcmp(mGDB.c_str(), gPlrFile.GAMEOPT_gdb.Get().c_str()) != 0)
    {
        // This class has no UpdateLayout of its own to store the copy, so it is stored here.
        mGDB = gPlrFile.GAMEOPT_gdb.Get().c_str();
        UpdateLayout();
    }
    return 0;
}

} // namespace qorv
