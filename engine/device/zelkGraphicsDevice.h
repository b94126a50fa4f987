// The graphics device beneath the engine: one interface whose base class is itself the null
// device, a complete and harmless implementation for headless runs, the dedicated server and
// machines without a display. Real back ends derive from it. Exactly one device exists while
// the engine runs; the engine reaches it through gZELK->mGDev.
#pragma once

#include "engine/device/zelkBuffer.h"
#include "engine/device/zelkDeviceOperations.h"
#include "engine/device/zelkDeviceStatistics.h"
#include "engine/device/zelkDisplayMode.h"
#include "engine/device/zelkMeshData.h"
#include "engine/device/zelkBucketEntry.h"
#include "engine/device/zelkShader.h"
#include "engine/device/zelkSurfaceData.h"
#include "engine/util/PtrList.h"

#include <cstdint>
#include <vector>

// Bits of the device's flag word.
enum zelkDeviceFlag : uint32_t
{
    ZELK_DEVICE_MIP_LINEAR = 0x1,         // linear filtering between mip levels
    ZELK_DEVICE_ANISOTROPIC_MIN = 0x2,    // anisotropic minification
    ZELK_DEVICE_LEVEL0_ONLY = 0x4,        // shader-level limits from the configuration
    ZELK_DEVICE_LEVEL1_AT_MOST = 0x8,
    ZELK_DEVICE_LEVEL2_AT_MOST = 0x10,
    ZELK_DEVICE_DOT3 = 0x20,              // the dot-product texture operation
    ZELK_DEVICE_SELECT_OPS = 0x40,        // select-argument and modulate-2x operations
    ZELK_DEVICE_MIXED_PROCESSING = 0x80,  // vertex shaders in software: buffers use software processing
    ZELK_DEVICE_DEPTH_BIAS = 0x100,
    ZELK_DEVICE_TABLE_FOG = 0x1000,
    ZELK_DEVICE_VERTEX_FOG = 0x2000,
    ZELK_DEVICE_ANISOTROPIC_MAG = 0x4000, // anisotropic magnification
    ZELK_DEVICE_DXT1 = 0x8000,            // DXT1 .. DXT5 textures: 0x8000 .. 0x80000
    ZELK_DEVICE_DXT_BITS = 0xF8000,
    ZELK_DEVICE_CUBEMAPS = 0x100000,      // cube maps and projected textures
    ZELK_DEVICE_MIPMAPS = 0x200000,
    ZELK_DEVICE_MIP_CUBEMAPS = 0x400000,
    ZELK_DEVICE_MIP_VOLUMES = 0x800000,
    ZELK_DEVICE_DEFAULT_STATE = 0x10000000, // default state and the device's own buffers in place
    ZELK_DEVICE_NULL = 0x40000000,          // the null device
};

// The flags word of a mode switch.
enum zelkModeFlag : uint32_t
{
    ZELK_MODE_WINDOWED = 0x1,
    ZELK_MODE_FULL_SCREEN = 0x2,
    ZELK_MODE_VSYNC = 0x40,
};

// Bits of GetFeatureBits.
enum zelkDeviceFeature : uint32_t
{
    ZELK_DEVICE_FEATURE_DXT = 0x8000, // DXT1 textures, the first of the five compressed-format bits
};

constexpr int32_t ZELK_DEVICE_PATH_SIZE = 256;

class zelkInstance;
class zelkMaterial;
class zelkMesh;
class zelkParticleSystem;
class zelkProjector;
class zelkScene;
class zelkKeywordLines;
class zelkShaderFiles;
class zelkView;
struct zelkMeshSection;
struct zelkQuery;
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

// Bytes a FormatStatistics buffer holds.
constexpr int32_t ZELK_STATISTICS_TEXT_SIZE = 256;

// The six values SetDisplaySettings stores; the engine does not interpret them.
constexpr int32_t ZELK_DISPLAY_SETTINGS = 6;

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

    // The operations, in their fixed order (zelkDeviceOperations.h).
#define ZELK_DECLARE_DEVICE_OPERATION(type, name, parameters, row) virtual type name parameters;
    ZELK_DEVICE_OPERATIONS(ZELK_DECLARE_DEVICE_OPERATION, ZELK_DECLARE_DEVICE_OPERATION)
