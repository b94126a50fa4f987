/*
 * Runs a pool of particles that share one template, a textured quad or a mesh's one section, and
 * draws them through one vertex and one index buffer. Build fills the template; records, vertex
 * slices and device buffers follow when a particle is activated or given a parent. Active
 * particles sit in a dense list whose position, slot and vertex slice must stay in step through
 * activation, removal and sorting. Draw packs the visible ones at the front of the vertex buffer,
 * placing the template by each transform or copying the slices of a system with its own vertices.
 */
#include "engine/graphics/zelkParticleSystem.h"

#include "engine/device/zelkGraphicsDevice.h"
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkLight.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkView.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace
{

// The atlas frames' own generator (a 32-bit linear congruence), seeded per system, so a
// system draws the same frames in every run whatever else uses the C library's generator.
class ParticleFrameRandom
{
public:
    explicit ParticleFrameRandom(uint32_t seed) : mState(seed) {}
    // Lets GrowSlices store the state and go on later, so growing in several steps draws the same
    // frames as growing at once.
    uint32_t State() const { return mState; }
    uint32_t Next()
    {
        mState = mState * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short cycles, so the lowest eight are
        // dropped and 24 remain.
        return mState >> 8;
    }

private:
    uint32_t mState;
};

constexpr uint32_t kParticleFrameSeed = 0x5041524B;
// 16-bit indices address this many vertices of one system.
constexpr int64_t kParticleMaxVertices = 65536;
// How much of a view one system's particles may cover in one draw, in views. Smoke round the
// camera drawn whole is the view covered a hundred times over, each layer paid in full by a
// renderer that blends pixel by pixel, for a haze its first few layers already give; over the
// budget the particles largest on screen are left out first.
constexpr float kParticleCoverageBudget = 2.0f;
// A disc of radius r over a rectangle of half sides a and b covers pi * r * r / (4 * a * b) of it,
// hence the quarter of pi.
constexpr float kQuarterPi = 0.78539816f;

// Writes one 64-byte vertex through memcpy, as the buffer is plain bytes. Bytes outside these
// fields are left alone, so the caller clears the template first.
void PutParticleVertex(uint8_t* v, float x, float y, float u, float vv, uint32_t colour)
{
    const float position[3] = {x, y, 0.0f};
    const float normal[3] = {0.0f, 1.0f, 0.0f};
    const uint32_t specular = 0;
    const float uv[2] = {u, vv};
    std::memcpy(v, position, sizeof position);
    std::memcpy(v + 12, normal, sizeof normal);
    std::memcpy(v + ZELK_VERTEX_DIFFUSE, &colour, 4);
    std::memcpy(v + 28, &specular, 4);
    std::memcpy(v + ZELK_VERTEX_UV0_64, uv, sizeof uv);
}

zelkGraphicsDevice* ParticleDevice()
{
    return gZELK != nullptr ? gZELK->mGDev : nullptr;
}

// One colour channel of a particle vertex: the particle's channel scaled by the template's.
uint32_t TintParticleChannel(uint32_t particle, uint32_t templ, int32_t shift)
{
    const uint32_t p = (particle >> shift) & 0xFF;
    const uint32_t t = (templ >> shift) & 0xFF;
    // Adding one to the template's channel makes 255 an exact identity: 200 * 256 >> 8 is 200,
    // while 127 gives 200 * 128 >> 8 = 100.
    return ((p * (t + 1)) >> 8) << shift;
}

} // namespace

zelkParticleSystem::~zelkParticleSystem()
{
    if (ParticleDevice() != nullptr)
        ReleaseDeviceBuffers();
    else
    {
        // The device went first: the records are all that is left of the buffers.
        delete mVertexBuffer;
        delete mIndexBuffer;
    }
}

int32_t zelkParticleSystem::Build(zelkScene* scene, const zelkParticleParams& params)
{
    if (params.count <= 0)
    {
        ZelkSetLastError(this, -1, "Invalid number of particles for system");
        return -1;
    }
    // A system built again starts without storage.
    if (mVertexBuffer != nullptr || mIndexBuffer != nullptr)
        ReleaseDeviceBuffers();
    mParticles.clear();
    mActive.clear();
    mVertexData.clear();
    // BuildDeviceBuffers makes the indices only when this is empty; left filled, it would still
    // hold the old template's.
    mIndices.clear();
    mActiveCount = 0;
    const int32_t result = (params.flags & ZELK_PARTICLE_MESH) != 0 ? BuildMesh(scene, params) : BuildQuad(params);
    if (result != 0)
        return -1;
    // Tested after the build because a mesh's vertex count is known only once it is loaded, and in
    // 64 bits so that the product cannot overflow. Quads fit up to 16384 particles, as 16384 * 4 =
    // 65536.
    if (static_cast<int64_t>(mCapacity) * mVerticesPerParticle > kParticleMaxVertices)
    {
        ZelkSetLastError(this, -1, "Invalid number of particles for system");
        return -1;
    }
    // An atlas of fewer than one frame, column or row is taken as one.
    mAtlasFrames = std::max(1, params.atlasFrames);
    // GrowSlices divides by the columns and rows and takes a remainder by the frames, so none of
    // them may be zero.
    mAtlasColumns = std::max(1, params.atlasColumns);
    mAtlasRows = std::max(1, params.atlasRows);
    mRandomFrame = params.randomFrame != 0;
    mRender.vertexCount = mCapacity * mVerticesPerParticle;
    mRender.indexCount = mCapacity * mIndicesPerParticle;
    mRender.primitiveCount = mRender.indexCount / 3;
    return 0;
}

