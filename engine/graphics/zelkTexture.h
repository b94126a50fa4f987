// A texture: a named, reference-counted image the engine draws with. A texture of N frames
// (a frame sequence) is one array of N records allocated together; every holder keeps the
// first record, whose count counts the holders of the whole array. Registered textures are
// found by upper-cased name; the registry does not own them: the last release frees them.
#pragma once

#include "engine/graphics/zelkSurface.h"

#include <cstdint>
#include <functional>

class zelkGraphicsDevice;

constexpr int32_t ZELK_TEXTURE_NAME_SIZE = 64;
// The largest side zelkTexture::Init takes without ZELK_TEXTURE_ANY_SIZE.
constexpr int32_t ZELK_TEXTURE_MAX_SIDE = 4096;

// Options of zelkTexture::Init and ZelkCreateTexture.
enum zelkTextureOption : uint32_t
{
    ZELK_TEXTURE_ANY_SIZE = 0x100000, // sides need not be powers of two
};

// Load flags of zelkTexture::LoadFromFile and ZelkLoadTexture.
enum zelkTextureLoadFlag : uint32_t
{
    ZELK_TEXTURE_LOAD_FULL_SIZE = 0x1,     // no detail reduction and no compression choice
    ZELK_TEXTURE_LOAD_RENDER_TARGET = 0x2, // the texture of a render-target stage
    ZELK_TEXTURE_LOAD_KEEP_FORMAT = 0x8000, // no compression choice
};

struct zelkTexture : zelkSurface
{
    // Unless options hold ZELK_TEXTURE_ANY_SIZE, each side must be 0, 1 or a power of two up
    // to ZELK_TEXTURE_MAX_SIDE. The surface flags must not name surface copies (1, 2). The
    // name is the part after the last '\', upper-cased. A zero size leaves a named texture
    // without device objects. 0 or -1.
    int32_t Init(const char* name, int32_t width, int32_t height, int32_t format, int32_t mipLevels,
                 uint32_t surfaceFlags, uint32_t options);
    // Loads an image file: the size (positive arguments replace the file's), mip levels
    // (positive taken, -1 none, 0 the file's), detail reduction, pixel format and colour key
    // are chosen as the engine's settings and the device allow. 0 or -1.
    int32_t LoadFromFile(const char* path, int32_t width, int32_t height, int32_t format, int32_t mipLevels,
                         uint32_t colorKey, uint32_t surfaceFlags, uint32_t loadFlags);

    const char* GetName() const { return mName; }
    int32_t NumFrames() const { return mFrameCount; }
    // The first record of this frame's array.
    zelkTexture* FirstFrame() { return this - mFrameIndex; }

    uint32_t mReserved0 = 0;
    char mName[ZELK_TEXTURE_NAME_SIZE] = {};
    uint32_t mReserved1 = 0;
    int32_t mFrameIndex = 0;
    int32_t mFrameCount = 1;
};

// A texture found by name (ZelkFindTexture) gains a holder and is returned (its first record);
// otherwise a one-frame texture is made, counted 1 and registered. -1 with "Invalid texture
// pointer for %s" or "Error initializing texture %s".
int32_t ZelkCreateTexture(const void* caller, zelkTexture** out, const char* name, int32_t width, int32_t height,
                          int32_t format, int32_t mipLevels, uint32_t surfaceFlags, uint32_t options);
// The same sharing rule; a new texture is loaded from the file. Failures return -32.
int32_t ZelkLoadTexture(const void* caller, zelkTexture** out, const char* path, int32_t width, int32_t height,
                        int32_t format, int32_t mipLevels, uint32_t colorKey, uint32_t surfaceFlags,
                        uint32_t loadFlags);
// A registered texture loses a holder; the last frees it. -1 with "Invalid texture pointer"
// for a null or unregistered pointer.
int32_t ZelkReleaseTexture(const void* caller, zelkTexture* texture);
// The registered texture of that name with at least frameCount frames, or null. The name is
// upper-cased; without a '.', candidates are compared without their extension. Every frame of
// a sequence is a candidate, and the matching frame's record is returned.
zelkTexture* ZelkFindTexture(const char* name, int32_t frameCount);

// A one-frame A8R8G8B8 render texture (surface flags 0x8004C) of that name and size,
// registered with count 1. 0, or -1 with the caller's pointer cleared.
int32_t ZelkCreateRenderTexture(zelkTexture** out, int32_t width, int32_t height, const char* name);

// The generated maps of material stages, each registered once under its name and shared: the
// 256 x 256 normalisation cube "CUBENORMALIZER" (filled by the device) and the 1024 x 1 specular
// power ramp "SPECPOWER%.1f" (texel i holds floor(256 (i / 1024)^power), held to 0 .. 255, in all
// four channels). Each returns the map with a new holder, or null with "Error initializing
// texture surface for %s".
zelkTexture* ZelkGetCubeNormalizer();
zelkTexture* ZelkGetSpecularPowerMap(float power);

// Halves both sides reductions times, as the detail reduction does (sides of 16 or less stay).
void ZelkReduceTextureSize(int32_t& width, int32_t& height, int32_t reductions);
// The upper-cased file part of a path (after its last '\' or '/'), cut to the name field.
void ZelkTextureName(const char* path, char (&name)[ZELK_TEXTURE_NAME_SIZE]);

// For holders that build a texture themselves (material stages): an array of count frames
// numbered 0 .. count - 1, each knowing the count; its release (every frame's surface) and
// freeing; its registration with count 1; whether a pointer is a registered texture; and a new
// holder of a registered texture (its first record's count rises).
zelkTexture* ZelkAllocateTextureFrames(int32_t count);
void ZelkFreeTextureFrames(zelkTexture* frames);
void ZelkRegisterTexture(zelkTexture* frames);
bool ZelkIsTextureRegistered(const zelkTexture* texture);
void ZelkAddTextureRef(zelkTexture* texture);
// After a device reset: every frame of a registered texture that keeps a system-memory copy
// (ZELK_SURFACE_SYSTEM_TEXTURE) has the device re-create its video-memory copy from it.
void ZelkUpdateSystemMemoryTextures(zelkGraphicsDevice& device);
// Every frame of every registered texture, in registry order.
void ZelkForEachTextureFrame(const std::function<void(zelkTexture&)>& visit);
