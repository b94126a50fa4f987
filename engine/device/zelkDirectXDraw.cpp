// The hardware device's draw path: a view's seven buckets in their fixed order with their clears,
// clip distances and depth writes; each bucket shader by shader, pass by pass, material by
// material and item by item, binding the pass's shaders, the geometry, the material's textures
// and states and the constants through the caches.
#include "engine/device/zelkDirectX.h"

#include "engine/device/zelkDrawAccess.h"
#include "engine/device/zelkSectionShader.h"
#include "framework/DialogAssert.h"

using namespace platform;

// Draws one view's queued mesh sections through the platform driver, sending a binding only when
// it differs from the cached one. RenderView walks the buckets in index order and hands each to
// DrawRenderBucket, which binds the shaders of a pass and calls DrawBucketItem per section; that
// binds geometry, textures and constants before DrawItem issues the draw. Scene, material and
// section data come through the installed zelkDrawAccess, and bucket entries are skipped while
// none is installed. The cached handles must mirror what the driver really has bound, so
// ForgetDrawState has to run whenever that state is lost. Driver results travel between the
// methods in mLastResult.
zelkDrawAccess* zelkDrawAccess::sInstalled = nullptr;

namespace
{

// RenderView sets this state to 1 once and not again until ForgetDrawState clears mClippingOn.
constexpr uint32_t kDrawClippingState = 136;
// Format bits of a vertex buffer that make it one interleaved stream.
constexpr uint32_t kDrawSingleStreamBits = 0xff000;
// The separate streams by their flag, in binding order.
constexpr uint32_t kDrawSeparateStreams[ZELK_SEPARATE_STREAMS] = {ZELK_STREAM_GEOMETRY, ZELK_STREAM_BONE,
                                                                  ZELK_STREAM_BUMP, ZELK_STREAM_TEXTURE0,
                                                                  ZELK_STREAM_TEXTURE1};
// Bucket 0 (the sky and the far scenery) is drawn with these clip distances.
constexpr float kDrawFarNear = 1.0f;
constexpr float kDrawFarFar = 10000.0f;

} // namespace

// Binds the shaders of one pass. When an item is given, its own set replaces the argument, even if
// ItemShader finds none; a null set is reported and leaves every binding as it was.
void zelkDirectX::SetVertexShader(zelkMeshSection* item, zelkShader* set, int32_t pass, int32_t selector)
{
    if (item != nullptr)
        set = ItemShader(item);
    if (set == nullptr)
    {
        qorv::ReportFailure("Assert", "shader != 0");
        return;
    }
    zelkVertexShader* vertex = set->VertexShader(selector, pass);
    zelkPixelShader* pixel = set->PixelShader(pass);
    // The set is recorded even if it has no vertex shader for this pass, in which case both shader
    // bindings stay untouched.
    mCurrentShader = set;
    if (vertex == nullptr)
        return;
    // A non-zero handle means a programmable shader fed by a declaration; handle 0 means
    // fixed-function vertices described by an FVF code. The driver holds one or the other, so each
    // branch clears the other's cache.
    if (vertex->mHandle != 0)
    {
        if (vertex->mDeclaration != mCurrentDeclaration)
        {
            DIALOG_ASSERT(vertex->HWVertexSize == GetHWVertexSize(vertex->mDeclaration));
            mCurrentDeclaration = vertex->mDeclaration;
            // Without this reset, going back to the FVF used before the declaration would look
            // like no change and would not be sent.
            mCurrentVertexFormat = 0;
            const auto* declaration = static_cast<const zelkVertexDeclaration*>(vertex->mDeclaration);
            mLastResult = mDriver->SetVertexDeclaration(declaration != nullptr ? declaration->handle : 0);
            ++mStatistics.declarations;
        }
    }
    else if (vertex->GetVertexFormat() != mCurrentVertexFormat)
    {
        mCurrentVertexFormat = vertex->GetVertexFormat();
        mCurrentDeclaration = nullptr;
        // A programmable shader left bound would keep processing the vertices, so it is dropped
        // before the FVF is set. The handle comparison further down then finds 0 on both sides and
        // sends nothing more.
        if (mCurrentVertexShader != 0)
        {
            mCurrentVertexShader = 0;
            mDriver->SetVertexShader(0);
        }
        mLastResult = mDriver->SetFVF(mCurrentVertexFormat);
        ++mStatistics.declarations;
    }
    if (vertex->mHandle != mCurrentVertexShader)
    {
        mCurrentVertexShader = vertex->mHandle;
        mLastResult = mDriver->SetVertexShader(vertex->mHandle);
        ++mStatistics.vertexShaders;
    }
    // A pass without a pixel shader binds handle 0, which SetMaterialTextures reads as the sign to
    // program the fixed-function stages.
    const uint32_t pixelHandle = pixel != nullptr ? pixel->mHandle : 0;
    if (pixelHandle != mCurrentPixelShader)
    {
        mCurrentPixelShader = pixelHandle;
        mLastResult = mDriver->SetPixelShader(pixelHandle);
        ++mStatistics.pixelShaders;
    }
}

