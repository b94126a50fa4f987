// The video manager's engine and track scene: Enter starts the engine on the null device,
// Init loads the player's track with the load flags of the graphics options, Post and Exit
// free what they made, session after session.
#include "app/render/VidMan.h"

#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkMASWriter.h"
#include "engine/graphics/zelkScene.h"
#include "support/BoxProbe.h"
#include "support/CurrentFolder.h"
#include "support/HVXSamples.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// The sample circuit in a folder of the test's own, the current one, with the scene list built
// and the profile naming the circuit.
class VidManTest : public testing::Test
{
protected:
    VidManTest()
    {
        std::filesystem::create_directories(mDir / "GameData");
        std::filesystem::copy(std::string(CHICANE_SOURCE_DIR) + "/content/GameData/Locations",
                              mDir / "GameData/Locations", std::filesystem::copy_options::recursive);
    }
    void SetUp() override
    {
        zelkFileLocator::Reset();
        mOldSeasonFolder = gConfig.GetFolder(CONFIG_SEASONDIR);
        mOldTracksFolder = gConfig.GetFolder(CONFIG_TRACKSDIR);
        gConfig.SetFolder(CONFIG_SEASONDIR, "GameData\\");
        gConfig.SetFolder(CONFIG_TRACKSDIR, "Locations\\");
        ASSERT_GT(gSceneList.Build(), 0);
        gPlrFile.SCENE_file.Set("GameData\\Locations\\Eastmoor\\2006_Eastmoor.trk");
        gPlrFile.SCENE_desc.Set("2006_Eastmoor");
    }
    void TearDown() override
    {
        gVidMan.Post();
        gVidMan.Exit();
        gSceneList.Clear();
        gConfig.SetFolder(CONFIG_SEASONDIR, mOldSeasonFolder.c_str());
        gConfig.SetFolder(CONFIG_TRACKSDIR, mOldTracksFolder.c_str());
        zelkFileLocator::Reset();
    }

    std::string mOldSeasonFolder;
    std::string mOldTracksFolder;

    test::TempDir mDir;
    test::CurrentFolder mCurrent{mDir.Path()};
};

TEST_F(VidManTest, EachSessionLoadsTheTrackSceneAndPostAndExitFreeIt)
{
    // Two whole runs of the engine, as two program starts within one process: the sanitizer
    // finds whatever one of them leaves behind.
    for (int32_t run = 0; run < 2; ++run)
    {
        ASSERT_EQ(gVidMan.Enter(), 0) << run;
        ASSERT_NE(gVidMan.GetEngine(), nullptr);
        for (int32_t session = 0; session < 2; ++session)
        {
            ASSERT_EQ(gVidMan.Init(), 0) << run << session;
            const zelkScene* scene = gVidMan.GetTrackScene();
            ASSERT_NE(scene, nullptr);
            EXPECT_NE(scene->FindInstance("XFINISH", nullptr), nullptr);
            EXPECT_NE(scene->FindView("MAINVIEW", nullptr), nullptr);
            EXPECT_EQ(scene->GetFlags() & 0x200000u, 0x200000u);
            gVidMan.Post();
            EXPECT_EQ(gVidMan.GetTrackScene(), nullptr);
        }
        gVidMan.Exit();
        EXPECT_EQ(gVidMan.GetEngine(), nullptr);
    }
}

TEST_F(VidManTest, TrackDetailAndSessionTypeChooseTheDrawnGroups)
{
    ASSERT_EQ(gVidMan.Enter(), 0);
    struct DetailCase
    {
        int32_t detail;
        uint32_t groups; // of 0x1F
    };
    for (const DetailCase& c : {DetailCase{0, 0x10u}, DetailCase{1, 0xCu}, DetailCase{2, 0xEu}, DetailCase{3, 0xFu}})
    {
        gPlrFile.GRAPHIC_track_detail.Set(c.detail);
        ASSERT_EQ(gVidMan.Init(), 0) << c.detail;
        EXPECT_EQ(gZELK->mRenderVisibilityMask & 0x1Fu, c.groups) << c.detail;
        gVidMan.Post();
    }
    gPlrFile.GRAPHIC_track_detail.Set(3);

    struct SessionCase
    {
        int32_t session;
        uint32_t groups; // of 0x1C0: qualifying 0x40, practice 0x80, race 0x100 dressing
    };
    const int32_t oldSession = gGameState.mSession;
    for (const SessionCase& c : {SessionCase{GSESS_TESTDAY, 0x180u}, SessionCase{GSESS_PRACTICE2, 0x180u},
                                 SessionCase{GSESS_QUALIFY, 0x140u}, SessionCase{GSESS_QUALIFY2, 0x140u},
                                 SessionCase{GSESS_WARMUP, 0xC0u}, SessionCase{GSESS_RACE2, 0xC0u},
                                 SessionCase{GSESS_OVERALLRESULT, 0xC0u}, SessionCase{GSESS_LOADING, 0u}})
    {
        gGameState.mSession = c.session;
        gVidMan.Restart();
        EXPECT_EQ(gZELK->mRenderVisibilityMask & 0x1C0u, c.groups) << c.session;
    }
    gGameState.mSession = oldSession;
    ZelkSetRenderFlags(0x1FFu, 1);
}

