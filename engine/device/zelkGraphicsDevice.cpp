/*
 * Implements the null graphics device: it keeps the engine's shader, bucket, buffer and statistics
 * bookkeeping but draws nothing and holds no device memory. CreateDirect3D runs InitShaders, which
 * registers the built-in vertex and pixel shaders and then joins them by name into shader sets.
 * Shaders with queued materials occupy bucket entries; RenderView walks the buckets in order,
 * DrawRenderBucket unqueues them, and a callback lets the engine follow each one. Queries about
 * images, formats and adapters clear their outputs, range requests fail, and the remaining plain
 * operations are generated from a macro list at the end.
 */
#include "engine/device/zelkGraphicsDevice.h"

#include "engine/device/zelkLastError.h"
#include "framework/DialogAssert.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <filesystem>
#include <string>

namespace
{

// Fixed-function vertex formats of the built-in vertex shaders.
constexpr uint32_t kScreenVertexFormat = 0x144; // transformed position, diffuse, one texture set
// The sum of the Direct3D vertex format bits named here: 0x2 position, 0x10 normal, 0x40 diffuse,
// 0x80 specular and 0x400 for four texture sets give 0x4D2.
constexpr uint32_t kLevel0VertexFormat = 0x4D2; // position, normal, diffuse, specular, four sets

// One row of the built-in set table: the arguments of CreateShaderSet, and the text to report when
// that call fails. The shader names must match shaders that InitShaders has already added.
struct BuiltInSet
{
    const char* name;
    int32_t level;
    const char* description;
    const char* vertexShader;
    const char* pixelShader;
    const char* longDescription;
    bool isPublic;
    const char* failure;
};

// The row order matters: CreateShaderSet numbers sets by the list's count, so on an empty list
// these four get the ids 0 to 3 in this order, ahead of whatever LoadDefinitionFiles adds.
const BuiltInSet kBuiltInSets[] = {
    {"L0SCREENT0", 0, "Screen space", "fvf_screenT0", "default", "Screen space shader", false,
     "Error creating screen space shader"},
    {"L0NOLIGHTING", 1, "Default", "default", "default", "Level 0 multitexture - one texture.", true,
     "Error creating level 0 default shader"},
    {"L1USEVERTEXONLY", 2, "Default", "default", "none", "Default to Level 0.", true,
     "Error creating level 1 default shader"},
    {"L2USEVERTEXPIXEL", 3, "Default", "default", "none", "Default to Level 1.", true,
     "Error creating level 2 default shader"},
};

} // namespace

// Takes the working directory at construction as the shader folder. The error_code form of
// current_path does not throw; on failure the path is empty. At most the array's size less one is
// copied and the last byte is not written here, so a path that long ends properly only if the
// array starts zeroed.
zelkGraphicsDevice::zelkGraphicsDevice()
{
    std::error_code error;
    const std::string folder = std::filesystem::current_path(error).string();
    std::strncpy(mShaderFolder, folder.c_str(), sizeof(mShaderFolder) - 1);
}

zelkGraphicsDevice::~zelkGraphicsDevice() = default;

// Whatever nonzero code InitShaders gives becomes -1. The fog state is reset first, so a newly
// made device starts with fog off.
int32_t zelkGraphicsDevice::CreateDirect3D()
{
    mFogEnabled = false;
    return InitShaders() == 0 ? 0 : -1;
}

void zelkGraphicsDevice::ReleaseDirect3D()
{
    ReleaseShaders();
}

void zelkGraphicsDevice::EnumerateAdapters(uint32_t)
{
}

int32_t zelkGraphicsDevice::EnumerateDisplayModes(zelkAdapterData*, int32_t)
{
    return 0;
}

void zelkGraphicsDevice::ReleaseDevice(void*)
{
}

// A negative limit keeps the value already stored. For example (640, -1, 1920, -1) sets the
// minimum and maximum width, entries 0 and 2, and leaves both heights as they were.
void zelkGraphicsDevice::SetModeLimits(int32_t minWidth, int32_t minHeight, int32_t maxWidth,
                                       int32_t maxHeight)
{
    const int32_t limits[4] = {minWidth, minHeight, maxWidth, maxHeight};
    for (int32_t i = 0; i < 4; ++i)
    {
        if (limits[i] >= 0)
            mModeLimits[i] = limits[i];
    }
}

int32_t zelkGraphicsDevice::GetAdapterCount()
{
    return 0;
}

int32_t zelkGraphicsDevice::GetCurrentAdapterIndex()
{
    return 0;
}

