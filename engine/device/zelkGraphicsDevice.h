// The graphics device beneath the engine: one interface whose base class is itself the null
// device, a complete and harmless implementation for headless runs, the dedicated server and
// machines without a display. Real back ends derive from it. Exactly one device exists while
// the engine runs; the engine reaches it through gZELK->mGDev.
//
// The operations here are those the engine core calls so far, in the interface's order.
#pragma once

#include "engine/device/zelkBuffer.h"
#include "engine/device/zelkDisplayMode.h"
#include "engine/device/zelkRenderBatch.h"
#include "engine/device/zelkShader.h"
#include "engine/device/zelkSurfaceData.h"
#include "engine/util/PtrList.h"

#include <cstdint>
#include <vector>

// Bits of the device's flag word.
enum zelkDeviceFlag : uint32_t
{
    ZELK_DEVICE_MIXED_PROCESSING = 0x80, // mixed vertex processing: buffers use software processing
    ZELK_DEVICE_NULL = 0x40000000,       // the null device
};

// Bits of GetFeatureBits.
enum zelkDeviceFeature : uint32_t
{
    ZELK_DEVICE_FEATURE_DXT = 0x1, // compressed (DXT) textures
};

constexpr int32_t ZELK_DEVICE_PATH_SIZE = 256;

class zelkMesh;
class zelkParticleSystem;
class zelkProjector;
class zelkScene;
class zelkView;
struct zelkSurface;
struct zelkTexture;

// Bits of ClearRenderTarget: none clears colour and depth.
enum zelkClearFlag : uint32_t
{
    ZELK_CLEAR_COLOUR = 0x1000000,
    ZELK_CLEAR_STENCIL = 0x2000000,
    ZELK_CLEAR_DEPTH = 0x20000000,
};

// Called by the view draw after each render class has been drawn, with the class: the engine
// draws what follows a class there (its particle systems after classes 2, 3 and 4).
using zelkClassDrawnHook = void (*)(zelkScene* scene, zelkView* view, int32_t renderClass);

// The device's counters of one frame.
struct zelkDeviceStatistics
{
    int32_t batches = 0;
    int32_t vertexShaders = 0;
    int32_t pixelShaders = 0;
    int32_t declarations = 0;
    int32_t vertexBuffers = 0;
    int32_t indexBuffers = 0;
};

// A vertex of 2D drawing: screen position, reciprocal w, ARGB colour, texture coordinates.
struct zelkScreenVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float rhw = 1.0f;
    uint32_t colour = 0;
    float u = 0.0f;
    float v = 0.0f;
};

struct zelkScreenLine
{
    zelkScreenVertex v[2];
};

class zelkGraphicsDevice
{
public:
    zelkGraphicsDevice();
    virtual ~zelkGraphicsDevice();
    zelkGraphicsDevice(const zelkGraphicsDevice&) = delete;
    zelkGraphicsDevice& operator=(const zelkGraphicsDevice&) = delete;

    // Creates the platform's graphics object, then the built-in shader sets; the null device
    // clears its fog flag and builds the shader sets only. 0, or -1 when they fail.
    virtual int32_t CreateDirect3D();
    // Releases the shader library, then the platform's graphics object.
    virtual void ReleaseDirect3D();
    // Fills the adapter records (none on the null device).
    virtual void EnumerateAdapters(uint32_t flags);
    // Fills the mode list of adapter index (engine adapter numbers follow the device's); the
    // null device offers none. 0 on success.
    virtual int32_t EnumerateDisplayModes(int32_t adapter, PtrList<zelkDisplayMode>& modes, int32_t flags);
    // Releases the device and what lives on it, for the window it drew into.
    virtual void ReleaseDevice(void* window);
    // Stores each limit that is not negative.
    virtual void SetModeLimits(int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight);
    virtual int32_t GetAdapterCount();
    // -1 when there is no adapter.
    virtual int32_t GetCurrentAdapterIndex();
    // Null when out of range.
    virtual const zelkAdapterInfo* GetAdapter(int32_t index);
    virtual void SetMipLodBias(float bias);
    // The shared shader set-up: the built-in shader records and sets.
    virtual int32_t InitShaders();
    // The null device releases the shader sets only; the shader records go with the device.
    virtual void ReleaseShaders();
    virtual void ReleaseVertexDeclarations();
    virtual zelkShader* CreateShaderSet(const char* name, int32_t level, const char* description,
                                        const char* vertexShader, const char* pixelShader,
                                        const char* longDescription, bool isPublic);
    virtual int32_t SetShaderPass(zelkShader* set, int32_t pass, const char* vertexShader,
                                  const char* pixelShader);
    virtual int32_t GetShaderCount();
    // Null for an index outside 0 .. count - 1.
    virtual zelkShader* GetShader(int32_t index);
    // The first set of that name (legacy codes translated, case ignored), and of that level
    // unless level is 0; null when none.
    virtual zelkShader* FindShader(const char* name, int32_t level);
    // Writes the vertex-shader level, the pixel-shader level and the shader capability code;
    // the null device writes nothing.
    virtual void GetShaderCaps(int32_t* vertexLevel, int32_t* pixelLevel, int32_t* shaderLevel);

