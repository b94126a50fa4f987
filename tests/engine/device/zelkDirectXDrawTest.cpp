/*
 * Checks what the device sends to the driver when it draws buckets, buffers, particles, lines,
 * projections and debug overlays, and how it caches textures and runs queries. The base fixture
 * creates a windowed device, installs an access object and a light-count hook in static members,
 * and registers a set of three shader passes. Tests queue records under engine pointer types,
 * draw, and compare the driver's call text with the expected calls. Derived fixtures add textures,
 * a vertex buffer, projections or a mesh. A state already in force is not sent again, so the
 * starting state matters to the expected lists.
 */
#include "engine/device/zelkDirectX.h"
#include "engine/device/zelkDrawAccess.h"
#include "engine/device/zelkLastError.h"
#include "platform/RecordingGraphicsDriver.h"
#include "support/BoxProbe.h"
#include "support/RecordDrawAccess.h"
#include "support/RecordedAdapters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace platform;

using test::DrawItem;
using test::DrawMaterial;
using test::DrawView;
using test::Own;

// Passes a test record to the device under an engine pointer type; Own goes the other way and
// gives back the record. The record has to outlive the calls that use the pointer.
template <typename Engine, typename T>
Engine* Engine_(T* record)
{
    return test::EngineOf<Engine>(record);
}

// The light hook is a lambda without captures, so the count it returns lives at namespace scope,
// where a test can change it between draws.
int32_t sOmniLights = 0;

// Holds a ready device and the records that a draw needs. Destructors of derived fixtures run
// before this one's, so they can give objects back while the device still exists.
struct DrawPath : ::testing::Test
{
    DrawPath()
    {
        driver.adapters = {test::CapableAdapter()};
        device.mScreenSurface = &backBuffer;
        device.EnumerateAdapters(0);
        adapter.mOrdinal = 0;
        device.EnumerateDisplayModes(&adapter, 0);
        device.mModeFormat = ZELK_FORMAT_A8R8G8B8;
        // EXPECT is used because ASSERT contains a return statement that GoogleTest does not allow
        // in a constructor.
        EXPECT_EQ(device.CreateDevice(&adapter, nullptr, 640, 480, ZELK_FORMAT_A8R8G8B8, ZELK_MODE_WINDOWED, 0, 60), 0);
        zelkDrawAccess::sInstalled = &access;
        sOmniLights = 0;
        zelkShader::sEnabledOmniLights = [](const zelkScene*) { return sOmniLights; };
        // A set of three programmable passes with pixel shaders 11, 12 and 13.
        for (int32_t pass = 0; pass < 3; ++pass)
        {
            // The handles are set by hand and identify the pass in the call list: pass 2 has
            // vertex shader 23 and pixel shader 13. The fixture deletes none of these shaders, as
            // the device takes them over when they are added.
            const std::string name = "drawtest" + std::to_string(pass);
            zelkVertexShader* vs = device.AddVertexShader(new zelkVertexShader(name.c_str(), "", 1, 0, 0));
            vs->mHandle = 21 + static_cast<uint32_t>(pass);
            zelkPixelShader* ps = device.AddPixelShader(new zelkPixelShader(name.c_str(), "", 1, 0), 1);
            ps->mHandle = 11 + static_cast<uint32_t>(pass);
            // Pass 0 creates the set, and the later passes are attached to the pointer it returns,
            // so pass 0 has to come first.
            if (pass == 0)
                set = device.CreateShaderSet("DRAWTEST", 1, "", name.c_str(), name.c_str(), "", true);
            else
                device.SetShaderPass(set, pass, name.c_str(), name.c_str());
        }
        driver.Clear();
    }
    ~DrawPath() override
    {
        // Both hooks are static and would outlast the fixture, leaving the next test with a
        // pointer to a destroyed access record.
        zelkDrawAccess::sInstalled = nullptr;
        zelkShader::sEnabledOmniLights = nullptr;
        device.ReleaseDevice(nullptr);
    }

    // Queues the item as the engine does: its own entry in a sorted bucket, else its set's
    // entry with the material in the set's list.
    void Queue(DrawItem& item, bool single)
    {
        item.shader = set;
        auto* section = Engine_<zelkMeshSection>(&item);
        // A sorted entry carries its section directly, so each item gets an entry of its own and
        // nothing goes into the material lists.
        if (single)
        {
            const int32_t index = device.AddBucketEntry(item.bucket);
            device.GetBucketEntry(item.bucket, index)->mShader = set;
            device.GetBucketEntry(item.bucket, index)->mSection = section;
            return;
        }
        // A negative index means that the set has no entry in this bucket yet. The set appears
        // there once, however many materials and items follow.
        int32_t index = set->mBucketEntry[item.bucket];
        if (index < 0)
        {
            index = device.AddBucketEntry(item.bucket);
            set->mBucketEntry[item.bucket] = index;
            device.GetBucketEntry(item.bucket, index)->mShader = set;
        }
        zelkDrawQueue& queue = Queue(item.material, item.bucket);
        // The queued flag keeps a material from being listed twice; further items just add their
        // sections to its queue.
        if (!queue.queued)
        {
            queue.queued = true;
            queue.material = item.material;
            set->mMaterialLists[item.bucket].push_back(&queue);
        }
        queue.sections.push_back(section);
    }
    zelkDrawQueue& Queue(const zelkMaterial* material, int32_t bucket)
    {
        // Row 1 belongs to the second material, and row 0 serves any other.
        return queues[Own<const DrawMaterial>(material) == &second ? 1 : 0][bucket];
    }

    std::vector<std::string> CallsNamed(std::initializer_list<const char*> names) const
    {
        return driver.CallsNamed(names);
    }
    int32_t Draws() const { return static_cast<int32_t>(CallsNamed({"DrawIndexedPrimitive"}).size()); }

    zelkMaterial* First() { return Engine_<zelkMaterial>(&first); }
    zelkView* View() { return Engine_<zelkView>(&view); }
    zelkScene* Scene() { return Engine_<zelkScene>(&sceneRecord); }

    // The access record is declared after the device and so is destroyed before it; by then the
    // destructor body has already taken it out of the static hook.
    RecordingGraphicsDriver driver;
    zelkDirectX device{&driver};
    zelkSurfaceData backBuffer;
    zelkAdapterData adapter;
    test::RecordDrawAccess access;
    zelkShader* set = nullptr;
    DrawMaterial first;
    DrawMaterial second;
    zelkDrawQueue queues[2][ZELK_RENDER_CLASSES];
    DrawView view;
    // Gives the scene pointer an address of its own. What the tests vary about a scene comes from
    // elsewhere: sOmniLights and access.sceneProjects.
    int sceneRecord = 0;
};

TEST_F(DrawPath, AnEnabledOmniLightDrawsOnlyTheLastPassElsePassZero)
{
    // With no lights just pass 0 draws, with pixel shader 11; with two lights just the last pass
    // draws, with 13. The whole list of SetPixelShader calls is compared, so a draw with the
    // middle pass's shader 12 would fail either row.
    for (const auto& [lights, pixelShader] : {std::pair{0, "SetPixelShader(11)"}, std::pair{2, "SetPixelShader(13)"}})
    {
        sOmniLights = lights;
        DrawItem item;
        item.bucket = 2;
        item.material = First();
        Queue(item, false);
        driver.Clear();
        device.DrawRenderBucket(Scene(), View(), 2, 1, true);
        EXPECT_EQ(CallsNamed({"SetPixelShader"}), (std::vector<std::string>{pixelShader})) << lights;
        EXPECT_EQ(Draws(), 1);
        device.ClearRenderBuckets(true);
    }
}

TEST_F(DrawPath, ASortedEntryOfAnotherBucketDrawsNothing)
{
    DrawItem item;
    item.bucket = 3;
    item.material = First();
    Queue(item, true);
    // The item changes bucket after it was queued, so its entry still sits in bucket 3. Drawing
    // goes by the item's present bucket and skips an entry that no longer matches.
    item.bucket = 4;
    device.DrawRenderBucket(Scene(), View(), 3, 0, true);
    EXPECT_EQ(Draws(), 0);
}