void zelkParticleSystem::MakeStorage()
{
    // The records (a deque: pointed at by the active list, never moved) and the slices grow
    // as the particles are first used: a pool sized for the file's count seldom fills.
    mActive.assign(static_cast<size_t>(mCapacity), nullptr);
    // New storage starts from the same seed, so a system built again repeats its run of frames.
    mFrameState = kParticleFrameSeed;
    // Without the device's buffers the system draws nothing; a draw tries to make them again.
    BuildDeviceBuffers();
}

// Records are made up to the highest number asked for: using particle 9 first makes ten. Appending
// to a deque leaves pointers to its existing elements valid, which the active list relies on.
void zelkParticleSystem::GrowParticles(int32_t count)
{
    while (static_cast<int32_t>(mParticles.size()) < count)
        mParticles.emplace_back();
}

// Ensures slices for the first count slots; slices already there keep their contents. A slice
// belongs to a slot, not to a particle number. count must not exceed mCapacity.
void zelkParticleSystem::GrowSlices(int32_t count)
{
    const float width = 1.0f / static_cast<float>(mAtlasColumns);
    const float height = 1.0f / static_cast<float>(mAtlasRows);
    ParticleFrameRandom random(mFrameState);
    const size_t needed = SliceSize() * static_cast<size_t>(count);
    if (needed > mVertexData.capacity())
    {
        // Doubled up to the capacity's slices; the active particles' slices follow the move.
        const size_t whole = SliceSize() * static_cast<size_t>(mCapacity);
        // With slices of 256 bytes the store grows 256, 512, 1024 and so on, stopping at the size
        // for mCapacity. Reserving here means the inserts further down do not reallocate, so the
        // pointers set in this loop stay good.
        mVertexData.reserve(std::min(whole, std::max(needed, mVertexData.capacity() * 2)));
        for (int32_t i = 0; i < mActiveCount; ++i)
        {
            zelkParticle& particle = *mActive[static_cast<size_t>(i)];
            particle.vertices = mVertexData.data() + SliceSize() * static_cast<size_t>(particle.slot);
        }
    }
    // Each slice starts as the template: the slices are appended rather than cleared first
    // and then overwritten.
    for (size_t slot = mVertexData.size() / SliceSize(); slot < static_cast<size_t>(count); ++slot)
    {
        mVertexData.insert(mVertexData.end(), mTemplate.begin(), mTemplate.begin() + static_cast<ptrdiff_t>(SliceSize()));
        if (!mRandomFrame)
            continue;
        const int32_t frame = static_cast<int32_t>(random.Next() % static_cast<uint32_t>(mAtlasFrames));
        // Frames run left to right, then down: frame 5 of an atlas of 4 columns and 2 rows is
        // column 1, row 1, so u is 0.25 and v is 0.5.
        const float u = static_cast<float>(frame % mAtlasColumns) * width;
        const float v = static_cast<float>(frame / mAtlasColumns) * height;
        const float corners[4][2] = {{u, v}, {u, v + height}, {u + width, v + height}, {u + width, v}};
        uint8_t* slice = mVertexData.data() + SliceSize() * slot;
        // The corners follow the order of the quad's template. A mesh gets them on its first four
        // vertices at most, and one with fewer is not overrun.
        for (int32_t k = 0; k < std::min(4, mVerticesPerParticle); ++k)
            std::memcpy(slice + k * ZELK_VERTEX_SIZE_64 + ZELK_VERTEX_UV0_64, corners[k], sizeof corners[k]);
    }
    mFrameState = random.State();
}

// Forgets the buffers after handing them to the device; the null pointer makes Draw build them
// anew. The slices and indices in memory stay, ready to be copied again.
void zelkParticleSystem::ReleaseDeviceBuffers()
{
    zelkGraphicsDevice* device = ParticleDevice();
    if (device != nullptr)
    {
        device->ReleaseVertexBuffer(mVertexBuffer, 0);
        device->ReleaseIndexBuffer(mIndexBuffer);
    }
    mVertexBuffer = nullptr;
    mIndexBuffer = nullptr;
    mFlags &= ~uint32_t{ZELK_PARTICLE_BUFFERS_BUILT};
}