    // Views: the viewport, the render target (null: the back buffer) and the per-view shader
    // constants of the view being applied.
    virtual void SetViewport(zelkView* view);
    virtual void SetRenderTarget(zelkSurface* surface, zelkView* view);
    virtual void SetViewConstants(int32_t unused, zelkView* view);
    // Non-zero when the mesh's buffers are on the device; 0 when they cannot be (a lost
    // device). The null device keeps none and answers 1.
    virtual int32_t UploadMesh(zelkMesh* mesh);
    virtual void ReleaseMeshBuffers(zelkMesh* mesh);
    // Plain vertex buffers: creation makes the record in the slot (or empties the one there)
    // with the kept creation flags and the streams of the mask, 0 or -1 with the engine's last
    // error. Locks and unlocks take the whole buffer (a count of 0 locks to the end) and leave
    // the address in the record; a null buffer is ignored. The null device makes records
    // without memory and its locks leave no address.
    virtual int32_t CreateVertexBuffer(zelkVertexBuffer** slot, int32_t count, uint32_t streamMask, uint32_t flags);
    // Deletes the record; the caller forgets it.
    virtual void ReleaseVertexBuffer(zelkVertexBuffer* buffer, uint32_t streamMask);
    virtual void LockVertexBuffer(zelkVertexBuffer* buffer, int32_t first, int32_t count, uint32_t streamMask);
    virtual void UnlockVertexBuffer(zelkVertexBuffer* buffer, uint32_t streamMask);
    // Draws the particle system's filled buffers with its shader and render record: the
    // particles its last draw wrote (its drawn count), never stale vertices of culled ones.
    virtual void DrawIndexedBuffers(zelkView* view, zelkParticleSystem* system);
    // Index buffers, as the vertex buffers (16-bit indices).
    virtual int32_t CreateIndexBuffer(zelkIndexBuffer** slot, int32_t count, uint32_t flags);
    virtual void ReleaseIndexBuffer(zelkIndexBuffer* buffer);
    virtual void LockIndexBuffer(zelkIndexBuffer* buffer, int32_t first, int32_t count);
    virtual void UnlockIndexBuffer(zelkIndexBuffer* buffer);
    virtual void UnlockStaticBuffers(int32_t keep);
    // Re-creates the video-memory copy of a texture after a reset.
    virtual void UpdateTexture(zelkTexture* texture);
    // Releases the device's copy of a render-target texture (mode 1).
    virtual void ReleaseCachedTexture(zelkTexture* texture, int32_t mode);
    // Draws count clipped 2D lines into the surface with the style.
    virtual void DrawScreenLines(zelkSurface* surface, const zelkScreenLine* lines, int32_t style,
                                 int32_t count);
    // A dynamic vertex buffer for bytes of single-stream vertices (streamMask: world or screen
    // vertices), locked for writing from *offset, with one use taken; ReleaseVertexBuffer drops a
    // use and frees it with the last. Non-zero when the device has none (the null device).
    virtual int32_t CreateDynamicVertexBuffer(int32_t unused, int32_t poolVertices, int32_t bytes, uint32_t streamMask,
                                              zelkVertexBuffer** buffer, int32_t* offset, int32_t unusedLast);
    // Draws count vertices from offset with the shader and texture under the two render flag
    // words: a fan of fanCount triangles, or with fanCount 0 a list of count / 3 triangles.
    virtual void DrawBuffers(zelkVertexBuffer* buffer, int32_t offset, int32_t count, zelkShader* shader,
                             zelkSurface* texture, uint32_t drawFlags, uint32_t textureFlags, int32_t state,
                             int32_t fanCount);
    // Draws triangleCount triangles of screen vertices the caller holds (text quads).
    virtual void DrawUserPrimitives(const zelkScreenVertex* vertices, zelkShader* shader, zelkSurface* texture,
                                    uint32_t renderFlags, uint32_t drawFlags, int32_t shadowStrength,
                                    int32_t triangleCount, int32_t stride);
    // 2 is the engine's default.
    virtual void SetCullMode(int32_t mode);
    // The back-buffer surface, which 2D drawing targets by default.
    virtual zelkSurfaceData* GetScreenMode();
    bool InScene() const { return mInScene; }

