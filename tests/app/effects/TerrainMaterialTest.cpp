// Terrain materials: their SOUND values and the link every engine material gets to its terrain.
#include "app/effects/SpecialFX.h"
#include "app/effects/TrackVariable.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/util/FileLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace qorv;

// Checks that a SOUND line parsed into a terrain material yields its three sound numbers, and that
// binding links materials of the global library to terrains by name. Each parse case uses a fresh
// material, so no value carries over. Binding comes after the terrains are set, and its result is
// read from user value 0 of each engine material.
TEST(TerrainMaterial, SoundValues)
{
    struct Case
    {
        const char* line;
        int32_t roadNoise;
        int32_t skid;
        int32_t impact;
    };
    const Case cases[] = {
        {"SOUND=DRY", 23, 40, 46},       {"SOUND=wet", 24, 41, 46},       {"SOUND=DIRT", 26, 43, 51},
        {"SOUND=GRASS", 25, 42, 51},     {"SOUND=GRAVEL", 27, 44, 51},    {"SOUND=RUMBLE", 28, 40, 46},
        {"SOUND=TIREWALL", 51, 51, 51},  {"SOUND=SOLIDWALL", 46, 46, 46}, {"SOUND=GUARDRAIL", 46, 46, 46},
        {"SOUND=GRAVEL,DRY", 27, 44, 51},
    };
    const TrackVariables variables;
    for (const Case& c : cases)
    {
        FileLine line;
        line.SetLine(c.line);
        line.ProcessStr();
        TerrainMaterial material;
        material.ParseLine(line, variables);
        EXPECT_EQ(c.roadNoise, material.mRoadNoiseSound) << c.line;
        EXPECT_EQ(c.skid, material.mSkidSound) << c.line;
        EXPECT_EQ(c.impact, material.mImpactSound) << c.line;
    }
}

TEST(TerrainMaterial, EngineMaterialsAreLinkedToTheFirstMatchingTerrain)
{
    // ASPHALT_WET fits a pattern of both terrains. The first terrain is expected to win, although
    // the second one spells the whole name, so the order of the terrains matters. The name grass01
    // finds GRASS, so case and a trailing number do not prevent a match.
    std::vector<TerrainMaterial> terrains(2);
    terrains[0].SetPatterns("ASPHALT,KERB");
    terrains[1].SetPatterns("ASPHALT_WET,GRASS");
    SpecialFX effects;
    effects.SetTerrains(std::move(terrains));

    const char* const names[] = {"ASPHALT_WET", "grass01", "Wall", "KERB_RED"};
    std::vector<zelkMaterial*> materials;
    for (const char* name : names)
        materials.push_back(gMaterialLibrary.GetMaterial(name));
    // A link left from an earlier track is replaced, also by null.
    materials[2]->SetUserValue(0, materials[2]);
    effects.BindEngineMaterials();

    EXPECT_EQ(effects.GetTerrain(0), materials[0]->GetUserValue(0));
    EXPECT_EQ(effects.GetTerrain(1), materials[1]->GetUserValue(0));
    EXPECT_EQ(nullptr, materials[2]->GetUserValue(0));
    EXPECT_EQ(effects.GetTerrain(0), materials[3]->GetUserValue(0));
    // The library outlives this test, so each GetMaterial above is paired with a release.
    for (zelkMaterial* material : materials)
        gMaterialLibrary.ReleaseMaterial(material);
}

} // namespace
