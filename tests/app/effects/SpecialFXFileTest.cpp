// The special-effects file's terrain table: which blocks a track includes, the material
// keywords with their numbers and track variables, and how sections end.
#include "app/core/Config.h"
#include "app/effects/LensFlare.h"
#include "app/effects/SpecialFX.h"
#include "app/player/GameDatabase.h"
#include "app/support/LifeCycleTrace.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

using namespace qorv;

// GoogleTest builds a new fixture for each test, so mEffects starts fresh every time. Within one
// test, each Load writes the same file name and reads it into the same object, which lets a test
// see what a second file replaces and what it leaves. Settings held in globals are not reset by a
// new fixture.
class SpecialFXFileTest : public testing::Test
{
protected:
    // Loads the text as the track "Eastmoor" would; false when the file cannot be opened.
    bool Load(const std::string& text, const char* description = "Eastmoor")
    {
        // The path is a temporary that lives until the end of this statement, so the pointer is
        // good only for the length of the LoadFile call.
        return mEffects.LoadFile(mDir.Write("specialfx.tec", text).c_str(), description);
    }
    // The pointer is dereferenced unchecked, so the index must be known to exist. FindTerrain
    // gives -1 when nothing matches, and that must not be passed on to here.
    const TerrainMaterial& Terrain(int32_t index) { return *mEffects.GetTerrain(index); }

    test::TempDir mDir;
    SpecialFX mEffects;
};

TEST_F(SpecialFXFileTest, MaterialKeywords)
{
    struct Case
    {
        const char* lines;
        float dry;
        float wetLoss;
        float bumpFrequency;
    };
    // The wet loss is dry minus wet: 1.0 - 0.8 = 0.2, and without WET it equals the dry value. The
    // bump frequency is 2 pi over the wavelength, so 2 gives 3.14. A wavelength of 0.1 gives 15.7,
    // which is 2 pi / 0.4, so short waves are raised to 0.4, while the default of 62.8 lies beyond
    // that limit. GRIP is defined twice and the later 0.75 counts.
    const Case cases[] = {
        {"DRY=1.0 WET=0.8", 1.0f, 0.2f, 62.831852f},
        {"DRY=1.0", 1.0f, 1.0f, 62.831852f},
        // A later DRY sets the loss again.
        {"WET=0.8\nDRY=0.9", 0.9f, 0.9f, 62.831852f},
        {"DRY=(0.7) BUMPWAVELEN=0.1", 0.7f, 0.7f, 15.707963f},
        {"DRY=.5 BUMPWAVELEN=2", 0.5f, 0.5f, 3.1415927f},
        {"DRY=-0.5", -0.5f, -0.5f, 62.831852f},
        // Not a number: the track variable of that name.
        {"DRY=+0.5", 0.25f, 0.25f, 62.831852f},
        {"DRY=GRIP WET=GRIP", 0.75f, 0.0f, 62.831852f},
    };
    for (const Case& c : cases)
    {
        // The variables stand in a section of their own before the material, closed by an empty
        // line. Every case shares them, including the one that is oddly named +0.5.
        ASSERT_TRUE(Load(std::string("[TRACKVARS]\nGRIP=0.5\n+0.5=0.25\nGRIP=0.75\n\n[FEEDBACK]\n") +
                         "MATERIALS=\"ROAD\"\n" + c.lines + "\n"))
            << c.lines;
        ASSERT_EQ(1, mEffects.GetNumTerrains()) << c.lines;
        EXPECT_FLOAT_EQ(c.dry, Terrain(0).mDryGrip) << c.lines;
        // The loss is the difference of two floats, so it is compared with a tolerance and not
        // digit for digit.
        EXPECT_NEAR(c.wetLoss, Terrain(0).mWetGripLoss, 1e-6) << c.lines;
        EXPECT_NEAR(c.bumpFrequency, Terrain(0).mBumpFrequency, 1e-5) << c.lines;
    }
}

