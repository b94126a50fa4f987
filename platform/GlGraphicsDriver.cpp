/*
 * Carries out a Direct3D-style device interface with OpenGL calls. CreateDevice builds the back
 * buffer as a framebuffer object, one shared vertex array, the samplers and the two helpers that
 * hold the fixed-function and shader programs; with no device made, the drawing calls are refused.
 * Setters keep state in members or hand it to GL at once, and a draw joins them: the vertex buffer
 * is bound, BindVertexInput sets the attributes and picks the program, then GL draws. Resources
 * are found by handle in maps, and buffers and texture levels keep a CPU copy that locks hand out
 * and unlocks upload. Pictures are stored top row first, and Present turns them over for the
 * window.
 */
#include "platform/GlGraphicsDriver.h"

#include "platform/GlFixedFunction.h"
#include "platform/GlShaderPrograms.h"

#include "platform/EpoxyLibrary.h"

#include <algorithm>
#include <cstring>

namespace platform
{

namespace
{

// One platform format as GL stores and uploads it.
struct GlFormat
{
    uint32_t format;
    // The sized format GL keeps the pixels in. It can hold more than the platform format does:
    // X8R8G8B8 is stored as GL_RGBA8, alpha included.
    GLenum internal;
    // Together with type, this tells GL how the caller's pixels lie in memory. Both are 0 for the
    // block formats, which go through the glCompressedTex calls and need neither.
    GLenum layout;
    GLenum type;
    // Bytes a pixel, 0 for the block formats.
    uint32_t bytes;
    // Bytes of a 4 x 4 block, 0 for pixel formats.
    uint32_t blockBytes;
    // Set for the formats whose spare bits carry no alpha, and for R5G6B5 which has none.
    // CreateTexture then makes the texture read alpha as one, so stray X bits cannot make a
    // surface transparent.
    bool opaque;
};

// The packed _REV types name channels from the lowest bits up, so GL_BGRA with 8_8_8_8_REV reads a
// 32-bit word 0xAARRGGBB as the platform writes it. A format added here becomes available to
// CheckDeviceFormat and CreateTexture without other changes.
const GlFormat kGlFormats[] = {
    {GFMT_A8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4, 0, false},
    {GFMT_X8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4, 0, true},
    {GFMT_R5G6B5, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, 0, true},
    {GFMT_A1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, 0, false},
    {GFMT_X1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, 0, true},
    {GFMT_A4R4G4B4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2, 0, false},
    {GFMT_DXT1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, 0, 8, false},
    {GFMT_DXT3, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, 0, 16, false},
    {GFMT_DXT5, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, 0, 16, false},
};

// Gives a pointer into the static table, so it stays valid for the whole run. Null means the
// format cannot be a texture or colour target. The lock and resolve code dereferences the result
// unchecked, relying on the format having been checked when the texture or the device was created.
const GlFormat* FindGlFormat(uint32_t format)
{
    for (const GlFormat& entry : kGlFormats)
    {
        if (entry.format == format)
            return &entry;
    }
    return nullptr;
}

// Depth formats have no entry in kGlFormats, because they become renderbuffers and are not
// uploaded; this test is what admits them.
bool GlIsDepthFormat(uint32_t format)
{
    return format == GFMT_D32 || format == GFMT_D24X8 || format == GFMT_D16;
}

// Whatever is neither D32 nor D24X8 becomes 16 bits, so callers check with GlIsDepthFormat first,
// as CreateDepthStencilSurface does.
GLenum GlDepthInternalFormat(uint32_t format)
{
    return format == GFMT_D32 ? GL_DEPTH_COMPONENT32 : format == GFMT_D24X8 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16;
}

bool GlIsDisplayFormat(uint32_t format)
{
    return format == GFMT_X8R8G8B8 || format == GFMT_R5G6B5 || format == GFMT_X1R5G5B5;
}

// The display formats plus the two with alpha. All five have an entry in kGlFormats, which
// CreateDevice counts on when it reads the internal format without a null check.
bool GlIsBackBufferFormat(uint32_t format)
{
    return format == GFMT_A8R8G8B8 || format == GFMT_X8R8G8B8 || format == GFMT_R5G6B5 || format == GFMT_X1R5G5B5 ||
           format == GFMT_A1R5G5B5;
}

// Row pitch and rows of one level.
void GlLevelLayout(const GlFormat& format, uint32_t width, uint32_t height, uint32_t& pitch, uint32_t& rows)
{
    // Block formats count rows of 4 x 4 blocks, rounded up: a 10 x 6 DXT1 level is 3 blocks wide
    // and 2 high, so the pitch is 3 * 8 = 24 bytes and rows is 2. Even a 1 x 1 level takes a whole
    // block.
    if (format.blockBytes != 0)
    {
        pitch = std::max(1u, (width + 3) / 4) * format.blockBytes;
        rows = std::max(1u, (height + 3) / 4);
    }
    else
    {
        // Pixel rows are packed without padding: three pixels of a 16-bit format give a pitch of 6
        // bytes. UnlockTexture sets the unpack alignment to match.
        pitch = width * format.bytes;
        rows = height;
    }
}

GLenum GlCompare(uint32_t compare)
{
    // Indexed by the platform's own compare number, so the order of the entries is the
    // translation. Both 0 and 1 give GL_NEVER, and a number past the table lets every pixel pass.
    static const GLenum kCompares[] = {GL_NEVER,   GL_NEVER,    GL_LESS,     GL_EQUAL, GL_LEQUAL,
                                       GL_GREATER, GL_NOTEQUAL, GL_GEQUAL,   GL_ALWAYS};
    return compare < 9 ? kCompares[compare] : GL_ALWAYS;
}

GLenum GlBlend(uint32_t blend)
{
    // Indexed by the platform's blend number; 0 gives GL_ONE, and so does any factor from 11 up,
    // which has no entry here.
    static const GLenum kBlends[] = {GL_ONE,           GL_ZERO,          GL_ONE,
                                     GL_SRC_COLOR,     GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
                                     GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                     GL_DST_COLOR,     GL_ONE_MINUS_DST_COLOR};
    return blend < 11 ? kBlends[blend] : GL_ONE;
}

// Addressing modes other than mirror and clamp fall back to repeating.
GLenum GlAddress(uint32_t address)
{
    return address == GTADDRESS_MIRROR ? GL_MIRRORED_REPEAT : address == GTADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT;
}

// A primitive type's GL mode and the vertices (or indices) that count primitives read.
bool GlPrimitive(uint32_t primitive, uint32_t count, GLenum* mode, uint32_t* vertices)
{
    // More than any buffer holds; the counts below stay in range.
    if (count > (1u << 28))
        return false;
    // Lists multiply and strips or fans add: 10 triangles read 30 vertices as a list but 12 as a
    // strip. At the limit of 2^28 primitives a triangle list reads 805306368 vertices, which still
    // fits the signed count GL takes. An unknown type returns false with both outputs untouched.
    switch (primitive)
    {
    case GPT_POINTLIST:
        *mode = GL_POINTS, *vertices = count;
        return true;
    case GPT_LINELIST:
        *mode = GL_LINES, *vertices = count * 2;
        return true;
    case GPT_LINESTRIP:
        *mode = GL_LINE_STRIP, *vertices = count + 1;
        return true;
    case GPT_TRIANGLELIST:
        *mode = GL_TRIANGLES, *vertices = count * 3;
        return true;
    case GPT_TRIANGLESTRIP:
        *mode = GL_TRIANGLE_STRIP, *vertices = count + 2;
        return true;
    case GPT_TRIANGLEFAN:
        *mode = GL_TRIANGLE_FAN, *vertices = count + 2;
        return true;
    default:
        return false;
    }
}

} // namespace

// The renderer's name can be asked for only with the context current, so that comes first.
// glGetString gives null when it cannot answer, and a plain name stands in. The context is held by
// reference and has to outlive the driver, whose destructor uses it again.
GlGraphicsDriver::GlGraphicsDriver(GlContext& context) : mContext(context)
{
    mContext.MakeCurrent();
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    mRenderer = renderer != nullptr ? renderer : "OpenGL";
}

GlGraphicsDriver::~GlGraphicsDriver()
{
    ReleaseDevice();
}

// The renderer name is the same for each display, so the display's name is what tells adapters
// apart. GetAdapterIdentifier hashes this text, which means a change to its form changes the
// identifiers too.
std::string GlGraphicsDriver::AdapterName(uint32_t adapter)
{
    return mContext.DisplayName(adapter) + " (" + mRenderer + ")";
}

// Turns GL's error flags into one platform result. Flags stay set until read, so an error from a
// call that did not look, such as SetRenderState, shows up in the next method that ends with
// TakeError. Out of memory is told apart; all other errors become an invalid call.
int32_t GlGraphicsDriver::TakeError()
{
    const GLenum error = glGetError();
    // Drain the rest: only the first error says what went wrong.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    if (error == GL_NO_ERROR)
        return GRAPHICS_OK;
    return error == GL_OUT_OF_MEMORY ? GRAPHICS_OUT_OF_VIDEO_MEMORY : GRAPHICS_INVALID_CALL;
}

// GL has no scene bracket, so this and EndScene only say whether a device exists. Draws do not
// depend on them.
int32_t GlGraphicsDriver::BeginScene()
{
    return mDeviceMade ? GRAPHICS_OK : GRAPHICS_INVALID_CALL;
}

int32_t GlGraphicsDriver::EndScene()
{
    return mDeviceMade ? GRAPHICS_OK : GRAPHICS_INVALID_CALL;
}

// The device is reported as present at all times; callers get no lost-device state from here.
int32_t GlGraphicsDriver::TestCooperativeLevel()
{
    return GRAPHICS_OK;
}

uint32_t GlGraphicsDriver::GetAvailableTextureMem()
{
    // GL does not say; a fixed estimate in the range the engine expects of a card.
    return 512u * 1024u * 1024u;
}

// Adapters --------------------------------------------------------------------------------

uint32_t GlGraphicsDriver::GetAdapterCount()
{
    return mContext.DisplayCount();
}

int32_t GlGraphicsDriver::GetAdapterIdentifier(uint32_t adapter, GraphicsAdapterIdentifier* identifier)
{
    if (identifier == nullptr || adapter >= GetAdapterCount())
        return GRAPHICS_INVALID_CALL;
    *identifier = GraphicsAdapterIdentifier{};
    const std::string name = AdapterName(adapter);
    // Copies at most one byte less than the field holds. The structure was zeroed just above, so
    // the text stays terminated even when a long name is cut.
    std::strncpy(identifier->description, name.c_str(), sizeof(identifier->description) - 1);
    identifier->vendorId = 0;
    // A 16-byte identifier from the name: two FNV-1a hashes with different bases.
    uint64_t hashes[2] = {0xCBF29CE484222325ull, 0x84222325CBF29CE4ull};
    // The hashes run over the full name, not the shortened description, so two long names that
    // differ near their end still get different identifiers. The same name gives the same sixteen
    // bytes on each run.
    for (uint64_t& hash : hashes)
    {
        for (unsigned char c : name)
        {
            hash ^= c;
            hash *= 0x100000001B3ull;
        }
    }
    std::memcpy(identifier->deviceIdentifier, hashes, sizeof(hashes));
    return GRAPHICS_OK;
}

// The limits come from the one GL context, so the adapters all report the same values. The context
// has to be current, since each limit is a glGet query.
int32_t GlGraphicsDriver::GetDeviceCaps(uint32_t adapter, GraphicsCaps* caps)
{
    if (caps == nullptr || adapter >= GetAdapterCount())
        return GRAPHICS_INVALID_CALL;
    *caps = GraphicsCaps{};
    caps->vertexShaderVersion = GraphicsVertexShaderVersion(3, 0);
    caps->pixelShaderVersion = GraphicsPixelShaderVersion(3, 0);
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    caps->maxTextureWidth = caps->maxTextureHeight = maxTexture;
    GLint maxViewport[2] = {};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
    caps->maxViewportWidth = maxViewport[0];
    caps->maxViewportHeight = maxViewport[1];
    // No software vertex processing and no pure device.
    caps->devCaps = GDEVCAPS_HWTRANSFORMANDLIGHT | GDEVCAPS_HWRASTERIZATION;
    caps->presentationIntervals = GPRESENT_INTERVAL_IMMEDIATE | GPRESENT_INTERVAL_ONE;
    caps->textureFilterCaps = GPTFILTERCAPS_MIPFLINEAR;
    // The query for the largest anisotropy is itself part of the extension; without it the enum
    // would raise a GL error, which TakeError at the end would turn into a failure of the whole
    // call.
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))
    {
        caps->textureFilterCaps |= GPTFILTERCAPS_MINFANISOTROPIC | GPTFILTERCAPS_MAGFANISOTROPIC;
        GLfloat maximum = 1.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maximum);
        caps->maxAnisotropy = static_cast<uint32_t>(maximum);
    }
    else
    {
        caps->maxAnisotropy = 1;
    }
    caps->rasterCaps = GPRASTERCAPS_DEPTHBIAS | GPRASTERCAPS_FOGVERTEX | GPRASTERCAPS_FOGTABLE;
    caps->textureOpCaps = GTEXOPCAPS_SELECTARG1 | GTEXOPCAPS_SELECTARG2 | GTEXOPCAPS_MODULATE2X | GTEXOPCAPS_DOTPRODUCT3;
    // The driver makes 2D textures only: no cube or volume textures are offered, so a cube map
    // is kept as one face.
    caps->textureCaps = GPTEXTURECAPS_MIPMAP | GPTEXTURECAPS_PROJECTED;
    caps->maxSimultaneousTextures = 8;
    return TakeError();
}

