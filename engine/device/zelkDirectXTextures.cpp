// The hardware device's surface copies: system-memory copies are images in memory, video
// copies are the driver's textures; locks, pixel loops, refreshes, image files and
// screenshots.
#include "engine/device/zelkDirectX.h"

#include "engine/device/zelkBlockEncode.h"

#include "engine/device/zelkImageFile.h"
#include "engine/device/zelkImageWriter.h"
#include "engine/device/zelkLastError.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"
#include "platform/File.h"
#include "platform/GraphicsDriver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdio>

using namespace platform;

// A system-memory copy: every level's pixels in the stored layout of the format, rows packed.
struct zelkSystemImage
{
    // The layout the bytes are really in, which can differ from the surface's mFormat:
    // CreateSurfaceObjects stores R8G8B8 surfaces as X8R8G8B8.
    int32_t format = ZELK_FORMAT_NONE;
    // Level 0 is the full size. LockSurface hands out pointers into these buffers, so resizing or
    // replacing one makes such a pointer invalid.
    std::vector<std::vector<uint8_t>> levels;
};

namespace
{

// Slots of mDeviceObjects. Slot n goes with flag bit 1 << n, which ReleaseSurfaceObjects counts on
// when it clears mFlags. Slots 0 and 2 hold zelkSystemImage pointers while 1 and 3 hold driver
// handles, so a slot must be read as its own kind.
constexpr int32_t kSystemSurfaceIndex = 0;
constexpr int32_t kVideoSurfaceIndex = 1;
constexpr int32_t kSystemTextureIndex = 2;
constexpr int32_t kVideoTextureIndex = 3;
// Surfaces that keep no depth buffer of their own as render targets.
constexpr uint32_t kSurfaceNoDepth = 0x40000;

// Meant for the two system slots: a video slot holds a driver handle, which this cast would
// wrongly treat as an image. The result is null while the copy has not been made.
zelkSystemImage* SystemImage(const zelkSurfaceData* surface, int32_t index)
{
    return static_cast<zelkSystemImage*>(surface->mDeviceObjects[index]);
}

// The caller owns the image. CreateSurfaceObjects puts it in a system slot, where
// ReleaseSurfaceObjects later deletes it. All levels start as zero bytes at their final size, and
// the later writers check against that size instead of resizing.
zelkSystemImage* NewSystemImage(const zelkSurfaceData& surface, int32_t format, int32_t levels)
{
    auto* image = new zelkSystemImage();
    image->format = format;
    for (int32_t level = 0; level < levels; ++level)
    {
        const int64_t bytes =
            ZelkFormatLevelBytes(format, ZelkMipSide(surface.mWidth, level), ZelkMipSide(surface.mHeight, level));
        image->levels.emplace_back(static_cast<size_t>(bytes), 0);
    }
    return image;
}

// Appends the file in pieces of 65536 bytes, so its size need not be known first. False means that
// it could not be opened; an empty file gives true and adds no bytes.
bool ReadImageFileBytes(const char* path, std::vector<uint8_t>& bytes)
{
    std::FILE* file = OpenFileStream(path, "rb");
    if (file == nullptr)
        return false;
    uint8_t chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    return true;
}

// Takes over the descriptor and closes it on success and failure alike. True needs both a complete
// write and a close without error.
bool WriteAllToFile(FileDescriptor file, const std::vector<uint8_t>& bytes)
{
    if (file == INVALID_FILE)
        return false;
    const bool written = WriteFile(file, bytes.data(), static_cast<uint32_t>(bytes.size())) ==
                         static_cast<int64_t>(bytes.size());
    // CloseFile stands first because && would skip it after a short write and leave the descriptor
    // open.
    return CloseFile(file) && written;
}

// Writes a screenshot under the name of that time, never over a file: a name taken gets
// "_2", "_3" ..; the name written in *name.
bool WriteNewScreenshot(const LocalDateTime& time, const std::vector<uint8_t>& bytes, std::string* name)
{
    char base[64];
    std::snprintf(base, sizeof(base), "capture_%04d-%02d-%02d_%02d-%02d-%02d", time.year, time.month, time.day,
                  time.hour, time.minute, time.second);
    // Screenshots of the same second share the base name: the first gets "base.bmp", the second
    // "base_2.bmp", and so on up to "_999", after which the result is false.
    for (int32_t n = 1; n < 1000; ++n)
    {
        char candidate[80];
        if (n == 1)
            std::snprintf(candidate, sizeof(candidate), "%s.bmp", base);
        else
            std::snprintf(candidate, sizeof(candidate), "%s_%d.bmp", base, n);
        *name = candidate;
        // Creating the file is also the test for a free name, so nothing can take the name between
        // a check and the creation. A failure of any kind moves on to the next number, and *name
        // keeps the last one tried for the caller's error text.
        const FileDescriptor file = CreateNewFile(*name, 0644);
        if (file != INVALID_FILE)
            return WriteAllToFile(file, bytes);
    }
    return false;
}


// The copy a selector (0: the surface's flags) names that exists: textures before surfaces,
// system before video; 0 for none.
uint32_t ExistingCopy(const zelkSurfaceData& surface, uint32_t selector)
{
    // A flag alone is not enough, as the slot must be filled too. If the flags name the system and
    // the video texture but only the video slot holds an object, the result is
    // ZELK_SURFACE_VIDEO_TEXTURE.
    const uint32_t bits = selector != 0 ? selector : surface.mFlags;
    for (uint32_t copy : {ZELK_SURFACE_SYSTEM_TEXTURE, ZELK_SURFACE_VIDEO_TEXTURE, ZELK_SURFACE_SYSTEM_SURFACE,
                          ZELK_SURFACE_VIDEO_SURFACE})
    {
        if ((bits & copy) != 0 && surface.mDeviceObjects[ZelkSurfaceCopyIndex(copy)] != nullptr)
            return copy;
    }
    return 0;
}

// Decides whether a slot is read as a zelkSystemImage or as a driver handle. A copy of 0 would
// pass for a video copy, so callers rule out 0 beforehand.
bool IsSystemCopy(uint32_t copy)
{
    return copy == ZELK_SURFACE_SYSTEM_TEXTURE || copy == ZELK_SURFACE_SYSTEM_SURFACE;
}

// Pixels of one level, rows packed, with their size.
struct LevelPixels
{
    // The size is in pixels even for block formats, where bytes holds rows of blocks instead of
    // rows of pixels.
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bytes;
};

// Whole to whole without a filter: equal sizes copy, 32-bit pixels take their nearest.
bool ScaleLevel(const LevelPixels& from, int32_t format, LevelPixels& to)
{
    // Equal sizes and byte counts need no knowledge of the format, so block and 16-bit levels can
    // pass here. Whatever goes further must be plain 32-bit pixels.
    if (from.width == to.width && from.height == to.height && from.bytes.size() == to.bytes.size())
    {
        to.bytes = from.bytes;
        return true;
    }
    // Both buffers must cover the sizes they claim, because the loops below index them without
    // further tests.
    if (ZelkFormatBits(format) != 32 || ZelkFormatIsBlock(format) || from.width <= 0 || from.height <= 0 ||
        to.bytes.size() < static_cast<size_t>(to.width) * static_cast<size_t>(to.height) * 4 ||
        from.bytes.size() < static_cast<size_t>(from.width) * static_cast<size_t>(from.height) * 4)
        return false;
    for (int32_t y = 0; y < to.height; ++y)
    {
        // Rounds down, so the row stays below from.height. Going from 4 rows to 2 reads rows 0 and
        // 2; going from 2 to 4 reads 0, 0, 1, 1. The product is taken in 64 bits so that large
        // sides cannot overflow it.
        const int32_t sy = static_cast<int32_t>(static_cast<int64_t>(y) * from.height / to.height);
        for (int32_t x = 0; x < to.width; ++x)
        {
            const int32_t sx = static_cast<int32_t>(static_cast<int64_t>(x) * from.width / to.width);
            std::memcpy(&to.bytes[(static_cast<size_t>(y) * to.width + x) * 4],
                        &from.bytes[(static_cast<size_t>(sy) * from.width + sx) * 4], 4);
        }
    }
    return true;
}
} // namespace

