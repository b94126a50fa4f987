// The facial expression chunks: expression parts in their level's setup, deform data and
// transformations of nodes that exist, quantised deltas, and the weights of expression and
// phoneme tracks.
#include "SkeletonFixtures.h"

#include "engine/animation/SkeletonChunks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using test::ChunkBody;

// The fixture's nodes and mesh, then the parts.
std::vector<uint8_t> ActorWithParts(const std::vector<ExpressionPartData>& parts, int32_t version)
{
    ActorData actor = test::FixtureActor();
    actor.expressionParts.clear();
    SkeletonFileWriter writer(true);
    writer.WriteActor(actor);
    for (const ExpressionPartData& part : parts)
        writer.WriteExpressionPart(part, actor, version);
    return writer.Bytes();
}

TEST(FacialChunksTest, PartsGoToTheirLevelsSetupAndKeepWhatNamesANodeTheMeshHas)
{
    ExpressionPartData smile = test::FixtureActor().expressionParts[0];
    // Deform data for the spine, which has no mesh, and for a vertex past the head's 7.
    DeformData meshless = smile.deforms[0];
    meshless.node = 1;
    DeformData past = smile.deforms[0];
    past.vertices = {2, 7};
    smile.deforms = {meshless, smile.deforms[0], past};
    ExpressionPartData aa = smile;
    aa.name = "AA";
    aa.phoneme = true;
    aa.lod = 1;
    aa.deforms.clear();
    test::LoggedReader read;
    const std::unique_ptr<ActorData> actor = read.Actor(ActorWithParts({smile, aa}, 3));
    ASSERT_NE(nullptr, actor);
    ASSERT_EQ(2u, actor->expressionParts.size());
    EXPECT_EQ(1u, actor->expressionParts[0].deforms.size());
    EXPECT_EQ((std::vector<int32_t>{0, 5}), actor->expressionParts[0].deforms[0].vertices);
    EXPECT_TRUE(read.HasProblem("moves node 'Bip01 Spine', which has no mesh"));
    EXPECT_TRUE(read.HasProblem("moves vertex 7 of node 'Bip01 Head', whose mesh has 7"));
    ASSERT_EQ(2u, actor->facialSetups.size());
    EXPECT_EQ(0, actor->facialSetups[0].lod);
    EXPECT_EQ((std::vector<int32_t>{0}), actor->facialSetups[0].expressions);
    // A phoneme part of level 1 makes that level's setup, in its phoneme list.
    EXPECT_EQ(1, actor->facialSetups[1].lod);
    EXPECT_TRUE(actor->facialSetups[1].expressions.empty());
    EXPECT_EQ((std::vector<int32_t>{1}), actor->facialSetups[1].phonemes);
}

TEST(FacialChunksTest, ADeformOrTransformationOfAMissingNodeIsReadAndLeftOut)
{
    // Version 1 names nodes in 40 bytes: a deform data of 1 vertex and two transformations.
    ChunkBody part;
    part.Text("Blink", 40).Float(0.0f).Float(1.0f).Int(0).Int(0).Int(1).Int(2).Int(0);
    part.Text("Nobody", 40).Int(1);
    for (const float value : {0.1f, 0.2f, 0.3f, 0.0f, 1.0f, 0.0f})
        part.Float(value);
    part.Int(0);
    part.Text("Nowhere", 40).Bytes(std::vector<uint8_t>(40, 0));
    part.Text("Bip01 Head", 40).Float(0.0f).Float(0.02f).Float(0.0f).Bytes(std::vector<uint8_t>(28, 0));
    ActorData fixture = test::FixtureActor();
    fixture.expressionParts.clear();
    SkeletonFileWriter writer(true);
    writer.WriteActor(fixture);
    writer.WriteChunk(SKELETON_CHUNK_MESHEXPRESSIONPART, 1, part.bytes);
    writer.WriteNodeLimit(0, {});
    test::LoggedReader read;
    const std::unique_ptr<ActorData> actor = read.Actor(writer.Bytes());
    ASSERT_NE(nullptr, actor);
    ASSERT_EQ(1u, actor->expressionParts.size());
    const ExpressionPartData& blink = actor->expressionParts[0];
    EXPECT_TRUE(blink.deforms.empty());
    ASSERT_EQ(1u, blink.transformations.size());
    EXPECT_EQ(2, blink.transformations[0].node);
    EXPECT_FLOAT_EQ(0.02f, blink.transformations[0].positionOffset.y);
    EXPECT_TRUE(read.HasProblem("Could not get node: Nobody"));
    EXPECT_TRUE(read.HasProblem("Could not get node: Nowhere"));
    // The chunk behind it is read.
    EXPECT_TRUE(actor->nodes[0].limit.has_value());
}

