// The animation files written and read back: every (chunk id, version) pair of the format is
// written, in the 1.x framing and in the 1.0 one, and the fixture actor and motion read back
// to what was written.
#include "SkeletonFixtures.h"

#include <gtest/gtest.h>

namespace
{

using test::FixtureActor;
using test::FixtureMotion;

// One way of writing the fixtures.
struct Framing
{
    const char* what;
    SkeletonFileHeader header;
    // Written as the header's minor version; 0 selects the 1.0 framing, whose chunks carry no
    // version number, so there the versions field decides nothing about what ChunkPairs reports.
    int32_t minor;
    SkeletonChunkVersions versions;
};

std::vector<Framing> Framings()
{
    std::vector<Framing> framings;
    // Versions older than the newest reach the 1.x framing through these five passes alone; the
    // entries below leave the versions at their defaults.
    for (int32_t version = 1; version <= 5; ++version)
        framings.push_back(
            {"long header, 1.x chunks", SKELETON_HEADER_LONG, 2, SkeletonChunkVersions::All(version)});
    framings.push_back({"short header, newest chunks", SKELETON_HEADER_SHORT, 1, {}});
    framings.push_back({"short header, 1.0 framing", SKELETON_HEADER_SHORT, 0, {}});
    framings.push_back({"long header, 1.0 framing", SKELETON_HEADER_LONG, 0, {}});
    return framings;
}

TEST(SkeletonFileRoundTripTest, EveryChunkOfTheFormatIsWrittenInBothFramings)
{
    // Sets, because the passes write many of the same pairs again. The 1.0 framing has its own
    // set: its chunks all report version 1 and would otherwise hide a version 1 that the 1.x
    // framing never wrote.
    std::set<std::pair<int32_t, int32_t>> written;
    std::set<std::pair<int32_t, int32_t>> writtenShort;
    for (const Framing& framing : Framings())
    {
        for (const auto& bytes :
             {test::WriteActorFile(FixtureActor(), framing.versions, framing.header, framing.minor),
              test::WriteMotionFile(FixtureMotion(), framing.versions, framing.header, framing.minor)})
        {
            for (const auto& pair : test::ChunkPairs(bytes))
                (framing.minor == 0 ? writtenShort : written).insert(pair);
        }
    }
    std::set<std::pair<int32_t, int32_t>> known;
    std::set<std::pair<int32_t, int32_t>> firsts;
    // The table is indexed by chunk id and holds the newest version of each; an entry of 0 adds to
    // neither set. A newest version of 3 puts (id, 1), (id, 2) and (id, 3) in known, but only (id,
    // 1) in firsts.
    for (int32_t id = 0; id < static_cast<int32_t>(std::size(kSkeletonChunkNewest)); ++id)
    {
        for (int32_t version = 1; version <= kSkeletonChunkNewest[id]; ++version)
            known.insert({id, version});
        if (kSkeletonChunkNewest[id] > 0)
            firsts.insert({id, 1});
    }
    // The pairs are distinct, so this is the sum of the table's positive entries. A new chunk or
    // version changes it, and the number must be raised along with the table.
    EXPECT_EQ(36u, known.size());
    // Set equality fails both ways: for a known pair that no pass wrote and for a written pair
    // that the table does not list.
    EXPECT_EQ(known, written);
    EXPECT_EQ(firsts, writtenShort);
}

TEST(SkeletonFileRoundTripTest, WhatIsWrittenReadsBackAsWritten)
{
    for (const Framing& framing : Framings())
    {
        SCOPED_TRACE(std::string(framing.what) + ", node version " + std::to_string(framing.versions.node));
        // With minor 0 the nodes are written as version 1 even though versions.node holds its
        // default, so both conditions are needed.
        const bool firstVersions = framing.minor == 0 || framing.versions.node == 1;
        test::LoggedReader read;
        const std::vector<uint8_t> actorBytes =
            test::WriteActorFile(FixtureActor(), framing.versions, framing.header, framing.minor);
        const std::unique_ptr<ActorData> actor = read.Actor(actorBytes);
        ASSERT_NE(nullptr, actor);
        const std::vector<uint8_t> motionBytes =
            test::WriteMotionFile(FixtureMotion(), framing.versions, framing.header, framing.minor);
        const std::unique_ptr<MotionData> motion = read.Motion(motionBytes);
        ASSERT_NE(nullptr, motion);
        // One reader served both files, so this covers the actor and the motion together. The
        // message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(read.problems.empty()) << read.problems.front();
        // Written again, the data read gives the same file; a version-1 node stores its inverse
        // matrix, which the reader makes itself, so there the second writing must hold.
        const std::vector<uint8_t> again =
            test::WriteActorFile(*actor, framing.versions, framing.header, framing.minor);
        if (firstVersions)
        {
            // Reads the second writing and writes it a third time: the matrices in it already come
            // from the reader, so from here on the bytes must no longer change.
            EXPECT_EQ(again, test::WriteActorFile(*read.Actor(again), framing.versions, framing.header,
                                                  framing.minor));
        }
        else
        {
            EXPECT_EQ(actorBytes, again);
        }
        // Version 2 of the phoneme chunk holds no phonemes; the reader drops its keys.
        const bool phonemes = framing.versions.phonemeMotionData == 1 || framing.minor == 0;
        MotionData written = FixtureMotion();
        if (!phonemes)
            written.phonemes.clear();
        // Both sides are written with the same framing, so whatever an older version cannot store
        // is missing from both and does not count as a difference.
        EXPECT_EQ(test::WriteMotionFile(written, framing.versions, framing.header, framing.minor),
                  test::WriteMotionFile(*motion, framing.versions, framing.header, framing.minor));

        // What the fixture means, read back.
        ASSERT_EQ(3u, actor->nodes.size());
        EXPECT_EQ((std::vector<int32_t>{0}), actor->roots);
        EXPECT_EQ(0, actor->nodes[1].parent);
        EXPECT_EQ(1, actor->nodes[2].parent);
        EXPECT_EQ("Bip01 Head", actor->nodes[2].name);
        ASSERT_EQ(1u, actor->meshes.size());
        const MeshData& mesh = actor->meshes[0];
        EXPECT_EQ(0, actor->nodes[2].renderMesh);
        ASSERT_EQ(2u, mesh.subMeshes.size());
        EXPECT_EQ(4, mesh.subMeshes[1].firstVertex);
        // The second sub-mesh's indices count from its own first vertex in the file.
        EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 2, 1, 3, 4, 5, 6}), mesh.indices);
        EXPECT_EQ(2, mesh.subMeshes[1].material);
        ASSERT_EQ(1u, mesh.skinning.size());
        // Runs by original vertex: the influences of v lie from first[v] up to first[v + 1].
        // Vertex 1 has 1 and 2, vertex 2 has none (3 to 3), and the seventh entry closes the run
        // of vertex 5.
        EXPECT_EQ((std::vector<int32_t>{0, 1, 3, 3, 4, 5, 6}), mesh.skinning[0].first);
        ASSERT_EQ(3u, actor->materials.size());
        EXPECT_EQ(MATERIAL_FX, actor->materials[1].kind);
        ASSERT_EQ(1u, actor->materials[0].layers.size());
        EXPECT_EQ(2, actor->materials[0].layers[0].layerType);
        // Version 1 of the layer chunk does not bring the offset back, so it reads as 0; the 1.0
        // framing writes that version too.
        EXPECT_EQ(framing.minor == 0 || framing.versions.materialLayer == 1 ? 0.0f : 0.25f,
                  actor->materials[0].layers[0].uOffset);
        EXPECT_EQ("eye.tga", actor->materials[1].bitmapParameters.at(0).value);
        EXPECT_EQ(0.6f, actor->nodes[0].physics->boxSizes[2]);
        EXPECT_EQ(1, actor->nodes[1].limit->limited[4]);
        EXPECT_EQ(0, actor->repositioningNode);
        ASSERT_EQ(1u, actor->expressionParts.size());
        const ExpressionPartData& smile = actor->expressionParts[0];
        ASSERT_EQ(1u, smile.deforms.size());
        EXPECT_NEAR(0.02f, smile.deforms[0].positionDeltas[1].x, 1e-6f);
        // The tolerance of about 0.002 lets the normal component come back rounded, where most
        // checks around it want the exact value.
        EXPECT_NEAR(0.5f, smile.deforms[0].normalDeltas[1].x, 0.5f / 255.0f);
        EXPECT_EQ((std::vector<int32_t>{0, 5}), smile.deforms[0].vertices);
        ASSERT_EQ(1u, actor->facialSetups.size());
        EXPECT_EQ((std::vector<int32_t>{0}), actor->facialSetups[0].expressions);

        ASSERT_EQ(2u, motion->parts.size());
        EXPECT_EQ(3u, motion->parts[0].positions.size());
        EXPECT_EQ(2u, motion->parts[0].rotations.size());
        EXPECT_EQ(2u, motion->parts[0].scales.size());
        EXPECT_FLOAT_EQ(1.0f, motion->duration);
        EXPECT_EQ(2u, motion->events.size());
        EXPECT_EQ("step.wav", motion->events[0].parameters);
        ASSERT_EQ(1u, motion->expressions.size());
        EXPECT_EQ(255, motion->expressions[0].keys[1].weight);
        ASSERT_EQ(phonemes ? 3u : 0u, motion->phonemes.size());
        if (!motion->phonemes.empty())
        {
            EXPECT_EQ(128, motion->phonemes[2].keys[2].weight);
        }
    }
}

} // namespace
