// A graphics device for tests: it records every call the engine makes, with its arguments, in
// order (in a log that outlives the device), and answers with what the test sets (the shader capability code,
// the adapters and their modes). It builds the null device's built-in shader sets, so shader look-ups work.
// Its surfaces keep their copies in memory (MemorySurfaces.h) and it reads images with the engine's
// image reader, loading DDS files straight into a surface's copies. Its vertex and index buffers
// have memory, which locks hand out and the tests read back.
// Header-only, so that any suite linking the engine can use it.
#pragma once

#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkParticleSystem.h"
#include "engine/graphics/zelkView.h"
#include "support/MemorySurfaces.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace test
{

// Stands between the engine and a graphics card: an override typically logs its call as text, then
// answers from a public field, passes the call on to the base class, or works on plain memory.
// Start-up obtains the device through Make, which takes the one a test left in Next or builds a
// default one. Vertex and index bytes live in one map keyed by buffer address, filled on creation,
// exposed by locks and copied out by DrawBuffers; surfaces go through the memory copies instead. A
// buffer has to be created here before it is locked, and results meant for one draw are
// overwritten by the next of its kind.
class RecordingDevice : public zelkGraphicsDevice
{
public:
    // The position in the adapters vector is the adapter's index, which GetAdapter and
    // EnumerateDisplayModes look up. The texture limits are reported as they stand, so an adapter
    // left at its defaults reports 0 by 0.
    struct Adapter
    {
        std::string name;
        std::vector<zelkDisplayMode> modes;
        int32_t maxTextureWidth = 0;
        int32_t maxTextureHeight = 0;
    };

    // Assigned in the body because an inherited member cannot appear in this class's initialiser
    // list.
    RecordingDevice() { mDefaultFormat = ZELK_FORMAT_A8R8G8B8; }

    // The device start-up builds next (through ZelkSetDeviceFactory(&RecordingDevice::Make)),
    // and the one it built last.
    static RecordingDevice*& Next()
    {
        // A static inside an inline function is one object for the whole program, so the suites'
        // source files share it without a separate definition. The reference returned lets a test
        // assign the device to build.
        static RecordingDevice* sNext = nullptr;
        return sNext;
    }
    static zelkGraphicsDevice* Make()
    {
        // Next is emptied once used, so a second start-up builds a new device instead of receiving
        // one that already belongs to an engine. Last stays set after that engine is gone, so read
        // through it only while the engine lives.
        RecordingDevice* device = Next() != nullptr ? Next() : new RecordingDevice();
        Next() = nullptr;
        Last() = device;
        return device;
    }
    static RecordingDevice*& Last()
    {
        static RecordingDevice* sLast = nullptr;
        return sLast;
    }

    // Every call of every recording device since the test cleared it, as "Name(arguments)";
    // kept apart from the device, which goes with the engine.
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> sCalls;
        return sCalls;
    }
    // Answers.
    int32_t capabilityCode = 1032;
    int32_t bestFormat = ZELK_FORMAT_A8R8G8B8;
    uint32_t featureBits = ZELK_DEVICE_FEATURE_DXT;
    // Whether a hardware device exists (GetD3DDevice), and what refreshes answer.
    bool hardware = true;
    int32_t refreshResult = 0;
    // With answerImageInfo, GetImageInfo answers imageInfo's values for every file.
    bool answerImageInfo = false;
    zelkImageInfo imageInfo;
    // What UploadMesh answers.
    int32_t uploadResult = 1;
    // Per class, the section count of each batch of the last RenderView.
    std::vector<int32_t> drawnBatches[ZELK_RENDER_CLASSES];
    // The lines of the last DrawScreenLines.
    std::vector<zelkScreenLine> drawnLines;
    // Whether CreateDynamicVertexBuffer hands out buffers.
    bool dynamicBuffers = true;
    // The bytes of the vertices of the last DrawBuffers and the vertices of the last DrawUserPrimitives.
    std::vector<uint8_t> drawnBuffer;
    std::vector<zelkScreenVertex> drawnPrimitives;
    // The vertex bytes of every DrawBuffers, in order, until the test clears them; kept only
    // when the test asks (a benchmark's draws would pile up).
    bool keepDrawnBuffers = false;
    std::vector<std::vector<uint8_t>> drawnBuffers;
    // The vertices of every DrawUserPrimitives, in order, until the test clears them; kept
    // unless the test says not (a benchmark's frame then copies each batch once, into
    // drawnPrimitives, as a driver's upload does).
    bool keepDrawnPrimitiveBatches = true;
    std::vector<std::vector<zelkScreenVertex>> drawnPrimitiveBatches;
    std::vector<Adapter> adapters;
    // What BeginFrame and SaveScreenshot answer, and the last ramp SetGammaRamp took.
    int32_t beginFrameResult = 0;
    int32_t screenshotResult = 0;
    // Empty until the first SetGammaRamp, then 768 entries.
    std::vector<uint16_t> gammaRamp;
    // The start and target ramps of every FadeGamma.
    std::vector<std::pair<std::vector<uint16_t>, std::vector<uint16_t>>> fadeRamps;

    int32_t CreateDirect3D() override
    {
        Record("CreateDirect3D()");
        // The back buffer has its video-memory surface so that 2D drawing reaches it.
        if (mScreenSurface != nullptr)
            mScreenSurface->mFlags |= ZELK_SURFACE_VIDEO_SURFACE;
        return zelkGraphicsDevice::CreateDirect3D();
    }
    void ReleaseDirect3D() override
    {
        Record("ReleaseDirect3D()");
        zelkGraphicsDevice::ReleaseDirect3D();
    }
    void EnumerateAdapters(uint32_t flags) override { Record("EnumerateAdapters(" + Hex(flags) + ")"); }
    int32_t EnumerateDisplayModes(zelkAdapterData* adapter, int32_t flags) override
    {
        // A null adapter is logged as -1, which also fails the range check below, so no modes are
        // added. An index past the end of adapters behaves the same way, and the answer is 0 in
        // each case.
        const int32_t index = adapter != nullptr ? adapter->mIndex : -1;
        Record("EnumerateDisplayModes(" + std::to_string(index) + "," + std::to_string(flags) + ")");
        if (index >= 0 && index < static_cast<int32_t>(adapters.size()))
        {
            // Each mode is copied to the heap, so the adapter's list holds objects of its own and
            // does not point into the test's vector, which may change or reallocate.
            for (const zelkDisplayMode& mode : adapters[static_cast<size_t>(index)].modes)
                adapter->mModes.Append(new zelkDisplayMode(mode), true);
        }
        return 0;
    }
    void ReleaseDevice(void* window) override
    {
        // The log says "window" rather than the pointer's value, which would differ from run to
        // run and could not be compared with a fixed string. Surfaces and textures are logged in
        // the same way further down.
        Record(std::string("ReleaseDevice(") + (window != nullptr ? "window" : "null") + ")");
    }
    void SetModeLimits(int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight) override
    {
        Record("SetModeLimits(" + std::to_string(minWidth) + "," + std::to_string(minHeight) + "," +
               std::to_string(maxWidth) + "," + std::to_string(maxHeight) + ")");
        zelkGraphicsDevice::SetModeLimits(minWidth, minHeight, maxWidth, maxHeight);
    }
    int32_t GetAdapterCount() override
    {
        Record("GetAdapterCount()");
        return static_cast<int32_t>(adapters.size());
    }
    const zelkAdapterInfo* GetAdapter(int32_t index) override
    {
        Record("GetAdapter(" + std::to_string(index) + ")");
        // An index out of range gives null and leaves mInfo as it was; the call is logged either
        // way.
        if (index < 0 || index >= static_cast<int32_t>(adapters.size()))
            return nullptr;
        // The answer is built in one member shared by successive calls, so a pointer from an
        // earlier call shows the newest adapter's values. Copy what is needed before asking for
        // another index.
        mInfo.mName = adapters[static_cast<size_t>(index)].name;
        // Index 2 puts 2 in the first byte, which FormatAdapterId later prints as "ADAPTER-2". One
        // byte tells apart indices 0 to 255.
        mInfo.mDeviceId[0] = static_cast<uint8_t>(index);
        mInfo.mMaxTextureWidth = adapters[static_cast<size_t>(index)].maxTextureWidth;
        mInfo.mMaxTextureHeight = adapters[static_cast<size_t>(index)].maxTextureHeight;
        return &mInfo;
    }
    // std::to_string writes a float with six decimals, so a bias of -0.5 is logged as
    // "SetMipLodBias(-0.500000)". Expected strings for line ends and fade times need the same
    // form.
    void SetMipLodBias(float bias) override { Record("SetMipLodBias(" + std::to_string(bias) + ")"); }
    void ReleaseVertexDeclarations() override { Record("ReleaseVertexDeclarations()"); }
    void GetShaderCaps(int32_t* vertexLevel, int32_t* pixelLevel, int32_t* shaderLevel) override
    {
        // Each output is optional and skipped when null. The vertex and pixel levels come from the
        // device's own fields, while the third value is the test's capabilityCode, so the three
        // need not agree.
        Record("GetShaderCaps()");
        if (vertexLevel != nullptr)
            *vertexLevel = mVertexShaderLevel;
        if (pixelLevel != nullptr)
            *pixelLevel = mPixelShaderLevel;
        if (shaderLevel != nullptr)
            *shaderLevel = capabilityCode;
    }

    int32_t ResetStatistics() override
    {
        Record("ResetStatistics()");
        return zelkGraphicsDevice::ResetStatistics();
    }
    int32_t BeginFrame() override
    {
        Record("BeginFrame()");
        return beginFrameResult;
    }
    // Records the file name ("-" when the device is to name it) and answers screenshotResult.
    int32_t SaveScreenshot(zelkSurfaceData*, int32_t, int32_t, int32_t, int32_t, const char* path) override
    {
        std::string call = "SaveScreenshot(";
        call += path != nullptr ? path : "-";
        call += ')';
        Record(std::move(call));
        return screenshotResult;
    }
    void SetGammaRamp(const uint16_t* ramp) override
    {
        Record("SetGammaRamp()");
        // Copies 768 values, three channels of 256, because the caller's array need not outlast
        // the call. The pointer must have that many entries behind it.
        gammaRamp.assign(ramp, ramp + 3 * 256);
    }
    void SetShaderLevelLimit(uint32_t limit) override { Record("SetShaderLevelLimit(" + std::to_string(limit) + ")"); }
    // An adapter's identity: "ADAPTER-" and its index, which GetAdapter leaves in the first byte.
    void FormatAdapterId(const uint8_t* id, char* out) override
    {
        // The caller's buffer needs room for 64 characters, the limit given to snprintf. A null id
        // prints -1, giving "ADAPTER--1".
        std::snprintf(out, 64, "ADAPTER-%d", id != nullptr ? id[0] : -1);
    }
    // Records the view's name, the clear flag and each class's batch count, and keeps per class
    // the sections of each batch (drawnBatches), before the base device unqueues them.
    int32_t RenderView(zelkScene* scene, zelkView* view, bool clear) override
    {
        std::string counts;
        for (int32_t c = 0; c < ZELK_RENDER_CLASSES; ++c)
        {
            // Cleared for each class, so an entry's position equals the batch's index in this view
            // and nothing remains from the view before.
            drawnBatches[c].clear();
            for (int32_t i = 0; i < GetBucketCount(c); ++i)
            {
                const zelkBucketEntry& batch = *GetBucketEntry(c, i);
                // A batch with a section of its own counts as 1. Without one, the sections queued
                // under its shader for this class are added up: two queues holding 2 and 3
                // sections give 5. With neither section nor shader the count is 0.
                int32_t sections = batch.mSection != nullptr ? 1 : 0;
                if (batch.mSection == nullptr && batch.mShader != nullptr)
                {
                    for (const zelkDrawQueue* queue : batch.mShader->mMaterialLists[c])
                        sections += static_cast<int32_t>(queue->sections.size());
                }
                drawnBatches[c].push_back(sections);
            }
            // The slash goes before every class but the first, so 2, 0 and 1 batches in the first
            // three classes begin the list as "2/0/1".
            if (c > 0)
                counts += '/';
            counts += std::to_string(GetBucketCount(c));
        }
        Record("RenderView(" + std::string(view != nullptr ? view->GetName() : "null") + "," +
               std::to_string(clear ? 1 : 0) + "," + counts + ")");
        return zelkGraphicsDevice::RenderView(scene, view, clear);
    }
    void DrawMeshImmediate(zelkProjector*, zelkMesh*, const zelkShader*, int32_t textured) override
    {
        Record("DrawMeshImmediate(" + std::to_string(textured) + ")");
    }
    void ClearRenderTarget(zelkView*, uint32_t flags) override { Record("ClearRenderTarget(" + Hex(flags) + ")"); }

    void SetViewport(zelkView*) override { Record("SetViewport()"); }
    void SetRenderTarget(zelkSurfaceData* surface, zelkView*) override
    {
        Record(std::string("SetRenderTarget(") + (surface != nullptr ? "surface" : "null") + ")");
    }
    void SetViewConstants(int32_t unused, zelkView*) override
    {
        Record("SetViewConstants(" + std::to_string(unused) + ")");
    }
    int32_t UploadMesh(zelkMeshData*) override
    {
        Record("UploadMesh()");
        return uploadResult;
    }
    void ReleaseMeshBuffers(zelkMeshData*) override { Record("ReleaseMeshBuffers()"); }
    int32_t CreateVertexBuffer(zelkVertexBuffer** slot, int32_t count, uint32_t streamMask, uint32_t flags) override
    {
        Record("CreateVertexBuffer(" + std::to_string(count) + "," + Hex(streamMask) + "," + Hex(flags) + ")");
        // The base class puts the buffer object in the slot; this override then gives it a size
        // and zeroed bytes. Any non-zero code from the base becomes -1, and no memory is stored.
        if (zelkGraphicsDevice::CreateVertexBuffer(slot, count, streamMask, flags) != 0)
            return -1;
        (*slot)->capacity = count;
        (*slot)->streamMask = streamMask;
        // Count is in vertices, so the bytes are count times the stride of the stream mask: 100
        // vertices at a stride of 32 take 3200 bytes. Capacity and mask are stored on the buffer
        // because locking and drawing work out the stride and limits from them.
        mBufferBytes[*slot].assign(static_cast<size_t>(count) * static_cast<size_t>(ZelkStreamStride(streamMask)), 0);
        return 0;
    }
    void ReleaseVertexBuffer(zelkVertexBuffer* buffer, uint32_t streamMask) override
    {
        Record("ReleaseVertexBuffer()");
        // The bytes go only with the last reference, so other holders can still lock and read the
        // buffer. The count has to be read before the base class releases the buffer, which may
        // not exist afterwards.
        if (buffer == nullptr || buffer->refCount <= 1)
            mBufferBytes.erase(buffer);
        zelkGraphicsDevice::ReleaseVertexBuffer(buffer, streamMask);
    }
    void LockVertexBuffer(zelkVertexBuffer* buffer, int32_t first, int32_t count, uint32_t) override
    {
        Record("LockVertexBuffer(" + std::to_string(first) + "," + std::to_string(count) + ")");
        // A refused lock leaves the data pointer and flags untouched. A start equal to the
        // capacity is accepted and yields the end of the memory, with no room to write; count is
        // logged but not checked against the capacity.
        if (buffer == nullptr || first < 0 || first > buffer->capacity)
            return;
        // The start is in vertices and is scaled to bytes: vertex 10 at a stride of 32 lies at
        // byte 320. The pointer leads straight into the stored bytes, so writes are visible to
        // BufferBytes without waiting for the unlock.
        buffer->data = mBufferBytes[buffer].data() + static_cast<size_t>(first) * ZelkStreamStride(buffer->streamMask);
        buffer->flags |= ZELK_BUFFER_LOCKED;
    }
    void UnlockVertexBuffer(zelkVertexBuffer* buffer, uint32_t) override
    {
        Record("UnlockVertexBuffer()");
        if (buffer == nullptr)
            return;
        buffer->data = nullptr;
        buffer->flags &= ~uint32_t{ZELK_BUFFER_LOCKED};
    }
    void DrawIndexedBuffers(zelkView*, zelkParticleSystem* system) override
    {
        Record("DrawIndexedBuffers(" + (system != nullptr ? system->mName : std::string("null")) + ")");
    }
    int32_t CreateIndexBuffer(zelkIndexBuffer** slot, int32_t count, uint32_t flags) override
    {
        Record("CreateIndexBuffer(" + std::to_string(count) + "," + Hex(flags) + ")");
        if (zelkGraphicsDevice::CreateIndexBuffer(slot, count, flags) != 0)
            return -1;
        (*slot)->capacity = count;
        // Indices are 16 bits wide, so 6 of them take 12 bytes.
        mBufferBytes[*slot].assign(static_cast<size_t>(count) * sizeof(uint16_t), 0);
        return 0;
    }
    void ReleaseIndexBuffer(zelkIndexBuffer* buffer) override
    {
        Record("ReleaseIndexBuffer()");
        // With the entry gone, BufferBytes answers with an empty vector for this address until a
        // new buffer is given it.
        mBufferBytes.erase(buffer);
        zelkGraphicsDevice::ReleaseIndexBuffer(buffer);
    }
    void LockIndexBuffer(zelkIndexBuffer* buffer, int32_t first, int32_t count) override
    {
        Record("LockIndexBuffer(" + std::to_string(first) + "," + std::to_string(count) + ")");
        if (buffer == nullptr || first < 0 || first > buffer->capacity)
            return;
        // The cast comes before the addition, so first counts indices and not bytes: a start of 6
        // lands on byte 12.
        buffer->data = reinterpret_cast<uint16_t*>(mBufferBytes[buffer].data()) + first;
        buffer->flags |= ZELK_BUFFER_LOCKED;
        ++buffer->lockCount;
    }
    void UnlockIndexBuffer(zelkIndexBuffer* buffer) override
    {
        Record("UnlockIndexBuffer()");
        if (buffer == nullptr)
            return;
        buffer->data = nullptr;
        buffer->flags &= ~uint32_t{ZELK_BUFFER_LOCKED};
        // The guard keeps the count from dropping below zero when an unlock has no lock before it.
        if (buffer->lockCount > 0)
            --buffer->lockCount;
    }
    // The memory of a live buffer (empty for one this device did not make).
    const std::vector<uint8_t>& BufferBytes(const void* buffer) { return mBufferBytes[buffer]; }
    void UnlockStaticBuffers(int32_t keep) override
    {
        Record("UnlockStaticBuffers(" + std::to_string(keep) + ")");
    }
    int32_t UpdateTexture(zelkTexture*) override
    {
        Record("UpdateTexture()");
        return 1;
    }
    void ReleaseCachedTexture(zelkTexture*, int32_t mode) override
    {
        Record("ReleaseCachedTexture(" + std::to_string(mode) + ")");
    }
    // Records the line's ends and colour.
    void DrawScreenLine(zelkSurface*, const float* start, const float* end, uint32_t colour) override
    {
        Record("DrawScreenLine(" + std::to_string(start[0]) + "," + std::to_string(start[1]) + "," +
               std::to_string(end[0]) + "," + std::to_string(end[1]) + "," + Hex(colour) + ")");
    }
    // Records the seconds and the wait flag, and keeps the two ramps of each fade.
    void FadeGamma(const uint16_t* start, const uint16_t* target, float seconds, int32_t wait) override
    {
        Record("FadeGamma(" + std::to_string(seconds) + "," + std::to_string(wait) + ")");
        // Each pair holds the start ramp first and the target second, 768 values apiece, copied
        // because the caller's arrays need not outlast the call.
        fadeRamps.emplace_back(std::vector<uint16_t>(start, start + 3 * 256), std::vector<uint16_t>(target, target + 3 * 256));
    }
    void DrawScreenLines(zelkSurface*, const zelkScreenLine* lines, int32_t style, int32_t count) override
    {
        Record("DrawScreenLines(" + std::to_string(style) + "," + std::to_string(count) + ")");
        // Copied, since the caller's array may be gone when the test looks. A count of 0 leaves
        // drawnLines empty.
        drawnLines.assign(lines, lines + count);
    }
    // A fresh buffer of its own for each call, locked at offset 0.
    int32_t CreateDynamicVertexBuffer(PtrList<zelkVertexBuffer>*, int32_t, int32_t bytes, uint32_t streamMask, zelkVertexBuffer** buffer,
                                      int32_t* offset, int32_t) override
    {
        Record("CreateDynamicVertexBuffer(" + std::to_string(bytes) + "," + std::to_string(streamMask) + ")");
        *buffer = nullptr;
        *offset = 0;
        // The outputs are already null and zero here, so a refusal does not leave the caller with
        // an old pointer. Turning dynamicBuffers off is how a test drives the engine down its path
        // for a failed allocation.
        if (!dynamicBuffers || bytes < 0)
            return -1;
        *buffer = new zelkVertexBuffer();
        (*buffer)->flags = ZELK_BUFFER_DYNAMIC | ZELK_BUFFER_LOCKED;
        (*buffer)->streamMask = streamMask;
        (*buffer)->capacity = bytes / ZelkStreamStride(streamMask);
        (*buffer)->refCount = 1;
        std::vector<uint8_t>& memory = mBufferBytes[*buffer];
        // The extra byte keeps the vector from being empty when 0 bytes are asked for, so data
        // still gets a real address. Capacity counts whole vertices only: 100 bytes at a stride of
        // 32 make 3.
        memory.assign(static_cast<size_t>(bytes) + 1, 0);
        (*buffer)->data = memory.data();
        return 0;
    }
    void DrawBuffers(zelkVertexBuffer* buffer, int32_t offset, int32_t count, zelkShader* shader, zelkSurface* texture,
                     uint32_t drawFlags, uint32_t textureFlags, int32_t state, int32_t fanCount) override
    {
        Record("DrawBuffers(" + std::to_string(offset) + "," + std::to_string(count) + "," + ShaderName(shader) + "," +
               (texture != nullptr ? "texture" : "null") + "," + Hex(drawFlags) + "," + Hex(textureFlags) + "," +
               std::to_string(state) + "," + std::to_string(fanCount) + ")");
        const std::vector<uint8_t>& memory = mBufferBytes[buffer];
        // The stride comes from the buffer's own mask, so the buffer must not be null, although
        // shader and texture may be.
        const size_t bytes = static_cast<size_t>(count) * static_cast<size_t>(ZelkStreamStride(buffer->streamMask));
        // The copy starts at byte 0 and offset is only logged, which fits the dynamic buffers
        // above, handed out at offset 0. It is cut to the memory held: 4 vertices at a stride of
        // 32 ask for 128 bytes, but a buffer with 97 gives 97.
        drawnBuffer.assign(memory.begin(), memory.begin() + static_cast<std::ptrdiff_t>(std::min(bytes, memory.size())));
        if (keepDrawnBuffers)
            drawnBuffers.push_back(drawnBuffer);
    }
    void DrawUserPrimitives(const zelkScreenVertex* vertices, zelkShader* shader, zelkSurface* texture,
                            uint32_t renderFlags, uint32_t drawFlags, int32_t shadowStrength, int32_t triangleCount,
                            int32_t stride) override
    {
        Record("DrawUserPrimitives(" + std::to_string(triangleCount) + "," + ShaderName(shader) + "," +
               (texture != nullptr ? "texture" : "null") + "," + Hex(renderFlags) + "," + Hex(drawFlags) + "," +
               std::to_string(shadowStrength) + "," + std::to_string(stride) + ")");
        // The vertices form a plain triangle list with three for each triangle, so a count of 2
        // copies 6. The stride argument is only logged; the copy steps by the size of
        // zelkScreenVertex.
        drawnPrimitives.assign(vertices, vertices + triangleCount * 3);
        if (keepDrawnPrimitiveBatches)
            drawnPrimitiveBatches.push_back(drawnPrimitives);
    }
    void SetCullMode(int32_t mode) override { Record("SetCullMode(" + std::to_string(mode) + ")"); }

    int32_t CreateSurfaceObjects(zelkSurfaceData* surface, int32_t mipLevels) override
    {
        Record("CreateSurfaceObjects(" + Hex(surface->mFlags) + "," + std::to_string(surface->mWidth) + "x" +
               std::to_string(surface->mHeight) + "," + std::to_string(surface->mFormat) + "," +
               std::to_string(mipLevels) + ")");
        // These copies are what LockSurface, CopySurface and LoadSurfaceFromMemory work on, so a
        // surface has to pass through here first. ReleaseSurfaceObjects frees them.
        MakeMemoryCopies(surface, mipLevels);
        return 0;
    }
    int32_t ReleaseSurfaceObjects(zelkSurfaceData* surface) override
    {
        // This release writes nothing to the log, so a test comparing call sequences sees a
        // surface's creation but not its end.
        FreeMemoryCopies(surface);
        return 0;
    }
    int32_t GetImageInfo(const void* data, int32_t size, int32_t* width, int32_t* height, int32_t* format,
                         int32_t* mipLevels) override
    {
        Record("GetImageInfo()");
        zelkImageInfo info = imageInfo;
        // With answerImageInfo set, the test short-circuits and the data is never read, so any
        // bytes will do. Otherwise a negative size is refused before the cast, which would turn -1
        // into a huge length. On failure the four outputs keep their old values.
        if (!answerImageInfo &&
            (size < 0 || !ZelkReadImageInfo(static_cast<const uint8_t*>(data), static_cast<size_t>(size), info)))
            return -1;
        *width = info.width;
        *height = info.height;
        *format = info.format;
        *mipLevels = info.mipLevels;
        return 0;
    }
    bool GetImageInfoQuick(const void* data, int32_t size) override
    {
        zelkImageInfo info;
        // True only for data that parses and is a DDS image; other readable kinds answer false.
        // The test's imageInfo has no say here, and the query is not logged.
        return size >= 0 && ZelkReadImageInfo(static_cast<const uint8_t*>(data), static_cast<size_t>(size), info) &&
               info.kind == ZELK_IMAGE_DDS;
    }
    int32_t LoadSurfaceFromMemory(const void* data, int32_t size, zelkSurfaceData* surface, uint32_t copies,
                                  int32_t skipLevels) override
    {
        Record("LoadSurfaceFromMemory(" + Hex(copies) + "," + std::to_string(skipLevels) + ")");
        // The loader's true or false becomes the device's convention of 0 for success and -1 for
        // failure.
        return LoadMemoryCopies(data, size, surface, copies, skipLevels) ? 0 : -1;
    }
    int32_t CopySurface(zelkSurfaceData* source, uint32_t sourceCopy, zelkSurfaceData* destination,
                        uint32_t destinationCopy, int32_t) override
    {
        Record("CopySurface(" + std::to_string(sourceCopy) + "," + std::to_string(destinationCopy) + ")");
        MemoryCopy* from = CopyOf(source, sourceCopy);
        MemoryCopy* to = CopyOf(destination, destinationCopy);
        // Either surface may lack the copy asked for; the call then fails before a pixel is
        // touched, though it is already in the log.
        if (from == nullptr || to == nullptr)
            return -1;
        // Only level 0 is written, so smaller mip levels of the destination keep their old
        // contents. The two copies may differ in format and size, since both sides' values go to
        // the converter.
        ConvertMemoryLevel(from->Level(0)->data(), from->format, from->width, from->height, {}, *to->Level(0),
                           to->format, to->width, to->height);
        return 0;
    }
    int32_t ReadBackBuffer(zelkSurfaceData*, int32_t sourceX, int32_t sourceY, zelkSurfaceData*, int32_t destinationX,
                           int32_t destinationY, int32_t width, int32_t height, int32_t destinationWidth,
                           int32_t destinationHeight, int32_t mode) override
    {
        Record("ReadBackBuffer(" + std::to_string(sourceX) + "," + std::to_string(sourceY) + "," +
               std::to_string(destinationX) + "," + std::to_string(destinationY) + "," + std::to_string(width) +
               "," + std::to_string(height) + "," + std::to_string(destinationWidth) + "," +
               std::to_string(destinationHeight) + "," + std::to_string(mode) + ")");
        // Nothing is read back: the destination's pixels stay as they were, so a test can check
        // the rectangles but not an image.
        return 0;
    }
    int32_t ColorFill(zelkSurfaceData*, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) override
    {
        Record("ColorFill(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + "," +
               std::to_string(height) + "," + Hex(colour) + ")");
        return 0;
    }
    void* LockSurface(zelkSurfaceData* surface, int32_t level, uint32_t copy, int32_t mode) override
    {
        Record("LockSurface(" + std::to_string(level) + "," + std::to_string(copy) + "," + std::to_string(mode) + ")");
        MemoryCopy* memory = CopyOf(surface, copy);
        std::vector<uint8_t>* bytes = memory != nullptr ? memory->Level(level) : nullptr;
        // A missing copy, a missing level and an empty level each give null. The empty case is
        // tested by hand because data() on an empty vector is not required to return null.
        surface->mPixels = bytes != nullptr && !bytes->empty() ? bytes->data() : nullptr;
        return surface->mPixels;
    }
    void UnlockSurface(zelkSurfaceData* surface, int32_t level, uint32_t copy) override
    {
        Record("UnlockSurface(" + std::to_string(level) + "," + std::to_string(copy) + ")");
        // Writes went directly into the copy's memory, so there is nothing to store here; only the
        // surface's pointer is withdrawn.
        surface->mPixels = nullptr;
    }
    int32_t RefreshSurface(zelkSurfaceData*, uint32_t from, uint32_t to) override
    {
        Record("RefreshSurface(" + std::to_string(from) + "," + std::to_string(to) + ")");
        // No pixels move between the copies. RefreshTexture gives the same field's value, so a
        // test sets one result for both.
        return refreshResult;
    }
    int32_t RefreshTexture(zelkSurfaceData*, uint32_t from, uint32_t to) override
    {
        Record("RefreshTexture(" + std::to_string(from) + "," + std::to_string(to) + ")");
        return refreshResult;
    }
    int32_t GetBestFormat(int32_t kind) override
    {
        Record("GetBestFormat(" + std::to_string(kind) + ")");
        // Kinds 1 and 2 share the test's bestFormat; every other kind is told there is no format.
        return kind == 1 || kind == 2 ? bestFormat : ZELK_FORMAT_NONE;
    }
    // Not logged, like GetD3DDevice, so these queries do not show up in a compared call sequence.
    uint32_t GetFeatureBits() override { return featureBits; }
    int32_t FillCubeTexture(zelkSurfaceData*) override
    {
        Record("FillCubeTexture()");
        return 0;
    }
    // The pointer only has to be non-null to say that hardware exists. It is this object and not a
    // Direct3D interface, so it must not be cast to one and called.
    void* GetD3DDevice() override { return hardware ? this : nullptr; }

    // The names of the calls alone, without their arguments.
    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        // Cuts at the first parenthesis, so "BeginFrame()" becomes "BeginFrame". The order and
        // repeats of the log are kept, and the log itself is not changed.
        for (const std::string& call : Calls())
            names.push_back(call.substr(0, call.find('(')));
        return names;
    }

private:
    static std::string Hex(uint32_t value)
    {
        // The longest text is "0xffffffff", 10 characters and the terminator, so 16 is enough.
        // Zero prints as "0x0", without padding.
        char text[16];
        std::snprintf(text, sizeof(text), "0x%x", value);
        return text;
    }
    static void Record(std::string call) { Calls().push_back(std::move(call)); }
    static std::string ShaderName(const zelkShader* shader) { return shader != nullptr ? shader->GetName() : "null"; }

    zelkAdapterInfo mInfo;
    // Keyed by plain address so that vertex and index buffers share one map. A std::map leaves its
    // other entries in place when one is added or erased, which keeps the data pointers of locked
    // buffers valid meanwhile.
    std::map<const void*, std::vector<uint8_t>> mBufferBytes;
};

} // namespace test
