// A video: one open movie, played frame by frame on the movie's own clock into surfaces and
// textures in their pixel formats. A movie that is not a file of its own (it sits in an
// archive) is loaded whole through the file locator and played from memory. Videos opened
// through ZelkOpenVideo are registered, shared by name (upper-cased, ending in ".BIK") and
// reference counted.
#pragma once

#include "platform/MovieDecoder.h"

#include <cstdint>
#include <memory>

class zelkFileBuffer;
struct zelkSurface;
struct zelkTexture;

constexpr int32_t ZELK_VIDEO_NAME_SIZE = 256;

// Flags of Open and of the decoding calls.
enum zelkVideoFlag : uint32_t
{
    ZELK_VIDEO_SOUND_MILES = 0x1,
    ZELK_VIDEO_SOUND_DIRECTSOUND = 0x2,
    ZELK_VIDEO_COPY_ALPHA = 0x10,  // decoding: adds 0x60000000 to the copy format
    ZELK_VIDEO_COPY_HIGH = 0x20,   // decoding: adds 0x80000000 to the copy format
    ZELK_VIDEO_SKIP_NOT_DUE = 0x40, // decoding: nothing when no new frame is due
    ZELK_VIDEO_WHOLE = 0x80,       // decoding: copy the whole frame, not the changed rectangles
};

class zelkVideo
{
public:
    zelkVideo();
    ~zelkVideo();
    zelkVideo(const zelkVideo&) = delete;
    zelkVideo& operator=(const zelkVideo&) = delete;

    // Opens the movie of path (upper-cased, ".BIK" added when missing) from disk, else from
    // memory through the file locator. A movie without frames does not open. 0 or -1.
    int32_t Open(const char* path, uint32_t flags, void* soundHandle);
    void Close();

    // From the movie; 0 while none is open.
    int32_t GetWidth() const;
    int32_t GetHeight() const;
    int32_t GetFrameCount() const;
    const char* GetName() const { return mName; }

    // Values in 0 .. 1 other than the current one set the movie's volume.
    void SetVolume(float volume);
    // For n in 0 .. count - 1: the movie moves to its frame n + 1 without decoding.
    void SetFrame(int32_t n);
    // For n in 0 .. count - 1: the movie moves to its frame n and, with a surface, decodes it
    // into the surface.
    void GoToFrame(zelkSurface* surface, int32_t n, int32_t x, int32_t y, uint32_t flags);
    // Advances when a frame is due and copies it; true when the current frame is 0 (the
    // movie has just wrapped, or has not advanced yet).
    bool DecodeToSurface(zelkSurface* surface, int32_t x, int32_t y, uint32_t flags);
    // The same for material video textures.
    void DecodeToTexture(zelkTexture* texture, int32_t x, int32_t y, uint32_t flags);

    uint32_t mReserved = 0;
    std::unique_ptr<platform::MovieDecoder> mBink;
    int32_t mFrame = 0;
    int32_t mRefCount = 0;
    // Below 0 until the first SetVolume.
    float mVolume = -1.0f;
    zelkFileBuffer* mFp = nullptr;
    char mName[ZELK_VIDEO_NAME_SIZE] = {};

private:
    // When the next frame is due: decode it and advance; false when nothing is due and the
    // flags skip a frame that is not due.
    bool Advance(uint32_t flags);
    bool IsOpen() const { return mBink != nullptr && GetFrameCount() > 0; }
};

// The movie copy format for a surface format: the table's, else the caller's flags word.
uint32_t ZelkVideoCopyFormat(int32_t surfaceFormat, uint32_t flags);

// The registered video of that name gains a reference, or a new one is opened and registered.
// 0, or -1 when opening fails.
int32_t ZelkOpenVideo(zelkVideo** out, const char* path, uint32_t flags, void* soundHandle);
// -1 for a video that is not registered; -2 while references remain; the last one closes,
// unregisters and frees it: 0.
int32_t ZelkReleaseVideo(zelkVideo* video);
// Null with "Invalid video file name" for a missing path.
zelkVideo* ZelkFindVideo(const char* path);
