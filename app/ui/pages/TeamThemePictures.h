// The pictures that follow the chosen car's team: the page backgrounds from the team's folder
// (the main one named after the car's manufacturer, "DFMainBk.jpg" without one), the team's
// icon ("DFCarIcon.bmp" without one) and the game database's icon. Each remembers the options
// it was made from and lays itself out again when one changes.
#pragma once

#include "app/ui/Options_StaticPicture.h"
#include "engine/util/String.h"

#include <cstdint>
#include <string>

namespace qorv
{

// The folder of a vehicle file: everything up to and including its last "\" ("" without one).
std::string VehicleFolder(const char* vehicleFile);
// The main background's picture of the car of vehicleFile: the car's folder, its
// "Manufacturer" and "MainBK.jpg" joined; "" without such a car.
std::string TeamMainBackgroundName(const char* vehicleFile);
// The team icon's picture of the current car: its folder, "Team" and "Icon.tga" joined; "".
std::string TeamIconName();

// "APP_Picture_TeamThemeBackground": shown while it holds a picture (this class loads none).
class Options_TeamThemeBackground : public Options_StaticPicture
{
public:
    // Remembers "GDB", "Vehicle File" and "Driver Name".
    void UpdateLayout() override;
    // Lays out again when one of the three differs (in case too). 0.
    int32_t UpdatePicture() override;
    // The picture loaded, the gizmo shown; else hidden and none.
    Options_PictureFrames* GetPicture() override;

    String mGDB;
    String mVehicleFile;
    String mDriverName;
};

// "APP_Picture_TeamThemeMainBackground": the manufacturer's background of the player's car.
class Options_TeamThemeMainBackground : public Options_TeamThemeBackground
{
public:
    static constexpr const char* kFallback = "DFMainBk.jpg";
    void UpdateLayout() override;
};

// "APP_Picture_TeamIconDisplay": the current car's team icon.
class Options_TeamIconDisplay : public Options_StaticPicture
{
public:
    static constexpr const char* kFallback = "DFCarIcon.bmp";
    void UpdateLayout() override;
    // Loads the icon named when it changed.
    Options_PictureFrames* GetPicture() override;
    int32_t UpdatePicture() override;

    String mDriverName;
    std::string mPicturePath;

private:
    std::string mLoadedPath;
    bool mLoaded = false;
};

// "APP_Picture_GameIconDisplay": the game database's icon. Nothing names its picture yet, so
// it shows none; it follows "GDB" all the same.
class Options_GameIconDisplay : public Options_StaticPicture
{
public:
    Options_PictureFrames* GetPicture() override { return nullptr; }
    int32_t UpdatePicture() override;

    String mGDB;
    std::string mPicturePath;
};

} // namespace qorv
