// Fuzz target for the controller names of the control presets (UIData\Controllers.txt): any text
// read as the table gives only rows whose device type and pedal variant lie in range and whose
// word or name is not empty, and a guess from any name stays in range.
//
// The app tests include this file and run it over tests/fuzz/seeds/controllers and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/ui/pages/ControllerNames.h"
#include "engine/util/BlowFishFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace
{

bool ControllerGuessInRange(const qorv::ControllerGuess& guess)
{
    return guess.deviceType >= 0 && guess.deviceType <= qorv::ControllerNames::kMaxDeviceType &&
           guess.variant >= 0 && guess.variant <= qorv::ControllerNames::kMaxVariant;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error) /
                                         ("chicane-controllers-fuzz-" + std::to_string(std::random_device()()));
    if (error || !std::filesystem::create_directories(folder, error))
        return 0;
    const std::string input = (folder / "Controllers.txt").string();
    if (std::FILE* file = std::fopen(input.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    BlowFishFile::CreateCipher();
    {
        qorv::ControllerNames names;
        names.Load(input);
        for (const auto& word : names.mWords)
            if (word.word.empty() || word.deviceType < 0 || word.deviceType > qorv::ControllerNames::kMaxDeviceType)
                std::abort();
        for (const auto& name : names.mNames)
            if (name.name.empty() || !ControllerGuessInRange(name.guess))
                std::abort();
        // The input itself as a product name, and every row's own name.
        const std::string asName(reinterpret_cast<const char*>(data), size);
        if (!ControllerGuessInRange(names.Guess(asName.c_str())))
            std::abort();
        for (const auto& name : names.mNames)
            if (!ControllerGuessInRange(names.Guess(name.name.c_str())))
                std::abort();
    }
    BlowFishFile::DestroyCipher();
    std::filesystem::remove_all(folder, error);
    return 0;
}
