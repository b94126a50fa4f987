/*
 * Answers the drawing code's questions about engine objects through one adapter, so that code can
 * work from the zelkDrawAccess interface and plain records. Sections, materials, particle systems
 * and projectors are mostly read in place: the records filled here carry pointers into live
 * objects, not copies of them. A few calls do change state, namely those that set clip planes,
 * apply a view, rework a mesh's box or take the fog mark. ZelkInstallDrawServices has to run
 * before anything draws through the installed pointer.
 */
#include "engine/graphics/zelkDrawServices.h"

#include "engine/device/zelkDrawAccess.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMaterial.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkParticleSystem.h"
#include "engine/graphics/zelkProjector.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkShadowCaster.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/graphics/zelkView.h"

#include <cstring>

namespace
{

// Holds no fields of its own, so one shared object can serve every scene and view.
class EngineDrawAccess : public zelkDrawAccess
{
public:
    zelkSectionData* Data(zelkMeshSection* item) override { return item; }
    int32_t Bucket(const zelkMeshSection* item) override { return item->renderClass; }
    int32_t PrimitiveType(const zelkMeshSection* item) override { return item->primitiveType; }
    int32_t PrimitiveCount(const zelkMeshSection* item) override { return item->primitiveCount; }
    const zelkMaterial* Material(const zelkMeshSection* item) override { return item->material; }
    zelkShader* Shader(const zelkMeshSection* item) override { return item->shader; }

    uint32_t MaterialFlags(const zelkMaterial* material) override { return material->mFlags; }
    uint32_t StateWord(const zelkMaterial* material) override
    {
        // Read from level 0 whatever the current level is, unlike the stage queries below.
        return static_cast<uint32_t>(material->GetLevelShader(0));
    }
    uint32_t BlendPair(const zelkMaterial* material) override
    {
        // Source factor in the low 16 bits, destination in the high: source 5 and destination 6
        // give 0x00060005. The source must stay below 0x10000, or the sum carries into the
        // destination.
        return static_cast<uint32_t>(material->mSrcBlend) + static_cast<uint32_t>(material->mDstBlend) * 0x10000u;
    }
    int32_t StageCount(const zelkMaterial* material) override
    {
        return material->GetStageCount(ZELK_CURRENT_LEVEL);
    }
    bool Stage(const zelkMaterial* material, const zelkMeshSection* item, int32_t k, zelkDrawStage* out) override
    {
        *out = zelkDrawStage{};
        // k counts within the current level. The record is already back at its defaults here, so a
        // refusal leaves no values from an earlier stage.
        if (k < 0 || k >= material->GetStageCount(ZELK_CURRENT_LEVEL))
            return false;
        // Shifts k to the material's own numbering: with a first stage of 2, k = 1 reads stage 3.
        const zelkTextureStage* stage = material->GetTextureStage(material->GetFirstStage(ZELK_CURRENT_LEVEL) + k);
        if (stage == nullptr)
            return false;
        // Without a section the texture stays null, yet the sampler settings are still filled in
        // and the answer is true.
        out->texture = item != nullptr ? material->GetStageTexture(item, k) : nullptr;
        out->alphaRef = stage->mAlphaRef;
        out->mipFilter = stage->mMipFilter;
        for (int32_t axis = 0; axis < 3; ++axis)
            out->address[axis] = stage->mSamplerModes[axis];
        out->linear = stage->mSamplerSwitch[0];
        out->lodBias = stage->mLodBias;
        // Points into the stage itself, so it must not be used after the material's stage is gone.
        out->description = &stage->mState;
        return true;
    }

    zelkSurfaceData* Surface(zelkTexture* texture) override { return texture; }
    bool Particles(zelkParticleSystem* system, zelkDrawParticles* out) override
    {
        out->section = &system->mRender;
        // GetShader returns an untyped const pointer; the cast holds only if it was stored as a
        // zelkShader.
        out->shader = static_cast<zelkShader*>(const_cast<void*>(system->GetShader()));
        out->vertexBuffer = system->mVertexBuffer;
        out->indexBuffer = system->mIndexBuffer;
        out->flags = system->mFlags;
        out->activeCount = system->GetActiveCount();
        out->verticesPerParticle = system->mVerticesPerParticle;
        out->indicesPerParticle = system->mIndicesPerParticle;
        // The fields above are filled either way. A system with both buffers but no active
        // particles still answers true, so the caller has to look at activeCount.
        return out->vertexBuffer != nullptr && out->indexBuffer != nullptr;
    }
    bool AlphaTested(zelkTexture* texture) override { return (texture->mFlags & ZELK_SURFACE_COLOR_KEYED) != 0; }
    // An unchecked downcast: the surface passed in must really be a texture.
    zelkTexture* Texture(zelkSurface* surface) override { return static_cast<zelkTexture*>(surface); }
    void ForEachTextureFrame(void (*visit)(zelkTexture* frame, void* context), void* context) override
    {
        // A plain function pointer cannot capture, so whatever the visitor needs travels in
        // context, handed on unchanged with each frame.
        ZelkForEachTextureFrame([&](zelkTexture& frame) { visit(&frame, context); });
    }