// Empties the binding caches without calling the driver. Zero stands for nothing bound, and a
// later request for handle 0 is therefore skipped, so this fits only a driver that has no shaders
// bound either. Sampler and stage caches are not touched here.
void zelkDirectX::ForgetDrawState()
{
    mCurrentShader = nullptr;
    mCurrentVertexShader = 0;
    mCurrentPixelShader = 0;
    mCurrentDeclaration = nullptr;
    mCurrentVertexFormat = 0;
    mIndexObject = 0;
    for (int32_t s = 0; s < ZELK_DRAW_STREAMS; ++s)
    {
        mStreamObjects[s] = 0;
        mStreamRecords[s] = nullptr;
    }
    mClippingOn = false;
}

zelkShader* zelkDirectX::ItemShader(zelkMeshSection* item)
{
    // The item's own set, which the engine's queueing made the entry's.
    zelkDrawAccess* access = zelkDrawAccess::sInstalled;
    return access != nullptr ? access->Shader(item) : nullptr;
}

// Binds one stream at its own index; a null stream or an index outside the cache is ignored and
// leaves mLastResult unchanged.
void zelkDirectX::SetStreamSource(const zelkVertexStream* stream)
{
    if (stream == nullptr || stream->streamIndex < 0 || stream->streamIndex >= ZELK_DRAW_STREAMS)
        return;
    const auto index = static_cast<size_t>(stream->streamIndex);
    // The record is updated before the early return, so it follows the latest stream even when two
    // streams share one buffer object and nothing is sent.
    mStreamRecords[index] = stream;
    if (mStreamObjects[index] == stream->object)
        return;
    mStreamObjects[index] = stream->object;
    mLastResult = mDriver->SetStreamSource(static_cast<uint32_t>(stream->streamIndex), stream->object, 0,
                                           static_cast<uint32_t>(stream->stride));
    // A driver without buffer draws says so at the draw, once.
    if (mLastResult != GRAPHICS_OK && mLastResult != GRAPHICS_NOT_AVAILABLE)
        qorv::ReportFailure("Assert", "!((HRESULT)(hrRetVal)<0)");
    ++mStatistics.vertexBuffers;
}

void zelkDirectX::SetIndexBuffer(zelkIndexBuffer* buffer)
{
    if (buffer == nullptr || buffer->object == mIndexObject)
        return;
    mIndexObject = buffer->object;
    mLastResult = mDriver->SetIndices(buffer->object);
    ++mStatistics.indexBuffers;
}

// An item's section data overrides the buffer argument and also supplies the index buffer. The
// argument counts only without an item, an installed access or section data.
void zelkDirectX::SetGeometry(zelkMeshSection* item, zelkVertexBuffer* buffer)
{
    zelkDrawAccess* access = zelkDrawAccess::sInstalled;
    if (item != nullptr && access != nullptr)
    {
        zelkSectionData* data = access->Data(item);
        if (data != nullptr)
        {
            buffer = data->vertexBuffer;
            if (data->indexBuffer != nullptr)
                SetIndexBuffer(data->indexBuffer);
        }
    }
    if (buffer == nullptr)
    {
        // With no vertex buffer only the record of stream 0 is cleared; the driver's binding and
        // the cached object stay, so rebinding the same object costs nothing.
        mStreamRecords[0] = nullptr;
        return;
    }
    if ((buffer->streamMask & kDrawSingleStreamBits) != 0)
        SetStreamSource(buffer->single.get());
    else
    {
        // Only the streams named in the mask are bound. Streams left by an earlier buffer stay
        // bound in the driver.
        for (int32_t s = 0; s < ZELK_SEPARATE_STREAMS; ++s)
        {
            if ((buffer->streamMask & kDrawSeparateStreams[s]) != 0)
                SetStreamSource(buffer->separate[s].get());
        }
    }
    // Binding holds no range of the buffer: its users' count is left alone.
}

