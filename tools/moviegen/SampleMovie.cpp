/*
 * Draws numbered or grey-banded pictures in memory, computes a sine tone to go with them and
 * encodes both into a Matroska file through FFmpeg. WriteSampleMovie runs the job on one Writer:
 * Add makes a stream with its encoder, Open starts the encoder once its settings are in, and Send
 * moves frames to the encoder and its packets to the file. The file header must come between Open
 * and the first Send, and the trailer after both encoders are drained.
 */
#include "tools/moviegen/SampleMovie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>
#include <algorithm>
#include <cstring>
#include <memory>
#include <numbers>

namespace moviegen
{

namespace
{

// Digits 0-9 in a 3 x 5 grid, one row per three bits (top row first, left bit high).
constexpr uint16_t kDigitRows[10] = {
    0x7B6F, // 0: 111 101 101 101 111
    0x2C97, // 1: 010 110 010 010 111
    0x73E7, // 2: 111 001 111 100 111
    0x73CF, // 3: 111 001 111 001 111
    0x5BC9, // 4: 101 101 111 001 001
    0x79CF, // 5: 111 100 111 001 111
    0x79EF, // 6: 111 100 111 101 111
    0x7249, // 7: 111 001 001 001 001
    0x7BEF, // 8: 111 101 111 101 111
    0x7BCF, // 9: 111 101 111 001 111
};
constexpr int32_t kDigitScale = 4;

// The digit must be 0 to 9 and its box of 12 x 20 pixels must lie inside the frame, as nothing is
// clipped here.
void DrawDigit(std::vector<uint8_t>& frame, int32_t digit, int32_t left, int32_t top)
{
    for (int32_t row = 0; row < 5; ++row)
    {
        for (int32_t column = 0; column < 3; ++column)
        {
            // The top left cell is bit 14 and the bottom right one bit 0; row 1, column 2 is bit
            // 14 - 3 - 2 = 9.
            if (((kDigitRows[digit] >> (14 - row * 3 - column)) & 1) == 0)
                continue;
            for (int32_t dy = 0; dy < kDigitScale; ++dy)
            {
                for (int32_t dx = 0; dx < kDigitScale; ++dx)
                {
                    const int32_t x = left + column * kDigitScale + dx;
                    const int32_t y = top + row * kDigitScale + dy;
                    std::memset(frame.data() + (static_cast<size_t>(y) * kSampleMovieWidth + x) * 4, 0xFF, 4);
                }
            }
        }
    }
}

// One stream of the movie and its encoder.
struct Track
{
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
};

// Owns the FFmpeg objects of one movie, so that WriteSampleMovie can return at any step. The
// pointers start null, which the free calls accept; the streams go with the format context.
struct Writer
{
    ~Writer()
    {
        for (Track* track : {&picture, &sound})
        {
            av_frame_free(&track->frame);
            avcodec_free_context(&track->codec);
        }
        av_packet_free(&packet);
        // The open file is reached through the format context, so it is closed before that context
        // is freed.
        if (format != nullptr && format->pb != nullptr)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }
    // The track's stream and encoder; false when out of memory.
    bool Add(Track& track, const AVCodec* encoder)
    {
        track.stream = avformat_new_stream(format, nullptr);
        track.codec = avcodec_alloc_context3(encoder);
        track.frame = av_frame_alloc();
        // Such a format keeps the codec's set-up data in its header. The encoder reads this flag
        // when it is opened, so it has to be set before Open.
        if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0 && track.codec != nullptr)
            track.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        return track.stream != nullptr && track.codec != nullptr && track.frame != nullptr;
    }
    // Call it once the encoder's size or sample format, rate and time base are set; the stream
    // then gets a copy of them for the file header.
    bool Open(Track& track, const AVCodec* encoder)
    {
        if (avcodec_open2(track.codec, encoder, nullptr) < 0 ||
            avcodec_parameters_from_context(track.stream->codecpar, track.codec) < 0)
            return false;
        track.stream->time_base = track.codec->time_base;
        return true;
    }
    // Sends the track's frame (null: the end) and writes every packet the encoder gives back.
    bool Send(Track& track, const AVFrame* input)
    {
        if (avcodec_send_frame(track.codec, input) < 0)
            return false;
        for (;;)
        {
            const int result = avcodec_receive_packet(track.codec, packet);
            // EAGAIN means that the encoder wants another frame, EOF that it is empty after the
            // null frame; neither is a failure.
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return true;
            if (result < 0)
                return false;
            // Writing the header may replace the time base asked for in Open. With a stream in
            // milliseconds, time 1 at 1/25 s becomes 40.
            av_packet_rescale_ts(packet, track.codec->time_base, track.stream->time_base);
            packet->stream_index = track.stream->index;
            // This call takes over the packet's data and leaves the packet blank, so one packet
            // serves both tracks.
            if (av_interleaved_write_frame(format, packet) < 0)
                return false;
        }
    }

