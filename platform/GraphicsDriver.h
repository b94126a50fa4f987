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
    GRS_ZENABLE = 7,
    GRS_SHADEMODE = 9,
    GRS_ZWRITEENABLE = 14,
    GRS_ALPHATESTENABLE = 15,
    GRS_SRCBLEND = 19,
    GRS_DESTBLEND = 20,
    GRS_CULLMODE = 22,
    GRS_ZFUNC = 23,
    GRS_ALPHAREF = 24,
    GRS_ALPHAFUNC = 25,
    GRS_ALPHABLENDENABLE = 27,
    GRS_FOGENABLE = 28,
    GRS_SPECULARENABLE = 29,
    GRS_FOGCOLOR = 34,
    GRS_FOGSTART = 36,
    GRS_FOGEND = 37,
    GRS_FOGDENSITY = 38,
    GRS_TEXTUREFACTOR = 60,
    GRS_FOGVERTEXMODE = 140,
    GRS_COLORWRITEENABLE = 168,
};

constexpr uint32_t GRAPHICS_RENDER_STATES = 256;

enum GraphicsBlend : uint32_t
{
    GBLEND_ZERO = 1,
    GBLEND_ONE = 2,
    GBLEND_SRCCOLOR = 3,
    GBLEND_INVSRCCOLOR = 4,
    GBLEND_SRCALPHA = 5,
    GBLEND_INVSRCALPHA = 6,
    GBLEND_DESTALPHA = 7,
    GBLEND_INVDESTALPHA = 8,
    GBLEND_DESTCOLOR = 9,
    GBLEND_INVDESTCOLOR = 10,
};

enum GraphicsCompare : uint32_t
{
    GCMP_NEVER = 1,
    GCMP_LESS = 2,
    GCMP_EQUAL = 3,
    GCMP_LESSEQUAL = 4,
    GCMP_GREATER = 5,
    GCMP_NOTEQUAL = 6,
    GCMP_GREATEREQUAL = 7,
    GCMP_ALWAYS = 8,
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
    GSAMP_MAXANISOTROPY = 10,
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
    GTEXF_ANISOTROPIC = 3,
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
    GPOOL_MANAGED = 1,
    GPOOL_SYSTEMMEM = 2,
};

enum GraphicsLock : uint32_t
{
    GLOCK_READONLY = 0x10,
    GLOCK_NOSYSLOCK = 0x800,
    GLOCK_NOOVERWRITE = 0x1000,
    GLOCK_DISCARD = 0x2000,
};

// Formats by the platform's numbers; the compressed ones by their four-character codes.
constexpr uint32_t GraphicsFourCC(char a, char b, char c, char d)
{
    return static_cast<uint32_t>(a) | (static_cast<uint32_t>(b) << 8) | (static_cast<uint32_t>(c) << 16) |
           (static_cast<uint32_t>(d) << 24);
}

enum GraphicsFormat : uint32_t
{
    GFMT_UNKNOWN = 0,
    GFMT_R8G8B8 = 20,
    GFMT_A8R8G8B8 = 21,
    GFMT_X8R8G8B8 = 22,
    GFMT_R5G6B5 = 23,
    GFMT_X1R5G5B5 = 24,
    GFMT_A1R5G5B5 = 25,
    GFMT_A4R4G4B4 = 26,
    GFMT_A8P8 = 40,
    GFMT_P8 = 41,
    GFMT_D32 = 71,
    GFMT_D24X8 = 77,
    GFMT_D16 = 80,
    GFMT_INDEX16 = 101,
    GFMT_INDEX32 = 102,
    GFMT_DXT1 = GraphicsFourCC('D', 'X', 'T', '1'),
    GFMT_DXT2 = GraphicsFourCC('D', 'X', 'T', '2'),
    GFMT_DXT3 = GraphicsFourCC('D', 'X', 'T', '3'),
    GFMT_DXT4 = GraphicsFourCC('D', 'X', 'T', '4'),
    GFMT_DXT5 = GraphicsFourCC('D', 'X', 'T', '5'),
};

// Usage bits beside GraphicsUsage's buffer bits.
enum GraphicsResourceUsage : uint32_t
{
    GUSAGE_RENDERTARGET = 0x1,
    GUSAGE_DEPTHSTENCIL = 0x2,
};

enum GraphicsResourceType : uint32_t
{
    GRTYPE_SURFACE = 1,
    GRTYPE_VOLUME = 2,
    GRTYPE_TEXTURE = 3,
    GRTYPE_VOLUMETEXTURE = 4,
    GRTYPE_CUBETEXTURE = 5,
};