int32_t GlGraphicsDriver::CheckDeviceType(uint32_t adapter, uint32_t displayFormat, uint32_t backBufferFormat,
                                          bool)
{
    if (adapter >= GetAdapterCount())
        return GRAPHICS_INVALID_CALL;
    if (!GlIsDisplayFormat(displayFormat) || !GlIsBackBufferFormat(backBufferFormat))
        return GRAPHICS_NOT_AVAILABLE;
    // A back buffer is a framebuffer object of any colour format; the display only needs
    // the same depth class.
    const bool displayWide = displayFormat == GFMT_X8R8G8B8;
    // Wide means 32 bits a pixel. An X8R8G8B8 display takes an A8R8G8B8 back buffer, while R5G6B5
    // on that display is refused; a 16-bit display takes any of the 16-bit back buffers.
    const bool backWide = backBufferFormat == GFMT_X8R8G8B8 || backBufferFormat == GFMT_A8R8G8B8;
    return displayWide == backWide ? GRAPHICS_OK : GRAPHICS_NOT_AVAILABLE;
}

int32_t GlGraphicsDriver::CheckDeviceFormat(uint32_t adapter, uint32_t, uint32_t usage, uint32_t resourceType,
                                            uint32_t format)
{
    if (adapter >= GetAdapterCount())
        return GRAPHICS_INVALID_CALL;
    // With the depth usage only the depth formats count. Asked for without that usage, a depth
    // format finds no entry in the colour table and is refused below.
    if ((usage & GUSAGE_DEPTHSTENCIL) != 0)
        return GlIsDepthFormat(format) ? GRAPHICS_OK : GRAPHICS_NOT_AVAILABLE;
    const GlFormat* found = FindGlFormat(format);
    if (found == nullptr)
        return GRAPHICS_NOT_AVAILABLE;
    // Compressed textures are uploaded by the caller and cannot be drawn into, and their GL
    // formats exist only with the S3TC extension. Uncompressed formats in the table need no
    // further test.
    if (found->blockBytes != 0)
    {
        if ((usage & GUSAGE_RENDERTARGET) != 0 || resourceType == GRTYPE_VOLUMETEXTURE ||
            !epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc"))
            return GRAPHICS_NOT_AVAILABLE;
    }
    return GRAPHICS_OK;
}

int32_t GlGraphicsDriver::CheckDeviceMultiSampleType(uint32_t adapter, uint32_t format, bool, uint32_t samples,
                                                     uint32_t* qualityLevels)
{
    if (adapter >= GetAdapterCount())
        return GRAPHICS_INVALID_CALL;
    if (!GlIsBackBufferFormat(format) && !GlIsDepthFormat(format))
        return GRAPHICS_NOT_AVAILABLE;
    // Maskable counts only: GL offers no quality levels.
    if (samples == 1)
        return GRAPHICS_NOT_AVAILABLE;
    GLint maximum = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maximum);
    // Zero samples means plain drawing and passes. With a GL maximum of 8, counts 2 to 8 are
    // accepted and 16 is refused; 1 was turned away above.
    if (samples > 1 && static_cast<GLint>(samples) > maximum)
        return GRAPHICS_NOT_AVAILABLE;
    if (qualityLevels != nullptr)
        *qualityLevels = 1;
    return GRAPHICS_OK;
}

// The display and colour formats are ignored: a known depth format is taken to go with any of
// them.
int32_t GlGraphicsDriver::CheckDepthStencilMatch(uint32_t adapter, uint32_t, uint32_t, uint32_t depthFormat)
{
    if (adapter >= GetAdapterCount())
        return GRAPHICS_INVALID_CALL;
    return GlIsDepthFormat(depthFormat) ? GRAPHICS_OK : GRAPHICS_NOT_AVAILABLE;
}

// Counts with the same filter EnumAdapterModes applies, so the valid indices there run from 0 to
// this count less one. Both ask the context for the modes afresh on each call; change the filter
// in one and the other has to follow.
uint32_t GlGraphicsDriver::GetAdapterModeCount(uint32_t adapter, uint32_t format)
{
    if (adapter >= GetAdapterCount())
        return 0;
    const std::vector<GraphicsDisplayMode> modes = mContext.DisplayModes(adapter);
    return static_cast<uint32_t>(
        std::count_if(modes.begin(), modes.end(), [format](const GraphicsDisplayMode& m) { return m.format == format; }));
}

int32_t GlGraphicsDriver::EnumAdapterModes(uint32_t adapter, uint32_t format, uint32_t index,
                                           GraphicsDisplayMode* mode)
{
    if (mode == nullptr || adapter >= GetAdapterCount())
        return GRAPHICS_INVALID_CALL;
    // Works on a copy of the list: drop the modes of other formats, sort the rest, then index. The
    // index therefore refers to the filtered and sorted list, not to the order in which the
    // context gives its modes.
    std::vector<GraphicsDisplayMode> modes = mContext.DisplayModes(adapter);
    modes.erase(std::remove_if(modes.begin(), modes.end(),
                               [format](const GraphicsDisplayMode& m) { return m.format != format; }),
                modes.end());
    // Ascending like the platform lists them: by width, height, then refresh.
    std::sort(modes.begin(), modes.end(),
              [](const GraphicsDisplayMode& a, const GraphicsDisplayMode& b)
              {
                  if (a.width != b.width)
                      return a.width < b.width;
                  if (a.height != b.height)
                      return a.height < b.height;
                  return a.refreshRate < b.refreshRate;
              });
    if (index >= modes.size())
        return GRAPHICS_INVALID_CALL;
    *mode = modes[index];
    return GRAPHICS_OK;
}

int32_t GlGraphicsDriver::GetAdapterDisplayMode(uint32_t adapter, GraphicsDisplayMode* mode)
{
    if (mode == nullptr || adapter >= GetAdapterCount())
        return GRAPHICS_INVALID_CALL;
    return mContext.DesktopMode(adapter, mode) ? GRAPHICS_OK : GRAPHICS_NOT_AVAILABLE;
}

// The device ------------------------------------------------------------------------------