// Copies a block of pixels between two buffers that each have their own pitch in bytes. Formats
// other than A8R8G8B8 are ignored without an error. Nothing is clipped here, so the caller must
// make sure that the block fits both buffers.
void zelkDirectX::CopyPixels32(const void* source, int32_t sourcePitch, void* destination, int32_t destinationPitch,
                               int32_t width, int32_t height, uint32_t colourKey, int32_t format)
{
    if (format != ZELK_FORMAT_A8R8G8B8 || source == nullptr || destination == nullptr)
        return;
    const auto* from = static_cast<const uint8_t*>(source);
    auto* to = static_cast<uint8_t*>(destination);
    // The key is compared without its alpha byte.
    const uint32_t key = colourKey & 0x00FFFFFF;
    for (int32_t row = 0; row < height; ++row, from += sourcePitch, to += destinationPitch)
    {
        for (int32_t x = 0; x < width; ++x)
        {
            uint32_t pixel = 0;
            // memcpy works at any alignment, which plain byte pointers with free pitches do not
            // promise.
            std::memcpy(&pixel, from + x * 4, 4);
            // A colourKey of 0xFFFFFFFF turns keying off and copies every pixel; otherwise a pixel
            // equal to the key leaves the destination as it was.
            if (colourKey == 0xFFFFFFFF || pixel != key)
                std::memcpy(to + x * 4, &pixel, 4);
        }
    }
}

// Steps by pitch but writes width pixels a row, so the bytes after them are kept. That is how
// ColorFill fills a rectangle inside a wider surface. Like CopyPixels32 it handles A8R8G8B8 alone,
// and it does no clipping.
void zelkDirectX::FillPixels32(void* destination, int32_t pitch, int32_t width, int32_t height, uint32_t value,
                               int32_t format)
{
    if (format != ZELK_FORMAT_A8R8G8B8 || destination == nullptr)
        return;
    auto* to = static_cast<uint8_t*>(destination);
    for (int32_t row = 0; row < height; ++row, to += pitch)
    {
        for (int32_t x = 0; x < width; ++x)
            std::memcpy(to + x * 4, &value, 4);
    }
}

