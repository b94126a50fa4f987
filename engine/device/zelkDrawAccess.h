// What the device's draw path reads and changes of the engine's objects: a draw item's section
// data, bucket and material; a material's flags, state word, blend factors and texture stages;
// a texture's surface; a view's clip distances, clear colour, background and target; a scene's
// fog-changed mark; the projections onto an item; a projector's view and a mesh's sections.
// (Views keep no background surface here: a clear only clears.) The engine installs its access
// when it makes the device; without one the draw path draws nothing.
#pragma once

#include "engine/device/zelkSurfaceData.h"

#include <cstdint>

class zelkInstance;
class zelkMaterial;
class zelkMesh;
class zelkMeshData;
class zelkParticleSystem;
class zelkProjector;
class zelkScene;
class zelkShader;
class zelkView;
struct zelkMeshSection;
struct zelkIndexBuffer;
struct zelkSectionData;
struct zelkVertexBuffer;
struct zelkStageState;
struct zelkSurface;
struct zelkTexture;

// Material flags the draw path reads.
enum zelkDrawMaterialFlag : uint32_t
{
    ZELK_DRAW_ALWAYS_WRITES_DEPTH = 0x8000,
    ZELK_DRAW_DEPTH_THEN_COLOUR = 0x40000,
};

// View flags the draw path reads.
enum zelkDrawViewFlag : uint32_t
{
    ZELK_DRAW_VIEW_CLEAR_COLOUR = 0x2, // clears to the view's colour, else black
    ZELK_DRAW_VIEW_PARTICLES = 0x20,
    ZELK_DRAW_VIEW_PROJECTIONS = 0x40,
};

// What a projection onto an item of bucket 4 is to the projection pass.
enum zelkDrawProjectionFlag : uint32_t
{
    ZELK_DRAW_PROJECTION_FIRST = 0x100,      // drawn in the first sweep
    ZELK_DRAW_PROJECTION_AMBIENT = 0x20000,  // adds its ambient texture (third sweep)
    ZELK_DRAW_PROJECTION_UNTEXTURED = 0x40000, // projects no texture of its own
};

struct zelkDrawProjection
{
    uint32_t flags = 0;
    // The projection shader sets for items without and with bump vertices.
    zelkShader* plain = nullptr;
    zelkShader* bump = nullptr;
    // The frame projected, null when missing.
    zelkTexture* texture = nullptr;
    // The view the projection looks through.
    zelkView* view = nullptr;
    // Frame 0 of the ambient texture, null when missing.
    zelkTexture* ambient = nullptr;
};

// What a particle system's draw reads.
struct zelkDrawParticles
{
    zelkMeshSection* section = nullptr; // its render record: material and constants
    zelkShader* shader = nullptr;
    zelkVertexBuffer* vertexBuffer = nullptr;
    zelkIndexBuffer* indexBuffer = nullptr;
    uint32_t flags = 0;
    int32_t activeCount = 0;
    int32_t verticesPerParticle = 0;
    int32_t indicesPerParticle = 0;
};

// The debug overlays DrawDebugObject draws for an instance, set in the instance's debug bits by
// whoever is debugging it (any of ZELK_DEBUG_ANY: the overlays are wanted).
enum zelkDrawDebugFlag : uint32_t
{
    ZELK_DEBUG_MARKERS = 0x1,
    ZELK_DEBUG_NORMALS = 0x2,
    ZELK_DEBUG_BOUNDS = 0x8,
    ZELK_DEBUG_AXES = 0x20,
};
constexpr uint32_t ZELK_DEBUG_ANY = 0x3F;

// What the debug overlays read of an instance.
struct zelkDrawInstance
{
    uint32_t debugFlags = 0;
    bool moveable = false;
    // The world matrix, rows as stored (a point is the row vector times the matrix).
    float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float radius = 0.0f;
};

// One texture stage of a material as drawn for an item.
struct zelkDrawStage
{
    // The stage's texture for the item, null none.
    zelkTexture* texture = nullptr;
    int32_t alphaRef = 0;
    int32_t mipFilter = 0;
    float lodBias = 0.0f;
    int32_t address[3] = {0, 0, 0};
    uint8_t linear = 1;
    // The stage description whose colour and alpha microstates the fixed-function path uses.
    const zelkStageState* description = nullptr;
};

