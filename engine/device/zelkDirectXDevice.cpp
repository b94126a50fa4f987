// The hardware device's creation on an adapter and its default state.
#include "engine/device/zelkDirectX.h"

#include "engine/device/zelkLastError.h"
#include "framework/DialogAssert.h"
#include "platform/GraphicsDriver.h"

#include <cstring>

using namespace platform;

namespace
{

// Render states of the default state beside those GraphicsDriver.h names.
constexpr uint32_t kStateFillMode = 8;
constexpr uint32_t kStateDither = 26;
constexpr uint32_t kStateClipping = 136;
constexpr uint32_t kStateLighting = 137;
constexpr uint32_t kStateColourVertex = 141;
constexpr uint32_t kStateNormalizeNormals = 143;
constexpr uint32_t kStateDiffuseSource = 145;
constexpr uint32_t kStateSpecularSource = 146;
constexpr uint32_t kStateAmbientSource = 147;
constexpr uint32_t kStateEmissiveSource = 148;
constexpr uint32_t kStateMultisampleAntialias = 161;
constexpr uint32_t kFillSolid = 3;

// Position, diffuse and one texture set: the fixed-function format of the default state.
constexpr uint32_t kDefaultVertexFormat = 0x142;
constexpr int32_t kScreenLineVertices = 64;
constexpr int32_t kWorldLineVertices = 1024;
constexpr uint32_t kLineBufferFlags = ZELK_BUFFER_WRITE_ONLY | ZELK_BUFFER_DYNAMIC | ZELK_BUFFER_DISCARD;
// The twelve edges of a box by its corner numbers.
const uint16_t kBoxEdges[24] = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7};
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Non-maskable request bits and the quality levels each needs.
struct QualityRequest
{
    uint32_t bit;
    // In kSampleRequests this field holds the sample count to ask the driver for instead of a
    // number of quality levels.
    uint32_t levels;
};
// Searched from the lowest level up, so a request with several bits set gets the lowest one the
// hardware reaches.
const QualityRequest kQualityRequests[] = {
    {0x10000, 1}, {0x20000, 2}, {0x40000, 3}, {0x80000, 4}, {0x100000, 5},
};
// Maskable request bits in the order they are tried, with their sample counts.
const QualityRequest kSampleRequests[] = {{0x1, 2}, {0x4, 3}, {0x2, 4}, {0x10, 6}, {0x4000, 16}};

// The first supported format of the list for the usage, on a display format; fallback when none is.
uint32_t FirstSupported(GraphicsDriver& driver, uint32_t ordinal, uint32_t display, uint32_t usage,
                        std::initializer_list<uint32_t> formats, uint32_t fallback)
{
    // The list is in order of preference. For {GFMT_X1R5G5B5, GFMT_A1R5G5B5}, a device that
    // refuses the first and takes the second gives GFMT_A1R5G5B5. The fallback itself is returned
    // without a check.
    for (uint32_t format : formats)
    {
        if (driver.CheckDeviceFormat(ordinal, display, usage, GRTYPE_TEXTURE, format) == GRAPHICS_OK)
            return format;
    }
    return fallback;
}

} // namespace

