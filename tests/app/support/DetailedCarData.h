// A definition and a setup that give the detailed model every value its set-up needs, for
// the sample cars' physical models (wheel centres at x +-0.74, y -0.17, z -+1.3).
#pragma once

#include "app/core/Config.h"
#include "app/support/SetupRange.h"
#include "app/vehicle/TireManager.h"
#include "app/vehicle/Vehicle.h"
#include "app/vehicle/VehicleLoadData.h"
#include "app/vehicle/VehicleSetup.h"

#include <cstring>
#include <string>

namespace test
{

// The sample models' wheel centres.
constexpr double kWheelX = 0.74;
constexpr double kWheelY = -0.17;
constexpr double kWheelZ = 1.3;

// The vehicle's wheels at x = +-x (left, right), z = -+z (front, rear).
inline void PlaceWheels(qorv::Vehicle& vehicle, double left, double right, double z)
{
    const float y = static_cast<float>(kWheelY);
    vehicle.mWheel[qorv::W_FL].mLocalPos = {static_cast<float>(left), y, static_cast<float>(-z)};
    vehicle.mWheel[qorv::W_FR].mLocalPos = {static_cast<float>(-right), y, static_cast<float>(-z)};
    vehicle.mWheel[qorv::W_RL].mLocalPos = {static_cast<float>(left), y, static_cast<float>(z)};
    vehicle.mWheel[qorv::W_RR].mLocalPos = {static_cast<float>(-right), y, static_cast<float>(z)};
    for (qorv::VehicleWheel& wheel : vehicle.mWheel)
        wheel.mRadius = 0.3f;
}

// A setting of one position: its value is base.
inline void SetValue(qorv::Modification* mod, double value)
{
    mod->base = value;
    mod->step = 0.0;
    mod->number = 1;
    mod->setting = 0;
}

// Loads the tyre brands below season + "Teams/" (season ends with a separator), as the game
// does at start-up; the configuration's folders are left as they were.
inline void LoadTireBrands(const std::string& season)
{
    const std::string savedSeason = qorv::gConfig.GetFolder(qorv::CONFIG_SEASONDIR);
    const std::string savedVehicles = qorv::gConfig.GetFolder(qorv::CONFIG_VEHICLESDIR);
    qorv::gConfig.SetFolder(qorv::CONFIG_SEASONDIR, season.c_str());
    qorv::gConfig.SetFolder(qorv::CONFIG_VEHICLESDIR, "Teams\\");
    qorv::gTireMan.LoadBrands();
    qorv::gConfig.SetFolder(qorv::CONFIG_SEASONDIR, savedSeason.c_str());
    qorv::gConfig.SetFolder(qorv::CONFIG_VEHICLESDIR, savedVehicles.c_str());
}

// The sample brand's file below the source tree.
inline std::string SampleTireBrandFile()
{
    return std::string(CHICANE_SOURCE_DIR) + "/content/GameData/Teams/KVLS_2006/Kestrel.tyr";
}

inline void FillDefinition(qorv::VehicleLoadData& load)
{
    std::strcpy(load.tireBrand, "Kestrel");
    load.mass = 1000.0;
    load.inertia[0] = 1500.0;
    load.inertia[1] = 1700.0;
    load.inertia[2] = 500.0;
    load.cgHeight = 0.3;
    load.fuelTankPos[2] = -0.45;
    load.engineInertia = 0.12;
    load.clutchInertia = 0.03;
    load.forwardGears = 5;
    load.numEnginePoints = 2;
    load.engine[0] = {0.0, -20.0, 100.0};
    load.engine[1] = {900.0, -60.0, 200.0};
    for (qorv::WheelLoadData& wheel : load.wheel)
    {
        wheel.bumpTravel = 0.05;
        wheel.reboundTravel = 0.08;
        wheel.pushrodSpindle[0] = 0.0;
        wheel.pushrodSpindle[1] = 0.0;
        wheel.pushrodBody[0] = 0.0;
        wheel.pushrodBody[1] = 0.3;
    }
}

inline void FillSetup(qorv::VehicleSetup& setup)
{
    using namespace qorv;
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        SetValue(setup.WheelMod(w, WM_RIDE_HEIGHT), 0.08);
        SetValue(setup.WheelMod(w, WM_SPRING), 90000.0);
        SetValue(setup.WheelMod(w, WM_PACKER), 0.01);
        SetValue(setup.WheelMod(w, WM_PRESSURE), 150.0);
        SetValue(setup.WheelMod(w, WM_SLOW_BUMP), 4000.0);
        SetValue(setup.WheelMod(w, WM_FAST_BUMP), 2000.0);
        SetValue(setup.WheelMod(w, WM_SLOW_REBOUND), 8000.0);
        SetValue(setup.WheelMod(w, WM_FAST_REBOUND), 4000.0);
        SetRange(*setup.WheelMod(w, WM_BRAKE_DISC), 0.020, 0.001, 11, 8);
    }
    SetValue(setup.Mod(VM_CG_RIGHT), 0.5);
    SetValue(setup.Mod(VM_CG_REAR), 0.5);
    SetRange(*setup.Mod(VM_FUEL), 0.0, 1.0, 101, 40);
    SetRange(*setup.Mod(VM_STEER_LOCK), 0.2, 0.02, 11, 5);
    SetRange(*setup.Mod(VM_REV_LIMIT), 800.0, 10.0, 5, 4);
}

} // namespace test