// Null for each index, in keeping with the adapter count of 0; a caller has to test the pointer.
const zelkAdapterInfo* zelkGraphicsDevice::GetAdapter(int32_t)
{
    return nullptr;
}


// Builds the shader tables in dependency order: vertex and pixel shaders first, since
// SetShaderPass finds them by name, then the built-in sets, then the definition files. Returns 0,
// or -1 at the first failure, leaving what was added before it in the lists.
int32_t zelkGraphicsDevice::InitShaders()
{
    ClearRenderBuckets(false);
    AddVertexShader(new zelkVertexShader("fvf_screenT0", "Screen space", 1, kScreenVertexFormat, 0));
    AddVertexShader(new zelkVertexShader("default", "Level 0 default", 1, kLevel0VertexFormat, 3));
    zelkPixelShader* level0 =
        AddPixelShader(new zelkPixelShader("default", "Level 0 default", 1, 0x10000), 1);
    // Sampler 0 exists because the shader was added with a count of 1; a shader added with 0
    // samplers must not be set up this way.
    level0->GetSampler(0)->mMapType = 1;
    level0->GetSampler(0)->mBlendOp = 3;
    // No samplers: this leaves the sampler-count text as the last error, as it always has.
    AddPixelShader(new zelkPixelShader("none", "Level 1/2 default", 1, 0), 0);
    for (const BuiltInSet& set : kBuiltInSets)
    {
        // A null set means that one of its two shader names was not found or its pass was refused;
        // the loop stops there and later rows are not created.
        if (CreateShaderSet(set.name, set.level, set.description, set.vertexShader, set.pixelShader,
                            set.longDescription, set.isPublic) == nullptr)
        {
            // Recorded after SetShaderPass has set its own, more general message, so the error
            // reported is the one naming the built-in set.
            ZelkSetLastError(this, -1, "%s", set.failure);
            ZelkReportLastError(this);
            return -1;
        }
    }
    // With only built-in shaders wanted, the definition files are not touched and cannot make the
    // start fail.
    if (mBuiltInShadersOnly != 0)
        return 0;
    return LoadDefinitionFiles() == 0 ? 0 : -1;
}

// The buckets are emptied without unqueueing because their entries may still point at the sets
// just cleared; passing true here would follow those pointers.
void zelkGraphicsDevice::ReleaseShaders()
{
    mShaderSets.Clear();
    ClearRenderBuckets(false);
}

void zelkGraphicsDevice::ReleaseVertexDeclarations()
{
}

// Swaps the two culling directions and passes other modes through, so 2 gives 3, 3 gives 2 and 1
// stays 1. Applying it twice gives the mode back, which ReverseWinding relies on.
uint32_t zelkGraphicsDevice::TurnedCull(uint32_t mode)
{
    constexpr uint32_t kClockwise = 2;
    constexpr uint32_t kCounterClockwise = 3;
    return mode == kClockwise ? kCounterClockwise : mode == kCounterClockwise ? kClockwise : mode;
}

// Changes the winding while keeping the cull mode the caller asked for. Asking for the state
// already set does nothing, so calls do not nest: one call with false ends the reversal however
// many calls with true came before.
void zelkGraphicsDevice::ReverseWinding(bool on)
{
    if (on == mWindingReversed)
        return;
    // While the winding is reversed, mCullMode is taken to hold the turned mode, so it is turned
    // back first. With 3 stored and the reversal ending, the mode asked for is 2. This has to be
    // read before the flag changes, and the flag has to change before SetCullMode is called with
    // the result.
    const uint32_t asked = mWindingReversed ? TurnedCull(mCullMode) : mCullMode;
    mWindingReversed = on;
    SetCullMode(static_cast<int32_t>(asked));
}

// Makes a set with a single pass 0 and appends it only once that pass is complete. On failure the
// set is deleted and null returned, so the list does not hold a set without shaders; the reason is
// left as the last error.
zelkShader* zelkGraphicsDevice::CreateShaderSet(const char* name, int32_t level, const char* description,
                                                const char* vertexShader, const char* pixelShader,
                                                const char* longDescription, bool isPublic)
{
    auto* set = new zelkShader(name, level, description, longDescription);
    if (SetShaderPass(set, 0, vertexShader, pixelShader) != 0)
    {
        delete set;
        return nullptr;
    }
    // The count is taken before Append, so the id equals the number of sets ahead of this one.
    set->SetId(mShaderSets.Count());
    set->SetPublic(isPublic);
    mShaderSets.Append(set, true);
    return set;
}

