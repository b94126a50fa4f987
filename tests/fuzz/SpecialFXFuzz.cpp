// Fuzz target for the special-effects file's terrain reader: any bytes, as a special-effects
// file, give a terrain table whose lookups stay inside it.
//
// The app tests include this file and run it over tests/fuzz/seeds/specialfx and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/effects/SpecialFX.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error) /
                                         ("chicane-specialfx-fuzz-" + std::to_string(std::random_device()()));
    if (error || !std::filesystem::create_directories(folder, error))
        return 0;
    const std::string path = (folder / "specialfx.tec").string();
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
        qorv::SpecialFX effects;
        if (effects.LoadFile(path.c_str(), "Eastmoor"))
            for (const char* name : {"ASPHALT", "GRASS01", "", "A"})
            {
                const int32_t index = effects.FindTerrain(name);
                if (index >= effects.GetNumTerrains() || (index >= 0 && effects.GetTerrain(index) == nullptr))
                    std::abort();
            }
    }
    std::filesystem::remove_all(folder, error);
    return 0;
}