TEST_F(DrawPath, ADepthThenColourMaterialDrawsTwiceWithoutDepthWritesAndLeavesLess)
{
    first.flags = ZELK_DRAW_DEPTH_THEN_COLOUR;
    DrawItem item;
    item.bucket = 4;
    item.material = First();
    Queue(item, true);
    driver.Clear();
    device.DrawRenderBucket(Scene(), View(), 4, 0, true);
    const auto z = std::to_string(GRS_ZWRITEENABLE);
    const auto c = std::to_string(GRS_COLORWRITEENABLE);
    const auto f = std::to_string(GRS_ZFUNC);
    // The first draw lays down depth with colour writes masked off. The second passes on equal
    // depth (3), writes all four colour channels (15) and leaves depth alone. Compare function 2,
    // less, is put back at the end so that later items are tested as usual.
    const std::vector<std::string> expected{"SetRenderState(" + z + ",0)",  "SetRenderState(" + c + ",0)",
                                            "SetRenderState(" + z + ",1)",  "DrawIndexedPrimitive(4,0,0,0,0,2)",
                                            "SetRenderState(" + f + ",3)",  "SetRenderState(" + c + ",15)",
                                            "SetRenderState(" + z + ",0)",  "DrawIndexedPrimitive(4,0,0,0,0,2)",
                                            "SetRenderState(" + f + ",2)"};
    std::vector<std::string> seen;
    // Other states may change during the draw as well, so just the depth, colour-mask and draw
    // calls are kept, in the order they were made.
    for (const std::string& call : CallsNamed({"SetRenderState", "DrawIndexedPrimitive"}))
    {
        if (call.rfind("SetRenderState(" + z + ",", 0) == 0 || call.rfind("SetRenderState(" + c + ",", 0) == 0 ||
            call.rfind("SetRenderState(" + f + ",", 0) == 0 || call.rfind("Draw", 0) == 0)
            seen.push_back(call);
    }
    EXPECT_EQ(seen, expected);
}

TEST_F(DrawPath, AnAlwaysDepthWritingMaterialWritesDepthInEveryBucket)
{
    first.flags = ZELK_DRAW_ALWAYS_WRITES_DEPTH;
    for (int32_t bucket : {1, 3, 4, 6})
    {
        DrawItem item;
        item.bucket = bucket;
        item.material = First();
        // Bucket 6 goes through the set's material list and the others through sorted entries, so
        // both ways of drawing are covered.
        Queue(item, bucket != 6);
        // Depth writes are switched off first because a state already in force is not sent again.
        // With them still on, the expected SetRenderState(14,1) could be missing.
        device.SetZWriteEnable(0);
        driver.Clear();
        device.DrawRenderBucket(Scene(), View(), bucket, 0, true);
        EXPECT_EQ(CallsNamed({"SetRenderState"}).back(), "SetRenderState(14,1)") << bucket;
        device.ClearRenderBuckets(true);
    }
}

TEST_F(DrawPath, ClearRenderTargetFlags)
{
    view.flags = ZELK_DRAW_VIEW_CLEAR_COLOUR;
    view.colour = 0x123456;
    // The first argument of Clear adds 1 for colour, 2 for depth and 4 for stencil, so colour with
    // stencil is 5. No flags means colour and depth, which is 3. The colour 1193046 is 0x123456,
    // and 1065353216 is the bit pattern of the depth 1.0f.
    const struct
    {
        uint32_t flags;
        std::string call;
    } cases[] = {
        {0, "Clear(3,1193046,1065353216,0)"},
        {ZELK_CLEAR_DEPTH, "Clear(2,1193046,1065353216,0)"},
        {ZELK_CLEAR_COLOUR, "Clear(1,1193046,1065353216,0)"},
        {ZELK_CLEAR_COLOUR | ZELK_CLEAR_STENCIL, "Clear(5,1193046,1065353216,0)"},
        {ZELK_CLEAR_DEPTH | ZELK_CLEAR_STENCIL, "Clear(6,1193046,1065353216,0)"},
    };
    for (const auto& c : cases)
    {
        driver.Clear();
        device.ClearRenderTarget(View(), c.flags);
        EXPECT_EQ(CallsNamed({"Clear"}), (std::vector<std::string>{c.call})) << c.flags;
    }
    // Without the view's flag the target is still cleared, but with colour 0 in place of the
    // view's colour.
    view.flags = 0;
    driver.Clear();
    device.ClearRenderTarget(View(), 0);
    EXPECT_EQ(CallsNamed({"Clear"}), (std::vector<std::string>{"Clear(3,0,1065353216,0)"}));
}

TEST_F(DrawPath, RenderViewDrawsTheBucketsInOrderWithTheFarClipForBucketZero)
{
    device.mFogEnabled = true;
    DrawItem items[ZELK_RENDER_CLASSES];
    for (int32_t b = 0; b < ZELK_RENDER_CLASSES; ++b)
    {
        items[b].bucket = b;
        items[b].material = First();
        // The primitive count marks the bucket, from 10 for bucket 0 to 16 for bucket 6, and comes
        // back as the last argument of the draw call. Buckets 0, 2 and 5 are queued through the
        // set's lists, the others as sorted entries.
        items[b].primitiveCount = 10 + b;
        Queue(items[b], b != 0 && b != 2 && b != 5);
    }
    driver.Clear();
    device.RenderView(Scene(), View(), true);
    // Bucket 0 is drawn with clip distances 1 and 10000, and the view's own come back afterwards.
    // The recorded text drops fractions, so 0.5 reads as 0 and the near clip is checked on its
    // own.
    EXPECT_EQ(access.clips, (std::vector<std::string>{"1/10000", "0/800"}));
    EXPECT_FLOAT_EQ(view.nearClip, 0.5f);
    std::vector<std::string> drawsAndClears;
    for (const std::string& call : CallsNamed({"Clear", "DrawIndexedPrimitive"}))
        drawsAndClears.push_back(call[0] == 'D' ? call.substr(call.rfind(',')) : "Clear");
    // The clears fall before buckets 0, 2 and 5; a draw is cut down to its text from the last
    // comma on, so bucket 2 reads as 12 and a bracket.
    EXPECT_EQ(drawsAndClears, (std::vector<std::string>{"Clear", ",10)", ",11)", "Clear", ",12)", ",13)", ",14)",
                                                         "Clear", ",15)", ",16)"}));
    // Fog on for every bucket (the cache sends it once), and off at the end.
    std::vector<std::string> fog;
    for (const std::string& call : CallsNamed({"SetRenderState"}))
    {
        if (call.rfind("SetRenderState(28,", 0) == 0)
            fog.push_back(call);
    }
    EXPECT_EQ(fog, (std::vector<std::string>{"SetRenderState(28,1)", "SetRenderState(28,0)"}));
    // RenderView was asked to clear, so the queues are empty and the set's entry is back at -1. An
    // index left standing would make the next frame's queuing skip the creation of an entry.
    for (int32_t b = 0; b < ZELK_RENDER_CLASSES; ++b)
    {
        EXPECT_FALSE(queues[0][b].queued) << b;
    }
    EXPECT_EQ(set->mBucketEntry[0], -1);
    EXPECT_TRUE(set->mMaterialLists[0].empty());
}

TEST_F(DrawPath, WithoutTheClearFlagTheMaterialsStayQueued)
{
    DrawItem item;
    item.bucket = 0;
    item.material = First();
    Queue(item, false);
    // The last argument decides whether drawing also empties the queue. With false the same bucket
    // can be drawn again, as the second call does.
    device.DrawRenderBucket(Scene(), View(), 0, 1, false);
    EXPECT_TRUE(queues[0][0].queued);
    EXPECT_EQ(set->mMaterialLists[0].size(), 1u);
    device.DrawRenderBucket(Scene(), View(), 0, 1, true);
    EXPECT_FALSE(queues[0][0].queued);
    EXPECT_TRUE(queues[0][0].sections.empty());
}