// Looks up both shaders by name and adds them to the set as one pass. Both are found before
// AddPass runs, so a failed call leaves the set as it was. AddPass is not given the pass number,
// so passes should be set in rising order.
int32_t zelkGraphicsDevice::SetShaderPass(zelkShader* set, int32_t pass, const char* vertexShader,
                                          const char* pixelShader)
{
    // A set holds passes 0 .. 7: a ninth is refused, so every pass range has its shaders.
    if (set == nullptr || pass < 0 || set->GetPassCount() >= ZELK_MAX_SHADER_PASSES)
    {
        ZelkSetLastError(this, -1, "Invalid shader pass");
        return -1;
    }
    zelkVertexShader* vertex = FindVertexShader(vertexShader);
    if (vertex == nullptr)
    {
        ZelkSetLastError(this, -1, "Invalid vertex shader");
        return -1;
    }
    zelkPixelShader* pixel = FindPixelShader(pixelShader);
    if (pixel == nullptr)
    {
        ZelkSetLastError(this, -1, "Invalid pixel shader");
        return -1;
    }
    set->AddPass(vertex, pixel);
    return 0;
}

int32_t zelkGraphicsDevice::GetShaderCount()
{
    return mShaderSets.Count();
}

zelkShader* zelkGraphicsDevice::GetShader(int32_t index)
{
    return mShaderSets.PeekAt(index);
}

// Level 0 matches sets of every level: a set of level 3 is found with level 0 or 3, but not with
// 2. The name asked for goes through ZelkShaderLookupName before it is compared, while the set's
// own name is compared as stored. Null when there is no match.
zelkShader* zelkGraphicsDevice::FindShader(const char* name, int32_t level)
{
    if (name == nullptr)
        return nullptr;
    const std::string wanted = ZelkShaderLookupName(name);
    return mShaderSets.Find([&](const zelkShader& set)
                            { return (level == 0 || set.GetLevel() == level) && wanted == set.GetName(); });
}


// The shader joins the list and is returned whatever the sampler count. A count outside 1 to
// ZELK_MAX_SAMPLERS only records an error and creates no samplers, so a caller cannot tell from
// the result.
zelkPixelShader* zelkGraphicsDevice::AddPixelShader(zelkPixelShader* shader, int32_t samplers)
{
    mPixelShaders.Append(shader, true);
    if (samplers < 1 || samplers > ZELK_MAX_SAMPLERS)
        ZelkSetLastError(this, -1, "Invalid sampler count for pixel shader %s", shader->GetName());
    else
        shader->CreateSamplers(samplers);
    return shader;
}

zelkVertexShader* zelkGraphicsDevice::AddVertexShader(zelkVertexShader* shader)
{
    mVertexShaders.Append(shader, true);
    return shader;
}

// A null name is looked up as an empty string, because building a std::string from null is
// undefined. The comparison is exact, including case.
zelkVertexShader* zelkGraphicsDevice::FindVertexShader(const char* name)
{
    const std::string wanted = name != nullptr ? name : "";
    return mVertexShaders.Find([&](const zelkVertexShader& s) { return wanted == s.GetName(); });
}

zelkPixelShader* zelkGraphicsDevice::FindPixelShader(const char* name)
{
    const std::string wanted = name != nullptr ? name : "";
    return mPixelShaders.Find([&](const zelkPixelShader& s) { return wanted == s.GetName(); });
}

int32_t zelkGraphicsDevice::CreateVertexShaderObject(zelkVertexShader*, const void*)
{
    return 0;
}

int32_t zelkGraphicsDevice::CreatePixelShaderObject(zelkPixelShader*, const void*)
{
    return 0;
}



void zelkGraphicsDevice::SetViewConstants(int32_t, zelkView*)
{
}

int32_t zelkGraphicsDevice::UploadMesh(zelkMeshData*)
{
    // Nothing to hold: every mesh counts as on the device.
    return 1;
}

// Makes each section forget where its data was placed and clears the mesh's upload flags, so the
// mesh no longer counts as uploaded. Buffer records are not released here.
void zelkGraphicsDevice::ReleaseMeshBuffers(zelkMeshData* mesh)
{
    if (mesh == nullptr)
        return;
    for (int32_t i = 0; i < mesh->GetSectionCount(); ++i)
    {
        if (zelkSectionData* section = mesh->GetSectionData(i))
            section->ForgetPlacement();
    }
    // Only the upload bits are cleared; the mesh's other flags keep their values.
    mesh->SetFlags(mesh->GetFlags() & ~uint32_t{ZELK_MESH_UPLOAD_FLAGS});
}