// Reduces the shader versions to a vertex level of 1, 2, 4 or 8 and a pixel level of 256, 512 or
// 1024, applies the configured limits, and stores their sum. It has to run before buffers are
// created, since it may set the mixed-processing flag that gives them software usage.
int32_t zelkDirectX::DetectShaderLevel(int32_t, uint32_t vertexVersion, uint32_t pixelVersion)
{
    // Direct3D keeps the major and minor number in the low 16 bits, so 0xFFFE0200 becomes 0x200,
    // shader model 2.0, and 0x101 stands for 1.1.
    const uint32_t vertex = vertexVersion & 0xFFFF;
    const uint32_t pixel = pixelVersion & 0xFFFF;
    mVertexShaderLevel = vertex >= 0x200 ? 8 : vertex < 0x101 ? 1 : 2;
    if (pixel >= 0x200)
    {
        mPixelShaderLevel = 1024;
        // Pixel shaders of 2.0 or above beside vertex shaders below 1.1: level 4 marks this
        // pairing, with vertex work done through mixed processing.
        if (mVertexShaderLevel == 1)
        {
            mVertexShaderLevel = 4;
            mFlags |= ZELK_DEVICE_MIXED_PROCESSING;
        }
    }
    else
    {
        mPixelShaderLevel = pixel < 0x101 ? 256 : 512;
    }
    // The limits are tried from strictest to loosest and the first one set decides. Under
    // LEVEL1_AT_MOST a pair of 8 and 1024 becomes 2 and 512, which gives 514 below.
    if ((mFlags & ZELK_DEVICE_LEVEL0_ONLY) != 0)
    {
        mVertexShaderLevel = 1;
        mPixelShaderLevel = 256;
    }
    else if ((mFlags & ZELK_DEVICE_LEVEL1_AT_MOST) != 0)
    {
        if (mVertexShaderLevel > 1)
            mVertexShaderLevel = 2;
        if (mPixelShaderLevel > 512)
            mPixelShaderLevel = 512;
    }
    else if ((mFlags & ZELK_DEVICE_LEVEL2_AT_MOST) != 0)
    {
        mVertexShaderLevel = std::min(mVertexShaderLevel, 8);
        mPixelShaderLevel = std::min(mPixelShaderLevel, 1024);
    }
    // High vertex support is of no use here without pixel shaders to match, so 8 with 256 drops to
    // 1 with 256 and ends as level 257.
    if (mVertexShaderLevel == 8 && mPixelShaderLevel == 256)
        mVertexShaderLevel = 1;
    // Just four pairs are accepted, and mShaderLevel is the sum of the two, as in 8 + 1024 = 1032.
    // Other pairs, such as 8 with 512, end in the error.
    if (mVertexShaderLevel == 1 && mPixelShaderLevel == 256)
        mShaderLevel = 257;
    else if (mVertexShaderLevel == 2 && mPixelShaderLevel == 512)
        mShaderLevel = 514;
    else if (mVertexShaderLevel == 8 && mPixelShaderLevel == 1024)
        mShaderLevel = 1032;
    else if (mVertexShaderLevel == 4 && mPixelShaderLevel == 1024)
        mShaderLevel = 1028;
    else
    {
        ZelkSetLastError(this, -1, "Programmable shader support at some whack level I can't handle.");
        return -1;
    }
    // The unreduced vertex version decides: hardware at 1.1 or above held down to level 257 by a
    // limit does not get mixed processing from this line.
    if (mShaderLevel == 257 && vertex < 0x101)
        mFlags |= ZELK_DEVICE_MIXED_PROCESSING;
    return 0;
}

// Turns a request into a driver sample type and quality for the given back buffer format. Both
// results stay zero, meaning no multisampling, when the request or the adapter does not allow it
// or the driver refuses.
void zelkDirectX::ChooseMultisample(const zelkAdapterData& adapter, int32_t request, uint32_t backBufferFormat,
                                    uint32_t* type, uint32_t* quality)
{
    *type = 0;
    *quality = 0;
    const auto ordinal = static_cast<uint32_t>(adapter.mOrdinal);
    const auto bits = static_cast<uint32_t>(request);
    // Quality requests come first and are final: if none of the wanted levels is reached, the
    // maskable sample counts are not tried instead.
    if ((bits & ZELK_MULTISAMPLE_QUALITY) != 0 && (adapter.mMultisampleFlags & ZELK_MULTISAMPLE_QUALITY) != 0)
    {
        uint32_t levels = 0;
        if (mDriver->CheckDeviceMultiSampleType(ordinal, backBufferFormat, false, 1, &levels) == GRAPHICS_OK)
        {
            for (const QualityRequest& entry : kQualityRequests)
            {
                // The driver reports how many levels exist while quality counts from zero, so bit
                // 0x40000 needs three levels and selects quality 2.
                if ((bits & entry.bit) != 0 && levels >= entry.levels)
                {
                    *type = 1;
                    *quality = entry.levels - 1;
                    return;
                }
            }
        }
        return;
    }
    if ((bits & ZELK_MULTISAMPLE_MASKABLE) == 0 || (adapter.mMultisampleFlags & ZELK_MULTISAMPLE_MASKABLE) == 0)
        return;
    for (const QualityRequest& entry : kSampleRequests)
    {
        if ((bits & entry.bit) == 0)
            continue;
        // Only the first count asked for is tried.
        if (mDriver->CheckDeviceMultiSampleType(ordinal, backBufferFormat, false, entry.levels, nullptr) == GRAPHICS_OK)
            *type = entry.levels;
        return;
    }
}

