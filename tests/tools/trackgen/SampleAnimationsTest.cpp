// The sample flag marshal's files, as the animation runtime will read them.
#include "engine/animation/SkeletonFileReader.h"
#include "engine/util/Rotation.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Returns the file as bytes because the reader takes a pointer and a size; each caller keeps the
// vector in a local so the pointer stays valid during the read.
std::vector<uint8_t> Shipped(const char* name)
{
    const std::string text =
        test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/GameData/Animations/Objects/" + name);
    return {text.begin(), text.end()};
}

TEST(SampleAnimationsTest, TheFlagMarshalStandsIdleAndWavesTheFlagOverheadWithTheArmNearerTheTrack)
{
    // Declared before the reader because the log callback holds a reference to it. Only lines of
    // the problem level are kept, from the skeleton and all the motions alike, and they are judged
    // once at the end.
    std::vector<std::string> problems;
    const SkeletonFileReader reader(
        [&problems](SkeletonLogLevel level, const char* line)
        {
            if (level == SKELETON_LOG_PROBLEM)
                problems.push_back(line);
        });
    const std::vector<uint8_t> skeleton = Shipped("FLAGMARSHAL.FXA");
    const std::unique_ptr<ActorData> marshal =
        reader.ReadActor(skeleton.data(), skeleton.size(), "FLAGMARSHAL");
    ASSERT_NE(nullptr, marshal);
    ASSERT_EQ(9u, marshal->nodes.size());
    // Comparing whole lists means a second root fails as well as a wrong one.
    EXPECT_EQ((std::vector<int32_t>{marshal->FindNode(kRootNodeName)}), marshal->roots);
    const std::vector<uint8_t> idleBytes = Shipped("FLAGMARSHAL_IDLE.FXM");
    const std::unique_ptr<MotionData> idle = reader.ReadMotion(idleBytes.data(), idleBytes.size(), "IDLE");
    ASSERT_NE(nullptr, idle);
    EXPECT_FLOAT_EQ(4.0f, idle->duration);
    for (const char* side : {"L", "R"})
    {
        // A marshal left of the track waves with the right arm.
        const std::string file =
            std::string("FLAGMARSHAL_WAVE_") + (side[0] == 'R' ? "LEFT" : "RIGHT") + ".FXM";
        // Names the wave file in any failure below, since both passes share the same checks.
        SCOPED_TRACE(file);
        const std::vector<uint8_t> bytes = Shipped(file.c_str());
        const std::unique_ptr<MotionData> wave = reader.ReadMotion(bytes.data(), bytes.size(), file);
        ASSERT_NE(nullptr, wave);
        const MotionPartData* upper = wave->FindPart(std::string("Bip01 ") + side + " UpperArm");
        ASSERT_NE(nullptr, upper);
        // The motion's part must also be a node of the skeleton by name; a negative index means no
        // match.
        ASSERT_GE(marshal->FindNode(upper->name), 0);
        EXPECT_FLOAT_EQ(1.2f, wave->duration);
        for (const RotationKey& key : upper->rotations)
        {
            // The hanging arm's hand, turned by the key, is above the shoulder and outward.
            const Vector3 hand =
                Matrix3Transform(QuaternionToMatrix(RotationOfKey(key)), {0.0f, -0.54f, 0.0f});
            // The arm is 0.54 long, so a height above 0.3 keeps it within about 56 degrees of
            // straight up (0.3 / 0.54 = 0.56, the cosine of that angle).
            EXPECT_GT(hand.y, 0.3f) << key.time;
            // Outward is -x for the right arm and +x for the left, so the sign is flipped for the
            // right; an arm exactly upright fails.
            EXPECT_GT(side[0] == 'R' ? -hand.x : hand.x, 0.0f) << key.time;
        }
    }
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

} // namespace
