// The animation files: skeletons and motions written and read back, the chunks a reader
// skips or stops at, and a scene's objects file with its motion sets and objects.
#define LLVMFuzzerTestOneInput AnimationFileFuzzTestOneInput
#include "fuzz/AnimationFileFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "app/animation/AnimationFile.h"
#include "app/animation/AnimationFileReader.h"
#include "app/animation/AnimationLoader.h"
#include "app/animation/CharacterObject.h"
#include "app/player/PlayerFile.h"
#include "support/CurrentFolder.h"
#include "support/FuzzSeeds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

void FileInt(std::vector<uint8_t>& bytes, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}

void FileFloat(std::vector<uint8_t>& bytes, float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    FileInt(bytes, bits);
}

// A long chunk header.
void FileChunk(std::vector<uint8_t>& bytes, int32_t id, int32_t size, int32_t version)
{
    FileInt(bytes, id);
    FileInt(bytes, size);
    FileInt(bytes, version);
}

std::vector<uint8_t> LongHeader(bool actor)
{
    return {'L', 'M', 'A', ' ', 1, 2, static_cast<uint8_t>(actor ? 1 : 0)};
}

// A key track chunk of count keys of type over the last part: time, then x, y, z (and w).
void FileTrack(std::vector<uint8_t>& bytes, char type, const std::vector<std::vector<float>>& keys)
{
    const int32_t keySize = type == 'R' ? 20 : 16;
    FileChunk(bytes, ANIM_CHUNK_KEYTRACK, 8 + keySize * static_cast<int32_t>(keys.size()), 1);
    FileInt(bytes, static_cast<int32_t>(keys.size()));
    bytes.push_back('L');
    bytes.push_back(static_cast<uint8_t>(type));
    bytes.push_back(0);
    bytes.push_back(0);
    for (const std::vector<float>& key : keys)
        for (const float value : key)
            FileFloat(bytes, value);
}

TEST(AnimationFileTest, ASkeletonAndItsMotionReadBackAsWritten)
{
    AnimationFileWriter rig(true);
    // A child written before its parent still hangs below it.
    rig.AddNode("Hand", "Arm", {0.0f, -0.3f, 0.0f});
    rig.AddNode("Bip01", "", {0.0f, 1.0f, 0.0f});
    rig.AddNode("Arm", "Bip01", {0.2f, 0.5f, 0.0f});
    rig.AddNode("Tail", "Nowhere", {0.0f, 0.0f, -1.0f});
    const std::vector<uint8_t>& bytes = rig.Bytes();
    EXPECT_EQ(0, std::memcmp(bytes.data(), "FXA \x01\x01", 6));
    const std::unique_ptr<AnimationActor> actor = ReadAnimationActor(bytes.data(), bytes.size(), "RIG");
    ASSERT_NE(nullptr, actor);
    EXPECT_EQ("RIG", actor->mName);
    ASSERT_EQ(4, actor->GetNumNodes());
    const ActorNode* hand = actor->FindNode("Hand");
    ASSERT_NE(nullptr, hand);
    ASSERT_NE(nullptr, hand->mParent);
    EXPECT_EQ("Arm", hand->mParent->mName);
    EXPECT_NEAR(1.2f, hand->GetWorldPosition().y, 1e-5f);
    EXPECT_NEAR(0.2f, hand->GetWorldPosition().x, 1e-5f);
    // A parent that names no node leaves a root.
    EXPECT_EQ(nullptr, actor->FindNode("Tail")->mParent);
    // The same bytes are no motion.
    EXPECT_EQ(nullptr, ReadAnimationMotion(bytes.data(), bytes.size(), "RIG"));

    AnimationFileWriter sweep(false);
    sweep.AddMotionPart("Arm", {{0.0f, {0.0f, 0.0f, 0.0f}}, {0.5f, {1.0f, 0.0f, 0.0f}}, {1.25f, {0.0f, 2.0f, 0.0f}}});
    const std::unique_ptr<SkeletalMotion> motion =
        ReadAnimationMotion(sweep.Bytes().data(), sweep.Bytes().size(), "SWEEP");
    ASSERT_NE(nullptr, motion);
    EXPECT_FLOAT_EQ(1.25f, motion->mLength);
    ASSERT_EQ(1u, motion->mParts.size());
    EXPECT_EQ("Arm", motion->mParts[0].mNodeName);
    EXPECT_FLOAT_EQ(0.5f, motion->mParts[0].mPosition.SampleAt(0.25f).x);
    EXPECT_EQ(nullptr, ReadAnimationActor(sweep.Bytes().data(), sweep.Bytes().size(), "SWEEP"));
}