    AVFormatContext* format = nullptr;
    Track picture;
    Track sound;
    AVPacket* packet = nullptr;
};

bool Fail(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
    return false;
}

} // namespace

// Frame 1 gives 5, 197, 37 and frame 50 gives 250, 50, 58. Red wraps from frame 52 on, where 260
// becomes 4.
void SampleMovieColour(int32_t k, uint8_t rgb[3])
{
    rgb[0] = static_cast<uint8_t>(k * 5);
    rgb[1] = static_cast<uint8_t>(200 - k * 3);
    rgb[2] = static_cast<uint8_t>((k * 37) & 0x7F);
}

std::vector<uint8_t> SampleMovieFrame(int32_t k)
{
    std::vector<uint8_t> frame(static_cast<size_t>(kSampleMovieWidth) * kSampleMovieHeight * 4);
    uint8_t rgb[3];
    SampleMovieColour(k, rgb);
    for (size_t i = 0; i < frame.size(); i += 4)
    {
        frame[i] = rgb[2];
        frame[i + 1] = rgb[1];
        frame[i + 2] = rgb[0];
        frame[i + 3] = 0xFF;
    }
    // The frame's number, two digits, in the middle.
    DrawDigit(frame, (k / 10) % 10, 18, 14);
    // The digits fill columns 18 to 29 and 34 to 45, which leaves 18 columns free on either side.
    // Frame 100 would read 00.
    DrawDigit(frame, k % 10, 34, 14);
    return frame;
}

// The bands repeat every 12 frames, since the grey changes with every 6 steps of x + y + k. The
// title band, line and panel replace them and stay still.
std::vector<uint8_t> BackgroundMovieFrame(int32_t k)
{
    std::vector<uint8_t> frame(static_cast<size_t>(kSampleMovieWidth) * kSampleMovieHeight * 4);
    for (int32_t y = 0; y < kSampleMovieHeight; ++y)
    {
        for (int32_t x = 0; x < kSampleMovieWidth; ++x)
        {
            // Shown at 16 times its size behind a 1024 x 768 page: the menus' dark title band
            // with a light line under it and the buttons' panel on the left, over bands that
            // move a pixel a frame.
            uint8_t grey = ((x + y + k) / 6) % 2 == 0 ? 48 : 64;
            if (y < 6)
                grey = 24;
            else if (y == 6)
                grey = 200;
            else if (x >= 4 && x < 24 && y >= 10 && y < 40)
                grey = 80;
            uint8_t* pixel = frame.data() + (static_cast<size_t>(y) * kSampleMovieWidth + x) * 4;
            pixel[0] = pixel[1] = pixel[2] = grey;
            pixel[3] = 0xFF;
        }
    }
    return frame;
}

std::vector<int16_t> SampleMovieSound(int32_t frames)
{
    // 11025 / 25 is exactly 441 samples a picture, so 50 frames give 22050 samples, or two
    // seconds. Rates that do not divide evenly would leave the sound short.
    const int32_t count = kSampleMovieSoundRate / kSampleMovieRate * frames;
    std::vector<int16_t> samples(count);
    for (int32_t i = 0; i < count; ++i)
    {
        const double phase = 2.0 * std::numbers::pi * kSampleMovieToneHz * i / kSampleMovieSoundRate;
        samples[i] = static_cast<int16_t>(std::lround(kSampleMovieTonePeak * std::sin(phase)));
    }
    return samples;
}

