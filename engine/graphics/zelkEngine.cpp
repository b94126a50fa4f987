/*
 * Starts, resets and tears down the engine around one shared global record, which the setters here
 * change. Start-up puts that record back to its defaults, picks a null, factory-made or hardware
 * device, fills in its hooks and settings, and only then creates Direct3D and enumerates the
 * adapters. Full release lets the registered objects go first, then the device's resources, then
 * the device and the remaining globals. Shutdown is the lighter path: it empties some registries
 * and releases the device's resources but keeps the device object. Registries are installed
 * separately and stay in place through all of this.
 */
#include "engine/graphics/zelkEngine.h"

#include "engine/device/zelkDirectX.h"
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/device/zelkLastError.h"
#include "engine/device/zelkSystemInfo.h"
#include "engine/graphics/zelkDeviceReset.h"
#include "engine/graphics/zelkDrawServices.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkShaderServices.h"
#include "engine/graphics/zelkSurface.h"
#include "engine/graphics/zelkView.h"

#include <cstring>

namespace
{

zelkGlobals sGlobals;
zelkDeviceFactory sDeviceFactory = nullptr;

// Start-up's split settings: the flag, the split count and its fractions.
struct SplitSetting
{
    uint32_t flag;
    int32_t count;
    float fraction;
};

// Order matters: start-up takes the first entry whose flag is set, so flags 0x60 give two parts,
// not three. Three parts of 0.3334 add up to 1.0002, so they do not fall short of the whole.
const SplitSetting kSplits[] = {
    {ZELK_STARTUP_SPLIT_TWO, 2, 0.5f},
    {ZELK_STARTUP_SPLIT_THREE, 3, 0.3334f},
};

// A kind with no registry installed is skipped, so release works whichever kinds are present.
void ReleaseRegistry(zelkRegistryKind kind)
{
    if (zelkRegistry* registry = gZELK->mRegistries[kind])
        registry->ReleaseAll();
}

// Start values of the engine-global state; the registries stay as their kinds left them.
void ResetGlobals()
{
    ZelkResetErrorState();
    zelkGlobals& g = *gZELK;
    g.mFocusWindow = g.mDeviceWindow = g.mApplicationInstance = nullptr;
    g.mArchiveSecondarySearch = 1;
    g.mMipFiltering = 1;
    g.mTextureCompression = 0;
    g.mTextureDetailReduction = 0;
    g.mImageLoading = 1;
    g.mLoadVisibilityMask = 0xFFFFFFFF;
    g.mRenderVisibilityMask = 0xFFFFFFFF;
    g.mHideUngrouped = 0;
    g.mRenderOptions = 0;
    g.mVideoTextures = 1;
    g.mLoadCallback = nullptr;
    g.mLoadRate = 1.0f;
    g.mLoadCounter = 0;
    g.mLoadTimer.Init(ZELK_TIMER_COUNTER);
}

void ReleaseScreenSurfaces()
{
    zelkGlobals& g = *gZELK;
    // The device only borrows the back buffer, so its pointer is dropped before the surface is
    // freed.
    if (g.mGDev != nullptr)
        g.mGDev->mScreenSurface = nullptr;
    // Each pointer is nulled after its delete, so a repeated call finds nothing left to free.
    for (zelkSurface** surface : {&g.mBackBuffer, &g.mDepthSurface})
    {
        if (*surface != nullptr)
            (*surface)->Release();
        delete *surface;
        *surface = nullptr;
    }
}

// The hardware device's view of a scene's fog.
bool ReadSceneFogForDevice(const zelkScene* scene, zelkFogSettings* fog)
{
    // On false the caller's fog settings are left untouched.
    if (scene == nullptr || fog == nullptr)
        return false;
    fog->mode = scene->GetFogMode();
    fog->colour = scene->GetFogColorPacked();
    fog->start = scene->GetFogStart();
    fog->end = scene->GetFogEnd();
    fog->density = scene->GetFogDensity();
    return true;
}

// The hardware device's view of a view: its viewport in pixels and its flags, which choose the
// cull mode (a mirrored view culls the other way).
bool ReadViewForDevice(const zelkView* view, zelkViewRect* rect)
{
    if (view == nullptr || rect == nullptr)
        return false;
    view->GetViewport(&rect->x, &rect->y, &rect->width, &rect->height, 0);
    rect->flags = view->GetFlags();
    return true;
}

} // namespace

