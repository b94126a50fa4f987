// Fuzz target for the readers of a car's files: any text read as a vehicle definition, a
// setup over it, a damage, engine, gear-ratio or tyre brand file or a setup header leaves
// every record within its bounds: positions inside their ranges, at most seven forward
// gears, a torque curve no longer than its table, gear pairs with positive tooth counts in
// descending order, tyre curves that are empty or peak at 1. A definition that sets up the
// detailed model (the sample car's model, engine, gears and tyres lie beside it) is stepped
// for one simulated second on flat ground: it neither explodes nor stands frozen.
//
// The app tests include this file and run it over tests/fuzz/seeds/vehicle and fixed
// mutations of those seeds; a libFuzzer build links it alone (with
// tests/app/support/TrackSurface.cpp, the flat ground) with -fsanitize=fuzzer.
#include "app/core/Config.h"
#include "app/dynamics/HDVehicle.h"
#include "app/slots/Slot.h"
#include "app/support/TrackSurface.h"
#include "app/track/HTree.h"
#include "app/render/DamageRules.h"
#include "app/vehicle/DamageFile.h"
#include "app/vehicle/EngineFile.h"
#include "app/vehicle/TireBrand.h"
#include "app/vehicle/TireManager.h"
#include "app/vehicle/VehLoadParser.h"
#include "support/FuzzFolder.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// The sample car's files beside the input, and its tyre brand known.
void PlaceSampleCar(const std::filesystem::path& folder)
{
    const std::filesystem::path team =
        std::filesystem::path(CHICANE_SOURCE_DIR) / "content/GameData/Teams/KVLS_2006";
    std::error_code error;
    for (const char* name : {"AW_34.SP", "AW_34.ENG", "AW_34.GRB", "AW_34.DMG"})
        std::filesystem::copy_file(team / "Aurel/Aurel_Works" / name, folder / name, error);
    if (qorv::gTireMan.FindBrand("Kestrel") != nullptr)
        return;
    std::filesystem::create_directories(folder / "Teams", error);
    std::filesystem::copy_file(team / "Kestrel.tyr", folder / "Teams/Kestrel.tyr", error);
    const std::string season = qorv::gConfig.GetFolder(qorv::CONFIG_SEASONDIR);
    const std::string vehicles = qorv::gConfig.GetFolder(qorv::CONFIG_VEHICLESDIR);
    qorv::gConfig.SetFolder(qorv::CONFIG_SEASONDIR, (folder.string() + "/").c_str());
    qorv::gConfig.SetFolder(qorv::CONFIG_VEHICLESDIR, "Teams\\");
    qorv::gTireMan.LoadBrands();
    qorv::gConfig.SetFolder(qorv::CONFIG_SEASONDIR, season.c_str());
    qorv::gConfig.SetFolder(qorv::CONFIG_VEHICLESDIR, vehicles.c_str());
}

// Sets the detailed model up from the records and steps it for one second standing on flat
// ground; a model that sets up must keep finite bodies and take most of its steps.
void StepSetUpCar(qorv::VehicleLoadData& load, const qorv::VehicleSetup& setup)
{
    qorv::HDVehicle& hd = qorv::gHDVehicle;
    hd.Clear();
    hd.mSlot = &qorv::gSlots[0];
    hd.SetupClock();
    if (hd.SetupModel(setup, load, "") == 0)
    {
        const qorv::HDWheel& wheel = hd.mWheel[qorv::W_FL];
        const double ground = wheel.mWheel != nullptr ? wheel.mWheel->mPos.y - wheel.mRadius : 0.0;
        test::TrackSurface::Flat(static_cast<float>(ground)).Build();
        hd.mSimTime = 0.0;
        const int32_t steps = static_cast<int32_t>(std::lround(1.0 / hd.mStepTime));
        for (int32_t s = 1; s <= steps; ++s)
            hd.Step(s * hd.mStepTime);
        if (!hd.mBody->IsStateFinite() || !hd.StepScalarsFinite() || hd.mSystem.GetFailedSteps() > steps / 2)
            std::abort();
        qorv::gHTree.Clear();
    }
    hd.Clear();
    qorv::gSlots[0].mVehicle.mSound.StopAllSounds();
}

void CheckReaders(const std::string& path)
{
    qorv::VehicleLoadData load;
    qorv::VehicleSetup setup;
    if (qorv::LoadVehicleFile(load, path.c_str(), setup, qorv::VEHFILE_VEHICLE) == 0 &&
        load.physicalModelFile.c_str()[0] != '\0')
        StepSetUpCar(load, setup);
    qorv::LoadVehicleFile(load, path.c_str(), setup, qorv::VEHFILE_SETUP);
    if (load.forwardGears < 0 || load.forwardGears > 7 || setup.NumForwardGears() > 7 ||
        !PositionsInRange(setup))
        std::abort();

    qorv::VehicleLoadData engine;
    qorv::VehicleSetup engineSetup;
    qorv::ReadEngineFile(path.c_str(), engine, engineSetup);
    qorv::ReadDamageFile(path.c_str(), engine.damage);
    // The same file's crush rules, as the car's graphics read them: radii and limits come
    // squared, and no sphere lists vertices before a section is built.
    qorv::DamageRules crush;
    qorv::ReadDamageRules(path.c_str(), crush);
    for (const qorv::RestrictionSphere& sphere : crush.restrictions)
        if (sphere.radiusSq < 0.0f || sphere.limitSq < 0.0f)
            std::abort();
    for (const qorv::ForceFieldSphere& field : crush.forceFields)
        if (field.radiusSq < 0.0f || !field.vertices.empty())
            std::abort();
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
    // One folder for the process, with the sample car placed once: the data path lookups keep
    // the listing of every folder they look into, and a folder made for each input had its
    // parent (all of the temporary folder) listed again an input.
    static const std::string folder = []
    {
        const std::string made = test::MakeFuzzFolder("chicane-vehicle-files-fuzz", {});
        if (!made.empty())
            PlaceSampleCar(made);
        return made;
    }();
    if (folder.empty())
        return 0;
    test::WriteFuzzFile(folder, "Car.HDC", data, size);
    CheckReaders(folder + "/Car.HDC");
    return 0;
}
