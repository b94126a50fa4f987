/*
 * Checks the global gMaterialLibrary: reading material lists from mesh files in two format
 * versions, sharing materials by name, giving unique ones a suffix, and releasing them. Lists are
 * produced by ZelkWriteMaterialList, sometimes patched at fixed byte offsets, and passed through
 * the fixture's Read helper as if they came from a mesh file. Since the library is shared state,
 * its contents and name suffix are reset around each test, and the indexes expected here depend on
 * the order in which materials were registered.
 */
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkFileBuffer.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkMaterialListWriter.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/util/LittleEndian.h"
#include "support/EngineOnDevice.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Byte offsets of a version 2.10 list whose first material has one stage.
constexpr size_t kListMaterialName = 4;
constexpr size_t kListLevel1First = 148;
constexpr size_t kListStageCount = 972;
constexpr size_t kListStage = 976;
// The 64-byte name, the flags and the mip levels come before the frame count.
constexpr size_t kListStageFrameCount = kListStage + 72;

std::string LibraryLastError()
{
    char text[ZELK_LAST_ERROR_SIZE] = {};
    ZelkGetLastError(nullptr, nullptr, text);
    return text;
}

// A material with every stored field set apart, and two stages: a three-frame sequence and a
// video.
std::unique_ptr<zelkMaterial> MakeStoredMaterial(const char* name)
{
    auto m = std::make_unique<zelkMaterial>(name);
    m->mFlags = 0x20 | 0x100;
    m->mAmbient = {0.1f, 0.2f, 0.3f, 0.4f};
    m->mDiffuse = {0.5f, 0.6f, 0.7f, 0.25f};
    m->mSpecular = {0.8f, 0.9f, 1.0f, 0.5f};
    m->mEmissive = {0.0f, 0.125f, 0.375f, 0.75f};
    m->mSrcBlend = 5;
    m->mDstBlend = 6;
    m->mSpecularPower = 24.0f;
    // Levels 0 and 1 use both stages and level 2 only the second. These ranges must stay within
    // the two stages allocated below, because the reader refuses a list whose level reaches past
    // them.
    for (int32_t level = 0; level < 3; ++level)
    {
        m->mLevels[level].firstStage = level == 2 ? 1 : 0;
        m->mLevels[level].stageCount = level == 2 ? 1 : 2;
        std::snprintf(m->mLevels[level].shaderName, 64, "L%dSHADER", level);
        // Each level marks a different row with a different value (40, 41, 42), so levels or rows
        // that were swapped on the way would show.
        m->mLevels[level].settings[level][3] = static_cast<uint8_t>(40 + level);
    }
    m->mBlock[31] = 0xAB;
    m->AllocateStages(2);
    zelkTextureStage& sign = *m->GetTextureStage(0);
    sign.SetName("SIGN");
    sign.mFlags = 0x8 | 0x10;
    // Zero levels together with flag 0x8 come back as -1, so this field is meant to differ after
    // reading.
    sign.mMipLevels = 0;
    sign.mFrameCount = 3;
    // Four steps over three frames: the length of the sequence is independent of mFrameCount, but
    // each step must be below it.
    sign.mSequence = {0, 2, 1, 2};
    sign.mAnimType = 1;
    sign.mFramePeriod = 0.25f;
    sign.mStageType = 15;
    sign.mStageOp = 6;
    sign.mFactor = 0.5f;
    sign.mReserved[1] = 9;
    sign.mColorKey = 0xFF00FF00;
    sign.mAlphaRef = 63;
    sign.mFileWord = 77;
    zelkTextureStage& movie = *m->GetTextureStage(1);
    movie.SetName("INTRO.BIK");
    movie.mFlags = ZELK_STAGE_VIDEO;
    movie.mAnimType = ZELK_ANIM_VIDEO;
    movie.mFramePeriod = 0.5f;
    return m;
}

class zelkMaterialLibraryTest : public test::EngineOnDevice
{
protected:
    void SetUp() override
    {
        EngineOnDevice::SetUp();
        // The library outlives the tests, and a material left by an earlier one would be found by
        // name instead of being read anew.
        gMaterialLibrary.Clear(true);
    }
    void TearDown() override
    {
        // The suffix is global as well. Resetting it here covers a test that stops early at a
        // failed ASSERT, and clearing comes before the base class takes the engine down.
        gMaterialLibrary.SetNameSuffix(nullptr);
        gMaterialLibrary.Clear(true);
        EngineOnDevice::TearDown();
    }

