/*
 * Pins down the caches that stand between the engine's graphics state and the driver: render
 * states, the packed state word, depth write, fog, texture stages and samplers. Setters compare a
 * new value with the cached one and send the difference, so an expected list of calls shows what
 * changed since the step before. The first number in a stage or sampler call is the stage,
 * followed by the state type and its value. A last test requires that these paths allocate no
 * memory.
 */
#include "engine/device/zelkDirectX.h"
#include "platform/RecordingGraphicsDriver.h"
#include "support/AllocationCounter.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Calls = std::vector<std::string>;

struct DirectXOnRecordingDriver : ::testing::Test
{
    platform::RecordingGraphicsDriver driver;
    zelkDirectX device{&driver};

    Calls Take()
    {
        Calls calls = driver.Calls();
        driver.Clear();
        return calls;
    }
};

TEST_F(DirectXOnRecordingDriver, ConstructionDefaults)
{
    EXPECT_EQ(device.mVertexShaderLevel, 8);
    EXPECT_EQ(device.mPixelShaderLevel, 1024);
    EXPECT_EQ(device.mShaderLevel, 1032);
    EXPECT_STREQ(device.mShaderArchive, "CORESHADERS.MAS");
    EXPECT_EQ(device.mModeLimits[0], 800);
    EXPECT_EQ(device.mModeLimits[3], 12000);
    EXPECT_EQ(device.mBlendFactor, 0x80000000u);
    EXPECT_EQ(device.mZEnable, 1u);
    EXPECT_EQ(device.mCullMode, 3u);
    EXPECT_EQ(device.mClipping, 1u);
    EXPECT_EQ(device.mTextureFactor, 0xFFFFFFFFu);
    EXPECT_FALSE(device.InScene());
    EXPECT_EQ(device.mRenderStateCache[27], 0xFFFFFFFFu);
    EXPECT_TRUE(Take().empty()); // building the device sends nothing
}

TEST_F(DirectXOnRecordingDriver, DisplaySettingsRoundTrip)
{
    device.SetDisplaySettings(1, -2, 3, 40000, 0, 6);
    const int32_t* settings = device.GetDisplaySettings();
    ASSERT_NE(settings, nullptr);
    const int32_t expected[] = {1, -2, 3, 40000, 0, 6};
    for (int32_t i = 0; i < ZELK_DISPLAY_SETTINGS; ++i)
        EXPECT_EQ(settings[i], expected[i]) << i;
    driver.availableTextureMemory = 64u << 20;
    EXPECT_EQ(device.GetAvailableTextureMem(), 64u << 20);
}

TEST_F(DirectXOnRecordingDriver, SceneBracketReportsADriverFailure)
{
    test::BoxProbe boxes;
    EXPECT_EQ(device.BeginScene(), 0);
    EXPECT_EQ(device.EndScene(), 0);
    EXPECT_EQ(Take(), (Calls{"BeginScene()", "EndScene()"}));
    EXPECT_EQ(boxes.Count(), 0u);
    driver.Answer("BeginScene", {platform::GRAPHICS_INVALID_CALL});
    EXPECT_NE(device.BeginScene(), 0);
    EXPECT_TRUE(device.InScene()); // set whatever the result
    EXPECT_EQ(device.mLastResult, platform::GRAPHICS_INVALID_CALL);
    EXPECT_EQ(boxes.LastText(), test::AssertBoxText("res == ((HRESULT)0x00000000L)"));
    // The failed call left the scene marked open, so this one trips the nesting assertion, yet it
    // still goes on and returns 0. The driver had been told to fail once.
    EXPECT_EQ(device.BeginScene(), 0);
    EXPECT_EQ(boxes.LastText(), test::AssertBoxText("!mInScene"));
}

TEST_F(DirectXOnRecordingDriver, RenderStatesAreSentOnlyWhenTheyChange)
{
    device.SetRenderState(27, 1);
    device.SetRenderState(27, 1);
    device.SetRenderState(27, 0);
    EXPECT_EQ(Take(), (Calls{"SetRenderState(27,1)", "SetRenderState(27,0)"}));
    EXPECT_EQ(device.mStatistics.renderStates, 2);
}