// Must run after SetVertexShader, because the stage setup depends on the pixel shader then
// current. The result is true on every path, including when there is nothing to bind.
bool zelkDirectX::SetMaterialTextures(zelkMaterial* material, zelkMeshSection* item)
{
    zelkDrawAccess* access = zelkDrawAccess::sInstalled;
    if (access == nullptr || material == nullptr)
        return true;
    // A material with more stages than the device offers binds only what fits the eight
    // sampler caches.
    int32_t count = access->StageCount(material);
    // The smallest of three limits wins: a material with 10 stages on a device offering 4 binds 4,
    // and one offering 16 is still held to the size of the sampler cache.
    if (count > mMaxTextureStages)
        count = mMaxTextureStages;
    if (count > ZELK_TEXTURE_STAGES)
        count = ZELK_TEXTURE_STAGES;
    int32_t used = 0;
    for (int32_t k = 0; k < count; ++k)
    {
        zelkDrawStage stage;
        if (!access->Stage(material, item, k, &stage))
            break;
        used = k + 1;
        zelkSamplerState& sampler = mSamplers[k];
        // A stage whose texture is missing or cannot be made ready samples nothing: left bound,
        // the texture drawn last on this sampler (a panel's, a font's) would show through.
        if (stage.texture != nullptr && UpdateTexture(stage.texture) != 0)
            sampler.SetTexture(access->Surface(stage.texture));
        else
            sampler.SetTexture(nullptr);
        // Colour and alpha operations matter only to the fixed-function pipeline; a bound pixel
        // shader does that work itself. Stage k reads texture coordinate set k.
        if (mCurrentPixelShader == 0 && stage.description != nullptr)
        {
            mStages[k].SetColorMicrostate(stage.description->colorPreset);
            mStages[k].SetAlphaMicrostate(stage.description->alphaPreset);
            mStages[k].SetTexCoordIndex(k);
        }
        sampler.SetMipFilter(stage.mipFilter);
        // The device-wide bias and the stage's own add up.
        sampler.SetLodBias(mMipLodBias + stage.lodBias);
        sampler.SetAddressU(stage.address[0]);
        sampler.SetAddressV(stage.address[1]);
        sampler.SetAddressW(stage.address[2]);
        sampler.SetFilter(stage.linear);
    }
    // Disabling the first unused stage ends the fixed-function chain there, so stages left by an
    // earlier material do not contribute. With every stage in use there is no stage to disable.
    if (used < ZELK_TEXTURE_STAGES)
        mStages[used].Disable();
    return true;
}

// Flags naming neither colour nor depth clear both. So 0 clears the two, and the stencil flag
// alone clears all three, while ZELK_CLEAR_DEPTH alone leaves the colour intact.
void zelkDirectX::ClearRenderTarget(zelkView* view, uint32_t flags)
{
    zelkDrawAccess* access = zelkDrawAccess::sInstalled;
    uint32_t clear = 0;
    if ((flags & (ZELK_CLEAR_COLOUR | ZELK_CLEAR_DEPTH)) == 0)
        clear = GCLEAR_TARGET | GCLEAR_ZBUFFER;
    if ((flags & ZELK_CLEAR_COLOUR) != 0)
        clear |= GCLEAR_TARGET;
    if ((flags & ZELK_CLEAR_DEPTH) != 0)
        clear |= GCLEAR_ZBUFFER;
    if ((flags & ZELK_CLEAR_STENCIL) != 0)
        clear |= GCLEAR_STENCIL;
    // Colour 0 is used unless the view itself asks for its own clear colour.
    uint32_t colour = 0;
    if (view != nullptr && access != nullptr && (access->ViewFlags(view) & ZELK_DRAW_VIEW_CLEAR_COLOUR) != 0)
        colour = access->ClearColour(view);
    // Depth is cleared to the farthest value, 1.0, which the GCMP_LESS test needs for new geometry
    // to pass.
    mLastResult = mDriver->Clear(nullptr, clear, colour, 1.0f, 0);
    if (mLastResult != GRAPHICS_OK)
        qorv::ReportFailure("Assert", "Failed to clear rendertarget");
}

