/*
 * Plays Bink movies into surfaces and textures and keeps the opened ones in a registry, shared by
 * name and counted by reference. ZelkOpenVideo returns the registered video of that name or opens
 * a new one, and ZelkReleaseVideo closes it when the count runs out. A decode call goes through
 * Advance, which steps the decoder when a frame is due, then locks the target and copies either
 * the whole frame or a list of rectangles into it. A zelkVideo owns its decoder and any file
 * buffer loaded for it.
 */
#include "engine/graphics/zelkVideo.h"

#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileBuffer.h"
#include "engine/graphics/zelkLoadFile.h"
#include "engine/graphics/zelkRegistry.h"
#include "engine/graphics/zelkSurface.h"
#include "engine/graphics/zelkTexture.h"
#include "framework/DialogAssert.h"

#include <cctype>
#include <cstring>
#include <string>

namespace
{

constexpr uint32_t kVideoNoSound = 0x4000;
constexpr uint32_t kVideoFromMemory = 0x4000000;
constexpr uint32_t kVideoCopyHigh = 0x80000000;
constexpr uint32_t kVideoCopyAlpha = 0x60000000;
constexpr int32_t kVideoMostRects = 64;

// Open flags added by the caller's bits 0x10, 0x8 and 0x4, indexed by them as bits 2, 1, 0.
constexpr uint32_t kVideoOpenFlags[8] = {0,          0x10000000, 0x10000000, 0x40000000,
                                         0x60000000, 0x70000000, 0x20000000, 0x50000000};

struct VideoCopyFormat
{
    int32_t surfaceFormat;
    uint32_t copyFormat;
};

constexpr VideoCopyFormat kVideoCopyFormats[] = {{5, 9}, {6, 10}, {7, 1}, {8, 5}, {14, 3}};

// The registry of opened videos (owned).
class zelkVideoRegistry : public zelkRegistry
{
public:
    void ReleaseAll() override
    {
        // The head is taken each time until the list is empty. Reference counts are not looked at,
        // so pointers still held by callers must not be used afterwards.
        while (mVideos.Count() > 0)
        {
            zelkVideo* video = mVideos.PeekAt(0);
            video->Close();
            mVideos.Remove(video, true);
        }
    }

    PtrList<zelkVideo> mVideos;
};

zelkVideoRegistry& VideoRegistry()
{
    static zelkVideoRegistry sRegistry;
    // Checked on each call, so the registry is put back whenever the engine's slot holds something
    // else; gZELK must be set by then.
    if (gZELK->mRegistries[ZELK_REGISTRY_VIDEOS] != &sRegistry)
        ZelkSetRegistry(ZELK_REGISTRY_VIDEOS, &sRegistry);
    return sRegistry;
}

// The registry's name of a path: upper-cased, ending in ".BIK"; empty when too long.
std::string VideoName(const char* path)
{
    std::string name = path;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // plain char can give for bytes above 127.
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name.find(".BIK") == std::string::npos)
        name += ".BIK";
    // The strict comparison leaves room for the terminating zero. A path of movies/intro comes out
    // as MOVIES/INTRO.BIK.
    return name.size() < ZELK_VIDEO_NAME_SIZE ? name : std::string();
}

int32_t VideoPitch(const zelkSurface& surface)
{
    // Rows are taken as packed without padding: 640 pixels of 16 bits give 1280 bytes.
    return surface.mWidth * (surface.mBitsPerPixel / 8);
}

} // namespace

uint32_t ZelkVideoCopyFormat(int32_t surfaceFormat, uint32_t flags)
{
    // Surface format 7 gives copy format 1; a format missing from the table gives the caller's
    // flags back unchanged.
    for (const VideoCopyFormat& entry : kVideoCopyFormats)
    {
        if (entry.surfaceFormat == surfaceFormat)
            return entry.copyFormat;
    }
    return flags;
}

zelkVideo::zelkVideo()
{
    ZelkClearLastError(this);
}

zelkVideo::~zelkVideo()
{
    Close();
}