TEST_F(DirectXOnRecordingDriver, StateWordsExpandIntoRenderStates)
{
    // The steps share one device and run in order: a row lists the differences from the state the
    // previous row left, so rows cannot be moved. In the fourth step the pair goes back to ONE,
    // ZERO, but 19 already holds 2 from the third, so of the two just 20 is sent.
    const struct
    {
        uint32_t word;
        // Two blend factors in one word: the low half goes to state 19 and the high half to state
        // 20, so 0x60005 sends 5 and 6.
        uint32_t blend;
        uint32_t alphaRef;
        Calls sent;
        // In this table the count is one above the driver calls wherever something is sent: the
        // first step sends three and counts four. A step that sends nothing counts nothing.
        int32_t renderStates; // counted by this call
    } steps[] = {
        {0x800, 0x60005, 0, {"SetRenderState(27,1)", "SetRenderState(19,5)", "SetRenderState(20,6)"}, 4},
        {0x800, 0x60005, 0, {}, 0},
        // The pair changes while blending stays on.
        {0x800, 0x60002, 0, {"SetRenderState(19,2)"}, 2},
        // Blending off goes back to ONE, ZERO.
        {0, 0x60002, 0, {"SetRenderState(27,0)", "SetRenderState(20,1)"}, 3},
        // Culling off, specular, alpha test with its reference, flat shading.
        {0x415, 0, 128,
         {"SetRenderState(22,1)", "SetRenderState(29,1)", "SetRenderState(15,1)", "SetRenderState(9,1)",
          "SetRenderState(24,128)"},
         6},
        // Only the reference changes; clearing 0x10 sends nothing; 0x100 sets Gouraud.
        {0x505, 0, 129, {"SetRenderState(9,2)", "SetRenderState(24,129)"}, 3},
        // Culling comes back with the device's cull mode.
        {0x100, 0, 129, {"SetRenderState(22,3)", "SetRenderState(29,0)", "SetRenderState(15,0)"}, 4},
        // Additive blending: ONE, ONE; it stays on when the bit goes.
        {0x1000, 0, 0, {"SetRenderState(27,1)", "SetRenderState(20,2)"}, 3},
        {0, 0, 0, {}, 0},
    };
    for (const auto& step : steps)
    {
        device.mStatistics = {};
        device.SetStateFlags(step.word, step.blend, step.alphaRef);
        EXPECT_EQ(Take(), step.sent) << std::hex << step.word;
        EXPECT_EQ(device.mStatistics.renderStates, step.renderStates) << std::hex << step.word;
    }
    // A word of 0 turned blending off in the fourth step, after 0x800, but leaves it on here,
    // after 0x1000. What clearing a bit does depends on the bit.
    EXPECT_EQ(device.mRenderStateCache[27], 1u);
}

TEST_F(DirectXOnRecordingDriver, DepthWriteAndFogGoStraightToTheDriver)
{
    device.SetRenderState(14, 0); // the render-state cache is not the depth-write cache
    Take();
    device.SetZWriteEnable(0);
    device.SetZWriteEnable(7);
    device.SetZWriteEnable(1);
    EXPECT_EQ(Take(), (Calls{"SetRenderState(14,0)", "SetRenderState(14,1)"}));
    // The driver was last told 1, yet this cache still holds 0: SetZWriteEnable does not update
    // it. A SetRenderState(14, 0) at this point would be taken for no change and dropped.
    EXPECT_EQ(device.mRenderStateCache[14], 0u);

    zelkFogSettings fog;
    fog.mode = 16;
    // The top byte is dropped before sending: 0xAA102030 goes out as 0x102030, which is 1056816.
    // The distances and the density go out as the bits of the float, so 1.0 reads 1065353216.
    fog.colour = 0xAA102030;
    fog.start = 1.0f;
    fog.end = 2.0f;
    fog.density = 0.5f;
    device.ApplyFog(fog);
    EXPECT_TRUE(device.mFogEnabled);
    EXPECT_EQ(Take(), (Calls{"SetRenderState(34,1056816)", "SetRenderState(36,1065353216)",
                             "SetRenderState(37,1073741824)", "SetRenderState(38,1056964608)",
                             "SetRenderState(140,3)"}));
    fog.mode = 64;
    // The same colour once its top byte is gone, so nothing but the mode is sent.
    fog.colour = 0x00102030;
    device.ApplyFog(fog);
    EXPECT_EQ(Take(), (Calls{"SetRenderState(140,2)"}));
    fog.mode = 8; // no fog
    device.ApplyFog(fog);
    EXPECT_FALSE(device.mFogEnabled);
    EXPECT_EQ(Take(), (Calls{"SetRenderState(28,0)"}));
    device.ResetFogCache();
    // The one counted state is the SetRenderState at the top of the test; depth-write and fog
    // calls bypass the counter.
    EXPECT_EQ(device.mStatistics.renderStates, 1);
    EXPECT_EQ(device.SetFog(nullptr), 0);
}