int32_t GlGraphicsDriver::CreateDevice(uint32_t adapter, const GraphicsPresentParams& params)
{
    // The old device goes first, before the arguments are checked, so a failed call leaves no
    // device at all. Handles from the earlier device are no longer valid after this line.
    ReleaseDevice();
    if (adapter >= GetAdapterCount() || params.width == 0 || params.height == 0 ||
        !GlIsBackBufferFormat(params.format) || !mContext.MakeCurrent())
        return GRAPHICS_INVALID_CALL;
    // glClipControl, which puts the top row first in the targets, is core from GL 4.5 and an
    // extension before that. Without it the top-left layout used by viewports, clears and
    // read-backs would not hold, so the device is refused.
    if (!epoxy_has_gl_extension("GL_ARB_clip_control") && epoxy_gl_version() < 45)
        return GRAPHICS_NOT_AVAILABLE;
    if (!mContext.ConfigureWindow(adapter, params))
        return GRAPHICS_NOT_AVAILABLE;
    // Both program holders are made before mDeviceMade is set. The other methods take that flag as
    // proof that these pointers are not null.
    mFixedFunction = std::make_unique<GlFixedFunction>();
    std::string error;
    if (!mFixedFunction->Init(&error))
    {
        mFixedFunction.reset();
        return GRAPHICS_DRIVER_INTERNAL_ERROR;
    }
    mShaderPrograms = std::make_unique<GlShaderPrograms>();
    mDeclaration = mVertexShader = mPixelShader = 0;
    mStreamSource = mIndices = 0;
    // Clears errors left by earlier calls, so that the TakeError at the end judges this device's
    // objects and not something before them.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    mPresent = params;
    const GlFormat* format = FindGlFormat(params.format);
    // Types 0 and 1 both become 0 samples, an ordinary renderbuffer. CreateDepthStencilSurface
    // uses the same rule, since a framebuffer is complete only when its colour and depth
    // attachments have equal sample counts.
    const GLsizei samples = params.multiSampleType > 1 ? static_cast<GLsizei>(params.multiSampleType) : 0;
    glGenFramebuffers(1, &mBackFramebuffer);
    glGenRenderbuffers(1, &mBackColour);
    glBindRenderbuffer(GL_RENDERBUFFER, mBackColour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format->internal, static_cast<GLsizei>(params.width),
                                     static_cast<GLsizei>(params.height));
    glBindFramebuffer(GL_FRAMEBUFFER, mBackFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mBackColour);
    // One framebuffer serves all texture targets; BindTarget swaps the texture attached to it.
    glGenFramebuffers(1, &mTextureFramebuffer);
    // A core-profile context draws only with a vertex array bound. This single one is reused, and
    // the attribute setup is rewritten on each draw.
    glGenVertexArrays(1, &mVertexArray);
    glBindVertexArray(mVertexArray);
    glGenBuffers(1, &mStreamBuffer);
    glGenSamplers(static_cast<GLsizei>(mSamplers.size()), mSamplers.data());
    // Each sampler object stays bound to the unit with its own number, so SetSamplerState can
    // change it by name, whatever texture the unit holds. GL's own default for minification uses
    // mipmaps; the platform starts with point filtering and no mip levels, hence the two calls.
    for (uint32_t unit = 0; unit < mSamplers.size(); ++unit)
    {
        glBindSampler(unit, mSamplers[unit]);
        glSamplerParameteri(mSamplers[unit], GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glSamplerParameteri(mSamplers[unit], GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    // Targets keep the platform's layout, top row first. Programs give depth GL's way
    // (-1 .. 1 in clip space, as the shader prologue's clip helper turns the platform's 0 .. 1).
    glClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    glFrontFace(GL_CW);
    // Has to be set before the defaults below, because SetRenderState refuses to work without a
    // device.
    mDeviceMade = true;
    // The platform's defaults.
    std::fill(std::begin(mRenderStates), std::end(mRenderStates), 0u);
    const uint32_t defaults[][2] = {{GRS_ZENABLE, 1},           {GRS_ZWRITEENABLE, 1},
                                    {GRS_ZFUNC, GCMP_LESSEQUAL}, {GRS_CULLMODE, GCULL_CCW},
                                    {GRS_SRCBLEND, GBLEND_ONE},  {GRS_DESTBLEND, GBLEND_ZERO},
                                    {GRS_COLORWRITEENABLE, 0xF}, {GRS_ALPHAFUNC, GCMP_ALWAYS},
                                    {GRS_TEXTUREFACTOR, 0xFFFFFFFF}};
    // Going through SetRenderState fills mRenderStates and GL together. While GRS_SRCBLEND is set,
    // GRS_DESTBLEND is still 0 in the array, which the fallback in ApplyRenderState covers.
    for (const auto& entry : defaults)
        SetRenderState(entry[0], entry[1]);
    // One waits for the vertical blank at each swap; any other interval asked for turns waiting
    // off.
    mContext.SetSwapInterval(params.presentationInterval == GPRESENT_INTERVAL_ONE ? 1 : 0);
    mRenderTarget = 0;
    mDepthSurface = 0;
    mViewport = GraphicsViewport{0, 0, params.width, params.height, 0.0f, 1.0f};
    glViewport(0, 0, static_cast<GLsizei>(params.width), static_cast<GLsizei>(params.height));
    return TakeError();
}

// Safe to call twice, as the destructor and CreateDevice may do: the flag makes the second call
// return at once. With the context current each GL object is deleted by name; without it only the
// bookkeeping is dropped.
void GlGraphicsDriver::ReleaseDevice()
{
    if (!mDeviceMade)
        return;
    mDeviceMade = false;
    // Without the context its objects are gone with it.
    if (!mContext.MakeCurrent())
    {
        // Abandon comes before reset so that the destructors do not try to delete programs in a
        // context that can no longer be made current.
        mFixedFunction->Abandon();
        mFixedFunction.reset();
        mShaderPrograms->Abandon();
        mShaderPrograms.reset();
        mBuffers.clear();
        mTextures.clear();
        mDepthSurfaces.clear();
        mQueries.clear();
        return;
    }
    for (auto& [handle, buffer] : mBuffers)
        glDeleteBuffers(1, &buffer.name);
    for (auto& [handle, texture] : mTextures)
        glDeleteTextures(1, &texture.name);
    for (auto& [handle, surface] : mDepthSurfaces)
        glDeleteRenderbuffers(1, &surface.name);
    for (auto& [handle, query] : mQueries)
        glDeleteQueries(1, &query);
    mBuffers.clear();
    mTextures.clear();
    mDepthSurfaces.clear();
    mQueries.clear();
    ReleaseBackBuffer();
    glDeleteFramebuffers(1, &mTextureFramebuffer);
    glDeleteVertexArrays(1, &mVertexArray);
    glDeleteBuffers(1, &mStreamBuffer);
    glDeleteSamplers(static_cast<GLsizei>(mSamplers.size()), mSamplers.data());
    mTextureFramebuffer = mVertexArray = mStreamBuffer = 0;
    mSamplers.fill(0);
    // GL keeps a program alive while it is current, even after deletion, so it is put aside first.
    // Both holders are then destroyed while the context is still current, as their clean-up needs
    // it.
    glUseProgram(0);
    mShaderPrograms.reset();
    mFixedFunction.reset();
}

// Unbinds before deleting, so nothing keeps drawing into a framebuffer about to go. The resolve
// names are 0 when no multisampled picture was ever resolved, and GL ignores a 0 in its delete
// calls. Zeroing them makes ResolvedBackBuffer build a new pair for the next device.
void GlGraphicsDriver::ReleaseBackBuffer()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &mBackFramebuffer);
    glDeleteRenderbuffers(1, &mBackColour);
    glDeleteFramebuffers(1, &mResolveFramebuffer);
    glDeleteRenderbuffers(1, &mResolveColour);
    mBackFramebuffer = mBackColour = mResolveFramebuffer = mResolveColour = 0;
}

// Gives a framebuffer with one sample a pixel, which glReadPixels and a scaled blit both need.
// Without multisampling that is the back buffer itself; otherwise a second framebuffer is made on
// first use and the picture is resolved into it on every call. The bindings are left changed, so
// the callers end with BindTarget.
uint32_t GlGraphicsDriver::ResolvedBackBuffer()
{
    if (mPresent.multiSampleType <= 1)
        return mBackFramebuffer;
    if (mResolveFramebuffer == 0)
    {
        glGenFramebuffers(1, &mResolveFramebuffer);
        glGenRenderbuffers(1, &mResolveColour);
        glBindRenderbuffer(GL_RENDERBUFFER, mResolveColour);
        glRenderbufferStorage(GL_RENDERBUFFER, FindGlFormat(mPresent.format)->internal,
                              static_cast<GLsizei>(mPresent.width), static_cast<GLsizei>(mPresent.height));
        glBindFramebuffer(GL_FRAMEBUFFER, mResolveFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mResolveColour);
    }
    const GLint width = static_cast<GLint>(mPresent.width);
    const GLint height = static_cast<GLint>(mPresent.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mBackFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mResolveFramebuffer);
    // Both rectangles have the same size because GL does not scale while it resolves samples. The
    // scaling to the window's size is a second blit, in Present.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return mResolveFramebuffer;
}

int32_t GlGraphicsDriver::Present()
{
    if (!mDeviceMade)
        return GRAPHICS_INVALID_CALL;
    // Counts even when the screen is held, because UploadWhileLocked compares this number to send
    // a locked buffer once a frame. Were it to stand still, a buffer that stays locked would keep
    // showing old vertices.
    ++mFrame;
    if (mScreenHeld)
        return GRAPHICS_OK;
    const uint32_t source = ResolvedBackBuffer();
    if (mContext.HasWindow())
    {
        int32_t width = 0;
        int32_t height = 0;
        mContext.DrawableSize(&width, &height);
        // The back buffer's top row goes to the window's top.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The target's vertical range runs from height down to 0, which turns the picture over:
        // the window's y counts from the bottom while the back buffer's first row is the top. An
        // 800 x 600 picture in a 1600 x 1200 window has its row 0 placed at y 1200, the top edge,
        // and is scaled with linear filtering.
        glBlitFramebuffer(0, 0, static_cast<GLint>(mPresent.width), static_cast<GLint>(mPresent.height), 0, height,
                          width, 0, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        mContext.SwapWindow();
    }
    // The blits left the window's framebuffer bound for drawing; without this the next frame would
    // be drawn straight into it.
    BindTarget();
    return TakeError();
}

void GlGraphicsDriver::WaitForDrawing()
{
    if (mDeviceMade)
        glFinish();
}

// Makes GL's framebuffer agree with mRenderTarget and mDepthSurface. It is called whenever either
// changes and after code that bound a framebuffer for its own use. Target 0 is the back buffer.
void GlGraphicsDriver::BindTarget()
{
    if (mRenderTarget == 0)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, mBackFramebuffer);
    }
    else
    {
        glBindFramebuffer(GL_FRAMEBUFFER, mTextureFramebuffer);
        // The index operator would insert an empty entry for an unknown handle, so mRenderTarget
        // has to name a live texture. SetRenderTarget checks it, and ReleaseResource resets it
        // before the texture goes.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mTextures[mRenderTarget].name, 0);
    }
    // Attached on every bind, as the back buffer and the texture framebuffer each keep attachments
    // of their own. No surface found means renderbuffer 0, which detaches the one left from
    // before.
    auto depth = mDepthSurfaces.find(mDepthSurface);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              depth != mDepthSurfaces.end() ? depth->second.name : 0);
}

