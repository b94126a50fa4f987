/*
 * Checks how material stages get, share, swap and give up their textures. A material is made in
 * the library or read from a serialized list, then LoadTextures turns a stage's name into a
 * registered texture, a numbered sequence of textures or a video. Textures are counted by hold:
 * stages naming the same file share one record, and the record leaves the registry when its last
 * hold is released through the normal release path. Most checks therefore compare the stage's
 * pointer, the reference count and a registry lookup. Files must be added before the load that
 * needs them.
 */
#include "engine/device/zelkDrawAccess.h"
#include "engine/graphics/zelkDrawServices.h"
#include "engine/graphics/zelkFileBuffer.h"
#include "engine/graphics/zelkFrameSequence.h"
#include "engine/graphics/zelkGameSide.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkMaterialListWriter.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/graphics/zelkVideo.h"
#include "platform/MovieDecoder.h"

#include "EngineWithImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

class zelkTextureStageTest : public test::EngineWithImages
{
protected:
    // The library is global, so it is emptied once the base fixture is up; a material left from
    // elsewhere could otherwise be found under the same name.
    void SetUp() override
    {
        EngineWithImages::SetUp();
        gMaterialLibrary.Clear(true);
    }
    // The materials go first, while the engine that their textures belong to is still running.
    void TearDown() override
    {
        gMaterialLibrary.Clear(true);
        EngineWithImages::TearDown();
    }

    // A registered material of one stage of level 1 drawing textureName.
    static zelkMaterial* MakeMaterial(const char* name, const char* textureName, int32_t frames = 1)
    {
        zelkMaterial* material = nullptr;
        EXPECT_EQ(gMaterialLibrary.CreateMaterial(name, &material, 0, 0, textureName), 0);
        zelkTextureStage& stage = *material->GetTextureStage(0);
        stage.mFrameCount = frames;
        // The sequence runs backwards so that a cursor and the frame it shows differ. Three frames
        // give 2, 1, 0, and cursor 0 then shows the last file.
        if (frames > 1)
        {
            std::vector<int32_t> sequence;
            for (int32_t i = 0; i < frames; ++i)
                sequence.push_back(frames - 1 - i);
            stage.SetSequence(sequence.data(), frames);
            stage.mAnimType = ZELK_ANIM_CYCLE;
        }
        return material;
    }

    // Reads bytes as a mesh file's material list into the library.
    static std::vector<zelkMaterial*> Read(const std::vector<uint8_t>& bytes)
    {
        zelkFileBuffer file;
        // One zeroed byte follows the data, so text at the very end is still terminated. The size
        // passed to Adopt leaves that byte out, and the buffer belongs to the file object from
        // then on.
        auto* data = new uint8_t[bytes.size() + 1]();
        std::memcpy(data, bytes.data(), bytes.size());
        file.Adopt(data, static_cast<int32_t>(bytes.size()));
        file.SetName("TRACK.HVX");
        std::vector<zelkMaterial*> list;
        EXPECT_EQ(gMaterialLibrary.ReadMaterials(&file, false, list), 0) << LastError();
        return list;
    }

    static int32_t CallCount(const std::string& prefix)
    {
        const auto& names = test::RecordingDevice::Names();
        // Searching backwards from position 0 can match only at the start, so this counts the
        // names that begin with the prefix.
        return static_cast<int32_t>(std::count_if(
            names.begin(), names.end(), [&](const std::string& n) { return n.rfind(prefix, 0) == 0; }));
    }
};