// Returns 0 without a device too, so a caller that needs the buffers must check mVertexBuffer as
// well.
int32_t zelkParticleSystem::BuildDeviceBuffers()
{
    zelkGraphicsDevice* device = ParticleDevice();
    if (device == nullptr)
        return 0;
    const int32_t vertexCount = mCapacity * mVerticesPerParticle;
    const int32_t indexCount = mCapacity * mIndicesPerParticle;
    if (device->CreateVertexBuffer(&mVertexBuffer, vertexCount, ZELK_STREAM_WORLD_VERTEX, 0) != 0 ||
        device->CreateIndexBuffer(&mIndexBuffer, indexCount, 0) != 0)
        return -1;
    // Only what the lock gave and the buffer holds is written.
    // The slices made so far; the others are written when drawn.
    device->LockVertexBuffer(mVertexBuffer, 0, 0, 0);
    if (mVertexBuffer->data != nullptr && !mVertexData.empty())
    {
        const size_t made = mVertexData.size() / ZELK_VERTEX_SIZE_64;
        // Bounded three ways: the system's vertices, the buffer's room and the slices made so far.
        // With 3 of 100 quads made, at most 12 vertices are copied.
        const size_t fits = std::min({static_cast<size_t>(vertexCount), static_cast<size_t>(mVertexBuffer->capacity), made});
        std::memcpy(mVertexBuffer->data, mVertexData.data(), fits * ZELK_VERTEX_SIZE_64);
    }
    device->UnlockVertexBuffer(mVertexBuffer, 0);
    device->LockIndexBuffer(mIndexBuffer, 0, 0);
    if (mIndexBuffer->data != nullptr)
    {
        if (mIndices.empty())
            BuildIndices();
        const int32_t fits = std::min(indexCount, mIndexBuffer->capacity);
        std::memcpy(mIndexBuffer->data, mIndices.data(), static_cast<size_t>(fits) * sizeof(uint16_t));
    }
    device->UnlockIndexBuffer(mIndexBuffer);
    mFlags |= ZELK_PARTICLE_BUFFERS_BUILT;
    return 0;
}

int32_t zelkParticleSystem::BuildQuad(const zelkParticleParams& params)
{
    if ((params.flags & ZELK_PARTICLE_QUAD) == 0)
    {
        ZelkSetLastError(this, -1, "Plane is the only supported type for internal particles");
        return -1;
    }
    char name[ZELK_PARTICLE_NAME_SIZE];
    std::memcpy(name, params.name, sizeof name);
    name[ZELK_PARTICLE_NAME_SIZE - 1] = '\0';
    zelkMaterial* material = nullptr;
    char texture[ZELK_PARTICLE_NAME_SIZE];
    std::memcpy(texture, params.texName[0] != '\0' ? params.texName : name, sizeof texture);
    texture[ZELK_PARTICLE_NAME_SIZE - 1] = '\0';
    if (gMaterialLibrary.CreateMaterial(name, &material, params.materialFlags, params.stageFlags, texture) != 0)
    {
        ZelkSetLastError(this, -1, "Error creating material %s for particle system", name);
        return -1;
    }
    // The material's textures are loaded here: nothing else loads a material that no mesh
    // binds. A texture that cannot be loaded leaves the system drawn in its vertex colours with
    // the failure as the last error and the texture's name kept, so one missing file does not
    // take the effect away and the game can still tell.
    mMissingTexture.clear();
    if (material->LoadTextures(false) != 0)
    {
        ZelkSetLastError(this, -1, "Error loading material %s for particle system", material->GetName());
        mMissingTexture = texture;
    }
    material->SetColor(ZELK_COLOR_EMISSIVE, params.color4);
    // Two 16-bit values packed in one: 0x00050002 calls SetBlend(2, 5). Zero leaves the material's
    // own blend.
    if (params.blend != 0)
        material->SetBlend(static_cast<int32_t>(params.blend & 0xFFFF), static_cast<int32_t>(params.blend >> 16));
    if (zelkTextureStage* stage = material->GetTextureStage(0))
    {
        stage->mColorKey = params.stageColorKey;
        stage->SetAlphaReference(params.stageAlphaLevel);
    }
    mRender.material = material;
    mCapacity = params.count;
    mName = name;
    for (char& c : mName)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    // Assigned, not merged, so state flags from an earlier build go, and flags of the parameters
    // that are not picked out below are ignored.
    mFlags = ZELK_PARTICLE_QUAD;
    // A quad turned to the view needs no back triangles, so facing implies single-sided.
    if ((params.flags & ZELK_PARTICLE_FACE_VIEW) != 0)
        mFlags |= ZELK_PARTICLE_FACE_VIEW | ZELK_PARTICLE_SINGLE_SIDED;
    if ((params.flags & ZELK_PARTICLE_FACE_VERTICAL) != 0)
        mFlags |= ZELK_PARTICLE_FACE_VERTICAL | ZELK_PARTICLE_SINGLE_SIDED;
    mFlags |= params.flags & (ZELK_PARTICLE_SINGLE_SIDED | ZELK_PARTICLE_PASSED_ON);
    if ((params.flags & ZELK_PARTICLE_PER_VERTEX) != 0)
        mFlags |= ZELK_PARTICLE_PER_VERTEX | ZELK_PARTICLE_OWN_VERTICES;

    // An atlas of fewer than one column or row is taken as one.
    const float columns = static_cast<float>(std::max(1, params.atlasColumns));
    const float rows = static_cast<float>(std::max(1, params.atlasRows));
    // A colour with an empty alpha byte is taken as opaque: 0x00FF8000 becomes 0xFFFF8000.
    const uint32_t colour = params.color < 0x1000000 ? params.color | 0xFF000000 : params.color;
    const float w = params.width * 0.5f;
    const float h = params.height * 0.5f;
    mVerticesPerParticle = 4;
    mTemplate.assign(SliceSize(), 0);
    // Top left, bottom left, bottom right, top right, about the origin. The texture corners span
    // the atlas's first frame: 4 columns and 2 rows reach u 0.25 and v 0.5.
    PutParticleVertex(mTemplate.data(), -w, h, 0.0f, 0.0f, colour);
    PutParticleVertex(mTemplate.data() + 64, -w, -h, 0.0f, 1.0f / rows, colour);
    PutParticleVertex(mTemplate.data() + 128, w, -h, 1.0f / columns, 1.0f / rows, colour);
    PutParticleVertex(mTemplate.data() + 192, w, h, 1.0f / columns, 0.0f, colour);
    mIndexTemplate = {0, 1, 2, 2, 3, 0};
    // The same two triangles wound the other way, for the back, which doubles the indices to 12.
    if ((mFlags & ZELK_PARTICLE_SINGLE_SIDED) == 0)
        mIndexTemplate.insert(mIndexTemplate.end(), {3, 2, 0, 0, 2, 1});
    mIndicesPerParticle = static_cast<int32_t>(mIndexTemplate.size());
    mRender.flags = 0x4040;
    // Radius for the view test, before scaling. It encloses the quad, whose half diagonal is at
    // most 0.71 of the longer side: 2 by 1 gives 2 against 1.12.
    mRadius = std::max({params.width, params.height, params.size});

    zelkGraphicsDevice* device = gZELK != nullptr ? gZELK->mGDev : nullptr;
    if (device != nullptr)
    {
        mShader = device->FindShader((params.materialFlags & 0x4) != 0 ? "L0NOLIGHTING" : "L0NONDIRECTIONALT0", 0);
        if (mShader == nullptr)
            mShader = device->FindShader("L0NOLIGHTING", 0);
    }
    return 0;
}