    // Surfaces and images. Copies are named by their surface flag bits (1 system surface,
    // 2 video surface, 4 system texture, 8 video texture); the null device makes none, reads
    // every image as 0 x 0 in ZELK_FORMAT_NONE without mips, and locks give no pixels.
    //
    // Makes the copies the surface's flags name, in its format and size, with mipLevels
    // levels. 0 on success.
    virtual int32_t CreateSurfaceObjects(zelkSurfaceData* surface, int32_t mipLevels);
    // Releases them and clears the surface's copy bits. 0 on success.
    virtual int32_t ReleaseSurfaceObjects(zelkSurfaceData* surface);
    // Size, format code and mip count of an image file held in memory. 0 on success.
    virtual int32_t GetImageInfo(const void* data, int32_t size, int32_t* width, int32_t* height,
                                 int32_t* format, int32_t* mipLevels);
    // Whether the image loads straight into a surface's copies.
    virtual bool GetImageInfoQuick(const void* data, int32_t size);
    // Decodes the image into the copies named by copies, skipping skipLevels mip levels; a
    // colour-keyed surface takes its colour key as one-bit alpha. 0 on success.
    virtual int32_t LoadSurfaceFromMemory(const void* data, int32_t size, zelkSurfaceData* surface,
                                          uint32_t copies, int32_t skipLevels);
    // Copies (converting the format) one copy of source into one of destination. 0 on success.
    virtual int32_t CopySurface(zelkSurfaceData* source, uint32_t sourceCopy, zelkSurfaceData* destination,
                                uint32_t destinationCopy, int32_t unused);
    // Copies a rectangle, stretched to the destination size. 0 on success.
    virtual int32_t ReadBackBuffer(zelkSurfaceData* source, int32_t sourceX, int32_t sourceY,
                                   zelkSurfaceData* destination, int32_t destinationX, int32_t destinationY,
                                   int32_t width, int32_t height, int32_t destinationWidth,
                                   int32_t destinationHeight, int32_t mode);
    // Fills a rectangle with an ARGB colour. 0 on success.
    virtual int32_t ColorFill(zelkSurfaceData* surface, int32_t x, int32_t y, int32_t width, int32_t height,
                              uint32_t colour);
    // The pixels of one level of one copy (also left in the surface's pixel pointer), or null.
    virtual void* LockSurface(zelkSurfaceData* surface, int32_t level, uint32_t copy, int32_t mode);
    virtual void UnlockSurface(zelkSurfaceData* surface, int32_t level, uint32_t copy);
    // The system surface into the video surface (1, 2), the system texture into the video
    // texture (4, 8). 0 on success.
    virtual int32_t RefreshSurface(zelkSurfaceData* surface, uint32_t from, uint32_t to);
    virtual int32_t RefreshTexture(zelkSurfaceData* surface, uint32_t from, uint32_t to);
    virtual int32_t SaveScreenshot(zelkSurfaceData* surface, int32_t a, int32_t b, int32_t c, int32_t d,
                                   const char* fileName);
    // The preferred format for a kind of surface (1 plain textures, 2 render targets);
    // ZELK_FORMAT_NONE for any other kind, and on the null device.
    virtual int32_t GetBestFormat(int32_t kind);
    // ZELK_DEVICE_FEATURE_DXT when compressed textures are supported.
    virtual uint32_t GetFeatureBits();
    // Fills a cube texture's system copy with the normalisation cube. 0 on success.
    virtual int32_t FillCubeTexture(zelkSurfaceData* texture);
    // The hardware device, or null when none exists (surface refreshes need one).
    virtual void* GetD3DDevice();