TEST_F(SpecialFXFileTest, AnUnknownTrackVariableIsReportedAndLeavesTheValue)
{
    // The trace has to be running before the load, since the same message is expected in two
    // places: on stderr with file and line, and in the trace without them.
    ASSERT_TRUE(test::TraceCapture::Start());
    test::BoxProbe boxes;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Load("[TRACKVARS]\nGRIP=0.5\n\n[FEEDBACK]\nMATERIALS=\"ROAD\"\nDRY=0.9 WET=SLIPPERY\n"));
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string trace = test::TraceCapture::Take();
    EXPECT_EQ(0u, boxes.Count());
    EXPECT_NE(said.find("specialfx.tec\", line 6: could not find track variable \"SLIPPERY\" referenced with keyword "
                        "\"WET\"; the value is left as it was"),
              std::string::npos)
        << said;
    EXPECT_NE(trace.find("Could not find track variable \"SLIPPERY\" referenced with keyword \"WET\""),
              std::string::npos)
        << trace;
    ASSERT_EQ(1, mEffects.GetNumTerrains());
    EXPECT_FLOAT_EQ(0.9f, Terrain(0).mDryGrip);
    // DRY had already set the loss to 0.9, and the failed WET leaves it there. Had the unknown
    // name been read as 0, the result would look the same, so it is the message above that shows
    // the difference.
    EXPECT_FLOAT_EQ(0.9f, Terrain(0).mWetGripLoss);
}

TEST_F(SpecialFXFileTest, TheSampleFileGivesTheGroundsTerrains)
{
    ASSERT_TRUE(
        mEffects.LoadFile(CHICANE_SOURCE_DIR "/content/GameData/Locations/specialfx.tec", "Eastmoor"));
    ASSERT_EQ(4, mEffects.GetNumTerrains());
    // The result of the lookup goes straight into Terrain, so the sample file must keep a pattern
    // that matches KERB_RED. The numbers that follow are that file's content and have to be
    // changed together with it.
    const TerrainMaterial& road = Terrain(mEffects.FindTerrain("KERB_RED"));
    EXPECT_EQ(0, mEffects.FindTerrain("asphalt"));
    EXPECT_FLOAT_EQ(1.0f, road.mDryGrip);
    EXPECT_NEAR(0.2f, road.mWetGripLoss, 1e-6);
    EXPECT_EQ(1, road.mLegal);
    EXPECT_TRUE(road.mSparks);
    EXPECT_FALSE(road.mWallSkids);
    EXPECT_EQ(23, road.mRoadNoiseSound);
    EXPECT_EQ(40, road.mSkidSound);
    EXPECT_EQ(46, road.mImpactSound);
    EXPECT_FLOAT_EQ(0.0005f, road.mBumpAmplitude);
    EXPECT_FLOAT_EQ(0.6f, Terrain(1).mDryGrip);
    EXPECT_EQ(51, Terrain(1).mImpactSound);
    EXPECT_FLOAT_EQ(0.05f, Terrain(mEffects.FindTerrain("GRAVEL_TRAP")).mSink);
    EXPECT_FLOAT_EQ(0.0f, Terrain(mEffects.FindTerrain("WALL")).mDryGrip);
    // A name that no pattern matches gives -1 and not some default terrain.
    EXPECT_EQ(-1, mEffects.FindTerrain("WATER"));
}

TEST_F(SpecialFXFileTest, PatternsAreCleanedAndTheFirstMatchWins)
{
    ASSERT_TRUE(Load("[FEEDBACK]\nMATERIALS=\"asph alt ,, kerb ,\"\nDRY=1\n\n"
                     "[FEEDBACK]\nMATERIALS=\"ASPHALT_WET,GRASS\"\nDRY=0.5\n"));
    ASSERT_EQ(2, mEffects.GetNumTerrains());
    // Spaces are removed even inside a name, letters become upper case, and the empty entries
    // between and after commas disappear.
    EXPECT_STREQ("ASPHALT,KERB", Terrain(0).mPatterns.c_str());
    // A pattern also matches longer names, so ASPHALT in the first block takes asphalt_wet
    // although the second block spells out that very name. More specific patterns therefore have
    // to stand earlier in the file.
    EXPECT_EQ(0, mEffects.FindTerrain("asphalt_wet"));
    EXPECT_EQ(1, mEffects.FindTerrain("Grass01"));
}