    void GetClip(const zelkView* view, float* nearClip, float* farClip) override
    {
        view->GetClipPlanes(nearClip, farClip);
    }
    void SetClip(zelkView* view, float nearClip, float farClip) override
    {
        view->SetClipPlanes(nearClip, farClip);
        // Follows the new planes, so that what is applied reflects them.
        view->Apply(ZELK_APPLY_PROJECTION | ZELK_APPLY_CONSTANTS);
    }
    void Apply(zelkView* view, uint32_t mask) override { view->Apply(mask); }
    uint32_t ViewFlags(const zelkView* view) override { return view->GetFlags(); }
    uint32_t ClearColour(const zelkView* view) override { return view->GetClearColor(); }
    zelkSurfaceData* Target(const zelkView* view) override { return view->GetRenderTarget(); }

    bool HasProjections(const zelkScene* scene) override
    {
        // Any one of the shadow bits is enough; a null scene has no projections.
        return scene != nullptr && (scene->GetFlags() & ZELK_SCENE_SHADOW_BITS) != 0;
    }
    // The projections onto a section are the shadow maps of the casters that reach it.
    int32_t ProjectionCount(const zelkMeshSection* item) override
    {
        return static_cast<int32_t>(item->casters.size());
    }
    bool Projection(const zelkMeshSection* item, int32_t index, zelkDrawProjection* out) override
    {
        *out = zelkDrawProjection{};
        if (index < 0 || index >= ProjectionCount(item))
            return false;
        const zelkProjector* projector = item->casters[static_cast<size_t>(index)]->GetProjector();
        // An index within ProjectionCount can still fail here, so a loop over the count must test
        // each answer.
        if (projector == nullptr)
            return false;
        out->plain = const_cast<zelkShader*>(projector->GetShader(1));
        out->bump = const_cast<zelkShader*>(projector->GetShader(2));
        out->texture = projector->GetTexture();
        out->view = projector->GetView();
        return true;
    }
    // A shadow map has no ambient texture: the pass never asks for the ambient camera.
    void AmbientCamera(const zelkMeshSection*, int32_t, bool) override {}

    zelkView* ProjectorView(zelkProjector* projector) override { return projector->GetView(); }
    zelkMeshData* MeshData(zelkMesh* mesh) override { return mesh; }
    zelkMeshSection* MeshSection(zelkMesh* mesh, int32_t index) override { return mesh->GetSection(index); }

    void Instance(zelkInstance* instance, zelkDrawInstance* out) override
    {
        out->debugFlags = instance->GetDebugFlags();
        out->moveable = instance->IsMoveable();
        // The destination sets the byte count, so the matrix must hold at least that many bytes in
        // one unbroken run.
        std::memcpy(out->world, &instance->GetWorld().matrix.m[0][0], sizeof(out->world));
        out->radius = instance->GetBoundRadius();
    }
    // The mesh's world corners are worked out again even when this frame's are already marked.
    void BoundsBox(zelkInstance* instance, zelkMesh* mesh, float* corners) override
    {
        instance->UpdateBounds();
        mesh->SetFlags(mesh->GetFlags() & ~uint32_t{ZELK_MESH_FRAME_MARK_B});
        mesh->UpdateWorldBox(nullptr);
        for (int32_t i = 0; i < 8; ++i)
        {
            // Packed as x, y, z per corner: corner 7 fills elements 21 to 23, so the caller's
            // array needs 24 floats.
            corners[3 * i] = mesh->mWorldCorners[i].x;
            corners[3 * i + 1] = mesh->mWorldCorners[i].y;
            corners[3 * i + 2] = mesh->mWorldCorners[i].z;
        }
    }

    bool TakeFogChanged(zelkScene* scene) override
    {
        // Reads and clears in one step: the first call after a fog change answers true, later ones
        // false until the bit is set again. The other flags are written back as read.
        const uint32_t flags = scene->GetFlags();
        if ((flags & ZELK_SCENE_FOG_CHANGED) == 0)
            return false;
        scene->SetFlags(flags & ~uint32_t{ZELK_SCENE_FOG_CHANGED});
        return true;
    }
};

} // namespace

void ZelkInstallDrawServices()
{
    // A function static outlives the call, so the installed pointer stays valid; installing again
    // stores the same address.
    static EngineDrawAccess sAccess;
    zelkDrawAccess::sInstalled = &sAccess;
}
