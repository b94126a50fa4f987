/*
 * Runs shader definition text through ZelkParseShaderDefinitions and checks the sets, shaders and
 * samplers that end up in the device. The fixture starts a device on a recording driver, with
 * shader sources held in memory, so compiles, creation calls and file reads can be counted. Most
 * tests build their text with OnePass, parse it and look the result up by name; failures are read
 * from the last-error text. The start-up tests release the shaders and call InitShaders again,
 * since the fixture has already run it once.
 */
#include "engine/device/zelkDirectX.h"
#include "engine/device/zelkLastError.h"
#include "engine/device/zelkVertexDecl.h"
#include "engine/graphics/zelkShaderServices.h"
#include "platform/RecordingGraphicsDriver.h"
#include "support/BoxProbe.h"

#include "support/ShaderFilesInMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// The source can be this small because the recording driver does not need a meaningful shader; the
// tests look at the text placed around it.
const char kShaderSource[] = "void main() {}\n";

// The driver is declared before the device because the device takes its address while being
// constructed, and members are built in declaration order.
struct ShaderDefinitions : ::testing::Test
{
    platform::RecordingGraphicsDriver driver;
    zelkDirectX device{&driver};
    test::ShaderFilesInMemory files;

    ShaderDefinitions()
    {
        // The file source is connected before InitShaders runs. Clearing the driver afterwards
        // drops the start-up calls, so CountCalls sees only what a test itself causes.
        device.mShaderFiles = &files;
        files.sources["test.glsl"] = kShaderSource;
        EXPECT_EQ(device.InitShaders(), 0);
        driver.Clear();
    }
    int32_t Parse(const std::string& text)
    {
        // The parser is given a length along with the pointer. The result is 0 on success and -1
        // when an error ended the text, with the reason in LastError.
        return ZelkParseShaderDefinitions(device, text.data(), static_cast<int32_t>(text.size()));
    }
    static std::string LastError()
    {
        char text[ZELK_LAST_ERROR_SIZE] = {};
        // Only the message is wanted, so the other two outputs are passed as null.
        ZelkGetLastError(nullptr, nullptr, text);
        return text;
    }
    size_t CountCalls(const std::string& call) const
    {
        // Matches whole recorded calls, arguments included, so a different stage or level in the
        // string counts as another call.
        return static_cast<size_t>(std::count(driver.Calls().begin(), driver.Calls().end(), call));
    }
};

// A shader block of one level and one pass with the given vertex and pixel lines.
std::string OnePass(const char* set, int32_t level, const std::string& vertexLines, const std::string& pixelLines)
{
    // The shader names are quoted, which keeps their case: "vs_HIGH" is found as written. Unquoted
    // words are turned to upper case, so FILE=test.glsl is reported as TEST.GLSL. Each keyword
    // sits on its own line, which the line-based parser relies on.
    return std::string("SHADERNAME=") + set + "\n{\n SHADERLEVEL=(" + std::to_string(level) +
           ")\n {\n  PASS=(0)\n  {\n   VERTEXSHADER=\"vs_" + set + "\"\n   {\n" + vertexLines +
           "   }\n   PIXELSHADER=\"ps_" + set + "\"\n   {\n" + pixelLines + "   }\n  }\n }\n}\n";
}

