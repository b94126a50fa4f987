// The animation loader: actors and motions loaded from the animation folders (the bare name
// first), a file read once and shared, releases that clear the holder's pointer; a scene's
// objects file with its motion sets, its objects and where they stand, and what a session's mode,
// its options and a dedicated server leave out.
#include "app/animation/AnimationLoader.h"
#include "app/animation/AnimationFileReader.h"
#include "app/animation/FlagMarshal.h"
#include "app/effects/Spectator.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/race/Steward.h"
#include "app/support/AIWText.h"
#include "app/support/LifeCycleTrace.h"
#include "app/support/SkinnedActors.h"
#include "app/support/TrackSurface.h"
#include "app/track/AIDatabase.h"
#include "app/track/HTree.h"
#include "engine/animation/SkeletonFileWriter.h"
#include "engine/graphics/EngineWithImages.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/util/RandomTable.h"
#include "support/CurrentFolder.h"
#include "support/HVXSamples.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

TEST(AnimationLoaderTest, TheLoaderReadsFilesOnlyAndPassesOverFoldersOfTheName)
{
    test::TempDir dir;
    test::CurrentFolder current{dir.Path()};
    ActorData rig;
    rig.AddNode(kRootNodeName, "", {0.0f, 1.0f, 0.0f});
    SkeletonFileWriter writer(true);
    writer.WriteActor(rig);
    const std::vector<uint8_t>& bytes = writer.Bytes();
    // RIG.FXA is a folder here and a file in a later animation folder.
    std::filesystem::create_directories(dir / "RIG.FXA");
    dir.Write("GameData/Animations/Pit/RIG.FXA", std::string(bytes.begin(), bytes.end()));
    std::filesystem::create_directories(dir / "GameData/Animations/Pit/EMPTY.FXM");
    // A folder named where a file was expected used to end the program at its first read.
    for (const char* name : {".", "GameData", "Pit", "EMPTY.FXM"})
    {
        EXPECT_EQ(nullptr, gAnimMan.LoadActor(name, true)) << name;
        EXPECT_EQ(nullptr, gAnimMan.LoadMotion(name)) << name;
    }
    AnimationActor* actor = gAnimMan.LoadActor("RIG.FXA", true);
    ASSERT_NE(nullptr, actor);
    EXPECT_EQ(1, actor->GetNumNodes());
    gAnimMan.UnloadActor(actor);
}

// A damaged actor or motion file is said on the error output, once and naming it, with the
// reader's reason, whatever the trace's level; what it animates is left out.
TEST(AnimationLoaderTest, ADamagedAnimationFileIsSaidOnceNamingIt)
{
    test::TempDir dir;
    test::CurrentFolder current{dir.Path()};
    ActorData rig;
    rig.AddNode(kRootNodeName, "", {0.0f, 1.0f, 0.0f});
    SkeletonFileWriter writer(true);
    writer.WriteActor(rig);
    const std::string bytes(writer.Bytes().begin(), writer.Bytes().end());
    dir.Write("GameData/Animations/Pit/BROKEN.FXA", "XXXX" + bytes.substr(4));
    dir.Write("GameData/Animations/Pit/NOISE.FXM", std::string(64, '\x5A'));
    testing::internal::CaptureStderr();
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_EQ(nullptr, gAnimMan.LoadActor("BROKEN.FXA", false));
        EXPECT_EQ(nullptr, gAnimMan.LoadMotion("NOISE.FXM"));
    }
    const std::string said = testing::internal::GetCapturedStderr();
    for (const char* name : {"GameData/Animations/Pit/BROKEN.FXA", "GameData/Animations/Pit/NOISE.FXM"})
    {
        const std::string line = std::string("The animation file \"") + name + "\" cannot be read";
        const size_t at = said.find(line);
        EXPECT_NE(at, std::string::npos) << said;
        EXPECT_EQ(said.find(line, at + 1), std::string::npos) << "said once: " << said;
    }
    EXPECT_NE(said.find("Animation file \"BROKEN.FXA\": "), std::string::npos) << said;
}

TEST(AnimationLoaderTest, TheObjectsFileSplitsItsMotionSetsAndSkipsWhatItCannotBuild)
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
    EXPECT_EQ(0, gAnimMan.NumObjects());
    gPlrFile.GRAPHIC_track_animations.Set(trackAnimations);
}