// Picks render target and texture formats for 16-bit and 32-bit displays. Slot 2 and the texture
// formats become GFMT_UNKNOWN when nothing listed is supported, while slots 0 and 1 then still
// name a real format.
void zelkDirectX::ChooseFormatTables(uint32_t ordinal)
{
    GraphicsDriver& d = *mDriver;
    const uint32_t rt = GUSAGE_RENDERTARGET;
    mRenderTargetFormats16[0] =
        FirstSupported(d, ordinal, GFMT_R5G6B5, rt, {GFMT_A4R4G4B4, GFMT_A8R8G8B8, GFMT_R5G6B5, GFMT_A1R5G5B5}, GFMT_R5G6B5);
    mRenderTargetFormats16[1] = FirstSupported(d, ordinal, GFMT_R5G6B5, rt, {GFMT_A4R4G4B4, GFMT_A1R5G5B5}, GFMT_R5G6B5);
    mRenderTargetFormats16[2] =
        FirstSupported(d, ordinal, GFMT_R5G6B5, rt, {GFMT_A4R4G4B4, GFMT_A1R5G5B5, GFMT_A8R8G8B8}, GFMT_UNKNOWN);
    mRenderTargetFormats32[0] =
        FirstSupported(d, ordinal, GFMT_X8R8G8B8, rt, {GFMT_A8R8G8B8, GFMT_X8R8G8B8, GFMT_R5G6B5}, GFMT_A8R8G8B8);
    mRenderTargetFormats32[1] = FirstSupported(
        d, ordinal, GFMT_X8R8G8B8, rt, {GFMT_R5G6B5, GFMT_A1R5G5B5, GFMT_X1R5G5B5, GFMT_A8R8G8B8}, GFMT_X8R8G8B8);
    mRenderTargetFormats32[2] =
        FirstSupported(d, ordinal, GFMT_X8R8G8B8, rt, {GFMT_A1R5G5B5, GFMT_A8R8G8B8}, GFMT_UNKNOWN);
    mTextureFormat16 = FirstSupported(d, ordinal, GFMT_R5G6B5, 0, {GFMT_X1R5G5B5, GFMT_A1R5G5B5}, GFMT_UNKNOWN);
    mTextureFormat32Alpha = FirstSupported(d, ordinal, GFMT_X8R8G8B8, 0, {GFMT_A8R8G8B8}, GFMT_UNKNOWN);
    mTextureFormat32 = FirstSupported(d, ordinal, GFMT_X8R8G8B8, 0, {GFMT_X8R8G8B8}, GFMT_UNKNOWN);
}

