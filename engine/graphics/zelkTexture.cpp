/*
 * Creates, loads, shares and frees textures, which are found by name in one list. A texture is an
 * array of frame records whose first record stands for the whole: the list holds it, and its
 * mRefCount counts the holders. Creating and loading first look for a registered texture of the
 * name and add a holder to it; failing that, they allocate a single frame, fill it and register it
 * with a count of one. Releasing takes a holder away and, with the last one, unlinks the array
 * before freeing it.
 */
#include "engine/graphics/zelkTexture.h"

#include "engine/device/zelkGraphicsDevice.h"
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkRegistry.h"
#include "engine/util/PtrList.h"

#include <cctype>
#include <cstring>

namespace
{

// The engine's registry of textures, each entry the first record of an array. It does not
// own them; at the engine's release it frees whatever holders left behind.
class zelkTextureRegistry : public zelkRegistry
{
public:
    void ReleaseAll() override
    {
        // Ends because each turn removes the entry it took from the front. Holder counts are not
        // consulted.
        while (zelkTexture* texture = mTextures.PeekAt(0))
        {
            mTextures.Remove(texture, false);
            ZelkFreeTextureFrames(texture);
        }
    }
    PtrList<zelkTexture> mTextures;
};

zelkTextureRegistry& TextureRegistry()
{
    static zelkTextureRegistry sRegistry;
    // Checked on each call, so the list enters the engine's slot at first use and again whenever
    // the slot holds something else. gZELK must be set by then.
    if (gZELK->mRegistries[ZELK_REGISTRY_TEXTURES] != &sRegistry)
        ZelkSetRegistry(ZELK_REGISTRY_TEXTURES, &sRegistry);
    return sRegistry;
}

bool IsTextureSide(int32_t side)
{
    // A power of two shares no bit with the number below it: 64 & 63 is 0, while 96 & 95 is 64 and
    // is refused. Zero passes, and Init then makes no surface.
    return side == 0 || (side > 0 && side <= ZELK_TEXTURE_MAX_SIDE && (side & (side - 1)) == 0);
}

// Whether candidate is wanted (wantedLength characters), or, without an extension asked for,
// wanted with one: its part before its first '.' is wanted, which holds no '.'. Most
// candidates differ at their first character.
bool SameTextureName(const char* candidate, const char* wanted, size_t wantedLength, bool withExtension)
{
    if (wantedLength > 0 && candidate[0] != wanted[0])
        return false;
    if (withExtension)
        return std::strcmp(candidate, wanted) == 0;
    // Equal prefixes mean the candidate has at least wantedLength characters, so reading at that
    // index stays within its string. BRICK accepts BRICK and BRICK.TGA but not BRICKS.
    return std::strncmp(candidate, wanted, wantedLength) == 0 &&
           (candidate[wantedLength] == '\0' || candidate[wantedLength] == '.');
}

// The first record of a registered texture of that name, with a new holder; null when none.
zelkTexture* ShareTexture(const char* path)
{
    char name[ZELK_TEXTURE_NAME_SIZE];
    ZelkTextureName(path, name);
    zelkTexture* found = ZelkFindTexture(name, 1);
    if (found == nullptr)
        return nullptr;
    // The match may be a later frame, but callers hold and release the first record.
    zelkTexture* first = found->FirstFrame();
    ZelkAddTextureRef(first);
    return first;
}

} // namespace

// Keeps what follows the last slash of either kind, in upper case and cut to fit the buffer:
// data/Brick.tga becomes BRICK.TGA. Folders are lost, so files of one name in different folders
// get the same name here. The path must not be null.
void ZelkTextureName(const char* path, char (&name)[ZELK_TEXTURE_NAME_SIZE])
{
    const char* start = path;
    for (const char* c = path; *c != '\0'; ++c)
    {
        if (*c == '\\' || *c == '/')
            start = c + 1;
    }
    int32_t length = 0;
    // The cast matters because toupper is undefined for negative values other than EOF, which a
    // plain char above 127 can be.
    for (const char* c = start; *c != '\0' && length < ZELK_TEXTURE_NAME_SIZE - 1; ++c)
        name[length++] = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    name[length] = '\0';
}

