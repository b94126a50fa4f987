// The OpenGL 3.3 core graphics driver (entry points through libepoxy) on a GlContext. Each
// frame draws into a framebuffer object standing for the back buffer (its size, format and
// samples); Present resolves it and, with a window, blits it to the window and swaps.
// Images are kept as the platform lays them out, top row first: every target is drawn with
// the window origin at its top-left corner (clip control), so render-target textures read
// with v = 0 at the top like loaded ones; programs hand over GL's clip-space depth (-1 .. 1).
// Fixed-function vertex formats draw through the driver's own programs (GlFixedFunction).
// GL never loses the device; its out-of-memory error answers as out of video memory.
#pragma once

#include "platform/GlContext.h"
#include "platform/GraphicsDriver.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform
{

class GlFixedFunction;
class GlShaderPrograms;

class GlGraphicsDriver : public GraphicsDriver
{
public:
    // The context stays the caller's and must outlive the driver.
    explicit GlGraphicsDriver(GlContext& context);
    ~GlGraphicsDriver() override;

    // "<display> (<GL renderer>)" for an adapter.
    std::string AdapterName(uint32_t adapter);

    int32_t BeginScene() override;
    int32_t EndScene() override;
    int32_t TestCooperativeLevel() override;
    uint32_t GetAvailableTextureMem() override;
    int32_t SetRenderState(uint32_t state, uint32_t value) override;
    int32_t SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) override;
    int32_t SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) override;
    int32_t SetTexture(uint32_t stage, const void* texture) override;
    int32_t CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t vertexFormat, uint32_t pool,
                               GraphicsHandle* buffer) override;
    int32_t CreateIndexBuffer(uint32_t bytes, uint32_t usage, uint32_t format, uint32_t pool,
                              GraphicsHandle* buffer) override;
    int32_t LockVertexBuffer(GraphicsHandle buffer, uint32_t offset, uint32_t bytes, void** data,
                             uint32_t flags) override;
    int32_t UnlockVertexBuffer(GraphicsHandle buffer) override;
    int32_t LockIndexBuffer(GraphicsHandle buffer, uint32_t offset, uint32_t bytes, void** data,
                            uint32_t flags) override;
    int32_t UnlockIndexBuffer(GraphicsHandle buffer) override;
    uint32_t ReleaseBuffer(GraphicsHandle buffer) override;

    uint32_t GetAdapterCount() override;
    int32_t GetAdapterIdentifier(uint32_t adapter, GraphicsAdapterIdentifier* identifier) override;
    int32_t GetDeviceCaps(uint32_t adapter, GraphicsCaps* caps) override;
    int32_t CheckDeviceType(uint32_t adapter, uint32_t displayFormat, uint32_t backBufferFormat,
                            bool windowed) override;
    int32_t CheckDeviceFormat(uint32_t adapter, uint32_t displayFormat, uint32_t usage, uint32_t resourceType,
                              uint32_t format) override;
    int32_t CheckDeviceMultiSampleType(uint32_t adapter, uint32_t format, bool windowed, uint32_t samples,
                                       uint32_t* qualityLevels) override;
    int32_t CheckDepthStencilMatch(uint32_t adapter, uint32_t displayFormat, uint32_t renderTargetFormat,
                                   uint32_t depthFormat) override;
    uint32_t GetAdapterModeCount(uint32_t adapter, uint32_t format) override;
    int32_t EnumAdapterModes(uint32_t adapter, uint32_t format, uint32_t index, GraphicsDisplayMode* mode) override;
    int32_t GetAdapterDisplayMode(uint32_t adapter, GraphicsDisplayMode* mode) override;
    int32_t CreateDevice(uint32_t adapter, const GraphicsPresentParams& params) override;
    void ReleaseDevice() override;
    int32_t Present() override;
    // Waits until everything asked of the driver so far is drawn, as a present on a window
    // waits for the frame: a measure of a frame's whole cost ends its frames so.
    void WaitForDrawing();
    void HoldScreen(bool held) override { mScreenHeld = held; }
    int32_t Clear(const GraphicsRect* rect, uint32_t flags, uint32_t colour, float z, uint32_t stencil) override;
    int32_t SetViewport(const GraphicsViewport& viewport) override;
    int32_t SetTransform(uint32_t state, const float* matrix) override;
    int32_t SetGammaRamp(const uint16_t* ramp) override;
    int32_t CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                          uint32_t pool, GraphicsHandle* texture) override;
    int32_t LockTexture(GraphicsHandle texture, uint32_t level, void** data, uint32_t* pitch,
                        uint32_t flags) override;
    int32_t UnlockTexture(GraphicsHandle texture, uint32_t level) override;
    int32_t CreateDepthStencilSurface(uint32_t width, uint32_t height, uint32_t format, uint32_t samples,
                                      uint32_t quality, GraphicsHandle* surface) override;
    uint32_t ReleaseResource(GraphicsHandle resource) override;
    int32_t SetRenderTarget(GraphicsHandle texture) override;
    int32_t SetDepthStencilSurface(GraphicsHandle surface) override;
    int32_t GetRenderTargetData(GraphicsHandle texture, void* pixels, uint32_t pitch) override;
    int32_t SetFVF(uint32_t vertexFormat) override;
    int32_t DrawPrimitiveUP(uint32_t primitive, uint32_t count, const void* vertices, uint32_t stride) override;
    int32_t SetStreamSource(uint32_t stream, GraphicsHandle buffer, uint32_t offset, uint32_t stride) override;
    int32_t SetIndices(GraphicsHandle buffer) override;
    int32_t DrawPrimitive(uint32_t primitive, uint32_t startVertex, uint32_t count) override;
    int32_t DrawIndexedPrimitive(uint32_t primitive, int32_t baseVertex, uint32_t minIndex, uint32_t vertices,
                                 uint32_t startIndex, uint32_t count) override;
    int32_t CreateQuery(uint32_t type, GraphicsHandle* query) override;
    int32_t IssueQuery(GraphicsHandle query, uint32_t flags) override;
    int32_t GetQueryData(GraphicsHandle query, uint32_t* data, bool flush) override;
    int32_t CreateVertexDeclaration(const GraphicsVertexElement* elements, GraphicsHandle* declaration) override;
    uint32_t AddDeclarationReference(GraphicsHandle declaration) override;
    uint32_t ReleaseVertexDeclaration(GraphicsHandle declaration) override;
    int32_t GetDeclarationElements(GraphicsHandle declaration, GraphicsVertexElement* elements, uint32_t capacity,
                                   uint32_t* count) override;
    int32_t SetVertexDeclaration(GraphicsHandle declaration) override;
    int32_t CompileShader(const char* text, uint32_t stage, uint32_t flags, char* log, uint32_t logSize) override;
    int32_t CreateVertexShader(const uint32_t* code, uint32_t words, GraphicsHandle* shader) override;
    int32_t CreatePixelShader(const uint32_t* code, uint32_t words, GraphicsHandle* shader) override;
    uint32_t ReleaseShader(GraphicsHandle shader) override;
    int32_t SetVertexShader(GraphicsHandle shader) override;
    int32_t SetPixelShader(GraphicsHandle shader) override;
    int32_t SetVertexShaderConstantF(uint32_t first, const float* values, uint32_t count) override;
    int32_t SetVertexShaderConstantI(uint32_t first, const int32_t* values, uint32_t count) override;
    int32_t SetPixelShaderConstantF(uint32_t first, const float* values, uint32_t count) override;

    // Links the current vertex and pixel shader pair as a draw would; false with the linker's
    // log in *error when they do not link.
    bool LinkCurrentShaders(std::string* error);