TEST_F(DrawPath, AMaterialWithMoreStagesThanSamplersBindsEightAtMost)
{
    // Twelve stages are more than the samplers can take. In each of the calls checked the number
    // after the bracket is the stage, and it has to stay below ZELK_TEXTURE_STAGES.
    first.stages = 12;
    first.description.colorPreset = 4; // each stage modulates, so each stage used is enabled
    DrawItem item;
    item.material = First();
    driver.Clear();
    EXPECT_TRUE(device.SetMaterialTextures(First(), Engine_<zelkMeshSection>(&item)));
    for (const std::string& call : CallsNamed({"SetSamplerState", "SetTextureStageState", "SetTexture"}))
    {
        const int stage = std::stoi(call.substr(call.find('(') + 1));
        EXPECT_LT(stage, ZELK_TEXTURE_STAGES) << call;
    }
    first.stages = 2;
    driver.Clear();
    device.SetMaterialTextures(First(), Engine_<zelkMeshSection>(&item));
    // The stage after the last one used is disabled.
    const std::vector<std::string>& calls = driver.Calls();
    // Stage 2 gets its colour operation (1) set to disable (1), which ends the chain after stages
    // 0 and 1. Otherwise stage 2 would go on with the settings that the twelve-stage material left
    // there.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetTextureStageState(2,1,1)"), calls.end());
}

TEST_F(DrawPath, AStagesOwnLodBiasAddsToTheDevicesOnItsSampler)
{
    first.stages = 2;
    first.lodBias[1] = -1.5f;
    DrawItem item;
    item.material = First();
    device.SetMipLodBias(0.5f);
    driver.Clear();
    device.SetMaterialTextures(First(), Engine_<zelkMeshSection>(&item));
    // Stage 1 gets 0.5 + -1.5 = -1.0. The driver takes a float state as its raw 32 bits, so the
    // expected text is built from the copied bits and not from a converted number.
    const float sharpened = -1.0f;
    uint32_t bits = 0;
    std::memcpy(&bits, &sharpened, sizeof(bits));
    const std::string sampler1 = "SetSamplerState(1," + std::to_string(GSAMP_MIPMAPLODBIAS) + "," + std::to_string(bits) + ")";
    const std::vector<std::string> biases = CallsNamed({"SetSamplerState"});
    EXPECT_NE(std::find(biases.begin(), biases.end(), sampler1), biases.end());
    // The first stage keeps the device's bias, already sent.
    const std::string sampler0 = "SetSamplerState(0," + std::to_string(GSAMP_MIPMAPLODBIAS) + ",";
    EXPECT_EQ(std::count_if(biases.begin(), biases.end(),
                            [&](const std::string& call) { return call.rfind(sampler0, 0) == 0; }),
              0);
}

TEST_F(DrawPath, StatisticsCountOneBindingPerChangeAndOneBatchPerItem)
{
    DrawItem items[3];
    for (DrawItem& item : items)
    {
        item.bucket = 2;
        item.material = First();
        Queue(item, false);
    }
    // The counts start again here, so earlier bindings do not show. All three items share one set
    // and one material: the shaders bound for the first stay bound for the other two, while each
    // item remains a draw of its own.
    device.ResetStatistics();
    device.DrawRenderBucket(Scene(), View(), 2, 1, true);
    int32_t vdecl = 0, vs = 0, ps = 0, tex = 0, batches = 0;
    device.GetStatistics(nullptr, nullptr, nullptr, nullptr, &vdecl, &vs, &ps, &tex, &batches, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(vs, 1);
    EXPECT_EQ(ps, 1);
    EXPECT_EQ(batches, 3);
    EXPECT_EQ(Draws(), 3);
}

TEST_F(DrawPath, MemorySizes)
{
    zelkSurfaceData dxt;
    dxt.mWidth = 4;
    dxt.mHeight = 4;
    dxt.mMipLevels = 3;
    dxt.mFormat = ZELK_FORMAT_DXT1;
    // A DXT1 block of 4 x 4 pixels takes 8 bytes, and the 2 x 2 and 1 x 1 levels still fill a
    // whole block each: 8 + 8 + 8 = 24.
    EXPECT_EQ(device.GetTextureBytes(&dxt), 24);
    zelkSurfaceData argb;
    argb.mWidth = 8;
    argb.mHeight = 4;
    argb.mMipLevels = 2;
    argb.mFormat = ZELK_FORMAT_A8R8G8B8;
    EXPECT_EQ(device.GetTextureBytes(&argb), 8 * 4 * 4 + 4 * 2 * 4);
    argb.mFormat = ZELK_FORMAT_DXT5;
    // DXT5 takes 16 bytes a block: the 8 x 4 level is two blocks, and the 4 x 2 level rounds up to
    // one.
    EXPECT_EQ(device.GetTextureBytes(&argb), 32 + 16);
}

} // namespace

namespace
{

TEST_F(DrawPath, ADriverWithoutBufferDrawsIsReportedOnceAndAFailedDrawEachTime)
{
    DrawItem item;
    item.bucket = 3;
    item.material = First();
    {
        test::BoxProbe boxes;
        // Each of the two frames meets this answer, yet a single box appears in all, so the result
        // is reported once and not for each draw.
        driver.Answer("DrawIndexedPrimitive", {GRAPHICS_NOT_AVAILABLE, GRAPHICS_NOT_AVAILABLE});
        for (int frame = 0; frame < 2; ++frame)
        {
            // The buckets are emptied at the end of each frame, so the item has to be queued
            // again.
            Queue(item, true);
            device.DrawRenderBucket(Scene(), View(), 3, 0, true);
            device.ClearRenderBuckets(true);
        }
        EXPECT_EQ(boxes.Count(), 1u);
    }
    test::BoxProbe boxes;
    driver.Answer("DrawIndexedPrimitive", {GRAPHICS_INVALID_CALL});
    Queue(item, true);
    device.DrawRenderBucket(Scene(), View(), 3, 0, true);
    // A failure code fails two checks in turn, one that it is not negative and one that it equals
    // zero, and each raises a box of its own.
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_NE(boxes.Boxes()[0].text.find("'((HRESULT)(hrRetVal) >= 0)'"), std::string::npos);
    EXPECT_NE(boxes.Boxes()[1].text.find("'hrRetVal == ((HRESULT)0x00000000L)'"), std::string::npos);
}

} // namespace

namespace
{

// Texture frames of one shape in the registry, each with its system copy.
struct TextureCache : DrawPath
{
    // Runs before the base destructor, so the surface objects go back while the device still
    // exists.
    ~TextureCache() override
    {
        for (const auto& frame : frames)
            device.ReleaseSurfaceObjects(frame.get());
    }
    zelkSurfaceData* Frame(uint32_t flags = ZELK_SURFACE_SYSTEM_TEXTURE, int32_t width = 16)
    {
        // Each frame is held by pointer so that its address, which the registry keeps, stays the
        // same when the vector grows. The width also sets the height, so another width means
        // another shape.
        auto& frame = frames.emplace_back(std::make_unique<zelkSurfaceData>());
        frame->mWidth = width;
        frame->mHeight = width;
        frame->mFormat = ZELK_FORMAT_A8R8G8B8;
        frame->mFlags = flags;
        // Just a frame with the system flag gets a system copy; a render target made without it
        // has none to send.
        if ((flags & ZELK_SURFACE_SYSTEM_TEXTURE) != 0)
        {
            EXPECT_EQ(device.CreateSurfaceObjects(frame.get(), 0), 0);
        }
        access.frames.push_back(frame.get());
        return frame.get();
    }
    // Gives 1 when the texture is ready to use and 0 when no video copy could be made.
    int32_t Update(zelkSurfaceData* frame) { return device.UpdateTexture(Engine_<zelkTexture>(frame)); }
    // Object 3 is the video copy, the one that the cache creates and evicts.
    static bool Cached(const zelkSurfaceData* frame) { return frame->mDeviceObjects[3] != nullptr; }

