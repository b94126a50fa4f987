// The special effects' session load: the file's checksum, the reactions' systems and slots, the
// track's multipliers, and a session that cannot load without its effects file.
#include "app/core/Config.h"
#include "app/effects/SpecialFX.h"
#include "app/effects/Weather.h"
#include "app/player/GameDatabase.h"
#include "app/player/SceneList.h"
#include "app/support/TrackSceneOnDevice.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/util/FileChecksum.h"
#include "support/BoxProbe.h"
#include "support/CurrentFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

class SpecialFXInitTest : public test::TrackSceneOnDevice
{
protected:
    void SetUp() override
    {
        TrackSceneOnDevice::SetUp();
        mSeason = gConfig.GetFolder(CONFIG_SEASONDIR);
        mTracks = gConfig.GetFolder(CONFIG_TRACKSDIR);
        gConfig.SetFolder(CONFIG_SEASONDIR, mDir.Path().c_str());
        gConfig.SetFolder(CONFIG_TRACKSDIR, "");
    }
    void TearDown() override
    {
        gSpecialFX.Post();
        gConfig.SetFolder(CONFIG_SEASONDIR, mSeason.c_str());
        gConfig.SetFolder(CONFIG_TRACKSDIR, mTracks.c_str());
        TrackSceneOnDevice::TearDown();
    }

    test::TempDir mDir;
    std::string mSeason;
    std::string mTracks;
};

TEST_F(SpecialFXInitTest, TheSessionLoadReadsTheFileAndFillsTheSlots)
{
    const std::string path = mDir.Write("specialfx.tec", "[FEEDBACK]\n"
                                                         "MATERIALS=ASPHALT DRY=1.0\n"
                                                         "REACTION=SKID MAX=16 PARTICLE=PLANE|DEFORMABLE\n"
                                                         "\n"
                                                         "[LOOSE]\n"
                                                         "REACTION=SPARK MAX=8\n"
                                                         "REACTION=RAIN MAX=32\n"
                                                         "REACTION=SPARK MAX=8 SCALE=(2,1,1)\n"
                                                         "REACTION=WALLSKID MAX=8 SCALE=(0.5,0.7,1)\n");
    test::BoxProbe probe;
    Create("LPTREE01");
    Create("LPTREE02");
    Create("LPTREEFIXED", 0);
    Create("MARBLES03");
    // The scene has no surface and no height-tree cache is here: without ground the session
    // would not run, but the effects load to their end all the same.
    ASSERT_EQ(-1, gSpecialFX.Init());
    // Moveable trees count; the marble instances are found by number.
    EXPECT_EQ(2, gSpecialFX.mNumTrees);
    EXPECT_EQ(nullptr, gSpecialFX.mMarbleInstances[0]);
    EXPECT_NE(nullptr, gSpecialFX.mMarbleInstances[3]);
    int32_t checksum = 0;
    ASSERT_TRUE(FileChecksum(path.c_str(), SpecialFX::kChecksumFirst, SpecialFX::kChecksumSecond, checksum));
    EXPECT_EQ(checksum, gSpecialFX.mFileChecksum);
    EXPECT_NE(-1, gSpecialFX.mFileChecksum);

    ASSERT_EQ(5, gSpecialFX.GetNumReactions());
    EXPECT_EQ(1, gSpecialFX.GetNumTerrains());
    for (int32_t i = 0; i < gSpecialFX.GetNumReactions(); ++i)
    {
        EXPECT_NE(nullptr, gSpecialFX.GetReaction(i)->mParticleSystem) << i;
    }
    // The systems were made marks first, then sparks and rain, each pass in file order.
    std::vector<std::string> made;
    for (int32_t i = 0; i < mScene->GetParticleSystemCount(ZELK_PARTICLES_TRANSPARENT); ++i)
        made.push_back(mScene->GetParticleSystem(ZELK_PARTICLES_TRANSPARENT, i)->mName);
    EXPECT_EQ((std::vector<std::string>{"REACTION00", "REACTION04", "REACTION01", "REACTION02", "REACTION03"}),
              made);
    // The later spark wins its slot; types the file lacks leave theirs empty.
    ASSERT_NE(nullptr, gSpecialFX.mReactionSlot[RS_SPARK]);
    EXPECT_FLOAT_EQ(2.0f, gSpecialFX.mReactionSlot[RS_SPARK]->mScale.x);
    EXPECT_EQ(RT_RAIN, gSpecialFX.GetRainReaction()->mType);
    EXPECT_EQ(nullptr, gSpecialFX.mReactionSlot[RS_EXHAUST]);
    EXPECT_TRUE(gSpecialFX.mHasSparkReaction);
    EXPECT_TRUE(gSpecialFX.mHasWallSkidTemplate);
    EXPECT_FLOAT_EQ(0.7f, gSpecialFX.mWallSkidSize[1]);
    EXPECT_FLOAT_EQ(1.0f, gSpecialFX.mPlayerTireWear);

    gSpecialFX.Post();
    EXPECT_EQ(0, gSpecialFX.GetNumReactions());
    EXPECT_EQ(0, gSpecialFX.GetNumTerrains());
    EXPECT_EQ(nullptr, gSpecialFX.mReactionSlot[RS_SPARK]);
    EXPECT_EQ(nullptr, gSpecialFX.GetRainReaction());
    EXPECT_FALSE(gSpecialFX.mHasSparkReaction);
}

