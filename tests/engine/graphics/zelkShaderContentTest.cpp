/*
 * Loads the shipped shader definitions from memory through a recording driver and checks what the
 * device makes of them. One test starts the device at three hardware levels and looks up sets by
 * name, then compares the reflection sets with the engine's table. The other keeps each text
 * handed to the driver and runs an external GLSL compiler over it, which checks the source that
 * the recording driver only receives.
 */
#include "engine/device/zelkDirectX.h"
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkGameSide.h"
#include "platform/RecordingGraphicsDriver.h"
#include "support/TempDir.h"

#include "ShippedShaders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// Keeps every shader text compiled, with its stage.
class TextKeepingDriver : public platform::RecordingGraphicsDriver
{
public:
    // The text is copied before the base class handles the call, so it is kept whatever the result
    // is and does not depend on the caller's buffer.
    int32_t CompileShader(const char* text, uint32_t stage, uint32_t flags, char* log, uint32_t logSize) override
    {
        texts.emplace_back(stage, text);
        return RecordingGraphicsDriver::CompileShader(text, stage, flags, log, logSize);
    }
    std::vector<std::pair<uint32_t, std::string>> texts;
};

TEST(ShippedShaders, LoadOnEveryHardwareLevelWithTheSetsMaterialsName)
{
    const struct
    {
        int32_t vertex;
        int32_t pixel;
        // Lookup levels are one above the SHADERLEVEL written in a definition: level-2 hardware
        // finds blocks at 3, level-0 hardware at 1. A lookup with 0 is not tied to one level, as
        // it also finds the sets that have only level-2 blocks.
        int32_t highestLevel;
    } rows[] = {{8, 1024, 3}, {2, 512, 2}, {1, 256, 1}};
    // Every set has a level-0 block but the level-2 ones, which need level-2 hardware.
    const char* const everywhere[] = {"L0DIFFUSET0", "L0BUMPT0",     "L1DIFFUSET0",     "P000",
                                      "L1DIFFUSET0T1", "L0NOLIGHTING", "L1USEVERTEXONLY", "L2USEVERTEXPIXEL"};
    const char* const levelTwo[] = {"L2REFRACTIONT0", "L2DiffuseT0Reflect", "L2DiffuseT0T1Reflect", "L2EnvDiffuseT0"};
    for (const auto& row : rows)
    {
        platform::RecordingGraphicsDriver driver;
        zelkDirectX device(&driver);
        test::ShaderFilesInMemory files;
        test::StartShippedShaders(device, files, row.vertex, row.pixel);
        for (const char* name : everywhere)
            EXPECT_NE(device.FindShader(name, 0), nullptr) << name << " at " << row.pixel;
        for (const char* name : levelTwo)
            EXPECT_EQ(device.FindShader(name, 0) != nullptr, row.highestLevel == 3) << name << " at " << row.pixel;
        EXPECT_NE(device.FindShader("L1DIFFUSET0", row.highestLevel), nullptr) << row.pixel;
    }
    // The reflection sets name their shaders as the engine's reflection table does.
    platform::RecordingGraphicsDriver driver;
    zelkDirectX device(&driver);
    test::ShaderFilesInMemory files;
    test::StartShippedShaders(device, files, 8, 1024);
    // The table ends at a row whose shaderSet is null. Each row must match pass 0 of its set, for
    // both the vertex and the pixel shader name.
    for (const zelkReflectionShader* row = ZelkGetReflectionShaderTable(); row->shaderSet != nullptr; ++row)
    {
        const zelkShader* set = device.FindShader(row->shaderSet, 0);
        ASSERT_NE(set, nullptr) << row->shaderSet;
        EXPECT_STREQ(set->VertexShader(ZELKSV_BASE, 0)->GetName(), row->vertexShader);
        EXPECT_STREQ(set->PixelShader(0)->GetName(), row->pixelShader);
    }
    EXPECT_EQ(device.FindShader("L2EnvDiffuseT0", 0)->PixelShader(0)->mCubeStage, 1);
}

TEST(ShippedShaders, GlslangAcceptsEveryShippedShaderWithThePrologue)
{
    TextKeepingDriver driver;
    zelkDirectX device(&driver);
    test::ShaderFilesInMemory files;
    test::StartShippedShaders(device, files, 8, 1024);
    // Without this check, a start-up that compiled nothing would let the loop below pass with no
    // work done.
    ASSERT_GT(driver.texts.size(), 10u);
    test::TempDir folder;
    int32_t index = 0;
    for (const auto& [stage, text] : driver.texts)
    {
        // glslangValidator picks the stage from the file extension, so .frag or .vert must agree
        // with the stage recorded for the text.
        const std::string path =
            folder.Write("shader" + std::to_string(index++) + (stage == platform::GSHADER_PIXEL ? ".frag" : ".vert"),
                         text);
        // Needs glslangValidator on the command path. Both output streams go to a log beside the
        // source, which is read back for the failure message.
        const std::string command = "glslangValidator " + path + " > " + path + ".log 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << test::TempDir::Read(path + ".log") << text;
    }
}

} // namespace
