/*
 * Turns a movie's audio packets into 16-bit PCM and queues it on a stream of the audio output. The
 * decoder and the output stream have separate lives: OpenDecoder and CloseDecoder run each time
 * the movie starts its file again, while Start and Stop bracket the movie's whole playing. Start
 * needs an open decoder, whose channels and rate shape the stream. After that each packet goes
 * through the codec, the resampler and mBlock to the output, and packets that come while no stream
 * is open are dropped.
 */
#include "platform/FfmpegMovieSound.h"

#include "platform/FfmpegLibrary.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>

namespace platform
{

namespace
{

// Sound rates the output is asked to play; a stream outside them plays silent.
constexpr int kMovieSoundLowestRate = 1000;
constexpr int kMovieSoundHighestRate = 384000;

// FFmpeg's calls: a sound decoder opens only on a movie, which opened the libraries.
const FfmpegCalls& Av()
{
    return *LoadedFfmpeg();
}

} // namespace

FfmpegMovieSound::~FfmpegMovieSound()
{
    Stop();
    CloseDecoder();
}

bool FfmpegMovieSound::OpenDecoder(AVFormatContext* format, int videoStream)
{
    CloseDecoder();
    const AVCodec* codec = nullptr;
    // Passing the video stream makes FFmpeg prefer the audio that belongs with it.
    const int index = Av().av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, videoStream, &codec, 0);
    if (index < 0 || codec == nullptr)
        return false;
    mCodec = Av().avcodec_alloc_context3(codec);
    if (mCodec == nullptr || Av().avcodec_parameters_to_context(mCodec, format->streams[index]->codecpar) < 0 ||
        Av().avcodec_open2(mCodec, codec, nullptr) < 0 || mCodec->ch_layout.nb_channels <= 0 ||
        mCodec->sample_rate < kMovieSoundLowestRate || mCodec->sample_rate > kMovieSoundHighestRate)
    {
        CloseDecoder();
        return false;
    }
    // More than two channels are mixed down to stereo, the most the output plays.
    const int channels = std::min(mCodec->ch_layout.nb_channels, 2);
    AVChannelLayout in{};
    // A stream may give only a channel count; the resampler needs a layout, so the usual one for
    // that count is taken.
    if (mCodec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        Av().av_channel_layout_default(&in, mCodec->ch_layout.nb_channels);
    else
        Av().av_channel_layout_copy(&in, &mCodec->ch_layout);
    AVChannelLayout out{};
    Av().av_channel_layout_default(&out, channels);
    const bool made = Av().swr_alloc_set_opts2(&mResampler, &out, AV_SAMPLE_FMT_S16, mCodec->sample_rate, &in,
                                          mCodec->sample_fmt, mCodec->sample_rate, 0, nullptr) == 0 &&
                      Av().swr_init(mResampler) == 0;
    Av().av_channel_layout_uninit(&in);
    Av().av_channel_layout_uninit(&out);
    mFrame = Av().av_frame_alloc();
    if (!made || mFrame == nullptr)
    {
        CloseDecoder();
        return false;
    }
    // Set only when everything is open, so Owns claims no packet for a decoder that failed.
    mIndex = index;
    mChannels = channels;
    mRate = mCodec->sample_rate;
    return true;
}

void FfmpegMovieSound::CloseDecoder()
{
    mIndex = -1;
    // Nothing is open before the libraries are.
    if (LoadedFfmpeg() == nullptr)
        return;
    Av().av_frame_free(&mFrame);
    Av().swr_free(&mResampler);
    Av().avcodec_free_context(&mCodec);
}

void FfmpegMovieSound::Start(qorv::AudioOutput* output)
{
    // A stream already open is kept, so the sound goes on when the decoder is opened again.
    if (mStream != 0 || output == nullptr || mCodec == nullptr)
        return;
    mStream = output->OpenStream(mChannels, 16, mRate);
    if (mStream == 0)
        return;
    mOutput = output;
    // Applies a volume that was set before there was a stream, ahead of the first sound.
    SetVolume(mVolume);
    mOutput->StartStream(mStream);
}

void FfmpegMovieSound::Stop()
{
    // mOutput is set only along with an open stream, so it alone tells whether there is one to
    // close.
    if (mOutput != nullptr)
        mOutput->CloseStream(mStream);
    mOutput = nullptr;
    mStream = 0;
}

bool FfmpegMovieSound::Owns(const AVPacket& packet) const
{
    return mIndex >= 0 && packet.stream_index == mIndex;
}

void FfmpegMovieSound::Decode(const AVPacket* packet)
{
    if (mCodec == nullptr || mStream == 0)
        return;
    // A packet the codec refuses is lost; what it gave before still plays.
    Av().avcodec_send_packet(mCodec, packet);
    // One packet may give several frames or none; after a null packet this empties the codec.
    while (Av().avcodec_receive_frame(mCodec, mFrame) == 0)
    {
        Queue(*mFrame);
        Av().av_frame_unref(mFrame);
    }
}

void FfmpegMovieSound::Queue(const AVFrame& frame)
{
    // An upper bound that includes samples the resampler holds back, so the block cannot overflow.
    const int most = Av().swr_get_out_samples(mResampler, frame.nb_samples);
    if (most <= 0)
        return;
    mBlock.resize(static_cast<size_t>(most) * mChannels);
    uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(mBlock.data())};
    const int made = Av().swr_convert(mResampler, planes, most, const_cast<const uint8_t**>(frame.extended_data),
                                 frame.nb_samples);
    // Only what was really made is queued: 1024 samples in stereo are 4096 bytes.
    if (made > 0)
        mOutput->QueueStreamData(mStream, mBlock.data(), made * mChannels * static_cast<int32_t>(sizeof(int16_t)));
}

void FfmpegMovieSound::SetVolume(int32_t volume)
{
    mVolume = volume;
    if (mOutput == nullptr)
        return;
    // 16384 gives 0.5, and 40000 is held at 1.0.
    const float level = std::clamp(static_cast<float>(volume) / kMovieFullVolume, 0.0f, 1.0f);
    mOutput->SetStreamVolumeLevels(mStream, level, level);
}

} // namespace platform
