// A player "Tester" of a test's own with the garage around him: the save folder and the
// season folder below a temporary folder, two tracks ("harwick", the current one, and
// "north downs"), default setups in the save folder's "Defaults" folder that the race
// entries name, and the player's car of class "TOURING" in the vehicle list.
#pragma once

#include "app/core/GameState.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/VehMan.h"
#include "app/support/ProfileFixture.h"
#include "app/support/VehicleFixture.h"
#include "app/vehicle/GarageAutoLoad.h"
#include "app/vehicle/GarageFileManager.h"
#include "app/vehicle/VehicleSetup.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace test
{

class GarageFixture : public VehicleFixture
{
protected:
    void SetUp() override
    {
        VehicleFixture::SetUp();
        mProfile = std::make_unique<ProfileFixture>(mDir.Path(), qorv::gPlrFile);
        qorv::gGarageAutoLoadData.Clear();
        qorv::gSceneList.Clear();
        AddScene("harwick", "SettingsCopy = Defaults\\Fast.svm\nSettingsCopy = Defaults\\Wet.svm\n");
        AddScene("north downs", "SettingsCopy = Defaults\\Wet.svm\n");
        mDir.Write("UserData/Defaults/Fast.svm", "[GENERAL]\nNotes=\"fast\"\n");
        mDir.Write("UserData/Defaults/Wet.svm", "[GENERAL]\nNotes=\"wet\"\n");

        const std::string car = WriteCar("Car.car", "Number=7\nClasses=\"TOURING\"\n");
        const char* paths[] = {car.c_str()};
        qorv::gVehMan.LoadVehicles(paths, 1);
        qorv::gPlrFile.DRIVER_vehicle_file.Set(car.c_str());
        qorv::gPlrFile.SCENE_desc.Set("harwick");
        qorv::gPlrFile.GAMEOPT_default_player_setup.Set(1);
        qorv::gGameState.mSession = qorv::GSESS_RACE1;
    }

    void TearDown() override
    {
        qorv::gGarageAutoLoadData.Clear();
        qorv::gSceneList.Clear();
        qorv::gVehMan.LoadVehicles(nullptr, 0);
        qorv::gGameState.mSession = qorv::GSESS_TESTDAY;
        mProfile.reset();
        VehicleFixture::TearDown();
    }

    // A scene file "Locations\<description>.trk" whose race entry holds body.
    void AddScene(const std::string& description, const std::string& body)
    {
        Write("Locations/" + description + ".gdb", description + "\n{\n" + body + "}\n");
        std::string path = Write("Locations/" + description + ".trk", "// scene\n");
        std::vector<char> text(path.begin(), path.end());
        text.push_back('\0');
        qorv::gSceneList.AddScene(text.data());
    }

    // The profile folder and the setup root on disk ("/" separated).
    std::string ProfileFolder() const { return mDir / "UserData/Tester"; }
    std::string Root() const { return ProfileFolder() + "/CarSetups"; }
    // The profile folder as the game names it (with backslashes).
    static std::string GameProfileFolder()
    {
        char folder[256] = {};
        qorv::gPlrFile.GetProfileFolderName(folder, sizeof(folder));
        return folder;
    }

    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

    std::unique_ptr<ProfileFixture> mProfile;
};

} // namespace test
