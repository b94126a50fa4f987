// The animation fuzz entry's seeds of the fixture actor and motion (tests/fuzz/seeds/animation,
// the entry's kind byte first) are what the writer makes of them: files written today read
// tomorrow, in every version and framing the seeds hold.
#include "SkeletonFixtures.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace
{

struct Seed
{
    const char* file;
    std::vector<uint8_t> bytes;
};

std::vector<Seed> FixtureSeeds()
{
    using V = SkeletonChunkVersions;
    const auto actor = [](const V& versions, SkeletonFileHeader header, int32_t minor)
    {
        std::vector<uint8_t> bytes{0};
        const std::vector<uint8_t> file = test::WriteActorFile(test::FixtureActor(), versions, header, minor);
        bytes.insert(bytes.end(), file.begin(), file.end());
        return bytes;
    };
    const auto motion = [](const V& versions, SkeletonFileHeader header, int32_t minor)
    {
        std::vector<uint8_t> bytes{1};
        const std::vector<uint8_t> file =
            test::WriteMotionFile(test::FixtureMotion(), versions, header, minor);
        bytes.insert(bytes.end(), file.begin(), file.end());
        return bytes;
    };
    return {
        {"fixture_actor_10.bin", actor(V::All(1), SKELETON_HEADER_SHORT, 0)},
        {"fixture_actor_v2.bin", actor(V::All(2), SKELETON_HEADER_LONG, 2)},
        {"fixture_actor_v3.bin", actor(V::All(3), SKELETON_HEADER_SHORT, 1)},
        {"fixture_actor_v4.bin", actor(V::All(4), SKELETON_HEADER_LONG, 2)},
        {"fixture_actor_v5.bin", actor(V::All(5), SKELETON_HEADER_LONG, 2)},
        {"fixture_motion_10.bin", motion(V::All(1), SKELETON_HEADER_LONG, 0)},
        {"fixture_motion_v2.bin", motion(V::All(2), SKELETON_HEADER_SHORT, 1)},
    };
}

TEST(SkeletonSeedsTest, TheSeedsAreWhatTheWriterMakesOfTheFixtures)
{
    for (const Seed& seed : FixtureSeeds())
    {
        const std::string stored =
            test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/tests/fuzz/seeds/animation/" + seed.file);
        EXPECT_TRUE(stored == std::string(seed.bytes.begin(), seed.bytes.end())) << seed.file;
    }
}

} // namespace