TEST_F(VidManTest, TheShadowsOptionChoosesTheShadowListsOfTheTrackScene)
{
    ASSERT_EQ(gVidMan.Enter(), 0);
    struct Case
    {
        int32_t shadows;
        uint32_t lists;
    };
    // Every loaded scene collects static shadow receivers (0x40000) besides.
    for (const Case& c : {Case{0, 0x40000u}, Case{1, 0x60000u}, Case{2, 0x60000u}, Case{3, 0x70000u},
                          Case{4, 0xF0000u}})
    {
        gPlrFile.GRAPHIC_shadows.Set(c.shadows);
        ASSERT_EQ(gVidMan.Init(), 0) << c.shadows;
        EXPECT_EQ(gVidMan.GetTrackScene()->GetFlags() & 0xF0000u, c.lists) << c.shadows;
        gVidMan.Post();
    }
}

TEST_F(VidManTest, TextureDetailHoldsForTheSessionAndIsCheckedAtItsEnds)
{
    ASSERT_EQ(gVidMan.Enter(), 0);
    const int32_t oldDetail = gPlrFile.GRAPHIC_texture_detail.Get();
    // "Texture Detail" 0..2 reduces the textures by 2 - detail, at the load and again at Post.
    for (int32_t detail : {0, 1, 2})
    {
        gPlrFile.GRAPHIC_texture_detail.Set(detail);
        test::BoxProbe boxes;
        ASSERT_EQ(gVidMan.Init(), 0) << detail;
        EXPECT_EQ(gZELK->mTextureDetailReduction, 2 - detail) << detail;
        gVidMan.Post();
        EXPECT_EQ(gZELK->mTextureDetailReduction, 2 - detail) << detail;
        EXPECT_EQ(boxes.Count(), 0u) << detail;
    }
    // A detail outside 0..2 (the option keeps to its range, so only a stray write makes one)
    // is asserted at the load and again at its end.
    gPlrFile.GRAPHIC_texture_detail.mValue = 3;
    {
        test::BoxProbe boxes;
        ASSERT_EQ(gVidMan.Init(), 0);
        gVidMan.Post();
        EXPECT_EQ(boxes.Count(), 2u);
        EXPECT_NE(boxes.LastText().find("Texturedetail out of the range [0,2] 3"), std::string::npos)
            << boxes.LastText();
    }
    gPlrFile.GRAPHIC_texture_detail.Set(oldDetail);
}

TEST_F(VidManTest, ATrackThatDoesNotLoadFailsTheSessionAndLeavesNoScene)
{
    ASSERT_EQ(gVidMan.Enter(), 0);
    for (const char* track : {"", "GameData\\Locations\\Eastmoor\\Missing.trk"})
    {
        gPlrFile.SCENE_file.Set(track);
        test::BoxProbe boxes;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(gVidMan.Init(), 1) << track;
        const std::string printed = ::testing::internal::GetCapturedStderr();
        // A data error: one plain line naming the file, no box.
        EXPECT_EQ(boxes.Count(), 0u) << track;
        EXPECT_EQ(printed.find("The track scene \"" + std::string(track) + "\" cannot be raced on: it could not be loaded ("),
                  0u)
            << printed;
        EXPECT_EQ(gVidMan.GetTrackScene(), nullptr) << track;
        gVidMan.Post();
    }
    // The next session's track loads.
    gPlrFile.SCENE_file.Set("GameData\\Locations\\Eastmoor\\2006_Eastmoor.trk");
    EXPECT_EQ(gVidMan.Init(), 0);
}