// Loads the mesh into a temporary instance, copies its one section and destroys the instance
// again. Each failure after the creation must destroy it too.
int32_t zelkParticleSystem::BuildMesh(zelkScene* scene, const zelkParticleParams& params)
{
    zelkInstance* temporary = nullptr;
    if (scene == nullptr || scene->CreateInstance(&temporary, "PTEMP", 0) != 0 ||
        temporary->LoadMesh(params.meshFile.c_str()) != 0)
    {
        if (temporary != nullptr)
            ZelkDestroyInstance(temporary);
        ZelkSetLastError(this, -1, "Error initializing HVX particle");
        return -1;
    }
    // mesh and section refer into the temporary, so all copying has to be done before it is
    // destroyed below.
    const zelkMesh& mesh = *temporary->GetMesh(0);
    const char* fault = nullptr;
    if (!mesh.HasFlag(ZELK_MESH_TRIANGLE_LIST))
        fault = "HVX particle must be a trilist";
    else if (mesh.GetSectionCount() != 1)
        fault = "HVX particle must have only 1 trilist";
    if (fault != nullptr)
    {
        ZelkDestroyInstance(temporary);
        ZelkSetLastError(this, -1, "%s", fault);
        return -1;
    }
    const zelkMeshSection& section = *mesh.GetSection(0);
    mName.assign(params.name, strnlen(params.name, ZELK_PARTICLE_NAME_SIZE - 1));
    mCapacity = params.count;
    mRender.material = section.material;
    mVerticesPerParticle = section.vertexCount;
    mTemplate.assign(SliceSize(), 0);
    // 88-byte vertices do not fit the 64-byte template and are left out.
    if (section.Stride() == ZELK_VERTEX_SIZE_64)
        std::copy(section.vertices.begin(), section.vertices.end(), mTemplate.begin());
    mIndexTemplate.assign(section.indices.begin(), section.indices.end());
    mIndicesPerParticle = static_cast<int32_t>(mIndexTemplate.size());
    mFlags = ZELK_PARTICLE_MESH | (params.flags & (ZELK_PARTICLE_FACE_VIEW | ZELK_PARTICLE_FACE_VERTICAL |
                                                   ZELK_PARTICLE_PASSED_ON));
    if ((params.flags & ZELK_PARTICLE_PER_VERTEX) != 0)
        mFlags |= ZELK_PARTICLE_PER_VERTEX | ZELK_PARTICLE_OWN_VERTICES;
    // Not measured from the mesh: the parameters must enclose it, or it vanishes while part of it
    // is still in view.
    mRadius = std::max({params.width, params.height, params.size});
    zelkGraphicsDevice* device = gZELK != nullptr ? gZELK->mGDev : nullptr;
    mShader = device != nullptr ? device->FindShader("L0NOLIGHTING", 0) : nullptr;
    ZelkDestroyInstance(temporary);
    return 0;
}

// Repeats the index template for each slot, shifted by the vertices before it: the quad in slot 2
// starts with 8, 9, 10.
void zelkParticleSystem::BuildIndices()
{
    mIndices.resize(static_cast<size_t>(mCapacity) * mIndexTemplate.size());
    size_t at = 0;
    for (int32_t i = 0; i < mCapacity; ++i)
    {
        // The cast loses nothing, as Build allows 65536 vertices and so a highest index of 65535.
        for (uint16_t index : mIndexTemplate)
            mIndices[at++] = static_cast<uint16_t>(index + i * mVerticesPerParticle);
    }
}

