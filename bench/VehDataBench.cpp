// Reading a vehicle file of about 1 MB (its keys over and over, with comments and keys no
// vehicle file has), against reading the same bytes from the file; and reading a setup file
// of 2.4 MB of notes, whose lines are appended one by one to the setup's text.
#include "app/player/VehData.h"
#include "app/vehicle/VehLoadParser.h"
#include "app/vehicle/VehicleLoadData.h"
#include "app/vehicle/VehicleSetup.h"
#include "bench/BenchFolder.h"
#include "bench/RawRead.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

constexpr size_t kFileBytes = 1u << 20;

constexpr const char* kBlock = "// cockpit\n"
                               "Eyepoint=(-0.35, 0.62, -0.12)\n"
                               "CameraTarget=(-0.35, 0.60, -1.0)\n"
                               "MirrorPos=(0.0, 0.80, -0.9)\n"
                               "SteeringWheelAxis=(0.0, 0.2, 1.0)\n"
                               "MaxSeatFront=-0.1\n"
                               "LeftSideSteering=1\n"
                               "Exhaust1=(0.4, 0.2, 2.1)\n"
                               "ExhaustVel2=(0.0, 0.0, 1.0)\n"
                               "Display1RPMBarsRange=(4000, 8500)\n"
                               "Display2SpeedPos=(120, 40)\n"
                               "HUDTachometerRange=(0, 9000, 220, 320)\n"
                               "SpeedometerNeedle=(1.0, 1.2)\n"
                               "Number=\"12\"\n"
                               "Team=\"Aurel Works\"\n"
                               "Driver=\"Sam Rivers\"\n"
                               "Classes=\"SUPER, TOURING\"\n"
                               "Horsepower=280 // at the wheels\n"
                               "Color=(200, 30, 30)\n"
                               "TrackLivery=\"Eastmoor, Aurel_Eastmoor\"\n"
                               "UnknownKey=(1, 2, 3)\n"
                               "\n";

// The vehicle file and its data files in a folder of this process, written once. The name
// uses the backslash the game's paths use, so that the data files are found beside it.
std::string CarFile()
{
    const std::filesystem::path folder = BenchFolder("car");
    const std::string path = (folder / "Car.veh").string();
    if (!std::filesystem::exists(path))
    {
        std::string text =
            "HDVehicle=\"Car.HDC\"\nHeadPhysics=\"Car.HED\"\nGraphics=\"Car.CAS\"\nSounds=\"Car.AUD\"\n";
        while (text.size() < kFileBytes)
            text += kBlock;
        for (const std::string& name : {path, (folder / "Car.HDC").string(), (folder / "Car.HED").string(),
                                        (folder / "Car.CAS").string(), (folder / "Car.AUD").string()})
        {
            std::FILE* file = std::fopen(name.c_str(), "wb");
            if (name == path)
                std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
        }
    }
    return folder.string() + "\\Car.veh";
}

void BM_VehicleFileRawRead(benchmark::State& state)
{
    std::string path = CarFile();
    path[path.rfind('\\')] = '/';
    RawRead(state, path);
}
BENCHMARK(BM_VehicleFileRawRead)->Unit(benchmark::kMillisecond);

void BM_VehDataRead(benchmark::State& state)
{
    const std::string path = CarFile();
    std::string native = path;
    native[native.rfind('\\')] = '/';
    const auto size = static_cast<int64_t>(std::filesystem::file_size(native));
    for (auto _ : state)
    {
        qorv::VehData record;
        record.mFilePath.Assign(path.c_str());
        benchmark::DoNotOptimize(record.Read(2));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_VehDataRead)->Unit(benchmark::kMillisecond);

constexpr size_t kSetupBytes = 2400u * 1000u;

// A setup file of 120-character notes lines; returns its path.
std::string NotesSetupFile()
{
    const std::string path = BenchFolder("setup") + "/Notes.svm";
    if (!std::filesystem::exists(path))
    {
        const std::string line = "Notes=\"" + std::string(120, 'n') + "\"\n";
        std::string text = "[GENERAL]\n";
        while (text.size() < kSetupBytes)
            text += line;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    return path;
}

void BM_SetupNotesRawRead(benchmark::State& state)
{
    RawRead(state, NotesSetupFile());
}
BENCHMARK(BM_SetupNotesRawRead)->Unit(benchmark::kMillisecond);

void BM_SetupNotesRead(benchmark::State& state)
{
    const std::string path = NotesSetupFile();
    const auto size = static_cast<int64_t>(std::filesystem::file_size(path));
    for (auto _ : state)
    {
        qorv::VehicleLoadData load;
        auto setup = std::make_unique<qorv::VehicleSetup>();
        benchmark::DoNotOptimize(qorv::LoadVehicleFile(load, path.c_str(), *setup, qorv::VEHFILE_SETUP));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_SetupNotesRead)->Unit(benchmark::kMillisecond);

} // namespace