namespace
{

// Empties the record in the slot, or makes one there, with the flags the buffer keeps.
template <typename Buffer>
void ResetBufferRecord(Buffer** slot, uint32_t flags, uint32_t deviceFlags)
{
    // An existing record is emptied in place, so its address stays valid for whoever holds it, but
    // its use count and other fields return to their defaults. The flags are written after that,
    // or the reset would wipe them.
    if (*slot == nullptr)
        *slot = new Buffer();
    **slot = Buffer{};
    (*slot)->flags = (flags & ZELK_BUFFER_CREATION_FLAGS) |
                     ((deviceFlags & ZELK_DEVICE_MIXED_PROCESSING) != 0 ? ZELK_BUFFER_SOFTWARE : 0u);
}

} // namespace

// The size and format are ignored, and the slot gets a record without device memory. The slot may
// already hold a record, which is reused, so it must be either null or a valid pointer.
int32_t zelkGraphicsDevice::CreateVertexBuffer(zelkVertexBuffer** slot, int32_t, uint32_t, uint32_t flags)
{
    if (slot == nullptr)
    {
        ZelkSetLastError(this, -1, "Invalid ZELK vertex buffer pointer");
        return -1;
    }
    ResetBufferRecord(slot, flags, mFlags);
    return 0;
}

// A buffer shared by three users goes from 3 to 2 to 1 on the first two calls and is deleted on
// the third. A caller must drop its pointer after its own call, since it cannot see which one was
// last.
void zelkGraphicsDevice::ReleaseVertexBuffer(zelkVertexBuffer* buffer, uint32_t)
{
    if (buffer == nullptr)
        return;
    // A range user gives its range back; the record goes with its last user.
    if (buffer->refCount > 1)
    {
        --buffer->refCount;
        return;
    }
    // The record does not say which list it is in, so it is taken out of all three before the
    // delete; a pointer left behind would dangle.
    for (PtrList<zelkVertexBuffer>* list : {&mStaticVertexPool, &mDynamicVertexPool, &mExtraVertexList})
        list->Remove(buffer, false);
    delete buffer;
}




// Works as CreateVertexBuffer does, with the same reuse of a record already in the slot.
int32_t zelkGraphicsDevice::CreateIndexBuffer(zelkIndexBuffer** slot, int32_t, uint32_t flags)
{
    if (slot == nullptr)
    {
        ZelkSetLastError(this, -1, "Invalid ZELK index buffer pointer");
        return -1;
    }
    ResetBufferRecord(slot, flags, mFlags);
    return 0;
}

// Follows the same counting as ReleaseVertexBuffer, with two pools to leave before the record is
// deleted.
void zelkGraphicsDevice::ReleaseIndexBuffer(zelkIndexBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    if (buffer->refCount > 1)
    {
        --buffer->refCount;
        return;
    }
    for (PtrList<zelkIndexBuffer>* list : {&mStaticIndexPool, &mDynamicIndexPool})
        list->Remove(buffer, false);
    delete buffer;
}




int32_t zelkGraphicsDevice::UpdateTexture(zelkTexture*)
{
    // Nothing to upload: every texture can be sampled.
    return 1;
}

int32_t zelkGraphicsDevice::ResetStatistics()
{
    mStatistics = zelkDeviceStatistics{};
    return 0;
}

// Copies each counter to its output and skips null outputs, so a caller can ask for just the
// numbers it wants. The pairs below must keep the parameter and counter of the same meaning
// together, since nothing checks this.
void zelkGraphicsDevice::GetStatistics(int32_t* renderStates, int32_t* renderTargets, int32_t* vertexBuffers,
                                       int32_t* indexBuffers, int32_t* declarations, int32_t* vertexShaders,
                                       int32_t* pixelShaders, int32_t* textures, int32_t* batches,
                                       int32_t* vertexConstantsSkipped, int32_t* vertexConstantsSent,
                                       int32_t* pixelConstantsSkipped, int32_t* pixelConstantsSent,
                                       int32_t* transformsSkipped, int32_t* transformsSent)
{
    const zelkDeviceStatistics& s = mStatistics;
    const std::pair<int32_t*, int32_t> outs[] = {
        {renderStates, s.renderStates},
        {renderTargets, s.renderTargets},
        {vertexBuffers, s.vertexBuffers},
        {indexBuffers, s.indexBuffers},
        {declarations, s.declarations},
        {vertexShaders, s.vertexShaders},
        {pixelShaders, s.pixelShaders},
        {textures, s.textures},
        {batches, s.batches},
        {vertexConstantsSkipped, s.vertexConstantsSkipped},
        {vertexConstantsSent, s.vertexConstantsSent},
        {pixelConstantsSkipped, s.pixelConstantsSkipped},
        {pixelConstantsSent, s.pixelConstantsSent},
        {transformsSkipped, s.transformsSkipped},
        {transformsSent, s.transformsSent},
    };
    for (const auto& [out, value] : outs)
    {
        if (out != nullptr)
            *out = value;
    }
}

