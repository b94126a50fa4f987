// The graphics driver beneath the hardware graphics device: one call per call the device makes
// of the graphics platform, with the platform's numbering of states, formats and flags, each
// call answering one of the result codes below. A driver is either the recording one of the
// tests or a real one over the system's graphics library.
#pragma once

#include <cstdint>

namespace platform
{

// Result codes of driver calls; every code has a symbolic name and a description.
enum GraphicsResult : int32_t
{
    GRAPHICS_OK = 0,
    GRAPHICS_OUT_OF_VIDEO_MEMORY,
    GRAPHICS_OUT_OF_MEMORY,
    GRAPHICS_INVALID_CALL,
    GRAPHICS_NOT_AVAILABLE,
    GRAPHICS_DEVICE_LOST,
    GRAPHICS_DEVICE_NOT_RESET,
    GRAPHICS_DRIVER_INTERNAL_ERROR,
    GRAPHICS_WAS_STILL_DRAWING,
    GRAPHICS_RESULT_MAXIMUM,
};

// "D3DERR_OUTOFVIDEOMEMORY" and the like; "Unknown" for a code outside the list.
const char* GraphicsResultName(int32_t result);
// A sentence, "Out of video memory." and the like.
const char* GraphicsResultDescription(int32_t result);

// Render states (the index of the device's render-state cache).
enum GraphicsRenderState : uint32_t
{
    GRS_SHADEMODE = 9,
    GRS_ZWRITEENABLE = 14,
    GRS_ALPHATESTENABLE = 15,
    GRS_SRCBLEND = 19,
    GRS_DESTBLEND = 20,
    GRS_CULLMODE = 22,
    GRS_ALPHAREF = 24,
    GRS_ALPHABLENDENABLE = 27,
    GRS_FOGENABLE = 28,
    GRS_SPECULARENABLE = 29,
    GRS_FOGCOLOR = 34,
    GRS_FOGSTART = 36,
    GRS_FOGEND = 37,
    GRS_FOGDENSITY = 38,
    GRS_TEXTUREFACTOR = 60,
    GRS_FOGVERTEXMODE = 140,
};

constexpr uint32_t GRAPHICS_RENDER_STATES = 256;

enum GraphicsBlend : uint32_t
{
    GBLEND_ZERO = 1,
    GBLEND_ONE = 2,
};

enum GraphicsCull : uint32_t
{
    GCULL_NONE = 1,
    GCULL_CW = 2,
    GCULL_CCW = 3,
};

enum GraphicsShade : uint32_t
{
    GSHADE_FLAT = 1,
    GSHADE_GOURAUD = 2,
};

enum GraphicsFogMode : uint32_t
{
    GFOG_NONE = 0,
    GFOG_EXP = 1,
    GFOG_EXP2 = 2,
    GFOG_LINEAR = 3,
};

// Texture-stage states, operations and arguments.
enum GraphicsStageState : uint32_t
{
    GTSS_COLOROP = 1,
    GTSS_COLORARG1 = 2,
    GTSS_COLORARG2 = 3,
    GTSS_ALPHAOP = 4,
    GTSS_ALPHAARG1 = 5,
    GTSS_ALPHAARG2 = 6,
    GTSS_TEXCOORDINDEX = 11,
};

enum GraphicsTextureOp : uint32_t
{
    GTOP_DISABLE = 1,
    GTOP_SELECTARG1 = 2,
    GTOP_MODULATE = 4,
    GTOP_ADD = 7,
    GTOP_BLENDFACTORALPHA = 14,
    GTOP_DOTPRODUCT3 = 24,
    GTOP_MULTIPLYADD = 25,
};

enum GraphicsTextureArg : uint32_t
{
    GTA_DIFFUSE = 0,
    GTA_CURRENT = 1,
    GTA_TEXTURE = 2,
    GTA_TFACTOR = 3,
    GTA_SPECULAR = 4,
};

// Sampler states and their values.
enum GraphicsSamplerState : uint32_t
{
    GSAMP_ADDRESSU = 1,
    GSAMP_ADDRESSV = 2,
    GSAMP_ADDRESSW = 3,
    GSAMP_BORDERCOLOR = 4,
    GSAMP_MAGFILTER = 5,
    GSAMP_MINFILTER = 6,
    GSAMP_MIPFILTER = 7,
    GSAMP_MIPMAPLODBIAS = 8,
};

enum GraphicsTextureAddress : uint32_t
{
    GTADDRESS_WRAP = 1,
    GTADDRESS_MIRROR = 2,
    GTADDRESS_CLAMP = 3,
};

enum GraphicsFilter : uint32_t
{
    GTEXF_NONE = 0,
    GTEXF_POINT = 1,
    GTEXF_LINEAR = 2,
};

// Buffer usage, pool, lock flags and the index format.
enum GraphicsUsage : uint32_t
{
    GUSAGE_WRITEONLY = 0x8,
    GUSAGE_SOFTWAREPROCESSING = 0x10,
    GUSAGE_DYNAMIC = 0x200,
};

enum GraphicsPool : uint32_t
{
    GPOOL_DEFAULT = 0,
};

enum GraphicsLock : uint32_t
{
    GLOCK_READONLY = 0x10,
    GLOCK_NOSYSLOCK = 0x800,
    GLOCK_NOOVERWRITE = 0x1000,
    GLOCK_DISCARD = 0x2000,
};

enum GraphicsFormat : uint32_t
{
    GFMT_INDEX16 = 101,
};

// Buffers and textures are named by handles the driver gives out; 0 is none.
using GraphicsHandle = uint32_t;

class GraphicsDriver
{
public:
    virtual ~GraphicsDriver() = default;

    // The device: scenes and its cooperative level (GRAPHICS_OK while usable).
    virtual int32_t BeginScene() = 0;
    virtual int32_t EndScene() = 0;
    virtual int32_t TestCooperativeLevel() = 0;
    // Bytes of texture memory the driver estimates free.
    virtual uint32_t GetAvailableTextureMem() = 0;

    // States.
    virtual int32_t SetRenderState(uint32_t state, uint32_t value) = 0;
    virtual int32_t SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) = 0;
    virtual int32_t SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) = 0;
    // Binds a texture object (as a surface's video texture copy holds it) to a stage; null
    // binds none.
    virtual int32_t SetTexture(uint32_t stage, const void* texture) = 0;

    // Vertex and index buffers: created with a size in bytes, locked for a byte range (size 0:
    // to the end) leaving the address in *data, unlocked, and released; Release answers the
    // references left.
    virtual int32_t CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t vertexFormat, uint32_t pool,
                                       GraphicsHandle* buffer) = 0;
    virtual int32_t CreateIndexBuffer(uint32_t bytes, uint32_t usage, uint32_t format, uint32_t pool,
                                      GraphicsHandle* buffer) = 0;
    virtual int32_t LockVertexBuffer(GraphicsHandle buffer, uint32_t offset, uint32_t bytes, void** data,
                                     uint32_t flags) = 0;
    virtual int32_t UnlockVertexBuffer(GraphicsHandle buffer) = 0;
    virtual int32_t LockIndexBuffer(GraphicsHandle buffer, uint32_t offset, uint32_t bytes, void** data,
                                    uint32_t flags) = 0;
    virtual int32_t UnlockIndexBuffer(GraphicsHandle buffer) = 0;
    virtual uint32_t ReleaseBuffer(GraphicsHandle buffer) = 0;
};

} // namespace platform