// Makes the copies that mFlags asks for and that are not there yet, so calling it again fills the
// gaps and keeps the rest. After -1 the copies already made stay in their slots for
// ReleaseSurfaceObjects to free.
int32_t zelkDirectX::CreateSurfaceObjects(zelkSurfaceData* surface, int32_t)
{
    if (surface == nullptr)
        return -1;
    // 24-bit pixels are held as 32-bit ones in the system and video copies, while surface->mFormat
    // goes on saying R8G8B8.
    const int32_t format = surface->mFormat == ZELK_FORMAT_R8G8B8 ? ZELK_FORMAT_X8R8G8B8 : surface->mFormat;
    uint32_t platformFormat = GFMT_UNKNOWN;
    GetD3DFormat(&platformFormat, format, 0);
    const uint32_t flags = surface->mFlags;
    const bool renderTarget = (flags & ZELK_SURFACE_RENDER_TARGET) != 0;
    if ((flags & ZELK_SURFACE_SYSTEM_SURFACE) != 0 && surface->mDeviceObjects[kSystemSurfaceIndex] == nullptr)
        surface->mDeviceObjects[kSystemSurfaceIndex] = NewSystemImage(*surface, format, 1);
    if ((flags & ZELK_SURFACE_VIDEO_SURFACE) != 0 && surface->mDeviceObjects[kVideoSurfaceIndex] == nullptr)
    {
        // In the driver the video surface is a texture of one level, told apart as render target
        // or plain by its usage. This is why ReleaseSurfaceObjects can release slots 1 and 3 in
        // the same way.
        GraphicsHandle handle = 0;
        const uint32_t usage = renderTarget ? uint32_t{GUSAGE_RENDERTARGET} : 0u;
        const char* call = renderTarget ? "D3D::CreateRenderTarget::" : "D3D::CreateOffscreenPlainSurface::";
        const auto create = [&]
        {
            return mDriver->CreateTexture(static_cast<uint32_t>(surface->mWidth), static_cast<uint32_t>(surface->mHeight),
                                          1, usage, platformFormat, GPOOL_DEFAULT, &handle);
        };
        mLastResult = create();
        if (mLastResult == GRAPHICS_OUT_OF_VIDEO_MEMORY)
        {
            // A forced flush, which gives up pinned textures and cached render targets as well,
            // followed by a single retry.
            flushTextureCache(1);
            mLastResult = create();
        }
        if (mLastResult != GRAPHICS_OK)
        {
            DIALOG_BREAK(call << GraphicsResultName(mLastResult));
            ZelkSetLastError(this, -1, "%s%s", call, GraphicsResultName(mLastResult));
            return -1;
        }
        surface->mDeviceObjects[kVideoSurfaceIndex] = GraphicsHandleObject(handle);
    }
    if ((flags & (ZELK_SURFACE_SYSTEM_TEXTURE | ZELK_SURFACE_VIDEO_TEXTURE)) == 0)
        return 0;
    // A count of 0 or less means one level, the full size.
    const int32_t levels = std::max(1, surface->mMipLevels);
    if ((flags & ZELK_SURFACE_SYSTEM_TEXTURE) != 0 && surface->mDeviceObjects[kSystemTextureIndex] == nullptr)
        surface->mDeviceObjects[kSystemTextureIndex] = NewSystemImage(*surface, format, levels);
    if ((flags & ZELK_SURFACE_VIDEO_TEXTURE) != 0 && surface->mDeviceObjects[kVideoTextureIndex] == nullptr)
    {
        const uint32_t usage = renderTarget ? uint32_t{GUSAGE_RENDERTARGET} : 0u;
        // A render target gets one level whatever mMipLevels said, and CreateVideoTexture writes
        // the count it used back into mMipLevels.
        if (CreateTextureObjects(surface, renderTarget ? 1 : levels, usage, platformFormat, GPOOL_DEFAULT) != 0)
            return -1;
        // A render target brings its own depth buffer unless its flags decline one. The null
        // adapter means the current one, and the zeros ask for no multisampling.
        if (renderTarget && (flags & kSurfaceNoDepth) == 0 && CreateZBuffer(nullptr, surface, 0, 0) != 0)
            return -1;
    }
    return 0;
}

// Differs from the texture cache's own path in the last argument. Here a shortage of memory may
// push out pinned textures and render targets, while CreateCachedTexture passes 0 and spares them.
int32_t zelkDirectX::CreateTextureObjects(zelkSurfaceData* surface, int32_t levels, uint32_t usage, uint32_t format,
                                          uint32_t pool)
{
    return CreateVideoTexture(surface, levels, usage, format, pool, 1);
}

// Creates the driver's texture and stores it in the video texture slot. The slot is overwritten
// without a release, so it must be empty on entry; CreateSurfaceObjects and CreateCachedTexture
// both test that first. On failure the slot and mMipLevels are not written here.
int32_t zelkDirectX::CreateVideoTexture(zelkSurfaceData* surface, int32_t levels, uint32_t usage, uint32_t format,
                                        uint32_t pool, int32_t flushForce)
{
    if (surface == nullptr)
        return -1;
    // A device without mipmaps gets the full-size level alone. The system copy may still hold more
    // levels, which RefreshTexture allows for by taking the smaller count.
    if ((mFlags & ZELK_DEVICE_MIPMAPS) == 0)
        levels = 1;
    GraphicsHandle handle = 0;
    const auto create = [&]
    {
        return mDriver->CreateTexture(static_cast<uint32_t>(surface->mWidth), static_cast<uint32_t>(surface->mHeight),
                                      static_cast<uint32_t>(levels), usage, format, pool, &handle);
    };
    mLastResult = create();
    if (mLastResult == GRAPHICS_OUT_OF_VIDEO_MEMORY)
    {
        // flushForce says how far this may go: 0 spares pinned textures and keeps the render
        // targets' video copies, 1 releases those too. If the retry fails as well, the common
        // error path below reports it.
        flushTextureCache(flushForce);
        mLastResult = create();
        DIALOG_ASSERT_TEXT(mLastResult == GRAPHICS_OK, "D3DXCreateTexture::" << GraphicsResultName(mLastResult)
                                                                              << " post flushTextureCache. "
                                                                              << GraphicsResultDescription(mLastResult));
    }
    if (mLastResult != GRAPHICS_OK)
    {
        DIALOG_BREAK("D3DXCreateTexture::" << GraphicsResultName(mLastResult));
        ZelkSetLastError(this, -1, "D3DXCreateTexture::%s", GraphicsResultName(mLastResult));
        return -1;
    }
    surface->mDeviceObjects[kVideoTextureIndex] = GraphicsHandleObject(handle);
    // Records what was really asked of the driver, which can be fewer levels than the surface was
    // set up with.
    surface->mMipLevels = levels;
    return 0;
}

