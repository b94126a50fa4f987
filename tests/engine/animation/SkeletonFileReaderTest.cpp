// The animation files' container: the headers, the two chunk framings, the chunks a reader
// skips or stops at, and the reader's lines.
#include "SkeletonFixtures.h"

#include "engine/animation/SkeletonChunks.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using test::ChunkBody;

std::vector<uint8_t> LongHeader(bool actor)
{
    return {'L', 'M', 'A', ' ', 1, 2, static_cast<uint8_t>(actor ? 1 : 0)};
}

void Append(std::vector<uint8_t>& bytes, const std::vector<uint8_t>& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

// A long chunk header.
std::vector<uint8_t> LongChunk(int32_t id, int32_t size, int32_t version)
{
    return ChunkBody().Int(id).Int(size).Int(version).bytes;
}

// A version-1 node record (184 bytes) of that name, at the origin.
std::vector<uint8_t> NodeRecord(const char* name)
{
    ChunkBody body;
    body.Text(name, 40).Text("", 40);
    for (const float value : {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f})
        body.Float(value);
    body.Bytes(std::vector<uint8_t>(64, 0));
    return body.bytes;
}

// A key track of the last part: time, then x, y, z (and w).
std::vector<uint8_t> TrackChunk(char type, const std::vector<std::vector<float>>& keys)
{
    const int32_t keySize = type == 'R' ? 20 : 16;
    ChunkBody body;
    body.Bytes(LongChunk(SKELETON_CHUNK_KEYTRACK, 8 + keySize * static_cast<int32_t>(keys.size()), 1))
        .Int(static_cast<int32_t>(keys.size()))
        .Bytes({'L', static_cast<uint8_t>(type), 0, 0});
    for (const std::vector<float>& key : keys)
        for (const float value : key)
            body.Float(value);
    return body.bytes;
}

TEST(SkeletonFileReaderTest, ASkeletonAndItsMotionReadBackAsWritten)
{
    ActorData rig;
    // A child written before its parent still hangs below it.
    rig.AddNode("Hand", "Arm", {0.0f, -0.3f, 0.0f});
    rig.AddNode(kRootNodeName, "", {0.0f, 1.0f, 0.0f});
    rig.AddNode("Arm", kRootNodeName, {0.2f, 0.5f, 0.0f});
    rig.AddNode("Tail", "Nowhere", {0.0f, 0.0f, -1.0f});
    SkeletonFileWriter writer(true);
    writer.WriteActor(rig);
    const std::vector<uint8_t>& bytes = writer.Bytes();
    EXPECT_EQ(0, std::memcmp(bytes.data(), "FXA \x01\x01", 6));
    test::LoggedReader read;
    const std::unique_ptr<ActorData> actor = read.Actor(bytes);
    ASSERT_NE(nullptr, actor);
    EXPECT_EQ("A", actor->name);
    ASSERT_EQ(4u, actor->nodes.size());
    const NodeData& hand = actor->nodes[static_cast<size_t>(actor->FindNode("Hand"))];
    EXPECT_EQ(actor->FindNode("Arm"), hand.parent);
    EXPECT_NEAR(1.2f, hand.world.translation.y, 1e-5f);
    EXPECT_NEAR(0.2f, hand.world.translation.x, 1e-5f);
    EXPECT_NEAR(-1.2f, hand.inverseBind.translation.y, 1e-5f);
    // A parent that names no node leaves a root, and says so.
    EXPECT_EQ(-1, actor->nodes[3].parent);
    EXPECT_EQ((std::vector<int32_t>{1, 3}), actor->roots);
    EXPECT_TRUE(read.HasProblem("Failed to resolve parent node 'Nowhere'"));
    // The same bytes are no motion.
    EXPECT_EQ(nullptr, read.Motion(bytes));

    MotionData sweep;
    sweep.AddPart("Arm").positions = {
        {0.0f, {0.0f, 0.0f, 0.0f}}, {0.5f, {1.0f, 0.0f, 0.0f}}, {1.25f, {0.0f, 2.0f, 0.0f}}};
    SkeletonFileWriter motionWriter(false);
    motionWriter.WriteMotion(sweep);
    const std::unique_ptr<MotionData> motion = read.Motion(motionWriter.Bytes());
    ASSERT_NE(nullptr, motion);
    EXPECT_FLOAT_EQ(1.25f, motion->duration);
    ASSERT_EQ(1u, motion->parts.size());
    EXPECT_EQ("Arm", motion->parts[0].name);
    EXPECT_FLOAT_EQ(1.0f, motion->parts[0].positions[1].value.x);
    EXPECT_EQ(nullptr, read.Actor(motionWriter.Bytes()));
}

TEST(SkeletonFileReaderTest, HeadersSayWhichFileKindTheyOpen)
{
    struct Case
    {
        std::vector<uint8_t> header;
        bool actor;
        bool motion;
    };
    const Case cases[] = {
        {{'L', 'M', 'A', ' ', 1, 2, 0}, false, true},
        {{'L', 'M', 'A', ' ', 1, 2, 1}, true, false},
        {{'L', 'M', 'A', ' ', 1, 2, 0x80}, true, false},
        {{'F', 'X', 'A', ' ', 1, 1}, true, false},
        {{'F', 'X', 'M', ' ', 1, 1}, false, true},
        // A minor version of -1 still opens the file, in the 1.x framing.
        {{'F', 'X', 'A', ' ', 1, 0xff}, true, false},
        {{'L', 'M', 'A', ' ', 2, 2, 1}, false, false},
        {{'F', 'X', 'A', ' ', 0, 1}, false, false},
        {{'F', 'X', 'M', ' ', 2, 1}, false, false},
        {{'F', 'X', 'A', ' ', 1}, false, false},
        {{'f', 'x', 'a', ' ', 1, 1}, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.header.begin(), c.header.begin() + 4) + " " + std::to_string(c.header[4]));
        test::LoggedReader read;
        EXPECT_EQ(c.actor, read.Actor(c.header) != nullptr);
        EXPECT_EQ(c.motion, read.Motion(c.header) != nullptr);
        EXPECT_EQ(!c.actor, read.HasProblem("Invalid actor file header."));
        EXPECT_EQ(!c.motion, read.HasProblem("Invalid motion file header."));
    }
    EXPECT_EQ(nullptr, SkeletonFileReader().ReadActor(nullptr, 0, "none"));
}

