// The sample content's sounds are what the generator makes today, each a wave the sound layer
// reads, all of them small.
#include "tools/soundgen/SampleSounds.h"

#include "app/audio/WavFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(SampleSounds, ShippedFilesAreTheGeneratorsAndSmall)
{
    size_t total = 0;
    for (const soundgen::SampleSound& sound : soundgen::MakeSampleSounds())
    {
        const std::string shipped = test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/" + sound.path);
        EXPECT_EQ(shipped, std::string(sound.bytes.begin(), sound.bytes.end())) << sound.path;
        qorv::WavFormat format;
        EXPECT_TRUE(qorv::ReadWavFormat(sound.bytes.data(), sound.bytes.size(), format)) << sound.path;
        EXPECT_EQ(format.rate, 22050) << sound.path;
        total += sound.bytes.size();
    }
    // Under 1.25 MiB in all, the track-side crowd, horns and announcer included.
    EXPECT_LT(total, 5u << 18);
}

} // namespace
