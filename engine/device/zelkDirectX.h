// The hardware graphics device: the device interface over a graphics driver (platform/), with
// the caches that send the driver only what changes. It never calls a graphics library itself.
// Operations whose work comes with later parts of the device keep the null device's answer.
#pragma once

#include "engine/device/zelkGraphicsDevice.h"
#include "engine/device/zelkQuery.h"
#include "engine/device/zelkShaderConstants.h"
#include "engine/device/zelkStageState.h"
#include "engine/device/zelkVertexDecl.h"

#include "platform/GraphicsDriver.h"
#include "platform/LocalClock.h"

#include <cstdint>
#include <functional>
#include <string>

namespace platform
{
class GraphicsDriver;
}

constexpr int32_t ZELK_TEXTURE_STAGES = 8;

// The fog of a scene as SetFog sends it: mode 16 linear, 32 exponential, 64 squared
// exponential (other bits ignored, none of them: no fog), RGB colour, start, end, density.
struct zelkFogSettings
{
    int32_t mode = 0;
    uint32_t colour = 0;
    float start = 0.0f;
    float end = 0.0f;
    float density = 0.0f;
};

// Reads a scene's fog; installed by the engine, which knows its scenes.
using zelkSceneFogReader = bool (*)(const zelkScene* scene, zelkFogSettings* fog);

// What the device reads of a view: its rectangle in pixels from the target's top-left
// corner, its flags and the cube face it draws.
struct zelkViewRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t flags = 0;
    int32_t cubeFace = 2;
};

// Reads a view's rectangle; installed by the engine, which knows its views.
using zelkViewReader = bool (*)(const zelkView* view, zelkViewRect* rect);

// 3 x 256 entries: red, green, blue.
constexpr int32_t ZELK_GAMMA_RAMP_SIZE = 3 * 256;

// What a device reset asks of the engine, which knows its objects. Before the reset: release
// the video copies of every texture frame, the polygons' and fonts' buffers, and then the scenes'
// particle buffers, projector targets and mesh buffers. After it: re-create and clear the
// render-target textures (-1 with the last error set when one fails), then restore the scenes.
// Hooks left null do nothing.
struct zelkDeviceResetHooks
{
    void (*releaseTexturesPolygonsFonts)(zelkGraphicsDevice* device) = nullptr;
    void (*releaseScenes)(zelkGraphicsDevice* device) = nullptr;
    int32_t (*restoreRenderTargets)(zelkGraphicsDevice* device) = nullptr;
    void (*restoreScenes)(zelkGraphicsDevice* device) = nullptr;
};

class zelkDirectX : public zelkGraphicsDevice
{
public:
    // The driver stays the caller's and must outlive the device.
    explicit zelkDirectX(platform::GraphicsDriver* driver);
    // Releases what the device made on the driver.
    ~zelkDirectX() override;

    platform::GraphicsDriver* GetDriver() const { return mDriver; }

    int32_t BeginScene() override;
    int32_t EndScene() override;
    uint32_t GetAvailableTextureMem() override;
    int32_t* GetDisplaySettings() override;
    void SetDisplaySettings(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) override;
    uint32_t GetColorWriteMask() override;

    // The render-state cache and the state word of a pass.
    void SetRenderState(uint32_t state, uint32_t value) override;
    uint32_t SetStateFlags(uint32_t word, uint32_t blendPair, uint32_t alphaRef) override;
    void SetZWriteEnable(uint32_t flag) override;
    // The scene's fog through the reader the engine installed (nothing without one); 0.
    int32_t SetFog(zelkScene* scene) override;
    // The fog cache: FOGENABLE 0 for no fog, else each changed value; straight to the driver.
    void ApplyFog(const zelkFogSettings& fog);