TEST_F(SpecialFXFileTest, WhichBlocksATrackIncludes)
{
    struct Case
    {
        const char* line;
        bool included;
    };
    // Names are separated by a slash and compared without regard to case. When a block both
    // includes and excludes the track, the exclusion wins.
    const Case cases[] = {
        {"", true},
        {"INCLUDETRACKS=EASTMOOR/WESTFIELD", true},
        {"INCLUDETRACKS=WESTFIELD", false},
        // Only the text before a comma counts.
        {"INCLUDETRACKS=WESTFIELD,EASTMOOR", false},
        {"EXCLUDETRACKS=eastmoor", false},
        {"EXCLUDETRACKS=WESTFIELD", true},
        {"INCLUDETRACKS=EASTMOOR EXCLUDETRACKS=EASTMOOR", false},
    };
    for (const Case& c : cases)
    {
        // The second block has no track condition and is always kept. It shows that dropping the
        // first block does not disturb the reading of the next one.
        ASSERT_TRUE(Load(std::string("[FEEDBACK]\nMATERIALS=\"A\"\nDRY=0.1\n") + c.line +
                         "\n\n[FEEDBACK]\nMATERIALS=\"B\"\nDRY=0.2\n"))
            << c.line;
        ASSERT_EQ(c.included ? 2 : 1, mEffects.GetNumTerrains()) << c.line;
        // The blocks that remain keep their own keywords.
        EXPECT_FLOAT_EQ(0.2f, Terrain(mEffects.GetNumTerrains() - 1).mDryGrip) << c.line;
    }
}

TEST_F(SpecialFXFileTest, SectionsEndAtAnEmptyLine)
{
    // Lines after the empty line belong to no section; a long variable line defines nothing;
    // the last section runs to the end of the file without an empty line.
    ASSERT_TRUE(Load("[TRACKVARS]\nG=0.3\nAVERYLONGNAMEOFAVARIABLEHERE=0.9\n\nG=0.4\n"
                     "// a comment\n[FEEDBACK] road\n// inside\nMATERIALS=\"ROAD\"\nDRY=G\n"
                     "RESISTANCE=0.2}"));
    ASSERT_EQ(1, mEffects.GetNumTerrains());
    // G is 0.3 because the later G=0.4 stands after the empty line, outside any section. The value
    // 0.2} is not taken as 0.2, so the resistance stays at 0.
    EXPECT_FLOAT_EQ(0.3f, Terrain(0).mDryGrip);
    EXPECT_FLOAT_EQ(0.0f, Terrain(0).mResistance);
    EXPECT_FALSE(mEffects.LoadFile((mDir / "missing.tec").c_str(), "Eastmoor"));
    // A load that fails to open its file still clears the table, so terrains of the previous file
    // are not left behind.
    EXPECT_EQ(0, mEffects.GetNumTerrains());
}

