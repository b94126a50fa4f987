#include "tools/moviegen/SampleMovie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstring>
#include <memory>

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

void DrawDigit(std::vector<uint8_t>& frame, int32_t digit, int32_t left, int32_t top)
{
    for (int32_t row = 0; row < 5; ++row)
    {
        for (int32_t column = 0; column < 3; ++column)
        {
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

struct Writer
{
    ~Writer()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format != nullptr && format->pb != nullptr)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }
    // Sends frame (null: the end) and writes every packet the encoder gives back.
    bool Send(const AVFrame* input)
    {
        if (avcodec_send_frame(codec, input) < 0)
            return false;
        for (;;)
        {
            const int result = avcodec_receive_packet(codec, packet);
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return true;
            if (result < 0)
                return false;
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0)
                return false;
        }
    }

    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
};

bool Fail(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
    return false;
}

} // namespace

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
    DrawDigit(frame, k % 10, 34, 14);
    return frame;
}

bool WriteSampleMovie(const std::string& path, std::string* error)
{
    Writer writer;
    if (avformat_alloc_output_context2(&writer.format, nullptr, "matroska", path.c_str()) < 0 ||
        writer.format == nullptr)
        return Fail(error, "no Matroska writer");
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_FFV1);
    if (encoder == nullptr)
        return Fail(error, "no FFV1 encoder");
    writer.stream = avformat_new_stream(writer.format, nullptr);
    writer.codec = avcodec_alloc_context3(encoder);
    writer.frame = av_frame_alloc();
    writer.packet = av_packet_alloc();
    if (writer.stream == nullptr || writer.codec == nullptr || writer.frame == nullptr || writer.packet == nullptr)
        return Fail(error, "out of memory");
    writer.codec->width = kSampleMovieWidth;
    writer.codec->height = kSampleMovieHeight;
    writer.codec->pix_fmt = AV_PIX_FMT_BGR0;
    writer.codec->time_base = AVRational{1, kSampleMovieRate};
    writer.codec->framerate = AVRational{kSampleMovieRate, 1};
    writer.codec->gop_size = 1;
    if ((writer.format->oformat->flags & AVFMT_GLOBALHEADER) != 0)
        writer.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(writer.codec, encoder, nullptr) < 0 ||
        avcodec_parameters_from_context(writer.stream->codecpar, writer.codec) < 0)
        return Fail(error, "the FFV1 encoder cannot be opened");
    writer.stream->time_base = writer.codec->time_base;
    writer.stream->avg_frame_rate = writer.codec->framerate;
    if (avio_open(&writer.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
        return Fail(error, "cannot write " + path);
    if (avformat_write_header(writer.format, nullptr) < 0)
        return Fail(error, "cannot write the movie's header");
    writer.frame->format = AV_PIX_FMT_BGR0;
    writer.frame->width = kSampleMovieWidth;
    writer.frame->height = kSampleMovieHeight;
    if (av_frame_get_buffer(writer.frame, 0) < 0)
        return Fail(error, "out of memory");
    for (int32_t k = 1; k <= kSampleMovieFrames; ++k)
    {
        if (av_frame_make_writable(writer.frame) < 0)
            return Fail(error, "out of memory");
        const std::vector<uint8_t> pixels = SampleMovieFrame(k);
        for (int32_t row = 0; row < kSampleMovieHeight; ++row)
        {
            std::memcpy(writer.frame->data[0] + static_cast<ptrdiff_t>(row) * writer.frame->linesize[0],
                        pixels.data() + static_cast<size_t>(row) * kSampleMovieWidth * 4,
                        static_cast<size_t>(kSampleMovieWidth) * 4);
        }
        writer.frame->pts = k - 1;
        if (!writer.Send(writer.frame))
            return Fail(error, "cannot encode frame " + std::to_string(k));
    }
    if (!writer.Send(nullptr) || av_write_trailer(writer.format) < 0)
        return Fail(error, "cannot finish the movie");
    return true;
}

} // namespace moviegen
