/*
 * Checks the device's shader side against a driver that records the calls it gets: vertex layouts
 * looked up by name, declarations made and released, shader text compiled, level limits stored. A
 * test calls the device, takes the recorded calls as strings and compares them, so order and
 * arguments both count. Taking the record empties it, so the calls of an earlier step must be
 * taken before a later step is checked. Failures show in the return value, the last-error text,
 * the error output and the message boxes.
 */
#include "engine/device/zelkDirectX.h"
#include "engine/device/zelkLastError.h"
#include "engine/device/zelkShaderPrologue.h"
#include "engine/device/zelkVertexDecl.h"
#include "platform/RecordingGraphicsDriver.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using Calls = std::vector<std::string>;

struct ShadersOnRecordingDriver : ::testing::Test
{
    platform::RecordingGraphicsDriver driver;
    // The device is given the driver's address, so the driver is declared first: it is built
    // before the device and destroyed after it.
    zelkDirectX device{&driver};

    Calls Take()
    {
        Calls calls = driver.Calls();
        driver.Clear();
        return calls;
    }
    std::string LastError()
    {
        char text[ZELK_LAST_ERROR_SIZE] = {};
        ZelkGetLastError(&device, nullptr, text);
        return text;
    }
};

TEST_F(ShadersOnRecordingDriver, LayoutNamesIgnoreCaseButNotPrefixes)
{
    const void* table = &device;
    ASSERT_EQ(device.GetDeclarationByName("nshadedecl", &table), 0);
    EXPECT_EQ(table, ZelkVertexLayoutTable(ZELK_LAYOUT_NSHADE));
    EXPECT_EQ(device.GetVertexDeclaration("NShadeDecl"), table);
    const void* untouched = &device;
    // A name cut short is unknown here, and one with a letter too many is unknown below, so the
    // whole name has to match. This call answers -1 and leaves the pointer alone, while
    // GetVertexDeclaration answers null.
    EXPECT_EQ(device.GetDeclarationByName("NSHADE", &untouched), -1);
    EXPECT_EQ(untouched, &device);
    EXPECT_EQ(device.GetVertexDeclaration("PSHADEBUMPDECLX"), nullptr);
    // The null device knows no layouts but answers success.
    zelkGraphicsDevice null;
    EXPECT_EQ(null.GetDeclarationByName("NSHADEDECL", &table), 0);
    EXPECT_EQ(table, nullptr);
}

TEST_F(ShadersOnRecordingDriver, DeclarationsAreCreatedSharedSizedAndReleased)
{
    device.CreateVertexDeclarations();
    const Calls created = Take();
    ASSERT_EQ(created.size(), 12u);
    // The calls come in layout order. PSHADE creates nothing: it takes a second reference on
    // declaration 6, the one GSHADE uses, so twelve calls leave eleven live declarations.
    for (size_t i = 0; i < created.size(); ++i)
        EXPECT_EQ(created[i], i == ZELK_LAYOUT_PSHADE ? "AddDeclarationReference(6)" : "CreateVertexDeclaration()")
            << i;
    EXPECT_EQ(driver.LiveDeclarations(), 11u);

    // Two steps lead to a declaration: the name gives the layout table, and the table gives what
    // the driver created for it. The second step needs CreateVertexDeclarations to have run.
    void* pshade = device.GetStreamDeclaration(device.GetVertexDeclaration("PSHADEDECL"));
    void* gshade = device.GetStreamDeclaration(device.GetVertexDeclaration("GSHADEDECL"));
    void* pshadeEx = device.GetStreamDeclaration(device.GetVertexDeclaration("PSHADEEXDECL"));
    ASSERT_NE(pshade, nullptr);
    EXPECT_EQ(pshade, gshade);
    EXPECT_NE(pshadeEx, gshade);
    void* none = &device;
    EXPECT_EQ(device.FindStreamDeclaration(&device, &none), -1);

    const struct
    {
        const char* name;
        int32_t size;
    } sizes[] = {{"NSHADEDECL", 64},    {"PSHADEBUMPDECL", 88},  {"PSHADEBUMPEXDECL", 120}, {"SSHADEPROJDECL", 20},
                 {"PSHADEEXDECL", 96},  {"ASHADEDECL", 80},      {"ASHADEEXDECL", 112},     {"SSHADEDECL", 32},
                 {"SSHADETEXDECL", 40}, {"SSHADEPROJTEXDECL", 20}, {"GSHADEDECL", 64},      {"PSHADEDECL", 64}};
    for (const auto& row : sizes)
        EXPECT_EQ(device.GetHWVertexSize(device.GetStreamDeclaration(device.GetVertexDeclaration(row.name))),
                  row.size)
            << row.name;

    Take();
    device.ReleaseVertexDeclarations();
    const Calls released = Take();
    // Twelve releases for eleven declarations: number 6 is released once for GSHADE and once for
    // PSHADE, which balances its creation and the added reference.
    ASSERT_EQ(released.size(), 12u);
    EXPECT_EQ(released[ZELK_LAYOUT_GSHADE], "ReleaseVertexDeclaration(6)");
    EXPECT_EQ(released[ZELK_LAYOUT_PSHADE], "ReleaseVertexDeclaration(6)");
    EXPECT_EQ(driver.LiveDeclarations(), 0u);
    device.ReleaseVertexDeclarations(); // a second release has nothing left
    EXPECT_TRUE(Take().empty());
}