// The buffer must have room for ZELK_STATISTICS_TEXT_SIZE bytes. In the groups with two numbers
// the skipped count comes first: "VSC:3 9" means three vertex constants skipped and nine sent.
void zelkGraphicsDevice::FormatStatistics(char* buffer)
{
    if (buffer == nullptr)
        return;
    const zelkDeviceStatistics& s = mStatistics;
    // The caller's buffer holds the line with fifteen numbers of up to eleven characters.
    std::snprintf(buffer, ZELK_STATISTICS_TEXT_SIZE,
                  "RState:%d RTarget:%d VBuf:%d IBuf:%d VDecl:%d VS:%d PS:%d Tex:%d Batch:%d VSC:%d %d PSC:%d %d "
                  "XF:%d %d",
                  s.renderStates, s.renderTargets, s.vertexBuffers, s.indexBuffers, s.declarations, s.vertexShaders,
                  s.pixelShaders, s.textures, s.batches, s.vertexConstantsSkipped, s.vertexConstantsSent,
                  s.pixelConstantsSkipped, s.pixelConstantsSent, s.transformsSkipped, s.transformsSent);
}

// The clear argument concerns the queues, not the screen: it is handed to DrawRenderBucket, which
// unqueues the bucket when it is true.
int32_t zelkGraphicsDevice::RenderView(zelkScene* scene, zelkView* view, bool clear)
{
    // The buckets in their order, depth writes on for 0, 2 and 5; what follows each bucket
    // (the particle systems after 2, 3 and 4) is the engine's.
    for (int32_t bucket = 0; bucket < ZELK_RENDER_CLASSES; ++bucket)
    {
        const int32_t depthWrite = bucket == 0 || bucket == 2 || bucket == 5 ? 1 : 0;
        DrawRenderBucket(scene, view, bucket, depthWrite, clear);
        // Called for every bucket, empty ones included, and after the bucket has been unqueued
        // when clear is set, so the callback should not expect its entries to hold shaders.
        if (mClassDrawn != nullptr)
            mClassDrawn(scene, view, bucket);
    }
    return 0;
}

void zelkGraphicsDevice::DrawRenderBucket(zelkScene*, zelkView*, int32_t bucket, int32_t, bool clear)
{
    // Nothing is drawn; with clear the bucket is left unqueued as a drawn one is.
    if (!clear || bucket < 0 || bucket >= ZELK_RENDER_CLASSES)
        return;
    // The bucket's count is left as it is. Its entries now have a null shader, so unqueueing them
    // again does nothing; the count returns to 0 in ClearRenderBuckets.
    for (int32_t i = 0; i < mBucketCounts[bucket]; ++i)
        UnqueueEntry(mBucketEntries[bucket][static_cast<size_t>(i)], bucket);
}

// Returns the new entry's index, or -1 for a class out of range. The vector's size is the capacity
// and mBucketCounts holds how many entries are in use, so slots are reused after a clear.
int32_t zelkGraphicsDevice::AddBucketEntry(int32_t renderClass)
{
    if (renderClass < 0 || renderClass >= ZELK_RENDER_CLASSES)
        return -1;
    std::vector<zelkBucketEntry>& entries = mBucketEntries[renderClass];
    int32_t& count = mBucketCounts[renderClass];
    // A full bucket doubles, from 64 to 128 entries for instance. The resize can move the entries,
    // so a pointer from GetBucketEntry must not be kept across an add; keep the index instead.
    if (count == static_cast<int32_t>(entries.size()))
        entries.resize(entries.empty() ? ZELK_BUCKET_START_CAPACITY : entries.size() * 2);
    // A reused slot may still hold the shader of an earlier frame, so it is reset before it is
    // handed out.
    entries[static_cast<size_t>(count)] = zelkBucketEntry{};
    return count++;
}