    // Vertex and index buffers, plain and in the pools (zelkDirectXBuffers.cpp).
    int32_t CreateVertexBuffer(zelkVertexBuffer** slot, int32_t count, uint32_t streamMask, uint32_t flags) override;
    // A buffer several users hold only loses one user; the last one releases it.
    void ReleaseVertexBuffer(zelkVertexBuffer* buffer, uint32_t streamMask) override;
    void LockVertexBuffer(zelkVertexBuffer* buffer, int32_t first, int32_t count, uint32_t streamMask) override;
    void UnlockVertexBuffer(zelkVertexBuffer* buffer, uint32_t streamMask) override;
    int32_t CreateIndexBuffer(zelkIndexBuffer** slot, int32_t count, uint32_t flags) override;
    void ReleaseIndexBuffer(zelkIndexBuffer* buffer) override;
    void LockIndexBuffer(zelkIndexBuffer* buffer, int32_t first, int32_t count) override;
    void UnlockIndexBuffer(zelkIndexBuffer* buffer) override;
    int32_t CreateStaticVertexBuffer(PtrList<zelkVertexBuffer>* list, int32_t hint, int32_t count, uint32_t streamMask,
                                     zelkVertexBuffer** buffer, int32_t* first, int32_t key, int32_t keyed) override;
    int32_t CreatePooledIndexBuffer(PtrList<zelkIndexBuffer>* list, int32_t hint, int32_t count,
                                    zelkIndexBuffer** buffer, int32_t* first, int32_t key, int32_t keyed) override;
    int32_t CreateDynamicVertexBuffer(PtrList<zelkVertexBuffer>* list, int32_t newSize, int32_t count,
                                      uint32_t streamMask, zelkVertexBuffer** buffer, int32_t* first,
                                      int32_t exclusive) override;
    int32_t CreateDynamicIndexBuffer(PtrList<zelkIndexBuffer>* list, int32_t newSize, int32_t count,
                                     zelkIndexBuffer** buffer, int32_t* first) override;
    void LockAllPoolBuffers() override;

    // Mesh upload (zelkMeshUpload.cpp): sections get pool ranges and their data is copied there.
    void FillSectionBuffers(zelkSectionData* section, int32_t, int32_t usePlacement) override;
    int32_t UploadMesh(zelkMeshData* mesh) override;
    int32_t UploadSection(zelkSectionData* section, int32_t force) override;
    void ReleaseMeshBuffers(zelkMeshData* mesh) override;
    void UnlockStaticBuffers(int32_t staticOnly) override;
    void PurgeBuffers() override;
    int32_t ReleaseAllBuffers() override;

    // Vertex layouts, shader compilation and the shader library (zelkDirectXShaders.cpp).
    int32_t GetDeclarationByName(const char* name, const void** table) override;
    int32_t FindStreamDeclaration(const void* table, void** declaration) override;
    int32_t GetHWVertexSize(void* declaration) override;
    int32_t CompileShader(const char* source, int32_t length, const void* macros, const char* entry,
                          const char* profile, uint32_t flags, void** code, int32_t fromFile,
                          int32_t assemble) override;
    void GetShaderCaps(int32_t* vertexLevel, int32_t* pixelLevel, int32_t* shaderLevel) override;
    void SetShaderLevelLimit(uint32_t limit) override;
    void ReleaseVertexDeclarations() override;
    // Declarations, the shaders' constants, then the built-in shaders and definition files.
    int32_t InitShaders() override;
    // No shader set on the driver, the declarations, every shader's driver object and record,
    // then the sets.
    void ReleaseShaders() override;
    int32_t CreateVertexShaderObject(zelkVertexShader* shader, const void* code) override;
    int32_t CreatePixelShaderObject(zelkPixelShader* shader, const void* code) override;
    void SetViewConstants(int32_t unused, zelkView* view) override;
    // The section's shader from its material's level names, the fallbacks and the reflection
    // mapper (zelkSectionShader.cpp).
    int32_t SelectSectionShader(zelkMeshSection* section) override;
    // Creates the declaration of every layout, PSHADEDECL's as a second reference on
    // GSHADEDECL's; each result goes to mLastResult and a failure leaves that one null.
    void CreateVertexDeclarations();

    zelkStageState* GetStage(int32_t stage);
    zelkSamplerState* GetSampler(int32_t stage);

