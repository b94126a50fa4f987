/*
 * Joins two movie decoders behind one interface, and adds two helpers for copying frames: the
 * bytes per pixel of a format and the rectangle that changed. Both decoders live as long as the
 * object that joins them. Playback calls go through mActive, which points at the placeholder until
 * a movie opens and then at whichever decoder took it.
 */
#include "platform/FfmpegMovie.h"

#include <string>

namespace platform
{

namespace
{

// Opens each movie on the first back end that takes it, and forwards everything to that one.
// Settings made before a movie opens (sound output and track) go to both.
class MovieByContent : public MovieDecoder
{
public:
    bool Open(const char* path, uint32_t openFlags) override
    {
        return Choose([&](MovieDecoder& decoder) { return decoder.Open(path, openFlags); });
    }
    bool OpenMemory(const uint8_t* data, size_t size, uint32_t openFlags) override
    {
        return Choose([&](MovieDecoder& decoder) { return decoder.OpenMemory(data, size, openFlags); });
    }
    void Close() override
    {
        // Both are closed whichever was active, and mActive returns to the placeholder, so calls
        // made with no movie open still reach a decoder.
        mPlaceholder->Close();
        mFfmpeg->Close();
        mActive = mPlaceholder.get();
    }
    bool Wait() override { return mActive->Wait(); }
    void DoFrame() override { mActive->DoFrame(); }
    void NextFrame() override { mActive->NextFrame(); }
    void Goto(int32_t frame) override { mActive->Goto(frame); }
    int32_t GetRects(MovieRect* rects, int32_t maximum) override { return mActive->GetRects(rects, maximum); }
    void CopyToBuffer(void* bits, int32_t pitch, int32_t height, int32_t x, int32_t y, uint32_t format) override
    {
        mActive->CopyToBuffer(bits, pitch, height, x, y, format);
    }
    void CopyToBufferRect(void* bits, int32_t pitch, int32_t height, int32_t x, int32_t y, const MovieRect& rect,
                          uint32_t format) override
    {
        mActive->CopyToBufferRect(bits, pitch, height, x, y, rect, format);
    }
    void SetVolume(int32_t track, int32_t volume) override { mActive->SetVolume(track, volume); }
    bool SetSoundSystem(MovieSound output, void* handle) override
    {
        // Two separate statements, since joining the calls with || would skip FFmpeg once the
        // placeholder had accepted.
        const bool placeholder = mPlaceholder->SetSoundSystem(output, handle);
        const bool ffmpeg = mFfmpeg->SetSoundSystem(output, handle);
        mError = mFfmpeg->GetError();
        return placeholder || ffmpeg;
    }
    void SetSoundTrack(int32_t count, int32_t track) override
    {
        mPlaceholder->SetSoundTrack(count, track);
        mFfmpeg->SetSoundTrack(count, track);
    }
    // The pointer leads into mError, so it holds only until the next open or SetSoundSystem
    // changes that string.
    const char* GetError() const override { return mError.c_str(); }
    MovieSummary GetSummary() const override { return mActive->GetSummary(); }

private:
    // Takes the open call as a parameter, so files and memory share one order of trial: close
    // both, ask the placeholder, then FFmpeg. If both refuse, the error kept is FFmpeg's and the
    // placeholder stays active.
    template <typename OpenCall>
    bool Choose(OpenCall open)
    {
        Close();
        if (open(*mPlaceholder))
            return Chosen(mPlaceholder.get());
        if (open(*mFfmpeg))
            return Chosen(mFfmpeg.get());
        mError = mFfmpeg->GetError();
        return false;
    }
    bool Chosen(MovieDecoder* decoder)
    {
        mActive = decoder;
        mError.clear();
        return true;
    }

    std::unique_ptr<MovieDecoder> mPlaceholder = CreatePlaceholderMovieDecoder();
    std::unique_ptr<MovieDecoder> mFfmpeg = CreateFfmpegMovieDecoder();
    // Declared after mPlaceholder because members are initialised in order and this one reads it.
    MovieDecoder* mActive = mPlaceholder.get();
    std::string mError;
};

} // namespace

std::unique_ptr<MovieDecoder> CreateMovieDecoder()
{
    return std::make_unique<MovieByContent>();
}

int32_t MovieCopyPixelBytes(uint32_t format)
{
    // Only the low byte selects the size: 0x10A gives 10 and so 2 bytes, 0x103 gives 3 and so 4.
    const uint32_t kind = format & 0xFF;
    return kind == 9 || kind == 10 ? 2 : 4;
}

int32_t WholeFrameRects(bool& changed, bool decoded, const MovieSummary& summary, MovieRect* rects, int32_t maximum)
{
    // Returning here leaves changed set, so a frame not yet decoded or a call without room for a
    // rectangle does not lose the change; it is reported once, by the first call that can take it.
    if (!changed || !decoded || rects == nullptr || maximum < 1)
        return 0;
    changed = false;
    rects[0] = MovieRect{0, 0, summary.width, summary.height};
    return 1;
}

} // namespace platform
