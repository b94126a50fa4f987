// A pooled particle system: a template of vertices and indices (a quad, or the one triangle-list
// section of an HVX mesh) repeated for every particle, an active list whose activation and
// deactivation swap with the last active particle, and per-particle placement and colour.
#pragma once

#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkTransform.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class zelkInstance;
class zelkScene;
class zelkView;
struct zelkIndexBuffer;
struct zelkVertexBuffer;

// Description flags, passed on to the system as its flags say.
enum zelkParticleFlag : uint32_t
{
    ZELK_PARTICLE_QUAD = 0x1,
    ZELK_PARTICLE_MESH = 0x8,
    ZELK_PARTICLE_FACE_VIEW = 0x10,
    ZELK_PARTICLE_FACE_VERTICAL = 0x20,
    ZELK_PARTICLE_SORTED = 0x40,
    ZELK_PARTICLE_PER_VERTEX = 0x200,
    ZELK_PARTICLE_OWN_VERTICES = 0x400,
    ZELK_PARTICLE_SINGLE_SIDED = 0x800,
    ZELK_PARTICLE_PASSED_ON = 0x1000,
    ZELK_PARTICLE_VERTICES_CHANGED = 0x80000,
    ZELK_PARTICLE_BUFFERS_BUILT = 0x200000,
    ZELK_PARTICLE_MOVED = 0x400000,
    ZELK_PARTICLE_HIDDEN = 0x800000,
};

// Particle flags.
enum zelkParticleState : uint32_t
{
    ZELK_PARTICLE_ACTIVE = 0x100,
    ZELK_PARTICLE_POSITION_SET = 0x10000,
    ZELK_PARTICLE_ORIENTATION_SET = 0x20000,
    ZELK_PARTICLE_SCALE_SET = 0x40000,
};

constexpr int32_t ZELK_PARTICLE_NAME_SIZE = 32;

struct zelkParticleParams
{
    uint32_t flags = 0;
    // Quad systems: the material's name; mesh systems: the system's name.
    char name[ZELK_PARTICLE_NAME_SIZE] = {};
    int32_t count = 0;
    float width = 1.0f;
    float height = 1.0f;
    float size = 1.0f;
    float distance = 100.0f;
    std::string meshFile;
    uint32_t materialFlags = 0;
    uint32_t stageFlags = 0;
    uint32_t color = 0xFFFFFFFF;
    uint32_t color4 = 0xFF000000;
    uint32_t stageColorKey = 0;
    int32_t stageAlphaLevel = 3;
    int32_t atlasColumns = 1;
    int32_t atlasRows = 1;
    int32_t atlasFrames = 1;
    int32_t randomFrame = 0;
    // Quad systems: the particles' texture (the name when empty), their environment map,
    // and the blend word, source factor in the low 16 bits and destination in the high
    // (0 leaves the material's).
    char texName[ZELK_PARTICLE_NAME_SIZE] = {};
    char emapName[ZELK_PARTICLE_NAME_SIZE] = {};
    uint32_t blend = 0;
};

struct zelkParticle
{
    uint32_t flags = 0;
    int32_t slot = -1;
    uint32_t color = 0;
    float sortKey = 0.0f;
    zelkTransform transform;
    // The particle's slice of the system's vertex data while active.
    uint8_t* vertices = nullptr;
    zelkInstance* parent = nullptr;
};

class zelkParticleSystem
{
public:
    zelkParticleSystem() = default;
    // Gives the device buffers back to the engine's device.
    ~zelkParticleSystem();
    zelkParticleSystem(const zelkParticleSystem&) = delete;
    zelkParticleSystem& operator=(const zelkParticleSystem&) = delete;

    // Builds the system in scene from the description: 0, or -1 with the engine's last error.
    // The device's buffers are made when the first particle is activated (many systems show
    // none in a session), a particle's record when it is first activated or given a parent,
    // and a vertex slice when that many particles are first active at once.
    int32_t Build(zelkScene* scene, const zelkParticleParams& params);

    void ActivateParticle(int32_t n);
    void DeactivateParticle(int32_t n);
    void SetActiveCount(int32_t n);
    // Active particles only.
    void SetParticlePosition(int32_t n, float x, float y, float z);
    void SetParticleOrientation(int32_t n, float a, float b, float c);
    void SetParticleScale(int32_t n, float x, float y, float z);
    void SetParticleColor(int32_t n, uint32_t argb);
    // Per-vertex systems with their own vertices, active particles only: vertex m of particle n.
    void SetParticleVertex(int32_t n, int32_t m, float x, float y, float z, uint32_t argb);
    void SetParticleVertexColor(int32_t n, int32_t m, uint32_t argb);
    // Any particle below the capacity; false above it. Before the first activation every
    // particle is as made.
    bool GetParticlePosition(int32_t n, float* x, float* y, float* z) const;
    void SetParticleParent(int32_t n, zelkInstance* parent);
    // 0 .. 15, else ignored.
    void SetDepthBias(int32_t n);
    const void* GetShader() const { return mShader; }
    // Writes the visible active particles into the vertex buffer, faced and coloured for the
    // view, and has the device draw them.
    void Draw(zelkScene* scene, zelkView* view);