    // Adapters and display modes (zelkDirectXAdapters.cpp).
    void AddAdapter(zelkAdapterInfo* record) override;
    void RemoveAdapter(zelkAdapterInfo* record) override;
    int32_t GetAdapterCount() override;
    int32_t GetCurrentAdapterIndex() override;
    const zelkAdapterInfo* GetAdapter(int32_t index) override;
    void FormatAdapterId(const uint8_t* id, char* out) override;
    // Rebuilds the records in place, in the same order: indices stay valid across devices.
    void EnumerateAdapters(uint32_t flags) override;
    int32_t EnumerateDisplayModes(zelkAdapterData* adapter, int32_t unused) override;
    int32_t GetDesktopMode(int32_t* width, int32_t* height, int32_t* format) override;

    // Formats (zelkDirectXFormats.cpp).
    void GetFormatBits(uint32_t format, int32_t* bits, int32_t* code) override;
    int32_t GetD3DFormat(uint32_t* out, int32_t code, int32_t bits) override;
    // The render-target format for a purpose (1 and 4 the default, 2 and 3 their own) at the
    // mode's depth, 16 or 32 bits; ZELK_FORMAT_NONE for another purpose or depth.
    int32_t GetBestFormat(int32_t purpose) override;

    // Device creation and default state (zelkDirectXDevice.cpp).
    int32_t DetectShaderLevel(int32_t adapter, uint32_t vertexVersion, uint32_t pixelVersion) override;
    int32_t CreateDevice(zelkAdapterData* adapter, void* window, int32_t width, int32_t height, int32_t format,
                         uint32_t flags, int32_t multisample, int32_t refresh) override;
    void ReleaseDevice(void* unused) override;
    int32_t ResetDeviceState() override;
    void ReleaseScreenBuffers() override;
    uint32_t GetFeatureBits() override;
    int32_t SupportsCubeMaps() override;
    int32_t SupportsAnisotropy() override;
    int32_t GetMaxAnisotropy() override;

    // Depth buffers (zelkDirectXSurfaces.cpp).
    int32_t CreateZBuffer(zelkAdapterData* adapter, zelkSurfaceData* surface, int32_t multisample,
                          int32_t quality) override;
    int32_t ReleaseZBuffer(zelkSurfaceData* surface) override;

    // Transforms, viewport, filtering and gamma (zelkDirectXTransforms.cpp).
    void SetTransform(int32_t type, const float* matrix) override;
    // Sends the matrix unless it is bitwise the one sent last for that state.
    void SetCachedTransform(uint32_t state, const float* matrix);
    void SetViewport(zelkView* view) override;
    void SetCullMode(int32_t mode) override;
    // A render-target surface (its video surface, else its video texture) with its own depth
    // buffer or the back buffer's; none or any other surface: the back buffer. The target
    // already current makes no call.
    void SetRenderTarget(zelkSurfaceData* surface, zelkView* view) override;
    zelkSurfaceData* GetCurrentRenderTarget() override { return mCurrentRenderTarget; }
    void SetCurrentRenderTarget(zelkSurfaceData* surface) override { mCurrentRenderTarget = surface; }
    int32_t SetTextureFilter(int32_t level, int32_t stage) override;
    void SetMipLodBias(float bias) override;
    void SetColorWriteMask(uint32_t mask) override;
    void SetGammaRamp(const uint16_t* ramp) override;
    void FadeGamma(const uint16_t* start, const uint16_t* target, float seconds, int32_t wait) override;