    // Frames and views. Zeroes the frame's counters; 0.
    virtual int32_t ResetStatistics();
    // Begins a frame, recovering a lost device first; 0.
    virtual int32_t BeginFrame();
    // Draws the seven classes' batches of the view in their stage order with their clears,
    // calling mClassDrawn after each class, then marks the view's target up to date; with
    // clear the batches are unqueued. The null device walks the batches without drawing. 0.
    virtual int32_t DrawView(zelkScene* scene, zelkView* view, bool clear);
    // Draws the mesh's sections into the projector's target with the shader.
    virtual void DrawMeshImmediate(zelkProjector* projector, zelkMesh* mesh, const zelkShader* shader, int32_t textured);
    // Clears the view's target: flags 0 colour and depth, else ZELK_CLEAR_* bits.
    virtual void ClearRenderTarget(zelkView* view, uint32_t flags);

    // The batch arrays of the render classes (the bucket entries). A new zeroed batch at the
    // end of the class's array: its index (-1 for a class outside 0 .. 6).
    int32_t AllocateBatch(int32_t renderClass);
    zelkRenderBatch* GetBatch(int32_t renderClass, int32_t index);
    int32_t GetBatchCount(int32_t renderClass) const;
    // The capacity a class's array has reached.
    int32_t GetBatchCapacity(int32_t renderClass) const;
    // Every class's count to 0; with full also every batch's set forgets its queues and its
    // batch of the class, and the queued materials are unqueued.
    void ResetBatches(bool full);

    // Appends a pixel shader record and creates its count samplers; a count outside 1 .. 8
    // leaves it without samplers and sets "Invalid sampler count for pixel shader %s".
    zelkPixelShader* AddPixelShader(zelkPixelShader* shader, int32_t samplers);
    zelkVertexShader* AddVertexShader(zelkVertexShader* shader);

    uint32_t mFlags = 0;
    int32_t mVertexShaderLevel = 8;
    int32_t mPixelShaderLevel = 1024;
    int32_t mShaderLevel = 1032;
    // 1 unless the engine starts with its shader-files flag; then definition files are read.
    uint8_t mBuiltInShadersOnly = 1;
    char mShaderArchive[ZELK_DEVICE_PATH_SIZE] = "CORESHADERS.MAS";
    // The current folder at construction.
    char mShaderFolder[ZELK_DEVICE_PATH_SIZE] = {};
    // Views drawn side by side: the split count and the two split fractions.
    int32_t mScreenSplitCount = 0;
    float mScreenSplit[2] = {0.0f, 0.0f};
    // Minimum width and height, maximum width and height of the offered modes.
    int32_t mModeLimits[4] = {800, 600, 16000, 12000};
    uint32_t mBlendFactor = 0x80000000;
    uint32_t mZEnable = 1;
    uint32_t mClipping = 0;
    uint32_t mTextureFactor = 0xFF000000;
    uint32_t mColorWriteMask = 15;
    float mMipLodBias = 0.0f;
    bool mInScene = false;
    // The back buffer's size in pixels (0 x 0 on the null device).
    int32_t mBackBufferWidth = 0;
    int32_t mBackBufferHeight = 0;
    // The engine's back-buffer surface (the device fills it when it makes its buffers).
    zelkSurfaceData* mScreenSurface = nullptr;
    // The view Apply last gave the device.
    zelkView* mCurrentView = nullptr;
    // Non-zero when moveable geometry survives a device reset.
    uint8_t mKeepsMoveableGeometry = 1;
    bool mFogEnabled = false;
    // The pixel format of surfaces created with format 0 (ZELK_FORMAT_NONE: none).
    int32_t mDefaultFormat = ZELK_FORMAT_NONE;
    PtrList<zelkAdapterInfo> mAdapterInfos;
    zelkDeviceStatistics mStatistics;
    // Set by the engine when it makes the device; none draws nothing between the classes.
    zelkClassDrawnHook mClassDrawn = nullptr;

protected:
    // Each class's batches, count mBatchCounts[c] of them in use; the vector's size is the
    // capacity reached.
    std::vector<zelkRenderBatch> mBatches[ZELK_RENDER_CLASSES];
    int32_t mBatchCounts[ZELK_RENDER_CLASSES] = {};
    PtrList<zelkVertexShader> mVertexShaders;
    PtrList<zelkPixelShader> mPixelShaders;
    PtrList<zelkShader> mShaderSets;
};