int32_t zelkVideo::Open(const char* path, uint32_t flags, void* soundHandle)
{
    DIALOG_ASSERT(mFp == 0);
    Close();
    const std::string name = VideoName(path != nullptr ? path : "");
    if (name.empty())
    {
        ZelkSetLastError(this, -1, "Error opening BINK file %s", path != nullptr ? path : "");
        return -1;
    }
    mBink = platform::CreateMovieDecoder();
    uint32_t openFlags = 0;
    if ((flags & ZELK_VIDEO_SOUND_MILES) != 0 && soundHandle != nullptr)
    {
        if (!mBink->SetSoundSystem(platform::MOVIE_SOUND_MILES, soundHandle))
        {
            // The message is taken from the decoder before Close destroys it.
            ZelkSetLastError(this, -1, "Error: %s while setting Miles sound", mBink->GetError());
            Close();
            return -1;
        }
    }
    else if ((flags & ZELK_VIDEO_SOUND_DIRECTSOUND) != 0 && soundHandle != nullptr)
    {
        if (!mBink->SetSoundSystem(platform::MOVIE_SOUND_DIRECTSOUND, soundHandle))
        {
            ZelkSetLastError(this, -1, "Error: %s while setting DirectSound", mBink->GetError());
            Close();
            return -1;
        }
    }
    else
    {
        mBink->SetSoundTrack(0, 0);
        openFlags = kVideoNoSound;
    }
    // Flags of 0x14 shift to index 5 and add 0x70000000; the sum cannot carry, since openFlags
    // holds no more than kVideoNoSound.
    openFlags += kVideoOpenFlags[(flags >> 2) & 7];
    if (!mBink->Open(name.c_str(), openFlags))
    {
        // The decoder could not open the name itself, so the engine's loader brings the file into
        // memory. mFp keeps that buffer for as long as the decoder may read it.
        mFp = ZelkLoadFile(this, name.c_str());
        if (mFp == nullptr)
        {
            ZelkSetLastError(this, -1, "Error locating BINK file %s", name.c_str());
            Close();
            return -1;
        }
        if (!mBink->OpenMemory(mFp->data, static_cast<size_t>(mFp->size), openFlags + kVideoFromMemory))
        {
            ZelkSetLastError(this, -1, "Error opening BINK file %s", name.c_str());
            Close();
            return -1;
        }
    }
    // A movie without frames has nothing to show and no frame to count modulo.
    if (mBink->GetSummary().frameCount <= 0)
    {
        ZelkSetLastError(this, -1, "Error opening BINK file %s", name.c_str());
        Close();
        return -1;
    }
    ZelkCopyName(mName, name.c_str(), ZELK_VIDEO_NAME_SIZE - 1);
    mFrame = 0;
    return 0;
}

void zelkVideo::Close()
{
    // The decoder shuts before the file is freed, since it may have been opened on that buffer.
    // Both pointers end up null, which lets Open, the destructor and the registry each call Close
    // again.
    if (mBink != nullptr)
        mBink->Close();
    mBink.reset();
    ZelkFreeFile(this, mFp);
    mFp = nullptr;
}

int32_t zelkVideo::GetWidth() const
{
    return mBink != nullptr ? mBink->GetSummary().width : 0;
}

int32_t zelkVideo::GetHeight() const
{
    return mBink != nullptr ? mBink->GetSummary().height : 0;
}

int32_t zelkVideo::GetFrameCount() const
{
    return mBink != nullptr ? mBink->GetSummary().frameCount : 0;
}

void zelkVideo::SetVolume(float volume)
{
    // The negated range also turns NaN away; a volume of 0.5 reaches the decoder as 16384.
    if (mBink == nullptr || volume == mVolume || !(volume >= 0.0f && volume <= 1.0f))
        return;
    mVolume = volume;
    mBink->SetVolume(0, static_cast<int32_t>(volume * 32768.0f));
}

void zelkVideo::SetFrame(int32_t n)
{
    if (!IsOpen() || n < 0 || n >= GetFrameCount())
        return;
    // mFrame counts from 0 while the decoder counts from 1, so n = 0 asks for frame 1.
    mBink->Goto(n + 1);
    mFrame = n;
}