// Null means n is out of range. A particle without a record yet reads as a shared default one,
// which stops standing for it once GrowParticles makes its own.
const zelkParticle* zelkParticleSystem::GetParticle(int32_t n) const
{
    if (n < 0 || n >= mCapacity)
        return nullptr;
    if (n >= static_cast<int32_t>(mParticles.size()))
    {
        static const zelkParticle kAsMade;
        return &kAsMade;
    }
    return &mParticles[static_cast<size_t>(n)];
}

// The setters of position, orientation, scale, colour and vertices go through this, so their calls
// for an inactive particle do nothing.
zelkParticle* zelkParticleSystem::ActiveParticle(int32_t n)
{
    // A particle without its record was never activated.
    if (n < 0 || n >= static_cast<int32_t>(mParticles.size()))
        return nullptr;
    zelkParticle& particle = mParticles[static_cast<size_t>(n)];
    return (particle.flags & ZELK_PARTICLE_ACTIVE) != 0 ? &particle : nullptr;
}

// Takes the next free slot and its slice. The transform, colour and parent in the record stay as
// they were, and activating an active particle changes nothing in it.
void zelkParticleSystem::ActivateParticle(int32_t n)
{
    if (mActiveCount >= mCapacity || n < 0 || n >= mCapacity)
        return;
    if (!HasStorage())
        MakeStorage();
    GrowParticles(n + 1);
    GrowSlices(mActiveCount + 1);
    zelkParticle& particle = mParticles[static_cast<size_t>(n)];
    if ((particle.flags & ZELK_PARTICLE_ACTIVE) != 0)
        return;
    particle.slot = mActiveCount;
    particle.vertices = mVertexData.data() + SliceSize() * static_cast<size_t>(mActiveCount);
    mActive[static_cast<size_t>(mActiveCount++)] = &particle;
    particle.flags |= ZELK_PARTICLE_ACTIVE;
}

// Fills the gap with the last active particle so that the list stays dense: removing A from A, B,
// C leaves C, B. The order of the active particles is therefore not kept.
void zelkParticleSystem::DeactivateParticle(int32_t n)
{
    zelkParticle* particle = mActiveCount > 0 ? ActiveParticle(n) : nullptr;
    if (particle == nullptr)
        return;
    zelkParticle* last = mActive[static_cast<size_t>(mActiveCount - 1)];
    if (last != particle)
    {
        std::memcpy(particle->vertices, last->vertices, SliceSize());
        last->slot = particle->slot;
        last->vertices = particle->vertices;
        mActive[static_cast<size_t>(particle->slot)] = last;
    }
    // The removed record keeps an outdated slice pointer; ActiveParticle hides it until activation
    // sets a new one.
    particle->flags &= ~uint32_t{ZELK_PARTICLE_ACTIVE};
    --mActiveCount;
}

// Makes exactly the particles 0 to n - 1 active, in that order, whatever was active before. A
// negative n counts as 0, one above the capacity as the capacity.
void zelkParticleSystem::SetActiveCount(int32_t n)
{
    if (n == 0)
    {
        for (zelkParticle& particle : mParticles)
        {
            particle.flags &= ~uint32_t{ZELK_PARTICLE_ACTIVE};
            particle.slot = 0;
        }
        mActiveCount = 0;
        return;
    }
    n = std::clamp(n, 0, mCapacity);
    for (int32_t i = 0; i < mCapacity; ++i)
        DeactivateParticle(i);
    for (int32_t i = 0; i < n; ++i)
        ActivateParticle(i);
}

void zelkParticleSystem::SetParticlePosition(int32_t n, float x, float y, float z)
{
    if (zelkParticle* particle = ActiveParticle(n))
    {
        particle->transform.SetPosition(x, y, z);
        particle->flags |= ZELK_PARTICLE_POSITION_SET;
        mFlags &= ~uint32_t{ZELK_PARTICLE_MOVED};
    }
}

void zelkParticleSystem::SetParticleOrientation(int32_t n, float a, float b, float c)
{
    if (zelkParticle* particle = ActiveParticle(n))
    {
        particle->transform.SetOrientation(a, b, c);
        particle->flags |= ZELK_PARTICLE_ORIENTATION_SET;
        mFlags &= ~uint32_t{ZELK_PARTICLE_MOVED};
    }
}

void zelkParticleSystem::SetParticleScale(int32_t n, float x, float y, float z)
{
    if (zelkParticle* particle = ActiveParticle(n))
    {
        particle->transform.SetScale(x, y, z);
        particle->flags |= ZELK_PARTICLE_SCALE_SET;
        mFlags &= ~uint32_t{ZELK_PARTICLE_MOVED};
    }
}

// Used when the template is placed; a system with its own vertices is drawn from its slices and
// ignores it.
void zelkParticleSystem::SetParticleColor(int32_t n, uint32_t argb)
{
    if (zelkParticle* particle = ActiveParticle(n))
        particle->color = argb;
}