TEST_F(ShaderDefinitions, EveryKeywordOfOneFile)
{
    test::BoxProbe probe;
    // Besides the keywords, the text holds some special cases: a second value after the set name,
    // an unknown constant name BOGUS, a second SHADERCONSTANTS line, and a pass 1 that repeats
    // both shader names of pass 0 with other contents.
    const char* text = R"(// every keyword once
SHADERNAME=(TestSet,ignored)
{
  SHADERDESC="Test set"
  SHADERLONGDESC="A long description"
  SHADERDOWNGRADE=l0diffuset0
  SHADERUPGRADE=(L2TESTUP)
  SHADERPUBLIC=FALSE
  SHADERLEVEL=(2)
  {
    PASS=(0)
    {
      CONDITIONAL=TRUE
      VERTEXSHADER="vs20_Test"
      {
        FILE=test.glsl
        LANGUAGE=HLSL
        DESC=vertex_test
        VERTEXDECL=pshadebumpdecl
        DEFINE=(ONE,1)
        DEFINE=(two,x)
        SHADERCONSTANTS=(VIEWPROJ,MATLIGHT,BOGUS)
        SHADERCONSTANTS=(OMNILIGHT)
      }
      PIXELSHADER="ps20_Test"
      {
        FILE=test.glsl
        ALTPROFILE=TRUE
        DESC=pixel_test
        SHADERCONSTANTS=(CUBEMAPBLEND,SHADOWPROJECT)
        STAGESTATE=(0,CUBEMAP,SHADER)
        STAGESTATE=(1,NORMALIZER,LERP)
        SAMPLERSTATE=(0,CLAMP,MIRROR,BORDER)
      }
    }
    PASS=(1)
    {
      VERTEXSHADER="vs20_Test"
      {
        FILE=test.glsl
        VERTEXDECL=NSHADEDECL
      }
      PIXELSHADER="ps20_Test"
      {
      }
    }
  }
}
)";
    // The first pixel shader creation fails: the block compiles again with the fallback profile.
    driver.Answer("CreatePixelShader", {platform::GRAPHICS_INVALID_CALL});
    // Parsing must succeed although the first CreatePixelShader call is answered with an error,
    // because the retry with the fallback profile succeeds.
    ASSERT_EQ(Parse(text), 0) << LastError();
    EXPECT_EQ(probe.Count(), 0u);

    // SHADERLEVEL=(2) is stored as level 3, one higher than written, and lookups use the stored
    // number.
    zelkShader* set = device.FindShader("TESTSET", 3);
    ASSERT_NE(set, nullptr);
    EXPECT_STREQ(set->GetName(), "TESTSET");
    EXPECT_STREQ(set->GetDescription(), "Test set");
    EXPECT_STREQ(set->GetLongDescription(), "A long description");
    // The unquoted l0diffuset0 comes back in upper case, while the quoted descriptions above keep
    // theirs. Parentheses around a single value, as in SHADERUPGRADE, are dropped.
    EXPECT_STREQ(set->GetDowngrade(), "L0DIFFUSET0");
    EXPECT_STREQ(set->GetUpgrade(), "L2TESTUP");
    EXPECT_FALSE(set->IsPublic());
    ASSERT_EQ(set->GetPassCount(), 2);

    zelkVertexShader* vertex = set->VertexShader(ZELKSV_BASE, 0);
    ASSERT_NE(vertex, nullptr);
    EXPECT_EQ(set->VertexShader(ZELKSV_BASE, 1), vertex); // the second block of that name made nothing
    EXPECT_EQ(vertex->GetLevel(), 3);
    EXPECT_STREQ(vertex->GetDescription(), "VERTEX_TEST");
    // The second SHADERCONSTANTS line overwrote the first name; three names stay in use.
    EXPECT_EQ(vertex->GetConstantFlags(), 0x80000000u | 0x20u | 0x4u);
    EXPECT_EQ(vertex->mDeclarationTable, device.GetVertexDeclaration("PSHADEBUMPDECL"));
    EXPECT_EQ(vertex->HWVertexSize, 88);
    EXPECT_NE(vertex->mHandle, 0u);
    const std::string vertexText = driver.ShaderText(vertex->mHandle);
    // The profile macro comes first, then the DEFINE lines in file order. Name and value are both
    // upper-cased, so (two,x) turns into TWO X.
    EXPECT_NE(vertexText.find("#define vs_2_0 1\n#define ONE 1\n#define TWO X\n"), std::string::npos);

    zelkPixelShader* pixel = set->PixelShader(0);
    ASSERT_NE(pixel, nullptr);
    EXPECT_EQ(pixel->GetConstantFlags(), 0x60000u);
    // One compile for the normal profile and one for the fallback. Pass 1 names the same pixel
    // shader and must not add a third.
    EXPECT_EQ(CountCalls("CompileShader(1,1024)"), 2u);
    const std::string pixelText = driver.ShaderText(pixel->mHandle);
    // The text belonging to the final handle is that of the second compile, so it carries the
    // fallback macro, followed by the macro that ALTPROFILE=TRUE adds.
    EXPECT_NE(pixelText.find("#define ps_1_1 1\n#define ALTPROFILE 1\n"), std::string::npos);
    ASSERT_EQ(pixel->GetSamplerCount(), 2);
    EXPECT_EQ(pixel->mCubeStage, 0);
    const zelkSamplerState& first = *pixel->GetSampler(0);
    EXPECT_EQ(first.mMapType, 11);
    EXPECT_EQ(first.mBlendOp, 4);
    // The three address words fill U, V and W in turn: CLAMP is stored as 1, MIRROR as 2 and
    // BORDER as -1.
    EXPECT_EQ(first.mAddressU, 1);
    EXPECT_EQ(first.mAddressV, 2);
    EXPECT_EQ(first.mAddressW, -1);
    EXPECT_EQ(first.mCube, 1);
    EXPECT_EQ(first.mLinear, 1);
    const zelkSamplerState& second = *pixel->GetSampler(1);
    EXPECT_EQ(second.mMapType, 14);
    EXPECT_EQ(second.mBlendOp, 5);
    // The NORMALIZER stage has linear filtering off, unlike the CUBEMAP stage above. It has no
    // SAMPLERSTATE line, so its address mode stays 0.
    EXPECT_EQ(second.mLinear, 0);
    EXPECT_EQ(second.mAddressU, 0);
    EXPECT_EQ(second.mCube, 0);
}