TEST_F(zelkTextureStageTest, ASharedMaterialLoadsItsTexturesOnce)
{
    AddDDS("ROAD.DDS", 32, 32, ZELK_FORMAT_A8R8G8B8);
    zelkMaterial road("ROAD");
    road.AllocateStages(1);
    road.mLevels[0].stageCount = 1;
    road.GetTextureStage(0)->SetName("road.tga");
    zelkMaterial kerb("KERB");
    kerb.AllocateStages(1);
    kerb.mLevels[0].stageCount = 1;
    kerb.GetTextureStage(0)->SetName("ROAD");
    // The local materials only supply the bytes. The library builds its own from the list, and a
    // name it already holds gives back the existing material, which is why ROAD is the same
    // pointer in both lists.
    const std::vector<zelkMaterial*> first = Read(ZelkWriteMaterialList({&road}, false));
    const std::vector<zelkMaterial*> second = Read(ZelkWriteMaterialList({&kerb, &road}, false));
    ASSERT_EQ(second.size(), 2u);
    ASSERT_EQ(second[1], first[0]);
    // Earlier device calls are dropped so that the upload count further down covers only these
    // loads.
    test::RecordingDevice::Calls().clear();
    // ROAD is loaded twice and KERB once. The second ROAD load returns 0 as well but takes no
    // further hold.
    for (const auto* list : {&first, &second})
    {
        for (zelkMaterial* material : *list)
            ASSERT_EQ(material->LoadTextures(), 0) << LastError();
    }
    zelkTexture* texture = first[0]->GetTextureStage(0)->mTex;
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ((first[0]->mFlags & ZELK_MATERIAL_TEXTURES_PENDING), 0u);
    EXPECT_STREQ(texture->GetName(), "ROAD.DDS");
    // A successful load strips the extension from the stage's name and keeps its case; the texture
    // itself carries the file's name.
    EXPECT_STREQ(first[0]->GetTextureStage(0)->mName, "road");
    // KERB shares the file's texture; ROAD's second list loads nothing again.
    EXPECT_EQ(second[0]->GetTextureStage(0)->mTex, texture);
    // One hold for ROAD and one for KERB, although three loads ran.
    EXPECT_EQ(texture->mRefCount, 2);
    EXPECT_EQ(CallCount("LoadSurfaceFromMemory"), 1);

    EXPECT_EQ(first[0]->UnloadTextures(), 0);
    // With nothing left to unload the answer is -2, and KERB's hold is not touched: the count goes
    // from 2 to 1, not to 0.
    EXPECT_EQ(first[0]->UnloadTextures(), -2);
    EXPECT_EQ(first[0]->GetTextureStage(0)->mTex, nullptr);
    EXPECT_EQ(texture->mRefCount, 1);
    // KERB had the last hold, so the texture is gone from the registry afterwards.
    EXPECT_EQ(second[0]->UnloadTextures(), 0);
    EXPECT_EQ(ZelkFindTexture("ROAD", 1), nullptr);
}

TEST_F(zelkTextureStageTest, OnTheNullDeviceAStageTextureIsAnEmptyNamedRecord)
{
    Restart(ZELK_STARTUP_NULL_DEVICE);
    AddDDS("GRASS.DDS", 64, 64, ZELK_FORMAT_DXT1, 7);
    zelkMaterial* grass = MakeMaterial("GRASS", "grass.dds");
    ASSERT_EQ(grass->LoadTextures(), 0) << LastError();
    zelkTexture* texture = grass->GetTextureStage(0)->mTex;
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->GetName(), "GRASS.DDS");
    // The file is 64 by 64, but the record has no size and no pixels to lock. Code running on the
    // null device must cope with a texture that exists and has zero dimensions.
    EXPECT_EQ(texture->mWidth, 0);
    EXPECT_EQ(texture->mHeight, 0);
    EXPECT_EQ(texture->mMipLevels, 1);
    EXPECT_EQ(texture->Lock(ZELK_SURFACE_SYSTEM_TEXTURE, 0, 0), nullptr);
    // Without a section there is no cursor to apply, and the stage's texture comes back as it is.
    EXPECT_EQ(grass->GetStageTexture(nullptr, 0), texture);
}

