// The animation files' fuzz entry over its seeds and fixed mutations of them: actor and motion
// files through the reader and the builders, and scenes' objects files.
#define LLVMFuzzerTestOneInput AnimationFileFuzzTestOneInput
#include "fuzz/AnimationFileFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "app/player/PlayerFile.h"
#include "app/support/SkinnedActors.h"
#include "engine/graphics/EngineWithImages.h"
#include "support/FuzzSeeds.h"
#include "support/HVXSamples.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

// The engine on the recording device in a temporary current folder, its material library
// emptied around the run.
using AnimationFuzz = test::EngineWithScene;

TEST_F(AnimationFuzz, SeedsAndFixedMutationsRunCleanly)
{
    const int32_t trackAnimations = gPlrFile.GRAPHIC_track_animations.Get();
    // The flag marshal the seeds name: its mesh in the current folder, its actor and motions.
    AddFile("FLAGMARSHAL.HVX", test::MakeHVXFile({"FLAGMARSHAL"}));
    AnimationLoader::RegisterSkeleton("FLAGMARSHAL.FXA",
                                      []
                                      {
                                          auto man = std::make_unique<AnimationActor>("FLAGMARSHAL");
                                          test::GiveSkinnedMesh(*man->AddNode(kRootNodeName, nullptr, {}),
                                                                *test::MakeHVXMesh({"FLAGMARSHAL"}));
                                          return man;
                                      });
    for (const char* name :
         {"FLAGMARSHAL_IDLE.FXM", "FLAGMARSHAL_WAVE_LEFT.FXM", "FLAGMARSHAL_WAVE_RIGHT.FXM"})
        AnimationLoader::RegisterMotion(name, SkeletalMotion(name, 1.0f));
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
