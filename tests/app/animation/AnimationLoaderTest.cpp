// The animation loader: skeletons and motions loaded from the animation folders, and a
// scene's objects file with its motion sets and objects.
#include "app/animation/AnimationLoader.h"
#include "app/animation/AnimationFileReader.h"
#include "app/animation/CharacterObject.h"
#include "app/player/PlayerFile.h"
#include "engine/animation/SkeletonFileWriter.h"
#include "support/CurrentFolder.h"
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

} // namespace
} // namespace qorv