TEST_F(zelkTextureStageTest, ASequenceLoadsItsNumberedFilesAndShowsTheCursorsFrame)
{
    for (const char* name : {"SIGN00.DDS", "SIGN01.DDS", "SIGN02.DDS"})
        AddDDS(name, 16, 16, ZELK_FORMAT_A8R8G8B8);
    zelkMaterial* sign = MakeMaterial("SIGN", "sign.dds", 3);
    // The frame count of 3 turns sign.dds into SIGN00 to SIGN02. The stage takes the first
    // numbered name, and its textures lie in one array starting at mTex.
    ASSERT_EQ(sign->LoadTextures(), 0) << LastError();
    zelkTextureStage& stage = *sign->GetTextureStage(0);
    EXPECT_STREQ(stage.mName, "sign00");
    ASSERT_NE(stage.mTex, nullptr);
    EXPECT_EQ(stage.mTex->NumFrames(), 3);
    EXPECT_STREQ(stage.mTex[2].GetName(), "SIGN02.DDS");
    EXPECT_EQ(ZelkFindTexture("SIGN00", 3), stage.mTex);
    // The stage is in the animated list after loading, without the test having added it.
    EXPECT_EQ(gMaterialLibrary.GetAnimatedStages(), std::vector<zelkTextureStage*>{&stage});

    // The sequence is 2, 1, 0: entry |cursor| names the frame; a frozen section shows frame 0.
    zelkMeshSection section;
    section.material = sign;
    // Entry 0 of the sequence is 2, so the third texture is shown.
    section.frameCursor = 0;
    EXPECT_EQ(sign->GetStageTexture(&section, 0), &stage.mTex[2]);
    // The absolute value of -1 is 1, and entry 1 of the sequence is frame 1.
    section.frameCursor = -1;
    EXPECT_EQ(sign->GetStageTexture(&section, 0), &stage.mTex[1]);
    // The cursor is still -1 here, so frame 0 shows that a frozen section skips the sequence
    // altogether.
    section.flags = ZELK_SECTION_FROZEN;
    EXPECT_EQ(sign->GetStageTexture(&section, 0), &stage.mTex[0]);
    EXPECT_EQ(sign->GetStageTexture(&section, 1), nullptr);
    // Only indexes 0 to 2 are valid; one past the end and a negative one both give null.
    EXPECT_EQ(stage.GetFrame(3), nullptr);
    EXPECT_EQ(stage.GetFrame(-1), nullptr);
}

TEST_F(zelkTextureStageTest, AMissingFileFailsTheMaterialAndLeavesItPending)
{
    zelkMaterial* fence = MakeMaterial("FENCE", "fence.tga");
    // A failed load can be repeated: the pending flag stays set, and the second call succeeds once
    // the file has been added.
    EXPECT_EQ(fence->LoadTextures(), -1);
    EXPECT_EQ(LastError(), "Error loading texture fence.tga for material FENCE");
    EXPECT_NE((fence->mFlags & ZELK_MATERIAL_TEXTURES_PENDING), 0u);
    // The stage keeps its whole name, so a later bind finds the file once it is there.
    EXPECT_STREQ(fence->GetTextureStage(0)->mName, "fence.tga");
    AddDDS("FENCE.DDS", 16, 16, ZELK_FORMAT_A8R8G8B8);
    EXPECT_EQ(fence->LoadTextures(), 0) << LastError();
    EXPECT_NE(fence->GetTextureStage(0)->mTex, nullptr);
}

TEST_F(zelkTextureStageTest, AStageUnderTheLocatorsPrefixLoadsThePrefixedFile)
{
    AddDDS("WHEEL.DDS", 16, 16, ZELK_FORMAT_A8R8G8B8);
    AddDDS("CAR_WHEEL.dds", 32, 32, ZELK_FORMAT_A8R8G8B8);
    zelkTexture* plain = nullptr;
    // The unprefixed file is loaded first so that its record is already registered. A lookup that
    // ignored the prefix would return it and raise its count to 2.
    ASSERT_EQ(ZelkLoadTexture(nullptr, &plain, "WHEEL.DDS", 0, 0, 0, 0, 0, 4, 0), 0) << LastError();
    zelkFileLocator::SetNamePrefix("CAR_");
    zelkMaterial* wheel = MakeMaterial("CARWHEEL", "WHEEL");
    ASSERT_EQ(wheel->LoadTextures(), 0) << LastError();
    zelkTexture* loaded = wheel->GetTextureStage(0)->mTex;
    EXPECT_NE(loaded, plain);
    // The two files differ in width, 16 against 32, so the size tells which one was loaded.
    EXPECT_EQ(loaded->mWidth, 32);
    EXPECT_EQ(plain->mRefCount, 1);
    ZelkReleaseTexture(nullptr, plain);
}