zelkGlobals* const gZELK = &sGlobals;

void zelkEngineParams::Init()
{
    *this = zelkEngineParams();
}

void zelkEngineParams::SetModeLimits(int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight)
{
    minModeWidth = minWidth;
    minModeHeight = minHeight;
    maxModeWidth = maxWidth;
    maxModeHeight = maxHeight;
}

void zelkEngineParams::SetShaderArchive(const char* path)
{
    // The size less one, because ZelkCopyName's maximum leaves out the terminator: 255 characters
    // and a zero fill the 256 bytes.
    ZelkCopyName(shaderArchive, path, ZELK_PARAMS_PATH_SIZE - 1);
}

void zelkEngineParams::SetShaderDirectory(const char* path)
{
    ZelkCopyName(shaderDirectory, path, ZELK_PARAMS_PATH_SIZE - 1);
}

void ZelkSetDeviceFactory(zelkDeviceFactory factory)
{
    sDeviceFactory = factory;
}

void ZelkSetRegistry(zelkRegistryKind kind, zelkRegistry* registry)
{
    // Kinds out of range are ignored. The registry stays its installer's property: it is told to
    // release its objects but is not deleted here.
    if (kind >= 0 && kind < ZELK_REGISTRY_MAXIMUM)
        gZELK->mRegistries[kind] = registry;
}

int32_t ZelkCreateEngine(zelkEngine** engine, const zelkEngineParams* params)
{
    if (engine == nullptr || params == nullptr)
        return -1;
    auto* created = new zelkEngine();
    ZelkClearLastError(created);
    *engine = created;
    // The caller's pointer is already set at this point, so the engine can be destroyed whatever
    // start-up returns.
    return ZelkStartup(created, params) == 0 ? 0 : -1;
}