int32_t GlGraphicsDriver::Clear(const GraphicsRect* rect, uint32_t flags, uint32_t colour, float z, uint32_t)
{
    if (!mDeviceMade)
        return GRAPHICS_INVALID_CALL;
    if (LeftOut())
        return GRAPHICS_OK;
    // glClear ignores the viewport but obeys the scissor, so the scissor is what limits the clear
    // to the rectangle or, without one, to the viewport. Rows count from the top in both, because
    // the targets are stored top row first, and no flip is needed.
    glEnable(GL_SCISSOR_TEST);
    if (rect != nullptr)
        glScissor(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    else
        glScissor(static_cast<GLint>(mViewport.x), static_cast<GLint>(mViewport.y),
                  static_cast<GLsizei>(mViewport.width), static_cast<GLsizei>(mViewport.height));
    GLbitfield mask = 0;
    if ((flags & GCLEAR_TARGET) != 0)
    {
        // glClear respects the write masks. If a draw had switched off colour or depth writes, the
        // clear would leave those values standing, so the masks are opened here and put back after
        // it.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The colour is a word 0xAARRGGBB while GL takes red first. For 0xFF804020 red is 128 /
        // 255, about 0.50, green 64 / 255, about 0.25, blue 32 / 255, about 0.13, and alpha is 1.
        glClearColor(static_cast<float>((colour >> 16) & 0xFF) / 255.0f, static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                     static_cast<float>(colour & 0xFF) / 255.0f, static_cast<float>(colour >> 24) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & GCLEAR_ZBUFFER) != 0)
    {
        glDepthMask(GL_TRUE);
        glClearDepth(z);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    glClear(mask);
    glDisable(GL_SCISSOR_TEST);
    // The masks the render states asked for come back.
    ApplyRenderState(GRS_COLORWRITEENABLE, mRenderStates[GRS_COLORWRITEENABLE]);
    ApplyRenderState(GRS_ZWRITEENABLE, mRenderStates[GRS_ZWRITEENABLE]);
    return TakeError();
}

int32_t GlGraphicsDriver::SetViewport(const GraphicsViewport& viewport)
{
    if (!mDeviceMade)
        return GRAPHICS_INVALID_CALL;
    // Kept as well as sent to GL: Clear uses it for its area, and BindVertexInput passes it to the
    // fixed-function program on each draw.
    mViewport = viewport;
    // With the window origin at the top, the viewport's y counts from the top like the
    // platform's.
    glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y), static_cast<GLsizei>(viewport.width),
               static_cast<GLsizei>(viewport.height));
    glDepthRange(viewport.minZ, viewport.maxZ);
    return TakeError();
}

int32_t GlGraphicsDriver::SetTransform(uint32_t state, const float* matrix)
{
    if (!mDeviceMade || matrix == nullptr)
        return GRAPHICS_INVALID_CALL;
    mFixedFunction->SetTransform(state, matrix);
    return GRAPHICS_OK;
}

int32_t GlGraphicsDriver::SetGammaRamp(const uint16_t* ramp)
{
    if (ramp == nullptr)
        return GRAPHICS_INVALID_CALL;
    mContext.SetGammaRamp(ramp);
    return GRAPHICS_OK;
}

// States ----------------------------------------------------------------------------------

int32_t GlGraphicsDriver::SetRenderState(uint32_t state, uint32_t value)
{
    if (!mDeviceMade)
        return GRAPHICS_INVALID_CALL;
    // Stored before it is applied, since the blend states read both factors back from the array.
    // Clear restores its masks from here, and the shader programs are given the whole array at a
    // draw. A number beyond the array is passed on but not kept.
    if (state < GRAPHICS_RENDER_STATES)
        mRenderStates[state] = value;
    ApplyRenderState(state, value);
    return GRAPHICS_OK;
}

void GlGraphicsDriver::ApplyRenderState(uint32_t state, uint32_t value)
{
    switch (state)
    {
    case GRS_ZENABLE:
        if (value != 0)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        break;
    case GRS_ZWRITEENABLE:
        glDepthMask(value != 0 ? GL_TRUE : GL_FALSE);
        break;
    case GRS_ZFUNC:
        glDepthFunc(GlCompare(value));
        break;
    case GRS_CULLMODE:
        // The platform culls by the winding on screen; with the window origin at the top GL
        // sees the same winding, clockwise being front.
        if (value == GCULL_NONE)
        {
            glDisable(GL_CULL_FACE);
        }
        else
        {
            glEnable(GL_CULL_FACE);
            // Clockwise faces are GL's front faces here, set by glFrontFace in CreateDevice, so
            // culling clockwise ones means GL_FRONT. The two lines have to change together.
            glCullFace(value == GCULL_CW ? GL_FRONT : GL_BACK);
        }
        break;
    case GRS_ALPHABLENDENABLE:
        if (value != 0)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        break;
    case GRS_SRCBLEND:
    case GRS_DESTBLEND:
        // GL takes the two factors in one call, so a change to either state sends both from the
        // array. A stored 0 means the state has not been set yet, and the platform's default takes
        // its place: one for the source, zero for the destination.
        glBlendFunc(GlBlend(mRenderStates[GRS_SRCBLEND] != 0 ? mRenderStates[GRS_SRCBLEND] : GBLEND_ONE),
                    GlBlend(mRenderStates[GRS_DESTBLEND] != 0 ? mRenderStates[GRS_DESTBLEND] : GBLEND_ZERO));
        break;
    case GRS_COLORWRITEENABLE:
        // Bits 0-3: red, green, blue, alpha.
        glColorMask((value & 1) != 0, (value & 2) != 0, (value & 4) != 0, (value & 8) != 0);
        break;
    default:
        // The states GL has no switch for, such as the texture factor, alpha test and fog, are
        // worked out inside the fixed-function programs.
        if (mFixedFunction != nullptr)
            mFixedFunction->SetRenderState(state, value);
        break;
    }
}

int32_t GlGraphicsDriver::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value)
{
    if (!mDeviceMade)
        return GRAPHICS_INVALID_CALL;
    mFixedFunction->SetStageState(stage, type, value);
    return GRAPHICS_OK;
}

int32_t GlGraphicsDriver::SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value)
{
    if (!mDeviceMade || sampler >= mSamplers.size())
        return GRAPHICS_INVALID_CALL;
    const GLuint name = mSamplers[sampler];
    // The changes go into the sampler object of this unit and hold for whatever texture is bound
    // there later. Types not listed are accepted and have no effect.
    switch (type)
    {
    case GSAMP_ADDRESSU:
        glSamplerParameteri(name, GL_TEXTURE_WRAP_S, static_cast<GLint>(GlAddress(value)));
        break;
    case GSAMP_ADDRESSV:
        glSamplerParameteri(name, GL_TEXTURE_WRAP_T, static_cast<GLint>(GlAddress(value)));
        break;
    case GSAMP_ADDRESSW:
        glSamplerParameteri(name, GL_TEXTURE_WRAP_R, static_cast<GLint>(GlAddress(value)));
        break;
    case GSAMP_MAGFILTER:
        glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, value == GTEXF_POINT ? GL_NEAREST : GL_LINEAR);
        break;
    case GSAMP_MINFILTER:
    case GSAMP_MIPFILTER:
    {
        GLint current = 0;
        glGetSamplerParameteriv(name, GL_TEXTURE_MIN_FILTER, &current);
        // GL keeps the minification filter and the mip filter in one value, whereas the platform
        // sets them one at a time. The current value is read back, the half that is not being set
        // is taken from it, and the two are joined again. From GL_LINEAR_MIPMAP_NEAREST, setting
        // the minification filter to point keeps mip 1 and gives GL_NEAREST_MIPMAP_NEAREST.
        // Filters other than point count as linear.
        const bool minLinear = type == GSAMP_MINFILTER
                                   ? value != GTEXF_POINT
                                   : (current == GL_LINEAR || current == GL_LINEAR_MIPMAP_NEAREST ||
                                      current == GL_LINEAR_MIPMAP_LINEAR);
        // The mip filter is kept in the sampler's minification mode: none, point or linear.
        int32_t mip = 0;
        if (type == GSAMP_MIPFILTER)
            mip = value == GTEXF_NONE ? 0 : value == GTEXF_POINT ? 1 : 2;
        else
            mip = (current == GL_NEAREST_MIPMAP_NEAREST || current == GL_LINEAR_MIPMAP_NEAREST)  ? 1
                  : (current == GL_NEAREST_MIPMAP_LINEAR || current == GL_LINEAR_MIPMAP_LINEAR) ? 2
                                                                                                : 0;
        static const GLint kMinFilters[2][3] = {{GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR},
                                                {GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR}};
        glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, kMinFilters[minLinear ? 1 : 0][mip]);
        break;
    }
    case GSAMP_MIPMAPLODBIAS:
    {
        float bias = 0.0f;
        // The value carries the bits of a float, not a whole number: 0xBF000000 means a bias of
        // -0.5. Copying the bytes keeps them; a cast would convert the number instead.
        std::memcpy(&bias, &value, sizeof(bias));
        glSamplerParameterf(name, GL_TEXTURE_LOD_BIAS, bias);
        break;
    }
    case GSAMP_MAXANISOTROPY:
        if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic"))
            glSamplerParameterf(name, GL_TEXTURE_MAX_ANISOTROPY_EXT, static_cast<float>(std::max(1u, value)));
        break;
    default:
        break;
    }
    return TakeError();
}

