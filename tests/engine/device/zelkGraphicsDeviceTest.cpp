/*
 * Pins down how the base zelkGraphicsDevice behaves with no graphics hardware behind it. Part of
 * it does real work: it builds and searches shader sets, keeps buffer records and pools, tracks
 * the scene flag and formats statistics. The rest gives fixed answers, and the tests fill outputs
 * with odd values first to prove which ones are overwritten. Failures are read back through the
 * last-error text or through a probe that records message boxes. Shader tests must call
 * CreateDirect3D first, since that call creates the built-in sets.
 */
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/device/zelkLastError.h"
#include "support/BoxProbe.h"
#include "support/DeviceMesh.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{

// Passes null for the two outputs that are not wanted and returns a copy, so the text outlives the
// local buffer.
std::string LastErrorText()
{
    char text[ZELK_LAST_ERROR_SIZE];
    ZelkGetLastError(nullptr, nullptr, text);
    return text;
}

TEST(zelkGraphicsDevice, TheNullDeviceBuildsTheFourBuiltInShaderSets)
{
    zelkGraphicsDevice device;
    ASSERT_EQ(device.CreateDirect3D(), 0);
    ASSERT_EQ(device.GetShaderCount(), 4);
    const struct
    {
        const char* name;
        int32_t level;
        bool isPublic;
        const char* pixelShader;
    } expected[] = {{"L0SCREENT0", 0, false, "default"},
                    {"L0NOLIGHTING", 1, true, "default"},
                    {"L1USEVERTEXONLY", 2, true, "none"},
                    {"L2USEVERTEXPIXEL", 3, true, "none"}};
    // A set's id equals its place in the list, so GetShader(i) and GetId agree, and an index
    // outside 0 to 3 gives null instead of reading past the list.
    for (int32_t i = 0; i < 4; ++i)
    {
        const zelkShader* set = device.GetShader(i);
        ASSERT_NE(set, nullptr);
        EXPECT_STREQ(set->GetName(), expected[i].name);
        EXPECT_EQ(set->GetLevel(), expected[i].level);
        EXPECT_EQ(set->GetId(), i);
        EXPECT_EQ(set->IsPublic(), expected[i].isPublic);
        EXPECT_EQ(set->GetPassCount(), 1);
        EXPECT_STREQ(set->PixelShader(0)->GetName(), expected[i].pixelShader);
    }
    EXPECT_EQ(device.GetShader(4), nullptr);
    EXPECT_EQ(device.GetShader(-1), nullptr);
    // 0x144 is the Direct3D vertex format of a pre-transformed position (0x004), a diffuse colour
    // (0x040) and one texture coordinate set (0x100).
    EXPECT_EQ(device.FindShader("L0SCREENT0", 0)->VertexShader(ZELKSV_BASE, 0)->GetVertexFormat(), 0x144u);
    // The level-0 pixel shader has one sampler with map type 1 and operation 3; "none" has none.
    zelkPixelShader* level0 = device.FindShader("L0NOLIGHTING", 0)->PixelShader(0);
    ASSERT_EQ(level0->GetSamplerCount(), 1);
    EXPECT_EQ(level0->GetSampler(0)->mBlendOp, 3);
    EXPECT_EQ(device.FindShader("L1USEVERTEXONLY", 0)->PixelShader(0)->GetSamplerCount(), 0);
    // Nine samplers are too many. The error is recorded, yet the shader is still returned, just
    // without samplers, so a caller can't detect this failure by a null result.
    zelkPixelShader* nine = device.AddPixelShader(new zelkPixelShader("nine", "", 1, 0), 9);
    EXPECT_EQ(LastErrorText(), "Invalid sampler count for pixel shader nine");
    EXPECT_EQ(nine->GetSamplerCount(), 0);

    device.ReleaseDirect3D();
    EXPECT_EQ(device.GetShaderCount(), 0);
}

