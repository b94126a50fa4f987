// A surface of the engine: a rectangle of pixels in one pixel format with up to four device
// copies (system-memory surface, video-memory surface, system-memory texture, video-memory
// texture). It lies beneath every texture and stands alone for images the game fills, copies
// and draws; views render into surfaces. The device makes, fills and releases the copies.
//
// ZelkCreateSurface and ZelkCreateBlankSurface register what they make (each call a new
// surface, counted from 1); the surfaces inside textures are not registered.
#pragma once

#include "engine/device/zelkSurfaceData.h"

#include <cstdint>

class zelkFileBuffer;

struct zelkSurface : zelkSurfaceData
{
    // Clears the last error. The owner releases the copies (Release) before the record goes.
    zelkSurface();
    zelkSurface(const zelkSurface&) = delete;
    zelkSurface& operator=(const zelkSurface&) = delete;

    // Code 0 without ZELK_SURFACE_FORMAT_ZERO_IS_NONE takes the device default; -1 when that is
    // none. Codes outside the table become ZELK_FORMAT_NONE with 0 bits. 0.
    int32_t SetFormat(int32_t format, uint32_t flags);
    // Sets the format, the size (when both sides are positive) and the flags, then has the
    // device make the copies the flags name. 0 or -1.
    int32_t Create(int32_t width, int32_t height, int32_t format, int32_t mipLevels, uint32_t flags);
    // The device releases the copies; the record returns to its constructed state. 0 or -1.
    int32_t Release();

    // Copy 1 or 2 (surfaces), 4 or 8 (textures); copy 0: the first copy of that kind present
    // in the flags, lowest bit first.
    void* GetD3DSurface(uint32_t copy) const;
    void* GetD3DTexture(uint32_t copy) const;
    void SetD3DSurface(void* object, uint32_t copy);
    void SetD3DTexture(void* object, uint32_t copy);

    // Loads the image file whole and creates the surface from it; nothing without copy bits
    // or with ZELK_SURFACE_NO_DEVICE_OBJECTS. With bytes, the file's bytes go to the caller
    // (to free with ZelkFreeFile) where they were read, else *bytes is null.
    int32_t LoadFromFile(const char* path, int32_t width, int32_t height, int32_t format, uint32_t flags,
                         int32_t reduction, zelkFileBuffer** bytes = nullptr);
    int32_t CreateFromImage(const char* path, zelkFileBuffer* file, int32_t width, int32_t height,
                            int32_t format, uint32_t flags, int32_t reduction);
    // Decodes the image (given, or loaded from path) into the copies (0: the surface's own),
    // skipping reduction mip levels. Nothing while the engine loads no images.
    int32_t LoadImage(const char* path, zelkFileBuffer* file, int32_t reduction, uint32_t copies);

    void* Lock(uint32_t copy, int32_t level, int32_t mode);
    void Unlock(uint32_t copy, int32_t level, int32_t mode);

    // Clipped to the surface; nothing for a clipped size that is not positive.
    void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
    void FillRectScaled(float x, float y, float width, float height, uint32_t colour);
    // Copies a rectangle of this surface into destination, stretching it to the destination
    // size (the source size when both destination sides are 0); both rectangles are clipped.
    void Blit(int32_t sourceX, int32_t sourceY, zelkSurface* destination, int32_t destinationX,
              int32_t destinationY, int32_t width, int32_t height, int32_t destinationWidth,
              int32_t destinationHeight, int32_t mode);
    void BlitScaled(float sourceX, float sourceY, zelkSurface* destination, float destinationX,
                    float destinationY, float width, float height, float destinationWidth,
                    float destinationHeight, int32_t mode);
    // From copy 1 to 2 or from 4 to 8. 0 or -1.
    int32_t Refresh(uint32_t from, uint32_t to);
    int32_t SaveToFile(int32_t a, int32_t b, int32_t c, int32_t d, const char* fileName);

    // The extension from the name's last '.', upper-cased (".BMP" without one); with cut the
    // name ends at that '.'. Whether a '.' was found (false without an out).
    static bool SplitExtension(char* name, char* extension, bool cut);
};

// The rectangle (x, y, width, height) clipped to a surface of size (surfaceWidth, surfaceHeight).
void ZelkClipRect(int32_t& x, int32_t& y, int32_t& width, int32_t& height, int32_t surfaceWidth,
                  int32_t surfaceHeight);

int32_t ZelkCreateSurface(const void* caller, zelkSurface** out, const char* path, int32_t format, uint32_t flags);
int32_t ZelkCreateBlankSurface(const void* caller, zelkSurface** out, int32_t width, int32_t height,
                               int32_t format);
int32_t ZelkReleaseSurface(const void* caller, zelkSurface* surface);
// The image file's size, format and mip count, read through the device. 0 or -1.
int32_t ZelkGetImageInfo(const void* caller, const char* path, int32_t* width, int32_t* height, int32_t* format,
                         int32_t* mipLevels);
// 0 when the file is there (ZelkFileIsThere: nothing is read); -2 otherwise, for a name with
// "Could not locate file %s".
int32_t ZelkFileExists(const void* caller, const char* path);

// Reads an image file's header through the device into the four values; false when the
// device cannot, or (on any device but the null one, which reads every image as 0 x 0) when
// they do not describe an image the engine can hold.
bool ZelkDeviceImageInfo(const zelkFileBuffer* file, int32_t& width, int32_t& height, int32_t& format,
                         int32_t& mipLevels);