TEST(VertexLayoutSize, ATypeBeyondTheEndAssertsAndCountsNothing)
{
    test::BoxProbe probe;
    // The FLOAT3 takes 12 bytes from offset 0. Type 40 lies past the known types, so it adds
    // nothing and the total stays 12. The element with stream 0xFF closes the list.
    const platform::GraphicsVertexElement elements[] = {{0, 0, platform::GDECLTYPE_FLOAT3, 0, 0, 0},
                                                        {0, 12, 40, 0, 0, 0},
                                                        {0xFF, 0, platform::GDECLTYPE_UNUSED, 0, 0, 0}};
    EXPECT_EQ(ZelkVertexElementsSize(elements, 3), 12);
    EXPECT_EQ(probe.LastText(), test::AssertBoxText("false"));
}

// Fills the table with NAME0 = 0, NAME1 = 10, NAME2 = 20 and so on, so a value paired with the
// wrong name shows up. A count above the table size is stored as given, but the loop stops at the
// last slot.
zelkShaderMacros Macros(int32_t count)
{
    zelkShaderMacros macros;
    macros.count = count;
    for (int32_t i = 0; i < count && i < ZELK_SHADER_MACROS; ++i)
    {
        std::snprintf(macros.names[i], ZELK_SHADER_MACRO_SIZE, "NAME%d", i);
        std::snprintf(macros.values[i], ZELK_SHADER_MACRO_SIZE, "%d", i * 10);
    }
    return macros;
}

TEST_F(ShadersOnRecordingDriver, CompileBuildsTheTextWithItsFlagsAndMacros)
{
    const std::string plain = "void main() { gl_Position = vec4(0.0); }";
    const std::string unoptimised = "// OptimizeOff\n" + plain;
    const zelkShaderMacros none = Macros(0);
    const zelkShaderMacros one = Macros(1);
    const zelkShaderMacros full = Macros(32);
    const struct
    {
        const std::string* source;
        const zelkShaderMacros* macros;
        const char* profile;
        // The first number follows the profile, 0 for vs and 1 for ps. The second is 1024, except
        // in the one row whose source opens with the OptimizeOff line: 1029 is 1024 with the bits
        // 4 and 1 added.
        const char* call;
        int32_t defines;
    } rows[] = {
        {&plain, nullptr, "vs_1_1", "CompileShader(0,1024)", 0},
        {&unoptimised, &none, "vs_2_0", "CompileShader(0,1029)", 0},
        {&plain, &one, "ps_1_2", "CompileShader(1,1024)", 1},
        {&plain, &full, "ps_2_0", "CompileShader(1,1024)", 32},
    };
    for (const auto& row : rows)
    {
        void* code = nullptr;
        ASSERT_EQ(device.CompileShader(row.source->c_str(), static_cast<int32_t>(row.source->size()), row.macros,
                                       "entry", row.profile, 0, &code, 0, 0),
                  0)
            << row.profile;
        EXPECT_EQ(Take(), Calls{row.call}) << row.profile;
        const std::string& text = driver.lastShaderText;
        EXPECT_EQ(text.rfind("#version 330 core\n", 0), 0u);
        const uint32_t stage = ZelkProfileStage(row.profile);
        const size_t prologue = text.find(ZelkShaderPrologue(stage));
        const size_t profile = text.find(std::string("#define ") + row.profile + " 1\n");
        ASSERT_NE(prologue, std::string::npos);
        ASSERT_NE(profile, std::string::npos);
        EXPECT_LT(prologue, profile);
        // Searching on from the last hit proves the order as well as the presence: profile define,
        // macros by index, then the source.
        size_t at = profile;
        for (int32_t i = 0; i < row.defines; ++i)
        {
            // The space after the name keeps NAME1 from matching NAME10, and the line end keeps a
            // value of 10 from matching 100.
            const size_t next = text.find("#define NAME" + std::to_string(i) + " " + std::to_string(i * 10) + "\n", at);
            ASSERT_NE(next, std::string::npos) << i;
            at = next;
        }
        EXPECT_NE(text.find(*row.source, at), std::string::npos);
        // The code is the text in whole words, terminated within them.
        ASSERT_NE(code, nullptr);
        // The division rounds down and the extra word leaves room for the closing zero even when
        // the text fills its words: 8 bytes take 3 words, and so do 9.
        EXPECT_EQ(ZelkShaderCodeWords(code), text.size() / 4 + 1);
        EXPECT_EQ(std::string(static_cast<const char*>(code)), text);
        ZelkFreeShaderCode(code);
    }
    // No code asked for: none made.
    EXPECT_EQ(device.CompileShader(plain.c_str(), static_cast<int32_t>(plain.size()), nullptr, "e", "vs_1_1", 0,
                                   nullptr, 0, 0),
              0);
}

