// The motion chunks: key tracks moved to start at 0, rotation keys quantised, key counts held
// to the data, and a motion's length.
#include "SkeletonFixtures.h"

#include "engine/animation/SkeletonChunks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using test::ChunkBody;

// A key track chunk of the last part: time, then x, y, z (and w).
void WriteTrack(SkeletonFileWriter& writer, char type, const std::vector<std::vector<float>>& keys)
{
    ChunkBody body;
    body.Int(static_cast<int32_t>(keys.size())).Bytes({'L', static_cast<uint8_t>(type), 0, 0});
    for (const std::vector<float>& key : keys)
        for (const float value : key)
            body.Float(value);
    writer.WriteChunk(SKELETON_CHUNK_KEYTRACK, 1, body.bytes);
}

TEST(MotionChunksTest, EachTrackStartsAtZeroAndAnUnknownTypeReadsNoKeys)
{
    SkeletonFileWriter writer(false, SKELETON_HEADER_LONG, 2);
    MotionPartData arm;
    arm.name = "Arm";
    arm.posePosition = {0.0f, 2.0f, 0.0f};
    writer.WriteMotionPart(arm, 1);
    // Position keys from 0.5 s start at 0; a rotation track starting at 2 s counts from 0 too;
    // a second rotation track is taken as read behind the first.
    WriteTrack(writer, 'P', {{0.5f, 0.0f, 0.0f, 0.0f}, {1.5f, 1.0f, 0.0f, 0.0f}});
    WriteTrack(writer, 'R', {{2.0f, 0.0f, 0.0f, 0.0f, 1.0f}, {2.5f, 0.0f, 0.0f, 0.0f, 1.0f}});
    WriteTrack(writer, 'R', {{1.75f, 0.0f, 0.0f, 0.0f, 1.0f}});
    // An 'X' track of 5 keys reads none: the next chunk starts behind its header.
    writer.WriteChunk(SKELETON_CHUNK_KEYTRACK, 1, ChunkBody().Int(5).Bytes({'L', 'X', 0, 0}).bytes);
    MotionPartData still;
    still.name = "Still";
    writer.WriteMotionPart(still, 2);
    test::LoggedReader read;
    const std::unique_ptr<MotionData> motion = read.Motion(writer.Bytes());
    ASSERT_NE(nullptr, motion);
    ASSERT_EQ(2u, motion->parts.size());
    const MotionPartData& part = motion->parts[0];
    ASSERT_EQ(2u, part.positions.size());
    EXPECT_FLOAT_EQ(0.0f, part.positions[0].time);
    EXPECT_FLOAT_EQ(1.0f, part.positions[1].time);
    ASSERT_EQ(3u, part.rotations.size());
    EXPECT_FLOAT_EQ(0.0f, part.rotations[0].time);
    EXPECT_FLOAT_EQ(0.5f, part.rotations[1].time);
    EXPECT_FLOAT_EQ(1.75f, part.rotations[2].time);
    EXPECT_FLOAT_EQ(1.75f, motion->duration);
    EXPECT_FLOAT_EQ(2.0f, part.posePosition.y);
    // A part without tracks keeps its pose only.
    EXPECT_TRUE(motion->parts[1].positions.empty() && motion->parts[1].rotations.empty());
    EXPECT_TRUE(read.problems.empty()) << read.problems.front();
}

TEST(MotionChunksTest, KeyCountsBelowZeroOrPastTheDataEndTheReading)
{
    for (const int32_t count : {-1, 3, 0x7fffffff})
    {
        SCOPED_TRACE(count);
        SkeletonFileWriter writer(false);
        MotionPartData arm;
        arm.name = "Arm";
        writer.WriteMotionPart(arm, 3);
        // Two keys follow, whatever the count says.
        writer.WriteChunk(SKELETON_CHUNK_KEYTRACK, 1,
                          ChunkBody()
                              .Int(count)
                              .Bytes({'L', 'S', 0, 0})
                              .Float(0)
                              .Float(1)
                              .Float(1)
                              .Float(1)
                              .Float(1)
                              .Float(1)
                              .Float(1)
                              .Float(1)
                              .bytes);
        test::LoggedReader read;
        const std::unique_ptr<MotionData> motion = read.Motion(writer.Bytes());
        ASSERT_NE(nullptr, motion);
        ASSERT_EQ(1u, motion->parts.size());
        EXPECT_TRUE(motion->parts[0].scales.empty());
        EXPECT_TRUE(read.HasProblem("runs past the data or breaks its own counts"));
    }
}

TEST(MotionChunksTest, RotationComponentsAreQuantisedTowardZeroWithinTheirRange)
{
    EXPECT_EQ(32767, QuantiseRotation(1.0f));
    EXPECT_EQ(-32766, QuantiseRotation(-0.99999f));
    EXPECT_EQ(16383, QuantiseRotation(0.5f));
    // Past the range the product is held, not converted out of an int16's reach.
    EXPECT_EQ(32767, QuantiseRotation(1.5f));
    EXPECT_EQ(-32767, QuantiseRotation(-2.0f));
    EXPECT_EQ(32767, QuantiseRotation(std::numeric_limits<float>::infinity()));
    EXPECT_EQ(0, QuantiseRotation(std::numeric_limits<float>::quiet_NaN()));
    // Every stored component written as the writer writes it reads back the same.
    int32_t differ = 0;
    for (int32_t q = -32767; q <= 32767; ++q)
    {
        RotationKey key;
        key.x = static_cast<int16_t>(q);
        differ += QuantiseRotation(RotationOfKey(key).x) != q ? 1 : 0;
    }
    EXPECT_EQ(0, differ);
}

} // namespace