TEST_F(ShaderDefinitions, StageAndPassCases)
{
    const std::string vertex = "    FILE=test.glsl\n    VERTEXDECL=NSHADEDECL\n";
    // The sampler count follows the highest stage named: stage 3 alone makes it 4. A set without a
    // cube map reports cube stage 0, the same as one whose cube map is in stage 0.
    const struct
    {
        const char* set;
        std::string pixel;
        int32_t samplers;
        int32_t cubeStage;
        int32_t firstAddress;
    } rows[] = {
        {"CUBEFIRST", "    STAGESTATE=(0,CUBEMAP,SHADER)\n    STAGESTATE=(1,DIFFUSEMAP,LERP)\n", 2, 0, 0},
        {"CUBESECOND", "    STAGESTATE=(0,DIFFUSEMAP,SHADER)\n    STAGESTATE=(1,CUBEMAP,LERP)\n", 2, 1, 0},
        {"SAMPLERS", "    SAMPLERSTATE=(3,CLAMP,CLAMP,CLAMP)\n    SAMPLERSTATE=(1,MIRROR,WRAP,WRAP)\n", 4, 0, 1},
    };
    for (const auto& row : rows)
    {
        ASSERT_EQ(Parse(OnePass(row.set, 1, vertex, "    FILE=test.glsl\n" + row.pixel)), 0) << row.set;
        zelkPixelShader* pixel = device.FindShader(row.set, 2)->PixelShader(0);
        EXPECT_EQ(pixel->GetSamplerCount(), row.samplers) << row.set;
        EXPECT_EQ(pixel->mCubeStage, row.cubeStage) << row.set;
        EXPECT_EQ(pixel->GetSampler(0)->mAddressU, row.firstAddress) << row.set;
    }
    // Address modes go to samplers in the order of the SAMPLERSTATE lines, not by the stage number
    // written. The first line, for stage 3, gave sampler 0 its CLAMP; the second gave sampler 1
    // its MIRROR, and sampler 3 keeps 0.
    EXPECT_EQ(device.FindShader("SAMPLERS", 2)->PixelShader(0)->GetSampler(1)->mAddressU, 2);
    EXPECT_EQ(device.FindShader("SAMPLERS", 2)->PixelShader(0)->GetSampler(3)->mAddressU, 0);

    // An empty pass 1 adds nothing; a pass of other shaders is appended.
    const std::string passes = R"(SHADERNAME=PASSES
{
 SHADERLEVEL=(0)
 {
  PASS=(0)
  {
   VERTEXSHADER="default"
   {
   }
   PIXELSHADER="default"
   {
   }
  }
  PASS=(1)
  {
  }
  PASS=(2)
  {
   VERTEXSHADER="fvf_screenT0"
   {
   }
   PIXELSHADER="default"
   {
   }
  }
 }
}
)";
    ASSERT_EQ(Parse(passes), 0) << LastError();
    // Level 0 is looked up as 1. Of the three PASS blocks two remain, so the block written as pass
    // 2 is found at index 1; the written number does not fix the position.
    zelkShader* set = device.FindShader("PASSES", 1);
    ASSERT_EQ(set->GetPassCount(), 2);
    EXPECT_STREQ(set->VertexShader(ZELKSV_BASE, 1)->GetName(), "fvf_screenT0");
}

TEST_F(ShaderDefinitions, ALevelTwoBlockOnPixelShaderOneHardwareMakesOnlyItsVertexShaders)
{
    // The levels are lowered after the fixture's start-up, so they affect only the block parsed
    // next. Its vertex shader is still made, but without the pixel shader no set is registered.
    device.mVertexShaderLevel = 8;
    device.mPixelShaderLevel = 512;
    ASSERT_EQ(Parse(OnePass("HIGH", 2, "    FILE=test.glsl\n    VERTEXDECL=NSHADEDECL\n", "    FILE=test.glsl\n")), 0);
    EXPECT_NE(device.FindVertexShader("vs_HIGH"), nullptr);
    EXPECT_EQ(device.FindPixelShader("ps_HIGH"), nullptr);
    EXPECT_EQ(device.FindShader("HIGH", 0), nullptr);
}

