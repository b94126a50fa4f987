// The movie decoder on FFmpeg: the game's movies keep their ".bik" names, and the files hold
// any container and video codec FFmpeg recognises by content. Frames are decoded in order on
// demand; a jump back starts the stream again. Given the audio layer's output, a movie plays its
// sound there as its frames are decoded (FfmpegMovieSound); frames skipped by a jump drop theirs.
#include "platform/FfmpegMovie.h"

#include "platform/DataPath.h"
#include "platform/FfmpegLibrary.h"
#include "platform/FfmpegMovieSound.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace platform
{

namespace
{

constexpr int kAvioBufferSize = 32768;
// Movies larger than this on a side are refused, so a frame's bytes stay countable.
constexpr int kMovieLargestSide = 8192;

// Writes one BGRA pixel in the buffer's format, of which only the low byte counts. Kinds 9 and 10
// take two bytes, every other kind four, so MovieCopyPixelBytes must give the same sizes or the
// copy's steps and clipping go wrong.
void StorePixel(uint8_t* out, const uint8_t* bgra, uint32_t format)
{
    const uint32_t kind = format & 0xFF;
    const uint32_t b = bgra[0];
    const uint32_t g = bgra[1];
    const uint32_t r = bgra[2];
    if (kind == 9 || kind == 10)
    {
        // Kind 9 packs 5-5-5 with the top bit set, kind 10 packs 5-6-5. For r 255, g 128, b 0 that
        // gives 0xFE00 and 0xFC00, stored low byte first.
        const uint32_t value =
            kind == 9 ? ((r >> 3) << 10 | (g >> 3) << 5 | b >> 3) | 0x8000 : ((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
        out[0] = static_cast<uint8_t>(value & 0xFF);
        out[1] = static_cast<uint8_t>(value >> 8);
        return;
    }
    out[0] = static_cast<uint8_t>(b);
    out[1] = static_cast<uint8_t>(g);
    out[2] = static_cast<uint8_t>(r);
    out[3] = 0xFF;
}

// One movie at a time, read from a path or from the caller's memory. The frame asked for (mFrame)
// moves apart from the decoder's place (mNextDecode); DoFrame brings the two together.
class FfmpegMovie : public MovieDecoder
{
public:
    ~FfmpegMovie() override { Close(); }

    bool Open(const char* path, uint32_t) override
    {
        Close();
        if (path == nullptr || path[0] == '\0')
            return Refuse("file not found");
        mPath = ResolveDataPath(path);
        return Start();
    }
    // The bytes are not copied: they must stay alive until Close, since every restart reads them
    // again.
    bool OpenMemory(const uint8_t* data, size_t size, uint32_t) override
    {
        Close();
        if (data == nullptr || size == 0)
            return Refuse("no movie data");
        mData = data;
        mSize = size;
        return Start();
    }
    // Forgets the movie but keeps mOutput and the volume, so sound set up before an Open still
    // applies to it.
    void Close() override
    {
        mSound.Stop();
        CloseStream();
        mPath.clear();
        mData = nullptr;
        mSize = 0;
        mSummary = MovieSummary();
        mFrame = 0;
        mDecoded = 0;
        mChanged = false;
        mPixels.clear();
    }
    // True while the frame last decoded is still to be shown, false once the next one is due.
    bool Wait() override { return std::chrono::steady_clock::now() < mNextDue; }
    void DoFrame() override
    {
        if (mSummary.frameCount <= 0)
            return;
        // The decoder only goes forward. With frames 1 to 5 decoded mNextDecode is 6, so asking
        // for frame 2 reopens the stream and decodes from frame 1. Asking again for frame 5 does
        // the same.
        if (mFrame < mNextDecode && !Restart())
            return;
        while (mNextDecode <= mFrame)
        {
            // Only the wanted frame is converted and heard. Going from frame 5 to 9 decodes 6, 7
            // and 8 just to bring the codec's reference pictures up to date. When no more frames
            // come, mPixels keeps the picture it had.
            if (!DecodeNext(mNextDecode == mFrame))
                break;
            ++mNextDecode;
        }
        if (mFrame == mSummary.frameCount)
            DrainSound();
        mDecoded = mFrame;
        mChanged = true;
        // Counted from the end of this decode, so a slow frame delays those after it instead of
        // making them hurry.
        mNextDue = std::chrono::steady_clock::now() + mFramePeriod;
    }
    void NextFrame() override
    {
        // Frames count from 1 and wrap: of 10 frames, 3 leads to 4 and 10 leads back to 1.
        if (mSummary.frameCount > 0)
            mFrame = mFrame % mSummary.frameCount + 1;
    }
    // Only chooses the frame, held within 1 and the frame count; the decoding waits for DoFrame.
    void Goto(int32_t frame) override
    {
        if (mSummary.frameCount > 0)
            mFrame = std::clamp(frame, 1, mSummary.frameCount);
    }
    int32_t GetRects(MovieRect* rects, int32_t maximum) override
    {
        return WholeFrameRects(mChanged, mDecoded > 0, mSummary, rects, maximum);
    }
    void CopyToBuffer(void* bits, int32_t pitch, int32_t height, int32_t x, int32_t y, uint32_t format) override
    {
        CopyToBufferRect(bits, pitch, height, x, y, MovieRect{0, 0, mSummary.width, mSummary.height}, format);
    }
    // Frame pixel (column, row) lands at (column + x, row + y) in the buffer, so x and y place the
    // whole frame, not the rectangle's corner. Nothing is written before a first frame has been
    // decoded.
    void CopyToBufferRect(void* bits, int32_t pitch, int32_t height, int32_t x, int32_t y, const MovieRect& rect,
                          uint32_t format) override
    {
        if (bits == nullptr || pitch <= 0 || height <= 0 || mDecoded <= 0 || mPixels.empty())
            return;
        // The rectangle within the frame, then within the buffer.
        const int64_t pixel = MovieCopyPixelBytes(format);
        // The bounds stay in frame coordinates, in 64 bits so that the sums cannot overflow. With
        // x at -10 the copy starts at column 10; with x at 600, a pitch of 2560 and 4-byte pixels
        // it ends before column 40. When nothing overlaps, the loops do not run.
        const int64_t left = std::max<int64_t>({0, rect.x, -int64_t{x}});
        const int64_t right = std::min<int64_t>({int64_t{rect.x} + rect.width, mSummary.width, pitch / pixel - x});
        const int64_t top = std::max<int64_t>({0, rect.y, -int64_t{y}});
        const int64_t bottom = std::min<int64_t>({int64_t{rect.y} + rect.height, mSummary.height, int64_t{height} - y});
        auto* out = static_cast<uint8_t*>(bits);
        for (int64_t row = top; row < bottom; ++row)
        {
            const uint8_t* source = mPixels.data() + (row * mSummary.width + left) * 4;
            uint8_t* target = out + (row + y) * pitch + (left + x) * pixel;
            for (int64_t column = left; column < right; ++column, source += 4, target += pixel)
                StorePixel(target, source, format);
        }
    }
    // The track number is ignored, as a movie plays a single sound. The volume may be set before a
    // movie is open.
    void SetVolume(int32_t, int32_t volume) override { mSound.SetVolume(volume); }
    bool SetSoundSystem(MovieSound, void* handle) override
    {
        if (handle == nullptr)
            return Refuse("no sound output");
        // The handle must point to a qorv::AudioOutput, as the cast cannot check it. It is
        // borrowed, and has to outlive the movies that play on it.
        mOutput = static_cast<qorv::AudioOutput*>(handle);
        mError.clear();
        return true;
    }
    // No track: the movies opened next play silent.
    void SetSoundTrack(int32_t count, int32_t) override
    {
        if (count <= 0)
            mOutput = nullptr;
    }
    const char* GetError() const override { return mError.c_str(); }
    MovieSummary GetSummary() const override { return mSummary; }

private:
    bool Refuse(const char* error)
    {
        mError = error;
        return false;
    }

    // FFmpeg's read callback for a movie in memory. SeekMemory keeps mPosition at or below mSize,
    // so the subtraction cannot wrap.
    static int ReadMemory(void* opaque, uint8_t* buffer, int size)
    {
        auto* movie = static_cast<FfmpegMovie*>(opaque);
        const size_t left = movie->mSize - movie->mPosition;
        const size_t count = std::min(left, static_cast<size_t>(std::max(size, 0)));
        // The end has to be reported as AVERROR_EOF, since FFmpeg does not take 0 bytes as the end
        // of the data.
        if (count == 0)
            return AVERROR_EOF;
        std::memcpy(buffer, movie->mData + movie->mPosition, count);
        movie->mPosition += count;
        return static_cast<int>(count);
    }
    static int64_t SeekMemory(void* opaque, int64_t offset, int whence)
    {
        auto* movie = static_cast<FfmpegMovie*>(opaque);
        const auto size = static_cast<int64_t>(movie->mSize);
        // With AVSEEK_SIZE FFmpeg asks for the size only, and the position must not move.
        if ((whence & AVSEEK_SIZE) != 0)
            return size;
        int64_t base = 0;
        // The mask drops FFmpeg's extra flag bits, such as AVSEEK_FORCE, and leaves the plain
        // SEEK_ value.
        if ((whence & 3) == SEEK_CUR)
            base = static_cast<int64_t>(movie->mPosition);
        else if ((whence & 3) == SEEK_END)
            base = size;
        const int64_t target = base + offset;
        if (target < 0 || target > size)
            return -1;
        movie->mPosition = static_cast<size_t>(target);
        return target;
    }

    // Opens the container and the video decoder at the stream's start.
    bool OpenStream()
    {
        mAv = OpenFfmpeg();
        if (mAv == nullptr)
            return Refuse("FFmpeg's libraries cannot be loaded");
        // A broken movie is reported through GetError, not by FFmpeg on the terminal.
        mAv->av_log_set_level(AV_LOG_QUIET);
        // Allocated here rather than by avformat_open_input, so that pb can be set before the
        // container is opened.
        mFormat = mAv->avformat_alloc_context();
        if (mFormat == nullptr)
            return Refuse("out of memory");
        if (mData != nullptr)
        {
            // A restart comes here with the position wherever the last reading left it.
            mPosition = 0;
            auto* buffer = static_cast<uint8_t*>(mAv->av_malloc(kAvioBufferSize));
            mIo = buffer != nullptr ? mAv->avio_alloc_context(buffer, kAvioBufferSize, 0, this, ReadMemory, nullptr, SeekMemory)
                                    : nullptr;
            if (mIo == nullptr)
            {
                // Without an I/O context the buffer still belongs to this method; av_free accepts
                // null when the buffer itself was what failed.
                mAv->av_free(buffer);
                return Refuse("out of memory");
            }
            mFormat->pb = mIo;
        }
        // On failure avformat_open_input frees the context.
        if (mAv->avformat_open_input(&mFormat, mData != nullptr ? nullptr : mPath.c_str(), nullptr, nullptr) != 0)
        {
            mFormat = nullptr;
            return Refuse(mData != nullptr ? "not a movie" : "file not found or not a movie");
        }
        // Reads ahead to fill in what the header may lack, such as the picture size and the
        // average frame rate that Start relies on.
        if (mAv->avformat_find_stream_info(mFormat, nullptr) < 0)
            return Refuse("not a movie");
        const AVCodec* codec = nullptr;
        mStream = mAv->av_find_best_stream(mFormat, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (mStream < 0 || codec == nullptr)
            return Refuse("no video stream");
        mCodec = mAv->avcodec_alloc_context3(codec);
        if (mCodec == nullptr ||
            mAv->avcodec_parameters_to_context(mCodec, mFormat->streams[mStream]->codecpar) < 0 ||
            mAv->avcodec_open2(mCodec, codec, nullptr) < 0)
            return Refuse("the video codec cannot be opened");
        mPacket = mAv->av_packet_alloc();
        mAvFrame = mAv->av_frame_alloc();
        if (mPacket == nullptr || mAvFrame == nullptr)
            return Refuse("out of memory");
        // The result is ignored on purpose: a movie whose sound cannot be decoded still shows its
        // pictures.
        if (mOutput != nullptr)
            mSound.OpenDecoder(mFormat, mStream);
        mNextDecode = 1;
        mFlushed = false;
        return true;
    }
    // Frees whatever a complete or half-finished OpenStream left, as FFmpeg's free calls accept
    // null. The output's sound stream stays open, so a restart does not close it.
    void CloseStream()
    {
        mSound.CloseDecoder();
        // Nothing is open before the libraries are.
        mStream = -1;
        if (mAv == nullptr)
            return;
        mAv->sws_freeContext(mScaler);
        // sws_freeContext takes the pointer by value, so it has to be cleared by hand; the calls
        // below clear theirs.
        mScaler = nullptr;
        mAv->av_frame_free(&mAvFrame);
        mAv->av_packet_free(&mPacket);
        mAv->avcodec_free_context(&mCodec);
        mAv->avformat_close_input(&mFormat);
        // avformat_close_input leaves a caller's own I/O context alone, so it is freed here, after
        // the container that uses it. The buffer is taken from mIo because FFmpeg may have
        // replaced the one first allocated.
        if (mIo != nullptr)
        {
            mAv->av_freep(&mIo->buffer);
            mAv->avio_context_free(&mIo);
        }
    }
    bool Restart()
    {
        CloseStream();
        return OpenStream();
    }

    // Opens the movie, counts its frames from the stream's packets and starts it again.
    bool Start()
    {
        if (!OpenStream())
        {
            const std::string error = mError;
            Close();
            mError = error;
            return false;
        }
        const AVCodecParameters* parameters = mFormat->streams[mStream]->codecpar;
        int32_t frames = 0;
        // Each packet of the video stream counts as one frame. Nothing is decoded, but the stream
        // is used up, hence the Restart below.
        while (mAv->av_read_frame(mFormat, mPacket) >= 0)
        {
            if (mPacket->stream_index == mStream)
                ++frames;
            mAv->av_packet_unref(mPacket);
        }
        if (parameters->width <= 0 || parameters->height <= 0 || parameters->width > kMovieLargestSide ||
            parameters->height > kMovieLargestSide || frames == 0)
        {
            Close();
            return Refuse("a movie without frames");
        }
        const AVRational rate = mFormat->streams[mStream]->avg_frame_rate;
        // An unknown rate plays at 25 frames a second. A rate of 30000/1001 gives a period of
        // about 33.4 ms, and the clamp keeps odd rates between 1 and 240.
        const double fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 25.0;
        mFramePeriod = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(1.0 / std::clamp(fps, 1.0, 240.0)));
        mSummary = MovieSummary{parameters->width, parameters->height, frames};
        // Four bytes a pixel without padding: 640 by 480 takes 1,228,800 bytes. With both sides at
        // most 8192 the product is at most 2^28, which fits an int.
        mPixels.assign(static_cast<size_t>(frames > 0 ? parameters->width * parameters->height * 4 : 0), 0);
        mFrame = 1;
        mError.clear();
        if (!Restart())
        {
            const std::string error = mError;
            Close();
            mError = error;
            return false;
        }
        // Comes after Restart because the sound needs an open decoder to know its channels and
        // rate. Without an output it does nothing.
        mSound.Start(mOutput);
        return true;
    }

    // Decodes the stream's next frame, converting it into the frame buffer when keep is set.
    bool DecodeNext(bool keep)
    {
        for (;;)
        {
            const int received = mAv->avcodec_receive_frame(mCodec, mAvFrame);
            if (received == 0)
            {
                if (keep)
                    Convert();
                mAv->av_frame_unref(mAvFrame);
                return true;
            }
            // Anything but EAGAIN is the end of the stream or an error, and no further packet
            // would help.
            if (received != AVERROR(EAGAIN))
                return false;
            // After the flush there is nothing left to feed, so asking on would loop forever.
            if (mFlushed)
                return false;
            ReadPacket(keep);
        }
    }
    // Reads the next packet: a frame's goes to the video decoder, a sound's to the sound when
    // heard; at the end of the movie both decoders are told.
    void ReadPacket(bool heard)
    {
        if (mAv->av_read_frame(mFormat, mPacket) < 0)
        {
            // A null packet makes the codec hand out the frames it still holds.
            mAv->avcodec_send_packet(mCodec, nullptr);
            if (heard)
                mSound.Decode(nullptr);
            mFlushed = true;
            return;
        }
        if (mPacket->stream_index == mStream)
            mAv->avcodec_send_packet(mCodec, mPacket);
        else if (heard && mSound.Owns(*mPacket))
            mSound.Decode(mPacket);
        mAv->av_packet_unref(mPacket);
    }
    // The sound stored after the last frame's picture plays with the last frame.
    void DrainSound()
    {
        // Without an output stream nobody would hear the rest, so it is not read.
        while (mSound.GetStream() != 0 && !mFlushed)
            ReadPacket(true);
    }
    void Convert()
    {
        // The scaler is reused until the frame's size or pixel format changes. Scaling to the
        // summary's size keeps a frame of another size within mPixels.
        mScaler = mAv->sws_getCachedContext(mScaler, mAvFrame->width, mAvFrame->height,
                                       static_cast<AVPixelFormat>(mAvFrame->format), mSummary.width, mSummary.height,
                                       AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
        if (mScaler == nullptr)
            return;
        uint8_t* planes[4] = {mPixels.data(), nullptr, nullptr, nullptr};
        int strides[4] = {mSummary.width * 4, 0, 0, 0};
        mAv->sws_scale(mScaler, mAvFrame->data, mAvFrame->linesize, 0, mAvFrame->height, planes, strides);
    }

    // Null until the first OpenStream; kept after a close, as it also tells CloseStream whether
    // there can be anything to free.
    const FfmpegCalls* mAv = nullptr;
    std::string mPath;
    const uint8_t* mData = nullptr;
    size_t mSize = 0;
    size_t mPosition = 0;
    AVFormatContext* mFormat = nullptr;
    // Set only for a movie in memory; FFmpeg opens a path by itself.
    AVIOContext* mIo = nullptr;
    AVCodecContext* mCodec = nullptr;
    AVPacket* mPacket = nullptr;
    AVFrame* mAvFrame = nullptr;
    SwsContext* mScaler = nullptr;
    int mStream = -1;
    // Set once the container has no more packets and the video codec has been told.
    bool mFlushed = false;

    MovieSummary mSummary;
    // The current frame (from 1), the one in mPixels, and the one the decoder gives next.
    int32_t mFrame = 0;
    int32_t mDecoded = 0;
    int32_t mNextDecode = 1;
    bool mChanged = false;
    std::vector<uint8_t> mPixels;
    std::chrono::steady_clock::duration mFramePeriod{};
    std::chrono::steady_clock::time_point mNextDue;
    qorv::AudioOutput* mOutput = nullptr;
    FfmpegMovieSound mSound;
    std::string mError;
};

} // namespace

std::unique_ptr<MovieDecoder> CreateFfmpegMovieDecoder()
{
    return std::make_unique<FfmpegMovie>();
}

} // namespace platform