TEST(FacialChunksTest, QuantisedDeltasSpanTheirRangeAndARangeOfNoWidthGivesNoNaN)
{
    // Version 2: a deform data of the head's vertices 0, 1, 2 quantised from -1 to 1.
    ChunkBody part;
    part.Text("Wide", 40).Float(0.0f).Float(1.0f).Int(0).Int(0).Int(1).Int(0).Int(0);
    part.Text("Bip01 Head", 40).Int(3).Float(-1.0f).Float(1.0f);
    part.Bytes({0, 0, 0xff, 0xff, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    part.Bytes({0, 255, 128, 0, 0, 0, 0, 0, 0});
    part.Int(0).Int(1).Int(2);
    // A range of no width.
    ChunkBody flat;
    flat.Text("Flat", 40).Float(0.0f).Float(1.0f).Int(0).Int(0).Int(1).Int(0).Int(0);
    flat.Text("Bip01 Head", 40).Int(1).Float(0.5f).Float(0.5f);
    flat.Bytes({0xff, 0xff, 0, 0x80, 0, 0, 7, 7, 7}).Int(3);
    ActorData fixture = test::FixtureActor();
    fixture.expressionParts.clear();
    SkeletonFileWriter writer(true);
    writer.WriteActor(fixture);
    writer.WriteChunk(SKELETON_CHUNK_MESHEXPRESSIONPART, 2, part.bytes);
    writer.WriteChunk(SKELETON_CHUNK_MESHEXPRESSIONPART, 2, flat.bytes);
    test::LoggedReader read;
    std::unique_ptr<ActorData> actor = read.Actor(writer.Bytes());
    ASSERT_NE(nullptr, actor);
    ASSERT_EQ(2u, actor->expressionParts.size());
    const DeformData& wide = actor->expressionParts[0].deforms.at(0);
    EXPECT_FLOAT_EQ(-1.0f, wide.positionDeltas[0].x);
    EXPECT_FLOAT_EQ(1.0f, wide.positionDeltas[0].y);
    EXPECT_NEAR(0.000015f, wide.positionDeltas[0].z, 1e-6f);
    EXPECT_FLOAT_EQ(-1.0f, wide.normalDeltas[0].x);
    EXPECT_FLOAT_EQ(1.0f, wide.normalDeltas[0].y);
    EXPECT_NEAR(0.0039f, wide.normalDeltas[0].z, 1e-4f);
    const DeformData& none = actor->expressionParts[1].deforms.at(0);
    EXPECT_FLOAT_EQ(0.5f, none.positionDeltas[0].x);
    EXPECT_FLOAT_EQ(0.5f, none.positionDeltas[0].z);

    // Version 1's float deltas take the range of their components; all equal, it has no width,
    // and written again in version 2 they come back as written.
    ExpressionPartData even = test::FixtureActor().expressionParts[0];
    even.deforms[0].positionDeltas = {{0.25f, 0.25f, 0.25f}, {0.25f, 0.25f, 0.25f}};
    actor = read.Actor(ActorWithParts({even}, 1));
    ASSERT_NE(nullptr, actor);
    const DeformData& taken = actor->expressionParts.at(0).deforms.at(0);
    EXPECT_FLOAT_EQ(0.25f, taken.deltaMinimum);
    EXPECT_FLOAT_EQ(0.25f, taken.deltaMaximum);
    actor = read.Actor(ActorWithParts(actor->expressionParts, 2));
    ASSERT_NE(nullptr, actor);
    EXPECT_FLOAT_EQ(0.25f, actor->expressionParts.at(0).deforms.at(0).positionDeltas[1].y);
    EXPECT_TRUE(read.problems.empty()) << read.problems.front();
}

TEST(FacialChunksTest, ExpressionWeightsAreBytesAndTracksArePaddedToTheLatest)
{
    SkeletonFileWriter writer(false);
    // Weights 65535 and 32767 of 65535; the track starts at 0.5 s.
    writer.WriteChunk(SKELETON_CHUNK_EXPRESSIONMOTIONPART, 1,
                      ChunkBody()
                          .Text("Smile", 40)
                          .Int(2)
                          .Float(0.5f)
                          .Bytes({0xff, 0xff, 0, 0})
                          .Float(1.5f)
                          .Bytes({0xff, 0x7f, 0, 0})
                          .bytes);
    FacialTrackData frown{"Frown", {{0.0f, 10}, {2.0f, 20}}};
    writer.WriteExpressionTrack(frown, 2);
    test::LoggedReader read;
    const std::unique_ptr<MotionData> motion = read.Motion(writer.Bytes());
    ASSERT_NE(nullptr, motion);
    ASSERT_EQ(2u, motion->expressions.size());
    const std::vector<WeightKey>& smile = motion->expressions[0].keys;
    ASSERT_EQ(3u, smile.size());
    EXPECT_FLOAT_EQ(0.0f, smile[0].time);
    EXPECT_EQ(255, smile[0].weight);
    EXPECT_FLOAT_EQ(1.0f, smile[1].time);
    EXPECT_EQ(127, smile[1].weight);
    // The shorter track ends with weight 0 where the longer one ends.
    EXPECT_FLOAT_EQ(2.0f, smile[2].time);
    EXPECT_EQ(0, smile[2].weight);
    EXPECT_EQ(2u, motion->expressions[1].keys.size());
    // Facial tracks make no skeletal length.
    EXPECT_FLOAT_EQ(0.0f, motion->duration);
}

TEST(FacialChunksTest, APhonemeKeySetsItsPhonemeAndZeroesTheOthers)
{
    // Three phonemes; the first key at 0.5 s gives every track a key of 0 at 0 s first; a key
    // of phoneme 5 names none.
    ChunkBody phonemes;
    phonemes.Int(3).Int(4).Text("AA", 40).Text("EE", 40).Text("OO", 40);
    phonemes.Float(0.5f).Bytes({2, 200, 0, 0});
    phonemes.Float(0.25f).Bytes({0, 100, 0, 0});
    phonemes.Float(0.75f).Bytes({5, 50, 0, 0});
    phonemes.Float(1.0f).Bytes({1, 255, 0, 0});
    SkeletonFileWriter writer(false);
    writer.WriteChunk(SKELETON_CHUNK_PHONEMEMOTIONDATA, 1, phonemes.bytes);
    // A second phoneme chunk, and one of version 2, are passed over.
    writer.WriteChunk(SKELETON_CHUNK_PHONEMEMOTIONDATA, 1, phonemes.bytes);
    writer.WriteChunk(SKELETON_CHUNK_PHONEMEMOTIONDATA, 2,
                      ChunkBody().Int(3).Int(1).Float(0.0f).Int(0).bytes);
    FacialTrackData longer{"Smile", {{0.0f, 0}, {3.0f, 9}}};
    writer.WriteExpressionTrack(longer, 2);
    test::LoggedReader read;
    const std::unique_ptr<MotionData> motion = read.Motion(writer.Bytes());
    ASSERT_NE(nullptr, motion);
    ASSERT_EQ(3u, motion->phonemes.size());
    const auto weights = [&](size_t phoneme)
    {
        std::vector<std::pair<float, int32_t>> out;
        for (const WeightKey& key : motion->phonemes[phoneme].keys)
            out.emplace_back(key.time, key.weight);
        return out;
    };
    using Keys = std::vector<std::pair<float, int32_t>>;
    EXPECT_EQ((Keys{{0.0f, 0}, {0.25f, 100}, {0.5f, 0}, {1.0f, 0}, {3.0f, 0}}), weights(0));
    EXPECT_EQ((Keys{{0.0f, 0}, {0.25f, 0}, {0.5f, 0}, {1.0f, 255}, {3.0f, 0}}), weights(1));
    EXPECT_EQ((Keys{{0.0f, 0}, {0.25f, 0}, {0.5f, 200}, {1.0f, 0}, {3.0f, 0}}), weights(2));
    EXPECT_TRUE(read.HasProblem("A phoneme key names phoneme 5 of 3"));
    EXPECT_TRUE(read.HasProblem("A second phoneme chunk in one motion is passed over."));

    // Written as the writer writes phonemes, the tracks read back the same.
    SkeletonFileWriter again(false);
    again.WritePhonemes(motion->phonemes, 1);
    const std::unique_ptr<MotionData> reread = read.Motion(again.Bytes());
    ASSERT_NE(nullptr, reread);
    for (size_t p = 0; p < 3; ++p)
        EXPECT_EQ(motion->phonemes[p].keys.size(), reread->phonemes[p].keys.size());
    EXPECT_EQ(200, reread->phonemes[2].keys[2].weight);
}

TEST(FacialChunksTest, PhonemeDataPastWhatAMotionHoldsIsPassedOver)
{
    // 4,096 phonemes of 1,025 keys would make over four million weight keys.
    ChunkBody phonemes;
    phonemes.Int(4096).Int(1025);
    phonemes.Bytes(std::vector<uint8_t>(4096 * 40, 'p'));
    for (int32_t k = 0; k < 1025; ++k)
        phonemes.Float(static_cast<float>(k)).Bytes({0, 1, 0, 0});
    SkeletonFileWriter writer(false);
    writer.WriteChunk(SKELETON_CHUNK_PHONEMEMOTIONDATA, 1, phonemes.bytes);
    MotionPartData after;
    after.name = "After";
    writer.WriteMotionPart(after, 3);
    test::LoggedReader read;
    const std::unique_ptr<MotionData> motion = read.Motion(writer.Bytes());
    ASSERT_NE(nullptr, motion);
    EXPECT_TRUE(motion->phonemes.empty());
    EXPECT_EQ(1u, motion->parts.size());
    EXPECT_TRUE(read.HasProblem("Phoneme data of 4096 phonemes and 1025 keys"));
}

} // namespace