// Copies the capabilities that matter into mFlags and two limits. If the driver gives no caps, the
// earlier values stay. CreateDevice must have set mDisplayFormat first, as the DXT checks use it.
void zelkDirectX::ReadDeviceCaps(uint32_t ordinal)
{
    GraphicsCaps caps;
    if (mDriver->GetDeviceCaps(ordinal, &caps) != GRAPHICS_OK)
        return;
    mMaxTextureStages = static_cast<int32_t>(caps.maxSimultaneousTextures);
    // Clears a bit as well as setting it, so a device without a feature does not inherit it from
    // the one before.
    const auto setBit = [this](uint32_t bit, bool on) { mFlags = on ? mFlags | bit : mFlags & ~bit; };
    setBit(ZELK_DEVICE_MIP_LINEAR, (caps.textureFilterCaps & GPTFILTERCAPS_MIPFLINEAR) != 0);
    setBit(ZELK_DEVICE_ANISOTROPIC_MIN, (caps.textureFilterCaps & GPTFILTERCAPS_MINFANISOTROPIC) != 0);
    setBit(ZELK_DEVICE_ANISOTROPIC_MAG, (caps.textureFilterCaps & GPTFILTERCAPS_MAGFANISOTROPIC) != 0);
    if ((caps.textureFilterCaps & (GPTFILTERCAPS_MINFANISOTROPIC | GPTFILTERCAPS_MAGFANISOTROPIC)) != 0)
        mMaxAnisotropy = static_cast<int32_t>(caps.maxAnisotropy);
    setBit(ZELK_DEVICE_DEPTH_BIAS, (caps.rasterCaps & GPRASTERCAPS_DEPTHBIAS) != 0);
    setBit(ZELK_DEVICE_TABLE_FOG, (caps.rasterCaps & GPRASTERCAPS_FOGTABLE) != 0);
    setBit(ZELK_DEVICE_VERTEX_FOG, (caps.rasterCaps & GPRASTERCAPS_FOGVERTEX) != 0);
    setBit(ZELK_DEVICE_DOT3, (caps.textureOpCaps & GTEXOPCAPS_DOTPRODUCT3) != 0);
    setBit(ZELK_DEVICE_SELECT_OPS,
           (caps.textureOpCaps & (GTEXOPCAPS_SELECTARG1 | GTEXOPCAPS_SELECTARG2 | GTEXOPCAPS_MODULATE2X)) != 0);
    setBit(ZELK_DEVICE_MIPMAPS, (caps.textureCaps & GPTEXTURECAPS_MIPMAP) != 0);
    setBit(ZELK_DEVICE_MIP_CUBEMAPS, (caps.textureCaps & GPTEXTURECAPS_MIPCUBEMAP) != 0);
    setBit(ZELK_DEVICE_MIP_VOLUMES, (caps.textureCaps & GPTEXTURECAPS_MIPVOLUMEMAP) != 0);
    // Cube maps count as supported when projected textures are supported too.
    setBit(ZELK_DEVICE_CUBEMAPS, (caps.textureCaps & GPTEXTURECAPS_CUBEMAP) != 0 &&
                                     (caps.textureCaps & GPTEXTURECAPS_PROJECTED) != 0);
    // The shift below relies on the five DXT flags being consecutive bits in the same order as
    // this array.
    const uint32_t dxt[5] = {GFMT_DXT1, GFMT_DXT2, GFMT_DXT3, GFMT_DXT4, GFMT_DXT5};
    for (int32_t i = 0; i < 5; ++i)
        setBit(ZELK_DEVICE_DXT1 << i,
               mDriver->CheckDeviceFormat(ordinal, mDisplayFormat, 0, GRTYPE_TEXTURE, dxt[i]) == GRAPHICS_OK);
}

