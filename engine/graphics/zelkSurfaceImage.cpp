// Surfaces made from image files: loading the file, reading its header through the device,
// making the copies and decoding the image into them.
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/device/zelkImageFile.h"
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileBuffer.h"
#include "engine/graphics/zelkLoadFile.h"
#include "engine/graphics/zelkSurface.h"

#include <algorithm>

// Turns the bytes of an image file into a surface's copies, with the graphics device doing the
// header reading and the decoding. LoadFromFile fetches the bytes and passes them to
// CreateFromImage, which either decodes straight into this surface or goes through a temporary one
// and has the device convert. Both routes need the header first, then Create, then LoadImage,
// since the size, format and mip count given to Create can come from the header. Failures are
// reported as -1, mostly with a last-error text.
bool ZelkDeviceImageInfo(const zelkFileBuffer* file, int32_t& width, int32_t& height, int32_t& format,
                         int32_t& mipLevels)
{
    zelkGraphicsDevice* device = gZELK->mGDev;
    // The device answers 0 for success. A missing file or device counts as a failed read, so
    // callers may pass either as null.
    if (file == nullptr || device == nullptr ||
        device->GetImageInfo(file->data, file->size, &width, &height, &format, &mipLevels) != 0)
        return false;
    // The null device reads every image as 0 x 0 without a format: a surface without pixels.
    if ((device->mFlags & ZELK_DEVICE_NULL) != 0)
        return true;
    return ZelkImageInfoSound(width, height, format, mipLevels);
}

// Returns 0 without touching the file when the flags ask for no copies or forbid device objects,
// and -1 when the file can't be loaded. Otherwise the result is CreateFromImage's.
int32_t zelkSurface::LoadFromFile(const char* path, int32_t width, int32_t height, int32_t format, uint32_t flags,
                                  int32_t reduction, zelkFileBuffer** bytes)
{
    // Cleared before the early returns, so the caller finds null whenever no file was loaded.
    if (bytes != nullptr)
        *bytes = nullptr;
    if ((flags & ZELK_SURFACE_COPIES) == 0 || (flags & ZELK_SURFACE_NO_DEVICE_OBJECTS) != 0)
        return 0;
    zelkFileBuffer* file = path != nullptr ? ZelkLoadFile(this, path) : nullptr;
    if (file == nullptr)
    {
        ZelkSetLastError(this, -1, "Error getting stats for surface %s", path != nullptr ? path : "");
        return -1;
    }
    const int32_t result = CreateFromImage(path, file, width, height, format, flags, reduction);
    // A caller that passes bytes takes over the file, even when result is -1, and has to free it.
    // Otherwise it is freed here, once CreateFromImage is done with it.
    if (bytes != nullptr)
        *bytes = file;
    else
        ZelkFreeFile(this, file);
    return result;
}

