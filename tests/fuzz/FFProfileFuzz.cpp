// Fuzz target for force-feedback profiles (.ffp): any text read into a profile leaves every
// value within its field's limits and finite, and copying it into the player's options keeps
// them within theirs.
//
// The app tests include this file and run it over tests/fuzz/seeds/ffp and fixed mutations of
// those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/input/ForceFeedbackProfile.h"
#include "app/player/PlayerOptionTable.h"
#include "engine/util/BlowFishFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace
{

template <class T> bool FfpWithinLimits(const qorv::PFDataValue<T>& field)
{
    return !(field.mMin > field.Get()) && !(field.Get() > field.mMax);
}

bool FfpFieldSound(qorv::PFData& field)
{
    if (auto* number = dynamic_cast<qorv::PFDataInt*>(&field))
        return FfpWithinLimits(*number);
    if (auto* ratio = dynamic_cast<qorv::PFDataFloat*>(&field))
        return std::isfinite(ratio->Get()) && FfpWithinLimits(*ratio);
    return dynamic_cast<qorv::PFDataString*>(&field) != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error) /
                                         ("chicane-ffp-fuzz-" + std::to_string(std::random_device()()));
    if (error || !std::filesystem::create_directories(folder, error))
        return 0;
    const std::string input = (folder / "input.ffp").string();
    if (std::FILE* file = std::fopen(input.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }

    BlowFishFile::CreateCipher();
    {
        auto profile = std::make_unique<qorv::ForceFeedbackProfile>();
        BlowFishFile file;
        if (file.ReadOpen(input.c_str(), SFMODE_ASCII))
        {
            profile->Read(file);
            file.Close();
            int32_t fields = 0;
            qorv::ForEachForceFeedbackField(profile->mOptions, [&](qorv::PFData& field) {
                ++fields;
                if (!FfpFieldSound(field))
                    std::abort();
            });
            if (fields != qorv::ForceFeedbackOptions::kFieldCount)
                std::abort();
            auto player = std::make_unique<qorv::PlayerOptionTable>();
            profile->ApplyTo(*player);
            qorv::ForEachForceFeedbackField(*player, [&](qorv::PFData& field) {
                if (!FfpFieldSound(field))
                    std::abort();
            });
            if (!player->FFB_device_name.Get().Equals(profile->mOptions.FFB_device_name.Get().c_str()))
                std::abort();
        }
    }
    BlowFishFile::DestroyCipher();
    std::filesystem::remove_all(folder, error);
    return 0;
}