zelkBucketEntry* zelkGraphicsDevice::GetBucketEntry(int32_t renderClass, int32_t index)
{
    // GetBucketCount answers 0 for a class out of range, so this one test also keeps a bad class
    // from indexing the arrays.
    if (index < 0 || index >= GetBucketCount(renderClass))
        return nullptr;
    return &mBucketEntries[renderClass][static_cast<size_t>(index)];
}

int32_t zelkGraphicsDevice::GetBucketCount(int32_t renderClass) const
{
    return renderClass >= 0 && renderClass < ZELK_RENDER_CLASSES ? mBucketCounts[renderClass] : 0;
}

// Counts the slots allocated, not those in use; it does not shrink when the bucket is cleared.
int32_t zelkGraphicsDevice::GetBucketCapacity(int32_t renderClass) const
{
    return renderClass >= 0 && renderClass < ZELK_RENDER_CLASSES
               ? static_cast<int32_t>(mBucketEntries[renderClass].size())
               : 0;
}

uint8_t zelkGraphicsDevice::GetBucketFog(int32_t bucket) const
{
    return bucket >= 0 && bucket < ZELK_RENDER_CLASSES ? mBucketFog[bucket] : 0;
}

// A bucket out of range is ignored here and reads as 0 in GetBucketFog.
void zelkGraphicsDevice::SetBucketFog(int32_t bucket, uint8_t fog)
{
    if (bucket >= 0 && bucket < ZELK_RENDER_CLASSES)
        mBucketFog[bucket] = fog;
}

// Cuts the link between a bucket entry and its shader from both sides. An entry without a shader
// is skipped, which makes repeated calls harmless.
void zelkGraphicsDevice::UnqueueEntry(zelkBucketEntry& entry, int32_t bucket)
{
    zelkShader* shader = entry.mShader;
    if (shader == nullptr)
        return;
    // Each queue is told it is no longer queued before the list is cleared, since the list is the
    // only way to reach them from here.
    for (zelkDrawQueue* queue : shader->mMaterialLists[bucket])
        queue->Unqueue();
    shader->mMaterialLists[bucket].clear();
    // -1 means no entry in this bucket. Without it the shader would keep an index that may later
    // belong to another shader.
    shader->mBucketEntry[bucket] = -1;
    entry.mShader = nullptr;
}

// With unqueue, shaders and their material queues are released from each bucket before its count
// drops to 0. Without it only the counts are reset, and shaders that live on would keep their old
// lists and entry indices, so that form suits tables being built or torn down.
void zelkGraphicsDevice::ClearRenderBuckets(bool unqueue)
{
    for (int32_t bucket = 0; bucket < ZELK_RENDER_CLASSES; ++bucket)
    {
        if (unqueue)
        {
            for (int32_t i = 0; i < mBucketCounts[bucket]; ++i)
                UnqueueEntry(mBucketEntries[bucket][static_cast<size_t>(i)], bucket);
        }
        mBucketCounts[bucket] = 0;
    }
}

void zelkGraphicsDevice::ReleaseCachedTexture(zelkTexture*, int32_t)
{
}


namespace
{

// The null device hands out no ranges. It clears the outputs and fails, so that no caller
// takes an unfilled buffer pointer for a range.
template <typename Buffer>
int32_t RefuseNullRange(Buffer** buffer, int32_t* first)
{
    if (buffer != nullptr)
        *buffer = nullptr;
    if (first != nullptr)
        *first = 0;
    return -1;
}

} // namespace

// Fails with -1, unlike CreateVertexBuffer, which succeeds with an empty record. Callers that need
// a range must handle the refusal.
int32_t zelkGraphicsDevice::CreateDynamicVertexBuffer(PtrList<zelkVertexBuffer>*, int32_t, int32_t, uint32_t,
                                                      zelkVertexBuffer** buffer, int32_t* first, int32_t)
{
    return RefuseNullRange(buffer, first);
}

int32_t zelkGraphicsDevice::CreateDynamicIndexBuffer(PtrList<zelkIndexBuffer>*, int32_t, int32_t,
                                                     zelkIndexBuffer** buffer, int32_t* first)
{
    return RefuseNullRange(buffer, first);
}

int32_t zelkGraphicsDevice::CreateStaticVertexBuffer(PtrList<zelkVertexBuffer>*, int32_t, int32_t, uint32_t,
                                                     zelkVertexBuffer** buffer, int32_t* first, int32_t, int32_t)
{
    return RefuseNullRange(buffer, first);
}

int32_t zelkGraphicsDevice::CreatePooledIndexBuffer(PtrList<zelkIndexBuffer>*, int32_t, int32_t,
                                                    zelkIndexBuffer** buffer, int32_t* first, int32_t, int32_t)
{
    return RefuseNullRange(buffer, first);
}