TEST_F(zelkTextureStageTest, UniqueStagesAreNotSharedAndCarryTheSuffix)
{
    AddDDS("DECAL.DDS", 16, 16, ZELK_FORMAT_A8R8G8B8);
    zelkMaterial* first = nullptr;
    zelkMaterial* second = nullptr;
    // With unique stages, creating DECAL a second time gives a separate material instead of the
    // first one.
    ASSERT_EQ(gMaterialLibrary.CreateMaterial("DECAL", &first, 0, ZELK_STAGE_UNIQUE, "decal.dds"), 0);
    ASSERT_EQ(gMaterialLibrary.CreateMaterial("DECAL", &second, 0, ZELK_STAGE_UNIQUE, "decal.dds"), 0);
    // Five bytes cover the four characters and the terminator. The suffix has to be set before
    // loading, which puts it between the file's base name and its extension.
    std::memcpy(first->mSuffix, "AB12", 5);
    std::memcpy(second->mSuffix, "CD34", 5);
    ASSERT_EQ(first->LoadTextures(), 0) << LastError();
    ASSERT_EQ(second->LoadTextures(), 0) << LastError();
    EXPECT_NE(first->GetTextureStage(0)->mTex, second->GetTextureStage(0)->mTex);
    EXPECT_STREQ(first->GetTextureStage(0)->mTex->GetName(), "DECALAB12.DDS");
    EXPECT_STREQ(second->GetTextureStage(0)->mTex->GetName(), "DECALCD34.DDS");
}

TEST_F(zelkTextureStageTest, AVideoStageShowsItsFirstFrameOnlyWhileVideoTexturesAreOn)
{
    mDir.Write("INTRO.BIK", platform::PlaceholderMovieBytes(8, 4, 3));
    // The movie is written directly into the directory, so the locator is set up again before the
    // load looks for it.
    zelkFileLocator::Reset();
    zelkFileLocator::AddCurrentDirectory();
    for (uint8_t on : {1, 0})
    {
        // Both passes use the name SCREEN, so the first pass's material must go before the setting
        // changes.
        gMaterialLibrary.Clear(true);
        ZelkSetVideoTexturesEnabled(on);
        zelkMaterial* screen = MakeMaterial("SCREEN", "intro.bik");
        zelkTextureStage& stage = *screen->GetTextureStage(0);
        // The type must be set before LoadTextures, which then opens a video for the stage.
        stage.mAnimType = ZELK_ANIM_VIDEO;
        ASSERT_EQ(screen->LoadTextures(), 0) << LastError();
        // The video and its texture exist with the setting off too; the setting only decides
        // whether the first frame is decoded into the texture.
        ASSERT_NE(stage.mVideo, nullptr);
        EXPECT_NE((stage.mFlags & ZELK_STAGE_VIDEO), 0u);
        ASSERT_NE(stage.mTex, nullptr);
        EXPECT_EQ(stage.mTex->mWidth, 8);
        auto* pixels = static_cast<uint8_t*>(stage.mTex->Lock(ZELK_SURFACE_SYSTEM_TEXTURE, 0, 0));
        ASSERT_NE(pixels, nullptr);
        // The placeholder's first frame has every byte 1.
        EXPECT_EQ(pixels[0], on != 0 ? 1 : 0) << int(on);
        stage.mTex->Unlock(ZELK_SURFACE_SYSTEM_TEXTURE, 0, 0);
        EXPECT_EQ(stage.mVideo->mFrame, on != 0 ? 1 : 0);
    }
    // The setting is global, so it is switched back on for later tests.
    ZelkSetVideoTexturesEnabled(1);
}