// Needs an installed access, an item with section data and the buffers already bound by
// SetGeometry; none of these is checked here.
void zelkDirectX::DrawItem(zelkMeshSection* item)
{
    zelkDrawAccess* access = zelkDrawAccess::sInstalled;
    const zelkSectionData* data = access->Data(item);
    // The first vertex is passed as the base added to each index, so indices count from the
    // section's start: with firstVertex 100, index 5 reads vertex 105.
    mLastResult = mDriver->DrawIndexedPrimitive(
        static_cast<uint32_t>(access->PrimitiveType(item)), data->firstVertex, 0,
        static_cast<uint32_t>(data->vertexCount), static_cast<uint32_t>(data->firstIndex),
        static_cast<uint32_t>(access->PrimitiveCount(item)));
    ReportDrawResult();
}

void zelkDirectX::ReportDrawResult()
{
    if (mLastResult == GRAPHICS_OK)
        return;
    // A driver that cannot draw from buffers at all would fail every item of every frame: that
    // is reported once, and the device goes on drawing nothing.
    if (mLastResult == GRAPHICS_NOT_AVAILABLE)
    {
        if (!mNoBufferDrawsReported)
            qorv::ReportFailure("Assert", "((HRESULT)(hrRetVal) >= 0)");
        mNoBufferDrawsReported = true;
        // Resetting the result keeps DrawBucketItem's own check from reporting the same failure
        // again for each item.
        mLastResult = GRAPHICS_OK;
        return;
    }
    qorv::ReportFailure("Assert", "((HRESULT)(hrRetVal) >= 0)");
}

// Draws one section with the pass's shaders, which the caller must have bound already. depthWrite
// is the bucket's default, and the material's flags can override it.
void zelkDirectX::DrawBucketItem(zelkView* view, zelkMeshSection* item, const zelkMaterial* material,
                                 zelkVertexShader* vs, zelkPixelShader* ps, int32_t depthWrite)
{
    zelkDrawAccess* access = zelkDrawAccess::sInstalled;
    const uint32_t flags = access->MaterialFlags(material);
    SetGeometry(item, nullptr);
    SetMaterialTextures(const_cast<zelkMaterial*>(material), item);
    if (ps != nullptr)
        ps->ApplyConstants(view, item);
    SetZWriteEnable((flags & ZELK_DRAW_ALWAYS_WRITES_DEPTH) != 0 ? 1 : static_cast<uint32_t>(depthWrite));
    // A vertex shader whose ApplyConstants returns 0 vetoes the draw; a pass without a vertex
    // shader object draws regardless.
    const bool drawn = vs == nullptr || vs->ApplyConstants(view, item) != 0;
    if (drawn)
    {
        // In a bucket that writes no depth, such a material is drawn twice. The first draw lays
        // down depth with colour writes off; the second colours only pixels whose depth is equal,
        // so hidden layers of the same section do not blend through.
        if (depthWrite == 0 && (flags & ZELK_DRAW_DEPTH_THEN_COLOUR) != 0)
        {
            SetRenderState(GRS_COLORWRITEENABLE, 0);
            SetZWriteEnable(1);
            DrawItem(item);
            SetRenderState(GRS_ZFUNC, GCMP_EQUAL);
            // The value 15 turns all four colour channels back on.
            SetRenderState(GRS_COLORWRITEENABLE, 15);
            SetZWriteEnable(0);
            DrawItem(item);
            // The later items rely on GCMP_LESS, so it is restored at once. The depth write needs
            // no restoring, since each item sets its own.
            SetRenderState(GRS_ZFUNC, GCMP_LESS);
        }
        else
            DrawItem(item);
    }
    // Counts one batch per item and pass, even when the item was drawn twice or vetoed.
    ++mStatistics.batches;
    if (mLastResult != GRAPHICS_OK)
        qorv::ReportFailure("Assert", "hrRetVal == ((HRESULT)0x00000000L)");
}