// Frees the depth buffer, then the system images, then the driver's objects. It stops with -1 at
// the first driver release that does not return 0 and leaves that slot filled, so a later call
// takes up the work from there.
int32_t zelkDirectX::ReleaseSurfaceObjects(zelkSurfaceData* surface)
{
    if (surface == nullptr)
        return 0;
    if (ReleaseZBuffer(surface) != 0)
        return -1;
    for (int32_t index : {kSystemTextureIndex, kSystemSurfaceIndex})
    {
        // Deleting null does nothing, so a copy that was never made needs no test. Pointers that
        // LockSurface gave out for these images end here.
        delete SystemImage(surface, index);
        surface->mDeviceObjects[index] = nullptr;
        // The flag goes with its slot: index 2 clears 1 << 2, which is 4.
        surface->mFlags &= ~(1u << index);
    }
    const struct
    {
        int32_t index;
        const char* text;
    } videoCopies[] = {{kVideoTextureIndex, "Error releasing D3D video texture"},
                       {kVideoSurfaceIndex, "Error releasing D3D video surface"}};
    for (const auto& copy : videoCopies)
    {
        const GraphicsHandle handle = GraphicsObjectHandle(surface->mDeviceObjects[copy.index]);
        if (handle == 0)
            continue;
        // Samplers that still point at this surface are unbound before the release. A bound
        // texture is in use by the device, which could keep the count above zero and make the
        // release fail.
        for (zelkSamplerState& sampler : mSamplers)
        {
            if (sampler.mTexture == surface)
                sampler.Unbind();
        }
        if (mDriver->ReleaseResource(handle) != 0)
        {
            ZelkSetLastError(this, -1, "%s", copy.text);
            return -1;
        }
        surface->mDeviceObjects[copy.index] = nullptr;
        surface->mFlags &= ~(1u << copy.index);
    }
    return 0;
}

// Gives a pointer straight into a level of a system copy, rows packed, or null on failure. Nothing
// is copied and nothing is held, so the pointer lasts as long as the image does. A copy of 0 means
// whatever the surface's flags name.
void* zelkDirectX::LockSurface(zelkSurfaceData* surface, int32_t level, uint32_t copy, int32_t)
{
    if (surface == nullptr)
        return nullptr;
    const uint32_t selector = copy != 0 ? copy : surface->mFlags;
    // Cleared first, so that a failed lock does not leave the pointer of an earlier one behind.
    surface->mPixels = nullptr;
    // The system texture wins when both textures are named. The refusal is for a selector with the
    // video texture and no system texture, even if it names a system surface too.
    if ((selector & ZELK_SURFACE_SYSTEM_TEXTURE) == 0 && (selector & ZELK_SURFACE_VIDEO_TEXTURE) != 0)
    {
        ZelkSetLastError(this, -1, "Cannot lock video memory texture.");
        return nullptr;
    }
    zelkSystemImage* image = nullptr;
    if ((selector & ZELK_SURFACE_SYSTEM_TEXTURE) != 0)
        image = SystemImage(surface, kSystemTextureIndex);
    else if ((selector & ZELK_SURFACE_SYSTEM_SURFACE) != 0 && (surface->mFlags & ZELK_SURFACE_CUBE) == 0)
        image = SystemImage(surface, kSystemSurfaceIndex);
    // A copy that is named but not made, a level out of range, an empty level and the system
    // surface of a cube map all end in this one error.
    if (image == nullptr || level < 0 || level >= static_cast<int32_t>(image->levels.size()) ||
        image->levels[static_cast<size_t>(level)].empty())
    {
        ZelkSetLastError(this, -1, "Invalid source surface specified for LockSurface");
        return nullptr;
    }
    surface->mPixels = image->levels[static_cast<size_t>(level)].data();
    return surface->mPixels;
}

// The pixels were written in place, so there is nothing to copy back. The video copy is not marked
// stale here: whoever changed pixels must clear ZELK_SURFACE_UP_TO_DATE, as ColorFill does, or
// UpdateTexture will not send them to the device.
void zelkDirectX::UnlockSurface(zelkSurfaceData* surface, int32_t, uint32_t copy)
{
    if (surface == nullptr)
        return;
    const uint32_t selector = copy != 0 ? copy : surface->mFlags;
    if ((selector & ZELK_SURFACE_COPIES) == 0)
        ZelkSetLastError(this, -1, "Invalid source surface specified for UnlockSurface");
    surface->mPixels = nullptr;
}

// Copies between the system texture and the video texture of one surface: upwards level by level,
// downwards the first level of a render target. When a side is missing or another pair is named,
// no pixels move and the result is still 0.
int32_t zelkDirectX::RefreshTexture(zelkSurfaceData* surface, uint32_t from, uint32_t to)
{
    if (surface == nullptr)
        return -1;
    zelkSystemImage* image = SystemImage(surface, kSystemTextureIndex);
    const GraphicsHandle texture = GraphicsObjectHandle(surface->mDeviceObjects[kVideoTextureIndex]);
    if (image != nullptr && texture != 0 && from == ZELK_SURFACE_SYSTEM_TEXTURE && to == ZELK_SURFACE_VIDEO_TEXTURE)
    {
        // The two copies may differ in their level count. With 7 levels in memory and 1 on the
        // device, level 0 alone is sent.
        const auto levels = std::min(static_cast<int32_t>(image->levels.size()), std::max(1, surface->mMipLevels));
        for (int32_t level = 0; level < levels; ++level)
        {
            void* data = nullptr;
            uint32_t pitch = 0;
            mLastResult = mDriver->LockTexture(texture, static_cast<uint32_t>(level), &data, &pitch, 0);
            if (mLastResult != GRAPHICS_OK)
            {
                ZelkSetLastError(this, -1, "HW error during texture refresh - system to video.");
                return -1;
            }
            const std::vector<uint8_t>& pixels = image->levels[static_cast<size_t>(level)];
            std::memcpy(data, pixels.data(), pixels.size());
            mLastResult = mDriver->UnlockTexture(texture, static_cast<uint32_t>(level));
            if (mLastResult != GRAPHICS_OK)
            {
                ZelkSetLastError(this, -1, "HW error during texture refresh - system to video.");
                return -1;
            }
        }
    }
    else if (image != nullptr && texture != 0 && from == ZELK_SURFACE_VIDEO_TEXTURE &&
             to == ZELK_SURFACE_SYSTEM_TEXTURE)
    {
        // Reading back is limited to A8R8G8B8 render targets, because the driver's data goes
        // directly into level 0 at a pitch of width * 4 and must fit it exactly.
        if ((surface->mFlags & ZELK_SURFACE_RENDER_TARGET) == 0 || image->format != ZELK_FORMAT_A8R8G8B8)
        {
            ZelkSetLastError(this, -1, "Update texture: Source texture is not a render target - video to system.");
            return -1;
        }
        mLastResult = mDriver->GetRenderTargetData(texture, image->levels[0].data(),
                                                   static_cast<uint32_t>(surface->mWidth) * 4);
        if (mLastResult != GRAPHICS_OK)
        {
            ZelkSetLastError(this, -1, "HW error during texture refresh - video to system.");
            return -1;
        }
    }
    // UpdateTexture skips the copy to the device for as long as this flag stays set.
    surface->mFlags |= ZELK_SURFACE_UP_TO_DATE;
    return 0;
}