    // The draw path (zelkDirectXDraw.cpp): shaders, geometry, textures, clears and the buckets.
    void SetVertexShader(zelkMeshSection* item, zelkShader* set, int32_t pass, int32_t selector) override;
    void SetGeometry(zelkMeshSection* item, zelkVertexBuffer* buffer) override;
    void SetStreamSource(const zelkVertexStream* stream) override;
    void SetIndexBuffer(zelkIndexBuffer* buffer) override;
    // The material's stages at its current level on samplers 0 .. n - 1, n at most the stage
    // count, mMaxTextureStages and the eight sampler caches; the stage after the last one used
    // is disabled.
    bool SetMaterialTextures(zelkMaterial* material, zelkMeshSection* item) override;
    void ClearRenderTarget(zelkView* view, uint32_t flags) override;
    void DrawRenderBucket(zelkScene* scene, zelkView* view, int32_t bucket, int32_t depthWrite, bool clear) override;
    int32_t RenderView(zelkScene* scene, zelkView* view, bool clear) override;
    // The mesh's sections at once with the set's first pass, through the projector's view:
    // a shadow caster's map or a projector's image (zelkDirectXImmediate.cpp).
    void DrawMeshImmediate(zelkProjector* projector, zelkMesh* mesh, const zelkShader* set, int32_t textured) override;
    int32_t GetMeshBufferBytes(zelkMeshData* mesh) override;
    int32_t GetTextureBytes(const zelkSurfaceData* surface) override;
    zelkShader* GetCurrentShader() const { return mCurrentShader; }
    // Polygons' vertex ranges and text from memory, each with the state of one pass and depth
    // testing off for the draw (zelkDirectXBufferDraws.cpp).
    void DrawBuffers(zelkVertexBuffer* buffer, int32_t first, int32_t count, zelkShader* set, zelkSurface* texture,
                     uint32_t materialFlags, uint32_t extraFlags, int32_t alphaRef, int32_t fanCount) override;
    void DrawUserPrimitives(const zelkScreenVertex* vertices, zelkShader* set, zelkSurface* texture,
                            uint32_t materialFlags, uint32_t extraFlags, int32_t alphaRef, int32_t triangles,
                            int32_t stride) override;
    // A particle system's active particles from its buffers' used marks.
    void DrawIndexedBuffers(zelkView* view, zelkParticleSystem* system) override;

    // Lines, boxes and axes through the device's line buffers, and occlusion queries
    // (zelkDirectXLines.cpp). The colour 0x18273645 leaves each line end its own colour.
    void DrawWorldLines(zelkView* view, int32_t unused, const float* lines, uint32_t colour, int32_t count) override;
    void DrawWorldLine(zelkView* view, int32_t unused, const float* start, const float* end, uint32_t colour) override;
    void DrawScreenLines(zelkSurface* surface, const zelkScreenLine* lines, int32_t colour, int32_t count) override;
    void DrawScreenLine(zelkSurface* surface, const float* start, const float* end, uint32_t colour) override;
    void DrawDebugBox(int32_t unused, const float* corners, uint32_t colour) override;
    void DrawDebugAxes(int32_t unused, const float* points, uint32_t colour) override;
    // A debugging aid the engine never calls: the instance's debug overlays over the mesh
    // (normals and tangent frames, bounds, axes), lines as long as the float the scale holder
    // starts with.
    void DrawDebugObject(const void* scaleHolder, int32_t unused, zelkInstance* instance,
                         zelkMesh* mesh) override;
    int32_t CreateQuery(const char* name, int32_t type, zelkQuery** out) override;
    zelkQuery* FindQuery(const char* name) override;
    void ReleaseQuery(zelkQuery* query) override;
    void ReleaseQueryByName(const char* name) override;

    // The texture cache (zelkDirectXTextureCache.cpp): video copies made when a texture is
    // about to be drawn, evicted or flushed when video memory runs out.
    int32_t UpdateTexture(zelkTexture* texture) override;
    int32_t CreateCachedTexture(zelkTexture* texture) override;
    void ReleaseCachedTexture(zelkTexture* texture, int32_t releaseRenderTargets) override;
    void flushTextureCache(int32_t force) override;

    // Presents the frame; a lost device is reset once the driver allows it, with every device
    // object released before and re-created after (zelkDirectXFrame.cpp). 0, -2 for the call
    // that reset the device, -1 when the reset or the re-creation failed: a failed re-creation
    // is retried by the next calls, which answer -1 until it succeeds.
    int32_t BeginFrame() override;

    static zelkDeviceResetHooks sResetHooks;
    static zelkSceneFogReader sSceneFogReader;
    static zelkViewReader sViewReader;

