// A movie's sound on FFmpeg: the audio stream that goes with the movie's pictures, decoded,
// converted to 16-bit PCM of one or two channels at the stream's own rate, and queued on a
// stream of the audio layer's output, which plays it as it comes. The movie feeds it the audio
// packets it reads while decoding its frames, so the sound keeps pace with the pictures.
#pragma once

#include "platform/AudioOutput.h"

#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace platform
{

// Bink's volume scale: 32768 plays the sound as recorded.
constexpr int32_t kMovieFullVolume = 32768;

class FfmpegMovieSound
{
public:
    FfmpegMovieSound() = default;
    ~FfmpegMovieSound();
    FfmpegMovieSound(const FfmpegMovieSound&) = delete;
    FfmpegMovieSound& operator=(const FfmpegMovieSound&) = delete;

    // Opens the decoder of format's audio stream that goes with its video stream; false when
    // the movie has none, or none that can be decoded: the movie then plays silent.
    bool OpenDecoder(AVFormatContext* format, int videoStream);
    void CloseDecoder();
    // Opens the output stream on output, once, for an open decoder; it stays open across
    // decoders of the same movie until Stop.
    void Start(qorv::AudioOutput* output);
    void Stop();

    bool Owns(const AVPacket& packet) const;
    // Decodes packet (null at the end of the movie) and queues the sound it gives.
    void Decode(const AVPacket* packet);
    // On Bink's scale (kMovieFullVolume as recorded, louder is not played louder).
    void SetVolume(int32_t volume);

    // The output stream, 0 while none plays.
    qorv::AudioHandle GetStream() const { return mStream; }

private:
    void Queue(const AVFrame& frame);

    AVCodecContext* mCodec = nullptr;
    SwrContext* mResampler = nullptr;
    AVFrame* mFrame = nullptr;
    int mIndex = -1;
    int32_t mChannels = 0;
    int32_t mRate = 0;
    std::vector<int16_t> mBlock;

    qorv::AudioOutput* mOutput = nullptr;
    qorv::AudioHandle mStream = 0;
    int32_t mVolume = kMovieFullVolume;
};

} // namespace platform