// An entry holds either a single section or a whole shader set with its material lists, and both
// go through the same pass loop. With clear set, the queues are emptied as they are drawn;
// otherwise they are left as they were.
void zelkDirectX::DrawRenderBucket(zelkScene* scene, zelkView* view, int32_t bucket, int32_t depthWrite, bool clear)
{
    if (bucket < 0 || bucket >= ZELK_RENDER_CLASSES)
        return;
    // Fog needs both the device switch and the bucket's own setting, so this replaces the state
    // RenderView set for the view.
    SetRenderState(GRS_FOGENABLE, mFogEnabled && GetBucketFog(bucket) != 0 ? 1 : 0);
    zelkDrawAccess* access = zelkDrawAccess::sInstalled;
    for (int32_t e = 0; e < mBucketCounts[bucket]; ++e)
    {
        zelkBucketEntry& entry = mBucketEntries[bucket][static_cast<size_t>(e)];
        zelkShader* set = entry.mShader;
        if (set == nullptr || access == nullptr)
            continue;
        int32_t first = 0;
        int32_t end = 0;
        set->GetPassRange(scene, &first, &end);
        // A section that now reports another bucket is not drawn from this one.
        if (entry.mSection != nullptr && access->Bucket(entry.mSection) != bucket)
            continue;
        std::vector<zelkDrawQueue*>& list = set->mMaterialLists[bucket];
        for (int32_t pass = first; pass < end; ++pass)
        {
            // Shaders are bound once per pass, outside the material loop, so materials and items
            // of a pass cause no shader changes.
            SetVertexShader(nullptr, set, pass, 0);
            zelkVertexShader* vs = set->VertexShader(ZELKSV_BASE, pass);
            zelkPixelShader* ps = set->PixelShader(pass);
            const bool lastPass = pass == end - 1;
            // A single-section entry runs the loop once with the section's own material; a set
            // entry runs it once per material queue in this bucket.
            const size_t materials = entry.mSection != nullptr ? 1 : list.size();
            for (size_t m = 0; m < materials; ++m)
            {
                const zelkMaterial* material =
                    entry.mSection != nullptr ? access->Material(entry.mSection) : list[m]->material;
                if (material == nullptr)
                    continue;
                // The alpha reference is taken from the material's first stage and applies to the
                // whole material.
                zelkDrawStage firstStage;
                access->Stage(material, entry.mSection, 0, &firstStage);
                SetStateFlags(access->StateWord(material), access->BlendPair(material),
                              static_cast<uint32_t>(firstStage.alphaRef));
                if (entry.mSection != nullptr)
                {
                    DrawBucketItem(view, entry.mSection, material, vs, ps, depthWrite);
                    continue;
                }
                zelkDrawQueue& queue = *list[m];
                for (zelkMeshSection* item : queue.sections)
                {
                    DIALOG_ASSERT(vs == set->VertexShader(ZELKSV_BASE, pass));
                    DIALOG_ASSERT(ps == set->PixelShader(pass));
                    DrawBucketItem(view, item, material, vs, ps, depthWrite);
                }
                // Each pass walks the same sections, so the queue is released only in the last
                // one. With passes 0 and 1, releasing it in pass 0 would leave pass 1 without its
                // items.
                if (clear && lastPass)
                    queue.Unqueue();
            }
        }
        // Projections are drawn after all passes of the section they fall on, and only for
        // single-section entries of bucket 4.
        if (bucket == 4 && entry.mSection != nullptr && access->ProjectionCount(entry.mSection) > 0)
            DrawProjections(scene, view, entry.mSection);
        if (clear)
            UnqueueEntry(entry, bucket);
    }
}