// An actor file of one root named rootName, with a skinned mesh of three vertices on it.
std::string ActorFileBytes(const char* rootName)
{
    ActorData actor;
    NodeData& root = actor.AddNode(rootName, "", {0.0f, 1.0f, 0.0f});
    root.renderMesh = 0;
    MeshData& mesh = actor.meshes.emplace_back();
    mesh.originalVertexCount = 3;
    mesh.positions = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    mesh.normals.assign(3, {0.0f, 0.0f, 1.0f});
    mesh.uvs.assign(6, 0.0f);
    mesh.originalVertices = {0, 1, 2};
    mesh.indices = {0, 1, 2};
    mesh.subMeshes = {{0, 0, 3, 0, 3}};
    SkinningData& skinning = mesh.skinning.emplace_back();
    skinning.first = {0, 1, 2, 3};
    skinning.influences = {{0, 1.0f}, {0, 1.0f}, {0, 1.0f}};
    SkeletonFileWriter writer(true);
    writer.WriteActor(actor);
    return std::string(writer.Bytes().begin(), writer.Bytes().end());
}

TEST(AnimationLoaderTest, TheBareNameComesFirstAndASecondLoadSharesTheFileRead)
{
    test::TempDir dir;
    test::CurrentFolder current{dir.Path()};
    dir.Write("RIG.FXA", ActorFileBytes("BARE"));
    dir.Write("GameData/Animations/RIG.FXA", ActorFileBytes("FOLDER"));
    dir.Write("GameData/Animations/ONLY.FXA", ActorFileBytes("FOLDER"));
    AnimationActor* first = gAnimMan.LoadActor("RIG.FXA", false);
    ASSERT_NE(nullptr, first);
    EXPECT_NE(nullptr, first->FindNodeByName("BARE"));
    ASSERT_NE(nullptr, gAnimMan.LoadActor("ONLY.FXA", false));
    // Gone from the disk, the file is still what a second load of the name gives this session:
    // a new actor on the same mesh data.
    std::filesystem::remove(dir / "RIG.FXA");
    AnimationActor* second = gAnimMan.LoadActor("rig.fxa", true);
    ASSERT_NE(nullptr, second);
    ASSERT_NE(first, second);
    EXPECT_NE(nullptr, second->FindNodeByName("BARE"));
    EXPECT_EQ(first->GetNode(0)->GetMesh(0)->GetOriginalPositions().data(),
              second->GetNode(0)->GetMesh(0)->GetOriginalPositions().data());
    EXPECT_NE(first->GetNode(0)->GetMesh(0)->GetPositions(), second->GetNode(0)->GetMesh(0)->GetPositions());
    EXPECT_TRUE(second->GetRecentre());
    EXPECT_EQ(3, gAnimMan.NumActors());
    // A release clears the holder's pointer; a null one stays null.
    gAnimMan.UnloadActor(first);
    EXPECT_EQ(nullptr, first);
    EXPECT_EQ(2, gAnimMan.NumActors());
    AnimationActor* none = nullptr;
    gAnimMan.UnloadActor(none);
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ(2, gAnimMan.NumActors());
    // After the session the file is read again.
    gAnimMan.Clear();
    EXPECT_EQ(0, gAnimMan.NumActors());
    AnimationActor* again = gAnimMan.LoadActor("RIG.FXA", false);
    ASSERT_NE(nullptr, again);
    EXPECT_NE(nullptr, again->FindNodeByName("FOLDER"));
    SkeletalMotion* motion = gAnimMan.LoadMotion("NOTHING.FXM");
    EXPECT_EQ(nullptr, motion);
    gAnimMan.UnloadMotion(motion);
}

// The objects files' world: a flag marshal's actor, mesh and motions, a spectator's, and a
// loop of 100 m radius about the origin.
class AnimationObjectsFileTest : public test::EngineWithImages
{
protected:
    void SetUp() override
    {
        EngineWithImages::SetUp();
        AddFile("MARSHAL.HVX", test::MakeHVXFile({"MARSHAL"}));
        for (const char* name : {"MARSHAL.FXA", "FAN.FXA"})
            AnimationLoader::RegisterSkeleton(name,
                                              []
                                              {
                                                  auto man = std::make_unique<AnimationActor>("MAN");
                                                  test::GiveSkinnedMesh(
                                                      *man->AddNode(kRootNodeName, nullptr, {}),
                                                      *test::MakeHVXMesh({"MARSHAL"}));
                                                  return man;
                                              });
        for (const char* name : {"IDLE.FXM", "LEFT.FXM", "RIGHT.FXM"})
            AnimationLoader::RegisterMotion(name, SkeletalMotion(name, 1.0f));
        gPlrFile.GRAPHIC_track_animations.Set(1);
        gPlrFile.GRAPHIC_track_detail.Set(3);
        test::LoadAIW(test::WaypointBlocks(test::CircleLoop(72, 100.0f)));
    }
    void TearDown() override
    {
        gAnimMan.Clear();
        gNetComm.SetMode(NETCOMM_MODE_NONE);
        gAIDatabase.Post();
        gHTree.Clear();
        EngineWithImages::TearDown();
    }

