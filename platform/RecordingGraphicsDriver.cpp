#include "platform/RecordingGraphicsDriver.h"

namespace platform
{

void RecordingGraphicsDriver::Answer(const std::string& call, std::initializer_list<int32_t> results)
{
    std::deque<int32_t>& queue = mAnswers[call];
    queue.insert(queue.end(), results.begin(), results.end());
}

void RecordingGraphicsDriver::Clear()
{
    mCalls.clear();
}

std::vector<uint8_t>* RecordingGraphicsDriver::BufferMemory(GraphicsHandle buffer)
{
    auto found = mBuffers.find(buffer);
    return found != mBuffers.end() ? &found->second : nullptr;
}

int32_t RecordingGraphicsDriver::Call(const char* name, std::initializer_list<uint32_t> arguments)
{
    ++callCount;
    if (recording)
    {
        std::string call = std::string(name) + "(";
        bool first = true;
        for (uint32_t argument : arguments)
        {
            if (!first)
                call += ',';
            call += std::to_string(argument);
            first = false;
        }
        mCalls.push_back(call + ")");
    }
    if (mAnswers.empty())
        return GRAPHICS_OK;
    auto found = mAnswers.find(name);
    if (found == mAnswers.end() || found->second.empty())
        return GRAPHICS_OK;
    const int32_t result = found->second.front();
    found->second.pop_front();
    return result;
}

int32_t RecordingGraphicsDriver::BeginScene()
{
    return Call("BeginScene", {});
}

int32_t RecordingGraphicsDriver::EndScene()
{
    return Call("EndScene", {});
}

int32_t RecordingGraphicsDriver::TestCooperativeLevel()
{
    Call("TestCooperativeLevel", {});
    return cooperativeLevel;
}

uint32_t RecordingGraphicsDriver::GetAvailableTextureMem()
{
    Call("GetAvailableTextureMem", {});
    return availableTextureMemory;
}

int32_t RecordingGraphicsDriver::SetRenderState(uint32_t state, uint32_t value)
{
    return Call("SetRenderState", {state, value});
}

int32_t RecordingGraphicsDriver::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value)
{
    return Call("SetTextureStageState", {stage, type, value});
}

int32_t RecordingGraphicsDriver::SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value)
{
    return Call("SetSamplerState", {sampler, type, value});
}

int32_t RecordingGraphicsDriver::SetTexture(uint32_t stage, const void* texture)
{
    return Call("SetTexture", {stage, texture != nullptr ? 1u : 0u});
}

int32_t RecordingGraphicsDriver::CreateBuffer(const char* name, uint32_t bytes, uint32_t usage, uint32_t format,
                                              uint32_t pool, GraphicsHandle* buffer)
{
    const int32_t result = Call(name, {bytes, usage, format, pool});
    if (buffer == nullptr)
        return GRAPHICS_INVALID_CALL;
    *buffer = 0;
    if (result != GRAPHICS_OK)
        return result;
    *buffer = mNextHandle++;
    mBuffers[*buffer].assign(bytes, 0);
    return GRAPHICS_OK;
}

int32_t RecordingGraphicsDriver::CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t vertexFormat,
                                                    uint32_t pool, GraphicsHandle* buffer)
{
    return CreateBuffer("CreateVertexBuffer", bytes, usage, vertexFormat, pool, buffer);
}

int32_t RecordingGraphicsDriver::CreateIndexBuffer(uint32_t bytes, uint32_t usage, uint32_t format, uint32_t pool,
                                                   GraphicsHandle* buffer)
{
    return CreateBuffer("CreateIndexBuffer", bytes, usage, format, pool, buffer);
}

int32_t RecordingGraphicsDriver::LockBuffer(const char* name, GraphicsHandle buffer, uint32_t offset,
                                            uint32_t bytes, void** data, uint32_t flags)
{
    const int32_t result = Call(name, {buffer, offset, bytes, flags});
    auto found = mBuffers.find(buffer);
    if (data == nullptr || found == mBuffers.end() || offset > found->second.size() ||
        bytes > found->second.size() - offset)
        return GRAPHICS_INVALID_CALL;
    if (result != GRAPHICS_OK)
        return result;
    *data = found->second.data() + offset;
    return GRAPHICS_OK;
}

int32_t RecordingGraphicsDriver::LockVertexBuffer(GraphicsHandle buffer, uint32_t offset, uint32_t bytes,
                                                  void** data, uint32_t flags)
{
    return LockBuffer("LockVertexBuffer", buffer, offset, bytes, data, flags);
}

int32_t RecordingGraphicsDriver::UnlockVertexBuffer(GraphicsHandle buffer)
{
    return Call("UnlockVertexBuffer", {buffer});
}

int32_t RecordingGraphicsDriver::LockIndexBuffer(GraphicsHandle buffer, uint32_t offset, uint32_t bytes,
                                                 void** data, uint32_t flags)
{
    return LockBuffer("LockIndexBuffer", buffer, offset, bytes, data, flags);
}

int32_t RecordingGraphicsDriver::UnlockIndexBuffer(GraphicsHandle buffer)
{
    return Call("UnlockIndexBuffer", {buffer});
}

uint32_t RecordingGraphicsDriver::ReleaseBuffer(GraphicsHandle buffer)
{
    Call("ReleaseBuffer", {buffer});
    mBuffers.erase(buffer);
    return referencesAfterRelease;
}

} // namespace platform