TEST(AnimationFileTest, ChunksTheReaderDoesNotKnowAreSkippedAndForeignOnesEndTheReading)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool actor;
        int32_t nodesOrParts;
        int32_t keys;
        float length;
    };
    std::vector<Case> cases;
    {
        // A node chunk of version 4 is skipped; the node of version 1 behind it is read.
        std::vector<uint8_t> b = LongHeader(true);
        FileChunk(b, ANIM_CHUNK_NODE, 3, 4);
        b.insert(b.end(), {9, 9, 9});
        FileChunk(b, ANIM_CHUNK_NODE, 184, 1);
        std::vector<uint8_t> node(184, 0);
        std::memcpy(node.data(), "Root", 4);
        b.insert(b.end(), node.begin(), node.end());
        cases.push_back({"unknown version skipped", b, true, 1, 0, 0.0f});
    }
    {
        // Version 1.0 framing: a negative id is unknown and skipped, a size of 0 moves nothing.
        std::vector<uint8_t> b = {'F', 'X', 'A', ' ', 1, 0};
        b.insert(b.end(), {0x80, 0, 0, 0});
        FileInt(b, 0);
        cases.push_back({"negative short id", b, true, 0, 0, 0.0f});
    }
    {
        // A motion chunk in an actor file ends the reading with what came before.
        AnimationFileWriter rig(true);
        rig.AddNode("Root", "", {});
        std::vector<uint8_t> b = rig.Bytes();
        FileChunk(b, ANIM_CHUNK_MOTIONPART, 80, 1);
        b.insert(b.end(), 80, 0);
        cases.push_back({"motion chunk in an actor", b, true, 1, 0, 0.0f});
    }
    {
        // A key track before any part ends the reading: a motion without parts.
        std::vector<uint8_t> b = LongHeader(false);
        FileTrack(b, 'P', {{0.0f, 1.0f, 2.0f, 3.0f}});
        cases.push_back({"track before a part", b, false, 0, 0, 0.0f});
    }
    {
        // Position keys from 0.5 s start at 0; a rotation track starting at 2 s counts from 0
        // too; a second rotation track is taken as read; an 'X' track reads no keys.
        std::vector<uint8_t> b = LongHeader(false);
        FileChunk(b, ANIM_CHUNK_MOTIONPART, 80, 1);
        std::vector<uint8_t> part(80, 0);
        std::memcpy(part.data(), "Arm", 3);
        b.insert(b.end(), part.begin(), part.end());
        FileTrack(b, 'P', {{0.5f, 0.0f, 0.0f, 0.0f}, {1.5f, 1.0f, 0.0f, 0.0f}});
        FileTrack(b, 'R', {{2.0f, 0.0f, 0.0f, 0.0f, 1.0f}, {2.5f, 0.0f, 0.0f, 0.0f, 1.0f}});
        FileTrack(b, 'R', {{1.75f, 0.0f, 0.0f, 0.0f, 1.0f}});
        FileChunk(b, ANIM_CHUNK_KEYTRACK, 8, 1);
        FileInt(b, 5);
        b.insert(b.end(), {'L', 'X', 0, 0});
        cases.push_back({"track times", b, false, 1, 2, 1.75f});
    }
    {
        // The header alone: an empty actor, not a refusal; a cut record ends the reading.
        std::vector<uint8_t> b = LongHeader(true);
        FileChunk(b, ANIM_CHUNK_NODE, 184, 1);
        b.insert(b.end(), 100, 0);
        cases.push_back({"cut node", b, true, 0, 0, 0.0f});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.actor)
        {
            const std::unique_ptr<AnimationActor> actor = ReadAnimationActor(c.bytes.data(), c.bytes.size(), "A");
            ASSERT_NE(nullptr, actor);
            EXPECT_EQ(c.nodesOrParts, actor->GetNumNodes());
            continue;
        }
        const std::unique_ptr<SkeletalMotion> motion = ReadAnimationMotion(c.bytes.data(), c.bytes.size(), "M");
        ASSERT_NE(nullptr, motion);
        ASSERT_EQ(c.nodesOrParts, static_cast<int32_t>(motion->mParts.size()));
        EXPECT_FLOAT_EQ(c.length, motion->mLength);
        if (c.nodesOrParts == 0)
            continue;
        const KeyTrack& track = motion->mParts[0].mPosition;
        ASSERT_EQ(c.keys, track.GetNumKeys());
        EXPECT_FLOAT_EQ(0.0f, track.GetKey(0).mTime);
        EXPECT_FLOAT_EQ(1.0f, track.GetKey(1).mTime);
    }
}