// A positive size means that data is an image in memory; otherwise data is the path of a file,
// which is read whole. Each output pointer may be null, and on failure none of the outputs is
// written.
int32_t zelkDirectX::GetImageInfo(const void* data, int32_t size, int32_t* width, int32_t* height, int32_t* format,
                                  int32_t* mipLevels)
{
    std::vector<uint8_t> fileBytes;
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t length = size > 0 ? static_cast<size_t>(size) : 0;
    if (size <= 0 && data != nullptr)
    {
        // A file that cannot be read leaves an empty buffer, so it is passed on with a length of 0
        // and needs no error of its own.
        if (!ReadImageFileBytes(static_cast<const char*>(data), fileBytes))
            fileBytes.clear();
        bytes = fileBytes.data();
        length = fileBytes.size();
    }
    zelkImageInfo info;
    if (bytes == nullptr || !ZelkReadImageInfo(bytes, length, info))
    {
        ZelkSetLastError(this, -1, "Error reading image file info");
        return -1;
    }
    if (size > 0 && info.kind == ZELK_IMAGE_DDS)
    {
        // A DDS image in memory must be exactly its header and its levels.
        size_t expected = 128;
        // A 4 x 4 image of 32-bit pixels with one face and one level comes to 128 + 64 = 192
        // bytes, and any other length is refused. Images read from a path skip this test.
        for (int32_t face = 0; face < info.faces; ++face)
        {
            // A level count of 0 still stands for one stored level.
            for (int32_t level = 0; level < std::max(1, info.mipLevels); ++level)
                expected += ZelkImageLevelBytes(info, level);
        }
        if (expected != length)
        {
            ZelkSetLastError(this, -1, "DDS file size error for file");
            return -1;
        }
    }
    if (width != nullptr)
        *width = info.width;
    if (height != nullptr)
        *height = info.height;
    if (format != nullptr)
        *format = info.format;
    if (mipLevels != nullptr)
        *mipLevels = info.mipLevels;
    return 0;
}

// Decodes an image and copies its levels into a system copy that must already exist, leaving out
// the largest levels as reduction asks. Nothing is converted or scaled, so the surface must have
// been made with the format and the reduced size. An error part of the way leaves the earlier
// levels overwritten.
int32_t zelkDirectX::LoadSurfaceFromMemory(const void* data, int32_t size, zelkSurfaceData* surface, uint32_t copy,
                                           int32_t reduction)
{
    if (surface == nullptr || data == nullptr || size <= 0)
        return -1;
    zelkImage image;
    if (!ZelkReadImage(static_cast<const uint8_t*>(data), static_cast<size_t>(size), image))
    {
        ZelkSetLastError(this, -1, "Error reading image file info");
        return -1;
    }
    // The selector only chooses between the two system copies: the system texture if it is named,
    // else the system surface. The device gets the pixels at a later refresh.
    const uint32_t selector = copy != 0 ? copy : surface->mFlags;
    zelkSystemImage* target = (selector & ZELK_SURFACE_SYSTEM_TEXTURE) != 0 ? SystemImage(surface, kSystemTextureIndex)
                                                                             : SystemImage(surface, kSystemSurfaceIndex);
    if (target == nullptr)
    {
        ZelkSetLastError(this, -1, "Error from LoadDDSImage");
        return -1;
    }
    // A reduction at or past the last level loads the last level.
    const int32_t mips = std::max(1, image.info.mipLevels);
    reduction = std::clamp(reduction, 0, mips - 1);
    // With 5 levels in the image, a reduction of 2 puts levels 2, 3 and 4 into levels 0, 1 and 2
    // of the target, and a reduction of 9 becomes 4 and loads the last level alone. Target levels
    // beyond those keep their old pixels.
    for (int32_t i = 0; reduction + i < mips && i < static_cast<int32_t>(target->levels.size()); ++i)
    {
        const size_t offset = ZelkImageLevelOffset(image.info, 0, reduction + i);
        const size_t bytes = ZelkImageLevelBytes(image.info, reduction + i);
        std::vector<uint8_t>& level = target->levels[static_cast<size_t>(i)];
        // Checked for each level before the copy: the byte count must equal the target level's,
        // and the image must really hold that many bytes at the offset.
        if (image.info.format != target->format || bytes != level.size() || offset + bytes > image.pixels.size())
        {
            ZelkSetLastError(this, -1, "Error from LoadDDSImage");
            return -1;
        }
        std::memcpy(level.data(), image.pixels.data() + offset, bytes);
    }
    // The system copy is now newer than the video copy, and clearing the flag makes UpdateTexture
    // send it again.
    surface->mFlags &= ~uint32_t{ZELK_SURFACE_UP_TO_DATE};
    return 0;
}

// Fails for every surface, so a caller must be ready for -1 on this device.
int32_t zelkDirectX::FillCubeTexture(zelkSurfaceData*)
{
    ZelkSetLastError(this, -1, "Cube textures are not supported by this device");
    return -1;
}