int32_t zelkTexture::Init(const char* name, int32_t width, int32_t height, int32_t format, int32_t mipLevels,
                          uint32_t surfaceFlags, uint32_t options)
{
    const char* shown = name != nullptr ? name : "";
    if ((options & ZELK_TEXTURE_ANY_SIZE) == 0 && (!IsTextureSide(width) || !IsTextureSide(height)))
    {
        ZelkSetLastError(this, -1, "Texture %s is not power of 2 size", shown);
        ZelkReportLastError(this);
        return -1;
    }
    if ((surfaceFlags & (ZELK_SURFACE_SYSTEM_SURFACE | ZELK_SURFACE_VIDEO_SURFACE)) != 0)
    {
        ZelkSetLastError(this, -1, "Surface type must be SYSTEMTEXTURE or VIDEOTEXTURE");
        return -1;
    }
    ZelkTextureName(shown, mName);
    // With a side below 1 no surface is created and the call still succeeds, leaving a record with
    // only its name set.
    if (width >= 1 && height >= 1 && Create(width, height, format, mipLevels, surfaceFlags) != 0)
    {
        Release();
        mName[0] = '\0';
        ZelkSetLastError(this, -1, "Error initializing texture surface for %s", shown);
        return -1;
    }
    return 0;
}

int32_t ZelkCreateTexture(const void* caller, zelkTexture** out, const char* name, int32_t width, int32_t height,
                          int32_t format, int32_t mipLevels, uint32_t surfaceFlags, uint32_t options)
{
    const char* shown = name != nullptr ? name : "";
    if (out == nullptr)
    {
        ZelkSetLastError(caller, -1, "Invalid texture pointer for %s", shown);
        return -1;
    }
    // A shared texture is returned as it stands; the size, format and flags asked for are not
    // compared with its own.
    if (zelkTexture* shared = ShareTexture(shown))
    {
        *out = shared;
        return 0;
    }
    zelkTexture* texture = ZelkAllocateTextureFrames(1);
    if (texture->Init(shown, width, height, format, mipLevels, surfaceFlags, options) != 0)
    {
        // Not registered yet, so it is freed directly, without going through the list or a holder
        // count.
        ZelkFreeTextureFrames(texture);
        *out = nullptr;
        ZelkSetLastError(caller, -1, "Error initializing texture %s", shown);
        return -1;
    }
    ZelkRegisterTexture(texture);
    *out = texture;
    return 0;
}

int32_t ZelkLoadTexture(const void* caller, zelkTexture** out, const char* path, int32_t width, int32_t height,
                        int32_t format, int32_t mipLevels, uint32_t colorKey, uint32_t surfaceFlags,
                        uint32_t loadFlags)
{
    const char* shown = path != nullptr ? path : "";
    if (out == nullptr)
    {
        ZelkSetLastError(caller, -1, "Invalid texture pointer for %s", shown);
        return -32;
    }
    // A null path skips the search. On a match the file is not read again and the load arguments
    // go unused.
    if (zelkTexture* shared = path != nullptr ? ShareTexture(path) : nullptr)
    {
        *out = shared;
        return 0;
    }
    zelkTexture* texture = ZelkAllocateTextureFrames(1);
    if (texture->LoadFromFile(path, width, height, format, mipLevels, colorKey, surfaceFlags, loadFlags) != 0)
    {
        ZelkFreeTextureFrames(texture);
        *out = nullptr;
        ZelkSetLastError(caller, -1, "Error initializing texture %s", shown);
        return -32;
    }
    // Registered only after loading succeeds, so a search by name cannot find a texture that
    // failed to load.
    ZelkRegisterTexture(texture);
    *out = texture;
    return 0;
}

int32_t ZelkReleaseTexture(const void* caller, zelkTexture* texture)
{
    // Compares addresses without reading through the pointer, so null, an unlisted pointer or a
    // frame other than the first is refused before the count is touched.
    if (!ZelkIsTextureRegistered(texture))
    {
        ZelkSetLastError(caller, -1, "Invalid texture pointer");
        return -1;
    }
    if (--texture->mRefCount <= 0)
    {
        TextureRegistry().mTextures.Remove(texture, false);
        ZelkFreeTextureFrames(texture);
    }
    return 0;
}