// Replaces the current device with one for the given adapter and mode, then builds what depends on
// it: screen surface, depth buffer, caps, shaders and default state. Returns 0, or -1 at the first
// step that fails.
int32_t zelkDirectX::CreateDevice(zelkAdapterData* adapter, void* window, int32_t width, int32_t height, int32_t format,
                                  uint32_t flags, int32_t multisample, int32_t refresh)
{
    ReleaseDevice(nullptr);
    EnumerateAdapters(flags);
    if (adapter == nullptr)
        return -1;
    mCurrentAdapter = adapter;
    // Kept as a variable because the analysis adapter below may replace it for the creation and
    // for ReadDeviceCaps.
    auto ordinal = static_cast<uint32_t>(adapter->mOrdinal);
    mPresentParams = GraphicsPresentParams{};
    uint32_t backBuffer = GFMT_UNKNOWN;
    GetD3DFormat(&backBuffer, format, 0);
    int32_t bits = 0;
    GetFormatBits(backBuffer, &bits, nullptr);
    ChooseFormatTables(ordinal);
    // The requested format decides just the bit depth here; the adapter's flags then choose the
    // actual back buffer, with alpha formats preferred. If none of the flags tested is set, the
    // requested format stays.
    if (bits == 16)
    {
        mDisplayFormat = GFMT_R5G6B5;
        if ((adapter->mFlags & ZELK_ADAPTER_X1R5G5B5_A1R5G5B5) != 0)
            backBuffer = GFMT_A1R5G5B5;
        else if ((adapter->mFlags & ZELK_ADAPTER_X1R5G5B5) != 0)
            backBuffer = GFMT_X1R5G5B5;
        else if ((adapter->mFlags & ZELK_ADAPTER_R5G6B5) != 0)
            backBuffer = GFMT_R5G6B5;
    }
    else if (bits == 24 || bits == 32)
    {
        mDisplayFormat = GFMT_X8R8G8B8;
        if ((adapter->mFlags & ZELK_ADAPTER_X8R8G8B8_A8R8G8B8) != 0)
            backBuffer = GFMT_A8R8G8B8;
        else if ((adapter->mFlags & ZELK_ADAPTER_X8R8G8B8) != 0)
            backBuffer = GFMT_X8R8G8B8;
        else if ((adapter->mFlags & ZELK_ADAPTER_R8G8B8) != 0)
            backBuffer = GFMT_R8G8B8;
    }
    int32_t backBufferCode = ZELK_FORMAT_NONE;
    // The engine's format code is read back from the final choice, because the back buffer may now
    // differ from the format asked for.
    GetFormatBits(backBuffer, nullptr, &backBufferCode);

    uint32_t sampleType = 0;
    uint32_t sampleQuality = 0;
    // Has to follow the choice of back buffer format, as the driver's sample support is checked
    // against that format.
    ChooseMultisample(*adapter, multisample, backBuffer, &sampleType, &sampleQuality);

    const bool fullScreen = (flags & ZELK_MODE_FULL_SCREEN) != 0;
    mPresentParams.width = static_cast<uint32_t>(width);
    mPresentParams.height = static_cast<uint32_t>(height);
    mPresentParams.format = backBuffer;
    mPresentParams.multiSampleType = sampleType;
    mPresentParams.multiSampleQuality = sampleQuality;
    mPresentParams.window = window;
    mPresentParams.windowed = !fullScreen;
    // Direct3D expects a refresh rate of zero for windowed modes, where the desktop sets the rate.
    mPresentParams.refreshRate = fullScreen ? static_cast<uint32_t>(refresh) : 0;
    // Windowed modes never wait for the vertical blank.
    mPresentParams.presentationInterval =
        fullScreen && (flags & ZELK_MODE_VSYNC) != 0 && (adapter->mFlags & ZELK_ADAPTER_VSYNC) != 0
            ? uint32_t{GPRESENT_INTERVAL_ONE}
            : 0u;

    GraphicsCaps caps;
    mLastResult = mDriver->GetDeviceCaps(ordinal, &caps);
    if (mLastResult != GRAPHICS_OK)
    {
        ZelkSetLastError(this, -1, "Error getting object-level device caps");
        return -1;
    }
    if (DetectShaderLevel(adapter->mOrdinal, caps.vertexShaderVersion, caps.pixelShaderVersion) != 0)
        return -1;
    // A configured analysis adapter takes the device whatever adapter was chosen.
    if (!mAnalysisAdapter.empty())
    {
        // The adapter is matched by its full description. Without a match the chosen ordinal
        // stays. Shader level and formats have already been taken from the adapter passed in.
        for (uint32_t i = 0; i < mDriver->GetAdapterCount(); ++i)
        {
            GraphicsAdapterIdentifier identifier;
            if (mDriver->GetAdapterIdentifier(i, &identifier) == GRAPHICS_OK && mAnalysisAdapter == identifier.description)
            {
                ordinal = i;
                break;
            }
        }
    }
    mLastResult = mDriver->CreateDevice(ordinal, mPresentParams);
    if (mLastResult != GRAPHICS_OK)
    {
        ZelkSetLastError(this, -1, "Error creating Direct3D device");
        return -1;
    }
    // Set as soon as the driver has a device, so that if a later step fails, the next CreateDevice
    // finds it and cleans it up through ReleaseDevice.
    mDeviceMade = true;
    mDeviceOrdinal = ordinal;
    mBackBufferWidth = width;
    mBackBufferHeight = height;
    if (mScreenSurface != nullptr)
    {
        mScreenSurface->mWidth = width;
        mScreenSurface->mHeight = height;
        mScreenSurface->mFlags = ZELK_SURFACE_BACK_BUFFER | ZELK_SURFACE_RENDER_TARGET | ZELK_SURFACE_VIDEO_SURFACE;
        mScreenSurface->mFormat = backBufferCode;
        mScreenSurface->mBitsPerPixel = ZelkFormatBits(backBufferCode);
    }
    mCurrentRenderTarget = mScreenSurface;
    mLastResult = mDriver->SetRenderTarget(0);
    SetRenderState(kStateMultisampleAntialias, sampleType != 0 ? 1 : 0);
    if (mScreenSurface != nullptr)
    {
        // The depth buffer gets the same sample type and quality as the back buffer, since
        // Direct3D needs the two to match.
        if (CreateZBuffer(adapter, mScreenSurface, static_cast<int32_t>(sampleType), static_cast<int32_t>(sampleQuality)) !=
            0)
            return -1;
        mLastResult = mDriver->SetDepthStencilSurface(DepthHandle(mScreenSurface));
        // Remembers the depth surface that is really bound, zero when the driver refused it.
        mAttachedDepth = mLastResult == GRAPHICS_OK ? DepthHandle(mScreenSurface) : 0;
        if (mLastResult != GRAPHICS_OK)
        {
            ZelkSetLastError(this, -1, "Error attaching Z buffer to back buffer");
            return -1;
        }
    }
    adapter->mTextureMemory = mDriver->GetAvailableTextureMem();
    // Must come before ResetDeviceState, which reads the mip filter flag found here to set up the
    // samplers.
    ReadDeviceCaps(ordinal);
    if (InitShaders() != 0)
        return -1;
    return ResetDeviceState() == 0 ? 0 : -1;
}