    static void Read(const std::string& text)
    {
        AnimationFileReader reader;
        reader.ReadText(text.data(), static_cast<int32_t>(text.size()));
    }
    FlagMarshal* Marshal(int32_t index) const
    {
        return dynamic_cast<FlagMarshal*>(gAnimMan.GetObject(index));
    }

    static constexpr const char* kSets = "MOTIONS=POST\n{\n  FILES=IDLE.FXM|LEFT.FXM|RIGHT.FXM\n}\n";
    static std::string MarshalBlock(const std::string& lines)
    {
        return "OBJECT=FLAGMARSHAL\n{\n  ACTORFILE=MARSHAL.FXA\n  MESHFILE=MARSHAL.HVX\n  MOTIONS=POST\n" +
               lines + "}\n";
    }
};

TEST_F(AnimationObjectsFileTest, PositionHeadingGroundAndTurnPlaceTheObjectAndBrokenPositionsAreLeftOut)
{
    const test::TrackSurface ground = test::TrackSurface::Flat(0.5f);
    ground.Build();
    gRandomTable.Init(7u);
    const float r = gRandomTable.SignedAt(0);
    gRandomTable.SetIndex(0);
    Read(std::string(kSets) + MarshalBlock("  POS=(1.5,2.5,-3.5)\n  ROT=(0.75)\n") +
         MarshalBlock("  ROT=(0.25)\n") + MarshalBlock("  POS=(4,9,6)\n  ONGROUND=TRUE\n") +
         MarshalBlock("  POS=(1,2)\n") + MarshalBlock("  POS=(nan,1,2)\n") +
         MarshalBlock("  POS=(110,5,0)\n  AUTOROTATE=Towards\n") +
         MarshalBlock("  POS=(90,5,0)\n  AUTOROTATE=along\n") +
         MarshalBlock("  POS=(90,5,0)\n  AUTOROTATE=sideways\n"));
    ASSERT_EQ(8, gAnimMan.NumObjects());
    const auto at = [&](int32_t i) { return Marshal(i)->GetPosition(); };
    EXPECT_FLOAT_EQ(1.5f, at(0).x);
    EXPECT_FLOAT_EQ(2.5f, at(0).y);
    EXPECT_FLOAT_EQ(-3.5f, at(0).z);
    EXPECT_FLOAT_EQ(0.75f, Marshal(0)->GetHeading());
    // The heading alone keeps the mesh file's own place.
    EXPECT_FLOAT_EQ(10.0f, at(1).x);
    EXPECT_FLOAT_EQ(0.25f, Marshal(1)->GetHeading());
    EXPECT_FLOAT_EQ(4.0f, at(2).x);
    EXPECT_NEAR(0.5f, at(2).y, 1e-5f);
    // One or two numbers, or one that is no number: no position.
    for (const int32_t i : {3, 4})
    {
        EXPECT_FLOAT_EQ(10.0f, at(i).x) << i;
        EXPECT_FLOAT_EQ(2.0f, at(i).y) << i;
    }
    // A figure's front is its -z. Towards the track (right of it, outside the loop): the front
    // points at the track, turned by the random value; along it (left of it, inside): the front
    // faces the cars coming, within 0.05 rad (and the waypoints' 2.5 degree steps).
    const auto front = [&](int32_t i) {
        return Vector3{-std::sin(Marshal(i)->GetHeading()), 0.0f, -std::cos(Marshal(i)->GetHeading())};
    };
    const auto angle = [](const Vector3& a, const Vector3& b)
    { return std::acos(std::clamp(Vector3::Dot(a, b), -1.0f, 1.0f)); };
    EXPECT_NEAR(std::fabs(r), angle(front(5), {-1.0f, 0.0f, 0.0f}), 0.05f);
    EXPECT_LE(angle(front(6), {0.0f, 0.0f, -1.0f}), 0.1f);
    // Another turn turns nothing: the mesh file's own heading stays.
    EXPECT_FLOAT_EQ(0.5f, Marshal(7)->GetHeading());
    // The posts joined the steward's list.
    EXPECT_EQ(8, gSteward.NumFlagStations());
}

