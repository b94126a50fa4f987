// FFmpeg's libraries, opened on the first movie instead of at the program's start: linked to
// the program they bring some 130 libraries with them, whose loading alone cost the start
// more than everything else up to the first frame. The calls the movie decoder makes are taken
// from the opened libraries once and kept for the process's life.
#pragma once

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform
{

// Each call with the library (0 avutil, 1 avcodec, 2 avformat, 3 swscale, 4 swresample) that
// exports it.
#define CHICANE_FFMPEG_CALLS(CALL)                                                                                     \
    CALL(0, av_log_set_level)                                                                                          \
    CALL(0, av_malloc)                                                                                                 \
    CALL(0, av_free)                                                                                                   \
    CALL(0, av_freep)                                                                                                  \
    CALL(0, av_frame_alloc)                                                                                            \
    CALL(0, av_frame_free)                                                                                             \
    CALL(0, av_frame_unref)                                                                                            \
    CALL(0, av_channel_layout_default)                                                                                 \
    CALL(0, av_channel_layout_copy)                                                                                    \
    CALL(0, av_channel_layout_uninit)                                                                                  \
    CALL(1, avcodec_alloc_context3)                                                                                    \
    CALL(1, avcodec_parameters_to_context)                                                                             \
    CALL(1, avcodec_open2)                                                                                             \
    CALL(1, avcodec_free_context)                                                                                      \
    CALL(1, avcodec_send_packet)                                                                                       \
    CALL(1, avcodec_receive_frame)                                                                                     \
    CALL(1, av_packet_alloc)                                                                                           \
    CALL(1, av_packet_free)                                                                                            \
    CALL(1, av_packet_unref)                                                                                           \
    CALL(2, avformat_alloc_context)                                                                                    \
    CALL(2, avformat_open_input)                                                                                       \
    CALL(2, avformat_find_stream_info)                                                                                 \
    CALL(2, avformat_close_input)                                                                                      \
    CALL(2, av_find_best_stream)                                                                                       \
    CALL(2, av_read_frame)                                                                                             \
    CALL(2, avio_alloc_context)                                                                                        \
    CALL(2, avio_context_free)                                                                                         \
    CALL(3, sws_getCachedContext)                                                                                      \
    CALL(3, sws_scale)                                                                                                 \
    CALL(3, sws_freeContext)                                                                                           \
    CALL(4, swr_alloc_set_opts2)                                                                                       \
    CALL(4, swr_init)                                                                                                  \
    CALL(4, swr_free)                                                                                                  \
    CALL(4, swr_get_out_samples)                                                                                       \
    CALL(4, swr_convert)

struct FfmpegCalls
{
#define CHICANE_FFMPEG_POINTER(library, name) decltype(&::name) name = nullptr;
    CHICANE_FFMPEG_CALLS(CHICANE_FFMPEG_POINTER)
#undef CHICANE_FFMPEG_POINTER
};

// The calls, after opening the libraries on the first use; null when a library or a call is
// missing (then every later use is null too, without trying again).
const FfmpegCalls* OpenFfmpeg();
// The calls when an earlier OpenFfmpeg opened the libraries; null otherwise (never opens them).
const FfmpegCalls* LoadedFfmpeg();

} // namespace platform