// Does nothing without a device. Buffers, shaders, the depth buffer and query objects go back
// while the driver still has the device they belong to, and the driver's device goes last.
void zelkDirectX::ReleaseDevice(void*)
{
    if (!mDeviceMade)
        return;
    // Removes just buffers that are released or unreferenced; pooled buffers still in use stay in
    // their lists.
    PurgeBuffers();
    ReleaseScreenBuffers();
    ReleaseShaders();
    if (mScreenSurface != nullptr && mScreenSurface->mDepthBuffer != nullptr)
        ReleaseZBuffer(mScreenSurface);
    for (int32_t i = 0; i < mQueries.Count(); ++i)
        mQueries.PeekAt(i)->ReleaseHardware();
    mDriver->ReleaseDevice();
    mDeviceMade = false;
    mCurrentRenderTarget = nullptr;
    // Cleared so that no transform sent to the old device is taken as already set on the next one.
    for (bool& sent : mTransformSent)
        sent = false;
}

// Puts the device into its default state and makes the line and box buffers. It runs once per
// device: the flag set at the end makes later calls return at once until ReleaseScreenBuffers
// clears it.
int32_t zelkDirectX::ResetDeviceState()
{
    if ((mFlags & ZELK_DEVICE_DEFAULT_STATE) != 0)
        return 0;
    // Overwrites what was remembered from an earlier device, whose states say nothing about the
    // current one.
    for (uint32_t& value : mRenderStateCache)
        value = 0xFFFFFFFF;
    const uint32_t states[][2] = {
        {kStateFillMode, kFillSolid},   {GRS_CULLMODE, mCullMode},          {kStateDither, 1},
        {GRS_FOGENABLE, 0},             {kStateClipping, 1},                {kStateNormalizeNormals, 0},
        {GRS_ZENABLE, mZEnable},        {GRS_ZFUNC, GCMP_LESS},             {GRS_ZWRITEENABLE, 1},
        {GRS_TEXTUREFACTOR, mTextureFactor}, {GRS_ALPHATESTENABLE, 0},      {GRS_ALPHAFUNC, GCMP_GREATEREQUAL},
        {GRS_ALPHAREF, 63},             {GRS_SPECULARENABLE, 0},            {GRS_ALPHABLENDENABLE, 0},
        {GRS_SRCBLEND, GBLEND_ONE},     {GRS_DESTBLEND, GBLEND_ZERO},       {GRS_SHADEMODE, GSHADE_GOURAUD},
    };
    for (const auto& state : states)
        SetRenderState(state[0], state[1]);
    SetTransform(2, kIdentity);
    SetTransform(4, kIdentity);
    SetTransform(1, kIdentity);
    SetStateFlags(0x100, 0x10002, 63);
    for (int32_t i = 0; i < ZELK_TEXTURE_STAGES; ++i)
    {
        // A fresh record has lost its driver, so each stage is bound again before use.
        mStages[i] = zelkStageState();
        mStages[i].Bind(mDriver);
        mStages[i].stage = i;
        mStages[i].colorPreset = mStages[i].alphaPreset = -1;
        mSamplers[i].Init(i, 0.0f, (mFlags & ZELK_DEVICE_MIP_LINEAR) != 0 ? 1 : 0);
        mDriver->SetSamplerState(static_cast<uint32_t>(i), GSAMP_MINFILTER, GTEXF_LINEAR);
        mDriver->SetSamplerState(static_cast<uint32_t>(i), GSAMP_MAGFILTER, GTEXF_LINEAR);
    }
    // Stream sources, index buffer and shaders are bound per draw; the fixed-function format
    // is the one left.
    mDriver->SetFVF(kDefaultVertexFormat);
    const uint32_t materialStates[][2] = {{kStateColourVertex, 0}, {kStateDiffuseSource, 1}, {kStateAmbientSource, 1},
                                          {kStateSpecularSource, 2}, {kStateEmissiveSource, 0}, {kStateLighting, 0}};
    for (const auto& state : materialStates)
        SetRenderState(state[0], state[1]);

    // A failure returns before the default state flag is set, so a later call goes through the
    // whole setup again and reuses the records left in these members.
    if (CreateVertexBuffer(&mScreenLineBuffer, kScreenLineVertices, ZELK_STREAM_SCREEN_VERTEX, kLineBufferFlags) != 0 ||
        CreateVertexBuffer(&mWorldLineBuffer, kWorldLineVertices, ZELK_STREAM_WORLD_VERTEX, kLineBufferFlags) != 0 ||
        CreateIndexBuffer(&mBoxEdgeIndices, 24, ZELK_BUFFER_WRITE_ONLY) != 0)
        return -1;
    LockVertexBuffer(mScreenLineBuffer, 0, kScreenLineVertices, ZELK_STREAM_SCREEN_VERTEX);
    // The address is null when the lock failed, and the fill is then skipped.
    if (uint8_t* vertices = mScreenLineBuffer->data)
    {
        const float one = 1.0f;
        for (int32_t i = 0; i < kScreenLineVertices; ++i)
        {
            // z and reciprocal w of each 28-byte screen vertex.
            std::memcpy(vertices + i * 28 + 8, &one, sizeof(one));
            // With 28 bytes per vertex, vertex 2 starts at byte 56 and has these two values at
            // bytes 64 and 68.
            std::memcpy(vertices + i * 28 + 12, &one, sizeof(one));
        }
    }
    UnlockVertexBuffer(mScreenLineBuffer, ZELK_STREAM_SCREEN_VERTEX);
    LockIndexBuffer(mBoxEdgeIndices, 0, 24);
    // The table's 24 entries of two bytes fill the index buffer exactly.
    if (mBoxEdgeIndices->data != nullptr)
        std::memcpy(mBoxEdgeIndices->data, kBoxEdges, sizeof(kBoxEdges));
    UnlockIndexBuffer(mBoxEdgeIndices);
    // The device's own screen view for polygons without a view is the engine's to set up.
    mFlags |= ZELK_DEVICE_DEFAULT_STATE;
    return 0;
}