TEST_F(AnimationObjectsFileTest, SpectatorsAreLeftOutOnADedicatedServerAndWithoutTrackAnimationsOrDetail)
{
    const std::string fan =
        "MOTIONS=CROWD\n{\n  FILES=IDLE.FXM|LEFT.FXM\n}\n"
        "OBJECT=SPECTATOR\n{\n  ACTORFILE=FAN.FXA\n  MESHFILE=MARSHAL.HVX\n  MOTIONS=CROWD\n}\n";
    Read(fan);
    EXPECT_EQ(1, gAnimMan.NumObjects());
    EXPECT_NE(nullptr, dynamic_cast<Spectator*>(gAnimMan.GetObject(0)));
    struct Case
    {
        int32_t animations;
        int32_t detail;
        int32_t netMode;
    };
    for (const Case& c : {Case{0, 3, NETCOMM_MODE_NONE}, Case{1, 0, NETCOMM_MODE_NONE}, Case{1, 3, NETCOMM_MODE_DEDICATED}})
    {
        gAnimMan.Clear();
        gPlrFile.GRAPHIC_track_animations.Set(c.animations);
        gPlrFile.GRAPHIC_track_detail.Set(c.detail);
        gNetComm.SetMode(c.netMode);
        // The marshal after the spectator is still made.
        Read(fan + std::string(kSets) + MarshalBlock(""));
        ASSERT_EQ(1, gAnimMan.NumObjects()) << c.animations << c.detail << c.netMode;
        EXPECT_NE(nullptr, Marshal(0));
    }
    // A dedicated server updates nothing.
    FlagMarshal* marshal = Marshal(0);
    marshal->SetFlag(POST_FLAG_YELLOW);
    gAnimMan.Update(0.1, false);
    EXPECT_EQ(&marshal->mIdle, marshal->GetState());
    gNetComm.SetMode(NETCOMM_MODE_NONE);
    gAnimMan.Update(0.1, false);
    EXPECT_EQ(&marshal->mFlagState, marshal->GetState());
}

TEST_F(AnimationObjectsFileTest, ASetNamedOnlyLaterGivesNoMotionsAndABrokenObjectLeavesNothingBehind)
{
    Read(MarshalBlock("") + kSets +
         "OBJECT=FLAGMARSHAL\n{\n  ACTORFILE=NOBODY.FXA\n  MESHFILE=MARSHAL.HVX\n}\n" +
         "OBJECT=FLAGMARSHAL\n{\n  ACTORFILE=MARSHAL.FXA\n  MESHFILE=NOMESH.HVX\n}\n" +
         "OBJECT=WINDMILL\n{\n  ACTORFILE=MARSHAL.FXA\n  MESHFILE=MARSHAL.HVX\n}\n");
    ASSERT_EQ(1, gAnimMan.NumObjects());
    FlagMarshal* marshal = Marshal(0);
    ASSERT_NE(nullptr, marshal);
    EXPECT_EQ(nullptr, marshal->mIdle.mMotion);
    EXPECT_EQ(1, gSteward.NumFlagStations());
    EXPECT_EQ(1, gAnimMan.NumActors());
}

TEST_F(AnimationObjectsFileTest, TimeTrialDuelAndSchoolReadNoObjectsFileAndTheOptionKeepsOnlyThePitMarshals)
{
    mDir.Write("TRACK.ani", std::string(kSets) + MarshalBlock(""));
    mDir.Write("PitMarshall.ani", std::string(kSets) + MarshalBlock(""));
    zelkFileLocator::Reset();
    zelkFileLocator::AddCurrentDirectory();
    std::string track = mDir / "TRACK.trk";
    gSceneList.AddScene(track.data());
    gSceneList.SetCurrent(0);
    for (const int32_t mode : {7, 8, 9, 1})
    {
        gAnimMan.Clear();
        gPlrFile.GAMEOPT_settings_type.Set(mode);
        gAnimMan.LoadSceneObjects();
        EXPECT_EQ(mode == 1 ? 1 : 0, gAnimMan.NumObjects()) << mode;
    }
    gPlrFile.GAMEOPT_settings_type.Set(1);
    ASSERT_TRUE(test::TraceCapture::Start());
    gPlrFile.GRAPHIC_disable_all_character_anims.Set(1);
    gAnimMan.Clear();
    AnimationFileReader reader;
    EXPECT_FALSE(reader.ReadFile("TRACK.ani"));
    EXPECT_EQ(1, test::Occurrences(test::TraceCapture::Take(), "Animations disabled"));
    EXPECT_TRUE(reader.ReadFile("pitmarshall.ANI"));
    EXPECT_EQ(1, gAnimMan.NumObjects());
    gPlrFile.GRAPHIC_disable_all_character_anims.Set(0);
    EXPECT_FALSE(reader.ReadFile("MISSING.ani"));
    EXPECT_EQ(1, test::Occurrences(test::TraceCapture::Take(), "Could not open MISSING.ani"));
    gSceneList.Clear();
}

} // namespace
} // namespace qorv