void zelkVideo::GoToFrame(zelkSurface* surface, int32_t n, int32_t x, int32_t y, uint32_t flags)
{
    if (!IsOpen() || n < 0 || n >= GetFrameCount())
        return;
    mBink->Goto(n);
    mFrame = n;
    if (surface == nullptr)
        return;
    mBink->DoFrame();
    uint32_t format = ZelkVideoCopyFormat(surface->mFormat, flags);
    format += (flags & ZELK_VIDEO_COPY_HIGH) != 0 ? kVideoCopyHigh : 0;
    format += (flags & ZELK_VIDEO_COPY_ALPHA) != 0 ? kVideoCopyAlpha : 0;
    const int32_t pitch = VideoPitch(*surface);
    if ((flags & ZELK_VIDEO_WHOLE) != 0)
    {
        if (void* bits = surface->Lock(0, 0, 0))
        {
            mBink->CopyToBuffer(bits, pitch, surface->mHeight, x, y, format);
            surface->Unlock(0, 0, 0);
        }
    }
    else
    {
        // One copy of the surface receives the pixels, the first present in the order listed. With
        // none of them copy stays 0, count is 0 and nothing is locked.
        uint32_t copy = 0;
        for (uint32_t bit : {ZELK_SURFACE_SYSTEM_SURFACE, ZELK_SURFACE_VIDEO_SURFACE, ZELK_SURFACE_SYSTEM_TEXTURE,
                             ZELK_SURFACE_VIDEO_TEXTURE})
        {
            if (copy == 0 && (surface->mFlags & bit) != 0)
                copy = bit;
        }
        platform::MovieRect rects[kVideoMostRects];
        const int32_t count = copy != 0 ? mBink->GetRects(rects, kVideoMostRects) : 0;
        for (int32_t i = 0; i < count; ++i)
        {
            void* bits = surface->Lock(copy, 0, 0);
            if (bits == nullptr)
                break;
            mBink->CopyToBufferRect(bits, pitch, surface->mHeight, x, y, rects[i], format);
            surface->Unlock(copy, 0, 0);
        }
    }
    surface->mFlags &= ~ZELK_SURFACE_UP_TO_DATE;
}

bool zelkVideo::Advance(uint32_t flags)
{
    // Wait is true while the next frame is not due yet. A due frame is decoded and the decoder
    // moved on; in a movie of 10 frames mFrame goes from 9 back to 0.
    if (!mBink->Wait())
    {
        mBink->DoFrame();
        mBink->NextFrame();
        mFrame = (mFrame + 1) % GetFrameCount();
        return true;
    }
    // With no frame due, the answer true lets the caller copy the current frame again, and
    // ZELK_VIDEO_SKIP_NOT_DUE turns that off.
    return (flags & ZELK_VIDEO_SKIP_NOT_DUE) == 0;
}

bool zelkVideo::DecodeToSurface(zelkSurface* surface, int32_t x, int32_t y, uint32_t flags)
{
    if (!IsOpen() || surface == nullptr)
        return false;
    // The result tells whether mFrame is 0: after a step that means the last frame has just been
    // decoded, and before the first step it is true as well.
    if (!Advance(flags))
        return mFrame == 0;
    uint32_t format = ZelkVideoCopyFormat(surface->mFormat, flags);
    format += (flags & ZELK_VIDEO_COPY_HIGH) != 0 ? kVideoCopyHigh : 0;
    const int32_t pitch = VideoPitch(*surface);
    const uint32_t copies = surface->mFlags;
    if ((flags & ZELK_VIDEO_WHOLE) != 0)
    {
        void* bits = surface->Lock(0, 0, 0);
        if (bits == nullptr)
            return mFrame == 0;
        mBink->CopyToBuffer(bits, pitch, surface->mHeight, x, y, format);
        surface->Unlock(0, 0, 0);
    }
    else
    {
        platform::MovieRect rects[kVideoMostRects];
        const int32_t count = mBink->GetRects(rects, kVideoMostRects);
        // Nothing was copied, so the surface keeps its up-to-date flag.
        if (count == 0)
            return mFrame == 0;
        const bool surfaceCopy = (copies & (ZELK_SURFACE_SYSTEM_SURFACE | ZELK_SURFACE_VIDEO_SURFACE)) != 0;
        if (surfaceCopy || (copies & ZELK_SURFACE_VIDEO_TEXTURE) != 0)
        {
            // Into the surface copy, or into the system copy of a texture the device uploads.
            const uint32_t copy = !surfaceCopy                                     ? ZELK_SURFACE_SYSTEM_TEXTURE
                                  : (copies & ZELK_SURFACE_SYSTEM_SURFACE) != 0 ? ZELK_SURFACE_SYSTEM_SURFACE
                                                                                 : ZELK_SURFACE_VIDEO_SURFACE;
            // The bit is set with an or, not added: format may already hold kVideoCopyHigh, and
            // adding 0x80000000 twice would wrap to 0 and lose it.
            const uint32_t rectFormat = surfaceCopy ? format | kVideoCopyHigh : format;
            for (int32_t i = 0; i < count; ++i)
            {
                void* bits = surface->Lock(copy, 0, 0);
                if (bits == nullptr)
                    return false;
                mBink->CopyToBufferRect(bits, pitch, surface->mHeight, x, y, rects[i], rectFormat);
                surface->Unlock(copy, 0, 0);
            }
        }
        else if ((copies & ZELK_SURFACE_SYSTEM_TEXTURE) != 0)
        {
            // A surface whose one copy is a system texture takes the whole frame, not the
            // rectangles.
            void* bits = surface->Lock(ZELK_SURFACE_SYSTEM_TEXTURE, 0, 0);
            if (bits == nullptr)
                return false;
            mBink->CopyToBuffer(bits, pitch, surface->mHeight, x, y, format | kVideoCopyHigh);
            surface->Unlock(ZELK_SURFACE_SYSTEM_TEXTURE, 0, 0);
        }
    }
    surface->mFlags &= ~ZELK_SURFACE_UP_TO_DATE;
    return mFrame == 0;
}

