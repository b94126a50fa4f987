// A scene's part of a device reset: what lives in video memory goes before the reset and comes
// back after it.
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkParticleSystem.h"
#include "engine/graphics/zelkProjector.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkShadowCaster.h"
#include "engine/graphics/zelkView.h"

namespace
{

// The view bits the scene's next render reads as "view changed".
constexpr uint32_t kResetViewChanged = 0x0F00;

void ReleaseTreeMeshBuffers(zelkGraphicsDevice& device, zelkInstance& instance)
{
    for (int32_t c = 0; c < instance.GetChildCount(); ++c)
        ReleaseTreeMeshBuffers(device, *instance.GetChild(c));
    for (int32_t m = 0; m < instance.GetMeshCount(); ++m)
        device.ReleaseMeshBuffers(instance.GetMesh(m));
}

void ReleaseProjectorTarget(zelkGraphicsDevice& device, zelkProjector* projector)
{
    if (projector != nullptr && projector->GetTexture() != nullptr)
        device.ReleaseCachedTexture(projector->GetTexture(), 1);
}

} // namespace

void zelkScene::ReleaseDeviceObjects()
{
    zelkGraphicsDevice* device = gZELK->mGDev;
    if (device == nullptr)
        return;
    for (const auto& list : mParticleLists)
    {
        for (const auto& system : list)
            system->ReleaseDeviceBuffers();
    }
    // The targets' video copies go; the projectors keep them attached to their views, and
    // the re-created textures come back black.
    for (const auto& list : mProjectors)
    {
        for (const auto& projector : list)
            ReleaseProjectorTarget(*device, projector.get());
    }
    for (const auto& list : mCasters)
    {
        for (const auto& caster : list)
            ReleaseProjectorTarget(*device, caster->GetProjector());
    }
    for (const zelkInstanceList* list : {&mMoveable, &mStatic})
    {
        for (const auto& instance : *list)
            ReleaseTreeMeshBuffers(*device, *instance);
    }
}

void zelkScene::RestoreAfterReset()
{
    if (!mViews.empty())
        mViews.front()->SetFlags(mViews.front()->GetFlags() | kResetViewChanged);
    RestoreDeviceObjects(1, 0);
    for (int32_t list = 0; list < 2; ++list)
    {
        for (const auto& system : mParticleLists[list])
            system->RestoreDeviceBuffers();
    }
}
