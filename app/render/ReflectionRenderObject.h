// What the wet track's reflections draw with: the reflected track view (a camera mirrored in
// the road plane, into a 128 x 128 texture) and the reflected car view (at the camera, drawing
// only cars and tunnels, into a 512 x 512 texture), both rendered before the main view, and
// the reflective road sections that project the two textures.
#pragma once

#include "engine/graphics/zelkInstance.h"

#include <cstdint>
#include <vector>

class zelkInstance;
class zelkMaterial;
class zelkScene;
class zelkView;
struct zelkMeshSection;
struct zelkTexture;

namespace qorv
{

// Render groups: reflective road surfaces, and the cars and tunnels they mirror.
constexpr uint32_t kReflectiveSurfaceGroup = 0x800000;
constexpr uint32_t kReflectedGroup = 0x1000000;
// The view categories the reflected track view shows by "Reflection Effects".
constexpr uint32_t kReflectionCategories = 0x1F;

// A car's placement mirrored in the road plane under its wheels, hung on its root instance
// while the reflected car view draws.
class CarMirror : public zelkTransformOverride
{
public:
    const zelkTransform* Override(zelkTransform& buffer, const zelkTransform& local) override;

    zelkMatrix mReflection = zelkMatrix::Identity();
    zelkInstance* mRoot = nullptr;
};

struct ReflectionSurface
{
    zelkMeshSection* section = nullptr;
    zelkMaterial* material = nullptr;
};

class ReflectionRenderObject
{
public:
    static constexpr int32_t kTrackSide = 128;
    static constexpr int32_t kCarSide = 512;
    static constexpr int32_t kMostSections = 256;

    ReflectionRenderObject() = default;
    // The views leave the scene and the textures are released.
    ~ReflectionRenderObject();
    ReflectionRenderObject(const ReflectionRenderObject&) = delete;
    ReflectionRenderObject& operator=(const ReflectionRenderObject&) = delete;

    // The two views at the head of the scene's list with their callbacks and categories, and
    // their textures as targets. False when a view cannot be made.
    bool Create(zelkScene* scene, int32_t reflectionEffects);
    // The instance joins the reflective group and its sections with a material (at most 256)
    // project the track texture on stage 0 and the car texture on stage 1, at the opacity of
    // the wet line.
    void CollectSurfaces(zelkInstance* instance, float onPathWetness);
    // Every surface's opacity (its material's diffuse alpha), 0 .. 1.
    void SetOpacity(float alpha);
    // Each car on the track joins the group the reflected car view draws, with its children.
    static void MarkCars();
    // Every car whose wheels stand on road is mirrored in the plane through its first three
    // wheels' road points; the mirrors stay until RemoveCarMirrors.
    void HangCarMirrors();
    void RemoveCarMirrors();
    // Both views take the main view's field of view and near plane and half its far plane;
    // the track view looks from the camera mirrored in the plane at height h, the car view
    // from the camera itself.
    void PlaceViews(const zelkView& main, float h);

    zelkScene* mScene = nullptr;
    zelkView* mTrackView = nullptr;
    zelkView* mCarView = nullptr;
    zelkTexture* mTrackTexture = nullptr;
    zelkTexture* mCarTexture = nullptr;
    std::vector<ReflectionSurface> mSurfaces;
    // One per vehicle, grown with the field.
    std::vector<CarMirror> mCarMirrors;
    // The render-group word and strictness the car view's pass replaced.
    uint32_t mSavedGroups = 0;
    uint8_t mSavedStrict = 0;
};

} // namespace qorv