// Eastmoor Park as shipped, in rain: the effects find its trees and marbles, and a tree near
// the camera sways in the wet.
TEST_F(SpecialFXInitTest, TheSampleCircuitsTreesSwayInTheRain)
{
    namespace fs = std::filesystem;
    const std::string content = std::string(CHICANE_SOURCE_DIR) + "/content/GameData/Locations/";
    fs::create_directories(mDir / "Eastmoor");
    fs::copy(content + "Eastmoor", mDir / "Eastmoor", fs::copy_options::recursive);
    fs::copy_file(content + "specialfx.tec", mDir / "specialfx.tec");
    test::CurrentFolder current{mDir.Path()};
    zelkFileLocator::Reset();
    zelkFileLocator::AddCurrentDirectory();
    ASSERT_EQ(0, zelkFileLocator::AddSearchPath("Eastmoor", 1));
    ASSERT_EQ(0, mScene->LoadSceneFile("Eastmoor\\2006_Eastmoor.trk", 0x200200));
    test::BoxProbe probe;
    ASSERT_EQ(0, gSpecialFX.Init());
    EXPECT_GE(gSpecialFX.mNumTrees, 3);
    EXPECT_NE(nullptr, gSpecialFX.mMarbles);
    EXPECT_NE(nullptr, gSpecialFX.mMarbleInstances[0]);
    EXPECT_NE(nullptr, gSpecialFX.mMarbleInstances[1]);

    WeatherConditions rain;
    rain.rain = 1.0f;
    gWeather.SetCurrentConditions(rain);
    ASSERT_FALSE(gSpecialFX.mTrees.empty());
    const SwayingTree& tree = gSpecialFX.mTrees.front();
    const zelkMesh& mesh = *tree.mInstance->GetMesh(0);
    std::vector<zelkVertexPosition> still;
    for (int32_t i = 0; i < mesh.GetVertexCount(); ++i)
        still.push_back(mesh.GetVertex(i));
    float most = 0.0f;
    for (int frame = 0; frame < 200; ++frame)
    {
        gSpecialFX.UpdateTrees(0.025f, tree.mCentre, 0.0f);
        for (int32_t i = 0; i < mesh.GetVertexCount(); ++i)
            most = std::max(most, std::fabs(mesh.GetVertex(i).x - still[i].x) + std::fabs(mesh.GetVertex(i).z - still[i].z));
    }
    EXPECT_GT(most, 0.1f);
    gWeather.SetCurrentConditions(WeatherConditions{});
    gSpecialFX.Post();
    gMaterialLibrary.Clear(true);
    zelkFileLocator::Reset();
}

// The time of day's particle textures: a session with a start time opens "STEX" with its
// scene's time-of-day variant, the first later than the start (else the first), or none;
// a session without a start time opens nothing.
TEST_F(SpecialFXInitTest, TheTimeOfDaysTexturesComeFromItsArchive)
{
    EXPECT_EQ("STEX.QVF", SpecialFX::TimeOfDayArchive(52200.0f));
    std::string trackFile = mDir / "Track.trk";
    gSceneList.AddScene(trackFile.data());
    gSceneList.SetCurrent(0);
    const SceneEntry* scene = gSceneList.GetCurrentEntry();
    ASSERT_NE(nullptr, scene);
    DataNode* races = gGameDatabase.Find("SeasonRaces");
    if (races == nullptr)
        races = gGameDatabase.AddNode("SeasonRaces", nullptr, nullptr, nullptr);
    DataNode* track = races->FindChild(scene->mDescription);
    if (track == nullptr)
        track = gGameDatabase.AddNode(scene->mDescription, nullptr, nullptr, races);
    DataNode* variants = gGameDatabase.AddNode("TimeOfDayScene", nullptr, nullptr, track);
    gGameDatabase.AddNode("DUSK", "18:00", nullptr, variants);
    gGameDatabase.AddNode("NIGHT", "22:30", nullptr, variants);
    EXPECT_EQ("STEXDUSK.QVF", SpecialFX::TimeOfDayArchive(52200.0f));
    EXPECT_EQ("STEXNIGHT.QVF", SpecialFX::TimeOfDayArchive(72000.0f));
    EXPECT_EQ("STEXDUSK.QVF", SpecialFX::TimeOfDayArchive(82000.0f));
    EXPECT_EQ("", SpecialFX::TimeOfDayArchive(-1.0f));
    gGameDatabase.RemoveNode(variants);
    gSceneList.Clear();
}

TEST_F(SpecialFXInitTest, WithoutItsFileTheSessionCannotLoad)
{
    test::BoxProbe probe;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(-1, gSpecialFX.Init());
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(-1, gSpecialFX.mFileChecksum);
    // A data error: a plain line naming the file, no box.
    EXPECT_EQ(0u, probe.Count());
    EXPECT_NE(std::string::npos, printed.find("specialfx.tec\" could not be read: the session is not started.\n"))
        << printed;
    EXPECT_EQ(0, gSpecialFX.GetNumReactions());
}

} // namespace
} // namespace qorv