void zelkVideo::DecodeToTexture(zelkTexture* texture, int32_t x, int32_t y, uint32_t flags)
{
    // Advance comes last in the test, so a null texture does not cost the movie a frame and a
    // closed video is not stepped.
    if (!IsOpen() || texture == nullptr || !Advance(flags))
        return;
    uint32_t format = ZelkVideoCopyFormat(texture->mFormat, flags);
    format += (flags & ZELK_VIDEO_COPY_HIGH) != 0 ? kVideoCopyHigh : 0;
    format += (flags & ZELK_VIDEO_COPY_ALPHA) != 0 ? kVideoCopyAlpha : 0;
    const int32_t pitch = VideoPitch(*texture);
    if ((flags & ZELK_VIDEO_WHOLE) != 0)
    {
        if (void* bits = texture->Lock(ZELK_SURFACE_SYSTEM_TEXTURE, 0, 0))
        {
            mBink->CopyToBuffer(bits, pitch, texture->mHeight, x, y, format);
            texture->Unlock(ZELK_SURFACE_SYSTEM_TEXTURE, 0, 0);
        }
    }
    else if ((texture->mFlags & (ZELK_SURFACE_SYSTEM_TEXTURE | ZELK_SURFACE_VIDEO_TEXTURE)) != 0)
    {
        platform::MovieRect rects[kVideoMostRects];
        const int32_t count = mBink->GetRects(rects, kVideoMostRects);
        for (int32_t i = 0; i < count; ++i)
        {
            void* bits = texture->Lock(ZELK_SURFACE_SYSTEM_TEXTURE, 0, 0);
            if (bits == nullptr)
                continue;
            mBink->CopyToBufferRect(bits, pitch, texture->mHeight, x, y, rects[i], format);
            texture->Unlock(ZELK_SURFACE_SYSTEM_TEXTURE, 0, 0);
        }
    }
    texture->mFlags &= ~ZELK_SURFACE_UP_TO_DATE;
}

int32_t ZelkOpenVideo(zelkVideo** out, const char* path, uint32_t flags, void* soundHandle)
{
    if (out == nullptr)
        return -1;
    *out = nullptr;
    if (zelkVideo* found = ZelkFindVideo(path))
    {
        // A movie already open is shared: flags and soundHandle are not applied to it, and the
        // caller gains one reference to give back.
        ++found->mRefCount;
        *out = found;
        return 0;
    }
    auto* video = new zelkVideo();
    if (video->Open(path, flags, soundHandle) != 0)
    {
        // A video that failed to open was never registered, so it is deleted here and the caller's
        // pointer stays null.
        delete video;
        return -1;
    }
    ++video->mRefCount;
    VideoRegistry().mVideos.Append(video, true);
    *out = video;
    return 0;
}

int32_t ZelkReleaseVideo(zelkVideo* video)
{
    zelkVideoRegistry& registry = VideoRegistry();
    // The search compares addresses alone, so a pointer no longer registered is turned away with
    // -1 without being dereferenced.
    if (video == nullptr || registry.mVideos.Find([video](const zelkVideo& v) { return &v == video; }) == nullptr)
        return -1;
    // While others still hold the movie it stays open, and -2 says so.
    if (--video->mRefCount > 0)
        return -2;
    video->Close();
    registry.mVideos.Remove(video, true);
    return 0;
}

zelkVideo* ZelkFindVideo(const char* path)
{
    if (path == nullptr)
    {
        ZelkSetLastError(nullptr, -1, "Invalid video file name");
        return nullptr;
    }
    // The same normalising as in Open, so intro and INTRO.BIK find one video. No reference is
    // added; the pointer stays the registry's.
    const std::string name = VideoName(path);
    return VideoRegistry().mVideos.Find([&name](const zelkVideo& v) { return name == v.mName; });
}
