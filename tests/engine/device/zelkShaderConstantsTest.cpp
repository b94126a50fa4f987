/*
 * Feeds known scene, view and item values through replaced reader functions and checks which
 * shader registers the device's constants object writes to a recording driver. Setting a register
 * goes through a cache that drops equal values, so the tests look at both the register contents
 * and the call log. The usual order is to fill the global fakes, pass the scene or view to
 * SetViewConstants, and then apply a shader's constant flags for an item. The readers are static,
 * so the fixture puts the defaults back when it ends.
 */
#include "engine/device/zelkDirectX.h"
#include "engine/device/zelkShaderConstants.h"
#include "platform/RecordingGraphicsDriver.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// The values the fake readers hand out.
zelkSceneConstants gFakeScene;
// The readers are lambdas without captures, so they can reach these values only as globals.
zelkViewConstants gFakeView;
zelkItemConstants gFakeItem;

// Provides a device with initialised shaders, an empty call log and readers that copy the global
// fakes whatever pointer they get.
struct ShaderConstants : ::testing::Test
{
    platform::RecordingGraphicsDriver driver;
    zelkDirectX device{&driver};
    zelkShaderConstants& constants = device.mConstants;
    // Stand-ins the readers never look into.
    int sceneObject = 0;
    int viewObject = 0;
    int itemObject = 0;
    zelkScene* scene = reinterpret_cast<zelkScene*>(&sceneObject);
    zelkView* view = reinterpret_cast<zelkView*>(&viewObject);
    zelkMeshSection* item = reinterpret_cast<zelkMeshSection*>(&itemObject);

    ShaderConstants()
    {
        // Fresh values for each test, because the globals would otherwise carry lights or flags
        // over from the test before.
        gFakeScene = zelkSceneConstants();
        gFakeView = zelkViewConstants();
        gFakeItem = zelkItemConstants();
        zelkShaderConstants::sReaders.scene = [](const zelkScene*, zelkSceneConstants* out)
        {
            *out = gFakeScene;
            return true;
        };
        zelkShaderConstants::sReaders.view = [](const zelkView*, zelkViewConstants* out)
        {
            *out = gFakeView;
            return true;
        };
        zelkShaderConstants::sReaders.item = [](zelkMeshSection*, int32_t, zelkItemConstants* out)
        {
            *out = gFakeItem;
            return true;
        };
        device.InitShaders();
        // Drops what InitShaders logged, so that call counts start at the test's own work.
        driver.Clear();
    }
    // Default readers go back in, so code that runs later does not receive the fakes.
    ~ShaderConstants() override { zelkShaderConstants::sReaders = zelkConstantReaders(); }

    size_t VertexConstantCalls()
    {
        const auto& calls = driver.Calls();
        return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [](const std::string& call)
                                                 { return call.rfind("SetVertexShaderConstantF", 0) == 0; }));
    }
    // Copies one register's four floats out of the driver, so a whole register can be compared at
    // once.
    std::vector<float> Vertex(int32_t reg) const
    {
        return {driver.vertexRegisters[reg], driver.vertexRegisters[reg] + 4};
    }
};