    std::vector<std::unique_ptr<zelkSurfaceData>> frames;
};

TEST_F(TextureCache, AFailedCreationEvictsTheLeastUsedTextureOfTheSameShape)
{
    zelkSurfaceData* often = Frame();
    zelkSurfaceData* seldom = Frame();
    zelkSurfaceData* otherShape = Frame(ZELK_SURFACE_SYSTEM_TEXTURE, 32);
    zelkSurfaceData* tie = Frame();
    // The use counts end at three for often and one for each of the others. otherShape ties on the
    // count, but it is 32 wide and so is passed over when room is needed for a 16-wide texture.
    for (zelkSurfaceData* frame : {often, often, often, seldom, otherShape, tie})
        EXPECT_EQ(Update(frame), 1);
    EXPECT_EQ(often->mUseCount, 3u);
    zelkSurfaceData* added = Frame();
    test::BoxProbe boxes;
    // One failure is scripted, so the creation that follows the eviction succeeds and the update
    // gives 1. The failure is still reported in a box.
    driver.Answer("CreateTexture", {GRAPHICS_OUT_OF_MEMORY});
    EXPECT_EQ(Update(added), 1);
    EXPECT_EQ(boxes.Count(), 1u);
    // seldom and tie were used once each: the first found goes.
    EXPECT_FALSE(Cached(seldom));
    // The evicted frame loses its count and its flags along with the copy, so a later update has
    // to create the copy again.
    EXPECT_EQ(seldom->mUseCount, 0u);
    EXPECT_EQ(seldom->mFlags & (ZELK_SURFACE_UP_TO_DATE | ZELK_SURFACE_VIDEO_TEXTURE), 0u);
    for (zelkSurfaceData* frame : {often, otherShape, tie, added})
        EXPECT_TRUE(Cached(frame));
}

TEST_F(TextureCache, OutOfVideoMemoryFlushesTheUnpinnedTexturesAndRetriesOnce)
{
    zelkSurfaceData* pinned = Frame(ZELK_SURFACE_SYSTEM_TEXTURE | ZELK_SURFACE_PINNED);
    // This texture differs in size from the one to be added, which shows that the flush, unlike
    // the eviction above, does not look at shape.
    zelkSurfaceData* plain = Frame(ZELK_SURFACE_SYSTEM_TEXTURE, 64);
    Update(pinned);
    Update(plain);
    zelkSurfaceData* added = Frame();
    {
        test::BoxProbe boxes;
        // The first attempt runs out of video memory, the flush follows and the second attempt
        // succeeds. A shortage that the flush cures raises no box.
        driver.Answer("CreateTexture", {GRAPHICS_OUT_OF_VIDEO_MEMORY, GRAPHICS_OK});
        EXPECT_EQ(Update(added), 1);
        EXPECT_EQ(boxes.Count(), 0u);
    }
    EXPECT_TRUE(Cached(pinned));
    EXPECT_FALSE(Cached(plain));
    EXPECT_TRUE(Cached(added));
    // Still out of memory after the flush: the texture is drawn without its video copy.
    zelkSurfaceData* late = Frame(ZELK_SURFACE_SYSTEM_TEXTURE, 128);
    test::BoxProbe boxes;
    // Enough failures are scripted to defeat the retry too. The update then gives 0, and the
    // pinned texture keeps its copy even so.
    driver.Answer("CreateTexture", {GRAPHICS_OUT_OF_VIDEO_MEMORY, GRAPHICS_OUT_OF_VIDEO_MEMORY,
                                    GRAPHICS_OUT_OF_VIDEO_MEMORY, GRAPHICS_OUT_OF_VIDEO_MEMORY});
    EXPECT_EQ(Update(late), 0);
    EXPECT_FALSE(Cached(late));
    EXPECT_TRUE(Cached(pinned));
}

TEST_F(TextureCache, APinnedTextureSurvivesANormalFlushOnly)
{
    zelkSurfaceData* pinned = Frame(ZELK_SURFACE_SYSTEM_TEXTURE | ZELK_SURFACE_PINNED);
    Update(pinned);
    // Argument 0 spares pinned textures and 1 drops them as well. The frame itself stays usable
    // either way, since the next update makes its copy again.
    device.flushTextureCache(0);
    EXPECT_TRUE(Cached(pinned));
    device.flushTextureCache(1);
    EXPECT_FALSE(Cached(pinned));
    EXPECT_EQ(Update(pinned), 1);
    EXPECT_TRUE(Cached(pinned));
}

TEST_F(TextureCache, ARenderTargetKeepsItsCopyUnlessReleasedWithTheFlag)
{
    zelkSurfaceData* target = Frame(ZELK_SURFACE_RENDER_TARGET);
    driver.Clear();
    EXPECT_EQ(Update(target), 1);
    // Created without a system copy to send.
    EXPECT_TRUE(CallsNamed({"LockTexture"}).empty());
    ASSERT_TRUE(Cached(target));
    ASSERT_NE(target->mDepthBuffer, nullptr);
    // The target is bound now, so that both releases below act on a target in use.
    device.SetRenderTarget(target, nullptr);
    // Without the flag the target just loses its up-to-date mark: the texture stays and is still
    // the current target.
    device.ReleaseCachedTexture(Engine_<zelkTexture>(target), 0);
    EXPECT_TRUE(Cached(target));
    EXPECT_EQ(target->mFlags & ZELK_SURFACE_UP_TO_DATE, 0u);
    EXPECT_EQ(device.GetCurrentRenderTarget(), target);
    driver.Clear();
    // With the flag the texture and its depth buffer both go, and because the target was bound, a
    // single SetRenderTarget call takes the device off it. Otherwise later draws would aim at a
    // freed texture.
    device.ReleaseCachedTexture(Engine_<zelkTexture>(target), 1);
    EXPECT_FALSE(Cached(target));
    EXPECT_EQ(target->mDepthBuffer, nullptr);
    EXPECT_NE(device.GetCurrentRenderTarget(), target);
    EXPECT_EQ(CallsNamed({"SetRenderTarget"}), (std::vector<std::string>{"SetRenderTarget(0)"}));
    // The flag 0x8 stays: the next update makes the copy again.
    EXPECT_NE(target->mFlags & ZELK_SURFACE_VIDEO_TEXTURE, 0u);
    EXPECT_EQ(Update(target), 1);
    EXPECT_TRUE(Cached(target));
}

} // namespace

namespace
{

struct BufferDraws : TextureCache
{
    BufferDraws()
    {
        EXPECT_EQ(device.CreateVertexBuffer(&buffer, 16, ZELK_STREAM_SCREEN_VERTEX, 0), 0);
        screen = device.FindShader("L0SCREENT0", 0);
        driver.Clear();
    }
    // The buffer is given back before the base destructors release the textures and the device.
    ~BufferDraws() override { device.ReleaseVertexBuffer(buffer, ZELK_STREAM_SCREEN_VERTEX); }
    std::vector<std::string> DepthAndDraws() const
    {
        std::vector<std::string> kept;
        for (const std::string& call : driver.Calls())
        {
            // The prefix Draw takes in the plain, user-memory and indexed draw calls; state 7 is
            // depth testing.
            if (call.rfind("Draw", 0) == 0 || call.rfind("SetRenderState(7,", 0) == 0)
                kept.push_back(call);
        }
        return kept;
    }

    // Quads of the render record's material from the fixture's buffer and the given indices.
    zelkDrawParticles Particles(DrawItem& render, zelkIndexBuffer* indices, int32_t active)
    {
        // Each particle is a quad of 4 vertices and 6 indices. The record points at the caller's
        // render item and index buffer, so both have to outlive it.
        zelkDrawParticles particles;
        particles.section = Engine_<zelkMeshSection>(&render);
        particles.shader = screen;
        particles.vertexBuffer = buffer;
        particles.indexBuffer = indices;
        particles.activeCount = active;
        particles.verticesPerParticle = 4;
        particles.indicesPerParticle = 6;
        return particles;
    }