// Binds to the unit and does not remember the handle; BoundTextureUnits later asks GL what is
// bound. A handle that is not in the map, such as that of a released texture, leaves the unit
// empty.
int32_t GlGraphicsDriver::SetTexture(uint32_t stage, const void* texture)
{
    if (!mDeviceMade || stage >= mSamplers.size())
        return GRAPHICS_INVALID_CALL;
    glActiveTexture(GL_TEXTURE0 + stage);
    auto found = mTextures.find(GraphicsObjectHandle(texture));
    glBindTexture(GL_TEXTURE_2D, found != mTextures.end() ? found->second.name : 0);
    // Unit 0 is left active, as in BoundTextureUnits, so code that does not choose a unit works on
    // a known one.
    glActiveTexture(GL_TEXTURE0);
    return GRAPHICS_OK;
}

// Buffers ---------------------------------------------------------------------------------

int32_t GlGraphicsDriver::CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t, uint32_t,
                                             GraphicsHandle* buffer)
{
    if (buffer == nullptr || !mDeviceMade)
        return GRAPHICS_INVALID_CALL;
    *buffer = 0;
    Buffer created;
    created.target = GL_ARRAY_BUFFER;
    // The CPU copy that locks point into, zeroed at the start. GL's own storage is undefined until
    // the first upload. Its size is also what the draw calls check their ranges against.
    created.shadow.assign(bytes, 0);
    glGenBuffers(1, &created.name);
    glBindBuffer(GL_ARRAY_BUFFER, created.name);
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, (usage & GUSAGE_DYNAMIC) != 0 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    const int32_t result = TakeError();
    if (result != GRAPHICS_OK)
    {
        glDeleteBuffers(1, &created.name);
        return result;
    }
    *buffer = NewHandle();
    // Stored only after GL accepted the allocation. On failure the GL name is deleted and the
    // caller's handle stays 0.
    mBuffers[*buffer] = std::move(created);
    return GRAPHICS_OK;
}

int32_t GlGraphicsDriver::CreateIndexBuffer(uint32_t bytes, uint32_t usage, uint32_t format, uint32_t,
                                            GraphicsHandle* buffer)
{
    if (buffer == nullptr || !mDeviceMade || (format != GFMT_INDEX16 && format != GFMT_INDEX32))
        return GRAPHICS_INVALID_CALL;
    *buffer = 0;
    Buffer created;
    created.target = GL_ELEMENT_ARRAY_BUFFER;
    // Needed at the draw to choose GL's index type and to turn a start index into a byte offset:
    // index 30 lies at byte 60 with 16-bit indices and at byte 120 with 32-bit ones.
    created.indexBytes = format == GFMT_INDEX32 ? 4 : 2;
    created.shadow.assign(bytes, 0);
    glGenBuffers(1, &created.name);
    // Index data goes through the array binding: the element binding belongs to the VAO.
    glBindBuffer(GL_ARRAY_BUFFER, created.name);
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, (usage & GUSAGE_DYNAMIC) != 0 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    const int32_t result = TakeError();
    if (result != GRAPHICS_OK)
    {
        glDeleteBuffers(1, &created.name);
        return result;
    }
    *buffer = NewHandle();
    mBuffers[*buffer] = std::move(created);
    return GRAPHICS_OK;
}

int32_t GlGraphicsDriver::LockBuffer(GraphicsHandle handle, uint32_t offset, uint32_t bytes, void** data)
{
    // Hands out a pointer into the CPU copy and notes the range, so no lock waits for the GPU.
    // Locks may nest, and nothing reaches GL until the last unlock or a draw made in between. Zero
    // bytes means from the offset to the end.
    auto found = mBuffers.find(handle);
    if (data == nullptr || found == mBuffers.end())
        return GRAPHICS_INVALID_CALL;
    Buffer& buffer = found->second;
    const uint32_t size = static_cast<uint32_t>(buffer.shadow.size());
    // Written with a subtraction, after the offset is known to be in range, so that a huge byte
    // count cannot wrap round and pass as offset + bytes could.
    if (offset > size || bytes > size - offset)
        return GRAPHICS_INVALID_CALL;
    const uint32_t length = bytes == 0 ? size - offset : bytes;
    // Several locks upload the union of their ranges at the last unlock.
    if (buffer.locks == 0)
    {
        buffer.lockOffset = offset;
        buffer.lockBytes = length;
    }
    else
    {
        // A lock of bytes 0 to 64 followed by one of 128 to 192 gives offset 0 and 192 bytes. The
        // gap is sent too, which changes nothing because the copy holds the buffer's current
        // contents there.
        const uint32_t end = std::max(buffer.lockOffset + buffer.lockBytes, offset + length);
        buffer.lockOffset = std::min(buffer.lockOffset, offset);
        buffer.lockBytes = end - buffer.lockOffset;
    }
    ++buffer.locks;
    *data = buffer.shadow.data() + offset;
    return GRAPHICS_OK;
}

// Only the unlock that brings the count to 0 uploads, and it sends the joined range of all the
// locks. Unlocking a buffer that is not locked is an error.
int32_t GlGraphicsDriver::UnlockBuffer(GraphicsHandle handle)
{
    auto found = mBuffers.find(handle);
    if (found == mBuffers.end() || found->second.locks == 0)
        return GRAPHICS_INVALID_CALL;
    Buffer& buffer = found->second;
    if (--buffer.locks > 0)
        return GRAPHICS_OK;
    // Index buffers go through the array binding as well, so the vertex array's element binding
    // stays as it is.
    glBindBuffer(GL_ARRAY_BUFFER, buffer.name);
    glBufferSubData(GL_ARRAY_BUFFER, buffer.lockOffset, buffer.lockBytes, buffer.shadow.data() + buffer.lockOffset);
    return TakeError();
}

// The lock flags are not used, here or for index buffers: writing to the CPU copy cannot collide
// with a draw in progress, so there is nothing for a discard or no-overwrite hint to avoid.
int32_t GlGraphicsDriver::LockVertexBuffer(GraphicsHandle buffer, uint32_t offset, uint32_t bytes, void** data,
                                           uint32_t)
{
    return LockBuffer(buffer, offset, bytes, data);
}

int32_t GlGraphicsDriver::UnlockVertexBuffer(GraphicsHandle buffer)
{
    return UnlockBuffer(buffer);
}

int32_t GlGraphicsDriver::LockIndexBuffer(GraphicsHandle buffer, uint32_t offset, uint32_t bytes, void** data,
                                          uint32_t)
{
    return LockBuffer(buffer, offset, bytes, data);
}

int32_t GlGraphicsDriver::UnlockIndexBuffer(GraphicsHandle buffer)
{
    return UnlockBuffer(buffer);
}

// Returns 0 for an unknown handle too. Buffers carry no reference count, so the first release
// deletes them.
uint32_t GlGraphicsDriver::ReleaseBuffer(GraphicsHandle buffer)
{
    auto found = mBuffers.find(buffer);
    if (found != mBuffers.end())
    {
        glDeleteBuffers(1, &found->second.name);
        mBuffers.erase(found);
        // Forgets the buffer as current stream or index source, so a later draw is refused until a
        // new one is set.
        if (mStreamSource == buffer)
            mStreamSource = 0;
        if (mIndices == buffer)
            mIndices = 0;
    }
    return 0;
}

// Textures and surfaces -------------------------------------------------------------------

int32_t GlGraphicsDriver::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                        uint32_t format, uint32_t, GraphicsHandle* texture)
{
    if (texture == nullptr || !mDeviceMade || width == 0 || height == 0)
        return GRAPHICS_INVALID_CALL;
    *texture = 0;
    const GlFormat* found = FindGlFormat(format);
    if (found == nullptr)
        return GRAPHICS_NOT_AVAILABLE;
    const bool renderTarget = (usage & GUSAGE_RENDERTARGET) != 0;
    if (renderTarget && found->blockBytes != 0)
        return GRAPHICS_INVALID_CALL;
    // Counts the levels down to 1 x 1 from the longer side. For 256 x 64, 256 >> 8 is still 1 and
    // 256 >> 9 is 0, which gives 9 levels. A request for 0 levels takes the full chain and a
    // larger request is cut to it.
    uint32_t fullChain = 1;
    while ((std::max(width, height) >> fullChain) != 0)
        ++fullChain;
    Texture created;
    created.width = width;
    created.height = height;
    created.levels = levels == 0 ? fullChain : std::min(levels, fullChain);
    created.format = format;
    created.renderTarget = renderTarget;
    glGenTextures(1, &created.name);
    glActiveTexture(GL_TEXTURE0);
    // Creating a texture must not disturb what the caller bound to unit 0, so the binding is read
    // here and put back after the levels are made.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, created.name);
    // GL expects levels down to 1 x 1 unless told otherwise. Without this limit a texture with a
    // shorter chain would be incomplete, and sampling it with a mip filter would not give its
    // picture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(created.levels - 1));
    if (found->opaque)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    // The shorter side reaches 1 before the longer one and stays there: level 7 of 256 x 64 is 2 x
    // 1, where the plain shift would give a height of 0.
    for (uint32_t level = 0; level < created.levels; ++level)
    {
        const GLsizei w = static_cast<GLsizei>(std::max(1u, width >> level));
        const GLsizei h = static_cast<GLsizei>(std::max(1u, height >> level));
        if (found->blockBytes != 0)
        {
            uint32_t pitch = 0;
            uint32_t rows = 0;
            GlLevelLayout(*found, static_cast<uint32_t>(w), static_cast<uint32_t>(h), pitch, rows);
            // Block levels start as zeroed blocks, of exactly the size GL works out for the level;
            // a different size would be an error. Pixel formats get storage without contents.
            const std::vector<uint8_t> zeros(static_cast<size_t>(pitch) * rows, 0);
            glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), found->internal, w, h, 0,
                                   static_cast<GLsizei>(zeros.size()), zeros.data());
        }
        else
        {
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(found->internal), w, h, 0,
                         found->layout, found->type, nullptr);
        }
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    const int32_t result = TakeError();
    if (result != GRAPHICS_OK)
    {
        glDeleteTextures(1, &created.name);
        return result;
    }
    *texture = NewHandle();
    mTextures[*texture] = std::move(created);
    return GRAPHICS_OK;
}

