// The graphics engine object, its start-up parameters, start-up, release and shutdown, and
// the engine-global state every engine operation shares (gZELK). Engine operations take the
// caller first, return 0 or a negative code (-1 error, -2 not found or a warning) and leave
// their message in the last error (engine/device/zelkLastError.h).
#pragma once

#include "engine/graphics/zelkAdapter.h"
#include "engine/graphics/zelkMath.h"
#include "engine/graphics/zelkRegistry.h"
#include "engine/graphics/zelkTimer.h"
#include "engine/util/PtrList.h"

#include <cstdint>

class zelkDirectX;
class zelkGraphicsDevice;
namespace platform
{
class GraphicsDriver;
}
struct zelkSurface;
struct zelkSystemInfo;

enum zelkStartupFlag : uint32_t
{
    ZELK_STARTUP_NULL_DEVICE = 0x01,    // build the null device
    ZELK_STARTUP_NO_IMAGES = 0x02,      // load no image data into textures
    ZELK_STARTUP_NO_TIMERS = 0x04,      // no engine timer tables
    ZELK_STARTUP_NO_SYSTEM_INFO = 0x08, // no system information
    ZELK_STARTUP_SHADER_FILES = 0x10,   // read shader definition files (not only the built-in sets)
    ZELK_STARTUP_SPLIT_TWO = 0x20,      // two views side by side
    ZELK_STARTUP_SPLIT_THREE = 0x40,    // three views side by side (only without 0x20)
};

constexpr int32_t ZELK_PARAMS_PATH_SIZE = 256;

struct zelkEngineParams
{
    // Flags 0, limits (0, 0, 16000, 12000), empty paths.
    void Init();
    void SetModeLimits(int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight);
    // Each copies at most 255 characters and always terminates the field.
    void SetShaderArchive(const char* path);
    void SetShaderDirectory(const char* path);

    uint32_t flags = 0;
    uint32_t reserved[3] = {};
    int32_t minModeWidth = 0;
    int32_t minModeHeight = 0;
    int32_t maxModeWidth = 16000;
    int32_t maxModeHeight = 12000;
    char shaderArchive[ZELK_PARAMS_PATH_SIZE] = {};
    char shaderDirectory[ZELK_PARAMS_PATH_SIZE] = {};
    // The graphics driver the hardware device draws through (the caller's); none, and no
    // device factory, builds the null device.
    platform::GraphicsDriver* driver = nullptr;
};

// The engine object the game holds: the machine's display adapters. Everything else of the
// engine is engine-global.
class zelkEngine
{
public:
    // One engine adapter per device adapter, numbered as the device numbers them, each with
    // its display modes; nothing when the device reports none.
    void EnumerateAdapters(uint32_t flags);
    void ReleaseAdapters();
    // Switches the adapter of that index to the mode; on success it becomes the current
    // adapter. 0, or -1 with the last error set.
    int32_t SetVideoMode(int32_t adapter, int32_t width, int32_t height, int32_t format, uint32_t flags,
                         int32_t multisample, int32_t refresh);

    PtrList<zelkAdapter> mAdapters;
};

using zelkLoadCallback = void (*)(float progress, uint8_t forced);
// Builds the device the engine uses unless it starts with ZELK_STARTUP_NULL_DEVICE.
using zelkDeviceFactory = zelkGraphicsDevice* (*)();

struct zelkGlobals
{
    zelkMath* mMath = nullptr;
    zelkSystemInfo* mSystemInfo = nullptr;
    zelkGraphicsDevice* mGDev = nullptr;
    // The same device when it is the hardware device, else null.
    zelkDirectX* mDirectX = nullptr;
    // The screen surfaces, made empty at start-up; the device fills them with its buffers.
    zelkSurface* mBackBuffer = nullptr;
    zelkSurface* mDepthSurface = nullptr;
    // The adapter of the last successful mode switch, null before one.
    zelkAdapter* mCurrentAdapter = nullptr;

    void* mFocusWindow = nullptr;
    void* mDeviceWindow = nullptr;
    void* mApplicationInstance = nullptr;

    uint8_t mArchiveSecondarySearch = 1;
    uint8_t mMipFiltering = 1;
    uint8_t mTextureCompression = 0;
    int32_t mTextureDetailReduction = 0;
    uint8_t mImageLoading = 1;
    uint32_t mLoadVisibilityMask = 0xFFFFFFFF;
    // The render visibility-group mask (ZelkSetRenderFlags' word) and the switch that hides
    // instances without groups.
    uint32_t mRenderVisibilityMask = 0xFFFFFFFF;
    uint8_t mHideUngrouped = 0;
    // The first render option word (ZelkSetRenderOptions).
    uint32_t mRenderOptions = 0;
    uint8_t mVideoTextures = 1;

    zelkLoadCallback mLoadCallback = nullptr;
    float mLoadRate = 1.0f;
    int32_t mLoadCounter = 0;
    zelkTimer mLoadTimer;

    // The registries of the engine's object kinds, each installed by its kind.
    zelkRegistry* mRegistries[ZELK_REGISTRY_MAXIMUM] = {};
};

extern zelkGlobals* const gZELK;

// Allocates the engine, clears the last error, stores it in *engine and starts it up.
int32_t ZelkCreateEngine(zelkEngine** engine, const zelkEngineParams* params);
int32_t ZelkStartup(zelkEngine* engine, const zelkEngineParams* params);
// Releases everything (ZelkReleaseAll), frees the engine and clears the caller's pointer.
int32_t ZelkDestroyEngine(zelkEngine** engine);
int32_t ZelkReleaseAll(zelkEngine* engine);
// Releases the registered objects and the device's rendering resources before the window goes.
int32_t ZelkShutdown(zelkEngine* engine);
// Null restores the default: the hardware device on the start-up record's driver, or the null
// device without one.
void ZelkSetDeviceFactory(zelkDeviceFactory factory);

void ZelkSetWindows(void* focusWindow, void* deviceWindow, void* applicationInstance);
void ZelkSetArchiveSecondarySearch(uint8_t on);
void ZelkSetMipFiltering(uint8_t on);
void ZelkSetTextureCompression(uint8_t on);
void ZelkSetTextureDetailReduction(int32_t reduction);
void ZelkSetVideoTexturesEnabled(uint8_t on);
void ZelkSetMipLodBias(float bias);
// Set (on non-zero) or clear bits of the render option word, or of the render group mask;
// ZelkSetRenderFlags returns the new mask after setting and the inverted bits after clearing.
void ZelkSetRenderOptions(uint32_t bits, int32_t on);
uint32_t ZelkSetRenderFlags(uint32_t bits, int32_t on);
// Sets (on non-zero) or clears bits of the load visibility-group mask: a scene file's instance
// block whose VISGROUPS has a bit outside it is skipped at the next load.
void ZelkSetLoadGroups(uint32_t bits, int32_t on);

// The callback receives (progress 0 .. 1, forced); rate is the highest number of unforced
// calls per second. Installing a callback starts a new load's count.
void ZelkSetLoadCallback(zelkLoadCallback callback, float rate);
// One step of a load: forced calls always reach the callback, unforced ones at most rate
// times a second.
void ZelkLoadProgress(uint8_t forced);

// Copies at most maximum characters into destination (maximum + 1 bytes), always terminated;
// returns the length of source.
int32_t ZelkCopyName(char* destination, const char* source, int32_t maximum);