    // The description of an adapter that takes every device (a performance-analysis
    // adapter); empty: off.
    std::string mAnalysisAdapter;
    // Surface copies, pixels, image files and screenshots (zelkDirectXTextures.cpp).
    void CopyPixels32(const void* source, int32_t sourcePitch, void* destination, int32_t destinationPitch,
                      int32_t width, int32_t height, uint32_t colourKey, int32_t format) override;
    void FillPixels32(void* destination, int32_t pitch, int32_t width, int32_t height, uint32_t value,
                      int32_t format) override;
    int32_t CreateSurfaceObjects(zelkSurfaceData* surface, int32_t unused) override;
    int32_t CreateTextureObjects(zelkSurfaceData* surface, int32_t levels, uint32_t usage, uint32_t format,
                                 uint32_t pool) override;
    int32_t ReleaseSurfaceObjects(zelkSurfaceData* surface) override;
    void* LockSurface(zelkSurfaceData* surface, int32_t level, uint32_t copy, int32_t mode) override;
    void UnlockSurface(zelkSurfaceData* surface, int32_t level, uint32_t copy) override;
    int32_t RefreshTexture(zelkSurfaceData* surface, uint32_t from, uint32_t to) override;
    int32_t CopySurface(zelkSurfaceData* source, uint32_t sourceCopy, zelkSurfaceData* destination,
                        uint32_t destinationCopy, int32_t level) override;
    // A rectangle of the source's system copy (or of a 32-bit render target) into the
    // destination's system copy, stretched by nearest pixels to the destination size; both
    // rectangles lie inside their surfaces (the engine clips them). 0 or -1.
    int32_t ReadBackBuffer(zelkSurfaceData* source, int32_t sourceX, int32_t sourceY, zelkSurfaceData* destination,
                           int32_t destinationX, int32_t destinationY, int32_t width, int32_t height,
                           int32_t destinationWidth, int32_t destinationHeight, int32_t mode) override;
    int32_t ColorFill(zelkSurfaceData* surface, int32_t x, int32_t y, int32_t width, int32_t height,
                      uint32_t colour) override;
    // A DDS image in memory must be exactly as long as its header and levels.
    int32_t GetImageInfo(const void* data, int32_t size, int32_t* width, int32_t* height, int32_t* format,
                         int32_t* mipLevels) override;
    // A reduction at or past the image's last level loads its last level.
    int32_t LoadSurfaceFromMemory(const void* data, int32_t size, zelkSurfaceData* surface, uint32_t copy,
                                  int32_t reduction) override;
    // A cube map is kept as one face here, so there are no six faces to fill: -1 with the last
    // error, never a success that wrote nothing.
    int32_t FillCubeTexture(zelkSurfaceData* surface) override;
    // Without a path the file is named by the local time and never overwrites one.
    int32_t SaveScreenshot(zelkSurfaceData* surface, int32_t, int32_t, int32_t, int32_t, const char* path) override;

    // The local time screenshots are named by; the system's unless a test sets another.
    std::function<platform::LocalDateTime()> mScreenshotClock = platform::LocalNow;
    // Seconds for gamma fades; a steady clock unless a test sets another.
    std::function<double()> mGammaClock;
    int32_t mMaxTextureStages = ZELK_TEXTURE_STAGES;
    int32_t mMaxAnisotropy = 1;
    int32_t mFilterLevel = 0;
    // The format tables of the device made last (platform formats, 0 none): render-target
    // texture formats for 16- and 32-bit displays (default, purpose 2, purpose 3) and plain
    // texture formats.
    uint32_t mRenderTargetFormats16[3] = {};
    uint32_t mRenderTargetFormats32[3] = {};
    uint32_t mTextureFormat16 = 0;
    uint32_t mTextureFormat32 = 0;
    uint32_t mTextureFormat32Alpha = 0;
    uint32_t mDisplayFormat = platform::GFMT_X8R8G8B8;
    platform::GraphicsPresentParams mPresentParams;
    zelkSurfaceData* mCurrentRenderTarget = nullptr;
    // The gamma fade: seconds (0 none), its start on mGammaClock and the two ramps.
    float mGammaFadeTime = 0.0f;
    double mGammaFadeStart = 0.0;
    uint16_t mGammaStartRamp[ZELK_GAMMA_RAMP_SIZE] = {};
    uint16_t mGammaTargetRamp[ZELK_GAMMA_RAMP_SIZE] = {};