// Gives the stored position of an inactive particle too; false means n is out of range, and the
// outputs are then untouched.
bool zelkParticleSystem::GetParticlePosition(int32_t n, float* x, float* y, float* z) const
{
    const zelkParticle* particle = GetParticle(n);
    if (particle == nullptr)
        return false;
    particle->transform.GetPosition(x, y, z);
    return true;
}

// Works for inactive particles as well, so a parent can be set ahead of activation. The pointer is
// followed at each WorldOf, so the parent must outlive its use or be replaced with null.
void zelkParticleSystem::SetParticleParent(int32_t n, zelkInstance* parent)
{
    if (n < 0 || n >= mCapacity)
        return;
    if (!HasStorage())
        MakeStorage();
    GrowParticles(n + 1);
    mParticles[static_cast<size_t>(n)].parent = parent;
}

void zelkParticleSystem::SetDepthBias(int32_t n)
{
    if (n < 0 || n > 15)
        return;
    mRender.zBias = static_cast<float>(n);
    if (n > 0)
        mRender.flags |= ZELK_SECTION_Z_BIAS;
    else
        mRender.flags &= ~uint32_t{ZELK_SECTION_Z_BIAS};
}

// The position is in world space, since the slice is drawn without any transform. Needs an active
// particle and a system built with its own vertices; otherwise nothing changes.
void zelkParticleSystem::SetParticleVertex(int32_t n, int32_t m, float x, float y, float z, uint32_t argb)
{
    zelkParticle* particle = (mFlags & ZELK_PARTICLE_OWN_VERTICES) != 0 ? ActiveParticle(n) : nullptr;
    if (particle == nullptr || (mFlags & ZELK_PARTICLE_PER_VERTEX) == 0 || m < 0 || m >= mVerticesPerParticle)
        return;
    uint8_t* vertex = particle->vertices + static_cast<size_t>(m) * ZELK_VERTEX_SIZE_64;
    const float position[3] = {x, y, z};
    std::memcpy(vertex, position, sizeof position);
    std::memcpy(vertex + ZELK_VERTEX_DIFFUSE, &argb, 4);
    particle->flags |= ZELK_PARTICLE_POSITION_SET;
    mFlags |= ZELK_PARTICLE_VERTICES_CHANGED;
}

void zelkParticleSystem::SetParticleVertexColor(int32_t n, int32_t m, uint32_t argb)
{
    zelkParticle* particle = (mFlags & ZELK_PARTICLE_OWN_VERTICES) != 0 ? ActiveParticle(n) : nullptr;
    if (particle == nullptr || (mFlags & ZELK_PARTICLE_PER_VERTEX) == 0 || m < 0 || m >= mVerticesPerParticle)
        return;
    std::memcpy(particle->vertices + static_cast<size_t>(m) * ZELK_VERTEX_SIZE_64 + ZELK_VERTEX_DIFFUSE, &argb, 4);
    mFlags |= ZELK_PARTICLE_VERTICES_CHANGED;
}

// Works on a copy of the transform, so facing the view does not overwrite the particle's own
// angles.
zelkMatrix zelkParticleSystem::WorldOf(const zelkParticle& particle, bool facing, const float angles[3]) const
{
    zelkTransform local = particle.transform;
    if (facing)
    {
        local.mAngles[0] = -angles[0];
        local.mAngles[1] = -angles[1];
        local.mAngles[2] = -angles[2];
    }
    // The scale is applied to freshly built rows every time.
    local.mFlags |= ZELK_TRANSFORM_SCALE_PENDING;
    local.Rebuild();
    if (particle.parent == nullptr)
        return local.mMatrix;
    zelkMatrix world;
    zelkMath::Multiply(local.mMatrix, particle.parent->GetWorld().matrix, world);
    return world;
}

// Sorts by squared distance, which gives the same order as distance without the root. The sort is
// stable so that particles equally far away do not swap from frame to frame.
void zelkParticleSystem::SortByDistance(const Vector3& eye, bool facing, const float angles[3])
{
    for (int32_t i = 0; i < mActiveCount; ++i)
    {
        zelkParticle& particle = *mActive[static_cast<size_t>(i)];
        const zelkMatrix world = WorldOf(particle, facing, angles);
        const Vector3 at{world.m[3][0], world.m[3][1], world.m[3][2]};
        particle.sortKey = zelkMath::DistanceSquared(at, eye);
    }
    const auto begin = mActive.begin();
    std::stable_sort(begin, begin + mActiveCount,
                     [](const zelkParticle* a, const zelkParticle* b) { return a->sortKey < b->sortKey; });
    // Slots and vertex slices follow the list's new order.
    mSortScratch.resize(SliceSize() * static_cast<size_t>(mActiveCount));
    // Gathered through the old pointers into a scratch copy first: moved in place, one slice would
    // overwrite another not yet read.
    for (int32_t i = 0; i < mActiveCount; ++i)
        std::memcpy(mSortScratch.data() + SliceSize() * static_cast<size_t>(i), mActive[static_cast<size_t>(i)]->vertices,
                    SliceSize());
    std::memcpy(mVertexData.data(), mSortScratch.data(), mSortScratch.size());
    for (int32_t i = 0; i < mActiveCount; ++i)
    {
        zelkParticle& particle = *mActive[static_cast<size_t>(i)];
        particle.slot = i;
        particle.vertices = mVertexData.data() + SliceSize() * static_cast<size_t>(i);
    }
}