// A scene that loads but cannot be raced on (a cut, empty or foreign file, or one without a
// line race control times laps on) fails the session like one that does not load: one plain
// line with the file and what it lacks, no box.
TEST_F(VidManTest, ATrackSceneWithoutObjectsViewOrTimingLinesFailsTheSession)
{
    const std::filesystem::path folder = mDir / "GameData/Locations/Eastmoor";
    std::filesystem::create_directories(folder);
    const std::vector<uint8_t> mesh = test::MakeHVXFile({"PART"});
    std::ofstream(folder / "PART.HVX", std::ios::binary) << std::string(mesh.begin(), mesh.end());
    const std::string view = "VIEW=MAINVIEW\n{\n}\n";
    const auto line = [](const char* name)
    { return std::string("INSTANCE=") + name + "\n{\nMESHFILE=PART.HVX\n}\n"; };
    const std::string finish = line("XFINISH");
    const std::string sectors = line("XSECTOR1") + line("XSECTOR2");
    const std::string part = line("PART");
    struct Case
    {
        const char* track;
        std::string text;
        const char* why; // null when the scene is raced on
    };
    const Case cases[] = {
        {"Empty", "", "it holds no objects"},
        {"Garbage", "\x7f\x01garbage\n", "it holds no objects"},
        {"ViewOnly", view, "it holds no objects"},
        {"NoView", finish + sectors + part, "it has no main view (\"MAINVIEW\")"},
        {"NoFinish", view + sectors + part, "it has no finish line (\"XFINISH\")"},
        // Race control times every lap in three parts: each line must be there.
        {"NoSector1", view + finish + line("XSECTOR2") + part, "it has no sector 1 line (\"XSECTOR1\")"},
        {"NoSector2", view + finish + line("XSECTOR1") + part, "it has no sector 2 line (\"XSECTOR2\")"},
        {"NoSectors", view + finish + part, "it has no sector 1 line (\"XSECTOR1\")"},
        {"Whole", view + finish + sectors + part, nullptr},
    };
    // The engine lists the folders' files as it starts.
    for (const Case& c : cases)
        std::ofstream(folder / (std::string(c.track) + ".trk"), std::ios::binary) << c.text;
    ASSERT_EQ(gVidMan.Enter(), 0);
    for (const Case& c : cases)
    {
        const std::string file = std::string("GameData\\Locations\\Eastmoor\\") + c.track + ".trk";
        gPlrFile.SCENE_file.Set(file.c_str());
        test::BoxProbe boxes;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(gVidMan.Init(), c.why != nullptr ? 1 : 0) << c.track;
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(boxes.Count(), 0u) << c.track;
        const std::string said = c.why == nullptr ? std::string()
                                                  : "The track scene \"" + file + "\" cannot be raced on: " + c.why +
                                                        ". The session is not started.\n";
        EXPECT_EQ(printed, said) << c.track;
        EXPECT_EQ(gVidMan.GetTrackScene() != nullptr, c.why == nullptr) << c.track;
        gVidMan.Post();
    }
}

TEST_F(VidManTest, ATrackDescriptionThatNamesNoListedTrackStillFindsTheArchiveBesideTheTrackFile)
{
    ASSERT_EQ(gVidMan.Enter(), 0);
    gPlrFile.SCENE_desc.Set("Some Other Circuit");
    test::BoxProbe boxes;
    ASSERT_EQ(gVidMan.Init(), 0);
    EXPECT_EQ(boxes.Count(), 0u);
    ASSERT_NE(gVidMan.GetTrackScene(), nullptr);
    EXPECT_NE(gVidMan.GetTrackScene()->FindInstance("XFINISH", nullptr), nullptr);
}