private:
    // A clear or draw that HoldScreen leaves out: one into the held back buffer outside a query.
    bool LeftOut() const { return mScreenHeld && mRenderTarget == 0 && !mQueryOpen; }
    struct Buffer
    {
        uint32_t name = 0;
        uint32_t target = 0;
        std::vector<uint8_t> shadow;
        uint32_t lockOffset = 0;
        uint32_t lockBytes = 0;
        int32_t locks = 0;
        // Bytes an index, for index buffers.
        uint32_t indexBytes = 2;
        // The frame whose draws last saw the locked range uploaded.
        uint64_t uploadedFrame = 0;
    };
    struct Texture
    {
        uint32_t name = 0;
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t levels = 1;
        uint32_t format = 0;
        bool renderTarget = false;
        // The pixels of locked levels, kept between locks.
        std::map<uint32_t, std::vector<uint8_t>> shadows;
    };
    struct DepthSurface
    {
        uint32_t name = 0;
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t samples = 0;
    };

    GraphicsHandle NewHandle() { return mNextHandle++; }
    // GL's pending error as a result code.
    int32_t TakeError();
    // Binds the framebuffer of the current target with the current depth surface.
    void BindTarget();
    // The back buffer's pixels resolved into a single-sample framebuffer; its name.
    uint32_t ResolvedBackBuffer();
    void ReleaseBackBuffer();
    void ApplyRenderState(uint32_t state, uint32_t value);
    int32_t LockBuffer(GraphicsHandle handle, uint32_t offset, uint32_t bytes, void** data);
    int32_t UnlockBuffer(GraphicsHandle handle);
    int32_t CreateShader(uint32_t stage, const uint32_t* code, uint32_t words, GraphicsHandle* shader);
    // The texture units with a texture bound, one bit each.
    uint32_t BoundTextureUnits();
    // Points the vertex inputs at the bound array buffer (vertices of stride bytes from byte
    // base) and makes the program current: the vertex shader's through the declaration, else
    // the fixed-function one of the vertex format.
    int32_t BindVertexInput(uint32_t stride, uintptr_t base);
    // The bound stream 0's buffer, bound as the array buffer; null without one.
    const Buffer* BindStream();
    // A buffer drawn from while it is locked (the engine keeps its pools of moving meshes
    // locked and writes into them between frames) has its locked range uploaded before the
    // frame's first draw from it, as the platform draws from the memory the lock handed out.
    void UploadWhileLocked(Buffer& buffer, uint32_t target);

    GlContext& mContext;
    std::string mRenderer;
    std::unique_ptr<GlFixedFunction> mFixedFunction;
    std::unique_ptr<GlShaderPrograms> mShaderPrograms;
    GraphicsHandle mNextHandle = 1;
    std::map<GraphicsHandle, Buffer> mBuffers;
    std::map<GraphicsHandle, Texture> mTextures;
    std::map<GraphicsHandle, DepthSurface> mDepthSurfaces;
    std::map<GraphicsHandle, uint32_t> mQueries;

    bool mDeviceMade = false;
    // Counts the frames presented, from 1.
    uint64_t mFrame = 1;
    GraphicsPresentParams mPresent;
    uint32_t mBackFramebuffer = 0;
    uint32_t mBackColour = 0;
    uint32_t mResolveFramebuffer = 0;
    uint32_t mResolveColour = 0;
    uint32_t mTextureFramebuffer = 0;
    GraphicsHandle mRenderTarget = 0;
    GraphicsHandle mDepthSurface = 0;
    // HoldScreen's state, and an occlusion query between its begin and end.
    bool mScreenHeld = false;
    bool mQueryOpen = false;
    std::array<uint32_t, 8> mSamplers{};
    uint32_t mVertexArray = 0;
    uint32_t mStreamBuffer = 0;
    // Stream 0 and the index buffer set for drawing from buffers.
    GraphicsHandle mStreamSource = 0;
    uint32_t mStreamOffset = 0;
    uint32_t mStreamStride = 0;
    GraphicsHandle mIndices = 0;
    uint32_t mVertexFormat = 0;
    GraphicsHandle mDeclaration = 0;
    GraphicsHandle mVertexShader = 0;
    GraphicsHandle mPixelShader = 0;
    uint32_t mRenderStates[GRAPHICS_RENDER_STATES] = {};
    GraphicsViewport mViewport;
};

} // namespace platform