TEST(SkeletonFileReaderTest, ChunksTheReaderDoesNotKnowAreSkippedAndForeignOnesEndTheReading)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool actor;
        // Nodes of an actor, parts of a motion.
        size_t read;
        const char* problem;
    };
    std::vector<Case> cases;
    {
        // A node chunk of version 4 is skipped; the node of version 1 behind it is read.
        std::vector<uint8_t> b = LongHeader(true);
        Append(b, LongChunk(SKELETON_CHUNK_NODE, 3, 4));
        Append(b, {9, 9, 9});
        Append(b, LongChunk(SKELETON_CHUNK_NODE, 184, 1));
        Append(b, NodeRecord("Root"));
        cases.push_back({"unknown version skipped", b, true, 1, nullptr});
    }
    {
        // Id 5 has no reader; a size of 0 skips without moving.
        std::vector<uint8_t> b = LongHeader(true);
        Append(b, LongChunk(5, 0, 1));
        Append(b, LongChunk(SKELETON_CHUNK_NODE, 184, 1));
        Append(b, NodeRecord("Root"));
        cases.push_back({"size 0 skipped", b, true, 1, nullptr});
    }
    {
        // Version 1.0 framing: a first byte of 0x80 is a negative id, unknown and skipped.
        std::vector<uint8_t> b = {'F', 'X', 'A', ' ', 1, 0};
        Append(b, {0x80, 7, 7, 7});
        Append(b, ChunkBody().Int(2).bytes);
        Append(b, {1, 2});
        Append(b, {0, 7, 7, 7});
        Append(b, ChunkBody().Int(184).bytes);
        Append(b, NodeRecord("Root"));
        cases.push_back({"negative short id", b, true, 1, nullptr});
    }
    {
        std::vector<uint8_t> b = {'F', 'X', 'A', ' ', 1, 0};
        Append(b, {0x40, 0, 0, 0});
        Append(b, ChunkBody().Int(-1).bytes);
        Append(b, {0, 0, 0, 0});
        Append(b, ChunkBody().Int(184).bytes);
        Append(b, NodeRecord("Root"));
        cases.push_back({"negative short size", b, true, 0, "Chunk has a negative size. Returning."});
    }
    for (const auto& [size, version] : {std::pair{-1, 1}, {8, -1}})
    {
        std::vector<uint8_t> b = LongHeader(true);
        Append(b, LongChunk(SKELETON_CHUNK_NODE, 184, 1));
        Append(b, NodeRecord("Root"));
        // A chunk it knows is read whatever its size; of another a negative size stops.
        Append(b, LongChunk(version < 0 ? SKELETON_CHUNK_NODE : 40, size, version));
        Append(b, LongChunk(SKELETON_CHUNK_NODE, 184, 1));
        Append(b, NodeRecord("Later"));
        cases.push_back({"negative long size or version", b, true, 1,
                         "Chunk has a negative size or version number. Returning."});
    }
    {
        // An unknown chunk reaching past the data ends the reading.
        std::vector<uint8_t> b = LongHeader(true);
        Append(b, LongChunk(SKELETON_CHUNK_NODE, 184, 1));
        Append(b, NodeRecord("Root"));
        Append(b, LongChunk(40, 1000, 1));
        Append(b, NodeRecord("Unreached"));
        cases.push_back({"skip past the end", b, true, 1, "runs past the data"});
    }
    {
        // A motion chunk in an actor file ends the reading with what came before.
        ActorData rig;
        rig.AddNode("Root", "", {});
        SkeletonFileWriter writer(true);
        writer.WriteActor(rig);
        std::vector<uint8_t> b = writer.Bytes();
        Append(b, LongChunk(SKELETON_CHUNK_MOTIONPART, 80, 1));
        Append(b, std::vector<uint8_t>(80, 0));
        Append(b, LongChunk(SKELETON_CHUNK_NODE, 184, 1));
        Append(b, NodeRecord("Later"));
        cases.push_back({"motion chunk in an actor", b, true, 1, "Passed motion seems to be not valid!"});
    }
    {
        std::vector<uint8_t> b = LongHeader(false);
        Append(b, LongChunk(SKELETON_CHUNK_MOTIONPART, 80, 1));
        Append(b, ChunkBody().Text("Arm", 40).Bytes(std::vector<uint8_t>(40, 0)).bytes);
        Append(b, LongChunk(SKELETON_CHUNK_MESHEXPRESSIONPART, 68, 1));
        Append(b, std::vector<uint8_t>(68, 0));
        cases.push_back({"actor chunk in a motion", b, false, 1, "Passed actor seems to be invalid!"});
    }
    {
        // A key track before any part ends the reading: a motion without parts.
        std::vector<uint8_t> b = LongHeader(false);
        Append(b, TrackChunk('P', {{0.0f, 1.0f, 2.0f, 3.0f}}));
        cases.push_back({"track before a part", b, false, 0, "Can't get last motion part."});
    }
    {
        // The header alone: an empty actor, not a refusal; a cut record ends the reading.
        cases.push_back({"header alone", LongHeader(true), true, 0, nullptr});
        std::vector<uint8_t> b = LongHeader(true);
        Append(b, LongChunk(SKELETON_CHUNK_NODE, 184, 1));
        Append(b, std::vector<uint8_t>(100, 0));
        cases.push_back({"cut node", b, true, 0, "runs past the data"});
        std::vector<uint8_t> h = LongHeader(true);
        Append(h, {0, 0, 0});
        cases.push_back({"cut chunk header", h, true, 0, "The data ends inside a chunk header"});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        test::LoggedReader read;
        if (c.actor)
        {
            const std::unique_ptr<ActorData> actor = read.Actor(c.bytes);
            ASSERT_NE(nullptr, actor);
            EXPECT_EQ(c.read, actor->nodes.size());
        }
        else
        {
            const std::unique_ptr<MotionData> motion = read.Motion(c.bytes);
            ASSERT_NE(nullptr, motion);
            EXPECT_EQ(c.read, motion->parts.size());
        }
        if (c.problem != nullptr)
        {
            EXPECT_TRUE(read.HasProblem(c.problem)) << (read.problems.empty() ? "" : read.problems.front());
        }
        else
        {
            EXPECT_TRUE(read.problems.empty()) << read.problems.front();
        }
    }
}

TEST(SkeletonFileReaderTest, LinesAreCutToTheLineAndReportsFollowTheLoggingSwitch)
{
    ActorData rig;
    rig.AddNode("Root", std::string(10000, 'p'), {});
    SkeletonFileWriter writer(true);
    writer.WriteActor(rig);
    test::LoggedReader read;
    ASSERT_NE(nullptr, read.Actor(writer.Bytes()));
    ASSERT_EQ(1u, read.problems.size());
    EXPECT_EQ(kSkeletonLogLine - 1, read.problems[0].size());
    EXPECT_EQ(0u, read.problems[0].find("Failed to resolve parent node 'ppp"));
    EXPECT_FALSE(read.reports.empty());
    for (const std::string& line : read.reports)
        EXPECT_LT(line.size(), kSkeletonLogLine);

    test::LoggedReader quiet;
    quiet.reader.SetLogging(false);
    ASSERT_NE(nullptr, quiet.Actor(writer.Bytes()));
    EXPECT_TRUE(quiet.reports.empty());
    EXPECT_EQ(1u, quiet.problems.size());
}

} // namespace