// A track of two parts: one mesh beside the track file, found through the track's folder,
// and one only in the track's low-texture archive. The folder is searched for the load; the
// archive is open with "Reduced Track Textures" for the load only, even a load that fails (a
// failed load leaves the scene's search lists as they were, the track's, the season's and
// the teams' folders taken out of search list 1 again).
TEST_F(VidManTest, TheTrackFolderIsSearchedForTheSessionAndTheLowTextureArchiveForTheLoad)
{
    const std::filesystem::path folder = mDir / "GameData/Locations/Eastmoor";
    const auto write = [](const std::filesystem::path& path, const std::string& bytes)
    { std::ofstream(path, std::ios::binary) << bytes; };
    const auto hvx = [](const char* name)
    {
        const std::vector<uint8_t> bytes = test::MakeHVXFile({name});
        return std::string(bytes.begin(), bytes.end());
    };
    // A scene raced on has its main view and its timing lines.
    const std::string parts = "VIEW=MAINVIEW\n{\n}\nINSTANCE=XFINISH\n{\nMESHFILE=TRACKPART.HVX\n}\n"
                              "INSTANCE=XSECTOR1\n{\nMESHFILE=TRACKPART.HVX\n}\n"
                              "INSTANCE=XSECTOR2\n{\nMESHFILE=TRACKPART.HVX\n}\n"
                              "INSTANCE=TRACKPART\n{\nMESHFILE=TRACKPART.HVX\n}\n"
                              "INSTANCE=LOWPART\n{\nMESHFILE=LOWPART.HVX\n}\n";
    write(folder / "TRACKPART.HVX", hvx("TRACKPART"));
    write(folder / "Parts.trk", parts);
    write(folder / "Broken.trk", parts + "INSTANCE=MISSING\n{\nMESHFILE=MISSING.HVX\n}\n");
    std::string teams = gConfig.GetFolder(CONFIG_VEHICLESDIR);
    std::replace(teams.begin(), teams.end(), '\\', '/');
    std::filesystem::create_directories(mDir / teams);
    write(mDir / "GameData/SEASONPART.HVX", hvx("SEASONPART"));
    write(std::filesystem::path(mDir / teams) / "TEAMPART.HVX", hvx("TEAMPART"));
    for (const char* track : {"Parts", "Broken"})
    {
        zelkMASWriter archive;
        archive.Add("LOWPART.HVX", hvx("LOWPART"), true);
        ASSERT_TRUE(archive.Write((folder / (std::string(track) + "_LowTex.QVF")).string()));
    }
    ASSERT_EQ(gVidMan.Enter(), 0);
    const int32_t oldReduced = gPlrFile.GRAPHIC_reduced_track_textures.Get();
    const auto found = [](const char* name)
    {
        zelkLocation where;
        return zelkFileLocator::Locate(true, true, name, where);
    };
    struct Case
    {
        const char* track;
        int32_t reduced;
        int32_t result;
    };
    // Without the low textures the part only they hold is missing.
    for (const Case& c : {Case{"Parts", 1, 0}, Case{"Parts", 0, 1}, Case{"Broken", 1, 1}})
    {
        const std::string what = std::string(c.track) + " reduced " + std::to_string(c.reduced);
        gPlrFile.GRAPHIC_reduced_track_textures.Set(c.reduced);
        gPlrFile.SCENE_file.Set((std::string("GameData\\Locations\\Eastmoor\\") + c.track + ".trk").c_str());
        test::BoxProbe boxes;
        EXPECT_EQ(gVidMan.Init(), c.result) << what;
        if (c.result == 0)
        {
            const zelkScene* scene = gVidMan.GetTrackScene();
            ASSERT_NE(scene, nullptr) << what;
            EXPECT_NE(scene->FindInstance("TRACKPART", nullptr), nullptr) << what;
            EXPECT_NE(scene->FindInstance("LOWPART", nullptr), nullptr) << what;
        }
        else
        {
            for (const char* part : {"TRACKPART.HVX", "SEASONPART.HVX", "TEAMPART.HVX"})
            {
                EXPECT_FALSE(found(part)) << what << ": the failed load left " << part << "'s folder searched";
            }
        }
        EXPECT_FALSE(found("LOWPART.HVX")) << what << ": the low-texture archive stayed open";
        gVidMan.Post();
        EXPECT_FALSE(found("TRACKPART.HVX")) << what << ": the track folder stayed after Post";
    }
    gPlrFile.GRAPHIC_reduced_track_textures.Set(oldReduced);
}

TEST_F(VidManTest, WithoutTheEngineASessionHasNoTrackScene)
{
    EXPECT_EQ(gVidMan.Init(), 0);
    EXPECT_EQ(gVidMan.GetTrackScene(), nullptr);
}

} // namespace
} // namespace qorv