TEST_F(SpecialFXFileTest, ReactionsAreSharedAndCounted)
{
    const std::string skid = "REACTION=SKID MAX=16 TEX=skid COLOR=0xFF202020\n";
    ASSERT_TRUE(Load("[FEEDBACK]\nMATERIALS=\"ROAD\"\nDRY=1\n" + skid +
                     // Only MAX differs: the first line's count stays.
                     "REACTION=SKID MAX=99 TEX=skid COLOR=FF202020\n"
                     // After that dropped duplicate, a line without MAX has no particles.
                     "REACTION=DUST TEX=dust\n\n"
                     "[FEEDBACK]\nMATERIALS=\"KERB\"\nDRY=1\n" +
                     skid +
                     "\n[LOOSE]\nREACTION=RAIN MAX=64\n" + skid));
    // SKID appears four times in the text but is stored once, so the list holds SKID, DUST and
    // RAIN in the order of their first appearance. Colour spellings with and without 0x count as
    // equal.
    ASSERT_EQ(3, mEffects.GetNumReactions());
    Reaction* shared = mEffects.GetReaction(0);
    EXPECT_EQ(16, shared->mNumEffects);
    EXPECT_EQ(RT_DUST, mEffects.GetReaction(1)->mType);
    EXPECT_EQ(0, mEffects.GetReaction(1)->mNumEffects);
    EXPECT_EQ(RT_RAIN, mEffects.GetReaction(2)->mType);
    EXPECT_EQ(2, mEffects.GetReaction(2)->mIndex);
    EXPECT_EQ(nullptr, mEffects.GetReaction(3));
    // Sharing does not shorten a material's own list: the duplicate SKID line still takes a slot,
    // and its entry points to the same reaction as the first.
    ASSERT_EQ(3, Terrain(0).mReactionSet.mNumReactions);
    EXPECT_EQ(shared, Terrain(0).mReactionSet.mReactions[0]);
    EXPECT_EQ(shared, Terrain(0).mReactionSet.mReactions[1]);
    ASSERT_EQ(1, Terrain(1).mReactionSet.mNumReactions);
    EXPECT_EQ(shared, Terrain(1).mReactionSet.mReactions[0]);
    EXPECT_TRUE(Terrain(1).HasReaction(RT_SKID));
    EXPECT_FALSE(Terrain(1).HasReaction(RT_DUST));
}

TEST_F(SpecialFXFileTest, FaultyReactionLinesAreLeftOut)
{
    test::BoxProbe probe;
    std::string block = "[FEEDBACK]\nMATERIALS=\"ROAD\"\nREACTION=FOG MAX=3\n";
    for (int i = 1; i <= 9; ++i)
        block += "REACTION=SKID MAX=4 DURATION=" + std::to_string(i) + "\n";
    // An excluded block's reactions are neither counted nor read.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Load(block + "\n[FEEDBACK]\nEXCLUDETRACKS=EASTMOOR\nREACTION=DUST MAX=5\n"));
    const std::string said = testing::internal::GetCapturedStderr();
    // The unknown type and the ninth reaction of the material: each said once with its line.
    EXPECT_EQ(0u, probe.Count());
    EXPECT_NE(said.find("\", line 3: unrecognized reaction \"FOG\"; the line is left out"), std::string::npos) << said;
    EXPECT_NE(said.find("\", line 12: a terrain material has more than 8 reactions; this one is left out"),
              std::string::npos)
        << said;
    EXPECT_EQ(8, Terrain(0).mReactionSet.mNumReactions);
    // The limit of 8 belongs to the material and not to the file: the ninth SKID is missing from
    // the material's set but still counted in the overall list. FOG and the excluded DUST are in
    // neither.
    EXPECT_EQ(9, mEffects.GetNumReactions());
    for (int32_t i = 0; i < mEffects.GetNumReactions(); ++i)
        EXPECT_EQ(RT_SKID, mEffects.GetReaction(i)->mType);
}

TEST_F(SpecialFXFileTest, TheLooseSectionNamesTheParticleFolder)
{
    ASSERT_TRUE(Load("[LOOSE]\nREACTION=SPARK MAX=2\n"));
    // Without a SEARCHPATH key the folder is put together from the season and vehicle folders of
    // the configuration.
    EXPECT_EQ(std::string(gConfig.GetFolder(CONFIG_SEASONDIR)) + gConfig.GetFolder(CONFIG_VEHICLESDIR),
              mEffects.GetParticleSearchPath());
    ASSERT_TRUE(Load("[LOOSE]\nREACTION=SPARK MAX=2\nSEARCHPATH=GameData\\Particles\\,x\n"));
    // The path is turned to upper case and cut at the comma, and its closing backslash is kept.
    EXPECT_EQ("GAMEDATA\\PARTICLES\\", mEffects.GetParticleSearchPath());
}