    // Null at or above the capacity; before the first activation one record as made stands
    // for every particle.
    const zelkParticle* GetParticle(int32_t n) const;
    int32_t GetActiveCount() const { return mActiveCount; }
    const zelkParticle* GetActive(int32_t i) const { return mActive[static_cast<size_t>(i)]; }

    uint32_t mFlags = 0;
    std::string mName;
    // The texture the system's material could not load (drawn untextured); empty when loaded.
    std::string mMissingTexture;
    int32_t mVerticesPerParticle = 0;
    int32_t mIndicesPerParticle = 0;
    int32_t mCapacity = 0;
    int32_t mDrawnCount = 0;
    // The render record: material, counts and depth bias.
    zelkMeshSection mRender;
    // 64-byte vertices, and 16-bit indices of one particle.
    std::vector<uint8_t> mTemplate;
    std::vector<uint16_t> mIndexTemplate;
    // Every particle's indices: the template's plus its number times the vertices a particle.
    // Made when the device's index buffer first takes them.
    std::vector<uint16_t> mIndices;
    // verticesPerParticle vertices a slot, each active particle's at its slot: the slots that
    // have been used, the room doubled as more are (the active particles' slices follow).
    std::vector<uint8_t> mVertexData;
    float mRadius = 0.0f;
    // The device's buffers, made with the particles' storage.
    zelkVertexBuffer* mVertexBuffer = nullptr;
    zelkIndexBuffer* mIndexBuffer = nullptr;

    // The device buffers go (a device reset), and come back filled from the system's own
    // vertices and indices: 0 or -1. A system whose storage is not made yet makes them with it.
    void ReleaseDeviceBuffers();
    int32_t RestoreDeviceBuffers() { return HasStorage() ? BuildDeviceBuffers() : 0; }

private:
    int32_t BuildDeviceBuffers();
    void SortByDistance(const Vector3& eye, bool facing, const float angles[3]);
    zelkMatrix WorldOf(const zelkParticle& particle, bool facing, const float angles[3]) const;
    int32_t WriteFacedParticles(zelkScene* scene, zelkView* view, uint8_t* out, int32_t room);
    int32_t WritePerVertexParticles(zelkView* view, uint8_t* out, int32_t room);
    int32_t BuildQuad(const zelkParticleParams& params);
    int32_t BuildMesh(zelkScene* scene, const zelkParticleParams& params);
    bool HasStorage() const { return !mActive.empty(); }
    // The active list for the capacity and the device's buffers.
    void MakeStorage();
    // Records up to particle count - 1 and slices up to slot count - 1, made as the template
    // (a slice with its atlas frame).
    void GrowParticles(int32_t count);
    void GrowSlices(int32_t count);
    void BuildIndices();
    zelkParticle* ActiveParticle(int32_t n);
    size_t SliceSize() const { return static_cast<size_t>(mVerticesPerParticle) * ZELK_VERTEX_SIZE_64; }

    // The description's atlas, for the frames chosen when the storage is made.
    int32_t mAtlasFrames = 1;
    int32_t mAtlasColumns = 1;
    int32_t mAtlasRows = 1;
    bool mRandomFrame = false;
    // The atlas frames' generator, at the next slice's draw.
    uint32_t mFrameState = 0;
    int32_t mActiveCount = 0;
    // The records made so far, in particle order: added at the end, never moved.
    std::deque<zelkParticle> mParticles;
    std::vector<zelkParticle*> mActive;
    const void* mShader = nullptr;
    // Room for the sorted active particles' vertices.
    std::vector<uint8_t> mSortScratch;
    // A faced draw's active particles, in the active order: where each stands, and how much of
    // the view it covers (negative: not drawn).
    std::vector<zelkMatrix> mDrawWorlds;
    std::vector<float> mDrawCoverage;
    std::vector<int32_t> mDrawOrder;
    // Leaves out the particles of the last faced draw's lists that would cover the view beyond
    // its budget, the largest on screen first.
    void BoundCoverage(float covered);
};
