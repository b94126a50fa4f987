// Loading a texture from an image file: the choice of size, mip levels, detail reduction and
// pixel format from the file, the engine's settings and the device.
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/device/zelkImageFile.h"
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileBuffer.h"
#include "engine/graphics/zelkLoadFile.h"
#include "engine/graphics/zelkTexture.h"

#include <algorithm>
#include <cmath>

namespace
{

// Sides at or below this are never halved.
constexpr int32_t kTextureSmallestHalvedSide = 16;

struct TextureSize
{
    int32_t width;
    int32_t height;
    int32_t mipLevels;
};

bool HalveTexture(TextureSize& size)
{
    if (size.width <= kTextureSmallestHalvedSide || size.height <= kTextureSmallestHalvedSide)
        return false;
    size.width /= 2;
    size.height /= 2;
    size.mipLevels = std::max(1, size.mipLevels - 1);
    return true;
}

// Halves the size while it exceeds the current adapter's largest texture; else by the
// engine's detail reduction. The halvings the image load must skip (0 after the adapter's).
int32_t ReduceTexture(TextureSize& size)
{
    zelkGraphicsDevice* device = gZELK->mGDev;
    const int32_t adapterIndex = device->GetCurrentAdapterIndex();
    // The null device has no adapters to ask.
    const zelkAdapterInfo* adapter = adapterIndex >= 0 ? device->GetAdapter(adapterIndex) : nullptr;
    if (adapter != nullptr && adapter->mMaxTextureWidth > 0 && adapter->mMaxTextureHeight > 0)
    {
        bool halved = false;
        while ((size.width > adapter->mMaxTextureWidth || size.height > adapter->mMaxTextureHeight) &&
               HalveTexture(size))
            halved = true;
        if (halved)
            return 0;
    }
    int32_t halvings = 0;
    while (halvings < gZELK->mTextureDetailReduction && HalveTexture(size))
        ++halvings;
    return halvings;
}

int32_t ChooseTextureFormat(int32_t fileFormat, int32_t width, int32_t height, uint32_t surfaceFlags,
                            uint32_t loadFlags)
{
    zelkGraphicsDevice* device = gZELK->mGDev;
    if (gZELK->mTextureCompression == 0 || (device->GetFeatureBits() & ZELK_DEVICE_FEATURE_DXT) == 0)
        return fileFormat;
    if ((loadFlags & (ZELK_TEXTURE_LOAD_FULL_SIZE | ZELK_TEXTURE_LOAD_KEEP_FORMAT)) == 0 &&
        width >= kTextureSmallestHalvedSide && height >= kTextureSmallestHalvedSide)
    {
        if (ZelkFormatIsBlock(fileFormat))
            return fileFormat;
        if (fileFormat == ZELK_FORMAT_A4R4G4B4 || fileFormat == ZELK_FORMAT_A8R8G8B8 ||
            fileFormat == ZELK_FORMAT_X8R8G8B8)
            return ZELK_FORMAT_DXT5;
        return ZELK_FORMAT_DXT1;
    }
    if ((surfaceFlags & ZELK_SURFACE_RENDER_TARGET) != 0)
        return device->GetBestFormat(1);
    return fileFormat;
}

int32_t RoundedLog2(int32_t side)
{
    return static_cast<int32_t>(std::lround(std::log2(static_cast<double>(side))));
}

// The texture file, or null: the caller reports a file it cannot take.
zelkFileBuffer* LoadTextureFile(const void* caller, const char* path)
{
    const zelkGraphicsDevice* device = gZELK->mGDev;
    if (device == nullptr || (device->mFlags & ZELK_DEVICE_NULL) == 0)
        return ZelkLoadFile(caller, path);
    // The null device makes no pixels: the file's header is read and checked against its size,
    // as a device that decodes it would, and its pixels are never read.
    uint64_t size = 0;
    zelkFileBuffer* head = ZelkLoadFileHead(caller, path, ZELK_IMAGE_HEAD_BYTES, size);
    zelkImageInfo info;
    if (head != nullptr &&
        !ZelkReadImageHeadInfo(head->data, static_cast<size_t>(head->size), static_cast<size_t>(size), info))
    {
        ZelkFreeFile(caller, head);
        return nullptr;
    }
    return head;
}

} // namespace

void ZelkReduceTextureSize(int32_t& width, int32_t& height, int32_t reductions)
{
    TextureSize size{width, height, 1};
    int32_t done = 0;
    while (done < reductions && HalveTexture(size))
        ++done;
    width = size.width;
    height = size.height;
}

int32_t zelkTexture::LoadFromFile(const char* path, int32_t width, int32_t height, int32_t format,
                                  int32_t mipLevels, uint32_t colorKey, uint32_t surfaceFlags, uint32_t loadFlags)
{
    if (path == nullptr)
    {
        ZelkSetLastError(this, -1, "Invalid filename for texture file %s", "(null)");
        return -1;
    }
    ZelkTextureName(path, mName);
    zelkFileBuffer* file = LoadTextureFile(this, path);
    int32_t fileWidth = 0;
    int32_t fileHeight = 0;
    int32_t fileFormat = ZELK_FORMAT_NONE;
    int32_t fileMips = 0;
    if (!ZelkDeviceImageInfo(file, fileWidth, fileHeight, fileFormat, fileMips))
    {
        ZelkFreeFile(this, file);
        mName[0] = '\0';
        ZelkSetLastError(this, -1, "Could not get info for texture file %s", path);
        return -1;
    }
    const bool renderTarget = (surfaceFlags & ZELK_SURFACE_RENDER_TARGET) != 0;
    if (renderTarget && ZelkFormatIsBlock(fileFormat))
    {
        ZelkFreeFile(this, file);
        mName[0] = '\0';
        ZelkSetLastError(this, -1, "Source map for render target %s CANNOT be a DXTn format.", path);
        ZelkReportLastError(this);
        return -1;
    }
    TextureSize size{width > 0 ? width : fileWidth, height > 0 ? height : fileHeight,
                     mipLevels > 0 ? mipLevels : mipLevels == -1 ? 0 : fileMips};
    if (renderTarget)
        size.mipLevels = 1;
    if (size.width > 0 && size.height > 0)
    {
        const int32_t lw = RoundedLog2(size.width);
        const int32_t lh = RoundedLog2(size.height);
        if (size.mipLevels == 0 || size.mipLevels > lw || size.mipLevels > lh)
            size.mipLevels = std::max(lw, lh) + 1;
    }
    else
    {
        // An image without pixels (the null device's) has one level and no log of its size.
        size.mipLevels = 1;
    }
    const int32_t reduction = (loadFlags & ZELK_TEXTURE_LOAD_FULL_SIZE) == 0 ? ReduceTexture(size) : 0;
    if (format == 0)
        format = ChooseTextureFormat(fileFormat, size.width, size.height, surfaceFlags, loadFlags);
    if ((surfaceFlags & ZELK_SURFACE_COLOR_KEYED) != 0)
        mColorKey = colorKey & 0xFF000000u;
    if (gZELK->mImageLoading == 0)
        surfaceFlags |= ZELK_SURFACE_NO_DEVICE_OBJECTS;
    mMipLevels = size.mipLevels;
    const int32_t result =
        CreateFromImage(path, file, size.width, size.height, format, surfaceFlags, reduction);
    ZelkFreeFile(this, file);
    if (result != 0)
    {
        Release();
        mName[0] = '\0';
        return -1;
    }
    return 0;
}