// Gives the CPU copy of one level, made on its first lock and kept afterwards, so a later lock
// still shows what was written before. What GL has drawn into the texture is not read back into
// it. For block formats the pitch is the size of a row of blocks.
int32_t GlGraphicsDriver::LockTexture(GraphicsHandle texture, uint32_t level, void** data, uint32_t* pitch, uint32_t)
{
    auto found = mTextures.find(texture);
    // A render target takes pixels too (the picture it starts with), kept top row first as
    // everything drawn into it.
    if (data == nullptr || found == mTextures.end() || level >= found->second.levels)
        return GRAPHICS_INVALID_CALL;
    Texture& locked = found->second;
    uint32_t rowBytes = 0;
    uint32_t rows = 0;
    // The format was checked when the texture was created, so the lookup cannot give null here.
    GlLevelLayout(*FindGlFormat(locked.format), std::max(1u, locked.width >> level), std::max(1u, locked.height >> level),
                rowBytes, rows);
    std::vector<uint8_t>& shadow = locked.shadows[level];
    shadow.resize(static_cast<size_t>(rowBytes) * rows);
    *data = shadow.data();
    if (pitch != nullptr)
        *pitch = rowBytes;
    return GRAPHICS_OK;
}

// Sends the whole level from its CPU copy, since LockTexture records no smaller area. A level that
// has never been locked has no copy and is refused.
int32_t GlGraphicsDriver::UnlockTexture(GraphicsHandle texture, uint32_t level)
{
    auto found = mTextures.find(texture);
    if (found == mTextures.end())
        return GRAPHICS_INVALID_CALL;
    Texture& locked = found->second;
    auto shadow = locked.shadows.find(level);
    if (shadow == locked.shadows.end())
        return GRAPHICS_INVALID_CALL;
    const GlFormat& format = *FindGlFormat(locked.format);
    const GLsizei w = static_cast<GLsizei>(std::max(1u, locked.width >> level));
    const GLsizei h = static_cast<GLsizei>(std::max(1u, locked.height >> level));
    glActiveTexture(GL_TEXTURE0);
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, locked.name);
    // GL assumes rows padded to 4 bytes, while the copy is packed tight. A row of three 16-bit
    // pixels takes 6 bytes, and with the default alignment GL would step 8 and slant the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (format.blockBytes != 0)
        glCompressedTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, w, h, format.internal,
                                  static_cast<GLsizei>(shadow->second.size()), shadow->second.data());
    else
        glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, w, h, format.layout, format.type,
                        shadow->second.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return TakeError();
}

int32_t GlGraphicsDriver::CreateDepthStencilSurface(uint32_t width, uint32_t height, uint32_t format,
                                                    uint32_t samples, uint32_t, GraphicsHandle* surface)
{
    if (surface == nullptr || !mDeviceMade || width == 0 || height == 0)
        return GRAPHICS_INVALID_CALL;
    *surface = 0;
    if (!GlIsDepthFormat(format))
        return GRAPHICS_NOT_AVAILABLE;
    DepthSurface created{0, width, height, samples > 1 ? samples : 0};
    glGenRenderbuffers(1, &created.name);
    glBindRenderbuffer(GL_RENDERBUFFER, created.name);
    // A count of 0 gives a plain renderbuffer, so this one call serves both cases. The count has
    // to match that of the colour target it will be used with.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(created.samples), GlDepthInternalFormat(format),
                                     static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    const int32_t result = TakeError();
    if (result != GRAPHICS_OK)
    {
        glDeleteRenderbuffers(1, &created.name);
        return result;
    }
    *surface = NewHandle();
    mDepthSurfaces[*surface] = created;
    return GRAPHICS_OK;
}

// Textures, depth surfaces and queries share this one call; the handle is looked up in the three
// maps in turn. An unknown handle does nothing, and the result is 0 in every case.
uint32_t GlGraphicsDriver::ReleaseResource(GraphicsHandle resource)
{
    if (auto texture = mTextures.find(resource); texture != mTextures.end())
    {
        if (mRenderTarget == resource)
        {
            // Target 0 is bound before the texture is deleted, so drawing goes on in the back
            // buffer and mRenderTarget never names an entry that has left the map.
            mRenderTarget = 0;
            BindTarget();
        }
        glDeleteTextures(1, &texture->second.name);
        mTextures.erase(texture);
    }
    else if (auto depth = mDepthSurfaces.find(resource); depth != mDepthSurfaces.end())
    {
        if (mDepthSurface == resource)
        {
            // The same order for depth: with the member at 0, BindTarget detaches the renderbuffer
            // before it is deleted.
            mDepthSurface = 0;
            BindTarget();
        }
        glDeleteRenderbuffers(1, &depth->second.name);
        mDepthSurfaces.erase(depth);
    }
    else if (auto query = mQueries.find(resource); query != mQueries.end())
    {
        glDeleteQueries(1, &query->second);
        mQueries.erase(query);
    }
    return 0;
}

// Takes only textures created with the render-target usage; 0 goes back to the back buffer.
// Drawing goes into level 0. The depth surface stays as it was and is attached to the new target.
int32_t GlGraphicsDriver::SetRenderTarget(GraphicsHandle texture)
{
    if (!mDeviceMade)
        return GRAPHICS_INVALID_CALL;
    if (texture != 0)
    {
        auto found = mTextures.find(texture);
        if (found == mTextures.end() || !found->second.renderTarget)
            return GRAPHICS_INVALID_CALL;
    }
    mRenderTarget = texture;
    BindTarget();
    // As with Direct3D, a new target is drawn over whole until a viewport is set.
    const uint32_t width = texture != 0 ? mTextures[texture].width : mPresent.width;
    const uint32_t height = texture != 0 ? mTextures[texture].height : mPresent.height;
    SetViewport(GraphicsViewport{0, 0, width, height, 0.0f, 1.0f});
    return TakeError();
}

int32_t GlGraphicsDriver::SetDepthStencilSurface(GraphicsHandle surface)
{
    // A surface of 0 is allowed and means drawing without depth.
    if (!mDeviceMade || (surface != 0 && mDepthSurfaces.count(surface) == 0))
        return GRAPHICS_INVALID_CALL;
    mDepthSurface = surface;
    BindTarget();
    return TakeError();
}

// Copies the back buffer, for texture 0, or a render-target texture into the caller's memory as
// 32-bit words 0xAARRGGBB, whatever format the target has. The caller's memory has to hold pitch
// bytes for each row. glReadPixels waits until the drawing before it is finished.
int32_t GlGraphicsDriver::GetRenderTargetData(GraphicsHandle texture, void* pixels, uint32_t pitch)
{
    if (!mDeviceMade || pixels == nullptr)
        return GRAPHICS_INVALID_CALL;
    uint32_t width = mPresent.width;
    uint32_t height = mPresent.height;
    uint32_t source = 0;
    if (texture == 0)
    {
        // A multisampled back buffer cannot be read directly, so its resolved copy is read
        // instead.
        source = ResolvedBackBuffer();
        glBindFramebuffer(GL_FRAMEBUFFER, source);
    }
    else
    {
        auto found = mTextures.find(texture);
        if (found == mTextures.end() || !found->second.renderTarget)
            return GRAPHICS_INVALID_CALL;
        width = found->second.width;
        height = found->second.height;
        glBindFramebuffer(GL_FRAMEBUFFER, mTextureFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, found->second.name, 0);
        // The depth surface last attached may have another sample count than this texture, which
        // would make the framebuffer incomplete and the read fail. It is taken off for the read,
        // and BindTarget puts the current one back.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts the row length in pixels of 4 bytes: a pitch of 4096 becomes 1024. That lets the
    // caller's rows be longer than the picture. It is set back to 0 afterwards so other reads use
    // their own width.
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(pitch / 4));
    // Rows come top first: the targets are kept that way.
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    BindTarget();
    return TakeError();
}

// Drawing ---------------------------------------------------------------------------------

int32_t GlGraphicsDriver::SetFVF(uint32_t vertexFormat)
{
    // A vertex format and a declaration replace each other.
    mVertexFormat = vertexFormat;
    mDeclaration = 0;
    return GRAPHICS_OK;
}

// Builds the mask the programs take, one bit for each of the four fixed-function units: textures
// on units 0 and 2 give 1 + 4 = 5. It asks GL itself, so the answer also holds after a bound
// texture was deleted.
uint32_t GlGraphicsDriver::BoundTextureUnits()
{
    uint32_t bound = 0;
    for (uint32_t unit = 0; unit < 4; ++unit)
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        GLint name = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        if (name != 0)
            bound |= 1u << unit;
    }
    glActiveTexture(GL_TEXTURE0);
    return bound;
}