    zelkVertexBuffer* buffer = nullptr;
    zelkShader* screen = nullptr;
};

TEST_F(BufferDraws, ListsDrawWholeTrianglesAndFansTheirCountWithDepthTestingOffMeanwhile)
{
    // Seven list vertices make two triangles, and the leftover vertex is ignored. A fan count
    // takes precedence over the vertex count: with 5 given, primitive type 6 draws five triangles
    // from vertex 2 although the count says nine.
    const struct
    {
        int32_t first;
        int32_t count;
        int32_t fan;
        std::string draw;
    } cases[] = {
        {0, 7, 0, "DrawPrimitive(4,0,2)"},
        {4, 6, 0, "DrawPrimitive(4,4,2)"},
        {2, 9, 5, "DrawPrimitive(6,2,5)"},
    };
    for (const auto& c : cases)
    {
        driver.Clear();
        device.DrawBuffers(buffer, c.first, c.count, screen, nullptr, 0, 0, 0, c.fan);
        EXPECT_EQ(DepthAndDraws(), (std::vector<std::string>{"SetRenderState(7,0)", c.draw, "SetRenderState(7,1)"}));
    }
    driver.Clear();
    zelkScreenVertex vertices[6];
    // Two triangles are read straight from the caller's array of six vertices, at a stride of 28
    // bytes, the size of a screen vertex. No first vertex appears in the driver call.
    device.DrawUserPrimitives(vertices, screen, nullptr, 0x20, 0, 0, 2, sizeof(zelkScreenVertex));
    EXPECT_EQ(DepthAndDraws(), (std::vector<std::string>{"SetRenderState(7,0)", "DrawPrimitiveUP(4,2,28)",
                                                         "SetRenderState(7,1)"}));
}

TEST_F(BufferDraws, ATextureThatIsNotReadyDrawsNothingAndRestoresDepthTesting)
{
    zelkSurfaceData* texture = Frame();
    test::BoxProbe boxes;
    // Even with the draw skipped, depth testing goes off and on again as a pair. A path that gave
    // up without the second call would leave it off for whatever is drawn next.
    driver.Answer("CreateTexture", {GRAPHICS_INVALID_CALL, GRAPHICS_INVALID_CALL});
    device.DrawBuffers(buffer, 0, 6, screen, Engine_<zelkSurface>(texture), 0, 0, 0, 0);
    EXPECT_EQ(DepthAndDraws(), (std::vector<std::string>{"SetRenderState(7,0)", "SetRenderState(7,1)"}));
    EXPECT_EQ(boxes.Count(), 2u);
    // Ready now: the blend word of an additive material.
    driver.Clear();
    device.DrawBuffers(buffer, 0, 6, screen, Engine_<zelkSurface>(texture), 0x80020, 0x400, 0, 0);
    EXPECT_EQ(DepthAndDraws(), (std::vector<std::string>{"SetRenderState(7,0)", "DrawPrimitive(4,0,2)",
                                                         "SetRenderState(7,1)"}));
    const std::vector<std::string>& calls = driver.Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetRenderState(" + std::to_string(GRS_DESTBLEND) + "," +
                                                        std::to_string(GBLEND_ONE) + ")"),
              calls.end());
}

} // namespace

namespace
{

// Line records: start, end, start colour, end colour.
struct TestLine
{
    // Lines go to the device as a pointer to the first float and a count, so each 32-byte record
    // must keep this order without gaps: six floats, then two colours.
    float start[3];
    float end[3];
    uint32_t colours[2];
};

struct Lines : DrawPath
{
    // The driver buffer the last vertex lock named.
    std::vector<uint8_t>* LastLocked()
    {
        const std::vector<std::string> locks = CallsNamed({"LockVertexBuffer"});
        // Nothing locked since the list was last cleared gives null, so callers check before they
        // read.
        if (locks.empty())
            return nullptr;
        // The call's name and its bracket are 17 characters, so the handle starts there, and stoul
        // stops at the first character that is not a digit. The result points at the driver's own
        // buffer, whose contents a later draw may replace.
        const GraphicsHandle handle = static_cast<GraphicsHandle>(std::stoul(locks.back().substr(17)));
        return driver.BufferMemory(handle);
    }
    static uint32_t Colour(const std::vector<uint8_t>& memory, size_t offset)
    {
        uint32_t colour = 0;
        // Copied byte by byte, since a position inside a byte array need not be aligned for a
        // 32-bit read.
        std::memcpy(&colour, memory.data() + offset, sizeof(colour));
        return colour;
    }
};

TEST_F(Lines, WorldAndScreenLinesDrawInBatches)
{
    // A world batch holds 512 lines, so 600 go out as 512 and 88. A screen batch holds 32, which
    // is two vertices a line in a buffer of 64, so 40 go out as 32 and 8.
    std::vector<TestLine> world(600, TestLine{{0, 0, 0}, {1, 1, 1}, {0xFFFF0000, 0xFF0000FF}});
    device.DrawWorldLines(nullptr, 0, &world[0].start[0], 0xFF00FF00, 600);
    EXPECT_EQ(CallsNamed({"DrawPrimitive"}), (std::vector<std::string>{"DrawPrimitive(2,0,512)", "DrawPrimitive(2,0,88)"}));
    driver.Clear();
    std::vector<zelkScreenLine> screen(40);
    device.DrawScreenLines(nullptr, screen.data(), 0xFFFFFFFF, 40);
    EXPECT_EQ(CallsNamed({"DrawPrimitive"}), (std::vector<std::string>{"DrawPrimitive(2,0,32)", "DrawPrimitive(2,0,8)"}));
    // Depth testing is off for screen lines only while they draw.
    EXPECT_EQ(CallsNamed({"SetRenderState"}).back(), "SetRenderState(7,1)");
}

TEST_F(Lines, TheMarkerColourKeepsEachEndsOwnColour)
{
    TestLine line{{0, 0, 0}, {1, 0, 0}, {0xFFFF0000, 0xFF0000FF}};
    // The colour 0x18273645 lets each end keep the colour in its record, while the other colour
    // replaces both. A line vertex is 64 bytes with its colour at 24, so the end's colour lies at
    // 88.
    const struct
    {
        uint32_t colour;
        uint32_t start;
        uint32_t end;
    } cases[] = {{0x18273645, 0xFFFF0000, 0xFF0000FF}, {0xFF00FF00, 0xFF00FF00, 0xFF00FF00}};
    for (const auto& c : cases)
    {
        driver.Clear();
        device.DrawWorldLines(nullptr, 0, &line.start[0], c.colour, 1);
        std::vector<uint8_t>* memory = LastLocked();
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(Colour(*memory, 24), c.start);
        EXPECT_EQ(Colour(*memory, 64 + 24), c.end);
        float endX = 0.0f;
        std::memcpy(&endX, memory->data() + 64, sizeof(endX));
        EXPECT_EQ(endX, 1.0f);
    }
}

TEST_F(Lines, ABoxIsTwelveIndexedLinesAndAxesThreeLines)
{
    // The 24 floats are eight corners, stored once each, and the index buffer picks the twelve
    // edges from them. The 18 floats of the axes are six end points, drawn in pairs without
    // indices.
    const float corners[24] = {};
    device.DrawDebugBox(0, corners, 0xFFFFFF00);
    EXPECT_EQ(CallsNamed({"DrawIndexedPrimitive"}), (std::vector<std::string>{"DrawIndexedPrimitive(2,0,0,8,0,12)"}));
    EXPECT_EQ(CallsNamed({"SetIndices"}).size(), 1u);
    driver.Clear();
    const float axes[18] = {};
    device.DrawDebugAxes(0, axes, 0xFFFFFF00);
    EXPECT_EQ(CallsNamed({"DrawPrimitive"}), (std::vector<std::string>{"DrawPrimitive(2,0,3)"}));
}

std::string QueryError()
{
    char text[ZELK_LAST_ERROR_SIZE];
    ZelkGetLastError(nullptr, nullptr, text);
    return text;
}

TEST_F(Lines, OcclusionQueries)
{
    zelkQuery* sun = nullptr;
    ASSERT_EQ(device.CreateQuery("SunFlare", GQUERY_OCCLUSION, &sun), 0);
    ASSERT_NE(sun, nullptr);
    // Names are matched without regard to case, here and in the release by name below.
    EXPECT_EQ(device.FindQuery("SUNFLARE"), sun);
    EXPECT_EQ(device.FindQuery("moon"), nullptr);
    EXPECT_EQ(sun->Begin(), 0);
    EXPECT_EQ(sun->Begin(), -1);
    EXPECT_EQ(QueryError(), "Query already issued for SunFlare");
    EXPECT_EQ(sun->End(), 0);
    uint32_t pixels = 7;
    // While the driver is still drawing, the result call fails but the query stays issued, so it
    // can be asked again. The successful answer clears mIssued, and after that End finds no
    // pending query to close.
    driver.Answer("GetQueryData", {GRAPHICS_WAS_STILL_DRAWING});
    EXPECT_EQ(sun->GetResult(&pixels, sizeof(pixels), 1), -1);
    EXPECT_TRUE(sun->mIssued);
    EXPECT_EQ(sun->GetResult(&pixels, sizeof(pixels), 1), 0);
    EXPECT_FALSE(sun->mIssued);
    EXPECT_EQ(sun->End(), -1);
    EXPECT_EQ(QueryError(), "No pending query for SunFlare");
    // A reset takes the driver's query away; the record reports it.
    driver.Answer("Present", {GRAPHICS_DEVICE_LOST});
    // Present reports a lost device and the cooperative level says that it can be reset, so
    // BeginFrame gives -2. The query record survives, which keeps the pointer usable, but Begin
    // fails until there is a driver query behind it again.
    driver.cooperativeLevel = GRAPHICS_DEVICE_NOT_RESET;
    EXPECT_EQ(device.BeginFrame(), -2);
    EXPECT_EQ(sun->Begin(), -1);
    EXPECT_EQ(QueryError(), "No hw query object for SunFlare");
    device.ReleaseQueryByName("sunflare");
    EXPECT_EQ(device.FindQuery("SunFlare"), nullptr);
    zelkQuery* unnamed = nullptr;
    ASSERT_EQ(device.CreateQuery(nullptr, GQUERY_OCCLUSION, &unnamed), 0);
    // A null name is accepted and replaced by a default, so the name can still go into the error
    // texts.
    EXPECT_STREQ(unnamed->mName, "UnnamedQuery");
}

TEST(NullDevice, CreatesNoQuery)
{
    zelkGraphicsDevice device;
    zelkQuery* query = nullptr;
    // The base device reports success but leaves the pointer null, so a caller has to test the
    // pointer and not just the result.
    EXPECT_EQ(device.CreateQuery("Sun", GQUERY_OCCLUSION, &query), 0);
    EXPECT_EQ(query, nullptr);
}

} // namespace