// Sets the view's constants, draws the buckets and returns 0 on every path. With no access or
// view, the clip distances are neither read nor changed.
int32_t zelkDirectX::RenderView(zelkScene* scene, zelkView* view, bool clear)
{
    zelkDrawAccess* access = zelkDrawAccess::sInstalled;
    float nearClip = 0.0f;
    float farClip = 0.0f;
    if (access != nullptr && view != nullptr)
        access->GetClip(view, &nearClip, &farClip);
    if (!mClippingOn)
    {
        SetRenderState(kDrawClippingState, 1);
        mClippingOn = true;
    }
    if (scene != nullptr && access != nullptr && access->TakeFogChanged(scene))
        SetFog(scene);
    if (mFogEnabled)
        SetRenderState(GRS_FOGENABLE, 1);
    SetZWriteEnable(0);
    mConstants.SetViewConstants(scene, view);
    mConstants.SetViewPixelConstants();
    const bool refresh = access != nullptr && view != nullptr;
    for (int32_t bucket = 0; bucket < ZELK_RENDER_CLASSES; ++bucket)
    {
        switch (bucket)
        {
        case 0:
            ClearRenderTarget(view, 0);
            // The wide clip range stays in force for bucket 1 too. The view's own distances, read
            // at the top, return only after that bucket.
            if (refresh)
                access->SetClip(view, kDrawFarNear, kDrawFarFar);
            DrawRenderBucket(scene, view, 0, 1, clear);
            break;
        case 1:
            DrawRenderBucket(scene, view, 1, 0, clear);
            if (refresh)
                access->SetClip(view, nearClip, farClip);
            break;
        case 2:
        case 5:
            // Clearing depth alone lets buckets 2 and 5 cover whatever was drawn before them while
            // the colour stays. Both then write depth for the buckets that follow.
            ClearRenderTarget(view, ZELK_CLEAR_DEPTH);
            DrawRenderBucket(scene, view, bucket, 1, clear);
            break;
        case 4:
            SetZWriteEnable(0);
            DrawRenderBucket(scene, view, 4, 0, clear);
            break;
        default:
            // Buckets 3 and 6 write no depth by default, so they leave the values of the preceding
            // buckets in place unless a material forces its own.
            DrawRenderBucket(scene, view, bucket, 0, clear);
            break;
        }
        // The particle systems after buckets 2, 3 and 4 are the engine's to draw.
        if (mClassDrawn != nullptr)
            mClassDrawn(scene, view, bucket);
    }
    // Depth writes are left on and fog off for whatever draws after the view.
    SetZWriteEnable(1);
    if (mFogEnabled)
        SetRenderState(GRS_FOGENABLE, 0);
    zelkSurfaceData* target = access != nullptr && view != nullptr ? access->Target(view) : nullptr;
    // The target is marked only after the last bucket, when its picture is complete.
    if (target != nullptr)
        target->mFlags |= ZELK_SURFACE_UP_TO_DATE;
    return 0;
}

// Adds up vertex and index bytes over the sections, skipping those without data. A vertex counts
// 64 bytes, or 88 with bump data, and an index 2: 100 vertices and 300 indices give 7000 bytes, or
// 9400 with bump.
int32_t zelkDirectX::GetMeshBufferBytes(zelkMeshData* mesh)
{
    if (mesh == nullptr)
        return 0;
    int32_t bytes = 0;
    for (int32_t i = 0; i < mesh->GetSectionCount(); ++i)
    {
        const zelkSectionData* section = mesh->GetSectionData(i);
        if (section == nullptr)
            continue;
        const int32_t stride = (section->flags & ZELK_SECTION_BUMP_VERTICES) != 0 ? 88 : 64;
        bytes += section->vertexCount * stride + section->indexCount * 2;
    }
    return bytes;
}

// Sums all mip levels, halving both sides each time. A 16x16 DXT1 surface with 3 levels has 16, 4
// and 1 blocks of 8 bytes, so 128 + 32 + 8 = 168.
int32_t zelkDirectX::GetTextureBytes(const zelkSurfaceData* surface)
{
    if (surface == nullptr)
        return 0;
    int32_t width = surface->mWidth;
    int32_t height = surface->mHeight;
    int32_t bytes = 0;
    for (int32_t level = 0; level < surface->mMipLevels; ++level, width >>= 1, height >>= 1)
    {
        const int32_t code = surface->mFormat;
        if (code >= ZELK_FORMAT_DXT1 && code <= ZELK_FORMAT_DXT5)
        {
            // A block covers 4x4 pixels, and a level smaller than that still takes one whole
            // block, hence the minimum of 1 each way.
            const int32_t blocks = (width / 4 > 1 ? width / 4 : 1) * (height / 4 > 1 ? height / 4 : 1);
            bytes += blocks * (code == ZELK_FORMAT_DXT1 ? 8 : 16);
            continue;
        }
        int32_t perPixel = 0;
        switch (code)
        {
        case 4:
            perPixel = 1;
            break;
        case 3:
        case 5:
        case 6:
            perPixel = 2;
            break;
        case 7:
            perPixel = 3;
            break;
        case 8:
        case 14:
            perPixel = 4;
            break;
        // Codes not listed add nothing to the total.
        default:
            break;
        }
        bytes += width * height * perPixel;
    }
    return bytes;
}