TEST(AnimationFileTest, TheLoaderReadsFilesOnlyAndPassesOverFoldersOfTheName)
{
    test::TempDir dir;
    test::CurrentFolder current{dir.Path()};
    AnimationFileWriter rig(true);
    rig.AddNode("Bip01", "", {0.0f, 1.0f, 0.0f});
    const std::vector<uint8_t>& bytes = rig.Bytes();
    // RIG.FXA is a folder here and a file in a later animation folder.
    std::filesystem::create_directories(dir / "RIG.FXA");
    dir.Write("GameData/Animations/Pit/RIG.FXA", std::string(bytes.begin(), bytes.end()));
    std::filesystem::create_directories(dir / "GameData/Animations/Pit/EMPTY.FXM");
    AnimationLoader loader;
    // A folder named where a file was expected used to end the program at its first read.
    for (const char* name : {".", "GameData", "Pit", "EMPTY.FXM"})
    {
        EXPECT_EQ(nullptr, loader.LoadActor(name, 1)) << name;
        EXPECT_EQ(nullptr, loader.LoadMotion(name)) << name;
    }
    AnimationActor* actor = loader.LoadActor("RIG.FXA", 1);
    ASSERT_NE(nullptr, actor);
    EXPECT_EQ(1, actor->GetNumNodes());
    loader.UnloadActor(actor);
}

TEST(AnimationFileTest, TheObjectsFileSplitsItsMotionSetsAndSkipsWhatItCannotBuild)
{
    EXPECT_EQ((std::vector<std::string>{"A.FXM", "B.FXM"}), AnimationFileReader::SplitFiles("A.FXM||B.FXM|"));
    EXPECT_TRUE(AnimationFileReader::SplitFiles("").empty());

    test::TempDir dir;
    test::CurrentFolder current{dir.Path()};
    const int32_t trackAnimations = gPlrFile.GRAPHIC_track_animations.Get();
    gPlrFile.GRAPHIC_track_animations.Set(1);
    AnimationFileReader reader;
    // No skeleton or no mesh: nothing is made, and reading goes on; a spectator without its
    // skeleton on disk fails alone.
    const std::string text = "MOTIONS=CROWD\n{\n  FILES=IDLE.FXM||WATCH.FXM|\n  FILES=OTHER.FXM\n}\n"
                             "OBJECT=SPECTATOR\n{\n  MESHFILE=FAN.HVX\n  MOTIONS=CROWD\n}\n"
                             "OBJECT=SPECTATOR\n{\n  ACTORFILE=FAN.FXA\n  MOTIONS=LATER\n}\n"
                             "OBJECT=SPECTATOR\n{\n  ACTORFILE=FAN.FXA\n  MESHFILE=FAN.HVX\n}\n"
                             "MOTIONS=LATER\n{\n  FILES=X.FXM\n}\n";
    reader.ReadText(text.data(), static_cast<int32_t>(text.size()));
    ASSERT_EQ(3u, reader.GetMotionSets().size());
    EXPECT_EQ("CROWD", reader.GetMotionSets()[0].mName);
    EXPECT_EQ((std::vector<std::string>{"IDLE.FXM", "WATCH.FXM"}), reader.GetMotionSets()[0].mFiles);
    EXPECT_EQ(0, AnimationLoader::NumObjects());
    gPlrFile.GRAPHIC_track_animations.Set(trackAnimations);
}

TEST(AnimationFuzz, SeedsAndFixedMutationsRunCleanly)
{
    const int32_t trackAnimations = gPlrFile.GRAPHIC_track_animations.Get();
    const std::string syntax("\x00\x01\x02\x03\x10\xff\x80{}=|\n", 13);
    test::RunFuzzEntry({.entry = AnimationFileFuzzTestOneInput,
                        .seeds = "animation",
                        .minimumSeeds = 3,
                        .randomSeed = 20261216,
                        .mutations = 300,
                        .syntax = syntax,
                        .reports = true});
    gPlrFile.GRAPHIC_track_animations.Set(trackAnimations);
}

} // namespace
} // namespace qorv