namespace
{

TEST_F(BufferDraws, ParticleDrawsStartAtTheBuffersUsedMarks)
{
    zelkIndexBuffer* indices = nullptr;
    ASSERT_EQ(device.CreateIndexBuffer(&indices, 64, 0), 0);
    // Three particles take 12 vertices and 18 indices, which is 6 triangles. The draw starts at
    // vertex 8 and index 12, the marks set here, so whatever lies before them in the buffers is
    // left out.
    buffer->used = 8;
    indices->used = 12;
    DrawItem render;
    render.material = First();
    first.stages = 0;
    zelkDrawParticles particles = Particles(render, indices, 3);
    auto* system = Engine_<zelkParticleSystem>(&particles);
    device.DrawIndexedBuffers(View(), system);
    EXPECT_EQ(CallsNamed({"DrawIndexedPrimitive"}), (std::vector<std::string>{"DrawIndexedPrimitive(4,8,0,12,12,6)"}));
    // No active particle, nothing drawn.
    driver.Clear();
    // The system pointer refers to this same record, so the device sees the change without a new
    // one being made.
    particles.activeCount = 0;
    device.DrawIndexedBuffers(View(), system);
    EXPECT_TRUE(CallsNamed({"DrawIndexedPrimitive"}).empty());
    device.ReleaseIndexBuffer(indices);
}

} // namespace

namespace
{

TEST_F(TextureCache, AStageWithoutAReadyTextureSamplesNothingInsteadOfTheTextureBoundBefore)
{
    zelkSurfaceData* panel = Frame();
    zelkSurfaceData* broken = Frame();
    DrawItem item;
    item.material = First();
    const struct
    {
        const char* name;
        zelkSurfaceData* texture;
        bool failing; // its texture creation fails
    } cases[] = {{"no texture", nullptr, false}, {"not ready", broken, true}};
    for (const auto& c : cases)
    {
        // The panel is bound afresh for each row, so that there is a texture to be left over. If
        // the next call kept it, the expected SetTexture(0,0) would be missing.
        first.textures[0] = panel;
        device.SetMaterialTextures(First(), Engine_<zelkMeshSection>(&item));
        first.textures[0] = c.texture;
        test::BoxProbe boxes;
        if (c.failing)
            driver.Answer("CreateTexture", {GRAPHICS_INVALID_CALL, GRAPHICS_INVALID_CALL, GRAPHICS_INVALID_CALL,
                                            GRAPHICS_INVALID_CALL});
        driver.Clear();
        device.SetMaterialTextures(First(), Engine_<zelkMeshSection>(&item));
        EXPECT_EQ(CallsNamed({"SetTexture"}), (std::vector<std::string>{"SetTexture(0,0)"})) << c.name;
    }
}

TEST_F(BufferDraws, AParticleTextureWithOneBitAlphaIsAlphaTested)
{
    zelkIndexBuffer* indices = nullptr;
    ASSERT_EQ(device.CreateIndexBuffer(&indices, 64, 0), 0);
    zelkSurfaceData* texture = Frame();
    first.textures[0] = texture;
    DrawItem render;
    render.material = First();
    zelkDrawParticles particles = Particles(render, indices, 1);
    const std::string alphaTest = "SetRenderState(" + std::to_string(GRS_ALPHATESTENABLE) + ",1)";
    for (const bool keyed : {false, true})
    {
        // Just the colour-key bit changes; the texture's other flags are kept, so nothing else
        // about it differs between the rounds.
        texture->mFlags = keyed ? (texture->mFlags | ZELK_SURFACE_COLOR_KEYED) : (texture->mFlags & ~uint32_t{ZELK_SURFACE_COLOR_KEYED});
        // Both rounds start from the same state words, since the call list shows a state when it
        // changes and not when it is merely in force.
        device.SetStateFlags(0x100, 0x10002, 0);
        driver.Clear();
        device.DrawIndexedBuffers(View(), Engine_<zelkParticleSystem>(&particles));
        const std::vector<std::string>& calls = driver.Calls();
        EXPECT_EQ(std::find(calls.begin(), calls.end(), alphaTest) != calls.end(), keyed);
    }
    device.ReleaseIndexBuffer(indices);
}

// Bucket 4's projection pass through a set without a pixel shader of its own.
struct Projections : TextureCache
{
    Projections()
    {
        zelkVertexShader* vs = device.AddVertexShader(new zelkVertexShader("projtest", "", 1, 0, 0));
        vs->mHandle = 31;
        device.AddPixelShader(new zelkPixelShader("projtest", "", 1, 0), 1);
        projectionSet = device.CreateShaderSet("PROJTEST", 1, "", "projtest", "projtest", "", true);
        view.flags = ZELK_DRAW_VIEW_PROJECTIONS;
        item.bucket = 4;
        item.material = First();
    }
    void Project(int32_t count, uint32_t flags = 0)
    {
        // The list is replaced on each call. Each projection gets a texture of its own, while the
        // plain and bump sets are the same, so the choice between them does not change the shader
        // used.
        access.projections.clear();
        for (int32_t i = 0; i < count; ++i)
        {
            zelkDrawProjection projection;
            projection.flags = flags;
            projection.plain = projectionSet;
            projection.bump = projectionSet;
            projection.texture = Engine_<zelkTexture>(Frame());
            projection.view = View();
            access.projections.push_back(projection);
        }
    }
    // Draws bucket 4 with the item queued through the projection set.
    void Draw()
    {
        // Queue takes the shader from the member named set, so the projection set is swapped in
        // for that one call and the base set is put back before drawing.
        zelkShader* own = set;
        set = projectionSet;
        Queue(item, true);
        set = own;
        driver.Clear();
        device.DrawRenderBucket(Scene(), View(), 4, 0, true);
    }