// A shader that does not compile is a fault of its text, data rather than the program's: the
// compiler's text is said once on the error output, never in a box, and no code is written.
TEST_F(ShadersOnRecordingDriver, CompileFailuresSayTheCompilerTextOnceAndWriteNoCode)
{
    test::BoxProbe probe;
    const std::string source = "void main() {}";
    // A complaint no other test of the run has the compiler make: each text is said once a run.
    driver.compileLog = "0:3: error: 'onceOnly' undeclared\n";
    const struct
    {
        // The second row gives the driver no failing answer: there the assemble flag alone makes
        // the call fail.
        std::initializer_list<int32_t> answers;
        int32_t assemble;
        const char* said; // null: another test may have said it first
    } rows[] = {
        {{platform::GRAPHICS_INVALID_CALL}, 0, "A shader could not be compiled: 0:3: error: 'onceOnly' undeclared.\n"},
        {{}, 1, nullptr},
    };
    for (const auto& row : rows)
    {
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            driver.Answer("CompileShader", row.answers);
            // An address that is no shader code; finding it unchanged shows that a failure leaves
            // the caller's pointer as it was.
            void* code = &probe;
            ::testing::internal::CaptureStderr();
            EXPECT_EQ(device.CompileShader(source.c_str(), static_cast<int32_t>(source.size()), nullptr, "main",
                                           "ps_2_0", 0, &code, 0, row.assemble),
                      -1);
            const std::string printed = ::testing::internal::GetCapturedStderr();
            if (row.said != nullptr || attempt > 0)
            {
                EXPECT_EQ(printed, attempt == 0 ? std::string(row.said) : std::string()) << attempt;
            }
            EXPECT_EQ(code, &probe);
            EXPECT_EQ(LastError(), "Fatal error assembling shader.");
        }
    }
    driver.compileLog.clear();
    driver.Answer("CompileShader", {platform::GRAPHICS_INVALID_CALL});
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(device.CompileShader(source.c_str(), 14, nullptr, "main", "ps_2_0", 0, nullptr, 0, 0), -1);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(probe.Count(), 0u);

    // More macros than the table holds is refused before anything is compiled.
    Take();
    probe.Clear();
    zelkShaderMacros tooMany = Macros(32);
    tooMany.count = 33;
    EXPECT_EQ(device.CompileShader(source.c_str(), 14, &tooMany, "main", "vs_1_1", 0, nullptr, 0, 0), -1);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(probe.Count(), 0u);
}

TEST_F(ShadersOnRecordingDriver, LevelLimitKeepsOnlyTheLastLimitBits)
{
    device.mFlags = ZELK_DEVICE_MIXED_PROCESSING;
    device.SetShaderLevelLimit(4);
    // The second limit replaces the first and does not add to it, and 0x100 leaves no trace. The
    // processing flag set beforehand has to survive both calls.
    device.SetShaderLevelLimit(8 | 0x100);
    EXPECT_EQ(device.mFlags, ZELK_DEVICE_MIXED_PROCESSING | ZELK_DEVICE_LEVEL1_AT_MOST);
    int32_t vertex = 0, pixel = 0, level = 0;
    device.mVertexShaderLevel = 2;
    device.mPixelShaderLevel = 512;
    device.mShaderLevel = 514;
    device.GetShaderCaps(&vertex, &pixel, &level);
    EXPECT_EQ(vertex, 2);
    EXPECT_EQ(pixel, 512);
    EXPECT_EQ(level, 514);
    // A caller may pass null for a level it does not want.
    device.GetShaderCaps(nullptr, nullptr, nullptr);
}

} // namespace
