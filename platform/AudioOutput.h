// The audio output under the sound layer: a driver opened at one rate, voices (samples) that
// play a buffer at two channel levels and a playback rate, and streams that play the PCM
// blocks queued on them. Handles are positive; 0 stands for none, and every call on handle 0
// or an unknown handle does nothing. Implementations guard themselves, so the streaming
// thread may queue blocks while the main thread drives the voices.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qorv
{

// Sample states, as the sound layer reads them.
enum AudioSampleStatus : int32_t
{
    AUDIO_SAMPLE_DONE = 2,
    AUDIO_SAMPLE_PLAYING = 4,
    AUDIO_SAMPLE_STOPPED = 8,
};

// Voice filters: low pass and high pass (cut-off in Hz), nothing, reverb (time in seconds).
enum AudioFilter : int32_t
{
    AUDIO_FILTER_NONE = -1,
    AUDIO_FILTER_LOWPASS = 0,
    AUDIO_FILTER_HIGHPASS = 1,
    AUDIO_FILTER_INTERPOLATOR = 2,
    AUDIO_FILTER_REVERB = 3,
};

// Interleaved PCM: 8-bit unsigned or 16-bit signed little-endian, one or two channels.
struct AudioPcm
{
    const void* data = nullptr;
    int32_t bytes = 0;
    int32_t channels = 1;
    int32_t bits = 16;
    int32_t rate = 22050;
};

using AudioHandle = int32_t;

class AudioOutput
{
public:
    virtual ~AudioOutput() = default;

    // 16-bit stereo output at rate; false, with the reason in LastError, when no device opens.
    virtual bool OpenDriver(int32_t rate) = 0;
    // Frees every buffer, voice and stream.
    virtual void CloseDriver() = 0;
    virtual const std::string& LastError() const = 0;

    virtual AudioHandle CreateBuffer(const AudioPcm& pcm) = 0;
    virtual void DeleteBuffer(AudioHandle buffer) = 0;

    virtual AudioHandle AllocateSample() = 0;
    virtual void ReleaseSample(AudioHandle sample) = 0;
    // Stops the voice, detaches its buffer and clears its filter: status done.
    virtual void InitSample(AudioHandle sample) = 0;
    virtual void SetSampleBuffer(AudioHandle sample, AudioHandle buffer) = 0;
    // 0 loops until stopped, 1 plays once.
    virtual void SetSampleLoopCount(AudioHandle sample, int32_t count) = 0;
    virtual void SetSampleVolumeLevels(AudioHandle sample, float left, float right) = 0;
    // Samples per second of the buffer's data played per second.
    virtual void SetSamplePlaybackRate(AudioHandle sample, int32_t rate) = 0;
    // Byte offset into the buffer's data at which the next resume plays.
    virtual void SetSamplePosition(AudioHandle sample, int32_t offset) = 0;
    // Plays from the beginning.
    virtual void StartSample(AudioHandle sample) = 0;
    // Pauses.
    virtual void StopSample(AudioHandle sample) = 0;
    // Plays on from where the voice stands.
    virtual void ResumeSample(AudioHandle sample) = 0;
    // Ends the voice's playing: status done.
    virtual void EndSample(AudioHandle sample) = 0;
    virtual int32_t SampleStatus(AudioHandle sample) = 0;
    // AUDIO_FILTER_NONE clears the filter.
    virtual void SetSampleFilter(AudioHandle sample, int32_t filter, float value) = 0;

    // A stream of PCM blocks of one format, playing as soon as blocks are queued and started.
    virtual AudioHandle OpenStream(int32_t channels, int32_t bits, int32_t rate) = 0;
    virtual void CloseStream(AudioHandle stream) = 0;
    virtual bool QueueStreamData(AudioHandle stream, const void* data, int32_t bytes) = 0;
    // Blocks queued and not yet played to their end.
    virtual int32_t StreamPendingBlocks(AudioHandle stream) = 0;
    virtual void StartStream(AudioHandle stream) = 0;
    virtual void PauseStream(AudioHandle stream, bool pause) = 0;
    virtual void SetStreamVolumeLevels(AudioHandle stream, float left, float right) = 0;
};

// The settings key (platform/Settings.h) whose value "1" opens the sound device in a headless
// run; without it a headless run is silent.
inline constexpr const char* kHeadlessSoundSetting = "HeadlessSound";

// The output on the machine's default sound device (OpenAL Soft).
std::unique_ptr<AudioOutput> CreateDeviceAudioOutput();

} // namespace qorv