// Gives the matching frame itself, which may not be the first of its array, and adds no holder.
// Folders are not stripped from the name here; ShareTexture does that beforehand.
zelkTexture* ZelkFindTexture(const char* name, int32_t frameCount)
{
    if (name == nullptr)
        return nullptr;
    char wanted[ZELK_TEXTURE_NAME_SIZE];
    int32_t length = 0;
    for (const char* c = name; *c != '\0' && length < ZELK_TEXTURE_NAME_SIZE - 1; ++c)
        wanted[length++] = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    wanted[length] = '\0';
    const bool withExtension = std::strchr(wanted, '.') != nullptr;
    const size_t wantedLength = static_cast<size_t>(length);
    // One walk along the registry's list, in its order.
    zelkTexture* found = nullptr;
    TextureRegistry().mTextures.Find(
        [&](zelkTexture& frames)
        {
            // The second test does not change during the loop: with frameCount 4, an array of 3
            // frames is passed over whole.
            for (int32_t f = 0; f < frames.mFrameCount && frames.mFrameCount >= frameCount; ++f)
            {
                if (SameTextureName((&frames)[f].mName, wanted, wantedLength, withExtension))
                {
                    found = &(&frames)[f];
                    return true;
                }
            }
            return false;
        });
    return found;
}

// A count below 1 gives one frame. Each record carries its own index and the array's total, which
// freeing and the frame walks rely on.
zelkTexture* ZelkAllocateTextureFrames(int32_t count)
{
    if (count < 1)
        count = 1;
    auto* frames = new zelkTexture[static_cast<size_t>(count)];
    for (int32_t i = 0; i < count; ++i)
    {
        frames[i].mFrameIndex = i;
        frames[i].mFrameCount = count;
    }
    return frames;
}

// Takes the first record of an array from ZelkAllocateTextureFrames, since it ends in delete[]. A
// registered array must leave the list first.
void ZelkFreeTextureFrames(zelkTexture* frames)
{
    if (frames == nullptr)
        return;
    for (int32_t i = 0; i < frames->mFrameCount; ++i)
    {
        frames[i].Release();
        frames[i].mName[0] = '\0';
    }
    delete[] frames;
}

void ZelkRegisterTexture(zelkTexture* frames)
{
    // Registering twice does nothing, so the holders already counted are kept.
    if (frames == nullptr || ZelkIsTextureRegistered(frames))
        return;
    frames->mRefCount = 1;
    TextureRegistry().mTextures.Append(frames, false);
}

bool ZelkIsTextureRegistered(const zelkTexture* texture)
{
    return texture != nullptr &&
           TextureRegistry().mTextures.Find([&](const zelkTexture& t) { return &t == texture; }) != nullptr;
}

void ZelkAddTextureRef(zelkTexture* texture)
{
    // Any frame of the array may be given; the count is kept on the first.
    if (texture != nullptr)
        ++texture->FirstFrame()->mRefCount;
}

void ZelkUpdateSystemMemoryTextures(zelkGraphicsDevice& device)
{
    ZelkForEachTextureFrame(
        [&](zelkTexture& frame)
        {
            if ((frame.mFlags & ZELK_SURFACE_SYSTEM_TEXTURE) != 0)
                device.UpdateTexture(&frame);
        });
}

// Visits in list order, then frame order. The visitor must not free the array being walked, as its
// frame count is read again after each visit.
void ZelkForEachTextureFrame(const std::function<void(zelkTexture&)>& visit)
{
    const PtrList<zelkTexture>& textures = TextureRegistry().mTextures;
    for (int32_t t = 0; t < textures.Count(); ++t)
    {
        zelkTexture* frames = textures.PeekAt(t);
        for (int32_t f = 0; f < frames->mFrameCount; ++f)
            visit(frames[f]);
    }
}