    // Reads bytes as a mesh file's material list.
    int32_t Read(const std::vector<uint8_t>& bytes, bool oldFormat, std::vector<zelkMaterial*>& list,
                 int32_t* end = nullptr)
    {
        // The buffer is gone when Read returns, so the materials handed back must not depend on
        // its bytes.
        zelkFileBuffer file;
        // The extra zeroed byte gives the data a terminator and keeps the array valid for an empty
        // list.
        auto* data = new uint8_t[bytes.size() + 1]();
        if (!bytes.empty())
            std::memcpy(data, bytes.data(), bytes.size());
        // The buffer takes the array over, so nothing here deletes it.
        file.Adopt(data, static_cast<int32_t>(bytes.size()));
        file.SetName("TRACK.HVX");
        const int32_t result = gMaterialLibrary.ReadMaterials(&file, oldFormat, list);
        if (end != nullptr)
            *end = file.Tell();
        return result;
    }
};

TEST_F(zelkMaterialLibraryTest, BothVersionsReadBackFieldByField)
{
    for (bool oldFormat : {false, true})
    {
        // Without this the second pass would find GANTRY from the first by name, and the fields of
        // the other format would go unchecked.
        gMaterialLibrary.Clear(true);
        auto written = MakeStoredMaterial("Gantry");
        const std::vector<uint8_t> bytes = ZelkWriteMaterialList({written.get()}, oldFormat);
        std::vector<zelkMaterial*> list;
        int32_t end = 0;
        ASSERT_EQ(Read(bytes, oldFormat, list, &end), 0) << LibraryLastError();
        // Ending exactly on the last byte matters because a mesh file's reader goes on from where
        // the list stops.
        EXPECT_EQ(end, static_cast<int32_t>(bytes.size()));
        ASSERT_EQ(list.size(), 1u);
        const zelkMaterial& m = *list[0];
        EXPECT_STREQ(m.mName, "GANTRY");
        // The two stored flags survive, and the library adds its own marks for textures still to
        // load and for being registered.
        EXPECT_EQ(m.mFlags, 0x20u | 0x100 | ZELK_MATERIAL_TEXTURES_PENDING | ZELK_MATERIAL_REGISTERED);
        EXPECT_EQ(m.mAmbient.b, 0.3f);
        EXPECT_EQ(m.mDiffuse.a, 0.25f);
        EXPECT_EQ(m.mSpecular.a, 0.5f);
        EXPECT_EQ(m.mEmissive.g, 0.125f);
        EXPECT_EQ(m.mEmissive.alphaScale, 1.0f);
        EXPECT_EQ(m.mSrcBlend, 5);
        EXPECT_EQ(m.mDstBlend, 6);
        EXPECT_EQ(m.mSpecularPower, 24.0f);
        // Levels are numbered from 1 in the accessors, so level 3 is mLevels[2], which starts at
        // stage 1.
        EXPECT_EQ(m.GetFirstStage(3), 1);
        EXPECT_EQ(m.GetStageCount(1), 2);
        // Version 2.02 keeps four characters of a shader name.
        EXPECT_STREQ(m.GetShaderName(2), oldFormat ? "L1SH" : "L1SHADER");
        EXPECT_EQ(m.mLevels[2].settings[2][3], 42);
        EXPECT_EQ(m.mBlock[31], 0xAB);
        ASSERT_EQ(m.GetTotalStageCount(), 2);
        const zelkTextureStage& sign = *m.GetTextureStage(0);
        EXPECT_STREQ(sign.mName, "SIGN");
        EXPECT_EQ(sign.mFlags, 0x8u | 0x10);
        EXPECT_EQ(sign.mMipLevels, -1);
        EXPECT_EQ(sign.mFrameCount, 3);
        EXPECT_EQ(sign.mSequence, (std::vector<int32_t>{0, 2, 1, 2}));
        EXPECT_EQ(sign.mAnimType, 1);
        EXPECT_FLOAT_EQ(sign.mFramePeriod, 0.25f);
        // Type 15 with op 6 selects colour preset 14 and alpha preset 6, so the combine state has
        // been built by the time the list is returned.
        EXPECT_EQ(sign.mState.colorPreset, 14);
        EXPECT_EQ(sign.mState.alphaPreset, 6);
        // 0.5 * 255 is 127.5, cut to 127, which is 0x7F in each of the four channels.
        EXPECT_EQ(sign.mFactorColor, 0x7F7F7F7Fu);
        EXPECT_EQ(sign.mReserved[1], 9u);
        EXPECT_EQ(sign.mColorKey, 0xFF00FF00u);
        EXPECT_EQ(sign.mAlphaRef, 63);
        EXPECT_EQ(sign.mFileWord, 77u);
        const zelkTextureStage& movie = *m.GetTextureStage(1);
        EXPECT_EQ(movie.mAnimType, ZELK_ANIM_VIDEO);
        EXPECT_FLOAT_EQ(movie.mFramePeriod, 0.5f);
        EXPECT_EQ(movie.mState.colorPreset, 1);
    }
}

