// The draw path's access to the engine for device tests and benchmarks: the device never looks
// inside items, materials, views, scenes or particle systems, so records of the test's own
// stand behind the engine's names. Header-only.
#pragma once

#include "engine/device/zelkBucketEntry.h"
#include "engine/device/zelkDrawAccess.h"
#include "engine/device/zelkMeshData.h"
#include "engine/device/zelkStageState.h"
#include "platform/GraphicsDriver.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace test
{

struct DrawItem : zelkSectionData
{
    int32_t bucket = 0;
    int32_t primitiveCount = 2;
    zelkShader* shader = nullptr;
    const zelkMaterial* material = nullptr;
};

struct DrawMaterial
{
    uint32_t flags = 0;
    uint32_t stateWord = 0x100;
    uint32_t blendPair = 0x10002;
    int32_t stages = 1;
    int32_t alphaRef = 0;
    int32_t mipFilter = 0;
    zelkSurfaceData* textures[2] = {};
    // The first two stages' own mip level-of-detail biases; the others have none.
    float lodBias[2] = {};
    zelkStageState description;
    // The material's queue per bucket, as the engine's material keeps it.
    zelkDrawQueue queues[ZELK_RENDER_CLASSES];
};

// An instance as the debug overlays read it, with its mesh's box corners.
struct DrawInstance
{
    zelkDrawInstance placed;
    float corners[24] = {};
    // How often the bounds were brought up to date.
    int32_t boundsUpdates = 0;
};

struct DrawView
{
    uint32_t flags = 0;
    uint32_t colour = 0;
    float nearClip = 0.5f;
    float farClip = 800.0f;
};

// The record behind an engine name, and the engine name of a record.
template <typename T, typename Engine>
T* Own(Engine* pointer)
{
    return reinterpret_cast<T*>(pointer);
}

template <typename Engine, typename T>
Engine* EngineOf(T* record)
{
    return reinterpret_cast<Engine*>(record);
}

class RecordDrawAccess : public zelkDrawAccess
{
public:
    zelkSectionData* Data(zelkMeshSection* item) override { return Own<DrawItem>(item); }
    int32_t Bucket(const zelkMeshSection* item) override { return Own<const DrawItem>(item)->bucket; }
    int32_t PrimitiveType(const zelkMeshSection*) override { return platform::GPT_TRIANGLELIST; }
    int32_t PrimitiveCount(const zelkMeshSection* item) override { return Own<const DrawItem>(item)->primitiveCount; }
    const zelkMaterial* Material(const zelkMeshSection* item) override { return Own<const DrawItem>(item)->material; }
    zelkShader* Shader(const zelkMeshSection* item) override { return Own<const DrawItem>(item)->shader; }
    uint32_t MaterialFlags(const zelkMaterial* m) override { return Own<const DrawMaterial>(m)->flags; }
    uint32_t StateWord(const zelkMaterial* m) override { return Own<const DrawMaterial>(m)->stateWord; }
    uint32_t BlendPair(const zelkMaterial* m) override { return Own<const DrawMaterial>(m)->blendPair; }
    int32_t StageCount(const zelkMaterial* m) override { return Own<const DrawMaterial>(m)->stages; }
    bool Stage(const zelkMaterial* m, const zelkMeshSection*, int32_t k, zelkDrawStage* out) override
    {
        const auto* material = Own<const DrawMaterial>(m);
        *out = zelkDrawStage{};
        if (k >= material->stages)
            return false;
        out->texture = k < 2 ? EngineOf<zelkTexture>(material->textures[k]) : nullptr;
        out->alphaRef = material->alphaRef;
        out->mipFilter = material->mipFilter;
        out->lodBias = k < 2 ? material->lodBias[k] : 0.0f;
        out->address[0] = k % 3;
        out->description = &material->description;
        return true;
    }
    zelkSurfaceData* Surface(zelkTexture* texture) override { return Own<zelkSurfaceData>(texture); }
    // A particle system is its draw record.
    bool Particles(zelkParticleSystem* system, zelkDrawParticles* out) override
    {
        *out = *Own<zelkDrawParticles>(system);
        return out->vertexBuffer != nullptr;
    }
    bool AlphaTested(zelkTexture* texture) override
    {
        return (Own<zelkSurfaceData>(texture)->mFlags & ZELK_SURFACE_COLOR_KEYED) != 0;
    }
    zelkTexture* Texture(zelkSurface* surface) override { return Own<zelkTexture>(surface); }
    void ForEachTextureFrame(void (*visit)(zelkTexture*, void*), void* context) override
    {
        for (zelkSurfaceData* frame : frames)
            visit(EngineOf<zelkTexture>(frame), context);
    }
    void GetClip(const zelkView* view, float* nearClip, float* farClip) override
    {
        *nearClip = Own<const DrawView>(view)->nearClip;
        *farClip = Own<const DrawView>(view)->farClip;
    }
    void SetClip(zelkView* view, float nearClip, float farClip) override
    {
        Own<DrawView>(view)->nearClip = nearClip;
        Own<DrawView>(view)->farClip = farClip;
        if (recordClips)
            clips.push_back(std::to_string(static_cast<int>(nearClip)) + "/" +
                            std::to_string(static_cast<int>(farClip)));
    }
    void Apply(zelkView*, uint32_t) override {}
    uint32_t ViewFlags(const zelkView* view) override { return Own<const DrawView>(view)->flags; }
    uint32_t ClearColour(const zelkView* view) override { return Own<const DrawView>(view)->colour; }
    zelkSurfaceData* Target(const zelkView*) override { return nullptr; }
    bool TakeFogChanged(zelkScene*) override { return false; }
    bool HasProjections(const zelkScene*) override { return sceneProjects; }
    // Every item has the same projections.
    int32_t ProjectionCount(const zelkMeshSection*) override { return static_cast<int32_t>(projections.size()); }
    bool Projection(const zelkMeshSection*, int32_t index, zelkDrawProjection* out) override
    {
        if (index < 0 || index >= ProjectionCount(nullptr))
            return false;
        *out = projections[static_cast<size_t>(index)];
        return true;
    }
    void AmbientCamera(const zelkMeshSection*, int32_t index, bool restore) override
    {
        ambientCameras.push_back(std::to_string(index) + (restore ? " back" : " over"));
    }
    // A projector is the view it renders through; a mesh is its zelkMeshData, whose sections
    // are DrawItems.
    zelkView* ProjectorView(zelkProjector* projector) override { return EngineOf<zelkView>(projector); }
    zelkMeshData* MeshData(zelkMesh* mesh) override { return Own<zelkMeshData>(mesh); }
    zelkMeshSection* MeshSection(zelkMesh* mesh, int32_t index) override
    {
        return EngineOf<zelkMeshSection>(Own<zelkMeshData>(mesh)->GetSectionData(index));
    }

    // An instance is its DrawInstance.
    void Instance(zelkInstance* instance, zelkDrawInstance* out) override
    {
        *out = Own<DrawInstance>(instance)->placed;
    }
    void BoundsBox(zelkInstance* instance, zelkMesh*, float* corners) override
    {
        auto* record = Own<DrawInstance>(instance);
        ++record->boundsUpdates;
        std::copy(std::begin(record->corners), std::end(record->corners), corners);
    }

    // The clip distances SetClip was given, "near/far" (kept while recordClips is set).
    bool recordClips = true;
    std::vector<std::string> clips;
    bool sceneProjects = true;
    std::vector<zelkDrawProjection> projections;
    // The ambient camera's placements and restores, "index over" and "index back".
    std::vector<std::string> ambientCameras;
    // The registered texture frames.
    std::vector<zelkSurfaceData*> frames;
};

} // namespace test
