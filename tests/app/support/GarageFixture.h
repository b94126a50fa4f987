// A player "Tester" of a test's own with the garage around him: the save folder and the
// season folder below a temporary folder, two tracks ("harwick", the current one, and
// "north downs"), default setups in the save folder's "Defaults" folder that the race
// entries name, and the player's car "Touring 7" of class "TOURING" in the vehicle list; the
// setup files a test writes into his CarSetups tree. And a garage setup of a test's own
// (FillGarageSetup).
#pragma once

#include "app/core/GameState.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/VehMan.h"
#include "app/support/ProfileFixture.h"
#include "app/support/SetupRange.h"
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

// Revolutions per minute in the setup's radians per second.
constexpr double kRpm = 1.0 / 9.549296585513721;

// Every setting 11 positions from 0 in steps of 0.1 at position 5, its default, except: the
// weights and the brake balance from 0.40 in steps of 0.01; the rev limit from 8000 rpm in
// steps of 50 rpm at 8050; the pressures from 150 kPa in steps of 5; the ride heights from 4 cm
// in steps of 0.5 cm; the springs from 80 N/mm in steps of 10; the fuel and each pit stop's
// from 10 L in steps of 5 at 35 L; up to three pit stops (none planned); six
// forward gears of 11 ratios (10/40 .. 10/20) and no seventh, on finals 10/40 .. 10/30 and a
// 10/10 bevel; a litre lasts a quarter lap. The wings and radiator show step numbers and
// the anti-sway bars are springs. The setup follows the basic settings (not custom) and is
// symmetric.
inline void FillGarageSetup(qorv::VehicleSetup& setup)
{
    using namespace qorv;
    for (auto& wheel : setup.mWheelMod)
    {
        for (Modification& mod : wheel)
            SetRange(mod, 0.0, 0.1, 11, 5);
        SetRange(wheel[WM_PRESSURE], 150.0, 5.0, 11, 5);
        SetRange(wheel[WM_RIDE_HEIGHT], 0.04, 0.005, 11, 5);
        SetRange(wheel[WM_SPRING], 80000.0, 10000.0, 11, 5);
    }
    for (Modification& mod : setup.mVehicleMod)
        SetRange(mod, 0.0, 0.1, 11, 5);
    for (int32_t index : {VM_CG_RIGHT, VM_CG_REAR, VM_REAR_BRAKE})
        SetRange(setup.mVehicleMod[index], 0.40, 0.01, 21, 5);
    SetRange(setup.mVehicleMod[VM_REV_LIMIT], 8000.0 * kRpm, 50.0 * kRpm, 11, 1);
    SetRange(setup.mVehicleMod[VM_NUM_PITSTOPS], 0.0, 1.0, 4, 0);
    for (int32_t index = VM_PITSTOP_1; index <= VM_PITSTOP_8; ++index)
        SetRange(setup.mVehicleMod[index], 10.0, 5.0, 11, 5);
    SetRange(setup.mVehicleMod[VM_FUEL], 10.0, 5.0, 11, 5);
    GearRatioTable& table = setup.mGearTable;
    table.mGear.clear();
    table.mFinal.clear();
    for (int32_t right = 40; right >= 20; right -= 2)
        table.mGear.push_back({10, right});
    for (int32_t right = 40; right >= 30; --right)
        table.mFinal.push_back({10, right});
    table.bevel = {10, 10};
    for (int32_t gear = VM_GEAR_REVERSE; gear <= VM_GEAR_7; ++gear)
    {
        Modification& mod = setup.mVehicleMod[gear];
        SetRange(mod, 0.0, 1.0, table.NumGears(), gear == VM_GEAR_REVERSE ? 0 : gear - VM_GEAR_1);
        mod.avail = gear != VM_GEAR_7;
    }
    SetRange(setup.mVehicleMod[VM_GEAR_7], 0.0, 0.0, 0, 0);
    SetRange(setup.mVehicleMod[VM_FINAL_DRIVE], 0.0, 1.0, table.NumFinal(), 0);
    setup.mLapsPerLitre = 0.25;
    setup.mGarageDisplayFlags = 1 | 2;
    setup.mSpringBasedAntiSway = true;
    setup.mRevLimitAvailable = true;
    setup.StoreAsDefaults();
    setup.mCustom = false;
    setup.mChanged = false;
    setup.mSymmetric = true;
}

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

        const std::string car = WriteCar("Car.car", "Number=7\nClasses=\"TOURING\"\nDescription=\"Touring 7\"\n");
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

    // A setup file of the CarSetups tree on disk ("/" separated below the setup root), and a
    // file's path as the garage names it (folder "" for the root itself).
    std::string WriteSetup(const std::string& relative, const std::string& text)
    {
        return mDir.Write("UserData/Tester/CarSetups/" + relative, text);
    }
    static std::string SetupKey(const std::string& folder, const std::string& name)
    {
        return GameProfileFolder() + "CarSetups\\" + (folder.empty() ? "" : folder + "\\") + name + ".svm";
    }

    std::unique_ptr<ProfileFixture> mProfile;
};

} // namespace test
