/*
 * Keeps the record of a pixel surface (format, size, flags, device object pointers) and passes the
 * pixel work to the graphics device in gZELK->mGDev. A set-up through Create fixes the format
 * first, then size and flags, and only then asks the device for the copies, since the device works
 * from the record. Fills and blits clip their rectangles here before the device sees them.
 * Surfaces made by the two global create functions enter a registry with a count of one and leave
 * it through ZelkReleaseSurface or when the registry is emptied. Functions here read gZELK
 * unchecked, so the engine object must exist, while its device may be null.
 */
#include "engine/graphics/zelkSurface.h"

#include "engine/device/zelkGraphicsDevice.h"
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileBuffer.h"
#include "engine/graphics/zelkLoadFile.h"
#include "engine/graphics/zelkRegistry.h"
#include "engine/util/PtrList.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace
{

// The engine's registry of the surfaces ZelkCreateSurface and ZelkCreateBlankSurface make: it
// owns them and releases them with the engine.
class zelkSurfaceRegistry : public zelkRegistry
{
public:
    void ReleaseAll() override
    {
        // The head is taken each time, so the loop ends only because every pass removes it.
        // Release comes first because it needs the record to reach the device copies.
        while (zelkSurface* surface = mSurfaces.PeekAt(0))
        {
            surface->Release();
            mSurfaces.Remove(surface, true);
        }
    }
    PtrList<zelkSurface> mSurfaces;
};

zelkSurfaceRegistry& SurfaceRegistry()
{
    static zelkSurfaceRegistry sRegistry;
    // Tested on every call, so the registry is entered again whenever the engine's slot is empty
    // or holds another one.
    if (gZELK->mRegistries[ZELK_REGISTRY_SURFACES] != &sRegistry)
        ZelkSetRegistry(ZELK_REGISTRY_SURFACES, &sRegistry);
    return sRegistry;
}

// The extension a name without '.' is taken to have.
constexpr char kSurfaceDefaultExtension[] = ".BMP";
// Counts the terminator: at most 63 characters are kept, and a caller's extension buffer needs 64
// bytes.
constexpr int32_t kSurfaceExtensionSize = 64;

void* FirstCopyObject(const zelkSurface& surface, uint32_t copy, uint32_t lowBit, uint32_t highBit)
{
    // With copy 0 the flags decide, low bit first: a surface flagged with both 1 and 2 yields copy
    // 1. With neither flag set, copy stays 0 and the next test returns null. A copy named outright
    // is looked up without consulting the flags.
    if (copy == 0)
        copy = (surface.mFlags & lowBit) != 0 ? lowBit : (surface.mFlags & highBit) != 0 ? highBit : 0;
    if (copy != lowBit && copy != highBit)
        return nullptr;
    return surface.mDeviceObjects[ZelkSurfaceCopyIndex(copy)];
}

int32_t ToPixels(float fraction, int32_t size)
{
    // The cast cuts toward zero: 0.5 of 641 is 320, and -0.25 of 10 is -2.
    return static_cast<int32_t>(fraction * static_cast<float>(size));
}

} // namespace

zelkSurface::zelkSurface()
{
    ZelkClearLastError(this);
}

int32_t zelkSurface::SetFormat(int32_t format, uint32_t flags)
{
    // The default is resolved before the steps below, so a device default of R8G8B8 is widened
    // like a requested one. A failure here leaves the former format in place.
    if (format == ZELK_FORMAT_DEFAULT && (flags & ZELK_SURFACE_FORMAT_ZERO_IS_NONE) == 0)
    {
        format = gZELK->mGDev != nullptr ? gZELK->mGDev->mDefaultFormat : ZELK_FORMAT_NONE;
        if (format == ZELK_FORMAT_NONE)
        {
            ZelkSetLastError(this, -1, "Unable to set pixel format for surface");
            return -1;
        }
    }
    if (format == ZELK_FORMAT_R8G8B8)
        format = ZELK_FORMAT_A8R8G8B8;
    // An unknown code still counts as success; the caller sees it only as ZELK_FORMAT_NONE.
    if (!ZelkFormatKnown(format))
        format = ZELK_FORMAT_NONE;
    mFormat = format;
    mBitsPerPixel = ZelkFormatBits(format);
    return 0;
}