int32_t zelkSurface::CreateFromImage(const char* path, zelkFileBuffer* file, int32_t width, int32_t height,
                                     int32_t format, uint32_t flags, int32_t reduction)
{
    if ((flags & ZELK_SURFACE_COPIES) == 0 || (flags & ZELK_SURFACE_NO_DEVICE_OBJECTS) != 0)
        return 0;
    const char* shown = path != nullptr ? path : "";
    zelkGraphicsDevice* device = gZELK->mGDev;
    int32_t fileWidth = 0;
    int32_t fileHeight = 0;
    int32_t fileFormat = ZELK_FORMAT_NONE;
    int32_t fileMips = 0;
    // The device's quick check picks the route. Only this direct one applies reduction; the one
    // through the temporary decodes the image at full size.
    if (file != nullptr && device != nullptr && device->GetImageInfoQuick(file->data, file->size))
    {
        if (!ZelkDeviceImageInfo(file, fileWidth, fileHeight, fileFormat, fileMips))
        {
            ZelkSetLastError(this, -1, "Could not get info for image file %s", shown);
            return -1;
        }
        if (fileFormat == ZELK_FORMAT_R8G8B8)
            fileFormat = ZELK_FORMAT_X8R8G8B8;
        // Each zero dimension is replaced by the file's on its own: width 0 with height 64 gives
        // the file's width by 64.
        const int32_t surfaceWidth = width != 0 ? width : fileWidth;
        const int32_t surfaceHeight = height != 0 ? height : fileHeight;
        // Never more levels than the surface's own size has (a size the caller halved).
        mMipLevels = std::clamp(fileMips - reduction, 1, std::max(1, ZelkFullMipChain(surfaceWidth, surfaceHeight)));
        // With 9 levels in the file and a reduction of 2, 7 are asked for, or fewer if the size's
        // full chain is shorter. A reduction of 9 or more still leaves 1.
        if (Create(surfaceWidth, surfaceHeight, format != 0 ? format : fileFormat, mMipLevels, flags) != 0)
        {
            ZelkSetLastError(this, -1, "Error initializing image surface %s", shown);
            return -1;
        }
        if (LoadImage(path, file, reduction, 0) != 0)
        {
            ZelkSetLastError(this, -1, "Error loading src temp surface %s", shown);
            return -1;
        }
        return 0;
    }

    // Otherwise the image goes into a temporary surface of its own format and size, whose
    // system copies the device converts into this surface's copies.
    zelkSurface temporary;
    if ((flags & ZELK_SURFACE_COLOR_KEYED) != 0)
        temporary.mColorKey = mColorKey;
    int32_t result = 0;
    // False for a null file or device, so the device is known to be non-null by the time
    // CopySurface is called below.
    const bool read = ZelkDeviceImageInfo(file, fileWidth, fileHeight, fileFormat, fileMips);
    // The temporary holds the file's whole mip chain.
    temporary.mMipLevels = std::max(1, fileMips);
    if (!read)
    {
        ZelkSetLastError(this, -1, "Could not get info for image file %s", shown);
        result = -1;
    }
    else if (temporary.Create(fileWidth, fileHeight, fileFormat == ZELK_FORMAT_R8G8B8 ? ZELK_FORMAT_X8R8G8B8 : fileFormat,
                              temporary.mMipLevels, flags) != 0)
    {
        ZelkSetLastError(this, -1, "Error initializing image surface %s", shown);
        result = -1;
    }
    else if (temporary.LoadImage(path, file, 0, 0) != 0)
    {
        ZelkSetLastError(this, -1, "Error loading src temp surface %s", shown);
        result = -1;
    }
    else
    {
        // The temporary took the key before its image was decoded, so clearing it here doesn't
        // affect that decoding.
        if ((flags & ZELK_SURFACE_COLOR_KEYED) != 0)
            mColorKey = 0;
        const bool takeSize = width == 0 && height == 0;
        if (Create(takeSize ? temporary.mWidth : width, takeSize ? temporary.mHeight : height,
                   format != 0 ? format : temporary.mFormat, mMipLevels, flags) != 0)
        {
            ZelkSetLastError(this, -1, "Error initializing dst surface %s", shown);
            result = -1;
        }
        // The file's mip chain comes across level by level: levels it does not hold stay as
        // they are made.
        const int32_t levels = std::min(std::max(1, temporary.mMipLevels), std::max(1, mMipLevels));
        // Walks the copy flags as single bits from the lowest up, skipping those this surface
        // lacks. The first failed CopySurface ends both loops through result.
        for (uint32_t copy = 1; result == 0 && copy <= ZELK_SURFACE_VIDEO_TEXTURE; copy <<= 1)
        {
            if ((mFlags & copy) == 0)
                continue;
            const uint32_t from = copy <= ZELK_SURFACE_VIDEO_SURFACE ? ZELK_SURFACE_SYSTEM_SURFACE : ZELK_SURFACE_SYSTEM_TEXTURE;
            // With 1 level in the temporary and 5 here, only level 0 is copied.
            for (int32_t level = 0; result == 0 && level < levels; ++level)
                if (device->CopySurface(&temporary, from, this, copy, level) != 0)
                    result = -1;
        }
    }
    // Reached on success and failure alike, as the branches above set result instead of returning.
    temporary.Release();
    return result;
}

int32_t zelkSurface::LoadImage(const char* path, zelkFileBuffer* file, int32_t reduction, uint32_t copies)
{
    // A null path or switched-off image loading counts as success with nothing decoded, even if
    // file holds bytes.
    if (path == nullptr || gZELK->mImageLoading == 0)
        return 0;
    // Zero stands for every copy the surface's own flags name.
    if (copies == 0)
        copies = mFlags & ZELK_SURFACE_COPIES;
    zelkFileBuffer* loaded = file == nullptr ? ZelkLoadFile(this, path) : nullptr;
    const zelkFileBuffer* image = file != nullptr ? file : loaded;
    if (image == nullptr)
    {
        ZelkSetLastError(this, -1, "Error locating bitmap file %s", path);
        return -1;
    }
    const bool decoded = gZELK->mGDev != nullptr &&
                         gZELK->mGDev->LoadSurfaceFromMemory(image->data, image->size, this, copies, reduction) == 0;
    // Holds only what this method loaded itself; bytes passed in by the caller stay the caller's.
    // Done before the test so that a failed decode releases them too.
    ZelkFreeFile(this, loaded);
    if (!decoded)
    {
        ZelkSetLastError(this, -1, "Error loading bitmap file %s", path);
        return -1;
    }
    return 0;
}