void zelkDirectX::ReleaseScreenBuffers()
{
    if ((mFlags & ZELK_DEVICE_DEFAULT_STATE) == 0)
        return;
    ReleaseVertexBuffer(mScreenLineBuffer, ZELK_STREAM_SCREEN_VERTEX);
    ReleaseVertexBuffer(mWorldLineBuffer, ZELK_STREAM_WORLD_VERTEX);
    // Each release frees its record.
    ReleaseIndexBuffer(mBoxEdgeIndices);
    // The records are gone, so the pointers must be null: CreateVertexBuffer and CreateIndexBuffer
    // would otherwise reuse whatever the slot points at.
    mScreenLineBuffer = mWorldLineBuffer = nullptr;
    mBoxEdgeIndices = nullptr;
    ResetFogCache();
    // Lets ResetDeviceState do its full work for the next device.
    mFlags &= ~ZELK_DEVICE_DEFAULT_STATE;
}

uint32_t zelkDirectX::GetFeatureBits()
{
    // Five flags filled by ReadDeviceCaps, one per DXT format the device accepts as a texture.
    return mFlags & ZELK_DEVICE_DXT_BITS;
}

int32_t zelkDirectX::SupportsCubeMaps()
{
    return (mFlags & ZELK_DEVICE_CUBEMAPS) != 0 ? 1 : 0;
}

int32_t zelkDirectX::SupportsAnisotropy()
{
    // Either filter direction is enough, for minifying or magnifying.
    return (mFlags & (ZELK_DEVICE_ANISOTROPIC_MIN | ZELK_DEVICE_ANISOTROPIC_MAG)) != 0 ? 1 : 0;
}

int32_t zelkDirectX::GetMaxAnisotropy()
{
    // ReadDeviceCaps updates this just when the device has an anisotropic filter, so
    // SupportsAnisotropy should be asked first.
    return mMaxAnisotropy;
}