// Points the attributes at the vertices and makes a program current. The vertex buffer has to be
// bound to GL_ARRAY_BUFFER beforehand, because each attribute pointer remembers the buffer bound
// at that moment. The base is a byte offset into it: 0 for DrawPrimitiveUP, the stream offset
// otherwise. A vertex shader takes the first branch; without one the vertex format decides.
int32_t GlGraphicsDriver::BindVertexInput(uint32_t stride, uintptr_t base)
{
    if (mVertexShader != 0)
    {
        // The engine's shaders read the vertices through the current declaration.
        if (!mShaderPrograms->BindAttributes(mDeclaration, stride, base) ||
            !mShaderPrograms->Use(mVertexShader, mPixelShader, mRenderStates, *mFixedFunction, BoundTextureUnits()))
            return GRAPHICS_INVALID_CALL;
        return GRAPHICS_OK;
    }
    const GlVertexLayout layout = GlLayoutOfVertexFormat(mVertexFormat);
    // Refuses a format that cannot be drawn, and a stride shorter than one vertex, with which
    // attributes would reach into the next vertex.
    if (layout.position < 0 || stride < static_cast<uint32_t>(layout.size))
        return GRAPHICS_INVALID_CALL;
    // The vertex array is shared, so attributes enabled by the last draw would still be on. One
    // that this layout lacks would then read from an old buffer or offset.
    for (GLuint attribute = 0; attribute < 16; ++attribute)
        glDisableVertexAttribArray(attribute);
    const auto at = [base](int32_t offset)
    { return reinterpret_cast<const void*>(base + static_cast<uintptr_t>(offset)); };
    const GLsizei step = static_cast<GLsizei>(stride);
    glEnableVertexAttribArray(GL_ATTRIBUTE_POSITION);
    glVertexAttribPointer(GL_ATTRIBUTE_POSITION, layout.positionFloats, GL_FLOAT, GL_FALSE, step,
                          at(layout.position));
    if (layout.diffuse >= 0)
    {
        glEnableVertexAttribArray(GL_ATTRIBUTE_DIFFUSE);
        // Colours are words 0xAARRGGBB, which lie in memory as blue, green, red, alpha. GL_BGRA
        // puts them in order for the shader, and GL_TRUE scales each byte to the range 0 to 1,
        // which GL requires with that order.
        glVertexAttribPointer(GL_ATTRIBUTE_DIFFUSE, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, step, at(layout.diffuse));
    }
    if (layout.specular >= 0)
    {
        glEnableVertexAttribArray(GL_ATTRIBUTE_SPECULAR);
        glVertexAttribPointer(GL_ATTRIBUTE_SPECULAR, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, step, at(layout.specular));
    }
    // A format may name up to eight texture sets but the programs read four, so the rest are
    // skipped. Two floats are read from each set.
    for (int32_t set = 0; set < std::min(layout.textureSets, 4); ++set)
    {
        glEnableVertexAttribArray(GL_ATTRIBUTE_TEXTURE0 + static_cast<GLuint>(set));
        glVertexAttribPointer(GL_ATTRIBUTE_TEXTURE0 + static_cast<GLuint>(set), 2, GL_FLOAT, GL_FALSE, step,
                              at(layout.texture[set]));
    }
    // Called at each draw, so changes to stage states, transforms or viewport since the last one
    // take effect here.
    mFixedFunction->Use(layout, mViewport, BoundTextureUnits());
    return GRAPHICS_OK;
}

// Draws from the caller's own memory by copying it into mStreamBuffer. The stream set by
// SetStreamSource stays as it is.
int32_t GlGraphicsDriver::DrawPrimitiveUP(uint32_t primitive, uint32_t count, const void* vertices, uint32_t stride)
{
    GLenum mode = GL_TRIANGLES;
    uint32_t vertexCount = 0;
    if (!mDeviceMade || vertices == nullptr || count == 0 || !GlPrimitive(primitive, count, &mode, &vertexCount))
        return GRAPHICS_INVALID_CALL;
    glBindVertexArray(mVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, mStreamBuffer);
    // Gives the buffer new storage each time, so GL need not wait for an earlier draw that still
    // reads the old contents. The size follows from the primitives: 2 listed triangles with a
    // stride of 24 copy 6 * 24 = 144 bytes.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount) * stride, vertices, GL_STREAM_DRAW);
    const int32_t bound = BindVertexInput(stride, 0);
    // The input is set up even when the draw itself is left out, so a bad format or a failing
    // shader is still reported.
    if (bound != GRAPHICS_OK || LeftOut())
        return bound;
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertexCount));
    return TakeError();
}

int32_t GlGraphicsDriver::SetStreamSource(uint32_t stream, GraphicsHandle buffer, uint32_t offset, uint32_t stride)
{
    if (!mDeviceMade)
        return GRAPHICS_INVALID_CALL;
    // Declarations read stream 0 only; vertices split over several streams are not drawn yet.
    if (stream != 0)
        return GRAPHICS_NOT_AVAILABLE;
    auto found = mBuffers.find(buffer);
    // Buffer 0 clears the stream. Otherwise it has to be a vertex buffer and the stride may not be
    // 0. The offset is not checked here; the draw calls test it along with the vertex range.
    if (buffer != 0 && (found == mBuffers.end() || found->second.target != GL_ARRAY_BUFFER || stride == 0))
        return GRAPHICS_INVALID_CALL;
    mStreamSource = buffer;
    mStreamOffset = offset;
    mStreamStride = stride;
    return GRAPHICS_OK;
}

int32_t GlGraphicsDriver::SetIndices(GraphicsHandle buffer)
{
    if (!mDeviceMade)
        return GRAPHICS_INVALID_CALL;
    auto found = mBuffers.find(buffer);
    // The target noted at creation keeps a vertex buffer from being used as indices, so indexBytes
    // holds a real index size at the draw.
    if (buffer != 0 && (found == mBuffers.end() || found->second.target != GL_ELEMENT_ARRAY_BUFFER))
        return GRAPHICS_INVALID_CALL;
    mIndices = buffer;
    return GRAPHICS_OK;
}

// Lets a draw see data written to a buffer that is still locked. The upload happens once for each
// buffer and frame; what is written later in the same frame goes out with the next frame's first
// draw or with the last unlock. An unlocked buffer is already up to date.
void GlGraphicsDriver::UploadWhileLocked(Buffer& buffer, uint32_t target)
{
    if (buffer.locks == 0 || buffer.uploadedFrame == mFrame)
        return;
    buffer.uploadedFrame = mFrame;
    glBindBuffer(target, buffer.name);
    glBufferSubData(target, buffer.lockOffset, buffer.lockBytes, buffer.shadow.data() + buffer.lockOffset);
}

// Prepares the current stream for BindVertexInput. Null means there is no device or no stream, so
// this one test covers both for the draw calls. The pointer lasts while the buffer stays in the
// map.
const GlGraphicsDriver::Buffer* GlGraphicsDriver::BindStream()
{
    auto found = mBuffers.find(mStreamSource);
    if (!mDeviceMade || found == mBuffers.end())
        return nullptr;
    glBindVertexArray(mVertexArray);
    UploadWhileLocked(found->second, GL_ARRAY_BUFFER);
    // Bound here in any case, because the upload above binds it only when it has something to
    // send.
    glBindBuffer(GL_ARRAY_BUFFER, found->second.name);
    return &found->second;
}

int32_t GlGraphicsDriver::DrawPrimitive(uint32_t primitive, uint32_t startVertex, uint32_t count)
{
    GLenum mode = GL_TRIANGLES;
    uint32_t vertexCount = 0;
    const Buffer* stream = BindStream();
    if (stream == nullptr || count == 0 || !GlPrimitive(primitive, count, &mode, &vertexCount))
        return GRAPHICS_INVALID_CALL;
    // The vertices drawn lie inside the buffer.
    const uint64_t end = mStreamOffset + (uint64_t{startVertex} + vertexCount) * mStreamStride;
    // With offset 64, start vertex 10, 6 vertices and a stride of 24, the end is 64 + 16 * 24 =
    // 448, and the buffer needs at least that many bytes. The sum is done in 64 bits so large
    // arguments cannot wrap.
    if (end > stream->shadow.size())
        return GRAPHICS_INVALID_CALL;
    const int32_t bound = BindVertexInput(mStreamStride, mStreamOffset);
    if (bound != GRAPHICS_OK || LeftOut())
        return bound;
    glDrawArrays(mode, static_cast<GLint>(startVertex), static_cast<GLsizei>(vertexCount));
    return TakeError();
}

int32_t GlGraphicsDriver::DrawIndexedPrimitive(uint32_t primitive, int32_t baseVertex, uint32_t minIndex,
                                               uint32_t vertices, uint32_t startIndex, uint32_t count)
{
    GLenum mode = GL_TRIANGLES;
    uint32_t indexCount = 0;
    const Buffer* stream = BindStream();
    auto indices = mBuffers.find(mIndices);
    if (stream == nullptr || indices == mBuffers.end() || count == 0 ||
        !GlPrimitive(primitive, count, &mode, &indexCount))
        return GRAPHICS_INVALID_CALL;
    // The indices read, and the vertex range the caller says they use, lie inside the buffers.
    const Buffer& index = indices->second;
    // Signed 64-bit, because the base vertex may be negative: a base of -4 with a lowest index of
    // 4 starts at vertex 0 and is valid, while a lowest index of 3 gives -1 and is refused.
    const int64_t first = int64_t{baseVertex} + minIndex;
    const int64_t end = int64_t{mStreamOffset} + (first + int64_t{vertices}) * mStreamStride;
    // Ten listed triangles from start index 30 read up to index 60, which takes 120 bytes with
    // 16-bit indices. The index values themselves are not looked at; the vertex test relies on the
    // lowest index and the count the caller gives.
    if ((uint64_t{startIndex} + indexCount) * index.indexBytes > index.shadow.size() || first < 0 ||
        end > static_cast<int64_t>(stream->shadow.size()))
        return GRAPHICS_INVALID_CALL;
    const int32_t bound = BindVertexInput(mStreamStride, mStreamOffset);
    if (bound != GRAPHICS_OK)
        return bound;
    // The element binding is the vertex array's.
    UploadWhileLocked(indices->second, GL_ELEMENT_ARRAY_BUFFER);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index.name);
    if (LeftOut())
        return TakeError();
    // With an element buffer bound, GL takes this pointer as a byte offset into it. The base
    // vertex goes to the draw call, so the attribute pointers stay at the stream offset.
    const auto at = reinterpret_cast<const void*>(static_cast<uintptr_t>(startIndex) * index.indexBytes);
    glDrawElementsBaseVertex(mode, static_cast<GLsizei>(indexCount),
                             index.indexBytes == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, at, baseVertex);
    return TakeError();
}