TEST_F(SpecialFXFileTest, SettingsKeepTheLastFilesValues)
{
    // Quoted texture names keep their case, while the unquoted sun comes out as SUN. Each TEXTURE
    // key starts a new flare element, and the SCALE after it applies to that element.
    ASSERT_TRUE(Load("[RAINSCREEN]\nFrequency=(50) Size=0.05\n\n[DIRTSCREEN]\nSize=0.07\nDirtTexture=\"Dirt.bmp\"\n\n"
                     "[STONECHIPS]\nMaxDistance=30 WindowCrackMaxVisible=5\nWindowCrackTexture=\"Crack.bmp\"\n\n"
                     "[LENSFLARE]\nTEXTURE=sun SCALE=0.5\nTEXTURE=ring\n"));
    EXPECT_EQ(50, gRainScreenSettings.frequency);
    EXPECT_FLOAT_EQ(0.05f, gRainScreenSettings.size);
    EXPECT_FLOAT_EQ(0.07f, gDirtScreenSettings.size);
    EXPECT_STREQ("Dirt.bmp", gDirtScreenSettings.texture);
    EXPECT_FLOAT_EQ(30.0f, mEffects.mStoneChips.maxDistance);
    EXPECT_EQ(5, gWindowCrackSettings.maxVisible);
    EXPECT_STREQ("Crack.bmp", gWindowCrackSettings.texture);
    ASSERT_EQ(2, gLensFlare.GetElementCount());
    EXPECT_STREQ("SUN", gLensFlare.GetTextureName(gLensFlare.GetElement(0).texture));
    EXPECT_FLOAT_EQ(0.5f, gLensFlare.GetElement(0).scale);

    // A later file without the sections leaves them.
    ASSERT_TRUE(Load("[RAINSCREEN]\nMaxRaindrops=10\n"));
    // Settings are replaced key by key and not section by section: this file has a RAINSCREEN
    // section, yet the frequency it does not mention remains at 50.
    EXPECT_EQ(50, gRainScreenSettings.frequency);
    EXPECT_EQ(10, gRainScreenSettings.maxRaindrops);
    EXPECT_FLOAT_EQ(0.3f, gRainScreenSettings.sizeVariation);
    EXPECT_STREQ("Dirt.bmp", gDirtScreenSettings.texture);
    EXPECT_FLOAT_EQ(30.0f, mEffects.mStoneChips.maxDistance);
    EXPECT_FLOAT_EQ(45.0f, mEffects.mStoneChips.maxAngleInDegrees);

    // A drop frequency of 0 or less and pools of fewer than one keep what they had.
    ASSERT_TRUE(Load("[RAINSCREEN]\nFrequency=0 MaxRaindrops=-4\n\n[DIRTSCREEN]\nMaxSpots=0\n\n"
                     "[STONECHIPS]\nWindowCrackMaxVisible=0\n"));
    EXPECT_EQ(50, gRainScreenSettings.frequency);
    EXPECT_EQ(10, gRainScreenSettings.maxRaindrops);
    // No text in this test gives a valid MaxSpots, so the 100 is the value from before the first
    // load.
    EXPECT_EQ(100, gDirtScreenSettings.maxSpots);
    EXPECT_EQ(5, gWindowCrackSettings.maxVisible);
}

