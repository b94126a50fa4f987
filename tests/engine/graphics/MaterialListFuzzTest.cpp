// Runs the material-list reader's fuzz entry over lists the writer makes, in both versions,
// and fixed mutations of them, so every test run under the sanitizers covers it.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput MaterialListFuzzTestOneInput
#include "fuzz/MaterialListFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "engine/graphics/zelkMaterialListWriter.h"
#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

int RunMaterialList(const std::string& input)
{
    return MaterialListFuzzTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// Seeds: an empty list, a plain material, and one with a sequence, a video stage and three
// level runs, each in both versions.
std::vector<std::string> MaterialListSeeds()
{
    zelkMaterial road("ROAD");
    zelkMaterial sign("SIGN");
    sign.mFlags |= ZELK_MATERIAL_BLENDED;
    sign.AllocateStages(3);
    zelkTextureStage& frames = *sign.GetTextureStage(0);
    frames.SetName("SIGN");
    frames.mFrameCount = 4;
    frames.mSequence = {0, 1, 2, 3, 2};
    frames.mAnimType = 3;
    frames.mFramePeriod = 0.1f;
    zelkTextureStage& movie = *sign.GetTextureStage(1);
    movie.SetName("ADVERT.BIK");
    movie.mFlags = ZELK_STAGE_VIDEO | ZELK_STAGE_UNIQUE;
    movie.mAnimType = ZELK_ANIM_VIDEO;
    movie.mFramePeriod = 0.04f;
    for (int32_t level = 0; level < ZELK_SHADER_LEVELS; ++level)
    {
        sign.mLevels[level].firstStage = level;
        sign.mLevels[level].stageCount = 3 - level;
    }
    std::vector<std::string> seeds;
    for (bool oldFormat : {false, true})
    {
        for (const std::vector<const zelkMaterial*>& list :
             {std::vector<const zelkMaterial*>{}, {&road}, {&sign, &road, &sign}})
        {
            const std::vector<uint8_t> bytes = ZelkWriteMaterialList(list, oldFormat);
            seeds.emplace_back(bytes.begin(), bytes.end());
        }
    }
    return seeds;
}

TEST(MaterialListFuzz, WriterSeedsAndFixedMutationsRunCleanly)
{
    const std::vector<std::string> seeds = MaterialListSeeds();
    for (const std::string& seed : seeds)
        EXPECT_EQ(0, RunMaterialList(seed));
    // Bytes of counts, flags, frame numbers and rates steer this reader.
    const std::string syntax("\x00\x01\x02\x03\x04\x10\x11\x7f\x80\xff", 10);
    const std::vector<std::string> inputs = test::MutateSeeds(seeds, 20261215, 160, syntax);
    for (size_t i = 0; i < inputs.size(); ++i)
        ASSERT_EQ(0, RunMaterialList(inputs[i])) << "mutation " << i;
}

} // namespace