// Takes the whole surface, ignoring the four integers, from the back buffer, else the video
// surface, else the system surface. A null path means a new name made from the time. A null
// surface, or one with none of these sources, gives 0 and writes no file.
int32_t zelkDirectX::SaveScreenshot(zelkSurfaceData* surface, int32_t, int32_t, int32_t, int32_t, const char* path)
{
    if (surface == nullptr)
        return 0;
    std::string name = path != nullptr ? std::string(path) : std::string();
    zelkImage image;
    image.info.kind = ZELK_IMAGE_BMP;
    image.info.width = surface->mWidth;
    image.info.height = surface->mHeight;
    image.info.format = ZELK_FORMAT_A8R8G8B8;
    const GraphicsHandle video = GraphicsObjectHandle(surface->mDeviceObjects[kVideoSurfaceIndex]);
    if ((surface->mFlags & ZELK_SURFACE_BACK_BUFFER) != 0 || video != 0)
    {
        image.pixels.resize(static_cast<size_t>(surface->mWidth) * static_cast<size_t>(surface->mHeight) * 4);
        // The back buffer is read as handle 0, even if the surface's video slot is filled.
        const GraphicsHandle target = (surface->mFlags & ZELK_SURFACE_BACK_BUFFER) != 0 ? 0 : video;
        // A failed read empties the pixels. No file bytes are then made, written stays false, and
        // the error at the end covers this case too.
        if (mDriver->GetRenderTargetData(target, image.pixels.data(), static_cast<uint32_t>(surface->mWidth) * 4) !=
            GRAPHICS_OK)
            image.pixels.clear();
    }
    else if (const zelkSystemImage* system = SystemImage(surface, kSystemSurfaceIndex))
    {
        // The image's own format is used instead of the surface's, since an R8G8B8 surface is
        // stored as X8R8G8B8.
        image.info.format = system->format;
        image.pixels = system->levels[0];
    }
    else
    {
        return 0;
    }
    // The whole name is compared, so the same file name with a folder in front is written as a
    // BMP.
    const bool shadowMap = EqualsNoCase(name, "shadowmap.dds");
    std::vector<uint8_t> bytes;
    if (!image.pixels.empty())
        bytes = shadowMap ? ZelkWriteDDS(image) : ZelkWriteBMP(image);
    bool written = false;
    if (!bytes.empty())
    {
        // A given path is overwritten, while WriteNewScreenshot looks for a free name and returns
        // it in name for the error text. The single & makes sure that fclose runs even after a
        // short write.
        if (path == nullptr)
            written = WriteNewScreenshot(mScreenshotClock(), bytes, &name);
        else if (std::FILE* file = OpenFileStream(name, "wb"))
            written = (std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size()) & (std::fclose(file) == 0);
    }
    if (!written)
    {
        ZelkSetLastError(this, -1, "Error saving surface to file %s", name.c_str());
        return -1;
    }
    return 0;
}

namespace
{

// One level of a copy; a video copy reads back only as a render target's first level.
bool ReadSurfaceLevel(GraphicsDriver& driver, int32_t& lastResult, const zelkSurfaceData& surface, uint32_t copy,
                      int32_t level, LevelPixels& out)
{
    out.width = ZelkMipSide(surface.mWidth, level);
    out.height = ZelkMipSide(surface.mHeight, level);
    if (IsSystemCopy(copy))
    {
        const zelkSystemImage* image = SystemImage(&surface, ZelkSurfaceCopyIndex(copy));
        if (image == nullptr || level < 0 || level >= static_cast<int32_t>(image->levels.size()))
            return false;
        // The bytes are copied out, so a later write to the same image cannot disturb what was
        // read.
        out.bytes = image->levels[static_cast<size_t>(level)];
        return true;
    }
    // Sets lastResult itself because the driver is not called on this path. The failures of the
    // system branch above leave lastResult as the caller preset it.
    if (level != 0 || (surface.mFlags & ZELK_SURFACE_RENDER_TARGET) == 0 || ZelkFormatBits(surface.mFormat) != 32)
    {
        lastResult = GRAPHICS_INVALID_CALL;
        return false;
    }
    out.bytes.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4, 0);
    lastResult = driver.GetRenderTargetData(GraphicsObjectHandle(surface.mDeviceObjects[ZelkSurfaceCopyIndex(copy)]),
                                               out.bytes.data(), static_cast<uint32_t>(out.width) * 4);
    return lastResult == GRAPHICS_OK;
}

// The counterpart of ReadSurfaceLevel. A system level takes the bytes only if their count equals
// its own, so its size stays as created. A video level is locked and written row by row, because
// the driver's pitch may be wider than a packed row.
bool WriteSurfaceLevel(GraphicsDriver& driver, int32_t& lastResult, zelkSurfaceData& surface, uint32_t copy,
                       int32_t level, const LevelPixels& pixels)
{
    if (IsSystemCopy(copy))
    {
        zelkSystemImage* image = SystemImage(&surface, ZelkSurfaceCopyIndex(copy));
        if (image == nullptr || level < 0 || level >= static_cast<int32_t>(image->levels.size()) ||
            image->levels[static_cast<size_t>(level)].size() != pixels.bytes.size())
            return false;
        image->levels[static_cast<size_t>(level)] = pixels.bytes;
        return true;
    }
    const GraphicsHandle texture = GraphicsObjectHandle(surface.mDeviceObjects[ZelkSurfaceCopyIndex(copy)]);
    void* data = nullptr;
    uint32_t pitch = 0;
    lastResult = driver.LockTexture(texture, static_cast<uint32_t>(level), &data, &pitch, 0);
    if (lastResult != GRAPHICS_OK)
        return false;
    // Rows of the stored layout (block rows for the block formats) at the driver's pitch.
    const int32_t rows = ZelkFormatIsBlock(surface.mFormat) ? std::max(1, (pixels.height + 3) / 4) : pixels.height;
    // For a 16 x 16 DXT1 level there are (16 + 3) / 4 = 4 block rows, and its 128 bytes give 32
    // bytes a row. A level 2 pixels high still has one block row.
    const size_t rowBytes = rows > 0 ? pixels.bytes.size() / static_cast<size_t>(rows) : 0;
    for (int32_t row = 0; row < rows && rowBytes <= pitch; ++row)
        std::memcpy(static_cast<uint8_t*>(data) + static_cast<size_t>(row) * pitch,
                    pixels.bytes.data() + static_cast<size_t>(row) * rowBytes, rowBytes);
    // Reached even when the rows were too wide for the pitch and nothing was copied, so that the
    // texture does not stay locked; the return value then reports the failure.
    lastResult = driver.UnlockTexture(texture, static_cast<uint32_t>(level));
    return lastResult == GRAPHICS_OK && rowBytes <= pitch;
}

} // namespace