TEST_F(zelkMaterialLibraryTest, OneMaterialPerNameAcrossLists)
{
    zelkMaterial road("ROAD");
    zelkMaterial kerb("KERB");
    zelkMaterial grass("GRASS");
    std::vector<zelkMaterial*> first;
    std::vector<zelkMaterial*> second;
    ASSERT_EQ(Read(ZelkWriteMaterialList({&road, &kerb}, false), false, first), 0);
    ASSERT_EQ(Read(ZelkWriteMaterialList({&grass, &road}, true), true, second), 0);
    ASSERT_EQ(second.size(), 2u);
    // ROAD was already registered by the first list, so the second list gets the same object, even
    // though it is in the other format. Four names read thus make three materials.
    EXPECT_EQ(second[1], first[0]);
    EXPECT_EQ(gMaterialLibrary.GetMaterialCount(), 3);
    EXPECT_EQ(gMaterialLibrary.FindMaterial("road", nullptr, false), first[0]);
    EXPECT_EQ(gMaterialLibrary.IndexOf(second[0]), 2);
    // The local object was only the source of the written bytes; the library holds its own ROAD
    // and searches by address here.
    EXPECT_EQ(gMaterialLibrary.IndexOf(&road), -1);
    // Only the low 16 bits of the index count: 65537 becomes 1, which is KERB.
    EXPECT_EQ(gMaterialLibrary.GetMaterialAt(65536 + 1), first[1]);
    EXPECT_EQ(gMaterialLibrary.GetMaterialAt(3), nullptr);
    // The second argument is the index where the search begins, so ROAD at index 0 is passed over.
    // The third is a mask of flags that rule a material out, and registered materials all carry
    // the one used next.
    EXPECT_EQ(gMaterialLibrary.FindExact("ROAD", 1, 0), nullptr);
    EXPECT_EQ(gMaterialLibrary.FindExact("KERB", 0, ZELK_MATERIAL_REGISTERED), nullptr);
    EXPECT_EQ(gMaterialLibrary.FindExact("KERB", 1, 0), first[1]);

    // Without a texture flag 0x20 the diffuse alpha is 1.
    zelkMaterial glass("GLASS");
    glass.mDiffuse.a = 0.5f;
    glass.mFlags = 0;
    std::vector<zelkMaterial*> third;
    // The suffix is appended to names as a list is read and put in upper case with them.
    gMaterialLibrary.SetNameSuffix("_night");
    ASSERT_EQ(Read(ZelkWriteMaterialList({&glass}, false), false, third), 0);
    EXPECT_STREQ(third[0]->mName, "GLASS_NIGHT");
    EXPECT_EQ(third[0]->mDiffuse.a, 1.0f);
}