// The expected texture-stage calls of a microstate on a fresh stage 1, as type,value pairs.
std::string StageCalls(std::initializer_list<std::pair<int, int>> states)
{
    std::string text;
    // The pairs are joined without separators, as Joined does with the recorded calls, so one
    // string comparison covers the values and their order. The pair {4, 2} becomes
    // SetTextureStageState(1,4,2).
    for (const auto& [type, value] : states)
        text += "SetTextureStageState(1," + std::to_string(type) + "," + std::to_string(value) + ")";
    return text;
}

std::string Joined(const Calls& calls)
{
    std::string text;
    for (const std::string& call : calls)
        text += call;
    return text;
}

TEST_F(DirectXOnRecordingDriver, ColourMicrostates)
{
    // Operation first, then the arguments; 8 and 16 send the second argument first.
    const struct
    {
        int32_t n;
        std::string sent;
    } cases[] = {
        {0, StageCalls({{1, 1}})},
        {1, StageCalls({{1, 2}, {2, 2}})},
        {2, StageCalls({{1, 7}, {2, 2}, {3, 1}})},
        {4, StageCalls({{1, 4}, {2, 2}, {3, 1}})},
        {5, StageCalls({{1, 2}, {2, 3}})},
        {6, StageCalls({{1, 4}, {2, 2}, {3, 3}})},
        {7, StageCalls({{1, 4}, {2, 2}, {3, 1}})},
        {8, StageCalls({{1, 25}, {3, 1}, {2, 2}})},
        {9, StageCalls({{1, 24}, {2, 2}, {3, 4}})},
        {10, StageCalls({{1, 4}, {2, 1}, {3, 0}})},
        {11, StageCalls({{1, 4}, {2, 1}, {3, 2}})},
        {12, StageCalls({{1, 4}, {2, 2}, {3, 1}})},
        {13, StageCalls({{1, 4}, {2, 4}, {3, 1}})},
        {14, StageCalls({{1, 4}, {2, 1}, {3, 0}})},
        {15, StageCalls({{1, 24}, {2, 2}, {3, 4}})},
        {16, StageCalls({{1, 25}, {3, 2}, {2, 2}})},
        {17, StageCalls({{1, 14}, {2, 2}, {3, 1}})},
    };
    // A new stage for each case keeps one preset's cached states from hiding the next one's calls:
    // 4, 7 and 12 set the same three states, so on a shared stage the later ones could send less.
    for (const auto& c : cases)
    {
        zelkStageState stage;
        stage.colorPreset = stage.alphaPreset = -1;
        stage.Bind(&driver);
        stage.stage = 1;
        stage.states[2] = 0xFFFF; // an argument cached as something else than any value
        stage.states[1] = 0xFFFF;
        stage.SetColorMicrostate(c.n);
        EXPECT_EQ(Joined(Take()), c.sent) << c.n;
        EXPECT_EQ(stage.colorPreset, c.n);
    }
    // 12 then 4: the same states, nothing sent; -1 does nothing.
    zelkStageState stage;
    stage.colorPreset = -1;
    stage.Bind(&driver);
    stage.SetColorMicrostate(12);
    Take();
    stage.SetColorMicrostate(4);
    stage.SetColorMicrostate(-1);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(stage.colorPreset, 4);
}

