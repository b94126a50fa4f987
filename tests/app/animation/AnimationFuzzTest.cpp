// The animation files' fuzz entry over its seeds and fixed mutations of them: actor and motion
// files through the reader and the builders, and scenes' objects files.
#define LLVMFuzzerTestOneInput AnimationFileFuzzTestOneInput
#include "fuzz/AnimationFileFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "app/player/PlayerFile.h"
#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

TEST(AnimationFuzz, SeedsAndFixedMutationsRunCleanly)
{
    const int32_t trackAnimations = gPlrFile.GRAPHIC_track_animations.Get();
    const std::string syntax("\x00\x01\x02\x03\x10\xff\x80{}=|\n", 13);
    test::RunFuzzEntry({.entry = AnimationFileFuzzTestOneInput,
                        .seeds = "animation",
                        .minimumSeeds = 10,
                        .randomSeed = 20261216,
                        .mutations = 700,
                        .syntax = syntax,
                        .reports = true});
    gPlrFile.GRAPHIC_track_animations.Set(trackAnimations);
}

} // namespace
} // namespace qorv