// Both arguments must be non-null; ZelkCreateEngine checks its own before calling. A repeated
// start replaces the maths object, the surfaces and the device instead of leaking them.
int32_t ZelkStartup(zelkEngine* engine, const zelkEngineParams* params)
{
    zelkGlobals& g = *gZELK;
    const uint32_t flags = params->flags;
    ResetGlobals();
    delete g.mMath;
    g.mMath = new zelkMath();
    if ((flags & ZELK_STARTUP_NO_TIMERS) == 0)
        ZelkInitTimers(engine);
    if ((flags & ZELK_STARTUP_NO_SYSTEM_INFO) == 0)
    {
        delete g.mSystemInfo;
        g.mSystemInfo = new zelkSystemInfo();
        g.mSystemInfo->Fill(false);
    }
    // Must come before the old device is deleted, since it writes to that device. On a first start
    // all these pointers are null and nothing happens.
    ReleaseScreenSurfaces();
    delete g.mGDev;
    // The null device is also the fallback when there is neither a factory nor a driver. With both
    // present the factory wins, and mDirectX then stays null.
    const bool useNull = (flags & ZELK_STARTUP_NULL_DEVICE) != 0 ||
                         (sDeviceFactory == nullptr && params->driver == nullptr);
    g.mDirectX = nullptr;
    if (useNull)
        g.mGDev = new zelkGraphicsDevice();
    else if (sDeviceFactory != nullptr)
        g.mGDev = sDeviceFactory();
    else
    {
        g.mGDev = g.mDirectX = new zelkDirectX(params->driver);
        zelkDirectX::sSceneFogReader = &ReadSceneFogForDevice;
        zelkDirectX::sViewReader = &ReadViewForDevice;
        ZelkInstallDeviceResetHooks();
    }
    // The flag is written both ways, so a factory's device is not taken for the null one whatever
    // flags it was built with.
    if (useNull)
        g.mGDev->mFlags |= ZELK_DEVICE_NULL;
    else
        g.mGDev->mFlags &= ~ZELK_DEVICE_NULL;
    zelkGraphicsDevice& device = *g.mGDev;
    device.mClassDrawn = &ZelkDrawClassParticles;
    ZelkInstallShaderServices(device);
    ZelkInstallDrawServices();
    g.mBackBuffer = new zelkSurface();
    g.mDepthSurface = new zelkSurface();
    device.mScreenSurface = g.mBackBuffer;
    device.mBuiltInShadersOnly = (flags & ZELK_STARTUP_SHADER_FILES) != 0 ? 0 : 1;
    // An empty path leaves the device's own setting as it was.
    if (params->shaderArchive[0] != '\0')
        ZelkCopyName(device.mShaderArchive, params->shaderArchive, ZELK_DEVICE_PATH_SIZE - 1);
    if (params->shaderDirectory[0] != '\0')
        ZelkCopyName(device.mShaderFolder, params->shaderDirectory, ZELK_DEVICE_PATH_SIZE - 1);
    if ((flags & ZELK_STARTUP_NO_IMAGES) != 0)
        g.mImageLoading = 0;
    const SplitSetting* split = nullptr;
    for (const SplitSetting& setting : kSplits)
    {
        if (split == nullptr && (flags & setting.flag) != 0)
            split = &setting;
    }
    if (split != nullptr)
    {
        device.mScreenSplitCount = split->count;
        device.mScreenSplit[0] = device.mScreenSplit[1] = split->fraction;
        // A split uses these fixed limits, and the mode limits in the parameters are not read.
        device.SetModeLimits(-1, -1, 16000, 12000);
    }
    else
    {
        device.SetModeLimits(params->minModeWidth, params->minModeHeight, params->maxModeWidth,
                             params->maxModeHeight);
    }
    // Comes after the split, limits and shader paths are stored on the device, and before
    // enumeration, which asks the device for its adapters.
    device.CreateDirect3D();
    engine->EnumerateAdapters(flags);
    return 0;
}

// A null engine is accepted and only skips the adapters. Pointers are nulled as their objects go,
// so a second call passes over them.
int32_t ZelkReleaseAll(zelkEngine* engine)
{
    zelkGlobals& g = *gZELK;
    ReleaseRegistry(ZELK_REGISTRY_SURFACES);
    ReleaseRegistry(ZELK_REGISTRY_TEXTURES);
    ReleaseRegistry(ZELK_REGISTRY_POLYGONS);
    // Fonts go too, so that none outlives the textures and the device it drew with.
    ReleaseRegistry(ZELK_REGISTRY_FONTS);
    ReleaseRegistry(ZELK_REGISTRY_VIEWS);
    ReleaseRegistry(ZELK_REGISTRY_SCENES);
    ReleaseRegistry(ZELK_REGISTRY_VIDEOS);
    ReleaseRegistry(ZELK_REGISTRY_ACTORS);
    if (engine != nullptr)
        engine->ReleaseAdapters();
    if (g.mGDev != nullptr)
    {
        g.mGDev->ReleaseVertexDeclarations();
        g.mGDev->ReleaseDirect3D();
    }
    // Needs the device object still alive, because it clears the device's screen surface pointer.
    ReleaseScreenSurfaces();
    // The null device goes with the engine too, so that nothing is left behind.
    delete g.mGDev;
    g.mGDev = nullptr;
    g.mDirectX = nullptr;
    delete g.mSystemInfo;
    g.mSystemInfo = nullptr;
    delete g.mMath;
    g.mMath = nullptr;
    ZelkReleaseTimers(engine);
    // The load timer stops reading its counter, which may go before the next start-up.
    g.mLoadCallback = nullptr;
    g.mLoadTimer = zelkTimer();
    return 0;
}