    zelkShader* projectionSet = nullptr;
    DrawItem item;
};

TEST_F(Projections, FourProjectionsShareADrawAndAFifthDrawsAloneWithTheOtherStagesOff)
{
    // Projections are drawn in groups of up to four on top of the item's own draw. Five make a
    // group of four and a group of one, so there are 1 + 2 = 3 draws. Vertex register 40 holds the
    // size of the last group, here 1.
    const struct
    {
        int32_t projections;
        int32_t draws; // the item's own draw included
        float lastPassCount;
    } cases[] = {{4, 2, 4.0f}, {1, 2, 1.0f}, {5, 3, 1.0f}};
    for (const auto& c : cases)
    {
        Project(c.projections);
        Draw();
        EXPECT_EQ(Draws(), c.draws) << c.projections;
        EXPECT_EQ(driver.vertexRegisters[40][0], c.lastPassCount) << c.projections;
        device.ClearRenderBuckets(true);
    }
    // The fifth projection draws alone: stages 1-3 off and unbound, stage 0 projecting.
    EXPECT_EQ(device.GetStage(0)->colorPreset, 6);
    // The checks from here on read the state left by the last row, so the row with five
    // projections must stay last. Textures still bound from the group of four would show in stages
    // 1 to 3.
    EXPECT_NE(device.GetSampler(0)->mTexture, nullptr);
    for (int32_t k = 1; k < 4; ++k)
    {
        EXPECT_EQ(device.GetStage(k)->colorPreset, 0) << k;
        EXPECT_EQ(device.GetSampler(k)->mTexture, nullptr) << k;
    }
}

TEST_F(Projections, TheTextureFactorIsTheShadowLuminanceTakenFrom255AndTheClipMovesOutMeanwhile)
{
    Project(1);
    // The expected factor is 255 minus the blend factor as an unsigned 32-bit subtraction that
    // wraps round: 0xFF - 0x40000000 = 0xC00000FF. A blend factor of 0 leaves 0xFF.
    const struct
    {
        uint32_t blendFactor;
        uint32_t textureFactor;
    } cases[] = {{0x80000000, 0x800000FF}, {0x00000000, 0x000000FF}, {0x40000000, 0xC00000FF}};
    for (const auto& c : cases)
    {
        device.SetBlendFactor(c.blendFactor);
        // Emptied for each row, so that the two entries expected below are one move of the clip
        // distances and one return.
        access.clips.clear();
        Draw();
        EXPECT_EQ(device.mTextureFactor, c.textureFactor);
        // 0.5 + 0.0005 and 800 + 0.001 as the pass draws, the view's own afterwards.
        ASSERT_EQ(access.clips.size(), 2u);
        EXPECT_FLOAT_EQ(view.nearClip, 0.5f);
        device.ClearRenderBuckets(true);
    }
}

TEST_F(Projections, NothingIsProjectedWithoutTheViewFlagOrTheScenesLists)
{
    Project(2);
    // Either missing condition is enough to stop projection, so each row breaks one and keeps the
    // other. What remains is the item's own draw.
    for (const auto& [viewFlags, sceneProjects] : {std::pair{0u, true}, std::pair{uint32_t{ZELK_DRAW_VIEW_PROJECTIONS}, false}})
    {
        view.flags = viewFlags;
        access.sceneProjects = sceneProjects;
        Draw();
        EXPECT_EQ(Draws(), 1);
        device.ClearRenderBuckets(true);
    }
}

TEST_F(Projections, SweepsTakeFirstThenPlainThenAmbientProjectionsAndAMissingTextureIsReported)
{
    Project(3);
    // The list order is not the drawing order: the ambient projection stands first but is swept
    // last, and the one marked first stands second. The third has no mark and no texture; it still
    // gets its draw, and the missing texture is reported in a box.
    access.projections[0].flags = ZELK_DRAW_PROJECTION_AMBIENT | ZELK_DRAW_PROJECTION_UNTEXTURED;
    access.projections[0].ambient = Engine_<zelkTexture>(Frame());
    access.projections[1].flags = ZELK_DRAW_PROJECTION_FIRST;
    access.projections[2].texture = nullptr;
    test::BoxProbe boxes;
    Draw();
    // One draw per sweep after the item's own.
    EXPECT_EQ(Draws(), 4);
    // The ambient sweep changes the camera for projection 0 and puts it back afterwards, so later
    // draws do not inherit it.
    EXPECT_EQ(access.ambientCameras, (std::vector<std::string>{"0 over", "0 back"}));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text.find("Missing projection texture"), std::string::npos);
}

// A mesh whose sections are draw items.
struct ItemMesh : zelkMeshData
{
    int32_t GetSectionCount() const override { return static_cast<int32_t>(items.size()); }
    zelkSectionData* GetSectionData(int32_t index) const override
    {
        // An index out of range gives null. The cast is needed because the method is const, which
        // makes the items const too, while the interface returns sections that can be changed.
        return index >= 0 && index < GetSectionCount() ? const_cast<DrawItem*>(&items[static_cast<size_t>(index)])
                                                       : nullptr;
    }
    std::vector<DrawItem> items;
};

TEST_F(Projections, AMeshDrawnAtOnceDrawsEachSectionWithDepthTestingOffMeanwhile)
{
    ItemMesh mesh;
    mesh.items.resize(2);
    for (DrawItem& section : mesh.items)
    {
        section.flags = ZELK_SECTION_HAS_INDICES;
        section.vertexCount = 3;
        section.vertices.assign(3 * 64, 0);
        section.indexCount = 3;
        section.indices = {0, 1, 2};
        section.primitiveCount = 1;
        section.material = First();
    }
    first.textures[0] = Frame();
    for (const int32_t textured : {0, 1})
    {
        driver.Clear();
        device.DrawMeshImmediate(Engine_<zelkProjector>(&view), Engine_<zelkMesh>(static_cast<zelkMeshData*>(&mesh)),
                                 projectionSet, textured);
        std::vector<std::string> kept;
        for (const std::string& call : driver.Calls())
        {
            if (call.rfind("DrawIndexed", 0) == 0 || call.rfind("SetRenderState(7,", 0) == 0 ||
                call.rfind("SetTexture(", 0) == 0)
                kept.push_back(call);
        }
        // Both sections share one vertex buffer and one index buffer, so the second starts at
        // vertex 3 and index 3. They also share a texture, which is bound once for the two draws.
        std::vector<std::string> expected{"SetRenderState(7,0)"};
        if (textured != 0)
            expected.emplace_back("SetTexture(0,1)");
        expected.insert(expected.end(), {"DrawIndexedPrimitive(4,0,0,3,0,1)", "DrawIndexedPrimitive(4,3,0,3,3,1)",
                                         "SetRenderState(7,1)"});
        EXPECT_EQ(kept, expected) << textured;
        EXPECT_EQ(device.mTextureFactor, 0xFF000000u);
    }
    // The mesh is local and is gone before the fixture releases the device, so its buffers are
    // given back here.
    device.ReleaseMeshBuffers(&mesh);
}

