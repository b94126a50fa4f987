// A graphics driver for tests: it records every call with its arguments, in order, as
// "Name(argument,...)", and answers what the test sets: per call name a queue of results
// (GRAPHICS_OK once it is empty), the cooperative level, the free texture memory and the
// references a released buffer keeps. Its buffers are memory of its own, which locks hand out.
// With recording off it only counts calls and allocates nothing.
#pragma once

#include "platform/GraphicsDriver.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace platform
{

class RecordingGraphicsDriver : public GraphicsDriver
{
public:
    // Queues results for the next calls of that name.
    void Answer(const std::string& call, std::initializer_list<int32_t> results);
    // The calls since the last Clear.
    const std::vector<std::string>& Calls() const { return mCalls; }
    void Clear();
    // The memory of a live buffer, null for an unknown handle.
    std::vector<uint8_t>* BufferMemory(GraphicsHandle buffer);
    // Buffers created and not released.
    size_t LiveBuffers() const { return mBuffers.size(); }

    bool recording = true;
    // Calls made, recorded or not.
    int64_t callCount = 0;
    int32_t cooperativeLevel = GRAPHICS_OK;
    uint32_t availableTextureMemory = 0;
    uint32_t referencesAfterRelease = 0;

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
    GraphicsHandle mNextHandle = 1;
};

} // namespace platform
