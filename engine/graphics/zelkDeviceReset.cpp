#include "engine/graphics/zelkDeviceReset.h"

#include "engine/device/zelkDirectX.h"
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkPolygon.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkTexture.h"

namespace
{

// Every texture frame's video copy, render targets with their depth surfaces; then the
// polygons' buffers. The fonts draw from memory and hold none.
void ReleaseTexturesPolygonsFonts(zelkGraphicsDevice* device)
{
    ZelkForEachTextureFrame([&](zelkTexture& frame) { device->ReleaseCachedTexture(&frame, 1); });
    ZelkReleasePolygonBuffers();
}

void ReleaseScenes(zelkGraphicsDevice*)
{
    ZelkForEachScene([](zelkScene& scene) { scene.ReleaseDeviceObjects(); });
}

// Each render-target texture made again and cleared to black (alpha 0).
int32_t RestoreRenderTargets(zelkGraphicsDevice* device)
{
    int32_t result = 0;
    ZelkForEachTextureFrame(
        [&](zelkTexture& frame)
        {
            if (result != 0 || (frame.mFlags & ZELK_SURFACE_RENDER_TARGET) == 0)
                return;
            if (device->CreateSurfaceObjects(&frame, 1) != 0)
            {
                ZelkSetLastError(device, -1, "Error restoring render target for texture %s", frame.GetName());
                result = -1;
                return;
            }
            device->ColorFill(&frame, 0, 0, frame.mWidth, frame.mHeight, 0);
        });
    return result;
}

void RestoreScenes(zelkGraphicsDevice*)
{
    ZelkForEachScene([](zelkScene& scene) { scene.RestoreAfterReset(); });
}

} // namespace

void ZelkInstallDeviceResetHooks()
{
    zelkDirectX::sResetHooks.releaseTexturesPolygonsFonts = &ReleaseTexturesPolygonsFonts;
    zelkDirectX::sResetHooks.releaseScenes = &ReleaseScenes;
    zelkDirectX::sResetHooks.restoreRenderTargets = &RestoreRenderTargets;
    zelkDirectX::sResetHooks.restoreScenes = &RestoreScenes;
}