TEST_F(zelkMaterialLibraryTest, UniqueMaterialsTakeRepeatableSuffixes)
{
    char suffix[5] = {};
    ZelkMakeMaterialSuffix(0, suffix);
    EXPECT_STREQ(suffix, "V0|0");
    // The numbering wraps, so 42330 gives the suffix of 0 again; a suffix alone can't be relied on
    // to be unique without end.
    ZelkMakeMaterialSuffix(42330, suffix);
    EXPECT_STREQ(suffix, "V0|0");

    zelkMaterial paint("PAINT");
    paint.AllocateStages(1);
    // The flag on one stage makes the whole material unique, so the two equal entries in the list
    // below become two objects.
    paint.GetTextureStage(0)->mFlags = ZELK_STAGE_UNIQUE;
    std::vector<zelkMaterial*> list;
    ASSERT_EQ(Read(ZelkWriteMaterialList({&paint, &paint}, false), false, list), 0);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_NE(list[0], list[1]);
    EXPECT_STREQ(list[0]->mName, "PAINTV0|0");
    EXPECT_STREQ(list[0]->mSuffix, "V0|0");
    EXPECT_EQ(list[0]->mFlags & ZELK_MATERIAL_UNIQUE, ZELK_MATERIAL_UNIQUE);
    // The lookup goes by the name without its suffix and returns the first match; asking with the
    // suffix finds nothing.
    EXPECT_EQ(gMaterialLibrary.FindMaterial("Paint", nullptr, false), list[0]);
    EXPECT_EQ(gMaterialLibrary.FindMaterial("PAINTV0|0", nullptr, false), nullptr);

    // With an instance: only a material its meshes (or, recursively, its children's) use.
    zelkInstance* car = Create("CAR");
    zelkInstance* wheel = Create("WHEEL");
    // The wheel uses list[1] and the car has no mesh yet, so the car finds PAINT only when its
    // children are searched too.
    wheel->AddMesh(std::make_unique<zelkMesh>())->AddSection(list[1]);
    car->AttachChild(wheel);
    EXPECT_EQ(gMaterialLibrary.FindMaterial("PAINT", car, false), nullptr);
    EXPECT_EQ(gMaterialLibrary.FindMaterial("PAINT", car, true), list[1]);
    car->AddMesh(std::make_unique<zelkMesh>())->AddSection(list[0]);
    EXPECT_EQ(gMaterialLibrary.FindMaterial("PAINT", car, false), list[0]);
}

TEST_F(zelkMaterialLibraryTest, BrokenListsFailWholeAndAddNothing)
{
    zelkMaterial road("ROAD");
    road.AllocateStages(1);
    road.mLevels[0].stageCount = 1;
    const std::vector<uint8_t> good = ZelkWriteMaterialList({&road}, false);
    // Pins the layout at 976 + 172 = 1148 bytes, so that a change in the writer stops the test
    // here instead of letting the patches below hit other fields.
    ASSERT_EQ(good.size(), kListStage + 64 + 12 + 12 + 5 * 4 + 64);

    auto patched = [&good](size_t at, uint32_t value)
    {
        std::vector<uint8_t> bytes = good;
        PutU32(bytes.data(), at, value);
        return bytes;
    };
    std::vector<uint8_t> unended = good;
    // Fills the whole 64-byte field, leaving no room for a terminator.
    std::memset(unended.data() + kListMaterialName, 'R', 64);
    std::vector<uint8_t> unendedStage = good;
    std::memset(unendedStage.data() + kListStage, 'S', 64);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // A level start of 1 with a count of 1 needs two stages where there is one, and seventeen is
    // one above the limit of sixteen. With the material count patched to 2, the first ROAD is read
    // intact and still must not be registered.
    const Case cases[] = {
        {"no bytes", {}},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"material count past the bytes", patched(0, 2)},
        {"negative material count", patched(0, 0xFFFFFFFF)},
        {"seventeen stages", patched(kListStageCount, 17)},
        {"negative stage count", patched(kListStageCount, 0xFFFFFFFF)},
        {"name without its end", unended},
        {"stage name without its end", unendedStage},
        {"level past the stages", patched(kListLevel1First, 1)},
        {"negative level start", patched(kListLevel1First, 0xFFFFFFFF)},
        {"no frames", patched(kListStageFrameCount, 0)},
        {"sequence cut short", patched(kListStageFrameCount, 2)},
    };
    for (const Case& c : cases)
    {
        std::vector<zelkMaterial*> list;
        EXPECT_EQ(Read(c.bytes, false, list), -1) << c.what;
        EXPECT_EQ(LibraryLastError(), "Error reading material lib from HVX file TRACK.HVX") << c.what;
        EXPECT_TRUE(list.empty()) << c.what;
        EXPECT_EQ(gMaterialLibrary.GetMaterialCount(), 0) << c.what;
    }

    struct SequenceCase
    {
        const char* what;
        std::vector<int32_t> sequence;
    };
    // With two frames the valid steps are 0 and 1, so 2 is the first value past the end.
    const SequenceCase sequences[] = {{"empty sequence", {}}, {"frame past the count", {0, 2}}, {"negative frame", {-1}}};
    for (const SequenceCase& c : sequences)
    {
        zelkMaterial sign("SIGN");
        sign.AllocateStages(1);
        sign.GetTextureStage(0)->mFrameCount = 2;
        sign.GetTextureStage(0)->mSequence = c.sequence;
        std::vector<zelkMaterial*> list;
        EXPECT_EQ(Read(ZelkWriteMaterialList({&sign}, false), false, list), -1) << c.what;
    }
}