// Copies one level through memory: read, scale to the destination's size, compress if needed,
// write. The destination surface is written by the last step alone, so a failure before it leaves
// the destination's pixels as they were.
int32_t zelkDirectX::CopySurface(zelkSurfaceData* source, uint32_t sourceCopy, zelkSurfaceData* destination,
                                 uint32_t destinationCopy, int32_t level)
{
    if (source == nullptr || destination == nullptr)
        return -1;
    // Cube maps keep one face here: the six faces come with cube textures.
    const uint32_t from = ExistingCopy(*source, sourceCopy);
    // Both results can be 0 when no such copy exists; the chain below tests that before either is
    // used to find a slot.
    const uint32_t to = ExistingCopy(*destination, destinationCopy);
    LevelPixels read;
    LevelPixels written;
    written.width = ZelkMipSide(destination->mWidth, level);
    written.height = ZelkMipSide(destination->mHeight, level);
    written.bytes.assign(static_cast<size_t>(std::max<int64_t>(
                             0, ZelkFormatLevelBytes(destination->mFormat, written.width, written.height))),
                         0);
    // Preset for the failures that never reach the driver, such as a missing copy or formats that
    // do not match, so the error text does not show the result of some earlier call.
    mLastResult = GRAPHICS_INVALID_CALL;
    // 32-bit pixels may be compressed on the way into a block format; other formats copy as they are.
    const bool compress = (source->mFormat == ZELK_FORMAT_A8R8G8B8 || source->mFormat == ZELK_FORMAT_X8R8G8B8) &&
                          (destination->mFormat == ZELK_FORMAT_DXT1 || destination->mFormat == ZELK_FORMAT_DXT5);
    LevelPixels scaled;
    scaled.width = written.width;
    scaled.height = written.height;
    // Compression needs a 32-bit stage at the destination's size between scaling and encoding. A
    // 16 x 16 level takes 1024 bytes here and ends as 128 bytes of DXT1.
    if (compress)
        scaled.bytes.assign(static_cast<size_t>(written.width) * static_cast<size_t>(written.height) * 4, 0);
    // The order of the tests matters: each step uses what the one before it produced, and || stops
    // at the first that fails.
    if (from == 0 || to == 0 || (source->mFormat != destination->mFormat && !compress) ||
        !ReadSurfaceLevel(*mDriver, mLastResult, *source, from, level, read) ||
        !ScaleLevel(read, source->mFormat, compress ? scaled : written) ||
        (compress && !ZelkEncodeBlocks(scaled.bytes, scaled.width, scaled.height, destination->mFormat, written.bytes)) ||
        !WriteSurfaceLevel(*mDriver, mLastResult, *destination, to, level, written))
    {
        ZelkSetLastError(this, -1, "Error 0x%x from D3DXLoadSurfaceFromSurface", static_cast<uint32_t>(mLastResult));
        return -1;
    }
    destination->mFlags &= ~ZELK_SURFACE_UP_TO_DATE;
    return 0;
}

// Copies a rectangle of the source into a system copy of the destination, stretching by nearest
// pixel when the sizes differ. The source's system copy is preferred, and a render target without
// one is read from the driver. A rectangle that reaches outside its surface is refused, not
// clipped.
int32_t zelkDirectX::ReadBackBuffer(zelkSurfaceData* source, int32_t sourceX, int32_t sourceY,
                                    zelkSurfaceData* destination, int32_t destinationX, int32_t destinationY,
                                    int32_t width, int32_t height, int32_t destinationWidth, int32_t destinationHeight,
                                    int32_t)
{
    if (source == nullptr || destination == nullptr)
        return -1;
    const uint32_t systemCopies = ZELK_SURFACE_SYSTEM_SURFACE | ZELK_SURFACE_SYSTEM_TEXTURE;
    uint32_t from = ExistingCopy(*source, systemCopies);
    if (from == 0 && (source->mFlags & ZELK_SURFACE_RENDER_TARGET) != 0)
        from = ExistingCopy(*source, ZELK_SURFACE_VIDEO_SURFACE | ZELK_SURFACE_VIDEO_TEXTURE);
    const uint32_t to = ExistingCopy(*destination, systemCopies);
    zelkSystemImage* target = to != 0 ? SystemImage(destination, ZelkSurfaceCopyIndex(to)) : nullptr;
    LevelPixels read;
    // If either destination side is missing, both are taken from the source rectangle and the copy
    // is not scaled.
    if (destinationWidth <= 0 || destinationHeight <= 0)
    {
        destinationWidth = width;
        destinationHeight = height;
    }
    mLastResult = GRAPHICS_INVALID_CALL;
    // Both formats must have 32 bits because the loop below moves 4 bytes a pixel. The read stands
    // last, so a costly read from the device happens only after the cheaper tests have passed.
    if (from == 0 || target == nullptr || target->levels.empty() || ZelkFormatBits(source->mFormat) != 32 ||
        ZelkFormatBits(destination->mFormat) != 32 || width <= 0 || height <= 0 || sourceX < 0 || sourceY < 0 ||
        destinationX < 0 || destinationY < 0 || sourceX + width > source->mWidth ||
        sourceY + height > source->mHeight || destinationX + destinationWidth > destination->mWidth ||
        destinationY + destinationHeight > destination->mHeight ||
        !ReadSurfaceLevel(*mDriver, mLastResult, *source, from, 0, read))
    {
        ZelkSetLastError(this, -1, "Error 0x%x from StretchRect", static_cast<uint32_t>(mLastResult));
        return -1;
    }
    std::vector<uint8_t>& pixels = target->levels[0];
    for (int32_t row = 0; row < destinationHeight; ++row)
    {
        // Rounds down as ScaleLevel does. With 100 source rows shrunk to 50, row 10 reads row 20
        // of the rectangle and the last row, 49, reads row 98.
        const int32_t sourceRow = sourceY + row * height / destinationHeight;
        for (int32_t column = 0; column < destinationWidth; ++column)
        {
            const int32_t sourceColumn = sourceX + column * width / destinationWidth;
            // The read buffer holds the source's whole first level and not just the rectangle, so
            // each side is indexed with the full width of its own surface.
            std::memcpy(pixels.data() + (static_cast<size_t>(destinationY + row) * destination->mWidth +
                                         static_cast<size_t>(destinationX + column)) * 4,
                        read.bytes.data() + (static_cast<size_t>(sourceRow) * source->mWidth +
                                             static_cast<size_t>(sourceColumn)) * 4,
                        4);
        }
    }
    // The value was preset to a failure, and reading a system copy does not change it.
    mLastResult = GRAPHICS_OK;
    destination->mFlags &= ~ZELK_SURFACE_UP_TO_DATE;
    return 0;
}

