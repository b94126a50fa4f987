// Fuzz target for the garage's auto-load table reader: whatever a ".gal" file holds, every
// entry read names a file inside the profile folder, and what the table then writes reads
// back into no more entries than it held.
//
// The app tests include this file and run it over tests/fuzz/seeds/garage and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/vehicle/GarageAutoLoad.h"
#include "platform/DataPath.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error) /
                                         ("chicane-garage-fuzz-" + std::to_string(std::random_device()()));
    if (error || !std::filesystem::create_directories(folder, error))
        return 0;
    const std::string profile = folder.string() + "/";
    const std::string input = (folder / "input.gal").string();
    const std::string output = (folder / "output.gal").string();
    if (std::FILE* file = std::fopen(input.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }

    auto table = std::make_unique<qorv::GarageAutoLoadTable>();
    table->ReadFile(input.c_str(), profile.c_str());
    for (int32_t i = 0; i < table->NumEntries(); ++i)
    {
        if (!platform::IsInsideFolder(table->GetEntry(i).mFile, profile))
            std::abort();
    }
    if (!table->WriteFile(output.c_str()))
        std::abort();
    auto again = std::make_unique<qorv::GarageAutoLoadTable>();
    again->ReadFile(output.c_str(), profile.c_str());
    if (again->NumEntries() > table->NumEntries())
        std::abort();
    std::filesystem::remove_all(folder, error);
    return 0;
}