enum GraphicsTransformState : uint32_t
{
    GTS_VIEW = 2,
    GTS_PROJECTION = 3,
    GTS_WORLD = 256,
};

enum GraphicsPrimitive : uint32_t
{
    GPT_POINTLIST = 1,
    GPT_LINELIST = 2,
    GPT_LINESTRIP = 3,
    GPT_TRIANGLELIST = 4,
    GPT_TRIANGLESTRIP = 5,
    GPT_TRIANGLEFAN = 6,
};

// Bits of Clear.
enum GraphicsClear : uint32_t
{
    GCLEAR_TARGET = 0x1,
    GCLEAR_ZBUFFER = 0x2,
    GCLEAR_STENCIL = 0x4,
};

enum GraphicsQueryType : uint32_t
{
    GQUERY_OCCLUSION = 9,
};

enum GraphicsIssue : uint32_t
{
    GISSUE_END = 0x1,
    GISSUE_BEGIN = 0x2,
};

// Capability bits of GraphicsCaps, by the platform's numbers.
enum GraphicsCapsBits : uint32_t
{
    GDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000,
    GDEVCAPS_HWRASTERIZATION = 0x80000,
    GDEVCAPS_PUREDEVICE = 0x100000,
    GPRESENT_INTERVAL_ONE = 0x1,
    GPRESENT_INTERVAL_IMMEDIATE = 0x80000000,
    GPTFILTERCAPS_MINFANISOTROPIC = 0x400,
    GPTFILTERCAPS_MIPFLINEAR = 0x20000,
    GPTFILTERCAPS_MAGFANISOTROPIC = 0x4000000,
    GPRASTERCAPS_FOGVERTEX = 0x80,
    GPRASTERCAPS_FOGTABLE = 0x100,
    GPRASTERCAPS_DEPTHBIAS = 0x4000000,
    GTEXOPCAPS_SELECTARG1 = 0x2,
    GTEXOPCAPS_SELECTARG2 = 0x4,
    GTEXOPCAPS_MODULATE2X = 0x10,
    GTEXOPCAPS_DOTPRODUCT3 = 0x800000,
    GPTEXTURECAPS_PROJECTED = 0x400,
    GPTEXTURECAPS_CUBEMAP = 0x800,
    GPTEXTURECAPS_MIPMAP = 0x4000,
    GPTEXTURECAPS_MIPVOLUMEMAP = 0x8000,
    GPTEXTURECAPS_MIPCUBEMAP = 0x10000,
};

// Shader versions as the caps carry them: 0xFFFE0000 (vertex) or 0xFFFF0000 (pixel) with the
// major version in bits 8-15 and the minor in bits 0-7.
constexpr uint32_t GraphicsVertexShaderVersion(uint32_t major, uint32_t minor)
{
    return 0xFFFE0000u | (major << 8) | minor;
}
constexpr uint32_t GraphicsPixelShaderVersion(uint32_t major, uint32_t minor)
{
    return 0xFFFF0000u | (major << 8) | minor;
}

struct GraphicsCaps
{
    uint32_t vertexShaderVersion = 0;
    uint32_t pixelShaderVersion = 0;
    int32_t maxTextureWidth = 0;
    int32_t maxTextureHeight = 0;
    // The largest viewport; 0 when the driver does not say.
    int32_t maxViewportWidth = 0;
    int32_t maxViewportHeight = 0;
    uint32_t devCaps = 0;
    uint32_t presentationIntervals = 0;
    uint32_t textureFilterCaps = 0;
    uint32_t rasterCaps = 0;
    uint32_t textureOpCaps = 0;
    uint32_t textureCaps = 0;
    uint32_t maxSimultaneousTextures = 0;
    uint32_t maxAnisotropy = 0;
};

struct GraphicsAdapterIdentifier
{
    char description[512] = {};
    uint32_t vendorId = 0;
    uint8_t deviceIdentifier[16] = {};
    uint64_t driverVersion = 0;
};

struct GraphicsDisplayMode
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t refreshRate = 0;
    uint32_t format = GFMT_UNKNOWN;
};

// What CreateDevice makes: the back buffer (size, format, samples), the window it shows in
// (null: none, a headless device) and how it presents.
struct GraphicsPresentParams
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t format = GFMT_UNKNOWN;
    uint32_t multiSampleType = 0;
    uint32_t multiSampleQuality = 0;
    void* window = nullptr;
    bool windowed = true;
    uint32_t refreshRate = 0;
    // 0 immediate, GPRESENT_INTERVAL_ONE vertical sync.
    uint32_t presentationInterval = 0;
};

struct GraphicsViewport
{
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};