TEST_F(DirectXOnRecordingDriver, UnknownMicrostatesChangeNothingButAreRecorded)
{
    test::BoxProbe boxes;
    for (int32_t n : {3, 18, 99})
    {
        zelkStageState stage;
        stage.colorPreset = stage.alphaPreset = -1;
        stage.Bind(&driver);
        stage.SetColorMicrostate(n);
        EXPECT_EQ(boxes.Count(), 1u) << n;
        ASSERT_FALSE(boxes.Boxes().empty());
        EXPECT_EQ(boxes.Boxes().back().caption, "Break");
        EXPECT_EQ(stage.colorPreset, n);
        boxes.Clear();
        // Number 3 is unknown to the colour presets but known to the alpha ones, so 0 takes its
        // place here. An unknown alpha preset is passed over without the box that a colour one
        // raises.
        stage.SetAlphaMicrostate(n == 3 ? 0 : n);
        EXPECT_EQ(boxes.Count(), 0u);
    }
    EXPECT_TRUE(Take().empty());
}

TEST_F(DirectXOnRecordingDriver, AlphaMicrostatesAndStageReset)
{
    const struct
    {
        int32_t n;
        std::string sent;
    } cases[] = {
        {1, StageCalls({{4, 4}, {5, 2}, {6, 3}})}, {2, StageCalls({{4, 4}, {5, 2}, {6, 1}})},
        {3, StageCalls({{4, 2}, {5, 2}})},         {4, StageCalls({{4, 2}, {5, 3}})},
        {5, StageCalls({{4, 2}, {5, 2}})},         {6, StageCalls({{4, 4}, {5, 1}, {6, 0}})},
        {7, StageCalls({{4, 2}, {5, 1}})},
    };
    for (const auto& c : cases)
    {
        zelkStageState stage;
        stage.colorPreset = stage.alphaPreset = -1;
        stage.Bind(&driver);
        stage.stage = 1;
        stage.states[4] = stage.states[5] = 0xFFFF;
        stage.SetAlphaMicrostate(c.n);
        EXPECT_EQ(Joined(Take()), c.sent) << c.n;
    }
    // With the apply flag off only the coordinate index reaches the driver.
    zelkStageState& stage = *device.GetStage(2);
    stage.apply = 0;
    stage.Reset(2);
    EXPECT_EQ(Take(), (Calls{"SetTextureStageState(2,11,2)"}));
    EXPECT_EQ(stage.states[0], 4u);
    stage.apply = 1;
    // Reset sends its seven states whether or not the cache already holds them: the values are
    // those of the Reset before, and the coordinate index goes out a second time.
    stage.Reset(2);
    EXPECT_EQ(Joined(Take()), "SetTextureStageState(2,1,4)SetTextureStageState(2,2,2)SetTextureStageState(2,3,1)"
                              "SetTextureStageState(2,4,4)SetTextureStageState(2,5,2)SetTextureStageState(2,6,1)"
                              "SetTextureStageState(2,11,2)");
    stage.Disable();
    EXPECT_EQ(Take(), (Calls{"SetTextureStageState(2,1,1)"}));
    EXPECT_FALSE(stage.SetStageState(7, 1));
    EXPECT_EQ(device.GetStage(8), nullptr);
}