int32_t zelkSurface::Create(int32_t width, int32_t height, int32_t format, int32_t, uint32_t flags)
{
    if (SetFormat(format, flags) != 0)
        return -1;
    // Unless both sides are positive, the size already in the record stays.
    if (width > 0 && height > 0)
    {
        mWidth = width;
        mHeight = height;
    }
    // The device receives just the record and its mip count, so format, size and flags must be
    // stored before CreateSurfaceObjects runs.
    mFlags = flags;
    // A surface that asks for no copies succeeds even without a device.
    if ((flags & ZELK_SURFACE_COPIES) == 0 || (flags & ZELK_SURFACE_NO_DEVICE_OBJECTS) != 0)
        return 0;
    if (gZELK->mGDev == nullptr || gZELK->mGDev->CreateSurfaceObjects(this, mMipLevels) != 0)
        return -1;
    return 0;
}

int32_t zelkSurface::Release()
{
    // The device must run before the fields are cleared, as it finds the copies through the
    // record. If it fails, the record stays whole, flags and pointers included.
    if (gZELK->mGDev != nullptr && gZELK->mGDev->ReleaseSurfaceObjects(this) != 0)
    {
        ZelkSetLastError(this, -1, "Error during surface HW cleanup");
        return -1;
    }
    mFlags = 0;
    mWidth = mHeight = 0;
    mBitsPerPixel = 0;
    mPixels = nullptr;
    mMipLevels = 1;
    mColorKey = 0;
    mFormat = ZELK_FORMAT_NONE;
    std::fill(std::begin(mDeviceObjects), std::end(mDeviceObjects), nullptr);
    return 0;
}

void* zelkSurface::GetD3DSurface(uint32_t copy) const
{
    return FirstCopyObject(*this, copy, ZELK_SURFACE_SYSTEM_SURFACE, ZELK_SURFACE_VIDEO_SURFACE);
}

void* zelkSurface::GetD3DTexture(uint32_t copy) const
{
    return FirstCopyObject(*this, copy, ZELK_SURFACE_SYSTEM_TEXTURE, ZELK_SURFACE_VIDEO_TEXTURE);
}

void zelkSurface::SetD3DSurface(void* object, uint32_t copy)
{
    // Stores the pointer without touching mFlags, so a lookup with copy 0 finds it only if the
    // matching flag is set as well. Other copy values are ignored.
    if (copy == ZELK_SURFACE_SYSTEM_SURFACE || copy == ZELK_SURFACE_VIDEO_SURFACE)
        mDeviceObjects[ZelkSurfaceCopyIndex(copy)] = object;
}

void zelkSurface::SetD3DTexture(void* object, uint32_t copy)
{
    if (copy == ZELK_SURFACE_SYSTEM_TEXTURE || copy == ZELK_SURFACE_VIDEO_TEXTURE)
        mDeviceObjects[ZelkSurfaceCopyIndex(copy)] = object;
}

void* zelkSurface::Lock(uint32_t copy, int32_t level, int32_t mode)
{
    return gZELK->mGDev != nullptr ? gZELK->mGDev->LockSurface(this, level, copy, mode) : nullptr;
}

void zelkSurface::Unlock(uint32_t copy, int32_t level, int32_t)
{
    if (gZELK->mGDev != nullptr)
        gZELK->mGDev->UnlockSurface(this, level, copy);
}

void ZelkClipRect(int32_t& x, int32_t& y, int32_t& width, int32_t& height, int32_t surfaceWidth,
                  int32_t surfaceHeight)
{
    // Clips one axis. With limit 8, start -3 and size 10 become 0 and 7; start 6 and size 5 become
    // 6 and 2. A start beyond the limit gives a negative size (10 and 5 give -2), so callers must
    // test for sizes that are not positive.
    auto clip = [](int32_t& at, int32_t& size, int32_t limit)
    {
        if (at < 0)
        {
            size += at;
            at = 0;
        }
        if (at + size > limit)
            size = limit - at;
        size = std::min(size, limit);
    };
    clip(x, width, surfaceWidth);
    clip(y, height, surfaceHeight);
}

void zelkSurface::FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour)
{
    ZelkClipRect(x, y, width, height, mWidth, mHeight);
    if (width <= 0 || height <= 0 || gZELK->mGDev == nullptr)
        return;
    gZELK->mGDev->ColorFill(this, x, y, width, height, colour);
}

void zelkSurface::FillRectScaled(float x, float y, float width, float height, uint32_t colour)
{
    FillRect(ToPixels(x, mWidth), ToPixels(y, mHeight), ToPixels(width, mWidth), ToPixels(height, mHeight),
             colour);
    // The flag drops even when clipping left nothing to fill; a successful Refresh sets it again.
    mFlags &= ~uint32_t{ZELK_SURFACE_UP_TO_DATE};
}