TEST_F(ShaderConstants, EqualRegistersAreSkippedUntilInvalidated)
{
    const float matrix[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Four registers are sent as four calls of one register each, which is why the first log entry
    // is (0,1). The same matrix again matches the cache four times and adds no call.
    constants.SetVertexShaderConstants(0, matrix, 4);
    EXPECT_EQ(device.mStatistics.vertexConstantsSent, 4);
    constants.SetVertexShaderConstants(0, matrix, 4);
    EXPECT_EQ(device.mStatistics.vertexConstantsSkipped, 4);
    EXPECT_EQ(VertexConstantCalls(), 4u);
    EXPECT_EQ(driver.Calls().front(), "SetVertexShaderConstantF(0,1)");

    // Registers start as zero: a zero is not sent, until the caches are invalidated.
    driver.Clear();
    constants.ClearVertexShaderConstants(90, 2);
    const float zero[4] = {};
    constants.SetPixelShaderConstants(7, zero, 1);
    EXPECT_TRUE(driver.Calls().empty());
    // After invalidation the cached content counts as unknown, so even a zero that the register
    // may already hold has to be sent.
    constants.InvalidateVertexShaderConstants();
    constants.InvalidatePixelShaderConstants();
    constants.ClearVertexShaderConstants(90, 2);
    constants.SetPixelShaderConstants(7, zero, 1);
    EXPECT_EQ(driver.Calls(), (std::vector<std::string>{"SetVertexShaderConstantF(90,1)",
                                                        "SetVertexShaderConstantF(91,1)",
                                                        "SetPixelShaderConstantF(7,1)"}));
    // Pixel c5 takes vertex c10, which no one wrote: zero, not the invalid pattern.
    constants.SetViewPixelConstants();
    EXPECT_EQ(std::vector<float>(driver.pixelRegisters[5], driver.pixelRegisters[5] + 4),
              (std::vector<float>{0, 0, 0, 0}));
}

// The cache takes the value although the driver refused it. The second identical call is therefore
// skipped: one driver call in total, and no retry.
TEST_F(ShaderConstants, ADriverFailureAssertsAndStillCaches)
{
    test::BoxProbe probe;
    driver.Answer("SetVertexShaderConstantF", {platform::GRAPHICS_INVALID_CALL});
    const float value[4] = {1, 1, 1, 1};
    constants.SetVertexShaderConstants(17, value, 1);
    EXPECT_EQ(probe.LastText(), test::AssertBoxText("Failed to set vertexshader constant. Register C(17)"));
    constants.SetVertexShaderConstants(17, value, 1);
    EXPECT_EQ(VertexConstantCalls(), 1u);
}

// The same three lights go through two vertex profiles. Positions start at c72 in both, while
// colours start at c84 for level 2 and at c136 for level 3. The profiles also differ in how they
// treat the light slots that are not in use.
TEST_F(ShaderConstants, OmniLightsByVertexProfile)
{
    gFakeScene.enabledOmniLights = 3;
    gFakeItem.instanceFlags = 0x4000000;
    gFakeItem.lightCount = 3;
    for (int32_t k = 0; k < 3; ++k)
    {
        gFakeItem.lights[k].position[0] = static_cast<float>(k + 1);
        // A range of 2 appears in the registers as a 4 beside the position and a 0.5 beside the
        // colour.
        gFakeItem.lights[k].range = 2.0f;
        gFakeItem.lights[k].colour[0] = 0.5f;
    }
    const struct
    {
        int32_t level;
        int32_t colours;
    } rows[] = {{2, 84}, {3, 136}};
    for (const auto& row : rows)
    {
        // Lights left in the registers beyond the three.
        const float stale[4] = {9, 9, 9, 9};
        // With three lights, c75 and c87 are the first unused slots after c72 to c74 and c84 to
        // c86; c79 and c91 lie four further on. The 9s are written through the cache, so it knows
        // about them and a later zero counts as a change.
        for (int32_t reg : {75, 79, 87, 91})
            constants.SetVertexShaderConstants(reg, stale, 1);
        zelkVertexShader shader("vs", "", row.level, 0, 0);
        shader.SetConstantFlags(ZELK_VSC_OMNILIGHT, nullptr);
        constants.SetViewConstants(scene, nullptr);
        EXPECT_EQ(constants.ApplyVertexConstants(shader, view, item), 1);
        for (int32_t k = 0; k < 3; ++k)
        {
            EXPECT_EQ(Vertex(72 + k), (std::vector<float>{static_cast<float>(k + 1), 0, 0, 4})) << row.level;
            EXPECT_EQ(Vertex(row.colours + k), (std::vector<float>{0.5f, 0, 0, 0.5f})) << row.level;
        }
        if (row.level == 2)
        {
            // Level 2 gets no light count, so unused slots must be zeroed or old lights would keep
            // shining.
            for (int32_t reg : {75, 79, 87, 91})
                EXPECT_EQ(Vertex(reg), (std::vector<float>{0, 0, 0, 0})) << reg;
        }
        else
        {
            // Level 3 receives the count, 3, in integer register 0, and the stale 9 at c75 can
            // stay.
            EXPECT_EQ(std::vector<int32_t>(driver.integerRegisters[0], driver.integerRegisters[0] + 4),
                      (std::vector<int32_t>{3, 0, 1, 0}));
            EXPECT_EQ(Vertex(75)[0], 9.0f); // a "vs_2_0" shader reads only the lights it counts
        }
        // Lights are now in the registers, so the flag must be off; otherwise the next unlit item
        // would skip the clearing.
        EXPECT_EQ(device.mFlags & ZELK_DEVICE_LIGHTS_CLEARED, 0u);
    }
}

// The cleared flag saves repeated clearing for unlit items. The sequence is unlit, spot, unlit:
// the spot light must take the flag down again, or the last item would still find the spot's
// position in c72.
TEST_F(ShaderConstants, SpotLightsLetTheNextItemClearTheRegisters)
{
    gFakeScene.enabledOmniLights = 1;
    constants.SetViewConstants(scene, nullptr);
    zelkVertexShader shader("vs", "", 2, 0, 0);
    shader.SetConstantFlags(ZELK_VSC_OMNILIGHT, nullptr);
    constants.ApplyVertexConstants(shader, view, item); // no lights: cleared once
    EXPECT_NE(device.mFlags & ZELK_DEVICE_LIGHTS_CLEARED, 0u);
    gFakeItem.instanceFlags = 0x2000000;
    gFakeItem.lightCount = 1;
    gFakeItem.lights[0].position[1] = 3.0f;
    gFakeItem.lights[0].cosHalfCone = 0.5f;
    constants.ApplyVertexConstants(shader, view, item);
    EXPECT_EQ(Vertex(72)[1], 3.0f);
    // The cone's cosine travels in the fourth component of c88, apart from the position in c72.
    EXPECT_EQ(Vertex(88)[3], 0.5f);
    EXPECT_EQ(device.mFlags & ZELK_DEVICE_LIGHTS_CLEARED, 0u);
    gFakeItem.instanceFlags = 0;
    constants.ApplyVertexConstants(shader, view, item);
    EXPECT_EQ(Vertex(72), (std::vector<float>{0, 0, 0, 0}));
}

TEST_F(ShaderConstants, ShadowPassesAndProjections)
{
    test::BoxProbe probe;
    // A count of 5 raises the assert, yet it is still written to the first component of c40.
    constants.SetShadowPassCount(5);
    EXPECT_EQ(probe.LastText(), test::AssertBoxText("Invalid shadowprojection passes: 5"));
    EXPECT_EQ(Vertex(40), (std::vector<float>{5, 0, 0, 0}));

    // With identity view and projection, what remains in c28 to c31 is the mapping from clip space
    // to texture space: x and y are halved, y is flipped, and both move by 0.5 plus half a texel.
    // At 256 by 128 the offsets are 0.5 + 0.5 / 256 = 0.501953125 and 0.5 + 0.5 / 128 =
    // 0.50390625.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(gFakeView.view, identity, sizeof(identity));
    std::memcpy(gFakeView.projection, identity, sizeof(identity));
    gFakeView.width = 256;
    gFakeView.height = 128;
    constants.SetShadowProjection(view, 1);
    EXPECT_EQ(constants.GetShadowView(), view);
    EXPECT_EQ(Vertex(28), (std::vector<float>{0.5f, 0, 0, 0}));
    EXPECT_EQ(Vertex(29), (std::vector<float>{0, -0.5f, 0, 0}));
    EXPECT_EQ(Vertex(31), (std::vector<float>{0.5f + 0.5f / 256, 0.5f + 0.5f / 128, 0, 1}));
    // Removes the earlier assert box, so the count of one belongs to projection 4 alone.
    probe.Clear();
    constants.SetShadowProjection(view, 4);
    ASSERT_EQ(probe.Count(), 1u);
    EXPECT_EQ(probe.Boxes().front().caption, "Break");
}

TEST_F(ShaderConstants, ViewProjectionOncePerViewAndNodeAndTheMaterialGroup)
{
    // Numbers 1 to 16 make a row recognisable by its values: c0 must hold the first four.
    for (int32_t i = 0; i < 16; ++i)
        gFakeView.viewProjection[i] = static_cast<float>(i + 1);
    int node = 0;
    int material = 0;
    // The addresses serve as identities: an unchanged node and material let the second apply send
    // nothing, and a different node below makes the matrix registers be worked out again.
    gFakeItem.node = &node;
    gFakeItem.material = &material;
    gFakeItem.lighting[0] = 0.25f;
    zelkVertexShader shader("vs", "", 2, 0, 0);
    shader.mHandle = 7; // a programmable shader
    shader.SetConstantFlags(ZELK_VSC_VIEWPROJ | ZELK_VSC_MATLIGHT, nullptr);
    constants.SetViewConstants(scene, view);
    // Discards what SetViewConstants sent, leaving the log to the calls below.
    driver.Clear();
    constants.ApplyVertexConstants(shader, view, item);
    EXPECT_EQ(Vertex(0), (std::vector<float>{1, 2, 3, 4}));
    // Without a first directional light the light falls straight down.
    EXPECT_EQ(Vertex(14), (std::vector<float>{0, 1, 0, 0}));
    EXPECT_EQ(Vertex(12)[0], 0.25f);
    EXPECT_EQ(driver.pixelRegisters[2][1], 1.0f);
    driver.Clear();
    constants.ApplyVertexConstants(shader, view, item);
    EXPECT_EQ(VertexConstantCalls(), 0u);
    EXPECT_TRUE(driver.Calls().empty());

    // A moveable item's c0-c3 are its world matrix times the view-projection.
    int other = 0;
    // A new node is needed here, since the matrix is sent once per view and node.
    gFakeItem.node = &other;
    gFakeItem.itemFlags = 0x8000;
    // The last world row becomes {1, 0, 0, 1}, so c3 is the first view-projection row plus the
    // fourth: {1 + 13, 2 + 14, 3 + 15, 4 + 16} = {14, 16, 18, 20}.
    gFakeItem.world[12] = 1.0f; // a translation row
    constants.ApplyVertexConstants(shader, view, item);
    EXPECT_EQ(Vertex(3), (std::vector<float>{1 + 13, 2 + 14, 3 + 15, 4 + 16}));
}

TEST_F(ShaderConstants, UserDefinedRunsOnlyTheCallback)
{
    // Static because the callback cannot capture a local, and set to 0 separately so that a
    // repeated run of the test starts afresh.
    static int calls = 0;
    calls = 0;
    zelkVertexShader shader("vs", "", 2, 0, 0);
    shader.SetConstantFlags(ZELK_VSC_USERDEFINED, [](zelkVertexShader*, zelkView*, zelkMeshSection*)
                            {
                                ++calls;
                                return 0;
                            });
    // The 0 is the callback's own return value handed through, whereas the built-in groups above
    // return 1.
    EXPECT_EQ(shader.ApplyConstants(view, item), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(driver.Calls().empty());
    // Other flags keep no callback.
    zelkVertexShader plain("vs", "", 2, 0, 0);
    plain.SetConstantFlags(ZELK_VSC_USERDEFINED | ZELK_VSC_VIEWPROJ, [](zelkVertexShader*, zelkView*, zelkMeshSection*)
                           { return 0; });
    EXPECT_EQ(plain.GetCallback(), nullptr);
}

// The cube map blend takes one of two routes. A shader with a handle gets the factor in the fourth
// component of pixel c4; one without a handle set gets the blend colour as a render state.
TEST_F(ShaderConstants, PixelGroups)
{
    gFakeItem.cubeBlend = 0.75f;
    gFakeItem.cubeBlendColour = 0x80402010;
    zelkPixelShader programmable("ps", "", 3, ZELK_PSC_CUBEMAPBLEND | ZELK_PSC_SHADOWPROJECT);
    programmable.mHandle = 3;
    EXPECT_EQ(programmable.ApplyConstants(view, item), 1);
    EXPECT_EQ(driver.pixelRegisters[4][3], 0.75f);
    zelkPixelShader fixed("ps", "", 1, ZELK_PSC_CUBEMAPBLEND);
    driver.Clear();
    fixed.ApplyConstants(view, item);
    // The colour is logged as an unsigned decimal, so the expected text is built from the same
    // number: 0x80402010 reads 2151686160.
    EXPECT_EQ(driver.Calls(), (std::vector<std::string>{"SetRenderState(60," + std::to_string(0x80402010u) + ")"}));
}

} // namespace
