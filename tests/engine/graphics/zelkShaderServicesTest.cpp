// What the engine hands the device's shader constants of a draw item: the instance's world
// matrix and lights, the material's lighting block and its cube stage's blend.
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/device/zelkSectionShader.h"
#include "engine/device/zelkShader.h"
#include "engine/device/zelkShaderConstants.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkLight.h"
#include "engine/graphics/zelkMaterial.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkShaderServices.h"
#include "engine/graphics/zelkTextureStage.h"
#include "engine/graphics/zelkView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

// Installs the engine's services for one test and puts back what was there before.
class ShaderServices : public ::testing::Test
{
protected:
    // Fills static hooks shared by the whole process, so they would leak into later tests if
    // TearDown did not put them back.
    void SetUp() override { ZelkInstallShaderServices(device); }
    void TearDown() override
    {
        zelkShaderConstants::sReaders = savedReaders;
        zelkSectionAccess::sInstalled = savedAccess;
        zelkShader::sEnabledOmniLights = savedOmniLights;
    }

    // These initialisers run while the fixture is constructed, before SetUp, and so capture the
    // hooks as they were before the installation.
    zelkConstantReaders savedReaders = zelkShaderConstants::sReaders;
    zelkSectionAccess* savedAccess = zelkSectionAccess::sInstalled;
    int32_t (*savedOmniLights)(const zelkScene*) = zelkShader::sEnabledOmniLights;
    // TearDown restores the hooks before the fixture's members are destroyed, so none of them can
    // still refer to this device once it is gone.
    zelkGraphicsDevice device;
};

TEST_F(ShaderServices, AnItemReadsItsInstanceLightsLightingBlockAndCubeBlend)
{
    ASSERT_NE(zelkShaderConstants::sReaders.item, nullptr);
    zelkMaterial material("PAINT");
    const float ambient[4] = {0.1f, 0.2f, 0.3f, 0.75f};
    const float diffuse[4] = {0.4f, 0.5f, 0.6f, 0.0f};
    const float specular[3] = {0.7f, 0.8f, 0.9f};
    std::memcpy(material.mLitAmbient, ambient, sizeof(ambient));
    std::memcpy(material.mLitDiffuse, diffuse, sizeof(diffuse));
    std::memcpy(material.mLitSpecular, specular, sizeof(specular));
    material.mLitPower = 12.0f;
    ASSERT_EQ(material.AllocateStages(3), 0);
    material.mShaderLevel = 2;
    // Level 2 starts at stage 1. The reader is later called with cube stage 1, so it must reach
    // stage 1 + 1 = 2, the one given the factor 0.25.
    material.SetFirstStage(2, 1);
    material.GetTextureStage(2)->SetFactor(0.25f);

    zelkInstance instance("CAR");
    instance.SetPosition(1.0f, 2.0f, 3.0f);
    zelkLight light;
    light.SetNameAndType("LAMP", ZELK_LIGHT_OMNI);
    light.SetPosition(4.0f, 5.0f, 6.0f);
    // Brings the light's world placement up to date after the move; the item is expected to report
    // that position.
    light.UpdateWorld(nullptr, 1);
    light.SetRange(10.0f);
    // Red 255 becomes 1.0 and blue 51 becomes 0.2. With an intensity of 0.5 applied twice, the
    // item gets 0.25 and 0.05.
    light.SetColor(2, 255, 0, 51);
    light.SetIntensity(2, 0.5f);
    // The full cone angle is given here, while the item carries the cosine of half of it,
    // cos(0.5).
    light.SetCone(1.0f);
    zelkLight* lights[1] = {&light};
    instance.SetLights(lights, 1);
    zelkMesh mesh;
    mesh.SetInstance(&instance);
    // The section does not name the instance itself: the reader gets there through the mesh, so
    // mesh.SetInstance is what gives the item its world matrix and lights.
    zelkMeshSection section;
    section.mesh = &mesh;
    section.material = &material;
    section.flags = ZELK_SECTION_MOVEABLE;

    zelkItemConstants values;
    ASSERT_TRUE(zelkShaderConstants::sReaders.item(&section, 1, &values));
    EXPECT_EQ(values.node, &instance);
    EXPECT_EQ(values.material, &material);
    EXPECT_TRUE(values.hasInstance);
    EXPECT_EQ(values.itemFlags, uint32_t{ZELK_SECTION_MOVEABLE});
    EXPECT_EQ(values.instanceFlags, instance.GetFlags());
    EXPECT_EQ(std::memcmp(values.world, &instance.GetWorld().matrix.m[0][0], sizeof(values.world)), 0);
    // Four groups of four floats: ambient, diffuse, four zeros, then the three specular values
    // with the power 12 in the last place.
    const float block[16] = {0.1f, 0.2f, 0.3f, 0.75f, 0.4f, 0.5f, 0.6f, 0.0f, 0, 0, 0, 0, 0.7f, 0.8f, 0.9f, 12.0f};
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(values.lighting[i], block[i]) << i;
    // The stage the pixel shader reads its cube through counts from the level's first stage.
    EXPECT_FLOAT_EQ(values.cubeBlend, 0.25f);
    // A quarter of 255 is 63.75, cut to 63 or 0x3F, and repeated in all four bytes.
    EXPECT_EQ(values.cubeBlendColour, 0x3F3F3F3Fu);
    ASSERT_EQ(values.lightCount, 1);
    const zelkItemLight& entry = values.lights[0];
    EXPECT_FLOAT_EQ(entry.position[0], 4.0f);
    EXPECT_FLOAT_EQ(entry.position[2], 6.0f);
    EXPECT_FLOAT_EQ(entry.range, 10.0f);
    // Colour 2 times its intensity, times the intensity again.
    EXPECT_FLOAT_EQ(entry.colour[0], 0.25f);
    EXPECT_FLOAT_EQ(entry.colour[2], 0.2f * 0.25f);
    EXPECT_FLOAT_EQ(entry.cosHalfCone, std::cos(0.5f));
}