// No device objects are made, so the slots are only set to null; a real object stored there would
// be lost, not released.
int32_t zelkGraphicsDevice::CreateSurfaceObjects(zelkSurfaceData* surface, int32_t)
{
    if (surface != nullptr)
    {
        for (void*& object : surface->mDeviceObjects)
            object = nullptr;
    }
    return 0;
}

int32_t zelkGraphicsDevice::ReleaseSurfaceObjects(zelkSurfaceData* surface)
{
    if (surface != nullptr)
    {
        for (void*& object : surface->mDeviceObjects)
            object = nullptr;
        // The copies went with the objects, so their flags are cleared too; the surface's other
        // flags stay.
        surface->mFlags &= ~uint32_t{ZELK_SURFACE_COPIES};
    }
    return 0;
}

// The 0 returned does not mean that an image was read. The data is not looked at, and a caller
// learns this from the zero size and ZELK_FORMAT_NONE.
int32_t zelkGraphicsDevice::GetImageInfo(const void*, int32_t, int32_t* width, int32_t* height, int32_t* format,
                                         int32_t* mipLevels)
{
    if (width != nullptr)
        *width = 0;
    if (height != nullptr)
        *height = 0;
    if (format != nullptr)
        *format = ZELK_FORMAT_NONE;
    if (mipLevels != nullptr)
        *mipLevels = 0;
    return 0;
}

bool zelkGraphicsDevice::GetImageInfoQuick(const void*, int32_t)
{
    return false;
}

int32_t zelkGraphicsDevice::LoadSurfaceFromMemory(const void*, int32_t, zelkSurfaceData*, uint32_t, int32_t)
{
    return 0;
}

int32_t zelkGraphicsDevice::CopySurface(zelkSurfaceData*, uint32_t, zelkSurfaceData*, uint32_t, int32_t)
{
    return 0;
}

int32_t zelkGraphicsDevice::ReadBackBuffer(zelkSurfaceData*, int32_t, int32_t, zelkSurfaceData*, int32_t, int32_t,
                                           int32_t, int32_t, int32_t, int32_t, int32_t)
{
    return 0;
}

int32_t zelkGraphicsDevice::ColorFill(zelkSurfaceData*, int32_t, int32_t, int32_t, int32_t, uint32_t)
{
    return 0;
}

// Also clears the surface's own pixel pointer, so that code reading mPixels does not use an
// address from before. Callers must test for null before writing.
void* zelkGraphicsDevice::LockSurface(zelkSurfaceData* surface, int32_t, uint32_t, int32_t)
{
    if (surface != nullptr)
        surface->mPixels = nullptr;
    return nullptr;
}

void zelkGraphicsDevice::UnlockSurface(zelkSurfaceData*, int32_t, uint32_t)
{
}

int32_t zelkGraphicsDevice::RefreshSurface(zelkSurfaceData*, uint32_t, uint32_t)
{
    return 0;
}

int32_t zelkGraphicsDevice::RefreshTexture(zelkSurfaceData*, uint32_t, uint32_t)
{
    return 0;
}

int32_t zelkGraphicsDevice::SaveScreenshot(zelkSurfaceData*, int32_t, int32_t, int32_t, int32_t, const char*)
{
    return 0;
}

int32_t zelkGraphicsDevice::GetBestFormat(int32_t)
{
    return ZELK_FORMAT_NONE;
}


int32_t zelkGraphicsDevice::FillCubeTexture(zelkSurfaceData*)
{
    return 0;
}

void* zelkGraphicsDevice::GetD3DDevice()
{
    return nullptr;
}

void zelkGraphicsDevice::ResetFogCache()
{
    mFogEnabled = false;
}

int32_t zelkGraphicsDevice::GetDesktopMode(int32_t* width, int32_t* height, int32_t* format)
{
    if (width != nullptr)
        *width = 0;
    if (height != nullptr)
        *height = 0;
    if (format != nullptr)
        *format = ZELK_FORMAT_NONE;
    return 0;
}

int32_t zelkGraphicsDevice::GetD3DFormat(uint32_t* out, int32_t, int32_t)
{
    if (out != nullptr)
        *out = 0;
    return 0;
}

void zelkGraphicsDevice::GetFormatBits(uint32_t, int32_t* bits, int32_t* format)
{
    if (bits != nullptr)
        *bits = 0;
    if (format != nullptr)
        *format = ZELK_FORMAT_NONE;
}

