// The special-effects file's terrain table: which blocks a track includes, the material
// keywords with their numbers and track variables, and how sections end.
#include "app/effects/SpecialFX.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

using qorv::SpecialFX;
using qorv::TerrainMaterial;

class SpecialFXFileTest : public testing::Test
{
protected:
    // Loads the text as the track "Eastmoor" would; false when the file cannot be opened.
    bool Load(const std::string& text, const char* description = "Eastmoor")
    {
        return mEffects.LoadFile(mDir.Write("specialfx.tec", text).c_str(), description);
    }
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
        ASSERT_TRUE(Load(std::string("[TRACKVARS]\nGRIP=0.5\n+0.5=0.25\nGRIP=0.75\n\n[FEEDBACK]\n") +
                         "MATERIALS=\"ROAD\"\n" + c.lines + "\n"))
            << c.lines;
        ASSERT_EQ(1, mEffects.GetNumTerrains()) << c.lines;
        EXPECT_FLOAT_EQ(c.dry, Terrain(0).mDryGrip) << c.lines;
        EXPECT_NEAR(c.wetLoss, Terrain(0).mWetGripLoss, 1e-6) << c.lines;
        EXPECT_NEAR(c.bumpFrequency, Terrain(0).mBumpFrequency, 1e-5) << c.lines;
    }
}

TEST_F(SpecialFXFileTest, TheSampleFileGivesTheGroundsTerrains)
{
    ASSERT_TRUE(
        mEffects.LoadFile(CHICANE_SOURCE_DIR "/content/GameData/Locations/specialfx.tec", "Eastmoor"));
    ASSERT_EQ(4, mEffects.GetNumTerrains());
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
    EXPECT_EQ(-1, mEffects.FindTerrain("WATER"));
}

TEST_F(SpecialFXFileTest, PatternsAreCleanedAndTheFirstMatchWins)
{
    ASSERT_TRUE(Load("[FEEDBACK]\nMATERIALS=\"asph alt ,, kerb ,\"\nDRY=1\n\n"
                     "[FEEDBACK]\nMATERIALS=\"ASPHALT_WET,GRASS\"\nDRY=0.5\n"));
    ASSERT_EQ(2, mEffects.GetNumTerrains());
    EXPECT_STREQ("ASPHALT,KERB", Terrain(0).mPatterns.c_str());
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
    EXPECT_FLOAT_EQ(0.3f, Terrain(0).mDryGrip);
    EXPECT_FLOAT_EQ(0.0f, Terrain(0).mResistance);
    EXPECT_FALSE(mEffects.LoadFile((mDir / "missing.tec").c_str(), "Eastmoor"));
    EXPECT_EQ(0, mEffects.GetNumTerrains());
}

} // namespace
