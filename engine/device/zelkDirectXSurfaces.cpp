// The hardware device's depth buffers.
#include "engine/device/zelkDirectX.h"

#include "engine/device/zelkLastError.h"
#include "framework/DialogAssert.h"
#include "platform/GraphicsDriver.h"

using namespace platform;

namespace
{

// A surface's platform format as a display or target format: the alpha formats read as
// their X twins.
uint32_t WithoutAlpha(uint32_t format)
{
    return format == GFMT_A8R8G8B8 ? uint32_t{GFMT_X8R8G8B8} : format == GFMT_A1R5G5B5 ? uint32_t{GFMT_X1R5G5B5} : format;
}

} // namespace

// A depth buffer is a zelkSurfaceData of its own hung on mDepthBuffer, with the driver's handle in
// its video surface slot. The result is 0 when there is no surface or no depth buffer, which lets
// ReleaseZBuffer do nothing in both cases.
GraphicsHandle zelkDirectX::DepthHandle(const zelkSurfaceData* surface)
{
    if (surface == nullptr || surface->mDepthBuffer == nullptr)
        return 0;
    return GraphicsObjectHandle(surface->mDepthBuffer->mDeviceObjects[ZelkSurfaceCopyIndex(ZELK_SURFACE_VIDEO_SURFACE)]);
}

// Tries the depth formats from 32 bits down to 16 and creates the first that passes the driver's
// checks, at the surface's own size. A format that fails a check gives way to the next one, but a
// failed creation ends the search at once with -1.
int32_t zelkDirectX::CreateZBuffer(zelkAdapterData* adapter, zelkSurfaceData* surface, int32_t multisample,
                                   int32_t quality)
{
    if (surface == nullptr)
        return -1;
    if (adapter == nullptr)
        adapter = mCurrentAdapter;
    // What the adapter runs at a format's depth: 16 bits R5G6B5, else X1R5G5B5, else
    // A1R5G5B5; 24 and 32 bits R8G8B8, else X8R8G8B8, else A8R8G8B8.
    const auto supported = [this, adapter](uint32_t format)
    {
        int32_t bits = 0;
        GetFormatBits(format, &bits, nullptr);
        // The adapter is read without a test here, so this may be called only where adapter is
        // known not to be null, as in the branch below.
        const uint32_t flags = adapter->mFlags;
        if (bits == 16)
            return (flags & ZELK_ADAPTER_R5G6B5) != 0   ? uint32_t{GFMT_R5G6B5}
                   : (flags & ZELK_ADAPTER_X1R5G5B5) != 0 ? uint32_t{GFMT_X1R5G5B5}
                                                          : uint32_t{GFMT_A1R5G5B5};
        if (bits == 24 || bits == 32)
            return (flags & ZELK_ADAPTER_R8G8B8) != 0   ? uint32_t{GFMT_R8G8B8}
                   : (flags & ZELK_ADAPTER_X8R8G8B8) != 0 ? uint32_t{GFMT_X8R8G8B8}
                                                          : uint32_t{GFMT_A8R8G8B8};
        return format;
    };
    uint32_t ordinal = 0;
    uint32_t display = GFMT_UNKNOWN;
    uint32_t target = GFMT_UNKNOWN;
    GetD3DFormat(&target, surface->mFormat, 0);
    target = WithoutAlpha(target);
    // With an adapter, the display and target formats are mapped to what its flags report. With
    // none, not even a current one, ordinal 0 is used and the target format stands in for the
    // display's.
    if (adapter != nullptr)
    {
        ordinal = static_cast<uint32_t>(adapter->mOrdinal);
        display = mDisplayFormat;
        GetD3DFormat(&display, mModeFormat, 0);
        display = supported(display);
        target = supported(target);
    }
    else
    {
        display = target;
    }
    for (uint32_t depth : {GFMT_D32, GFMT_D24X8, GFMT_D16})
    {
        // Filled by the multisample check and compared with the quality asked for; a quality of 0
        // passes whatever count the driver gives.
        uint32_t levels = 0;
        if (mDriver->CheckDeviceFormat(ordinal, display, GUSAGE_DEPTHSTENCIL, GRTYPE_SURFACE, depth) != GRAPHICS_OK ||
            mDriver->CheckDepthStencilMatch(ordinal, display, target, depth) != GRAPHICS_OK ||
            mDriver->CheckDeviceMultiSampleType(ordinal, depth, mWindowed, static_cast<uint32_t>(multisample),
                                                &levels) != GRAPHICS_OK ||
            levels < static_cast<uint32_t>(quality))
            continue;
        GraphicsHandle handle = 0;
        const auto create = [&]
        {
            return mDriver->CreateDepthStencilSurface(static_cast<uint32_t>(surface->mWidth),
                                                      static_cast<uint32_t>(surface->mHeight), depth,
                                                      static_cast<uint32_t>(multisample),
                                                      static_cast<uint32_t>(quality), &handle);
        };
        mLastResult = create();
        if (mLastResult == GRAPHICS_OUT_OF_VIDEO_MEMORY)
        {
            // The argument 1 lets pinned textures and cached render targets go too, so this frees
            // more than a flush with 0. The creation is then tried once more and no further.
            flushTextureCache(1);
            mLastResult = create();
            DIALOG_ASSERT_TEXT(mLastResult == GRAPHICS_OK, "D3D::CreateDepthStencilSurface::"
                                                               << GraphicsResultName(mLastResult)
                                                               << " post flushTextureCache. "
                                                               << GraphicsResultDescription(mLastResult));
        }
        if (mLastResult != GRAPHICS_OK)
        {
            DIALOG_BREAK("D3D::CreateDepthStencilSurface::" << GraphicsResultName(mLastResult));
            ZelkSetLastError(this, -1, "D3D::CreateDepthStencilSurface::%s", GraphicsResultName(mLastResult));
            return -1;
        }
        // The old buffer goes here, once the driver has handed over the new one, so video memory
        // must hold both for a moment.
        ReleaseZBuffer(surface);
        auto* buffer = new zelkSurfaceData();
        buffer->mWidth = surface->mWidth;
        buffer->mHeight = surface->mHeight;
        buffer->mFlags = ZELK_SURFACE_VIDEO_SURFACE;
        // DepthHandle and ReleaseZBuffer look for the handle in this same slot.
        buffer->mDeviceObjects[ZelkSurfaceCopyIndex(ZELK_SURFACE_VIDEO_SURFACE)] = GraphicsHandleObject(handle);
        surface->mDepthBuffer = buffer;
        return 0;
    }
    ZelkSetLastError(this, -1, "Error creating zbuffer");
    return -1;
}

// Having no depth buffer counts as success, so callers need not test for one. If the driver's
// release returns anything but 0, mDepthBuffer stays in place and the result is -1.
int32_t zelkDirectX::ReleaseZBuffer(zelkSurfaceData* surface)
{
    const GraphicsHandle handle = DepthHandle(surface);
    if (handle == 0)
        return 0;
    // An attached depth surface is still in use by the device, so it is detached before the
    // release, whose count could otherwise stay above zero. Clearing mAttachedDepth also keeps
    // ColorFill from putting a dead handle back.
    if (mAttachedDepth == handle)
    {
        mDriver->SetDepthStencilSurface(0);
        mAttachedDepth = 0;
    }
    if (mDriver->ReleaseResource(handle) != 0)
    {
        DIALOG_BREAK("Failed to relase DepthStencilBuffer");
        ZelkSetLastError(this, -1, "Reference count not zero while releasing zbuffer");
        return -1;
    }
    delete surface->mDepthBuffer;
    surface->mDepthBuffer = nullptr;
    return 0;
}
