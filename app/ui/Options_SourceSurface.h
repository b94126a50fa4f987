// The menus' handle on one image file, found by name: its size in pixels and, loaded on demand,
// an engine texture of power-of-two sides holding it in its top-left corner. An image with a
// ".DDS" twin beside it is known by the twin's name and read from the twin; a twin that does not
// load gives way to the image named. Owned by the UI manager's surface list.
#pragma once

#include "engine/util/String.h"

#include <cstdint>
#include <string>

struct zelkTexture;

namespace qorv
{

// The smallest power of two not below n (1 for n up to 1), at most 2^30.
int32_t OptionsTextureSide(int32_t n);
// The ".DDS" twin of an image name: the name cut at its last '.' (kept whole without one)
// followed by ".DDS".
std::string OptionsDdsTwin(const char* path);

struct Options_SourceSurface
{
    // Names longer than this are refused rather than cut into another file's name.
    static constexpr int32_t kMaxNameLength = 127;
    static constexpr int32_t kTextureFormat = 8;

    Options_SourceSurface() = default;
    // The texture goes back to the engine.
    ~Options_SourceSurface();
    Options_SourceSurface(const Options_SourceSurface&) = delete;
    Options_SourceSurface& operator=(const Options_SourceSurface&) = delete;

    // Names the surface after the image (its ".DDS" twin when the engine reads the twin's size)
    // and takes the size, without pixels. False, said in the trace, for a null or too long name,
    // or when neither file gives a size.
    bool Probe(const char* path);
    // An empty texture of at least width x height under the name; false (nothing kept) when the
    // engine cannot make it.
    bool CreateBlank(const char* name, int32_t width, int32_t height);
    // The image, or its region from (left, top) less the right and bottom margins (when they
    // are positive and smaller than what is left), copied into the top-left corner of a new
    // texture sized by the whole image. False when the image or the texture cannot be made.
    bool Load(int32_t left, int32_t top, int32_t rightMargin, int32_t bottomMargin);
    // The texture, the whole image loaded first (a blank surface gets its empty texture again)
    // when there is none; null when that fails, and then null without another try (the menus
    // ask every frame) until the surface is unloaded or loaded again.
    zelkTexture* GetTexture();
    // The texture goes back when the surface is unloadable or force is set; it reloads on the
    // next GetTexture.
    void Unload(bool force);
    // Whether name is this surface's, ignoring case.
    bool HasName(const char* name) const;

    String mName;
    zelkTexture* mTexture = nullptr;
    // Which texture mTexture is, unique over the run and 0 without one: a texture made again
    // after a release can sit at the freed one's address, so a holder compares this, not the
    // pointer, to know whether what it bound is still the surface's.
    uint64_t mTextureSerial = 0;
    float mUExtent = 0.0f;
    float mVExtent = 0.0f;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mUnloadable = 1;
    int32_t mFormat = kTextureFormat;
    int32_t mCreatedBlank = 0;
    Options_SourceSurface* mNext = nullptr;

private:
    void ReleaseTexture();
    // mTexture has just been made: it gets the next serial.
    void TakeNewSerial();
    // The engine's size of the image; false when it has none.
    static bool ReadSize(const char* path, int32_t* width, int32_t* height);
    bool LoadFile(const char* path, int32_t left, int32_t top, int32_t rightMargin, int32_t bottomMargin);
    // The file read: the name's, or the image a twin that did not load stood for.
    const char* File() const { return mFile.c_str()[0] != '\0' ? mFile.c_str() : mName.c_str(); }

    // The image the twin stands for while the twin has not been read whole; empty otherwise.
    String mTwinOf;
    String mFile;
    // The last load on demand failed: GetTexture does not read the file again.
    bool mLoadFailed = false;
};

} // namespace qorv