bool WriteSampleMovie(const std::string& path, std::string* error, int32_t frames, const SampleMovieLook& look)
{
    Writer writer;
    // The format is given by name, because the movies' ".bik" file names do not stand for
    // Matroska.
    if (avformat_alloc_output_context2(&writer.format, nullptr, "matroska", path.c_str()) < 0 ||
        writer.format == nullptr)
        return Fail(error, "no Matroska writer");
    const AVCodec* pictureEncoder = avcodec_find_encoder(AV_CODEC_ID_FFV1);
    const AVCodec* soundEncoder = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    if (pictureEncoder == nullptr || soundEncoder == nullptr)
        return Fail(error, "no FFV1 or PCM encoder");
    writer.packet = av_packet_alloc();
    if (writer.packet == nullptr || !writer.Add(writer.picture, pictureEncoder) ||
        !writer.Add(writer.sound, soundEncoder))
        return Fail(error, "out of memory");
    AVCodecContext* picture = writer.picture.codec;
    picture->width = kSampleMovieWidth;
    picture->height = kSampleMovieHeight;
    picture->pix_fmt = AV_PIX_FMT_BGR0;
    picture->time_base = AVRational{1, kSampleMovieRate};
    picture->framerate = AVRational{kSampleMovieRate, 1};
    picture->gop_size = 1;
    AVCodecContext* sound = writer.sound.codec;
    sound->sample_fmt = AV_SAMPLE_FMT_S16;
    sound->sample_rate = kSampleMovieSoundRate;
    sound->time_base = AVRational{1, kSampleMovieSoundRate};
    av_channel_layout_default(&sound->ch_layout, 1);
    if (!writer.Open(writer.picture, pictureEncoder) || !writer.Open(writer.sound, soundEncoder))
        return Fail(error, "the FFV1 or PCM encoder cannot be opened");
    writer.picture.stream->avg_frame_rate = picture->framerate;
    // The file is opened only after both encoders, so a failure up to here leaves a file already
    // at this path untouched.
    if (avio_open(&writer.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
        return Fail(error, "cannot write " + path);
    if (avformat_write_header(writer.format, nullptr) < 0)
        return Fail(error, "cannot write the movie's header");
    AVFrame* frame = writer.picture.frame;
    frame->format = AV_PIX_FMT_BGR0;
    frame->width = kSampleMovieWidth;
    frame->height = kSampleMovieHeight;
    // Each picture's share of the sound goes in one block after it.
    constexpr int32_t kSoundPerFrame = kSampleMovieSoundRate / kSampleMovieRate;
    AVFrame* block = writer.sound.frame;
    block->format = AV_SAMPLE_FMT_S16;
    block->sample_rate = kSampleMovieSoundRate;
    block->nb_samples = kSoundPerFrame;
    if (av_frame_get_buffer(frame, 0) < 0 || av_channel_layout_copy(&block->ch_layout, &sound->ch_layout) < 0 ||
        av_frame_get_buffer(block, 0) < 0)
        return Fail(error, "out of memory");
    std::vector<int16_t> samples = SampleMovieSound(frames);
    if (!look.tone)
        std::fill(samples.begin(), samples.end(), int16_t{0});
    for (int32_t k = 1; k <= frames; ++k)
    {
        // The encoder may still hold the buffers of the last round; this gives the frame fresh
        // ones in that case, so that a picture in use is not overwritten.
        if (av_frame_make_writable(frame) < 0 || av_frame_make_writable(block) < 0)
            return Fail(error, "out of memory");
        const std::vector<uint8_t> pixels = look.frameAt(k);
        for (int32_t row = 0; row < kSampleMovieHeight; ++row)
        {
            // Copied row by row, because FFmpeg may pad its rows beyond the 256 bytes of a picture
            // row.
            std::memcpy(frame->data[0] + static_cast<ptrdiff_t>(row) * frame->linesize[0],
                        pixels.data() + static_cast<size_t>(row) * kSampleMovieWidth * 4,
                        static_cast<size_t>(kSampleMovieWidth) * 4);
        }
        frame->pts = k - 1;
        std::memcpy(block->data[0], samples.data() + static_cast<size_t>(k - 1) * kSoundPerFrame,
                    kSoundPerFrame * sizeof(int16_t));
        // Each track counts in its own time base: for k = 3 the picture's time is 2 / 25 s and the
        // sound's 882 / 11025 s, both 80 ms.
        block->pts = static_cast<int64_t>(k - 1) * kSoundPerFrame;
        if (!writer.Send(writer.picture, frame) || !writer.Send(writer.sound, block))
            return Fail(error, "cannot encode frame " + std::to_string(k));
    }
    // The null frames bring out packets the encoders still hold, which must be in the file before
    // the trailer ends it.
    if (!writer.Send(writer.picture, nullptr) || !writer.Send(writer.sound, nullptr) ||
        av_write_trailer(writer.format) < 0)
        return Fail(error, "cannot finish the movie");
    return true;
}

} // namespace moviegen