// A surface that is no render target is filled in its system pixels; a render target is cleared by
// the driver. A rectangle that is empty after clipping fills nothing and is not an error in
// itself.
int32_t zelkDirectX::ColorFill(zelkSurfaceData* surface, int32_t x, int32_t y, int32_t width, int32_t height,
                               uint32_t colour)
{
    if (surface == nullptr)
        return -1;
    // The rectangle within the surface: nothing is written outside it.
    const int32_t left = std::max(0, x);
    const int32_t top = std::max(0, y);
    // The right edge is worked out from the x that was passed, not from the clipped left. With x =
    // -10 and width 30 on a surface 100 wide, left is 0 and right is 20, the part that lies
    // inside.
    const int32_t right = std::min(surface->mWidth, x + std::max(0, width));
    const int32_t bottom = std::min(surface->mHeight, y + std::max(0, height));
    if ((surface->mFlags & ZELK_SURFACE_RENDER_TARGET) == 0)
    {
        // Without a system copy there is nothing to fill, and that counts as success; testing here
        // also avoids the error that LockSurface would set.
        if ((surface->mFlags & (ZELK_SURFACE_SYSTEM_TEXTURE | ZELK_SURFACE_SYSTEM_SURFACE)) == 0 ||
            ExistingCopy(*surface, surface->mFlags & (ZELK_SURFACE_SYSTEM_TEXTURE | ZELK_SURFACE_SYSTEM_SURFACE)) == 0)
            return 0;
        auto* pixels = static_cast<uint8_t*>(LockSurface(surface, 0, 0, 0));
        if (pixels == nullptr)
            return -1;
        if (right > left && bottom > top)
        {
            // System rows are packed. On a surface 64 wide the pitch is 256, and a rectangle at
            // (2, 3) starts at byte 3 * 256 + 2 * 4 = 776.
            const int32_t pitch = surface->mWidth * 4;
            FillPixels32(pixels + static_cast<size_t>(top) * pitch + static_cast<size_t>(left) * 4, pitch, right - left,
                         bottom - top, colour, surface->mFormat);
        }
        UnlockSurface(surface, 0, 0);
        // The new colour is in memory alone so far, and clearing the flag makes UpdateTexture send
        // it to the device.
        surface->mFlags &= ~ZELK_SURFACE_UP_TO_DATE;
        return 0;
    }
    // The video surface is preferred over the video texture, and the previous target's handle is
    // looked up below in the same order.
    void* object = surface->mDeviceObjects[ZelkSurfaceCopyIndex(ZELK_SURFACE_VIDEO_SURFACE)];
    if (object == nullptr)
        object = surface->mDeviceObjects[ZelkSurfaceCopyIndex(ZELK_SURFACE_VIDEO_TEXTURE)];
    // The back buffer has no object of its own: it is render target 0.
    const bool backBuffer = (surface->mFlags & ZELK_SURFACE_BACK_BUFFER) != 0;
    if (object == nullptr && !backBuffer)
        return -1;
    // Drawn into for the clear, then the previous target and depth surface come back.
    zelkSurfaceData* previous = mCurrentRenderTarget;
    // The driver calls below do not update mCurrentRenderTarget or mAttachedDepth, so the driver
    // must be set back to match them before returning.
    const GraphicsHandle previousDepth = mAttachedDepth;
    GraphicsHandle previousTarget = 0;
    // With no current target, the screen surface or a back buffer, previousTarget stays 0, the
    // handle that stands for the back buffer.
    if (previous != nullptr && previous != mScreenSurface && (previous->mFlags & ZELK_SURFACE_BACK_BUFFER) == 0)
    {
        void* held = previous->mDeviceObjects[ZelkSurfaceCopyIndex(ZELK_SURFACE_VIDEO_SURFACE)];
        previousTarget =
            GraphicsObjectHandle(held != nullptr ? held
                                                 : previous->mDeviceObjects[ZelkSurfaceCopyIndex(ZELK_SURFACE_VIDEO_TEXTURE)]);
    }
    const GraphicsHandle target = backBuffer ? 0 : GraphicsObjectHandle(object);
    // When the surface is already the driver's target, the switch is skipped here and the restore
    // is skipped below.
    if (target != previousTarget)
    {
        mDriver->SetRenderTarget(target);
        // The attached depth surface belongs to the previous target and may not fit this one's
        // size; a clear of colour alone does not need it.
        mDriver->SetDepthStencilSurface(0);
    }
    const GraphicsRect rect{left, top, right, bottom};
    // An empty rectangle skips the clear and counts as a success.
    mLastResult = right > left && bottom > top ? mDriver->Clear(&rect, GCLEAR_TARGET, colour, 0.0f, 0) : GRAPHICS_OK;
    if (target != previousTarget)
    {
        // Runs whether or not the clear succeeded, since its result is kept in mLastResult for the
        // return value.
        mDriver->SetRenderTarget(previousTarget);
        mDriver->SetDepthStencilSurface(previousDepth);
    }
    surface->mFlags |= ZELK_SURFACE_UP_TO_DATE;
    return mLastResult == GRAPHICS_OK ? 0 : -1;
}
