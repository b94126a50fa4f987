// The shipped shaders on a real OpenGL driver (headless, Mesa's software renderer): every
// shader compiles with the prologue and every pass links, level-0 vertex shaders with the
// fixed-function pixel stages.
#include "engine/device/zelkDirectX.h"
#include "engine/device/zelkLastError.h"
#include "engine/device/zelkShader.h"
#include "platform/GlGraphicsDriver.h"
#include "support/HeadlessGl.h"

#include "ShippedShaders.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace platform;

// Links every pass of every loaded set; counts the passes linked, and those without a pixel
// shader.
void LinkEveryPass(GlGraphicsDriver& driver, zelkDirectX& device, int32_t* linked, int32_t* fixedPixels)
{
    for (int32_t index = 0; index < device.GetShaderCount(); ++index)
    {
        const zelkShader* set = device.GetShader(index);
        for (int32_t pass = 0; pass < set->GetPassCount(); ++pass)
        {
            const zelkVertexShader* vertex = set->VertexShader(ZELKSV_BASE, pass);
            const zelkPixelShader* pixel = set->PixelShader(pass);
            // Passes without a programmable vertex shader draw through the fixed function.
            if (vertex == nullptr || vertex->mHandle == 0)
                continue;
            const GraphicsHandle pixelHandle = pixel != nullptr ? pixel->mHandle : 0;
            ASSERT_EQ(driver.SetVertexShader(vertex->mHandle), GRAPHICS_OK) << vertex->GetName();
            ASSERT_EQ(driver.SetPixelShader(pixelHandle), GRAPHICS_OK);
            std::string log;
            EXPECT_TRUE(driver.LinkCurrentShaders(&log))
                << set->GetName() << " pass " << pass << " (" << vertex->GetName() << " with "
                << (pixel != nullptr ? pixel->GetName() : "no pixel shader") << "): " << log;
            ++*linked;
            *fixedPixels += pixelHandle == 0 ? 1 : 0;
        }
    }
}

TEST(ShippedShadersOnGl, EveryShaderCompilesAndEveryPassLinksOnEveryLevel)
{
    std::string reason;
    EglContext* context = test::HeadlessGl(&reason);
    if (context == nullptr)
        GTEST_SKIP() << reason;
    GlGraphicsDriver driver(*context);
    GraphicsPresentParams params;
    params.width = 64;
    params.height = 64;
    params.format = GFMT_A8R8G8B8;
    ASSERT_EQ(driver.CreateDevice(0, params), GRAPHICS_OK);
    int32_t linked = 0;
    int32_t fixedPixels = 0;
    // Level 2, level 1 and level 0 hardware (vertex shaders over fixed-function pixels).
    const int32_t levels[][2] = {{8, 1024}, {2, 512}, {2, 256}};
    for (const auto& level : levels)
    {
        zelkDirectX device(&driver);
        test::ShaderFilesInMemory files;
        ASSERT_NO_FATAL_FAILURE(test::StartShippedShaders(device, files, level[0], level[1]));
        LinkEveryPass(driver, device, &linked, &fixedPixels);
        ASSERT_EQ(driver.SetVertexShader(0), GRAPHICS_OK);
        device.ReleaseShaders();
    }
    EXPECT_GT(linked, 20);
    EXPECT_GT(fixedPixels, 0);
}

} // namespace