TEST_F(SpecialFXFileTest, ASeasonRaceValueWinsOverEveryDefinition)
{
    // The value is found by path: SeasonRaces, then the track's name, then the variable's name.
    // Each node takes its parent as the last argument, so the parents have to be added first.
    DataNode* races = gGameDatabase.AddNode("SeasonRaces", nullptr, nullptr, nullptr);
    DataNode* track = gGameDatabase.AddNode("Eastmoor", nullptr, nullptr, races);
    gGameDatabase.AddNode("GRIP", "0.55", nullptr, track);
    ASSERT_TRUE(Load("[TRACKVARS]\nGRIP=0.5\n\n[FEEDBACK]\nMATERIALS=\"ROAD\"\nDRY=GRIP\n\n"
                     "[TRACKVARS]\nGRIP=0.75\n"));
    // Neither 0.5 nor 0.75 is used, so the database value holds against definitions both before
    // and after the block that reads it.
    EXPECT_FLOAT_EQ(0.55f, Terrain(0).mDryGrip);
    // Another track's file keeps its own value.
    ASSERT_TRUE(Load("[TRACKVARS]\nGRIP=0.5\n\n[FEEDBACK]\nMATERIALS=\"ROAD\"\nDRY=GRIP\n", "Westfield"));
    EXPECT_FLOAT_EQ(0.5f, Terrain(0).mDryGrip);
}

TEST_F(SpecialFXFileTest, TooManyMaterialBlocksAreRefused)
{
    std::string text;
    for (int i = 0; i < SpecialFX::kMaxFeedbackBlocks; ++i)
        text += "[FEEDBACK]\nMATERIALS=\"M" + std::to_string(i) + "\"\nDRY=1\n\n";
    ASSERT_TRUE(Load(text));
    EXPECT_EQ(SpecialFX::kMaxFeedbackBlocks, mEffects.GetNumTerrains());
    // One block over the limit refuses the whole file. The table filled by the load just before is
    // emptied as well, so a refused file leaves neither its own entries nor the old ones.
    EXPECT_FALSE(Load(text + "[FEEDBACK]\nMATERIALS=\"LAST\"\nDRY=1\n"));
    EXPECT_EQ(0, mEffects.GetNumTerrains());
    EXPECT_EQ(0, mEffects.GetNumReactions());
}

TEST_F(SpecialFXFileTest, TheSampleFileHasEveryReactionType)
{
    test::BoxProbe probe;
    ASSERT_TRUE(mEffects.LoadFile(CHICANE_SOURCE_DIR "/content/GameData/Locations/specialfx.tec", "Eastmoor"));
    EXPECT_EQ(0u, probe.Count()) << probe.LastText();
    bool seen[RT_MAXIMUM] = {};
    for (int32_t i = 0; i < mEffects.GetNumReactions(); ++i)
        seen[mEffects.GetReaction(i)->mType] = true;
    // Types number from 0 without gaps and index kReactionTypes directly. A type added to the enum
    // fails here until the sample file has a line for it.
    for (int32_t type = 0; type < RT_MAXIMUM; ++type)
        EXPECT_TRUE(seen[type]) << kReactionTypes[type].keyword;
    // Grass and gravel share their dust and soft skids.
    const ReactionSet& grass = Terrain(mEffects.FindTerrain("GRASS")).mReactionSet;
    const ReactionSet& gravel = Terrain(mEffects.FindTerrain("GRAVEL")).mReactionSet;
    ASSERT_EQ(2, grass.mNumReactions);
    // The pointers are compared, so the reaction lines of both blocks have to stay equal in every
    // value that IsSame looks at. A change to just one of them splits the reaction in two.
    EXPECT_EQ(grass.mReactions[0], gravel.mReactions[0]);
    EXPECT_EQ(grass.mReactions[1], gravel.mReactions[1]);
    // The first material is already at the limit of 8, so another reaction line for it in the
    // sample file would be reported and left out.
    EXPECT_EQ(8, Terrain(0).mReactionSet.mNumReactions);
    EXPECT_GT(gLensFlare.GetElementCount(), 0);
}

} // namespace
