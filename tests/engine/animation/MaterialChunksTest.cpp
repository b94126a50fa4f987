// The material chunks: standard and effect materials numbered together, layers only on a
// standard material, the map types' layer types and fixed text fields.
#include "SkeletonFixtures.h"

#include "engine/animation/SkeletonChunks.h"

#include <gtest/gtest.h>

namespace
{

using test::ChunkBody;

TEST(MaterialChunksTest, MaterialsAreNumberedInFileOrderAndOnlyAStandardOneTakesALayer)
{
    const ActorData fixture = test::FixtureActor();
    MaterialLayerData layer = fixture.materials[0].layers[0];
    SkeletonFileWriter writer(true);
    writer.WriteStandardMaterial(fixture.materials[0], 2);
    writer.WriteFXMaterial(fixture.materials[1], 1);
    writer.WriteStandardMaterial(fixture.materials[2], 5);
    layer.texture = "refused.tga";
    writer.WriteMaterialLayer(1, layer, 3);
    layer.texture = "cloth.tga";
    layer.mapType = 4;
    writer.WriteMaterialLayer(2, layer, 4);
    layer.texture = "old.tga";
    layer.mapType = 12;
    writer.WriteMaterialLayer(2, layer, 1);
    // A layer of a material not read ends the reading.
    writer.WriteMaterialLayer(3, layer, 2);
    writer.WriteStandardMaterial(fixture.materials[0], 3);
    test::LoggedReader read;
    const std::unique_ptr<ActorData> actor = read.Actor(writer.Bytes());
    ASSERT_NE(nullptr, actor);
    ASSERT_EQ(3u, actor->materials.size());
    EXPECT_EQ("Skin", actor->materials[0].name);
    EXPECT_EQ(MATERIAL_FX, actor->materials[1].kind);
    EXPECT_EQ("Cloth", actor->materials[2].name);
    EXPECT_TRUE(actor->materials[1].layers.empty());
    EXPECT_TRUE(read.HasProblem("Material layer 'refused.tga' is for the effect material 'Eyes' (number 1)"));
    EXPECT_TRUE(read.HasProblem("is for material 3, but 3 materials were read"));
    const std::vector<MaterialLayerData>& layers = actor->materials[2].layers;
    ASSERT_EQ(2u, layers.size());
    EXPECT_EQ("cloth.tga", layers[0].texture);
    EXPECT_EQ(10, layers[0].layerType);
    EXPECT_FLOAT_EQ(0.25f, layers[0].uOffset);
    // Version 1 has no offsets, tilings or rotation.
    EXPECT_EQ(0, layers[1].layerType);
    EXPECT_EQ(12, layers[1].mapType);
    EXPECT_FLOAT_EQ(0.0f, layers[1].uOffset);
    EXPECT_FLOAT_EQ(0.0f, layers[1].vOffset);
    EXPECT_FLOAT_EQ(1.0f, layers[1].uTiling);
    EXPECT_FLOAT_EQ(1.0f, layers[1].vTiling);
    EXPECT_FLOAT_EQ(0.0f, layers[1].rotation);
    // The shader file is kept from version 5 only; every colour's alpha is 1.
    EXPECT_EQ("", actor->materials[0].shaderFile);
    EXPECT_FLOAT_EQ(1.0f, actor->materials[2].ambient.a);
}

TEST(MaterialChunksTest, MapTypesGiveTheRuntimesLayerTypes)
{
    const int32_t expected[] = {1, 2, 3, 5, 10, 11, 4, 6, 12, 7, 8, 9, 0};
    for (int32_t mapType = 0; mapType <= 12; ++mapType)
        EXPECT_EQ(expected[mapType], LayerTypeOfMapType(mapType)) << mapType;
    EXPECT_EQ(0, LayerTypeOfMapType(-1));
    EXPECT_EQ(0, LayerTypeOfMapType(127));
}

TEST(MaterialChunksTest, FixedTextsWithoutTheirEndAreCutAndNegativeParameterCountsReadNone)
{
    SkeletonFileWriter writer(true);
    // Version 1: a name of 40 bytes without a NUL, the colour block, 22 bytes not read.
    writer.WriteChunk(
        SKELETON_CHUNK_STANDARDMATERIAL, 1,
        ChunkBody().Bytes(std::vector<uint8_t>(40, 'n')).Bytes(std::vector<uint8_t>(88, 0)).bytes);
    // Version 2 of an effect material: counts of -1 read no parameter.
    writer.WriteChunk(
        SKELETON_CHUNK_FXMATERIAL, 2,
        ChunkBody().Int(-1).Int(-5).Int(0).Int(-1).Int(4).Bytes({'G', 'l', 'o', 'w'}).Int(0).bytes);
    writer.WriteStandardMaterial(test::FixtureActor().materials[2], 4);
    test::LoggedReader read;
    const std::unique_ptr<ActorData> actor = read.Actor(writer.Bytes());
    ASSERT_NE(nullptr, actor);
    ASSERT_EQ(3u, actor->materials.size());
    EXPECT_EQ(std::string(39, 'n'), actor->materials[0].name);
    EXPECT_EQ("Glow", actor->materials[1].name);
    EXPECT_TRUE(actor->materials[1].intParameters.empty());
    EXPECT_TRUE(actor->materials[1].floatParameters.empty());
    EXPECT_EQ("Cloth", actor->materials[2].name);
    EXPECT_TRUE(read.problems.empty()) << read.problems.front();
}

} // namespace