TEST_F(DirectXOnRecordingDriver, Samplers)
{
    zelkSamplerState& sampler = *device.GetSampler(3);
    sampler.SetAddressU(5); // stored, not sent
    // The engine's address modes are not the driver's numbers: 0 goes out as 1, 2 as 2, and both 1
    // and 3 as 3. A mode of -1 leaves the current one in place.
    sampler.SetAddressU(0);
    sampler.SetAddressV(1);
    sampler.SetAddressW(2);
    sampler.SetAddressW(3);
    sampler.SetAddressW(-1);
    EXPECT_EQ(Take(), (Calls{"SetSamplerState(3,1,1)", "SetSamplerState(3,2,3)", "SetSamplerState(3,3,2)",
                             "SetSamplerState(3,3,3)"}));
    EXPECT_EQ(sampler.mAddressW, 3);

    sampler.SetMipFilter(1); // point without the trilinear flag
    sampler.SetMipFilter(7);
    sampler.SetMipFilter(-1);
    sampler.SetMipFilter(0);
    sampler.Init(3, 0.0f, 1); // sends nothing
    EXPECT_EQ(sampler.mMipFilter, 0);
    // The last argument of Init turned the trilinear flag on, so the same setting that went out as
    // 1 above now goes out as 2.
    sampler.SetMipFilter(1);
    EXPECT_EQ(Take(), (Calls{"SetSamplerState(3,7,1)", "SetSamplerState(3,7,0)", "SetSamplerState(3,7,2)"}));

    sampler.SetFilter(1); // already linear
    sampler.SetFilter(0);
    sampler.SetBorderColor(0xFF00FF00);
    sampler.SetLodBias(-1.0f);
    // The bias is sent as the bits of the float, 3212836864 for -1.0, and the repeat is dropped.
    sampler.SetLodBias(-1.0f);
    EXPECT_EQ(Take(), (Calls{"SetSamplerState(3,6,1)", "SetSamplerState(3,5,1)", "SetSamplerState(3,4,4278255360)",
                             "SetSamplerState(3,8,3212836864)"}));

    zelkSurfaceData texture;
    int32_t videoTexture = 0;
    texture.mDeviceObjects[3] = &videoTexture;
    device.mStatistics = {};
    sampler.SetTexture(&texture);
    // The repeated bind and the repeated unbind are dropped, so four calls reach the driver twice
    // and count as two. The texture keeps the stage number 3 after it is unbound.
    sampler.SetTexture(&texture);
    sampler.Unbind();
    sampler.Unbind();
    EXPECT_EQ(Take(), (Calls{"SetTexture(3,1)", "SetTexture(3,0)"}));
    EXPECT_EQ(texture.mStage, 3);
    EXPECT_EQ(device.mStatistics.textures, 2);
}

TEST_F(DirectXOnRecordingDriver, CacheCallsAllocateNothing)
{
    if (!test::AllocationCounter::Available())
        GTEST_SKIP() << "allocations can be counted only under the address sanitizer";
    // Recording a call builds a string, which could be counted as an allocation. The driver's
    // callCount goes on without it.
    driver.recording = false;
    zelkStageState& stage = *device.GetStage(0);
    zelkSamplerState& sampler = *device.GetSampler(0);
    zelkFogSettings fog;
    fog.mode = 32;
    test::AllocationCounter::Start();
    for (uint32_t i = 0; i < 4; ++i)
    {
        device.SetRenderState(60, i);
        // The word, the blend factors and the reference change from round to round, so that the
        // sending path runs too and not just the comparison with the cache.
        device.SetStateFlags(i % 2 != 0 ? 0x1d35u : 0x800u, 0x60005 + i, i);
        device.SetZWriteEnable(i % 2);
        device.ApplyFog(fog);
        stage.Reset(0);
        stage.SetColorMicrostate(static_cast<int32_t>(8 + i));
        stage.SetAlphaMicrostate(static_cast<int32_t>(1 + i));
        sampler.SetAddressU(static_cast<int32_t>(i));
        sampler.SetMipFilter(static_cast<int32_t>(i % 2));
        sampler.SetLodBias(static_cast<float>(i));
        sampler.SetFilter(static_cast<uint8_t>(i % 2));
    }
    EXPECT_EQ(test::AllocationCounter::Stop(), 0);
    // Without this the test could pass by sending nothing: four rounds have to make more than ten
    // driver calls each on average.
    EXPECT_GT(driver.callCount, 40);
}

} // namespace