int32_t zelkGraphicsDevice::GetTextureFormat(int32_t, int32_t)
{
    return ZELK_FORMAT_NONE;
}

int32_t zelkGraphicsDevice::GetTextureFormatAlt(int32_t bits, int32_t alpha)
{
    return GetTextureFormat(bits, alpha);
}

// Writes just the terminator, so the output needs at least one byte and reads as an empty string.
void zelkGraphicsDevice::FormatAdapterId(const uint8_t*, char* out)
{
    if (out != nullptr)
        out[0] = '\0';
}

// 15 is 1 + 2 + 4 + 8, one bit for each of the four colour channels, so all are written.
uint32_t zelkGraphicsDevice::GetColorWriteMask()
{
    return 15;
}

// Doubles from 1 until the value is reached: 100 gives 128, 64 stays 64, and zero or a negative
// value gives 1.
void zelkGraphicsDevice::RoundUpPowerOfTwo(int32_t* value)
{
    if (value == nullptr)
        return;
    int32_t power = 1;
    // The limit of 1 << 30 stops the shift before it overflows a signed 32-bit number; a value
    // above it therefore comes out as 1 << 30, smaller than it went in.
    while (power < *value && power < (1 << 30))
        power <<= 1;
    *value = power;
}

int32_t zelkGraphicsDevice::UploadSection(zelkSectionData*, int32_t)
{
    return 1;
}

// Scenes do not nest: each BeginScene needs its EndScene before the next, and both assert this
// through mInScene.
int32_t zelkGraphicsDevice::BeginScene()
{
    DIALOG_ASSERT(!mInScene);
    mInScene = true;
    return 0;
}

int32_t zelkGraphicsDevice::EndScene()
{
    DIALOG_ASSERT(mInScene);
    mInScene = false;
    return 0;
}

void zelkGraphicsDevice::SetBlendFactor(uint32_t factor)
{
    mBlendFactor = factor;
}

uint32_t zelkGraphicsDevice::GetBlendFactor()
{
    return mBlendFactor;
}

// Answers 0 with a null table, so the return value alone does not show that a declaration was
// found.
int32_t zelkGraphicsDevice::GetDeclarationByName(const char*, const void** table)
{
    if (table != nullptr)
        *table = nullptr;
    return 0;
}

int32_t zelkGraphicsDevice::FindStreamDeclaration(const void*, void** declaration)
{
    if (declaration != nullptr)
        *declaration = nullptr;
    return 0;
}

// Turns the status and output of GetDeclarationByName into one pointer. The local starts as null,
// so a failure and a missing table look the same to the caller.
const void* zelkGraphicsDevice::GetVertexDeclaration(const char* name)
{
    const void* table = nullptr;
    return GetDeclarationByName(name, &table) == 0 ? table : nullptr;
}

void* zelkGraphicsDevice::GetStreamDeclaration(const void* table)
{
    void* declaration = nullptr;
    return FindStreamDeclaration(table, &declaration) == 0 ? declaration : nullptr;
}

// The operations that do nothing on the null device and answer 0.
#define ZELK_IGNORE_DEVICE_OPERATION(type, name, parameters, row)
// The cast lets one body serve every return type in the list: it gives 0 for numbers, null for
// pointers, and is also valid for void.
#define ZELK_DEFINE_ZERO_DEVICE_OPERATION(type, name, parameters, row)                                             \
    type zelkGraphicsDevice::name parameters                                                                   \
    {                                                                                                          \
        return static_cast<type>(0);                                                                           \
    }
// The list takes one macro for each of its two kinds of operation. The first kind expands to
// nothing here, so such an operation needs a body written by hand; the second gets the zero body.
// The name table below uses the same macro for both, so it names all operations in list order.
ZELK_DEVICE_OPERATIONS(ZELK_IGNORE_DEVICE_OPERATION, ZELK_DEFINE_ZERO_DEVICE_OPERATION)
#undef ZELK_DEFINE_ZERO_DEVICE_OPERATION
#undef ZELK_IGNORE_DEVICE_OPERATION

#define ZELK_NAME_DEVICE_OPERATION(type, name, parameters, row) #row,
const char* const zelkGraphicsDevice::sOperationNames[ZELK_DEVICE_OPERATION_COUNT] = {
    ZELK_DEVICE_OPERATIONS(ZELK_NAME_DEVICE_OPERATION, ZELK_NAME_DEVICE_OPERATION)};
#undef ZELK_NAME_DEVICE_OPERATION
