// The movie decoder behind the engine's videos: one call for each call of the movie library
// the engine was built around (open from a file or from memory, wait, do the frame, next
// frame, go to a frame, the changed rectangles, copies into a caller's buffer, volume, sound
// and summary). Frames are counted from 1, as that library counts them.
//
// A movie opens on the back end its content fits: placeholder movie files
// (PlaceholderMovieBytes) yield numbered test frames, every byte of frame n being n (mod 256),
// and zeros for frame 0; any other file is read by FFmpeg, whatever its name says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform
{

struct MovieRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct MovieSummary
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t frameCount = 0;
};

// Sound outputs of SetSoundSystem.
enum MovieSound : int32_t
{
    MOVIE_SOUND_MILES = 1,
    MOVIE_SOUND_DIRECTSOUND = 2,
};

class MovieDecoder
{
public:
    virtual ~MovieDecoder() = default;

    virtual bool Open(const char* path, uint32_t openFlags) = 0;
    // The memory stays the caller's and must outlive the open movie.
    virtual bool OpenMemory(const uint8_t* data, size_t size, uint32_t openFlags) = 0;
    virtual void Close() = 0;
    // True while the next frame is not yet due.
    virtual bool Wait() = 0;
    // Decodes the current frame.
    virtual void DoFrame() = 0;
    // Moves to the next frame, after the last back to the first.
    virtual void NextFrame() = 0;
    // Moves to frame (from 1) without decoding it.
    virtual void Goto(int32_t frame) = 0;
    // The rectangles the last decoded frame changed, at most maximum; their count.
    virtual int32_t GetRects(MovieRect* rects, int32_t maximum) = 0;
    // Copies the decoded frame, or one rectangle of it, to (x, y) of a buffer of height rows
    // of pitch bytes; what would fall outside the buffer is not written.
    virtual void CopyToBuffer(void* bits, int32_t pitch, int32_t height, int32_t x, int32_t y, uint32_t format) = 0;
    virtual void CopyToBufferRect(void* bits, int32_t pitch, int32_t height, int32_t x, int32_t y,
                                  const MovieRect& rect, uint32_t format) = 0;
    // 32768 plays the sound as recorded (the default), 0 silences it.
    virtual void SetVolume(int32_t track, int32_t volume) = 0;
    // The movies opened next play their sound on handle, the sound layer's output
    // (qorv::AudioOutput), which must outlive them; false without a handle.
    virtual bool SetSoundSystem(MovieSound output, void* handle) = 0;
    // No track (count 0): the movies opened next play silent.
    virtual void SetSoundTrack(int32_t count, int32_t track) = 0;
    virtual const char* GetError() const = 0;
    virtual MovieSummary GetSummary() const = 0;
};

std::unique_ptr<MovieDecoder> CreateMovieDecoder();

// The bytes a pixel takes in a copy format: the 16-bit formats 9 (X1R5G5B5) and 10 (R5G6B5),
// else 32 bits (B, G, R, A in memory).
int32_t MovieCopyPixelBytes(uint32_t format);
// GetRects of a back end that changes the whole frame: one rectangle of the movie's size once
// after each decoded frame (changed is cleared), else none.
int32_t WholeFrameRects(bool& changed, bool decoded, const MovieSummary& summary, MovieRect* rects, int32_t maximum);

// The bytes of a placeholder movie file: "PBIK", then width, height and frame count as 32-bit
// little-endian integers.
std::string PlaceholderMovieBytes(int32_t width, int32_t height, int32_t frameCount);

} // namespace platform