#undef ZELK_DECLARE_DEVICE_OPERATION

    // Each operation's name in the operation table, in order ("(no operation)" for the rows
    // without one).
    static const char* const sOperationNames[ZELK_DEVICE_OPERATION_COUNT];

    // Two calls of the engine core beside the table: the release of the vertex declarations
    // at engine release, and the per-view shader constants of the view being applied.
    virtual void ReleaseVertexDeclarations();
    virtual void SetViewConstants(int32_t unused, zelkView* view);

    // The back-buffer surface, which 2D drawing targets by default.
    zelkSurfaceData* GetScreenMode() const { return mScreenSurface; }
    bool InScene() const { return mInScene; }

    // The entry arrays of the seven buckets. A new zeroed entry at the end of the bucket's
    // array (32, then doubling): its index (-1 for a bucket outside 0 .. 6).
    int32_t AddBucketEntry(int32_t renderClass);
    zelkBucketEntry* GetBucketEntry(int32_t renderClass, int32_t index);
    int32_t GetBucketCount(int32_t renderClass) const;
    // The capacity a class's array has reached.
    int32_t GetBucketCapacity(int32_t renderClass) const;
    // Every bucket's count to 0; with unqueue also every entry's set empties its material
    // list of the bucket (each material losing its queued flag and items) and forgets its
    // entry there.
    void ClearRenderBuckets(bool unqueue);
    // The fog flag of a bucket (1 from construction; 0 outside 0 .. 6). A bucket whose flag
    // is 0 draws without fog; a bucket outside 0 .. 6 is not set.
    uint8_t GetBucketFog(int32_t bucket) const;
    void SetBucketFog(int32_t bucket, uint8_t fog);

    // While a pass draws geometry that its transforms mirror, its triangles are wound the other
    // way round on screen: every cull mode set meanwhile is turned round, and the mode in use
    // turns at once. Turning back restores the mode asked for.
    void ReverseWinding(bool on);
    bool IsWindingReversed() const { return mWindingReversed; }
    // Clockwise for counter-clockwise and back; any other mode (no culling) stays.
    static uint32_t TurnedCull(uint32_t mode);

    // Appends a pixel shader record and creates its count samplers; a count outside 1 .. 8
    // leaves it without samplers and sets "Invalid sampler count for pixel shader %s".
    zelkPixelShader* AddPixelShader(zelkPixelShader* shader, int32_t samplers);
    zelkVertexShader* AddVertexShader(zelkVertexShader* shader);
    // The first shader of exactly that name (case counts); null for none.
    zelkVertexShader* FindVertexShader(const char* name);
    zelkPixelShader* FindPixelShader(const char* name);
    // The driver objects of a shader made from compiled code or none (fixed function): 0, or
    // -1 with the last error set. The null device makes none.
    virtual int32_t CreateVertexShaderObject(zelkVertexShader* shader, const void* code);
    virtual int32_t CreatePixelShaderObject(zelkPixelShader* shader, const void* code);
    // Reads the definition files of the shader folder and then of the shader archive through
    // mShaderFiles (nothing without it): 0, or -1 at the first failure (reported).
    int32_t LoadDefinitionFiles();
    // The engine's files as the shader start-up reads them; installed by the engine.
    zelkShaderFiles* mShaderFiles = nullptr;

    uint32_t mFlags = 0;
    // The result code of the last platform call.
    int32_t mLastResult = 0;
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
    // The mode the engine switched to last and whether it is windowed.
    int32_t mModeWidth = 0;
    int32_t mModeHeight = 0;
    int32_t mModeFormat = ZELK_FORMAT_NONE;
    bool mWindowed = false;
    // The back buffer's size in pixels (0 x 0 on the null device).
    int32_t mBackBufferWidth = 0;
    int32_t mBackBufferHeight = 0;
    // The engine's back-buffer surface (the device fills it when it makes its buffers).
    zelkSurfaceData* mScreenSurface = nullptr;
    // The view Apply last gave the device.
    zelkView* mCurrentView = nullptr;
    // Non-zero when moveable geometry survives a device reset.
    uint8_t mKeepsMoveableGeometry = 1;
    // The fog cache's enabled flag.
    bool mFogEnabled = false;
    // The cull mode used while culling is on (3: counter-clockwise), as sent: turned round while
    // the winding is reversed.
    uint32_t mCullMode = 3;
    bool mWindingReversed = false;
    int32_t mDisplaySettings[ZELK_DISPLAY_SETTINGS] = {};
    // The pixel format of surfaces created with format 0 (ZELK_FORMAT_NONE: none).
    int32_t mDefaultFormat = ZELK_FORMAT_NONE;
    PtrList<zelkAdapterInfo> mAdapterInfos;
    zelkDeviceStatistics mStatistics;
    // Set by the engine when it makes the device; none draws nothing between the classes.
    zelkClassDrawnHook mClassDrawn = nullptr;
    // The buffer pools, which do not own their buffers: pooled vertex buffers without a key,
    // dynamic and keyed ones, the same two for indices, and a vertex list released and purged
    // with the others.
    PtrList<zelkVertexBuffer> mStaticVertexPool;
    PtrList<zelkVertexBuffer> mDynamicVertexPool;
    PtrList<zelkIndexBuffer> mStaticIndexPool;
    PtrList<zelkIndexBuffer> mDynamicIndexPool;
    PtrList<zelkVertexBuffer> mExtraVertexList;

protected:
    // Empties what the entry's set collected in the bucket and clears the entry's set.
    static void UnqueueEntry(zelkBucketEntry& entry, int32_t bucket);

    // Each bucket's entries, count mBucketCounts[c] of them in use; the vector's size is the
    // capacity reached.
    std::vector<zelkBucketEntry> mBucketEntries[ZELK_RENDER_CLASSES];
    int32_t mBucketCounts[ZELK_RENDER_CLASSES] = {};
    uint8_t mBucketFog[ZELK_RENDER_CLASSES] = {1, 1, 1, 1, 1, 1, 1};
    PtrList<zelkVertexShader> mVertexShaders;
    PtrList<zelkPixelShader> mPixelShaders;
    PtrList<zelkShader> mShaderSets;
};