// Queries ---------------------------------------------------------------------------------

int32_t GlGraphicsDriver::CreateQuery(uint32_t type, GraphicsHandle* query)
{
    if (query == nullptr || !mDeviceMade)
        return GRAPHICS_INVALID_CALL;
    *query = 0;
    if (type != GQUERY_OCCLUSION)
        return GRAPHICS_NOT_AVAILABLE;
    GLuint name = 0;
    glGenQueries(1, &name);
    *query = NewHandle();
    mQueries[*query] = name;
    return TakeError();
}

// Begin wins when both flags are given. GL counts for one query of this kind at a time, so a begin
// has to be ended before the next one starts.
int32_t GlGraphicsDriver::IssueQuery(GraphicsHandle query, uint32_t flags)
{
    auto found = mQueries.find(query);
    if (found == mQueries.end())
        return GRAPHICS_INVALID_CALL;
    if ((flags & GISSUE_BEGIN) != 0)
    {
        glBeginQuery(GL_SAMPLES_PASSED, found->second);
        mQueryOpen = true;
    }
    else if ((flags & GISSUE_END) != 0)
    {
        // Ends whichever query is open on this target; GL takes no name here, and the handle
        // served only to check the call.
        glEndQuery(GL_SAMPLES_PASSED);
        mQueryOpen = false;
    }
    return TakeError();
}

// Does not wait: while the GPU is still busy it returns GRAPHICS_WAS_STILL_DRAWING and leaves the
// caller's value untouched. A caller that polls should ask for the flush, since otherwise the
// commands may not have been sent yet. The result counts samples, so a multisampled target can
// give more than its covered pixels.
int32_t GlGraphicsDriver::GetQueryData(GraphicsHandle query, uint32_t* data, bool flush)
{
    auto found = mQueries.find(query);
    if (found == mQueries.end() || data == nullptr)
        return GRAPHICS_INVALID_CALL;
    if (flush)
        glFlush();
    GLuint available = 0;
    glGetQueryObjectuiv(found->second, GL_QUERY_RESULT_AVAILABLE, &available);
    if (available == 0)
        return GRAPHICS_WAS_STILL_DRAWING;
    GLuint samples = 0;
    glGetQueryObjectuiv(found->second, GL_QUERY_RESULT, &samples);
    *data = samples;
    return TakeError();
}

// Declarations, shaders and constants ----------------------------------------------------

int32_t GlGraphicsDriver::CreateVertexDeclaration(const GraphicsVertexElement* elements,
                                                  GraphicsHandle* declaration)
{
    if (declaration == nullptr || elements == nullptr || !mDeviceMade)
        return GRAPHICS_INVALID_CALL;
    *declaration = NewHandle();
    // The declaration is kept under a handle drawn from the same source as buffers and textures,
    // and it ends with the device.
    mShaderPrograms->CreateDeclaration(*declaration, elements);
    return GRAPHICS_OK;
}

uint32_t GlGraphicsDriver::AddDeclarationReference(GraphicsHandle declaration)
{
    return mDeviceMade ? mShaderPrograms->AddDeclarationReference(declaration) : 0;
}

// Returns the references left. Only when that reaches 0 is the current declaration cleared; while
// others still hold it, it stays in use. Without a device there is nothing left to release.
uint32_t GlGraphicsDriver::ReleaseVertexDeclaration(GraphicsHandle declaration)
{
    if (!mDeviceMade)
        return 0;
    const uint32_t left = mShaderPrograms->ReleaseDeclaration(declaration);
    if (left == 0 && mDeclaration == declaration)
        mDeclaration = 0;
    return left;
}

// The count receives the full number even when fewer are copied: for 5 elements and a capacity of
// 3, three are written and the count is 5. A caller can pass no array first to learn the size.
int32_t GlGraphicsDriver::GetDeclarationElements(GraphicsHandle declaration, GraphicsVertexElement* elements,
                                                 uint32_t capacity, uint32_t* count)
{
    const std::vector<GraphicsVertexElement>* found =
        mDeviceMade ? mShaderPrograms->DeclarationElements(declaration) : nullptr;
    if (found == nullptr || count == nullptr)
        return GRAPHICS_INVALID_CALL;
    *count = static_cast<uint32_t>(found->size());
    if (elements != nullptr)
        std::copy_n(found->begin(), std::min(*count, capacity), elements);
    return GRAPHICS_OK;
}

int32_t GlGraphicsDriver::SetVertexDeclaration(GraphicsHandle declaration)
{
    if (!mDeviceMade || (declaration != 0 && !mShaderPrograms->HasDeclaration(declaration)))
        return GRAPHICS_INVALID_CALL;
    mDeclaration = declaration;
    // The counterpart of SetFVF: a declaration replaces the vertex format. Passing 0 clears the
    // declaration but leaves the format as it is.
    if (declaration != 0)
        mVertexFormat = 0;
    return GRAPHICS_OK;
}

int32_t GlGraphicsDriver::CompileShader(const char* text, uint32_t stage, uint32_t, char* log, uint32_t logSize)
{
    // The compile flags have no GL meaning.
    if (!mContext.MakeCurrent())
        return GRAPHICS_INVALID_CALL;
    // Only checks the text and fills the log, without making a shader object. It needs the context
    // but no device, so shaders can be compiled before CreateDevice.
    return GlShaderPrograms::Check(text, stage, log, logSize);
}

int32_t GlGraphicsDriver::CreateShader(uint32_t stage, const uint32_t* code, uint32_t words, GraphicsHandle* shader)
{
    if (shader == nullptr || !mDeviceMade)
        return GRAPHICS_INVALID_CALL;
    *shader = 0;
    // The handle is taken before the shader is made, because it is stored under that number. When
    // creation fails the number is simply not used, and the caller's handle stays 0.
    const GraphicsHandle handle = NewHandle();
    const int32_t result = mShaderPrograms->CreateShader(handle, stage, code, words);
    if (result == GRAPHICS_OK)
        *shader = handle;
    return result;
}

int32_t GlGraphicsDriver::CreateVertexShader(const uint32_t* code, uint32_t words, GraphicsHandle* shader)
{
    return CreateShader(GSHADER_VERTEX, code, words, shader);
}

int32_t GlGraphicsDriver::CreatePixelShader(const uint32_t* code, uint32_t words, GraphicsHandle* shader)
{
    return CreateShader(GSHADER_PIXEL, code, words, shader);
}

// Clears the released shader from the current pair. With no vertex shader left, the following
// draws use the fixed-function path.
uint32_t GlGraphicsDriver::ReleaseShader(GraphicsHandle shader)
{
    if (mDeviceMade && mShaderPrograms->ReleaseShader(shader))
    {
        if (mVertexShader == shader)
            mVertexShader = 0;
        if (mPixelShader == shader)
            mPixelShader = 0;
    }
    return 0;
}

// Checks that the handle belongs to a vertex shader, since both stages share one range of handles.
// Passing 0 returns drawing to the vertex format and the fixed-function programs. The program
// itself is chosen at the next draw.
int32_t GlGraphicsDriver::SetVertexShader(GraphicsHandle shader)
{
    if (!mDeviceMade || (shader != 0 && !mShaderPrograms->HasShader(shader, GSHADER_VERTEX)))
        return GRAPHICS_INVALID_CALL;
    mVertexShader = shader;
    return GRAPHICS_OK;
}

// With a vertex shader set, 0 here lets the fixed-function pixel stages colour what it outputs.
int32_t GlGraphicsDriver::SetPixelShader(GraphicsHandle shader)
{
    if (!mDeviceMade || (shader != 0 && !mShaderPrograms->HasShader(shader, GSHADER_PIXEL)))
        return GRAPHICS_INVALID_CALL;
    mPixelShader = shader;
    return GRAPHICS_OK;
}

// Selects the program for the current shaders as a draw would, with the same states and textures,
// but sets up no vertices and draws nothing. A caller can thus find a link error early and read
// its text. False without a device, in which case the text is not filled in.
bool GlGraphicsDriver::LinkCurrentShaders(std::string* error)
{
    return mDeviceMade && mShaderPrograms->Use(mVertexShader, mPixelShader, mRenderStates, *mFixedFunction,
                                               BoundTextureUnits(), error);
}

// The constant setters hand their values to mShaderPrograms and return its result. It exists only
// while there is a device, hence the test in each of them.
int32_t GlGraphicsDriver::SetVertexShaderConstantF(uint32_t first, const float* values, uint32_t count)
{
    return mDeviceMade ? mShaderPrograms->SetVertexConstants(first, values, count) : GRAPHICS_INVALID_CALL;
}

int32_t GlGraphicsDriver::SetVertexShaderConstantI(uint32_t first, const int32_t* values, uint32_t count)
{
    return mDeviceMade ? mShaderPrograms->SetVertexIntegers(first, values, count) : GRAPHICS_INVALID_CALL;
}

int32_t GlGraphicsDriver::SetPixelShaderConstantF(uint32_t first, const float* values, uint32_t count)
{
    return mDeviceMade ? mShaderPrograms->SetPixelConstants(first, values, count) : GRAPHICS_INVALID_CALL;
}

} // namespace platform
