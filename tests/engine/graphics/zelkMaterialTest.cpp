/*
 * Checks zelkMaterial and zelkTextureStage on their own, from stage allocation and shader levels
 * to combine presets, mip modes, colours and user values, and finally the colours a material takes
 * on under a light. Most tests drive setters with in-range and out-of-range arguments and read the
 * result back through getters or public fields. Only the lighting test needs the engine running,
 * as it takes its ambient colour and its light from a real scene.
 */
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkLight.h"
#include "engine/graphics/zelkMaterial.h"
#include "engine/graphics/zelkScene.h"
#include "support/EngineOnDevice.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

namespace
{

std::string MaterialLastError()
{
    char text[ZELK_LAST_ERROR_SIZE] = {};
    ZelkGetLastError(nullptr, nullptr, text);
    return text;
}

TEST(zelkMaterial, StagesAreAllocatedOnceAndAtMostSixteen)
{
    zelkMaterial material("road");
    EXPECT_STREQ(material.GetName(), "ROAD");
    EXPECT_EQ(material.mFlags, ZELK_MATERIAL_NEW_FLAGS);
    // Sixteen is the limit, and a refused request leaves the material without stages instead of
    // giving it fewer.
    EXPECT_EQ(material.AllocateStages(17), -1);
    EXPECT_EQ(MaterialLastError(), "Too many textures stages specified for material ROAD");
    EXPECT_EQ(material.GetTotalStageCount(), 0);

    ASSERT_EQ(material.AllocateStages(16), 0);
    EXPECT_NE(material.GetTextureStage(15), nullptr);
    EXPECT_EQ(material.GetTextureStage(16), nullptr);
    EXPECT_EQ(material.GetTextureStage(-1), nullptr);
    EXPECT_EQ(material.AllocateStages(2), -1);
    EXPECT_EQ(MaterialLastError(), "Number of textures stages already set for material ROAD");
    EXPECT_EQ(material.GetTotalStageCount(), 16);

    // Asking for zero drops the existing stages, which is what makes a new allocation possible.
    // Pointers from GetTextureStage must not be used after it.
    EXPECT_EQ(material.AllocateStages(0), 0);
    EXPECT_EQ(material.GetTextureStage(0), nullptr);
    ASSERT_EQ(material.AllocateStages(2), 0);
    const zelkTextureStage& stage = *material.GetTextureStage(1);
    EXPECT_EQ(stage.mFrameCount, 1);
    EXPECT_EQ(stage.mMipLevels, 1);
    EXPECT_EQ(stage.mStageType, 1);
    EXPECT_EQ(stage.mStageOp, 1);
    EXPECT_EQ(stage.mFactorColor, 0xFFFFFFFFu);
    EXPECT_EQ(stage.mSamplerSwitch[0], 1);
}

TEST(zelkMaterial, LevelShaderReachesTheLevelAndEveryHigherOne)
{
    struct Case
    {
        int32_t level;
        int32_t expected[3];
    };
    // Level 0 fills all three levels and level 4, above the highest, fills none.
    const Case cases[] = {{1, {7, 7, 7}}, {2, {0, 7, 7}}, {3, {0, 0, 7}}, {4, {0, 0, 0}}, {0, {7, 7, 7}}};
    for (const Case& c : cases)
    {
        zelkMaterial material("M");
        material.SetLevelShader(7, c.level);
        for (int32_t level = 1; level <= 3; ++level)
            EXPECT_EQ(material.GetLevelShader(level), c.expected[level - 1]) << c.level << " " << level;
    }
    zelkMaterial material("M");
    material.mShaderLevel = 2;
    material.SetLevelShader(5, 3);
    // Setting a low level also overwrites the higher ones, so the 5 given to level 3 is replaced
    // by 4. Callers who want different shaders per level must set them in rising order.
    material.SetLevelShader(4, 2);
    // Level 0 stands for the current one, mShaderLevel, which is 2 here.
    EXPECT_EQ(material.GetLevelShader(0), 4);
    material.SetFirstStage(ZELK_CURRENT_LEVEL, 3);
    // There is no level 7: the setter ignores it and the getter answers 0.
    material.SetStageCount(7, 9);
    EXPECT_EQ(material.GetFirstStage(2), 3);
    EXPECT_EQ(material.GetStageCount(7), 0);
    EXPECT_EQ(material.GetShaderName(0), nullptr);
}

TEST(zelkTextureStage, CombinePresetsFollowTypeAndOp)
{
    struct Case
    {
        int32_t type;
        int32_t op;
        int32_t color;
        int32_t alpha;
    };
    // Presets start at (-1, -1): combinations without a row keep them.
    const Case cases[] = {
        {2, 7, 13, 2},  {3, 1, 2, 2},   {4, 2, 8, 7},   {11, 5, 17, 7}, {4, 3, -1, -1}, {12, 4, 8, 1},
        {15, 5, 17, 2}, {15, 6, 14, 6}, {15, 1, -1, -1}, {1, 1, 1, 3},  {9, 2, 2, 7},   {1, 5, 17, 2},
        {1, 8, 1, 2},   {1, 3, 4, 2},   {1, 6, 4, 2},   {1, 0, 4, 2},   {1, 9, 4, 2},   {1, 4, -1, -1},
        {99, 7, -1, -1},
    };
    for (const Case& c : cases)
    {
        zelkTextureStage stage;
        stage.mStageType = c.type;
        stage.mStageOp = c.op;
        // Preset to a value no row yields, so that an untouched field can be told from a written
        // one.
        stage.mState.colorPreset = stage.mState.alphaPreset = -1;
        stage.BuildCombineState();
        EXPECT_EQ(stage.mState.colorPreset, c.color) << c.type << "/" << c.op;
        EXPECT_EQ(stage.mState.alphaPreset, c.alpha) << c.type << "/" << c.op;
        // The state counts as built even for a pair without a row, such as 4/3.
        EXPECT_EQ(stage.mState.built, 1);
    }
}

TEST(zelkTextureStage, MipModeAlphaReferenceAndFactor)
{
    struct MipCase
    {
        uint32_t mode;
        int32_t levels;
        uint32_t flags;
        int32_t mipLevels;
    };
    // Mode 8 with 0 levels means -1, while mode 4 or 8 with a number keeps that number. Anything
    // else, including both bits together as 12, clears the two bits and leaves a single level. Bit
    // 0x100 has to survive in each case.
    const MipCase mips[] = {{8, 0, 8, -1}, {8, 5, 8, 5}, {4, 3, 4, 3}, {0, 6, 0, 1}, {12, 6, 0, 1}};
    for (const MipCase& c : mips)
    {
        zelkTextureStage stage;
        stage.mFlags = 0x4 | 0x8 | 0x100;
        stage.SetMipMode(c.mode, c.levels);
        EXPECT_EQ(stage.mFlags, c.flags | 0x100) << c.mode;
        EXPECT_EQ(stage.mMipLevels, c.mipLevels) << c.mode;
    }
    zelkTextureStage stage;
    const int32_t references[] = {191, 127, 63, 1};
    for (int32_t level = 0; level < 4; ++level)
    {
        stage.SetAlphaReference(level);
        EXPECT_EQ(stage.mAlphaRef, references[level]);
    }
    stage.SetAlphaReference(4);
    EXPECT_EQ(stage.mAlphaRef, 1);
    stage.SetFactor(0.5f);
    EXPECT_EQ(stage.mFactorColor, 0x7F7F7F7Fu);
    // The factor is clamped before it is turned into bytes, so 100 gives 255 per channel and not
    // an overflowed value.
    stage.SetFactor(100.0f);
    EXPECT_EQ(stage.mFactorColor, 0xFFFFFFFFu);
    // The name field holds 63 characters and a terminator, so 80 are cut. The flags are replaced,
    // not added to.
    stage.SetNameAndFlags(std::string(80, 'A').c_str(), 0x80);
    EXPECT_EQ(std::string(stage.mName), std::string(63, 'A'));
    EXPECT_EQ(stage.mFlags, 0x80u);
}

TEST(zelkMaterial, ColoursBlendAndReflectionSource)
{
    zelkMaterial material("PAINT");
    material.SetColorComponent(ZELK_COLOR_DIFFUSE, 51);
    // The top byte is ignored: alpha stays at 51 / 255 = 0.2 from the call before, where 0x80
    // would have made it about 0.5.
    material.SetColor(ZELK_COLOR_DIFFUSE, 0x80FF0000);
    float r = -1, g = -1, b = -1, alpha = -1;
    material.GetColor(ZELK_COLOR_DIFFUSE, &r, &g, &b);
    EXPECT_FLOAT_EQ(r, 1.0f);
    EXPECT_FLOAT_EQ(g, 0.0f);
    EXPECT_FLOAT_EQ(b, 0.0f);
    material.GetAlpha(ZELK_COLOR_DIFFUSE, &alpha);
    EXPECT_FLOAT_EQ(alpha, 0.2f);
    material.SetAlphaScale(ZELK_COLOR_DIFFUSE, 0.5f);
    material.GetAlpha(ZELK_COLOR_DIFFUSE, &alpha);
    EXPECT_FLOAT_EQ(alpha, 0.1f);
    uint32_t argb = 0;
    material.GetColorARGB(ZELK_COLOR_DIFFUSE, &argb);
    // Alpha is 0.2 * 0.5 = 0.1, and 0.1 * 255 = 25.5 is cut to 25, or 0x19.
    EXPECT_EQ(argb, 0x19FF0000u);
    // Index 5 names no colour, so the call changes nothing and the emissive colour is still opaque
    // black.
    material.SetColor(5, 0xFFFFFFFF);
    material.GetColorARGB(ZELK_COLOR_EMISSIVE, &argb);
    EXPECT_EQ(argb, 0xFF000000u);

    // One and zero simply overwrite the target, so this pair does not mark the material as
    // blended.
    material.SetBlend(ZELK_BLEND_ONE, ZELK_BLEND_ZERO);
    EXPECT_EQ(material.mFlags & ZELK_MATERIAL_BLENDED, 0u);
    material.SetBlend(ZELK_BLEND_SRCALPHA, ZELK_BLEND_INVSRCALPHA);
    EXPECT_NE(material.mFlags & ZELK_MATERIAL_BLENDED, 0u);

    ASSERT_EQ(material.AllocateStages(3), 0);
    material.GetTextureStage(1)->mStageType = 11;
    material.GetTextureStage(2)->mStageType = 11;
    material.SetReflectionSource(nullptr);
    // Only the first stage of type 11 is switched to 13; a later one keeps its type.
    EXPECT_EQ(material.GetTextureStage(1)->mStageType, 13);
    EXPECT_EQ(material.GetTextureStage(2)->mStageType, 11);
}

// Slots 0 and 1 exist; a write to slot 2 is dropped and reading it gives null. The setter works on
// a const material.
TEST(zelkMaterial, UserValuesKeepTwoSlots)
{
    const zelkMaterial material("GRASS");
    int terrain = 0;
    material.SetUserValue(0, &terrain);
    material.SetUserValue(2, &terrain);
    EXPECT_EQ(material.GetUserValue(0), &terrain);
    EXPECT_EQ(material.GetUserValue(1), nullptr);
    EXPECT_EQ(material.GetUserValue(2), nullptr);
}

// A suite of its own, because googletest does not allow TEST and TEST_F to share a suite name.
class zelkMaterialLightTest : public test::EngineOnDevice
{
};

TEST_F(zelkMaterialLightTest, LitColoursFromTheSceneAndTheLight)
{
    zelkLight* sun = nullptr;
    ASSERT_EQ(mScene->CreateLight(&sun, "SUN", ZELK_LIGHT_DIRECTIONAL, ZELK_LIGHT_ACTIVE), 0);
    sun->SetColor(1, 255, 255, 255);
    sun->SetIntensity(1, 0.5f);
    sun->SetColor(2, 255, 0, 255);
    sun->SetIntensity(2, 0.5f);
    mScene->SetAmbientColor(255, 255, 255);
    // Read back from the scene, so the expected values hold however it scales the bytes it was
    // given.
    const float s = mScene->GetAmbient().x;

    zelkMaterial material("CAR");
    material.mAmbient = {0.4f, 0.6f, 0.8f};
    material.mDiffuse = {0.2f, 0.4f, 0.6f, 0.5f, 0.5f};
    material.mSpecular = {1.0f, 1.0f, 0.5f};
    material.mEmissive = {0.1f, 0.0f, 0.9f};
    material.mSpecularPower = 12.0f;
    material.mFlags = ZELK_MATERIAL_SCALE_AMBIENT | ZELK_MATERIAL_SCALE_SPECULAR;
    material.ApplyLight(mScene, sun);
    // Ambient: min(1, A I2 S I1 + E); diffuse D C2 I2; specular P I2 C2.
    const float ambient[4] = {0.4f * 0.5f * s * 0.5f + 0.1f, 0.6f * 0.5f * s * 0.5f, 1.0f, 0.25f};
    // Green is 0 because the light's second colour has no green, whatever the material reflects.
    const float diffuse[4] = {0.2f * 0.5f, 0.0f, 0.6f * 0.5f, 0.0f};
    const float specular[3] = {0.5f, 0.0f, 0.25f};
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(material.mLitAmbient[i], ambient[i], 1e-5f) << i;
        EXPECT_NEAR(material.mLitDiffuse[i], diffuse[i], 1e-5f) << i;
    }
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_NEAR(material.mLitSpecular[i], specular[i], 1e-5f) << i;
    EXPECT_EQ(material.mLitPower, 12.0f);

    // Without a scene or a light every colour and intensity counts as 1.
    material.mFlags = 0;
    material.ApplyLight(nullptr, nullptr);
    // With the factors at 1 only the material's own colours remain: 0.4 ambient + 0.1 emissive =
    // 0.5.
    EXPECT_NEAR(material.mLitAmbient[0], 0.5f, 1e-6f);
    EXPECT_NEAR(material.mLitDiffuse[2], 0.6f, 1e-6f);
    EXPECT_NEAR(material.mLitSpecular[2], 0.5f, 1e-6f);
}

} // namespace
