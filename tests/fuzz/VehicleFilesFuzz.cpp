// Fuzz target for the readers of a car's files: any text read as a vehicle definition, a
// setup over it, a damage, engine, gear-ratio or tyre brand file or a setup header leaves
// every record within its bounds: positions inside their ranges, at most seven forward
// gears, a torque curve no longer than its table, gear pairs with positive tooth counts in
// descending order, tyre curves that are empty or peak at 1.
//
// The app tests include this file and run it over tests/fuzz/seeds/vehicle and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/vehicle/DamageFile.h"
#include "app/vehicle/EngineFile.h"
#include "app/vehicle/TireBrand.h"
#include "app/vehicle/VehLoadParser.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace
{

bool PositionsInRange(const qorv::VehicleSetup& setup)
{
    auto inRange = [](const qorv::Modification& mod)
    {
        return mod.number >= 0 && mod.setting >= 0 &&
               (mod.number == 0 ? mod.setting == 0 : mod.setting < mod.number);
    };
    for (const auto& wheel : setup.mWheelMod)
    {
        for (const qorv::Modification& mod : wheel)
        {
            if (!inRange(mod))
                return false;
        }
    }
    for (const qorv::Modification& mod : setup.mVehicleMod)
    {
        if (!inRange(mod))
            return false;
    }
    return true;
}

bool GearsInOrder(const std::vector<qorv::GearPair>& pairs)
{
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        if (pairs[i].left <= 0)
            return false;
        if (i > 0 && static_cast<int64_t>(pairs[i].right) * pairs[i - 1].left >
                         static_cast<int64_t>(pairs[i - 1].right) * pairs[i].left)
            return false;
    }
    return true;
}

bool CurvesPeakAtOne(qorv::TireBrand& brand)
{
    for (int32_t c = 0; c < brand.NumCompounds(); ++c)
    {
        const qorv::TireCompound* compound = brand.GetCompound(c);
        if (compound->softnessGrade < 7 || compound->softnessGrade > 15)
            return false;
        for (const qorv::TireCompoundWheel& wheel : compound->wheel)
        {
            const qorv::TireSlipCurve* curve = brand.GetCurve(wheel.latCurve);
            if (curve == nullptr || curve->mNumPoints == 0)
                continue;
            if (curve->mNominalPeakOffset <= 0.0 || curve->mNominalPeakOffset >= curve->mNumPoints ||
                std::fabs(curve->Evaluate(0.1, 0.1) - 1.0) > 1e-6)
                return false;
        }
    }
    return true;
}

void CheckReaders(const std::string& path)
{
    qorv::VehicleLoadData load;
    qorv::VehicleSetup setup;
    qorv::LoadVehicleFile(load, path.c_str(), setup, qorv::VEHFILE_VEHICLE);
    qorv::LoadVehicleFile(load, path.c_str(), setup, qorv::VEHFILE_SETUP);
    if (load.forwardGears < 0 || load.forwardGears > 7 || setup.NumForwardGears() > 7 ||
        !PositionsInRange(setup))
        std::abort();

    qorv::VehicleLoadData engine;
    qorv::VehicleSetup engineSetup;
    qorv::ReadEngineFile(path.c_str(), engine, engineSetup);
    qorv::ReadDamageFile(path.c_str(), engine.damage);
    if (engine.numEnginePoints < 0 || engine.numEnginePoints > qorv::VehicleLoadData::kMaxEnginePoints ||
        !PositionsInRange(engineSetup))
        std::abort();

    qorv::VehicleSetup gears;
    gears.LoadGearFile(path.c_str());
    if (!GearsInOrder(gears.mGearTable.mGear) || !GearsInOrder(gears.mGearTable.mFinal))
        std::abort();

    qorv::TireBrand brand;
    brand.Load(path.c_str());
    if (!CurvesPeakAtOne(brand))
        std::abort();

    String createdBy;
    String car;
    String notes;
    qorv::ReadSetupHeader(path.c_str(), &createdBy, &car, &notes);
    for (const String* text : {&createdBy, &car, &notes})
    {
        if (std::string(text->c_str()).size() > 255)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error) /
                                         ("chicane-vehicle-fuzz-" + std::to_string(std::random_device()()));
    if (error || !std::filesystem::create_directories(folder, error))
        return 0;
    const std::string path = (folder / "Car.HDC").string();
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
        CheckReaders(path);
    }
    std::filesystem::remove_all(folder, error);
    return 0;
}