void zelkSurface::Blit(int32_t sourceX, int32_t sourceY, zelkSurface* destination, int32_t destinationX,
                       int32_t destinationY, int32_t width, int32_t height, int32_t destinationWidth,
                       int32_t destinationHeight, int32_t mode)
{
    if (destination == nullptr || gZELK->mGDev == nullptr)
        return;
    // A destination starting left of (or above) its surface starts the source as far in, so
    // what lands at the edge is what would have been there.
    if (destinationX < 0)
    {
        // For example, destinationX -4 with sourceX 10 and width 20 becomes source 14, width 16,
        // destination 0.
        sourceX -= destinationX;
        width += destinationX;
        // Zero means no size was given and must stay zero for the test further down.
        if (destinationWidth != 0)
            destinationWidth += destinationX;
        destinationX = 0;
    }
    if (destinationY < 0)
    {
        sourceY -= destinationY;
        height += destinationY;
        if (destinationHeight != 0)
            destinationHeight += destinationY;
        destinationY = 0;
    }
    ZelkClipRect(sourceX, sourceY, width, height, mWidth, mHeight);
    if (width <= 0 || height <= 0)
        return;
    // Taken after the source is clipped, so an unstretched copy uses the size that is really left.
    // If just one side is 0, this is skipped and the blit ends at the check below.
    if (destinationWidth == 0 && destinationHeight == 0)
    {
        destinationWidth = width;
        destinationHeight = height;
    }
    ZelkClipRect(destinationX, destinationY, destinationWidth, destinationHeight, destination->mWidth,
                 destination->mHeight);
    if (destinationWidth <= 0 || destinationHeight <= 0)
        return;
    gZELK->mGDev->ReadBackBuffer(this, sourceX, sourceY, destination, destinationX, destinationY, width, height,
                                 destinationWidth, destinationHeight, mode);
    destination->mFlags &= ~uint32_t{ZELK_SURFACE_UP_TO_DATE};
}

void zelkSurface::BlitScaled(float sourceX, float sourceY, zelkSurface* destination, float destinationX,
                             float destinationY, float width, float height, float destinationWidth,
                             float destinationHeight, int32_t mode)
{
    // Checked here as well as in Blit because the destination's size is read to scale the
    // arguments. Source fractions refer to this surface and destination fractions to the other: a
    // width of 0.5 is 128 pixels on a 256 wide source and 256 on a 512 wide destination.
    if (destination == nullptr)
        return;
    Blit(ToPixels(sourceX, mWidth), ToPixels(sourceY, mHeight), destination, ToPixels(destinationX, destination->mWidth),
         ToPixels(destinationY, destination->mHeight), ToPixels(width, mWidth), ToPixels(height, mHeight),
         ToPixels(destinationWidth, destination->mWidth), ToPixels(destinationHeight, destination->mHeight), mode);
}

int32_t zelkSurface::Refresh(uint32_t from, uint32_t to)
{
    zelkGraphicsDevice* device = gZELK->mGDev;
    if (device == nullptr || device->GetD3DDevice() == nullptr)
    {
        ZelkSetLastError(this, -1, "No HW device available for refresh.");
        return -1;
    }
    // Only system to video within one kind is accepted; the reverse direction or a surface to
    // texture pair ends in the error branch.
    if (from == ZELK_SURFACE_SYSTEM_SURFACE && to == ZELK_SURFACE_VIDEO_SURFACE)
    {
        if (device->RefreshSurface(this, from, to) != 0)
        {
            ZelkSetLastError(this, -1, "HW error during surface refresh.");
            return -1;
        }
    }
    else if (from == ZELK_SURFACE_SYSTEM_TEXTURE && to == ZELK_SURFACE_VIDEO_TEXTURE)
    {
        if (device->RefreshTexture(this, from, to) != 0)
        {
            ZelkSetLastError(this, -1, "HW error during texture refresh.");
            return -1;
        }
    }
    else
    {
        ZelkSetLastError(this, -1, "Invalid src and/or dest surface flags for refresh.");
        return -1;
    }
    // Reached only after the device succeeded, so a failed refresh leaves the flag as it was.
    mFlags |= ZELK_SURFACE_UP_TO_DATE;
    return 0;
}

int32_t zelkSurface::SaveToFile(int32_t a, int32_t b, int32_t c, int32_t d, const char* fileName)
{
    return gZELK->mGDev != nullptr ? gZELK->mGDev->SaveScreenshot(this, a, b, c, d, fileName) : -1;
}

