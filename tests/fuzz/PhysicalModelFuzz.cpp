// Fuzz target for the physical model reader: any text, plain, loads or fails with its one
// message; a model that loads is solved, stepped and placed without reading or writing past
// any table.
//
// The engine tests include this file and run it over tests/fuzz/seeds/physics and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "engine/physics/MultibodySystem.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error) /
                                         ("chicane-model-fuzz-" + std::to_string(std::random_device()()));
    if (error || !std::filesystem::create_directories(folder, error))
        return 0;
    const std::string path = (folder / "model.SP").string();
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }

    MultibodySystem system;
    if (system.LoadPhysicalModel(path.c_str(), folder.string().c_str()) == 0)
    {
        auto gravity = [](MultibodySystem& s)
        {
            for (int32_t i = 0; i < s.mNumBodies; ++i)
                s.mBody[i].mForce.y -= 9.81 * s.mBody[i].mMass;
        };
        if (system.Step(1.0 / 400.0, gravity) < 1.0)
            system.Restore();
        if (system.mNumBodies > 0)
            system.PlaceRigidly(&system.mBody[0], {1.0, 2.0, 3.0}, {0.1, 0.2, 0.3}, true);
    }
    std::filesystem::remove_all(folder, error);
    return 0;
}
