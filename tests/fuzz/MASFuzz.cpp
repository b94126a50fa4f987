// Fuzz target for the MAS archive reader: any bytes, as an archive file on disk, are either
// refused at open or give an archive every entry of which reads back whole or is refused.
//
// The graphics engine tests include this file and run it over tests/fuzz/seeds/mas and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "engine/graphics/zelkFileBuffer.h"
#include "engine/graphics/zelkMASFile.h"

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
                                         ("chicane-mas-fuzz-" + std::to_string(std::random_device()()));
    if (error || !std::filesystem::create_directories(folder, error))
        return 0;
    const std::string path = (folder / "fuzz.mas").string();
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
        zelkMASFile archive;
        if (archive.Open(path.c_str()) == 0)
        {
            for (int32_t i = 0; i < archive.GetEntryCount(); ++i)
            {
                zelkFileBuffer* buffer = archive.ReadEntry(archive.GetEntryName(i));
                if (buffer != nullptr && buffer->data[buffer->size] != 0)
                    __builtin_trap(); // every entry read is a terminated text
                ZelkFreeFile(nullptr, buffer);
            }
            // An entry may have that name too.
            ZelkFreeFile(nullptr, archive.ReadEntry("NOT-THERE"));
        }
    }
    std::filesystem::remove_all(folder, error);
    return 0;
}