TEST_F(zelkTextureStageTest, ACopiedMaterialHoldsItsStagesTextures)
{
    AddDDS("TREE.DDS", 16, 16, ZELK_FORMAT_A8R8G8B8);
    zelkMaterial* tree = MakeMaterial("TREE", "tree");
    ASSERT_EQ(tree->LoadTextures(), 0) << LastError();
    zelkTexture* texture = tree->GetTextureStage(0)->mTex;
    auto copy = std::make_unique<zelkMaterial>();
    // Copying takes a hold of its own on the texture, so the copy and the original can be released
    // in either order.
    copy->CopyFrom(*tree);
    EXPECT_STREQ(copy->mName, "TREE");
    ASSERT_EQ(copy->GetTotalStageCount(), 1);
    EXPECT_EQ(copy->GetTextureStage(0)->mTex, texture);
    EXPECT_EQ(texture->mRefCount, 2);
    // The material is finished here, so only the texture pointer is used from now on; the copy's
    // hold keeps it valid.
    gMaterialLibrary.ReleaseMaterial(tree);
    EXPECT_EQ(texture->mRefCount, 1);
    copy.reset();
    EXPECT_EQ(ZelkFindTexture("TREE", 1), nullptr);
}

// A stage's own mip level-of-detail bias goes with a copy and reaches the device's draw.
TEST_F(zelkTextureStageTest, AStagesLodBiasIsCopiedAndDrawnWith)
{
    zelkMaterial* road = MakeMaterial("WETROAD", nullptr);
    road->GetTextureStage(0)->mLodBias = -1.5f;
    auto copy = std::make_unique<zelkMaterial>();
    copy->CopyFrom(*road);
    EXPECT_EQ(copy->GetTextureStage(0)->mLodBias, -1.5f);
    // The installed services are a shared pointer for the whole program, so the previous value is
    // kept and put back at the end.
    zelkDrawAccess* saved = zelkDrawAccess::sInstalled;
    ZelkInstallDrawServices();
    zelkDrawStage drawn;
    ASSERT_TRUE(zelkDrawAccess::sInstalled->Stage(copy.get(), nullptr, 0, &drawn));
    EXPECT_EQ(drawn.lodBias, -1.5f);
    zelkDrawAccess::sInstalled = saved;
}

} // namespace