int32_t zelkParticleSystem::WriteFacedParticles(zelkScene* scene, zelkView* view, uint8_t* out, int32_t room)
{
    const Vector3 eye = view->GetEye();
    float angles[3] = {0.0f, 0.0f, 0.0f};
    const bool facing = (mFlags & (ZELK_PARTICLE_FACE_VIEW | ZELK_PARTICLE_FACE_VERTICAL)) != 0;
    if (facing)
        view->GetOrientation(&angles[0], &angles[1], &angles[2]);
    // Without FACE_VIEW just the second angle is kept, so the particle turns about one axis.
    if ((mFlags & ZELK_PARTICLE_FACE_VIEW) == 0)
        angles[0] = angles[2] = 0.0f;
    // Comes first because the arrays below are indexed by position in the active list.
    if ((mFlags & ZELK_PARTICLE_SORTED) != 0)
        SortByDistance(eye, facing, angles);

    // The alpha follows the brightness of the scene's first directional light.
    float intensity = 1.0f;
    PtrList<zelkLight>* lights = scene != nullptr ? scene->GetLights(ZELK_LIGHT_DIRECTIONAL) : nullptr;
    if (lights != nullptr && lights->Count() > 0)
        intensity = lights->GetAt(0)->GetIntensity(2);

    // Where each particle stands and how much of the view it covers, as a share of the view:
    // its sphere's disc over the view's rectangle.
    float fovX = 0.0f;
    float fovY = 0.0f;
    view->GetFieldOfView(&fovX, &fovY);
    // The clamp keeps the half angle between 0.005 and 1.5 radians, short of the quarter turn
    // where the tangent runs off, and keeps the later divisor above zero.
    const float halfHeight = std::tan(std::clamp(fovY, 0.01f, 3.0f) * 0.5f);
    const float halfWidth = std::tan(std::clamp(fovX, 0.01f, 3.0f) * 0.5f);
    const size_t count = static_cast<size_t>(mActiveCount);
    mDrawWorlds.resize(count);
    mDrawCoverage.resize(count);
    float covered = 0.0f;
    for (size_t i = 0; i < count; ++i)
    {
        const zelkMatrix& world = mDrawWorlds[i] = WorldOf(*mActive[i], facing, angles);
        const Vector3 axes{world.m[0][0] + world.m[1][0] + world.m[2][0], world.m[0][1] + world.m[1][1] + world.m[2][1],
                           world.m[0][2] + world.m[1][2] + world.m[2][2]};
        // The sum of three perpendicular rows of length s has length s * sqrt(3), so the division
        // gives back the scale. Uneven scales average by their squares: 1, 1 and 2 give sqrt(6 /
        // 3) = 1.41.
        const float radius = zelkMath::Length(axes) / 1.7320508f * mRadius;
        const Vector3 centre{world.m[3][0], world.m[3][1], world.m[3][2]};
        // Negative marks a particle as not drawn; set first, it holds for both skips below.
        float& coverage = mDrawCoverage[i] = -1.0f;
        if (!view->SphereInFrustum(centre, radius, nullptr))
            continue;
        // An eye inside a particle would see it over the whole view, a haze the particles
        // round about give as well: it is never drawn.
        const float distance = std::sqrt(zelkMath::DistanceSquared(centre, eye));
        if (distance <= radius)
            continue;
        const float spread = radius / distance;
        // In a view whose half sides are 1, a radius of 1 at distance 10 covers 0.785 * 0.01,
        // about 0.8 percent, so the budget holds some 254 of them.
        coverage = kQuarterPi * spread * spread / (halfWidth * halfHeight);
        covered += coverage;
    }
    if (covered > kParticleCoverageBudget)
        BoundCoverage(covered);

    int32_t drawn = 0;
    for (int32_t i = 0; i < mActiveCount && drawn < room; ++i)
    {
        if (mDrawCoverage[static_cast<size_t>(i)] < 0.0f)
            continue;
        const zelkParticle& particle = *mActive[static_cast<size_t>(i)];
        const zelkMatrix& world = mDrawWorlds[static_cast<size_t>(i)];
        const float alpha = std::round(static_cast<float>(particle.color >> 24) * intensity);
        // Clamped before the cast, as a float outside the target's range has no defined
        // conversion; alpha 128 under intensity 0.5 gives 64.
        const uint32_t a = static_cast<uint32_t>(std::clamp(alpha, 0.0f, 255.0f));
        for (int32_t k = 0; k < mVerticesPerParticle; ++k)
        {
            const uint8_t* source = mTemplate.data() + static_cast<size_t>(k) * ZELK_VERTEX_SIZE_64;
            // Indexed by drawn, not i, so skipped particles leave no gaps and the fixed indices
            // fit.
            uint8_t* vertex = out + (static_cast<size_t>(drawn) * mVerticesPerParticle + k) * ZELK_VERTEX_SIZE_64;
            std::memcpy(vertex, source, ZELK_VERTEX_SIZE_64);
            Vector3 local;
            std::memcpy(&local, source, sizeof local);
            Vector3 placed;
            zelkMath::TransformPoint(local, placed, world);
            std::memcpy(vertex, &placed, sizeof placed);
            uint32_t templ = 0;
            std::memcpy(&templ, source + ZELK_VERTEX_DIFFUSE, 4);
            // The alpha comes from the particle alone; the template's alpha is not used.
            const uint32_t diffuse = (a << 24) | TintParticleChannel(particle.color, templ, 16) |
                                     TintParticleChannel(particle.color, templ, 8) |
                                     TintParticleChannel(particle.color, templ, 0);
            const uint32_t specular = 0;
            std::memcpy(vertex + ZELK_VERTEX_DIFFUSE, &diffuse, 4);
            std::memcpy(vertex + ZELK_VERTEX_DIFFUSE + 4, &specular, 4);
        }
        ++drawn;
    }
    return drawn;
}