struct GraphicsRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Buffers, textures, depth surfaces and queries are named by handles the driver gives out;
// 0 is none. A surface's device object carries its handle as a pointer (GraphicsHandleObject).
using GraphicsHandle = uint32_t;

inline void* GraphicsHandleObject(GraphicsHandle handle)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(handle));
}
inline GraphicsHandle GraphicsObjectHandle(const void* object)
{
    return static_cast<GraphicsHandle>(reinterpret_cast<uintptr_t>(object));
}

// One element of a vertex layout, as Direct3D 9 describes it: stream, byte offset, type,
// method, usage and usage index. A table ends with the element of stream 0xFF and type
// GDECLTYPE_UNUSED.
struct GraphicsVertexElement
{
    uint16_t stream;
    uint16_t offset;
    uint8_t type;
    uint8_t method;
    uint8_t usage;
    uint8_t usageIndex;
};

enum GraphicsDeclarationType : uint8_t
{
    GDECLTYPE_FLOAT1 = 0,
    GDECLTYPE_FLOAT2 = 1,
    GDECLTYPE_FLOAT3 = 2,
    GDECLTYPE_FLOAT4 = 3,
    GDECLTYPE_D3DCOLOR = 4,
    GDECLTYPE_UBYTE4 = 5,
    GDECLTYPE_SHORT2 = 6,
    GDECLTYPE_SHORT4 = 7,
    GDECLTYPE_UBYTE4N = 8,
    GDECLTYPE_SHORT2N = 9,
    GDECLTYPE_SHORT4N = 10,
    GDECLTYPE_USHORT2N = 11,
    GDECLTYPE_USHORT4N = 12,
    GDECLTYPE_UDEC3 = 13,
    GDECLTYPE_DEC3N = 14,
    GDECLTYPE_FLOAT16_2 = 15,
    GDECLTYPE_FLOAT16_4 = 16,
    GDECLTYPE_UNUSED = 17,
};

enum GraphicsDeclarationUsage : uint8_t
{
    GDECLUSAGE_POSITION = 0,
    GDECLUSAGE_BLENDWEIGHT = 1,
    GDECLUSAGE_BLENDINDICES = 2,
    GDECLUSAGE_NORMAL = 3,
    GDECLUSAGE_TEXCOORD = 5,
    GDECLUSAGE_TANGENT = 6,
    GDECLUSAGE_BINORMAL = 7,
    GDECLUSAGE_COLOR = 10,
};

// The shader attribute location of an element's usage and usage index, fixed for every
// shader: position 0, normal 1, colours 2 and 3, tangent 4, binormal 5, blend weight 6, blend
// indices 7, texture coordinates 0-7 at 8-15; -1 for any other. The shader prologue declares
// its inputs at these locations and a driver binds the layouts' elements to them.
constexpr int32_t GraphicsAttributeLocation(uint8_t usage, uint8_t usageIndex)
{
    switch (usage)
    {
    case GDECLUSAGE_POSITION:
        return usageIndex == 0 ? 0 : -1;
    case GDECLUSAGE_NORMAL:
        return usageIndex == 0 ? 1 : -1;
    case GDECLUSAGE_COLOR:
        return usageIndex < 2 ? 2 + usageIndex : -1;
    case GDECLUSAGE_TANGENT:
        return usageIndex == 0 ? 4 : -1;
    case GDECLUSAGE_BINORMAL:
        return usageIndex == 0 ? 5 : -1;
    case GDECLUSAGE_BLENDWEIGHT:
        return usageIndex == 0 ? 6 : -1;
    case GDECLUSAGE_BLENDINDICES:
        return usageIndex == 0 ? 7 : -1;
    case GDECLUSAGE_TEXCOORD:
        return usageIndex < 8 ? 8 + usageIndex : -1;
    default:
        return -1;
    }
}

