// A graphics driver for tests: it records every call with its arguments, in order, as
// "Name(argument,...)", and answers what the test sets: per call name a queue of results
// (GRAPHICS_OK once it is empty), the cooperative level, the free texture memory and the
// references a released buffer keeps. Its buffers are memory of its own, which locks hand out.
// With recording off it only counts calls and allocates nothing. Its adapters are a table the
// test fills: each check answers from the adapter's sets, unknown adapters answer
// GRAPHICS_INVALID_CALL.
#pragma once

#include "platform/GraphicsDriver.h"

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace platform
{

// One adapter of the table.
struct RecordedAdapter
{
    GraphicsAdapterIdentifier identifier;
    GraphicsCaps caps;
    int32_t capsResult = GRAPHICS_OK;
    // (display format, back-buffer format, windowed) that CheckDeviceType accepts.
    std::set<std::tuple<uint32_t, uint32_t, bool>> deviceTypes;
    // (display format or GFMT_UNKNOWN for any, usage, format) that CheckDeviceFormat accepts;
    // depth formats with GUSAGE_DEPTHSTENCIL also pass CheckDepthStencilMatch.
    std::set<std::tuple<uint32_t, uint32_t, uint32_t>> formats;
    // Per format: bit n set for each maskable sample count n, and the non-maskable quality
    // levels (a format missing from the map has none).
    std::map<uint32_t, uint32_t> maskableSamples;
    std::map<uint32_t, uint32_t> qualityLevels;
    // The display modes, each with its format, in the order EnumAdapterModes lists them.
    std::vector<GraphicsDisplayMode> modes;
    GraphicsDisplayMode desktop;
    int32_t desktopResult = GRAPHICS_OK;
};

class RecordingGraphicsDriver : public GraphicsDriver
{
public:
    std::vector<RecordedAdapter> adapters;

    // Queues results for the next calls of that name.
    void Answer(const std::string& call, std::initializer_list<int32_t> results);
    // The calls since the last Clear.
    const std::vector<std::string>& Calls() const { return mCalls; }
    // The calls of the given names since the last Clear, in order.
    std::vector<std::string> CallsNamed(std::initializer_list<const char*> names) const;
    void Clear();
    // The memory of a live buffer, null for an unknown handle.
    std::vector<uint8_t>* BufferMemory(GraphicsHandle buffer);
    // Buffers created and not released.
    size_t LiveBuffers() const { return mBuffers.size(); }
    // Declarations and shaders created and not released (a declaration counts once however
    // many references it holds).
    size_t LiveDeclarations() const { return mDeclarations.size(); }
    size_t LiveShaders() const { return mShaders.size(); }
    // The code a live shader was created from, as text; empty for an unknown handle.
    std::string ShaderText(GraphicsHandle shader) const;

    bool recording = true;
    // Calls made, recorded or not.
    int64_t callCount = 0;
    int32_t cooperativeLevel = GRAPHICS_OK;
    uint32_t availableTextureMemory = 0;
    uint32_t referencesAfterRelease = 0;
    // What CompileShader writes to its log when it answers a failure.
    std::string compileLog = "compile failed";
    // The text of the last CompileShader call.
    std::string lastShaderText;
    // The values the constant calls set: 256 vertex, 32 pixel and 16 integer registers of 4.
    float vertexRegisters[256][4] = {};
    float pixelRegisters[32][4] = {};
    int32_t integerRegisters[16][4] = {};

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
    int32_t Reset(const GraphicsPresentParams& params) override;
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

    // Live textures, depth surfaces and queries.
    size_t LiveResources() const { return mResources.size(); }
    // The present parameters of the last CreateDevice.
    GraphicsPresentParams presentParams;

private:
    // Records the call (when recording) and answers its next queued result.
    int32_t Call(const char* name, std::initializer_list<uint32_t> arguments);
    int32_t CreateBuffer(const char* name, uint32_t bytes, uint32_t usage, uint32_t format, uint32_t pool,
                         GraphicsHandle* buffer);
    int32_t LockBuffer(const char* name, GraphicsHandle buffer, uint32_t offset, uint32_t bytes, void** data,
                       uint32_t flags);

    std::vector<std::string> mCalls;
    std::map<std::string, std::deque<int32_t>> mAnswers;
    std::map<GraphicsHandle, std::vector<uint8_t>> mBuffers;
    // A texture's levels (row pitch and bytes each); depth surfaces and queries have none.
    struct Resource
    {
        std::vector<uint32_t> pitches;
        std::vector<std::vector<uint8_t>> levels;
    };
    std::map<GraphicsHandle, Resource> mResources;
    // The adapter of a call, null when it is not in the table.
    const RecordedAdapter* Adapter(uint32_t adapter) const;
    int32_t CreateShader(const char* name, const uint32_t* code, uint32_t words, GraphicsHandle* shader);

    struct RecordedDeclaration
    {
        std::vector<GraphicsVertexElement> elements;
        uint32_t references = 1;
    };
    std::map<GraphicsHandle, RecordedDeclaration> mDeclarations;
    std::map<GraphicsHandle, std::string> mShaders;
    GraphicsHandle mNextHandle = 1;
};

} // namespace platform