TEST(zelkGraphicsDevice, FindShaderTranslatesLegacyCodesAndHonoursTheLevel)
{
    zelkGraphicsDevice device;
    device.CreateDirect3D();
    // Two sets may share a name if their levels differ. Names are stored in upper case, which is
    // why the set created in lower case is found below as L1DIFFUSET0.
    ASSERT_NE(device.CreateShaderSet("L1DIFFUSET0", 2, "", "default", "default", nullptr, true), nullptr);
    ASSERT_NE(device.CreateShaderSet("l1diffuset0", 3, "", "default", "default", nullptr, true), nullptr);
    const struct
    {
        const char* name;
        int32_t level;
        const char* found; // null: not found
        int32_t foundLevel;
    } cases[] = {
        {"p000", 0, "L1DIFFUSET0", 2},                                  // legacy code in lower case
        {"L1DiffuseT0", 3, "L1DIFFUSET0", 3},                           // the level picks the second
        {"L1DIFFUSET0", 1, nullptr, 0},       {"P0001", 0, nullptr, 0}, // a longer name is not a code
        {"N000", 0, "L0NOLIGHTING", 1},       {"S000", 1, nullptr, 0},  // the screen set is level 0
    };
    // Level 0 accepts a set of whatever level and takes the first match, so p000 gives level 2,
    // not 3. Another level must match exactly: asking for L1DIFFUSET0 at level 1 finds nothing,
    // although levels 2 and 3 exist.
    for (const auto& c : cases)
    {
        const zelkShader* set = device.FindShader(c.name, c.level);
        if (c.found == nullptr)
        {
            EXPECT_EQ(set, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(set, nullptr) << c.name;
        EXPECT_STREQ(set->GetName(), c.found);
        EXPECT_EQ(set->GetLevel(), c.foundLevel) << c.name;
    }
    EXPECT_EQ(device.FindShader(nullptr, 0), nullptr);
}

// A set is added only once both of its shaders are found, so a failed creation leaves the four
// built-in sets and no half-made fifth.
TEST(zelkGraphicsDevice, ShaderSetFailuresLeaveTheListAsItWas)
{
    zelkGraphicsDevice device;
    device.CreateDirect3D();
    const struct
    {
        const char* vertex;
        const char* pixel;
        const char* text;
    } cases[] = {{"default", "DEFAULT", "Invalid pixel shader"}, // pass look-ups are case-sensitive
                 {"Default", "default", "Invalid vertex shader"},
                 {nullptr, "default", "Invalid vertex shader"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(device.CreateShaderSet("X", 1, "", c.vertex, c.pixel, nullptr, true), nullptr);
        EXPECT_EQ(LastErrorText(), c.text);
        EXPECT_EQ(device.GetShaderCount(), 4);
    }
    EXPECT_EQ(device.SetShaderPass(device.GetShader(1), -1, "default", "default"), -1);
    EXPECT_EQ(LastErrorText(), "Invalid shader pass");
    // Pass number 7 on a set that holds one pass gives a count of 2, not 8: the number does not
    // reserve the places in between.
    EXPECT_EQ(device.SetShaderPass(device.GetShader(1), 7, "default", "none"), 0);
    EXPECT_EQ(device.GetShader(1)->GetPassCount(), 2); // passes count in the order added
}

TEST(zelkGraphicsDevice, NullDeviceDefaultsAndModeLimits)
{
    zelkGraphicsDevice device;
    EXPECT_STREQ(device.mShaderArchive, "CORESHADERS.MAS");
    EXPECT_EQ(device.mColorWriteMask, 15u);
    EXPECT_EQ(device.mBlendFactor, 0x80000000u);
    EXPECT_EQ(device.mVertexShaderLevel, 8);
    EXPECT_EQ(device.mPixelShaderLevel, 1024);
    // The combined level is the sum of the two above, 1024 + 8.
    EXPECT_EQ(device.mShaderLevel, 1032);
    EXPECT_EQ(device.mZEnable, 1u);
    EXPECT_EQ(device.mClipping, 0u);
    EXPECT_EQ(device.mTextureFactor, 0xFF000000u);
    EXPECT_FALSE(device.InScene());
    EXPECT_EQ(device.GetAdapterCount(), 0);
    EXPECT_EQ(device.GetAdapter(0), nullptr);
    int32_t codes[3] = {-7, -7, -7};
    device.GetShaderCaps(&codes[0], &codes[1], &codes[2]);
    EXPECT_EQ(codes[2], -7); // the null device writes nothing

    // Negative arguments do not become limits: slots 0 and 2 end up as 800 and 16000, while 480
    // and 9000 are stored as given.
    device.SetModeLimits(-1, 480, -5, 9000);
    EXPECT_EQ(device.mModeLimits[0], 800);
    EXPECT_EQ(device.mModeLimits[1], 480);
    EXPECT_EQ(device.mModeLimits[2], 16000);
    EXPECT_EQ(device.mModeLimits[3], 9000);
}


// Without hardware a buffer is only a record of its size, format and flags. Locking one leaves its
// data pointer null, so code that fills buffers must check the pointer before writing.
TEST(zelkGraphicsDevice, NullDeviceBuffersAreRecordsWithoutMemory)
{
    zelkGraphicsDevice device;
    EXPECT_EQ(device.CreateVertexBuffer(nullptr, 4, ZELK_STREAM_WORLD_VERTEX, 0), -1);
    EXPECT_EQ(LastErrorText(), "Invalid ZELK vertex buffer pointer");
    EXPECT_EQ(device.CreateIndexBuffer(nullptr, 6, 0), -1);
    EXPECT_EQ(LastErrorText(), "Invalid ZELK index buffer pointer");

    // Bits 0x1 .. 0x8 of the flags are kept, and software processing comes from the device.
    device.mFlags |= ZELK_DEVICE_MIXED_PROCESSING;
    zelkVertexBuffer* vertices = nullptr;
    // The request holds 0xF, 0x40000 and the locked flag. Only 0xF survives, so a caller can't
    // create a buffer that already counts as locked, and the software flag is added because the
    // device uses mixed processing.
    ASSERT_EQ(device.CreateVertexBuffer(&vertices, 4, ZELK_STREAM_WORLD_VERTEX, 0x4000F | ZELK_BUFFER_LOCKED), 0);
    ASSERT_NE(vertices, nullptr);
    EXPECT_EQ(vertices->flags, 0xFu | ZELK_BUFFER_SOFTWARE);
    device.LockVertexBuffer(vertices, 0, 0, 0);
    EXPECT_EQ(vertices->data, nullptr); // nothing to write into
    device.UnlockVertexBuffer(vertices, 0);
    device.LockVertexBuffer(nullptr, 0, 0, 0);

    // A second creation empties the record in the slot and keeps it.
    zelkVertexBuffer* same = vertices;
    vertices->used = 3;
    ASSERT_EQ(device.CreateVertexBuffer(&vertices, 8, ZELK_STREAM_WORLD_VERTEX, ZELK_BUFFER_DYNAMIC), 0);
    EXPECT_EQ(vertices, same);
    EXPECT_EQ(vertices->used, 0);
    EXPECT_EQ(vertices->flags, uint32_t{ZELK_BUFFER_DYNAMIC | ZELK_BUFFER_SOFTWARE});
    device.ReleaseVertexBuffer(vertices, 0);

    zelkIndexBuffer* indices = nullptr;
    ASSERT_EQ(device.CreateIndexBuffer(&indices, 6, ZELK_BUFFER_WRITE_ONLY), 0);
    device.LockIndexBuffer(indices, 0, 0);
    EXPECT_EQ(indices->data, nullptr);
    device.UnlockIndexBuffer(indices);
    device.ReleaseIndexBuffer(indices);
}

// Both sections share one vertex and one index record, as pooled meshes do, at different offsets.
// The records are locals of the test, so the release may only drop the pointers to them and must
// not delete them.
TEST(zelkGraphicsDevice, NullReleaseMeshBuffersForgetsThePlacementsAndTheUploadFlags)
{
    zelkGraphicsDevice device;
    DeviceMesh mesh;
    zelkVertexBuffer vertices;
    zelkIndexBuffer indices;
    for (int32_t i = 0; i < 2; ++i)
    {
        zelkSectionData& section = mesh.AddSection(3, 3);
        section.vertexBuffer = &vertices;
        section.firstVertex = 12 + i;
        section.indexBuffer = &indices;
        section.firstIndex = 30 + i;
    }
    // 0x11800 holds the upload flags that the release must clear; 0x20 is unrelated and has to
    // survive.
    mesh.SetFlags(0x11800 | 0x20);
    device.ReleaseMeshBuffers(&mesh);
    for (int32_t i = 0; i < 2; ++i)
    {
        const zelkSectionData* section = mesh.GetSectionData(i);
        EXPECT_EQ(section->vertexBuffer, nullptr);
        EXPECT_EQ(section->firstVertex, 0);
        EXPECT_EQ(section->indexBuffer, nullptr);
        EXPECT_EQ(section->firstIndex, 0);
    }
    EXPECT_EQ(mesh.GetFlags(), 0x20u);
    device.ReleaseMeshBuffers(nullptr);
}

// The names are compared row by row with a fixture table, so adding, removing or moving an
// operation means changing both. The count is asserted first because the loop indexes the rows
// without a check of its own.
TEST(zelkGraphicsDevice, TheOperationsAreDeclaredInTheTablesOrder)
{
    std::istringstream table(test::ReadAll(CHICANE_FIXTURES_DIR "/engine/device/DeviceOperations.txt"));
    std::vector<std::string> rows;
    for (std::string row; std::getline(table, row);)
        rows.push_back(row);
    ASSERT_EQ(rows.size(), size_t{ZELK_DEVICE_OPERATION_COUNT});
    for (int32_t i = 0; i < ZELK_DEVICE_OPERATION_COUNT; ++i)
        EXPECT_EQ(zelkGraphicsDevice::sOperationNames[i], rows[static_cast<size_t>(i)]) << "row " << i + 1;
}

// Calls the device can't serve still leave defined results: numeric outputs become 0, pointers
// null and strings empty. The outputs start with other values, since a zero that was there before
// the call would prove nothing.
TEST(zelkGraphicsDevice, NullDeviceAnswers)
{
    zelkGraphicsDevice device;
    int32_t width = -1, height = -1, format = -1, mips = -1;
    EXPECT_EQ(device.GetImageInfo("DDS ", 4, &width, &height, &format, &mips), 0);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(format, ZELK_FORMAT_NONE);
    EXPECT_EQ(mips, 0);
    width = height = format = -1;
    EXPECT_EQ(device.GetDesktopMode(&width, &height, &format), 0);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(format, ZELK_FORMAT_NONE);
    EXPECT_EQ(device.GetDesktopMode(nullptr, nullptr, nullptr), 0);

    zelkQuery* query = reinterpret_cast<zelkQuery*>(&device);
    EXPECT_EQ(device.CreateQuery("occlusion", 9, &query), 0);
    EXPECT_EQ(device.FindQuery("occlusion"), nullptr);
    EXPECT_EQ(device.GetColorWriteMask(), 15u);
    // The write mask ignores the setter and stays 15, whereas the blend factor further down is
    // stored and read back.
    device.SetColorWriteMask(1);
    EXPECT_EQ(device.GetColorWriteMask(), 15u);
    // The upload calls answer 1 even for null, so a caller that loops until its uploads succeed
    // does not stall on this device.
    EXPECT_EQ(device.UpdateTexture(nullptr), 1);
    EXPECT_EQ(device.UploadMesh(nullptr), 1);
    EXPECT_EQ(device.UploadSection(nullptr, 1), 1);
    EXPECT_EQ(device.GetDisplaySettings(), nullptr);
    EXPECT_EQ(device.GetTextureFormat(32, 1), ZELK_FORMAT_NONE);
    EXPECT_EQ(device.GetTextureFormatAlt(16, 0), ZELK_FORMAT_NONE);
    uint32_t platformFormat = 7;
    device.GetD3DFormat(&platformFormat, ZELK_FORMAT_A8R8G8B8, 32);
    EXPECT_EQ(platformFormat, 0u);
    char id[40] = "x";
    device.FormatAdapterId(nullptr, id);
    EXPECT_STREQ(id, "");
    const void* table = &device;
    EXPECT_EQ(device.GetDeclarationByName("GSHADEDECL", &table), 0);
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(device.GetAvailableTextureMem(), 0u);
    EXPECT_EQ(device.GetD3DDevice(), nullptr);

    device.SetBlendFactor(0x12000000);
    EXPECT_EQ(device.GetBlendFactor(), 0x12000000u);
    // Rounds up in place to the nearest power of two. A value that is one already stays, as 64
    // does; 65 goes to 128, and zero or a negative number gives 1.
    const int32_t rounds[][2] = {{-3, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {64, 64}, {65, 128}};
    for (const auto& r : rounds)
    {
        int32_t value = r[0];
        device.RoundUpPowerOfTwo(&value);
        EXPECT_EQ(value, r[1]) << r[0];
    }
}

TEST(zelkGraphicsDevice, NullRangeRequestsFailWithoutABuffer)
{
    // A range request that answered success would leave its caller an unfilled pointer.
    zelkGraphicsDevice device;
    // The device's address serves merely as a pointer that is not null and is not followed here.
    // It is set again before later calls because each request nulls it, and a leftover null would
    // hide a request that forgot to.
    zelkVertexBuffer* vertices = reinterpret_cast<zelkVertexBuffer*>(&device);
    zelkIndexBuffer* indices = reinterpret_cast<zelkIndexBuffer*>(&device);
    int32_t first = 9;
    EXPECT_EQ(device.CreateDynamicVertexBuffer(nullptr, 64, 4, ZELK_STREAM_WORLD_VERTEX, &vertices, &first, 0), -1);
    EXPECT_EQ(vertices, nullptr);
    EXPECT_EQ(first, 0);
    vertices = reinterpret_cast<zelkVertexBuffer*>(&device);
    EXPECT_EQ(device.CreateStaticVertexBuffer(nullptr, 64, 4, ZELK_STREAM_GEOMETRY, &vertices, &first, 0, 0), -1);
    EXPECT_EQ(vertices, nullptr);
    EXPECT_EQ(device.CreateDynamicIndexBuffer(nullptr, 64, 6, &indices, &first), -1);
    EXPECT_EQ(indices, nullptr);
    indices = reinterpret_cast<zelkIndexBuffer*>(&device);
    EXPECT_EQ(device.CreatePooledIndexBuffer(nullptr, 64, 6, &indices, &first, 0, 0), -1);
    EXPECT_EQ(indices, nullptr);
    EXPECT_EQ(device.ReleaseAllBuffers(), 0);
}

// Releasing a record must also take it out of its pool, or the pool would keep a pointer to a
// released record. The second record lacks the pooled flag and still leaves, so removal goes by
// membership and not by the flag.
TEST(zelkGraphicsDevice, AReleasedNullRecordLeavesThePoolThatHoldsIt)
{
    zelkGraphicsDevice device;
    zelkVertexBuffer* pooled = nullptr;
    zelkVertexBuffer* other = nullptr;
    ASSERT_EQ(device.CreateVertexBuffer(&pooled, 4, ZELK_STREAM_GEOMETRY, ZELK_BUFFER_POOLED), 0);
    ASSERT_EQ(device.CreateVertexBuffer(&other, 4, ZELK_STREAM_GEOMETRY, 0), 0);
    device.mDynamicVertexPool.Append(pooled, false);
    device.mDynamicVertexPool.Append(other, false);
    device.ReleaseVertexBuffer(pooled, 0);
    ASSERT_EQ(device.mDynamicVertexPool.Count(), 1);
    EXPECT_EQ(device.mDynamicVertexPool.PeekAt(0), other);
    device.ReleaseVertexBuffer(other, 0);
    EXPECT_EQ(device.mDynamicVertexPool.Count(), 0);

    zelkIndexBuffer* indices = nullptr;
    ASSERT_EQ(device.CreateIndexBuffer(&indices, 6, 0), 0);
    // Index records follow the same rule, tried here with a static pool instead of a dynamic one.
    device.mStaticIndexPool.Append(indices, false);
    device.ReleaseIndexBuffer(indices);
    EXPECT_EQ(device.mStaticIndexPool.Count(), 0);
}

// Unbalanced calls raise an assertion box but still return 0 and leave the flag as it was. The box
// is therefore the only sign of a missing EndScene or BeginScene.
TEST(zelkGraphicsDevice, NullSceneBracketOnlyFlipsTheFlag)
{
    zelkGraphicsDevice device;
    test::BoxProbe boxes;
    EXPECT_EQ(device.BeginScene(), 0);
    EXPECT_TRUE(device.InScene());
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(device.BeginScene(), 0);
    EXPECT_EQ(boxes.LastText(), test::AssertBoxText("!mInScene"));
    EXPECT_TRUE(device.InScene());
    EXPECT_EQ(device.EndScene(), 0);
    EXPECT_FALSE(device.InScene());
    EXPECT_EQ(device.EndScene(), 0);
    EXPECT_EQ(boxes.LastText(), test::AssertBoxText("mInScene"));
    EXPECT_EQ(boxes.Count(), 2u);
}

TEST(zelkGraphicsDevice, StatisticsFormatAndReset)
{
    zelkGraphicsDevice device;
    device.mStatistics.renderStates = 3;
    device.mStatistics.transformsSent = 7;
    int32_t first = -1, last = -1;
    // Fifteen outputs, and a null one is skipped. They match the fifteen numbers of the text
    // below: renderStates is the first, and transformsSent is the second number after XF.
    device.GetStatistics(&first, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr, &last);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 7);
    device.ResetStatistics();
    char text[ZELK_STATISTICS_TEXT_SIZE];
    device.FormatStatistics(text);
    EXPECT_STREQ(text, "RState:0 RTarget:0 VBuf:0 IBuf:0 VDecl:0 VS:0 PS:0 Tex:0 Batch:0 VSC:0 0 PSC:0 0 XF:0 0");
    device.FormatStatistics(nullptr);
}

} // namespace