TEST_F(ShaderDefinitions, ASourceNamedByManyBlocksOfAFileIsReadOnce)
{
    const std::string vertex = "    FILE=test.glsl\n    VERTEXDECL=NSHADEDECL\n";
    const std::string pixel = "    FILE=test.glsl\n    DEFINE=(TWO,1)\n";
    // Forgets earlier reads, so the list holds only those made by the single Parse below. Its four
    // blocks share one source, and the DEFINE in the pixel blocks does not cause another read.
    files.loaded.clear();
    ASSERT_EQ(Parse(OnePass("ONE", 1, vertex, pixel) + OnePass("TWO", 1, vertex, pixel)), 0) << LastError();
    EXPECT_EQ(files.loaded, std::vector<std::string>{"TEST.GLSL"});
    for (const char* set : {"ONE", "TWO"})
    {
        EXPECT_NE(device.FindVertexShader((std::string("vs_") + set).c_str()), nullptr) << set;
        EXPECT_NE(device.FindPixelShader((std::string("ps_") + set).c_str()), nullptr) << set;
    }
}

TEST_F(ShaderDefinitions, FileErrorsEndTheFile)
{
    test::BoxProbe probe;
    const std::string decl = "    FILE=test.glsl\n    VERTEXDECL=NSHADEDECL\n";
    std::string defines33;
    std::string defines32;
    // Indices 0 to 31 go to defines32 and index 32 alone to defines33. Joining them afterwards
    // gives 33 lines, one above the limit.
    for (int32_t i = 0; i < 33; ++i)
        (i < 32 ? defines32 : defines33) += "    DEFINE=(D" + std::to_string(i) + ",1)\n";
    defines33 = defines32 + defines33;
    std::string nineSamplers;
    for (int32_t i = 0; i < 9; ++i)
        nineSamplers += "    SAMPLERSTATE=(0,WRAP,WRAP,WRAP)\n";
    // The rows mark the limits: at most 32 defines, stages 0 to 7, and levels 0 to 2. ALT32 fails
    // with 32 DEFINE lines because the ALTPROFILE macro takes a place as well, and NINE fails on
    // the number of SAMPLERSTATE lines although all of them name stage 0.
    const struct
    {
        std::string text;
        const char* error;
    } rows[] = {
        {OnePass("PS0", 0, decl, "    FILE=test.glsl\n"),
         "Fatal error compiling pixel shader TEST.GLSL.  Please compile offline for more info."},
        {OnePass("DEF33", 1, decl + defines33, ""), "Too many DEFINE lines in shader vs_DEF33"},
        {OnePass("ALT32", 1, decl, "    FILE=test.glsl\n    ALTPROFILE=TRUE\n" + defines32),
         "Too many DEFINE lines in shader ps_ALT32"},
        {OnePass("STAGE8", 1, decl, "    STAGESTATE=(8,DIFFUSEMAP,SHADER)\n"), "Invalid stage in pixel shader ps_STAGE8"},
        {OnePass("NINE", 1, decl, nineSamplers), "Invalid stage in pixel shader ps_NINE"},
        {OnePass("LEVEL3", 3, decl, ""), "Invalid shader level in shader LEVEL3"},
        {OnePass("DECL", 1, "    VERTEXDECL=FOODECL\n", ""), "Unknown vertex declaration FOODECL"},
        {OnePass("NODECL", 1, "    FILE=test.glsl\n", ""), "Vertex shader vs_NODECL has no VERTEXDECL"},
        {OnePass("NOFILE", 1, "    FILE=missing.glsl\n", ""), "Error opening shader source MISSING.GLSL"},
    };
    ::testing::internal::CaptureStderr();
    for (const auto& row : rows)
    {
        // All rows run on the same device, so every row uses a set name of its own; a repeated
        // shader name would find the earlier shader instead of compiling.
        EXPECT_EQ(Parse(row.text), -1) << row.error;
        EXPECT_EQ(LastError(), row.error);
    }
    ::testing::internal::GetCapturedStderr();
    // The level-0 pixel compile's complaint is a data error, said once a run on the error
    // output (another test of the run may have said it first), never in a box.
    EXPECT_EQ(probe.Count(), 0u);
    // 32 DEFINEs are fine.
    EXPECT_EQ(Parse(OnePass("DEF32", 1, decl + defines32, "")), 0) << LastError();
}