bool zelkSurface::SplitExtension(char* name, char* extension, bool cut)
{
    if (extension == nullptr)
        return false;
    char* dot = name != nullptr ? std::strrchr(name, '.') : nullptr;
    if (dot == nullptr)
    {
        // A null name takes this path too.
        std::strcpy(extension, kSurfaceDefaultExtension);
        return false;
    }
    int32_t length = 0;
    for (const char* c = dot; *c != '\0' && length < kSurfaceExtensionSize - 1; ++c)
        extension[length++] = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    extension[length] = '\0';
    // Cuts the caller's own buffer, so name must be writable when cut is set. The extension is
    // copied first: "wall.tga" leaves "wall" and ".TGA".
    if (cut)
        *dot = '\0';
    return true;
}

namespace
{

// Registers a surface just made with one reference, or frees it when its set-up (result) failed.
int32_t RegisterNewSurface(const void* caller, zelkSurface* surface, int32_t result, zelkSurface** out)
{
    // Takes over the surface either way. On failure it is not yet in the registry, so it is freed
    // directly and the caller gets null.
    if (result != 0)
    {
        surface->Release();
        delete surface;
        *out = nullptr;
        ZelkSetLastError(caller, -1, "Error initializing surface");
        return -1;
    }
    SurfaceRegistry().mSurfaces.Append(surface, true);
    surface->mRefCount = 1;
    *out = surface;
    return 0;
}

} // namespace

int32_t ZelkCreateSurface(const void* caller, zelkSurface** out, const char* path, int32_t format, uint32_t flags)
{
    if (out == nullptr)
    {
        ZelkSetLastError(caller, -1, "Invalid surface pointer");
        return -1;
    }
    auto* surface = new zelkSurface();
    // The load runs while the arguments are evaluated, so its result is known before anything is
    // registered. Loading one path twice gives two separate surfaces.
    return RegisterNewSurface(caller, surface, surface->LoadFromFile(path, 0, 0, format, flags, 0), out);
}

int32_t ZelkCreateBlankSurface(const void* caller, zelkSurface** out, int32_t width, int32_t height,
                               int32_t format)
{
    if (out == nullptr)
    {
        ZelkSetLastError(caller, -1, "Invalid surface pointer");
        return -1;
    }
    auto* surface = new zelkSurface();
    // Asks for a system-memory surface, so this fails without a device.
    return RegisterNewSurface(caller, surface, surface->Create(width, height, format, 1, ZELK_SURFACE_SYSTEM_SURFACE), out);
}

int32_t ZelkReleaseSurface(const void* caller, zelkSurface* surface)
{
    // Only registered surfaces are counted here: a texture's surface goes with its texture.
    zelkSurfaceRegistry& registry = SurfaceRegistry();
    // Compares addresses only, so a pointer that is not registered is rejected without being read.
    if (surface == nullptr || registry.mSurfaces.Find([&](const zelkSurface& s) { return &s == surface; }) == nullptr)
    {
        ZelkSetLastError(caller, -1, "Invalid surface pointer");
        return -1;
    }
    // While references remain, the call just lowers the count and returns 0; the last one releases
    // the device copies before the record leaves the registry.
    if (--surface->mRefCount <= 0)
    {
        surface->Release();
        registry.mSurfaces.Remove(surface, true);
    }
    return 0;
}

int32_t ZelkGetImageInfo(const void* caller, const char* path, int32_t* width, int32_t* height, int32_t* format,
                         int32_t* mipLevels)
{
    zelkFileBuffer* file = path != nullptr ? ZelkLoadFile(caller, path) : nullptr;
    // The tests short-circuit, so the device is asked only when both the file and the device are
    // there.
    const bool read = file != nullptr && gZELK->mGDev != nullptr &&
                      gZELK->mGDev->GetImageInfo(file->data, file->size, width, height, format, mipLevels) == 0;
    // Frees the bytes on success and failure alike, before the error is recorded.
    ZelkFreeFile(caller, file);
    if (!read)
    {
        ZelkSetLastError(caller, -1, "Error getting stats for surface %s", path != nullptr ? path : "");
        return -1;
    }
    return 0;
}

int32_t ZelkFileExists(const void* caller, const char* path)
{
    if (ZelkFileIsThere(path))
        return 0;
    // A null name gets the same -2, but no message is recorded here.
    if (path != nullptr)
        ZelkSetLastError(caller, -2, "Could not locate file %s", path);
    return -2;
}