// Drops the largest first until the rest fits: coverages 1.5, 0.8 and 0.4 total 2.7, and dropping
// 1.5 leaves 1.2. covered must be the sum of the entries that are not negative.
void zelkParticleSystem::BoundCoverage(float covered)
{
    mDrawOrder.clear();
    for (size_t i = 0; i < mDrawCoverage.size(); ++i)
        if (mDrawCoverage[i] >= 0.0f)
            mDrawOrder.push_back(static_cast<int32_t>(i));
    std::sort(mDrawOrder.begin(), mDrawOrder.end(),
              [this](int32_t a, int32_t b)
              { return mDrawCoverage[static_cast<size_t>(a)] > mDrawCoverage[static_cast<size_t>(b)]; });
    for (const int32_t i : mDrawOrder)
    {
        if (covered <= kParticleCoverageBudget)
            break;
        covered -= mDrawCoverage[static_cast<size_t>(i)];
        mDrawCoverage[static_cast<size_t>(i)] = -1.0f;
    }
}

// Copies the slices as they stand, culled by a sphere round each one's bounding box: vertices
// spanning 6 by 8 by 0 give a radius of 5. No sorting, light or coverage budget applies here.
int32_t zelkParticleSystem::WritePerVertexParticles(zelkView* view, uint8_t* out, int32_t room)
{
    int32_t drawn = 0;
    for (int32_t i = 0; i < mActiveCount && drawn < room; ++i)
    {
        zelkParticle& particle = *mActive[static_cast<size_t>(i)];
        Vector3 low{1e30f, 1e30f, 1e30f};
        Vector3 high{-1e30f, -1e30f, -1e30f};
        for (int32_t k = 0; k < mVerticesPerParticle; ++k)
        {
            Vector3 p;
            std::memcpy(&p, particle.vertices + static_cast<size_t>(k) * ZELK_VERTEX_SIZE_64, sizeof p);
            low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
        }
        particle.flags &= ~uint32_t{ZELK_PARTICLE_POSITION_SET};
        const Vector3 centre{(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f};
        const Vector3 half{(high.x - low.x) * 0.5f, (high.y - low.y) * 0.5f, (high.z - low.z) * 0.5f};
        if (!view->SphereInFrustum(centre, zelkMath::Length(half), nullptr))
            continue;
        std::memcpy(out + SliceSize() * static_cast<size_t>(drawn), particle.vertices, SliceSize());
        ++drawn;
    }
    mFlags &= ~uint32_t{ZELK_PARTICLE_VERTICES_CHANGED};
    return drawn;
}

void zelkParticleSystem::Draw(zelkScene* scene, zelkView* view)
{
    if ((mFlags & ZELK_PARTICLE_HIDDEN) != 0)
        return;
    mDrawnCount = 0;
    zelkGraphicsDevice* device = ParticleDevice();
    if (mActiveCount == 0 || view == nullptr || device == nullptr)
        return;
    // A system whose buffers went with a device reset makes them again when next drawn.
    if (mVertexBuffer == nullptr && (mCapacity == 0 || BuildDeviceBuffers() != 0 || mVertexBuffer == nullptr))
        return;
    device->LockVertexBuffer(mVertexBuffer, 0, 0, 0);
    // Without memory from the lock nothing is written.
    if (mVertexBuffer->data != nullptr)
    {
        // The buffer's capacity counts vertices; the guard avoids dividing by zero for a mesh
        // without any.
        const int32_t room = mVerticesPerParticle > 0 ? mVertexBuffer->capacity / mVerticesPerParticle : 0;
        mDrawnCount = (mFlags & ZELK_PARTICLE_PER_VERTEX) != 0
                          ? WritePerVertexParticles(view, mVertexBuffer->data, room)
                          : WriteFacedParticles(scene, view, mVertexBuffer->data, room);
    }
    device->UnlockVertexBuffer(mVertexBuffer, 0);
    device->DrawIndexedBuffers(view, this);
    if (scene != nullptr)
    {
        // The two figures differ by the particles that were skipped in the writing.
        scene->CountStatistic(ZELK_STAT_PARTICLES_ACTIVE, mActiveCount);
        scene->CountStatistic(ZELK_STAT_PARTICLES_DRAWN, mDrawnCount);
    }
}