    // Last value sent per render state; all bits set: not sent yet.
    uint32_t mRenderStateCache[256];

private:
    // The six display-format bits of an adapter.
    uint32_t AdapterFormatBits(uint32_t ordinal);
    void ChooseFormatTables(uint32_t ordinal);
    void ChooseMultisample(const zelkAdapterData& adapter, int32_t request, uint32_t backBufferFormat, uint32_t* type,
                           uint32_t* quality);
    void ReadDeviceCaps(uint32_t ordinal);
    // One step of a gamma fade after that many seconds.
    void StepGammaFade(double elapsed);
    // The driver's depth surface of a surface's depth buffer, 0 none.
    static platform::GraphicsHandle DepthHandle(const zelkSurfaceData* surface);

    // Creates one stream of a kind: the out-of-video-memory retry after a texture-cache flush,
    // the reports and the last error of a failure. 0 or -1.
    int32_t CreateStream(uint32_t kind, int32_t count, uint32_t flags, std::unique_ptr<zelkVertexStream>& stream);
    // Releases every stream (after unlocking it as often as it is locked) and marks the buffer
    // released.
    void ReleaseStreams(zelkVertexBuffer* buffer);
    void ReleaseIndexObject(zelkIndexBuffer* buffer);
    // Locks with the given platform lock flags; whether the buffer ended up locked.
    bool LockVertexRange(zelkVertexBuffer* buffer, int32_t first, int32_t count, uint32_t streamMask,
                         uint32_t lockFlags);
    bool LockIndexRange(zelkIndexBuffer* buffer, int32_t first, int32_t count, uint32_t lockFlags);
    // A new pooled buffer appended to the list and locked whole; null on failure.
    zelkVertexBuffer* NewPoolVertexBuffer(PtrList<zelkVertexBuffer>& list, int32_t count, uint32_t streamMask,
                                          uint32_t flags, uint32_t lockFlags);
    zelkIndexBuffer* NewPoolIndexBuffer(PtrList<zelkIndexBuffer>& list, int32_t count, uint32_t flags,
                                        uint32_t lockFlags);
    // Takes a buffer a dynamic request drops out of its list: released now when nobody holds
    // a range of it, else by its last user.
    void DropVertexBuffer(PtrList<zelkVertexBuffer>& list, zelkVertexBuffer* buffer);
    void DropIndexBuffer(PtrList<zelkIndexBuffer>& list, zelkIndexBuffer* buffer);

    // A video texture of the surface; out of video memory flushes the texture cache with the
    // force flag and tries once more. 0 or -1 (reported).
    int32_t CreateVideoTexture(zelkSurfaceData* surface, int32_t levels, uint32_t usage, uint32_t format,
                               uint32_t pool, int32_t flushForce);
    zelkSurfaceData* CacheSurface(zelkTexture* texture) const;
    // The cached texture of the surface's shape with the smallest use count (the first on
    // ties), pinned ones aside; null for none.
    zelkTexture* FindEvictionCandidate(const zelkSurfaceData& shape);

    platform::GraphicsDriver* mDriver;
    // The state-word cache: the last word, blend pair (source low, destination high) and
    // alpha reference.
    uint32_t mStateWord = 0;
    uint32_t mBlendPair = 0x10002;
    uint32_t mAlphaRef = 0xFFFFFFFF;
    // SetZWriteEnable's own cache: 0, 1, or 0xFF before the first call.
    uint8_t mZWriteCache = 0xFF;
    // The fog cache beside mFogEnabled: colour, start, end and density bits, vertex mode.
    uint32_t mFogCache[5] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    zelkStageState mStages[ZELK_TEXTURE_STAGES];
    zelkSamplerState mSamplers[ZELK_TEXTURE_STAGES];
    // Releases what lives in video memory ahead of a reset, and re-creates it after one.
    void ReleaseForReset();
    int32_t RecreateAfterReset();

