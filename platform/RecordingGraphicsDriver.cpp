/*
 * Implements a graphics driver that draws nothing: it counts the calls made to it, notes them as
 * text and returns results queued beforehand by call name. The driver methods go through Call
 * before they check their arguments, so a refused call is recorded too and uses up a queued
 * result. Buffers, textures, surfaces, queries, declarations and shaders get handles from one
 * shared counter and live in maps until released. Buffers have memory that can be locked, and so
 * do textures created while recording is on. Questions about adapters are answered from the
 * adapters list, which the owner fills.
 */
#include "platform/RecordingGraphicsDriver.h"

#include <algorithm>
#include <cstring>

namespace platform
{

// Results are handed out one per call, in order, after those already queued. Two results queued
// for "Present" answer the next two Present calls, and the third gets GRAPHICS_OK again.
void RecordingGraphicsDriver::Answer(const std::string& call, std::initializer_list<int32_t> results)
{
    std::deque<int32_t>& queue = mAnswers[call];
    queue.insert(queue.end(), results.begin(), results.end());
}

// Drops only the recorded texts. Queued results, callCount and the created objects stay as they
// are.
void RecordingGraphicsDriver::Clear()
{
    mCalls.clear();
}

// Returns the recorded calls that have one of the names, in the order they were made.
std::vector<std::string> RecordingGraphicsDriver::CallsNamed(std::initializer_list<const char*> names) const
{
    std::vector<std::string> kept;
    for (const std::string& call : mCalls)
    {
        for (const char* name : names)
        {
            // The bracket belongs to the match: without it "SetTexture" would also pick up
            // "SetTextureStageState(". A name listed twice keeps its calls twice.
            if (call.rfind(std::string(name) + "(", 0) == 0)
                kept.push_back(call);
        }
    }
    return kept;
}

// Gives the stored bytes themselves, not a copy, so the pointer must not be used after
// ReleaseBuffer has erased the buffer. Null for a handle that is not a live vertex or index
// buffer.
std::vector<uint8_t>* RecordingGraphicsDriver::BufferMemory(GraphicsHandle buffer)
{
    auto found = mBuffers.find(buffer);
    return found != mBuffers.end() ? &found->second : nullptr;
}

// Records a call and picks its result. Call("SetTexture", {0, 1}) is kept as "SetTexture(0,1)",
// with all arguments written as unsigned decimals.
int32_t RecordingGraphicsDriver::Call(const char* name, std::initializer_list<uint32_t> arguments)
{
    // Counted even while recording is off, so this can be larger than the number of recorded
    // texts.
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
    // Spares the lookup by name as long as nothing was ever queued.
    if (mAnswers.empty())
        return GRAPHICS_OK;
    auto found = mAnswers.find(name);
    // A used-up queue stays in the map, so an empty one must be caught here as well: front() on an
    // empty deque is undefined.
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
    // The result of Call is dropped, so a result queued under this name is used up without effect;
    // cooperativeLevel alone decides the answer.
    Call("TestCooperativeLevel", {});
    return cooperativeLevel;
}

uint32_t RecordingGraphicsDriver::GetAvailableTextureMem()
{
    // As in TestCooperativeLevel, a queued result has no influence; the answer is the
    // availableTextureMemory field.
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
    // Only whether there is a texture is recorded. An address would change from run to run and
    // make the texts impossible to compare.
    return Call("SetTexture", {stage, texture != nullptr ? 1u : 0u});
}

// Shared by vertex and index buffers, which differ only in the name recorded. Usage, format and
// pool are recorded but have no effect on the memory. On a queued failure the caller's handle is 0
// and no buffer exists.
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
    // The memory starts as zeros, so bytes nobody wrote read as 0 through BufferMemory.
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

// Hands out a pointer straight into the stored bytes, so what the caller writes is visible through
// BufferMemory at once, even before the unlock. The flags are recorded and otherwise ignored.
int32_t RecordingGraphicsDriver::LockBuffer(const char* name, GraphicsHandle buffer, uint32_t offset,
                                            uint32_t bytes, void** data, uint32_t flags)
{
    const int32_t result = Call(name, {buffer, offset, bytes, flags});
    auto found = mBuffers.find(buffer);
    // The range is tested by subtraction because offset + bytes could wrap in 32 bits. In a buffer
    // of 100 bytes, offset 60 with 50 bytes is refused, as 50 is more than the 40 left. The offset
    // must be tested first, or the subtraction itself would wrap.
    if (data == nullptr || found == mBuffers.end() || offset > found->second.size() ||
        bytes > found->second.size() - offset)
        return GRAPHICS_INVALID_CALL;
    // Comes after the argument checks, so a bad range gives GRAPHICS_INVALID_CALL whatever result
    // was queued.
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
    // Just recorded: no state is kept about locks, so an unlock without a lock is accepted too.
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

// The memory goes at the first release, whatever count is returned: referencesAfterRelease is a
// value set from outside, not a real count. Pointers from LockBuffer and BufferMemory end here. An
// unknown handle is only recorded.
uint32_t RecordingGraphicsDriver::ReleaseBuffer(GraphicsHandle buffer)
{
    Call("ReleaseBuffer", {buffer});
    mBuffers.erase(buffer);
    return referencesAfterRelease;
}

// Null for an index past the list, which callers turn into GRAPHICS_INVALID_CALL or a count of 0.
// The pointer leads into the adapters vector, so it must not be kept while that list changes.
const RecordedAdapter* RecordingGraphicsDriver::Adapter(uint32_t adapter) const
{
    return adapter < adapters.size() ? &adapters[adapter] : nullptr;
}

uint32_t RecordingGraphicsDriver::GetAdapterCount()
{
    Call("GetAdapterCount", {});
    return static_cast<uint32_t>(adapters.size());
}

// The identifier is filled in even when the queued result is a failure, so the caller sees both.
int32_t RecordingGraphicsDriver::GetAdapterIdentifier(uint32_t adapter, GraphicsAdapterIdentifier* identifier)
{
    const int32_t result = Call("GetAdapterIdentifier", {adapter});
    const RecordedAdapter* found = Adapter(adapter);
    if (found == nullptr || identifier == nullptr)
        return GRAPHICS_INVALID_CALL;
    *identifier = found->identifier;
    return result;
}

int32_t RecordingGraphicsDriver::GetDeviceCaps(uint32_t adapter, GraphicsCaps* caps)
{
    const int32_t result = Call("GetDeviceCaps", {adapter});
    const RecordedAdapter* found = Adapter(adapter);
    if (found == nullptr || caps == nullptr)
        return GRAPHICS_INVALID_CALL;
    // There are two ways to fail: capsResult fails each time for this adapter and leaves caps
    // untouched, while a queued result fails one call and comes back after caps is filled.
    if (found->capsResult != GRAPHICS_OK)
        return found->capsResult;
    *caps = found->caps;
    return result;
}

int32_t RecordingGraphicsDriver::CheckDeviceType(uint32_t adapter, uint32_t displayFormat, uint32_t backBufferFormat,
                                                 bool windowed)
{
    const int32_t result = Call("CheckDeviceType", {adapter, displayFormat, backBufferFormat, windowed ? 1u : 0u});
    const RecordedAdapter* found = Adapter(adapter);
    if (found == nullptr)
        return GRAPHICS_INVALID_CALL;
    // Only the exact combination of both formats and the windowed flag counts; what is not listed
    // is unavailable. A listed one can still be refused by a queued result.
    if (found->deviceTypes.count({displayFormat, backBufferFormat, windowed}) == 0)
        return GRAPHICS_NOT_AVAILABLE;
    return result;
}

int32_t RecordingGraphicsDriver::CheckDeviceFormat(uint32_t adapter, uint32_t displayFormat, uint32_t usage,
                                                   uint32_t resourceType, uint32_t format)
{
    const int32_t result = Call("CheckDeviceFormat", {adapter, displayFormat, usage, resourceType, format});
    const RecordedAdapter* found = Adapter(adapter);
    if (found == nullptr)
        return GRAPHICS_INVALID_CALL;
    // An entry listed under GFMT_UNKNOWN holds for all display formats, so a format need not be
    // repeated for each of them. The resource type is recorded but not compared.
    if (found->formats.count({displayFormat, usage, format}) == 0 &&
        found->formats.count({GFMT_UNKNOWN, usage, format}) == 0)
        return GRAPHICS_NOT_AVAILABLE;
    return result;
}

// Sample count 0 is accepted with one quality level, 1 is looked up in qualityLevels, and higher
// counts are looked up in a bit mask for the format. The windowed flag is only recorded.
int32_t RecordingGraphicsDriver::CheckDeviceMultiSampleType(uint32_t adapter, uint32_t format, bool windowed,
                                                            uint32_t samples, uint32_t* qualityLevels)
{
    const int32_t result = Call("CheckDeviceMultiSampleType", {adapter, format, windowed ? 1u : 0u, samples});
    const RecordedAdapter* found = Adapter(adapter);
    if (found == nullptr)
        return GRAPHICS_INVALID_CALL;
    uint32_t levels = 1;
    if (samples == 1)
    {
        auto quality = found->qualityLevels.find(format);
        if (quality == found->qualityLevels.end())
            return GRAPHICS_NOT_AVAILABLE;
        levels = quality->second;
    }
    else if (samples > 1)
    {
        auto counts = found->maskableSamples.find(format);
        // Bit n of the mask stands for n samples: a mask of 0x14 has bits 2 and 4 set and so
        // allows 2 and 4 samples. Counts above 31 are turned away first, because shifting a 32-bit
        // value that far is undefined.
        if (counts == found->maskableSamples.end() || samples > 31 || (counts->second & (1u << samples)) == 0)
            return GRAPHICS_NOT_AVAILABLE;
    }
    // Reached only for a supported count, so qualityLevels keeps its old value when the answer is
    // GRAPHICS_NOT_AVAILABLE.
    if (qualityLevels != nullptr)
        *qualityLevels = levels;
    return result;
}

int32_t RecordingGraphicsDriver::CheckDepthStencilMatch(uint32_t adapter, uint32_t displayFormat,
                                                        uint32_t renderTargetFormat, uint32_t depthFormat)
{
    const int32_t result = Call("CheckDepthStencilMatch", {adapter, displayFormat, renderTargetFormat, depthFormat});
    const RecordedAdapter* found = Adapter(adapter);
    if (found == nullptr)
        return GRAPHICS_INVALID_CALL;
    // A match means just that the depth format is listed for depth-stencil use, under this display
    // format or under GFMT_UNKNOWN. The render target format is recorded but does not matter.
    if (found->formats.count({GFMT_UNKNOWN, GUSAGE_DEPTHSTENCIL, depthFormat}) == 0 &&
        found->formats.count({displayFormat, GUSAGE_DEPTHSTENCIL, depthFormat}) == 0)
        return GRAPHICS_NOT_AVAILABLE;
    return result;
}

uint32_t RecordingGraphicsDriver::GetAdapterModeCount(uint32_t adapter, uint32_t format)
{
    Call("GetAdapterModeCount", {adapter, format});
    const RecordedAdapter* found = Adapter(adapter);
    if (found == nullptr)
        return 0;
    // Counts by the same format test that EnumAdapterModes uses, so each index below this count
    // finds a mode there. The two must change together.
    return static_cast<uint32_t>(std::count_if(found->modes.begin(), found->modes.end(),
                                               [format](const GraphicsDisplayMode& m) { return m.format == format; }));
}

// The index runs over the modes of the asked format, not over the whole list. With formats A, B, A
// listed, index 1 of A is the third entry.
int32_t RecordingGraphicsDriver::EnumAdapterModes(uint32_t adapter, uint32_t format, uint32_t index,
                                                  GraphicsDisplayMode* mode)
{
    const int32_t result = Call("EnumAdapterModes", {adapter, format, index});
    const RecordedAdapter* found = Adapter(adapter);
    if (found == nullptr || mode == nullptr)
        return GRAPHICS_INVALID_CALL;
    uint32_t seen = 0;
    for (const GraphicsDisplayMode& listed : found->modes)
    {
        if (listed.format != format)
            continue;
        // The counter moves on for each mode of the format, matched or not. An index past the last
        // one leaves the loop and is an invalid call.
        if (seen++ == index)
        {
            *mode = listed;
            return result;
        }
    }
    return GRAPHICS_INVALID_CALL;
}

int32_t RecordingGraphicsDriver::GetAdapterDisplayMode(uint32_t adapter, GraphicsDisplayMode* mode)
{
    const int32_t result = Call("GetAdapterDisplayMode", {adapter});
    const RecordedAdapter* found = Adapter(adapter);
    if (found == nullptr || mode == nullptr)
        return GRAPHICS_INVALID_CALL;
    // Works like capsResult: a lasting failure for this adapter that leaves mode untouched.
    if (found->desktopResult != GRAPHICS_OK)
        return found->desktopResult;
    *mode = found->desktop;
    return result;
}

int32_t RecordingGraphicsDriver::CreateDevice(uint32_t adapter, const GraphicsPresentParams& params)
{
    // Stored before the result is known, so the parameters of a refused creation can be read as
    // well. The adapter index is not checked against the list.
    presentParams = params;
    return Call("CreateDevice", {adapter, params.width, params.height, params.format, params.multiSampleType,
                                 params.multiSampleQuality, params.windowed ? 1u : 0u, params.refreshRate,
                                 params.presentationInterval});
}

void RecordingGraphicsDriver::ReleaseDevice()
{
    // The created objects are not touched; their handles stay usable until each is released.
    Call("ReleaseDevice", {});
}

int32_t RecordingGraphicsDriver::Present()
{
    return Call("Present", {});
}

int32_t RecordingGraphicsDriver::Reset(const GraphicsPresentParams& params)
{
    // Only the multisample type appears in the text, and presentParams still holds what
    // CreateDevice was given.
    return Call("Reset", {params.multiSampleType});
}

// The number of arguments tells the two forms apart in the text: four without a rectangle, eight
// with one, its sides first. A negative side shows as a large unsigned number, -1 as 4294967295.
int32_t RecordingGraphicsDriver::Clear(const GraphicsRect* rect, uint32_t flags, uint32_t colour, float z,
                                       uint32_t stencil)
{
    uint32_t zBits = 0;
    // Copies the bits, because a conversion to an integer would turn 0.5 into 0. A depth of 1.0 is
    // recorded as 1065353216, which is 0x3F800000.
    std::memcpy(&zBits, &z, sizeof(zBits));
    if (rect == nullptr)
        return Call("Clear", {flags, colour, zBits, stencil});
    return Call("Clear", {static_cast<uint32_t>(rect->left), static_cast<uint32_t>(rect->top),
                          static_cast<uint32_t>(rect->right), static_cast<uint32_t>(rect->bottom), flags, colour,
                          zBits, stencil});
}

int32_t RecordingGraphicsDriver::SetViewport(const GraphicsViewport& viewport)
{
    return Call("SetViewport", {viewport.x, viewport.y, viewport.width, viewport.height});
}

// Only the first number of the matrix is recorded, as its bits, so matrices that differ elsewhere
// leave the same text. A null matrix is recorded as 0.
int32_t RecordingGraphicsDriver::SetTransform(uint32_t state, const float* matrix)
{
    uint32_t first = 0;
    if (matrix != nullptr)
        std::memcpy(&first, matrix, sizeof(first));
    return Call("SetTransform", {state, first});
}

int32_t RecordingGraphicsDriver::SetGammaRamp(const uint16_t* ramp)
{
    // One entry represents the whole ramp, so the array must hold at least 256 values. A null ramp
    // is recorded as 0.
    return Call("SetGammaRamp", {ramp != nullptr ? ramp[255] : 0u});
}

namespace
{

// Bytes of a row of the level (a row of blocks for DXT formats) and its rows; 0 rows for a
// format the recorder does not lay out.
void RecordedLevelLayout(uint32_t format, uint32_t width, uint32_t height, uint32_t& pitch, uint32_t& rows)
{
    const bool dxt1 = format == GFMT_DXT1;
    const bool dxt = dxt1 || format == GFMT_DXT2 || format == GFMT_DXT3 || format == GFMT_DXT4 || format == GFMT_DXT5;
    if (dxt)
    {
        // Compressed formats store blocks of 4 by 4 pixels, and a part block takes a whole one. A
        // width of 10 gives 3 blocks, so a pitch of 24 bytes for DXT1 and 48 for the others.
        pitch = std::max(1u, (width + 3) / 4) * (dxt1 ? 8 : 16);
        rows = std::max(1u, (height + 3) / 4);
        return;
    }
    // Stays 4 for each format not named below.
    uint32_t bytes = 4;
    if (format == GFMT_R5G6B5 || format == GFMT_X1R5G5B5 || format == GFMT_A1R5G5B5 || format == GFMT_A4R4G4B4)
        bytes = 2;
    else if (format == GFMT_P8)
        bytes = 1;
    else if (format == GFMT_R8G8B8)
        bytes = 3;
    // Rows follow each other without padding: 10 pixels of GFMT_R5G6B5 make a pitch of 20.
    pitch = width * bytes;
    rows = height;
}

} // namespace

// Creates a handle and, while recording, zeroed memory for each level. Usage and pool are recorded
// only.
int32_t RecordingGraphicsDriver::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                               uint32_t format, uint32_t pool, GraphicsHandle* texture)
{
    const int32_t result = Call("CreateTexture", {width, height, levels, usage, format, pool});
    if (texture == nullptr)
        return GRAPHICS_INVALID_CALL;
    *texture = 0;
    if (result != GRAPHICS_OK)
        return result;
    *texture = mNextHandle++;
    Resource& resource = mResources[*texture];
    // With recording off the texture has a handle but no levels, so LockTexture refuses it.
    // Turning recording on later does not add them.
    if (!recording)
        return GRAPHICS_OK;
    // A level count of 0 makes one level here, not a full chain.
    for (uint32_t level = 0; level < std::max(1u, levels); ++level)
    {
        uint32_t pitch = 0;
        uint32_t rows = 0;
        // Each level halves the sides, but none falls below 1: level 7 of a 256 by 64 texture is 2
        // by 1.
        RecordedLevelLayout(format, std::max(1u, width >> level), std::max(1u, height >> level), pitch, rows);
        // Pitches and levels are filled in step, as LockTexture uses one index for both.
        resource.pitches.push_back(pitch);
        // Widened before the multiplication, so the size of a large level can't wrap in 32 bits.
        resource.levels.emplace_back(static_cast<size_t>(pitch) * rows, 0);
    }
    return GRAPHICS_OK;
}

int32_t RecordingGraphicsDriver::LockTexture(GraphicsHandle texture, uint32_t level, void** data, uint32_t* pitch,
                                             uint32_t flags)
{
    const int32_t result = Call("LockTexture", {texture, level, flags});
    auto found = mResources.find(texture);
    // Depth surfaces and queries share this map but have no levels, so locking one of them is
    // refused by the level test.
    if (data == nullptr || found == mResources.end() || level >= found->second.levels.size())
        return GRAPHICS_INVALID_CALL;
    if (result != GRAPHICS_OK)
        return result;
    *data = found->second.levels[level].data();
    // The pitch is optional; a caller that knows the layout may pass null.
    if (pitch != nullptr)
        *pitch = found->second.pitches[level];
    return GRAPHICS_OK;
}

int32_t RecordingGraphicsDriver::UnlockTexture(GraphicsHandle texture, uint32_t level)
{
    return Call("UnlockTexture", {texture, level});
}

int32_t RecordingGraphicsDriver::CreateDepthStencilSurface(uint32_t width, uint32_t height, uint32_t format,
                                                           uint32_t samples, uint32_t quality,
                                                           GraphicsHandle* surface)
{
    const int32_t result = Call("CreateDepthStencilSurface", {width, height, format, samples, quality});
    if (surface == nullptr)
        return GRAPHICS_INVALID_CALL;
    *surface = 0;
    if (result != GRAPHICS_OK)
        return result;
    *surface = mNextHandle++;
    // The lookup by itself adds an empty entry, which marks the handle as live.
    mResources[*surface];
    return GRAPHICS_OK;
}

// Serves textures, depth surfaces and queries alike, as they share one map. Like ReleaseBuffer it
// erases at once and returns the preset count. Pointers from LockTexture end here.
uint32_t RecordingGraphicsDriver::ReleaseResource(GraphicsHandle resource)
{
    Call("ReleaseResource", {resource});
    mResources.erase(resource);
    return referencesAfterRelease;
}

int32_t RecordingGraphicsDriver::SetRenderTarget(GraphicsHandle texture)
{
    return Call("SetRenderTarget", {texture});
}

int32_t RecordingGraphicsDriver::SetDepthStencilSurface(GraphicsHandle surface)
{
    return Call("SetDepthStencilSurface", {surface});
}

// No pixels are ever written: the caller's memory keeps its contents even when the result is
// GRAPHICS_OK.
int32_t RecordingGraphicsDriver::GetRenderTargetData(GraphicsHandle texture, void* pixels, uint32_t pitch)
{
    const int32_t result = Call("GetRenderTargetData", {texture, pitch});
    return pixels == nullptr ? GRAPHICS_INVALID_CALL : result;
}

int32_t RecordingGraphicsDriver::SetFVF(uint32_t vertexFormat)
{
    return Call("SetFVF", {vertexFormat});
}

// The vertices are neither read nor recorded, so only the call's numbers can be checked
// afterwards. A null pointer is refused after the call has been noted.
int32_t RecordingGraphicsDriver::DrawPrimitiveUP(uint32_t primitive, uint32_t count, const void* vertices,
                                                 uint32_t stride)
{
    const int32_t result = Call("DrawPrimitiveUP", {primitive, count, stride});
    return vertices == nullptr ? GRAPHICS_INVALID_CALL : result;
}

int32_t RecordingGraphicsDriver::SetStreamSource(uint32_t stream, GraphicsHandle buffer, uint32_t offset,
                                                 uint32_t stride)
{
    return Call("SetStreamSource", {stream, buffer, offset, stride});
}

int32_t RecordingGraphicsDriver::SetIndices(GraphicsHandle buffer)
{
    return Call("SetIndices", {buffer});
}

int32_t RecordingGraphicsDriver::DrawPrimitive(uint32_t primitive, uint32_t startVertex, uint32_t count)
{
    return Call("DrawPrimitive", {primitive, startVertex, count});
}

int32_t RecordingGraphicsDriver::DrawIndexedPrimitive(uint32_t primitive, int32_t baseVertex, uint32_t minIndex,
                                                      uint32_t vertices, uint32_t startIndex, uint32_t count)
{
    // A negative base vertex is recorded as its unsigned value, so -1 appears as 4294967295.
    return Call("DrawIndexedPrimitive",
                {primitive, static_cast<uint32_t>(baseVertex), minIndex, vertices, startIndex, count});
}

int32_t RecordingGraphicsDriver::CreateQuery(uint32_t type, GraphicsHandle* query)
{
    const int32_t result = Call("CreateQuery", {type});
    if (query == nullptr)
        return GRAPHICS_INVALID_CALL;
    *query = 0;
    if (result != GRAPHICS_OK)
        return result;
    *query = mNextHandle++;
    mResources[*query];
    return GRAPHICS_OK;
}

int32_t RecordingGraphicsDriver::IssueQuery(GraphicsHandle query, uint32_t flags)
{
    return Call("IssueQuery", {query, flags});
}

int32_t RecordingGraphicsDriver::GetQueryData(GraphicsHandle query, uint32_t* data, bool flush)
{
    const int32_t result = Call("GetQueryData", {query, flush ? 1u : 0u});
    // The data reads 0 whatever the result is; only the result can be steered, through the queue.
    if (data != nullptr)
        *data = 0;
    return result;
}

// Returns the text CreateShader kept. An unknown or released handle gives an empty string, just as
// a shader with no text does.
std::string RecordingGraphicsDriver::ShaderText(GraphicsHandle shader) const
{
    auto found = mShaders.find(shader);
    return found != mShaders.end() ? found->second : std::string();
}

// Copies the caller's elements, so the array may go away after the call. The elements are not part
// of the recorded text; GetDeclarationElements gives them back.
int32_t RecordingGraphicsDriver::CreateVertexDeclaration(const GraphicsVertexElement* elements,
                                                         GraphicsHandle* declaration)
{
    const int32_t result = Call("CreateVertexDeclaration", {});
    if (declaration == nullptr || elements == nullptr)
        return GRAPHICS_INVALID_CALL;
    *declaration = 0;
    if (result != GRAPHICS_OK)
        return result;
    RecordedDeclaration recorded;
    // The array must end with an element whose stream is 0xFF, as nothing else stops the loop.
    // That end element is stored as well, so two real elements make three.
    for (const GraphicsVertexElement* element = elements;; ++element)
    {
        recorded.elements.push_back(*element);
        if (element->stream == 0xFF)
            break;
    }
    *declaration = mNextHandle++;
    mDeclarations[*declaration] = std::move(recorded);
    return GRAPHICS_OK;
}

uint32_t RecordingGraphicsDriver::AddDeclarationReference(GraphicsHandle declaration)
{
    Call("AddDeclarationReference", {declaration});
    auto found = mDeclarations.find(declaration);
    // Returns the count after adding, or 0 for an unknown handle.
    return found != mDeclarations.end() ? ++found->second.references : 0;
}

// Declarations have a real count, unlike buffers and resources: the entry goes only when the count
// reaches 0, and until then the handle stays valid for other holders.
uint32_t RecordingGraphicsDriver::ReleaseVertexDeclaration(GraphicsHandle declaration)
{
    Call("ReleaseVertexDeclaration", {declaration});
    auto found = mDeclarations.find(declaration);
    if (found == mDeclarations.end())
        return 0;
    const uint32_t left = --found->second.references;
    if (left == 0)
        mDeclarations.erase(found);
    return left;
}

// Passing null for elements asks only for the count, so a caller can size its array first and call
// again.
int32_t RecordingGraphicsDriver::GetDeclarationElements(GraphicsHandle declaration, GraphicsVertexElement* elements,
                                                        uint32_t capacity, uint32_t* count)
{
    const int32_t result = Call("GetDeclarationElements", {declaration});
    auto found = mDeclarations.find(declaration);
    if (found == mDeclarations.end() || count == nullptr)
        return GRAPHICS_INVALID_CALL;
    if (result != GRAPHICS_OK)
        return result;
    const auto size = static_cast<uint32_t>(found->second.elements.size());
    *count = size;
    // Copies no more than fits, while count still tells the full number: with 3 stored and a
    // capacity of 2, two are copied and count is 3.
    if (elements != nullptr)
        std::copy_n(found->second.elements.begin(), std::min(size, capacity), elements);
    return GRAPHICS_OK;
}

int32_t RecordingGraphicsDriver::SetVertexDeclaration(GraphicsHandle declaration)
{
    return Call("SetVertexDeclaration", {declaration});
}

int32_t RecordingGraphicsDriver::CompileShader(const char* text, uint32_t stage, uint32_t flags, char* log,
                                               uint32_t logSize)
{
    const int32_t result = Call("CompileShader", {stage, flags});
    // The source is kept even when the compile is set to fail. It is not part of the recorded
    // call, and the next compile replaces it.
    lastShaderText = text != nullptr ? text : "";
    // The log is written only on failure. The size test also protects the subtraction below, which
    // would wrap for a size of 0.
    if (result != GRAPHICS_OK && log != nullptr && logSize > 0)
    {
        // Leaves room for the closing zero: a 20-character log in a buffer of 8 is cut to 7
        // characters.
        const size_t length = std::min<size_t>(compileLog.size(), logSize - 1);
        std::memcpy(log, compileLog.data(), length);
        log[length] = '\0';
    }
    return result;
}

// Shared by both kinds of shader. The code words are taken as plain characters and kept for
// ShaderText; the recorded call shows only the word count.
int32_t RecordingGraphicsDriver::CreateShader(const char* name, const uint32_t* code, uint32_t words,
                                              GraphicsHandle* shader)
{
    const int32_t result = Call(name, {words});
    if (shader == nullptr || code == nullptr)
        return GRAPHICS_INVALID_CALL;
    *shader = 0;
    if (result != GRAPHICS_OK)
        return result;
    const auto* bytes = reinterpret_cast<const char*>(code);
    *shader = mNextHandle++;
    // The text ends at the first zero byte or at the end of the words, whichever comes first, so 3
    // words give at most 12 characters and a missing zero does no harm.
    mShaders[*shader] = std::string(bytes, strnlen(bytes, size_t{words} * 4));
    return GRAPHICS_OK;
}

int32_t RecordingGraphicsDriver::CreateVertexShader(const uint32_t* code, uint32_t words, GraphicsHandle* shader)
{
    return CreateShader("CreateVertexShader", code, words, shader);
}

int32_t RecordingGraphicsDriver::CreatePixelShader(const uint32_t* code, uint32_t words, GraphicsHandle* shader)
{
    return CreateShader("CreatePixelShader", code, words, shader);
}

uint32_t RecordingGraphicsDriver::ReleaseShader(GraphicsHandle shader)
{
    Call("ReleaseShader", {shader});
    mShaders.erase(shader);
    // Shaders report 0 in every case and do not use referencesAfterRelease.
    return 0;
}

int32_t RecordingGraphicsDriver::SetVertexShader(GraphicsHandle shader)
{
    return Call("SetVertexShader", {shader});
}

int32_t RecordingGraphicsDriver::SetPixelShader(GraphicsHandle shader)
{
    return Call("SetPixelShader", {shader});
}

namespace
{

// Copies registers of four values each into a fixed array whose length is taken from its type.
template <typename Value, size_t Registers>
void KeepRegisters(Value (&registers)[Registers][4], uint32_t first, const Value* values, uint32_t count)
{
    // Null values keep nothing, and registers past the end of the array are dropped: with room for
    // 256, four registers from 254 on store only 254 and 255.
    for (uint32_t i = 0; values != nullptr && i < count && first + i < Registers; ++i)
        std::memcpy(registers[first + i], values + size_t{i} * 4, sizeof(registers[0]));
}

} // namespace

int32_t RecordingGraphicsDriver::SetVertexShaderConstantF(uint32_t first, const float* values, uint32_t count)
{
    // Stored before and apart from the call, so the values are there even with recording off or a
    // failure queued. The recorded text holds only the range, not the values.
    KeepRegisters(vertexRegisters, first, values, count);
    return Call("SetVertexShaderConstantF", {first, count});
}

int32_t RecordingGraphicsDriver::SetVertexShaderConstantI(uint32_t first, const int32_t* values, uint32_t count)
{
    // Integer constants have their own array, so they don't overwrite float registers of the same
    // number.
    KeepRegisters(integerRegisters, first, values, count);
    return Call("SetVertexShaderConstantI", {first, count});
}

int32_t RecordingGraphicsDriver::SetPixelShaderConstantF(uint32_t first, const float* values, uint32_t count)
{
    // Pixel registers are kept apart from vertex registers, as both stages count theirs from 0.
    KeepRegisters(pixelRegisters, first, values, count);
    return Call("SetPixelShaderConstantF", {first, count});
}

} // namespace platform