TEST_F(ShaderDefinitions, ANinthPassIsRefused)
{
    std::string text = "SHADERNAME=NINE\n{\n SHADERLEVEL=(0)\n {\n";
    for (int32_t pass = 0; pass < 9; ++pass)
        text += "  PASS=(" + std::to_string(pass) +
                ")\n  {\n   VERTEXSHADER=\"default\"\n   {\n   }\n   PIXELSHADER=\"default\"\n   {\n   }\n  }\n";
    text += " }\n}\n";
    EXPECT_EQ(Parse(text), -1);
    EXPECT_EQ(LastError(), "Invalid shader pass");
    // The error does not undo earlier work: passes 0 to 7 were added before the ninth was refused,
    // and the set stays in the device.
    EXPECT_EQ(device.FindShader("NINE", 1)->GetPassCount(), 8);
}

TEST_F(ShaderDefinitions, ALastLineWithoutLineFeedIsDropped)
{
    std::string text = OnePass("TAIL", 0, "", "");
    // Placed before the level block, where set-level keywords belong.
    text.insert(text.find(" SHADERLEVEL"), " SHADERDOWNGRADE=DOWN\n");
    text.pop_back(); // the closing "}" of the set loses its line feed
    ASSERT_EQ(Parse(text), 0);
    // Without its line feed the final brace is not seen, so the set is never closed and its
    // downgrade name stays empty. The set and its pass were already registered, which is why the
    // lookup works and Parse returns 0.
    EXPECT_STREQ(device.FindShader("TAIL", 1)->GetDowngrade(), "");
}

TEST_F(ShaderDefinitions, StartUpReadsTheFolderBeforeTheArchive)
{
    const std::string onePass = OnePass("TWICE", 0, "", "");
    std::string twoPasses = onePass;
    // The last " }" line followed by "}" closes the level, so the extra pass lands inside it,
    // after pass 0.
    twoPasses.insert(twoPasses.rfind(" }\n}"),
                     "  PASS=(1)\n  {\n   VERTEXSHADER=\"default\"\n   {\n   }\n   PIXELSHADER=\"default\"\n   {\n"
                     "   }\n  }\n");
    files.folder = {{"A.GFX", onePass}};
    files.archive = {{"README.TXT", "not a definition"}, {"SHADERS\\B.GFX", twoPasses}};
    files.archiveOpens = true;
    // The fixture has already started the shaders, so they are released before a second
    // InitShaders. Turning off mBuiltInShadersOnly makes this start-up read the folder and the
    // archive as well.
    device.ReleaseShaders();
    device.mBuiltInShadersOnly = 0;
    std::snprintf(device.mShaderFolder, sizeof(device.mShaderFolder), "%s", "shaders");
    ASSERT_EQ(device.InitShaders(), 0) << LastError();
    EXPECT_EQ(files.log, (std::vector<std::string>{"add shaders", "list GFX", "open CORESHADERS.MAS", "close",
                                                   "remove shaders"}));
    // Both places define TWICE, with one pass in the folder and two in the archive. One pass shows
    // that the first definition read is kept.
    EXPECT_EQ(device.FindShader("TWICE", 0)->GetPassCount(), 1);

    // A folder file that fails stops the start-up.
    device.ReleaseShaders();
    files.folder = {{"BAD.GFX", OnePass("BAD", 3, "", "")}};
    EXPECT_EQ(device.InitShaders(), -1);
    EXPECT_EQ(LastError(), "Invalid shader level in shader BAD");
}

TEST_F(ShaderDefinitions, BuiltInStartUpKeepsTheSamplerlessPixelShader)
{
    device.ReleaseShaders();
    // Here mBuiltInShadersOnly keeps the value it had in the fixture's start-up, and the four sets
    // are the built-in ones.
    ASSERT_EQ(device.InitShaders(), 0);
    EXPECT_EQ(device.GetShaderCount(), 4);
    // "none" has no samplers: adding it set "Invalid sampler count for pixel shader none",
    // which the sets made after it cleared again; it stays in the library all the same.
    ASSERT_NE(device.FindPixelShader("none"), nullptr);
    EXPECT_EQ(device.FindPixelShader("none")->GetSamplerCount(), 0);
    // Compares pointers: the set refers to the library's shader and does not hold a second one.
    EXPECT_EQ(device.FindShader("L1USEVERTEXONLY", 2)->PixelShader(0), device.FindPixelShader("none"));
    EXPECT_EQ(device.FindPixelShader("default")->GetSampler(0)->mBlendOp, 3);
}

} // namespace