    // The common state of line drawing with the named set's first pass and the buffer bound;
    // the pass's vertex shader, null without the set.
    zelkVertexShader* SetLineState(const char* setName, zelkVertexBuffer* buffer);
    // World lines from line records, in batches of 512.
    void DrawLineRecords(zelkView* view, const float* lines, uint32_t colour, int32_t count);
    // Points of the world line buffer: a box's 8 corners as its 12 edges, else pairs as lines.
    void DrawDebugPoints(const float* points, int32_t count, uint32_t colour, bool box);
    // The normals (and tangent frames) of the mesh's vertices as lines of length scale.
    void DrawDebugNormals(zelkMesh* mesh, float scale);
    PtrList<zelkQuery> mQueries;

    static zelkShader* ItemShader(zelkMeshSection* item);
    // Forgets the current set, shaders, declaration, format and bound buffers: the next draw
    // sends them all again.
    void ForgetDrawState();
    // One item of a bucket: geometry, textures, constants, depth writes and its draw (twice,
    // depth first, for a depth-then-colour material in a bucket without depth writes).
    void DrawBucketItem(zelkView* view, zelkMeshSection* item, const zelkMaterial* material, zelkVertexShader* vs,
                        zelkPixelShader* ps, int32_t depthWrite);
    void DrawItem(zelkMeshSection* item);
    // The projection pass onto an item of bucket 4: its projections in three sweeps, up to
    // four to a draw (zelkDirectXProjections.cpp).
    void DrawProjections(zelkScene* scene, zelkView* view, zelkMeshSection* item);
    // Stage n projects the texture: clamped, unfiltered between levels, black outside.
    void SetProjectionStage(int32_t n, zelkTexture* texture);
    // Draws the item with the projections gathered on stages 0 .. n - 1, the others off.
    void DrawProjectionStages(zelkMeshSection* item, int32_t n);
    // The pass state of a buffer draw: texture stage 0 (false when the texture is not ready),
    // the state word, stage 1 off and the set's first pass.
    bool SetBufferDrawState(zelkShader* set, zelkSurface* texture, uint32_t materialFlags, uint32_t extraFlags,
                            int32_t alphaRef);
    // Raises the failed-draw assertion for mLastResult (once for a driver without buffer draws).
    void ReportDrawResult();
    bool mNoBufferDrawsReported = false;

    // The current draw state: set, shaders (0 none), declaration or fixed-function format,
    // the index buffer's and each stream's driver buffer and stream record.
    static constexpr int32_t ZELK_DRAW_STREAMS = 8;
    zelkShader* mCurrentShader = nullptr;
    uint32_t mCurrentVertexShader = 0;
    uint32_t mCurrentPixelShader = 0;
    void* mCurrentDeclaration = nullptr;
    uint32_t mCurrentVertexFormat = 0;
    uint32_t mIndexObject = 0;
    uint32_t mStreamObjects[ZELK_DRAW_STREAMS] = {};
    const zelkVertexStream* mStreamRecords[ZELK_DRAW_STREAMS] = {};
    bool mClippingOn = false;

    bool mDeviceLost = false;
    bool mDeviceWasReset = false;
    // The device was reset but its objects are not all re-created yet.
    bool mRestorePending = false;
    // The cursor of mAdapterInfos, -1 empty.
    int32_t mCurrentAdapterInfo = -1;
    zelkAdapterData* mCurrentAdapter = nullptr;
    bool mDeviceMade = false;
    uint32_t mDeviceOrdinal = 0;
    // The depth surface the driver has attached, 0 none.
    platform::GraphicsHandle mAttachedDepth = 0;
    // The last view, projection and world matrices sent, and whether each was.
    float mTransformCache[3][16] = {};
    bool mTransformSent[3] = {};
    zelkVertexBuffer* mScreenLineBuffer = nullptr;
    zelkVertexBuffer* mWorldLineBuffer = nullptr;
    zelkIndexBuffer* mBoxEdgeIndices = nullptr;

public:
    // The shader constant registers and groups.
    zelkShaderConstants mConstants{this, mDriver, &mStatistics};

private:
    // Per layout, the declaration object made from its table.
    zelkVertexDeclaration mDeclarations[ZELK_VERTEX_LAYOUTS];
};