// An instance's debug overlays over a one-section mesh of 64-byte vertices, or 88-byte ones
// with tangent frames, drawn with lines of length 2.
struct DebugObject : Lines
{
    DebugObject()
    {
        mesh.items.resize(1);
        mesh.items[0].material = First();
        // With this word the mesh's material blends, which gives the overlays a state to put back
        // after they have drawn.
        first.stateWord = 0x904;
        instance.placed.radius = 2.0f;
        instance.placed.world[12] = 10.0f; // placed at x = 10
    }
    // Every vertex at (1, 2, 3) with normal +y, tangent +x and binormal +z.
    void Vertices(int32_t count, bool frames)
    {
        const size_t stride = frames ? 88 : 64;
        DrawItem& section = mesh.items[0];
        // Nothing but the size of the array tells the two layouts apart in this section, so the
        // count and the bytes have to be set together.
        section.vertexCount = count;
        section.vertices.assign(static_cast<size_t>(count) * stride, 0);
        // The floats are position, normal, two left at zero, tangent and binormal. A 64-byte
        // vertex takes just the first six and leaves the rest at zero.
        const float vertex[14] = {1, 2, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        for (int32_t v = 0; v < count; ++v)
            std::memcpy(section.vertices.Edit() + static_cast<size_t>(v) * stride, vertex,
                        frames ? sizeof(vertex) : sizeof(float) * 6);
    }
    void Draw(uint32_t debugFlags)
    {
        instance.placed.debugFlags = debugFlags;
        driver.Clear();
        device.DrawDebugObject(&scale, 0, Engine_<zelkInstance>(&instance),
                               Engine_<zelkMesh>(static_cast<zelkMeshData*>(&mesh)));
    }
    // The render-state calls of one state.
    std::vector<std::string> StatesOf(uint32_t state) const
    {
        std::vector<std::string> kept;
        for (const std::string& call : CallsNamed({"SetRenderState"}))
        {
            // The comma in the prefix keeps a shorter state number from matching a longer one,
            // such as 2 and 23.
            if (call.rfind("SetRenderState(" + std::to_string(state) + ",", 0) == 0)
                kept.push_back(call);
        }
        return kept;
    }
    static std::vector<float> Point(const std::vector<uint8_t>& memory, int32_t vertex)
    {
        std::vector<float> point(3);
        std::memcpy(point.data(), memory.data() + vertex * 64, sizeof(float) * 3);
        return point;
    }

    // The length of a normal's line; tangents and binormals get half of it.
    float scale = 2.0f;
    ItemMesh mesh;
    test::DrawInstance instance;
};

TEST_F(DebugObject, EachOverlayDrawsItsLinesAndNothingWithoutDebugBits)
{
    // A batch closes once the lines of a whole vertex bring it to 1018 line vertices or more. A
    // plain normal adds 2, so 509 fit exactly. With tangent frames each mesh vertex adds 6: after
    // 170 of them there are 1020, which is 510 lines, and the other 30 give 90.
    const struct
    {
        uint32_t flags;
        int32_t vertices;
        bool frames;
        std::vector<std::string> draws;
    } cases[] = {
        {0, 1, false, {}},
        {0x40, 1, false, {}},
        // Our instances keep no markers: the markers bit draws nothing.
        {ZELK_DEBUG_MARKERS, 1, false, {}},
        {ZELK_DEBUG_NORMALS, 1, false, {"DrawPrimitive(2,0,1)"}},
        {ZELK_DEBUG_NORMALS, 1, true, {"DrawPrimitive(2,0,3)"}},
        // A batch closes at 1018 vertices: 509 normals, then the other 91.
        {ZELK_DEBUG_NORMALS, 600, false, {"DrawPrimitive(2,0,509)", "DrawPrimitive(2,0,91)"}},
        {ZELK_DEBUG_NORMALS, 200, true, {"DrawPrimitive(2,0,510)", "DrawPrimitive(2,0,90)"}},
        {ZELK_DEBUG_BOUNDS, 1, false, {"DrawIndexedPrimitive(2,0,0,8,0,12)"}},
        {ZELK_DEBUG_AXES, 1, false, {"DrawPrimitive(2,0,3)"}},
    };
    for (const auto& c : cases)
    {
        Vertices(c.vertices, c.frames);
        Draw(c.flags);
        EXPECT_EQ(CallsNamed({"DrawPrimitive", "DrawIndexedPrimitive"}), c.draws)
            << c.flags << " " << c.vertices;
        if (c.flags == 0 || c.flags == 0x40)
        {
            EXPECT_TRUE(driver.Calls().empty()) << c.flags;
        }
        else
        {
            // The mesh's material, which blends, is in force again afterwards.
            const std::vector<std::string> blending = StatesOf(GRS_ALPHABLENDENABLE);
            // Calling back() on an empty vector is undefined, so the test stops here if no
            // blending call was made.
            ASSERT_FALSE(blending.empty()) << c.flags;
            EXPECT_EQ(blending.back(), "SetRenderState(" + std::to_string(GRS_ALPHABLENDENABLE) + ",1)")
                << c.flags;
        }
    }
}

TEST_F(DebugObject, NormalsAreGreyAndTangentFramesRedAndGreenAtHalfLength)
{
    Vertices(1, true);
    Draw(ZELK_DEBUG_NORMALS);
    std::vector<uint8_t>* memory = LastLocked();
    ASSERT_NE(memory, nullptr);
    // From (1, 2, 3) the normal runs 2 along y, to (1, 4, 3). The tangent runs 1 along x and the
    // binormal 1 along z, half the scale of 2. Line i takes vertices 2i and 2i + 1, and both carry
    // its colour.
    const struct
    {
        uint32_t colour;
        std::vector<float> end;
    } lines[] = {{0xA0A0A0, {1, 4, 3}}, {0xFF0000, {2, 2, 3}}, {0x00FF00, {1, 2, 4}}};
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Point(*memory, 2 * i), (std::vector<float>{1, 2, 3})) << i;
        EXPECT_EQ(Point(*memory, 2 * i + 1), lines[i].end) << i;
        EXPECT_EQ(Colour(*memory, static_cast<size_t>(2 * i) * 64 + 24), lines[i].colour) << i;
        EXPECT_EQ(Colour(*memory, static_cast<size_t>(2 * i + 1) * 64 + 24), lines[i].colour) << i;
    }
}

TEST_F(DebugObject, BoundsAndAxesDrawWithLessOrEqualDepthThenLessAgain)
{
    Draw(ZELK_DEBUG_BOUNDS);
    EXPECT_EQ(instance.boundsUpdates, 1);
    // Function 4 lets a line pass where its depth equals what is already drawn, so lines lying on
    // a surface still show. Function 2 puts the usual test back for later draws.
    const std::vector<std::string> depth{"SetRenderState(23,4)", "SetRenderState(23,2)"};
    EXPECT_EQ(StatesOf(GRS_ZFUNC), depth);
    const uint32_t box = Colour(*LastLocked(), 24);
    EXPECT_NE(box & 0x800000, 0u);

    Draw(ZELK_DEBUG_AXES);
    EXPECT_EQ(StatesOf(GRS_ZFUNC), depth);
    std::vector<uint8_t>* memory = LastLocked();
    ASSERT_NE(memory, nullptr);
    // The axes reach 1.1 times the radius to each side of the object: 2 x 1.1 = 2.2, so along x
    // they run from 10 - 2.2 = 7.8 to 12.2. The other two keep x at 10.
    const std::vector<float> ends[6] = {{7.8f, 0, 0},  {12.2f, 0, 0},  {10, -2.2f, 0},
                                        {10, 2.2f, 0}, {10, 0, -2.2f}, {10, 0, 2.2f}};
    for (int32_t i = 0; i < 6; ++i)
    {
        const std::vector<float> point = Point(*memory, i);
        for (int32_t axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(point[static_cast<size_t>(axis)], ends[i][static_cast<size_t>(axis)], 1e-5f) << i;
    }
    // The colours stay the same from call to call, and a box's differs from an axis cross's.
    EXPECT_NE(Colour(*memory, 24), box);
    Draw(ZELK_DEBUG_AXES);
    EXPECT_EQ(Colour(*LastLocked(), 24), Colour(*memory, 24));
}

} // namespace