TEST_F(ShaderServices, AnItemWithoutInstanceOrMaterialKeepsTheDefaults)
{
    zelkMeshSection section;
    zelkItemConstants values;
    // A section with neither mesh nor material is valid input: the reader still returns true and
    // leaves the values as constructed, so the shader constants have something to work with.
    ASSERT_TRUE(zelkShaderConstants::sReaders.item(&section, 0, &values));
    const zelkItemConstants defaults;
    EXPECT_EQ(values.node, nullptr);
    EXPECT_EQ(values.material, nullptr);
    EXPECT_FALSE(values.hasInstance);
    EXPECT_EQ(std::memcmp(values.world, defaults.world, sizeof(values.world)), 0);
    EXPECT_EQ(values.lightCount, 0);
    EXPECT_EQ(values.cubeBlend, 0.0f);
}

TEST_F(ShaderServices, AViewReadsItsViewMatrixAndTheEyeOfItsCamera)
{
    ASSERT_NE(zelkShaderConstants::sReaders.view, nullptr);
    zelkView view;
    view.Reset("MAINVIEW", nullptr);
    // From (10, 5, -20) along +x: right is -z, up is +y.
    const Vector3 eye{10.0f, 5.0f, -20.0f};
    // The axes are passed as right, up and forward, followed by the eye. They must be
    // perpendicular unit vectors for the distances checked below to hold.
    view.SetAxes({0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, eye);
    // Apply comes after SetAxes and before the reader, so that the matrices read below belong to
    // the new placement.
    view.Apply(ZELK_APPLY_CAMERA | ZELK_APPLY_PROJECTION);
    zelkViewConstants values;
    ASSERT_TRUE(zelkShaderConstants::sReaders.view(&view, &values));
    // The view matrix takes the eye to the origin and a point ahead of it onto +z.
    const auto transform = [&values](const Vector3& p, int32_t column)
    {
        // Points are row vectors multiplied from the left, with the translation in elements 12 to
        // 14. A column of 0, 1 or 2 picks x, y or z in view space.
        const float* m = values.view;
        return p.x * m[column] + p.y * m[4 + column] + p.z * m[8 + column] + m[12 + column];
    };
    for (int32_t column = 0; column < 3; ++column)
        EXPECT_NEAR(transform(eye, column), 0.0f, 1e-4f) << column;
    // The point lies 13 - 10 = 3 units ahead of the eye along +x, so its view-space z is 3.
    EXPECT_NEAR(transform({13.0f, 5.0f, -20.0f}, 2), 3.0f, 1e-4f);
    EXPECT_NEAR(values.position[0], 10.0f, 1e-4f);
    EXPECT_NEAR(values.position[1], 5.0f, 1e-4f);
    EXPECT_NEAR(values.position[2], -20.0f, 1e-4f);
    // The camera's placement, transposed: its last column is the eye.
    EXPECT_NEAR(values.cameraTransposed[3], 10.0f, 1e-4f);
    EXPECT_NEAR(values.cameraTransposed[7], 5.0f, 1e-4f);
    EXPECT_NEAR(values.cameraTransposed[11], -20.0f, 1e-4f);
}

} // namespace