namespace
{

using zelkReplaceStageTextureTest = zelkTextureStageTest;

// The alias gives these tests their own suite name while they keep the same fixture. A swap loads
// the new texture before it lets go of the old one, so a failure leaves the stage's name, texture
// and hold count as they were.
TEST_F(zelkReplaceStageTextureTest, AFailedSwapKeepsTheOldTextureAndASuccessfulOneDropsIt)
{
    AddDDS("OLD.DDS", 16, 16, ZELK_FORMAT_A8R8G8B8);
    AddDDS("NEW.DDS", 16, 16, ZELK_FORMAT_A8R8G8B8);
    zelkMaterial* board = MakeMaterial("BOARD", "old.dds");
    ASSERT_EQ(board->LoadTextures(), 0) << LastError();
    zelkTextureStage& stage = *board->GetTextureStage(0);
    zelkTexture* old = stage.mTex;

    EXPECT_EQ(board->ReplaceStageTexture(0, "missing.dds"), -1);
    EXPECT_STREQ(stage.mName, "old");
    EXPECT_EQ(stage.mTex, old);
    EXPECT_EQ(old->mRefCount, 1);

    // A name of 64 characters is refused in the same way, with the old name left intact.
    const std::string tooLong(64, 'X');
    EXPECT_EQ(board->ReplaceStageTexture(0, tooLong.c_str()), -1);
    EXPECT_STREQ(stage.mName, "old");
    EXPECT_EQ(stage.mTex, old);
    // The material has one stage, so index 1 fails even though the file exists.
    EXPECT_EQ(board->ReplaceStageTexture(1, "new.dds"), -1);

    // The old texture's only hold was the stage's, so after this call the pointer in old must not
    // be used.
    ASSERT_EQ(board->ReplaceStageTexture(0, "new.dds"), 0) << LastError();
    EXPECT_STREQ(stage.mTex->GetName(), "NEW.DDS");
    EXPECT_EQ(ZelkFindTexture("OLD", 1), nullptr);
}

TEST_F(zelkReplaceStageTextureTest, LightMaterialsBlendByAlphaOnceLoaded)
{
    struct LightCase
    {
        const char* name;
        int32_t src;
        int32_t dst;
    };
    // STLITA and PTLITA get alpha blending from their names alone when loaded; STLIT, without the
    // final A, keeps one and zero. None of them names a texture, and loading still returns 0.
    const LightCase cases[] = {{"STLITA", ZELK_BLEND_SRCALPHA, ZELK_BLEND_INVSRCALPHA},
                               {"PTLITA", ZELK_BLEND_SRCALPHA, ZELK_BLEND_INVSRCALPHA},
                               {"STLIT", ZELK_BLEND_ONE, ZELK_BLEND_ZERO}};
    for (const LightCase& c : cases)
    {
        zelkMaterial* light = MakeMaterial(c.name, nullptr);
        ASSERT_EQ(light->LoadTextures(), 0) << c.name;
        EXPECT_EQ(light->mSrcBlend, c.src) << c.name;
        EXPECT_EQ(light->mDstBlend, c.dst) << c.name;
    }
}

} // namespace

namespace
{

using zelkStageSurfaceTest = zelkTextureStageTest;

// Creating a render texture leaves one hold with the creator, and the stage adds a second. Setting
// another surface takes a hold on the new one and gives back the one on the old.
TEST_F(zelkStageSurfaceTest, AStageSurfaceMovesOneHoldBetweenSurfaces)
{
    zelkTexture* mirror = nullptr;
    zelkTexture* shadow = nullptr;
    ASSERT_EQ(ZelkCreateRenderTexture(&mirror, 64, 64, "MIRROR"), 0);
    ASSERT_EQ(ZelkCreateRenderTexture(&shadow, 64, 64, "SHADOW"), 0);
    zelkTextureStage stage;
    ZelkSetStageSurface(&stage, mirror);
    EXPECT_EQ(stage.mTex, mirror);
    EXPECT_EQ(mirror->mRefCount, 2);
    ZelkSetStageSurface(&stage, shadow);
    EXPECT_EQ(stage.mTex, shadow);
    EXPECT_EQ(mirror->mRefCount, 1);
    EXPECT_EQ(shadow->mRefCount, 2);
    // A null surface does not clear the stage, and a null stage takes no hold; both calls change
    // nothing.
    ZelkSetStageSurface(&stage, nullptr);
    ZelkSetStageSurface(nullptr, mirror);
    EXPECT_EQ(stage.mTex, shadow);
    EXPECT_EQ(mirror->mRefCount, 1);
    // A surface left without holds stays registered: the call does not release it.
    EXPECT_EQ(ZelkReleaseTexture(nullptr, shadow), 0);
    // The creator's hold on shadow is already gone, so the stage's was the last one and the count
    // drops from 1 to 0.
    ZelkSetStageSurface(&stage, mirror);
    EXPECT_EQ(shadow->mRefCount, 0);
    EXPECT_TRUE(ZelkIsTextureRegistered(shadow));
    EXPECT_EQ(mirror->mRefCount, 2);
    // The stage gives up its hold first, then the creator's release takes mirror from 1 to 0 and
    // out of the registry.
    stage.ReleaseTexture(false);
    EXPECT_EQ(ZelkReleaseTexture(nullptr, mirror), 0);
    EXPECT_EQ(ZelkFindTexture("MIRROR", 1), nullptr);
}

} // namespace
