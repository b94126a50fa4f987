// Fuzz target for the special-effects file's reader, both passes: any bytes, as a special-effects
// file, give a terrain table whose lookups stay inside it, reactions of known types that the
// materials' sets point into, and settings read where the file has them.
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
        {
            for (const char* name : {"ASPHALT", "GRASS01", "", "A"})
            {
                const int32_t index = effects.FindTerrain(name);
                if (index >= effects.GetNumTerrains() || (index >= 0 && effects.GetTerrain(index) == nullptr))
                    std::abort();
            }
            const int32_t reactions = effects.GetNumReactions();
            const qorv::Reaction* first = reactions > 0 ? effects.GetReaction(0) : nullptr;
            for (int32_t i = 0; i < effects.GetNumTerrains(); ++i)
            {
                const qorv::ReactionSet& set = effects.GetTerrain(i)->mReactionSet;
                if (set.mNumReactions < 0 || set.mNumReactions > qorv::ReactionSet::kMaxReactions)
                    std::abort();
                for (int32_t k = 0; k < set.mNumReactions; ++k)
                    if (first == nullptr || set.mReactions[k] < first || set.mReactions[k] >= first + reactions)
                        std::abort();
            }
            for (int32_t i = 0; i < reactions; ++i)
            {
                qorv::Reaction& reaction = *effects.GetReaction(i);
                if (reaction.mType < 0 || reaction.mType >= qorv::RT_MAXIMUM || reaction.mIndex != i ||
                    reaction.mParticleData == nullptr)
                    std::abort();
                float amount = 0.0f;
                reaction.Update(&amount);
            }
        }
    }
    std::filesystem::remove_all(folder, error);
    return 0;
}