int32_t ZelkDestroyEngine(zelkEngine** engine)
{
    if (engine == nullptr || *engine == nullptr)
        return -1;
    if (ZelkReleaseAll(*engine) != 0)
        return -1;
    delete *engine;
    *engine = nullptr;
    return 0;
}

// Views and actors are not released here, and the globals stay allocated; ZelkReleaseAll does the
// rest.
int32_t ZelkShutdown(zelkEngine*)
{
    ReleaseRegistry(ZELK_REGISTRY_SURFACES);
    ReleaseRegistry(ZELK_REGISTRY_TEXTURES);
    ReleaseRegistry(ZELK_REGISTRY_POLYGONS);
    ReleaseRegistry(ZELK_REGISTRY_FONTS);
    ReleaseRegistry(ZELK_REGISTRY_SCENES);
    ReleaseRegistry(ZELK_REGISTRY_VIDEOS);
    if (gZELK->mGDev != nullptr)
        gZELK->mGDev->ReleaseDevice(gZELK->mDeviceWindow);
    return 0;
}

// Start-up nulls all three handles, so values set before it are lost. ZelkShutdown hands the
// device window to the device.
void ZelkSetWindows(void* focusWindow, void* deviceWindow, void* applicationInstance)
{
    gZELK->mFocusWindow = focusWindow;
    gZELK->mDeviceWindow = deviceWindow;
    gZELK->mApplicationInstance = applicationInstance;
}

// ZelkOpenMASFile reads this on each open; 0 keeps the game's folder list out of the search for
// the archive. Start-up sets it back to 1.
void ZelkSetArchiveSecondarySearch(uint8_t on)
{
    gZELK->mArchiveSecondarySearch = on;
}

void ZelkSetMipFiltering(uint8_t on)
{
    gZELK->mMipFiltering = on;
}

void ZelkSetTextureCompression(uint8_t on)
{
    gZELK->mTextureCompression = on;
}

void ZelkSetTextureDetailReduction(int32_t reduction)
{
    gZELK->mTextureDetailReduction = reduction;
}

void ZelkSetVideoTexturesEnabled(uint8_t on)
{
    gZELK->mVideoTextures = on;
}

// The bias goes straight to the device and is not kept in the globals, so without a device the
// call has no effect.
void ZelkSetMipLodBias(float bias)
{
    if (gZELK->mGDev != nullptr)
        gZELK->mGDev->SetMipLodBias(bias);
}

// Copying "ABCDE" with a maximum of 3 stores "ABC" and returns 5, so a result above the maximum
// means the name was cut. A null source counts as empty, and a null destination only measures.
int32_t ZelkCopyName(char* destination, const char* source, int32_t maximum)
{
    if (source == nullptr)
        source = "";
    const size_t length = std::strlen(source);
    if (destination != nullptr && maximum >= 0)
    {
        const size_t copied = length < static_cast<size_t>(maximum) ? length : static_cast<size_t>(maximum);
        std::memcpy(destination, source, copied);
        destination[copied] = '\0';
    }
    return static_cast<int32_t>(length);
}

void ZelkSetRenderOptions(uint32_t bits, int32_t on)
{
    gZELK->mRenderOptions = on != 0 ? gZELK->mRenderOptions | bits : gZELK->mRenderOptions & ~bits;
}

void ZelkSetLoadGroups(uint32_t bits, int32_t on)
{
    gZELK->mLoadVisibilityMask = on != 0 ? gZELK->mLoadVisibilityMask | bits : gZELK->mLoadVisibilityMask & ~bits;
}

uint32_t ZelkSetRenderFlags(uint32_t bits, int32_t on)
{
    if (on != 0)
        return gZELK->mRenderVisibilityMask |= bits;
    // The result is not the stored mask once other bits are clear: from 0xFFFFFFFB, clearing 0x1
    // stores 0xFFFFFFFA but returns 0xFFFFFFFE.
    gZELK->mRenderVisibilityMask &= ~bits;
    return ~bits;
}