TEST_F(zelkMaterialLibraryTest, FrameRatesThatAreNotPositiveHoldTheFrame)
{
    // Each of these needs its own care: zero can't be divided by, NaN is false in a test such as
    // rate <= 0, and the reciprocal of infinity would be a period of 0.
    const float rates[] = {0.0f, -4.0f, NAN, INFINITY};
    for (float rate : rates)
    {
        gMaterialLibrary.Clear(true);
        zelkMaterial sign("SIGN");
        sign.AllocateStages(1);
        sign.GetTextureStage(0)->mFrameCount = 2;
        sign.GetTextureStage(0)->mSequence = {0, 1};
        std::vector<uint8_t> bytes = ZelkWriteMaterialList({&sign}, false);
        // The rate follows the name, flags, mip levels, frame count, sequence and type.
        PutFloat(bytes.data(), kListStage + 64 + 12 + 12 + 4, rate);
        std::vector<zelkMaterial*> list;
        ASSERT_EQ(Read(bytes, false, list), 0) << rate;
        EXPECT_EQ(list[0]->GetTextureStage(0)->mFramePeriod, FLT_MAX) << rate;
    }
}

TEST_F(zelkMaterialLibraryTest, CreateSharesByNameUnlessUnique)
{
    zelkMaterial* smoke = nullptr;
    ASSERT_EQ(gMaterialLibrary.CreateMaterial("smoke", &smoke, 0x40, 0, "SMOKE.DDS"), 0);
    EXPECT_STREQ(smoke->mName, "SMOKE");
    EXPECT_EQ(smoke->mFlags, 0x40u | 3);
    ASSERT_EQ(smoke->GetTotalStageCount(), 1);
    const zelkTextureStage& stage = *smoke->GetTextureStage(0);
    EXPECT_STREQ(stage.mName, "SMOKE.DDS");
    EXPECT_EQ(stage.mStageType, 1);
    EXPECT_EQ(stage.mStageOp, 3);
    EXPECT_EQ(smoke->GetStageCount(ZELK_CURRENT_LEVEL), 1);

    zelkMaterial* again = nullptr;
    ASSERT_EQ(gMaterialLibrary.CreateMaterial("SMOKE", &again, 0, 0, nullptr), 0);
    EXPECT_EQ(again, smoke);
    // The unique flag forces a new object although the name is taken. Plain lookups by name go on
    // returning the shared one, as checked below.
    ASSERT_EQ(gMaterialLibrary.CreateMaterial("SMOKE", &again, 0, ZELK_STAGE_UNIQUE, nullptr), 0);
    EXPECT_NE(again, smoke);
    EXPECT_EQ(again->GetTextureStage(0)->mStageType, ZELK_STAGE_TYPE_NO_TEXTURE);
    EXPECT_EQ(gMaterialLibrary.GetMaterial("SMOKE"), smoke);

    // Textures still pending: the material stays; loaded: it goes.
    gMaterialLibrary.ReleaseMaterial(again);
    EXPECT_EQ(gMaterialLibrary.GetMaterialCount(), 2);
    // Clearing the flag by hand plays the part of the texture load, after which the release is
    // allowed to remove the material.
    again->mFlags &= ~ZELK_MATERIAL_TEXTURES_PENDING;
    gMaterialLibrary.ReleaseMaterial(again);
    EXPECT_EQ(gMaterialLibrary.GetMaterialCount(), 1);
}

} // namespace

namespace
{

TEST_F(zelkMaterialLibraryTest, OnlyTheLastSceneReleasedEmptiesTheLibrary)
{
    const zelkMaterial* road = nullptr;
    {
        // A second scene beside the fixture's mScene. It ends with this block, and since mScene is
        // still alive the library must keep ROAD.
        zelkScene car;
        road = gMaterialLibrary.GetMaterial("ROAD");
    }
    EXPECT_EQ(gMaterialLibrary.IndexOf(road), 0);
    // This was the last scene, so the library is emptied and road no longer points to a registered
    // material.
    mScene->Release();
    EXPECT_EQ(gMaterialLibrary.GetMaterialCount(), 0);
}

} // namespace