class zelkDrawAccess
{
public:
    virtual ~zelkDrawAccess() = default;

    virtual zelkSectionData* Data(zelkMeshSection* item) = 0;
    virtual int32_t Bucket(const zelkMeshSection* item) = 0;
    virtual int32_t PrimitiveType(const zelkMeshSection* item) = 0;
    virtual int32_t PrimitiveCount(const zelkMeshSection* item) = 0;
    virtual const zelkMaterial* Material(const zelkMeshSection* item) = 0;
    virtual zelkShader* Shader(const zelkMeshSection* item) = 0;

    virtual uint32_t MaterialFlags(const zelkMaterial* material) = 0;
    // The state word of the material's current level.
    virtual uint32_t StateWord(const zelkMaterial* material) = 0;
    // The source blend factor plus the destination factor times 0x10000.
    virtual uint32_t BlendPair(const zelkMaterial* material) = 0;
    // The stages of the current level.
    virtual int32_t StageCount(const zelkMaterial* material) = 0;
    // The k-th stage of the current level for the item; false past the stages.
    virtual bool Stage(const zelkMaterial* material, const zelkMeshSection* item, int32_t k, zelkDrawStage* out) = 0;

    virtual zelkSurfaceData* Surface(zelkTexture* texture) = 0;
    // False for a system without what a draw needs.
    virtual bool Particles(zelkParticleSystem* system, zelkDrawParticles* out) = 0;
    // Whether the texture carries its alpha-test mark (one-bit alpha).
    virtual bool AlphaTested(zelkTexture* texture) = 0;
    // The texture an engine surface handed to a buffer draw is.
    virtual zelkTexture* Texture(zelkSurface* surface) = 0;
    // Every frame of every registered texture, in registry order.
    virtual void ForEachTextureFrame(void (*visit)(zelkTexture* frame, void* context), void* context) = 0;

    virtual void GetClip(const zelkView* view, float* nearClip, float* farClip) = 0;
    // New clip distances with the view's frustum, projection and view constants refreshed.
    virtual void SetClip(zelkView* view, float nearClip, float farClip) = 0;
    // Brings the view up to date for the mask's parts (camera, projection, viewport, target,
    // constants).
    virtual void Apply(zelkView* view, uint32_t mask) = 0;
    virtual uint32_t ViewFlags(const zelkView* view) = 0;
    virtual uint32_t ClearColour(const zelkView* view) = 0;
    // The surface the view renders into, null for the back buffer.
    virtual zelkSurfaceData* Target(const zelkView* view) = 0;

    // Whether the scene keeps a projection list (projectors or shadow casters).
    virtual bool HasProjections(const zelkScene* scene) = 0;
    // The projections onto an item in their list order; false past the list.
    virtual int32_t ProjectionCount(const zelkMeshSection* item) = 0;
    virtual bool Projection(const zelkMeshSection* item, int32_t index, zelkDrawProjection* out) = 0;
    // Turns the projection's view into the ambient camera over its projector (looking down,
    // up along the projector instance's heading); with restore puts the view back.
    virtual void AmbientCamera(const zelkMeshSection* item, int32_t index, bool restore) = 0;

    // What an immediate mesh draw reads: the view a projector renders through, a mesh's
    // upload record and its sections.
    virtual zelkView* ProjectorView(zelkProjector* projector) = 0;
    virtual zelkMeshData* MeshData(zelkMesh* mesh) = 0;
    virtual zelkMeshSection* MeshSection(zelkMesh* mesh, int32_t index) = 0;

    // What the debug overlays read of an instance; and, for its bounds, the instance's and the
    // mesh's bounds brought up to date and the mesh's eight box corners in the world (x, y, z each).
    virtual void Instance(zelkInstance* instance, zelkDrawInstance* out) = 0;
    virtual void BoundsBox(zelkInstance* instance, zelkMesh* mesh, float* corners) = 0;

    // Clears the scene's fog-changed mark: whether it was set.
    virtual bool TakeFogChanged(zelkScene* scene) = 0;

    static zelkDrawAccess* sInstalled;
};