// The stage a shader text is compiled for.
enum GraphicsShaderStage : uint32_t
{
    GSHADER_VERTEX = 0,
    GSHADER_PIXEL = 1,
};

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

    // Adapters: what each offers, asked before any device exists. Checks answer GRAPHICS_OK
    // when the adapter supports the combination, GRAPHICS_NOT_AVAILABLE when it does not.
    virtual uint32_t GetAdapterCount() = 0;
    virtual int32_t GetAdapterIdentifier(uint32_t adapter, GraphicsAdapterIdentifier* identifier) = 0;
    virtual int32_t GetDeviceCaps(uint32_t adapter, GraphicsCaps* caps) = 0;
    virtual int32_t CheckDeviceType(uint32_t adapter, uint32_t displayFormat, uint32_t backBufferFormat,
                                    bool windowed) = 0;
    virtual int32_t CheckDeviceFormat(uint32_t adapter, uint32_t displayFormat, uint32_t usage,
                                      uint32_t resourceType, uint32_t format) = 0;
    // Samples 0 none, 1 the non-maskable type, 2 .. 16 maskable counts; *qualityLevels (may be
    // null) gets the type's quality levels.
    virtual int32_t CheckDeviceMultiSampleType(uint32_t adapter, uint32_t format, bool windowed, uint32_t samples,
                                               uint32_t* qualityLevels) = 0;
    virtual int32_t CheckDepthStencilMatch(uint32_t adapter, uint32_t displayFormat, uint32_t renderTargetFormat,
                                           uint32_t depthFormat) = 0;
    virtual uint32_t GetAdapterModeCount(uint32_t adapter, uint32_t format) = 0;
    virtual int32_t EnumAdapterModes(uint32_t adapter, uint32_t format, uint32_t index, GraphicsDisplayMode* mode) = 0;
    virtual int32_t GetAdapterDisplayMode(uint32_t adapter, GraphicsDisplayMode* mode) = 0;

    // The device on an adapter: one at a time; a second CreateDevice replaces the first.
    virtual int32_t CreateDevice(uint32_t adapter, const GraphicsPresentParams& params) = 0;
    virtual void ReleaseDevice() = 0;
    // Shows the back buffer (with a window) and starts the next one.
    virtual int32_t Present() = 0;
    // While the screen is held, what would change the picture shown is left out: clears and
    // draws into the back buffer (those inside an occlusion query excepted) and the showing of
    // a presented frame, so the window and the back buffer keep the last picture drawn.
    // Everything else, render targets drawn into among it, goes on as ever. A driver without a
    // screen of its own has nothing to hold.
    virtual void HoldScreen(bool /*held*/) {}
    // Resets a lost device with its presentation parameters. A driver whose device cannot be
    // lost has nothing to reset.
    virtual int32_t Reset(const GraphicsPresentParams&) { return GRAPHICS_OK; }
    // Clears the rectangle (null: the viewport) of the render target and its depth surface.
    virtual int32_t Clear(const GraphicsRect* rect, uint32_t flags, uint32_t colour, float z, uint32_t stencil) = 0;
    // Viewports count from the target's top-left corner.
    virtual int32_t SetViewport(const GraphicsViewport& viewport) = 0;
    // Row-major 4 x 4, row vectors times the matrix.
    virtual int32_t SetTransform(uint32_t state, const float* matrix) = 0;
    // The window's gamma ramp, 3 x 256 values; nothing without a full-screen window.
    virtual int32_t SetGammaRamp(const uint16_t* ramp) = 0;

    // Textures: level 0 first; rows top first, as the platform lays out images. Locks hand
    // out the level's pixels with their row pitch (a row of 4 x 4 blocks for DXT formats).
    virtual int32_t CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                                  uint32_t pool, GraphicsHandle* texture) = 0;
    virtual int32_t LockTexture(GraphicsHandle texture, uint32_t level, void** data, uint32_t* pitch,
                                uint32_t flags) = 0;
    virtual int32_t UnlockTexture(GraphicsHandle texture, uint32_t level) = 0;
    virtual int32_t CreateDepthStencilSurface(uint32_t width, uint32_t height, uint32_t format, uint32_t samples,
                                              uint32_t quality, GraphicsHandle* surface) = 0;
    // Textures and depth surfaces; answers the references left.
    virtual uint32_t ReleaseResource(GraphicsHandle resource) = 0;
    // A render-target texture, or 0 for the back buffer; the depth surface, 0 for none.
    virtual int32_t SetRenderTarget(GraphicsHandle texture) = 0;
    virtual int32_t SetDepthStencilSurface(GraphicsHandle surface) = 0;
    // Copies level 0 of a render-target texture (0: the back buffer) into 32-bit ARGB pixels.
    virtual int32_t GetRenderTargetData(GraphicsHandle texture, void* pixels, uint32_t pitch) = 0;

    // Drawing from memory with a fixed-function vertex format.
    virtual int32_t SetFVF(uint32_t vertexFormat) = 0;
    virtual int32_t DrawPrimitiveUP(uint32_t primitive, uint32_t count, const void* vertices, uint32_t stride) = 0;

    // Drawing from buffers: a stream's vertex buffer (0 none) with its stride, the index
    // buffer (0 none), and primitives from the bound streams, indexed or not. A driver that
    // cannot draw from buffers keeps these answers.
    virtual int32_t SetStreamSource(uint32_t /*stream*/, GraphicsHandle /*buffer*/, uint32_t /*offset*/,
                                    uint32_t /*stride*/)
    {
        return GRAPHICS_NOT_AVAILABLE;
    }
    virtual int32_t SetIndices(GraphicsHandle /*buffer*/)
    {
        return GRAPHICS_NOT_AVAILABLE;
    }
    virtual int32_t DrawPrimitive(uint32_t /*primitive*/, uint32_t /*startVertex*/, uint32_t /*count*/)
    {
        return GRAPHICS_NOT_AVAILABLE;
    }
    virtual int32_t DrawIndexedPrimitive(uint32_t /*primitive*/, int32_t /*baseVertex*/, uint32_t /*minIndex*/,
                                         uint32_t /*vertices*/, uint32_t /*startIndex*/, uint32_t /*count*/)
    {
        return GRAPHICS_NOT_AVAILABLE;
    }

    // Queries: GetQueryData answers GRAPHICS_WAS_STILL_DRAWING until the result is there.
    virtual int32_t CreateQuery(uint32_t type, GraphicsHandle* query) = 0;
    virtual int32_t IssueQuery(GraphicsHandle query, uint32_t flags) = 0;
    virtual int32_t GetQueryData(GraphicsHandle query, uint32_t* data, bool flush) = 0;
    // Programmable shaders: a driver without them keeps these answers (not available, no
    // references left).
    // Vertex declarations from an element table (closed by its end element); a second user
    // takes a reference, each user releases one; Release answers the references left. The
    // elements of a declaration, end element included, go to elements (at most capacity) and
    // their number to *count.
    virtual int32_t CreateVertexDeclaration(const GraphicsVertexElement* /*elements*/, GraphicsHandle* /*declaration*/)
    {
        return GRAPHICS_NOT_AVAILABLE;
    }
    virtual uint32_t AddDeclarationReference(GraphicsHandle /*declaration*/)
    {
        return 0;
    }
    virtual uint32_t ReleaseVertexDeclaration(GraphicsHandle /*declaration*/)
    {
        return 0;
    }
    virtual int32_t GetDeclarationElements(GraphicsHandle /*declaration*/, GraphicsVertexElement* /*elements*/,
                                           uint32_t /*capacity*/, uint32_t* /*count*/)
    {
        return GRAPHICS_NOT_AVAILABLE;
    }
    virtual int32_t SetVertexDeclaration(GraphicsHandle /*declaration*/)
    {
        return GRAPHICS_NOT_AVAILABLE;
    }

    // Shaders. CompileShader checks a whole shader text (GLSL 330 with the device's prologue)
    // for a stage; on failure the compiler's messages go to log (at most logSize bytes,
    // terminated). The flags are the device's compile flags, kept for the record. The create
    // calls take a checked text as code: whole 32-bit words, the text NUL-terminated within
    // them. Setting handle 0 sets none.
    virtual int32_t CompileShader(const char* /*text*/, uint32_t /*stage*/, uint32_t /*flags*/, char* /*log*/, uint32_t /*logSize*/)
    {
        return GRAPHICS_NOT_AVAILABLE;
    }
    virtual int32_t CreateVertexShader(const uint32_t* /*code*/, uint32_t /*words*/, GraphicsHandle* /*shader*/)
    {
        return GRAPHICS_NOT_AVAILABLE;
    }
    virtual int32_t CreatePixelShader(const uint32_t* /*code*/, uint32_t /*words*/, GraphicsHandle* /*shader*/)
    {
        return GRAPHICS_NOT_AVAILABLE;
    }
    virtual uint32_t ReleaseShader(GraphicsHandle /*shader*/)
    {
        return 0;
    }
    virtual int32_t SetVertexShader(GraphicsHandle /*shader*/)
    {
        return GRAPHICS_NOT_AVAILABLE;
    }
    virtual int32_t SetPixelShader(GraphicsHandle /*shader*/)
    {
        return GRAPHICS_NOT_AVAILABLE;
    }

    // Shader constant registers: count registers of four values from the first.
    virtual int32_t SetVertexShaderConstantF(uint32_t /*first*/, const float* /*values*/, uint32_t /*count*/)
    {
        return GRAPHICS_NOT_AVAILABLE;
    }
    virtual int32_t SetVertexShaderConstantI(uint32_t /*first*/, const int32_t* /*values*/, uint32_t /*count*/)
    {
        return GRAPHICS_NOT_AVAILABLE;
    }
    virtual int32_t SetPixelShaderConstantF(uint32_t /*first*/, const float* /*values*/, uint32_t /*count*/)
    {
        return GRAPHICS_NOT_AVAILABLE;
    }
};

} // namespace platform
