// An audio output without a device that records every call with its values and keeps each
// voice's and stream's state, for tests. A started voice plays until FinishSample says it has
// reached its end; stream blocks count as played once queued unless streams are held.
#pragma once

#include "platform/AudioOutput.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace qorv
{

struct AudioCall
{
    std::string name;
    AudioHandle handle = 0;
    float a = 0.0f;
    float b = 0.0f;
};

struct RecordedSample
{
    AudioHandle buffer = 0;
    int32_t loopCount = 1;
    float left = 0.0f;
    float right = 0.0f;
    int32_t rate = 0;
    int32_t position = 0;
    int32_t status = AUDIO_SAMPLE_DONE;
    int32_t filter = AUDIO_FILTER_NONE;
    float filterValue = 0.0f;
    int32_t starts = 0;
};

struct RecordedStream
{
    int32_t channels = 0;
    int32_t bits = 0;
    int32_t rate = 0;
    int32_t blocks = 0;
    int32_t pending = 0;
    int64_t bytes = 0;
    bool started = false;
    bool paused = false;
    float left = 0.0f;
    float right = 0.0f;
};

class AudioRecorder : public AudioOutput
{
public:
    // A recorder whose driver refuses to open, as a machine without a device.
    void SetRefuseDriver(bool refuse) { mRefuseDriver = refuse; }
    // Without recording the calls are not kept; the state still is (benchmarks).
    void SetRecording(bool record) { mRecording = record; }
    // Held streams keep their blocks pending until ReleaseStreamBlocks.
    void SetStreamsHeld(bool held);
    void ReleaseStreamBlocks(AudioHandle stream);
    // The voice reaches the end of its data.
    void FinishSample(AudioHandle sample);

    std::vector<AudioCall> Calls() const;
    int32_t CountCalls(const std::string& name) const;
    void ClearCalls();
    // Copies of the state; a default record for an unknown handle.
    RecordedSample Sample(AudioHandle sample) const;
    RecordedStream Stream(AudioHandle stream) const;
    AudioPcm Buffer(AudioHandle buffer) const;
    // The bytes queued on an open stream while recording, in order.
    std::vector<uint8_t> StreamData(AudioHandle stream) const;
    int32_t DriverRate() const;
    int32_t LiveSamples() const;
    int32_t LiveBuffers() const;
    int32_t LiveStreams() const;

    bool OpenDriver(int32_t rate) override;
    void CloseDriver() override;
    const std::string& LastError() const override { return mError; }
    AudioHandle CreateBuffer(const AudioPcm& pcm) override;
    void DeleteBuffer(AudioHandle buffer) override;
    AudioHandle AllocateSample() override;
    void ReleaseSample(AudioHandle sample) override;
    void InitSample(AudioHandle sample) override;
    void SetSampleBuffer(AudioHandle sample, AudioHandle buffer) override;
    void SetSampleLoopCount(AudioHandle sample, int32_t count) override;
    void SetSampleVolumeLevels(AudioHandle sample, float left, float right) override;
    void SetSamplePlaybackRate(AudioHandle sample, int32_t rate) override;
    void SetSamplePosition(AudioHandle sample, int32_t offset) override;
    void StartSample(AudioHandle sample) override;
    void StopSample(AudioHandle sample) override;
    void ResumeSample(AudioHandle sample) override;
    void EndSample(AudioHandle sample) override;
    int32_t SampleStatus(AudioHandle sample) override;
    void SetSampleFilter(AudioHandle sample, int32_t filter, float value) override;
    AudioHandle OpenStream(int32_t channels, int32_t bits, int32_t rate) override;
    void CloseStream(AudioHandle stream) override;
    bool QueueStreamData(AudioHandle stream, const void* data, int32_t bytes) override;
    int32_t StreamPendingBlocks(AudioHandle stream) override;
    void StartStream(AudioHandle stream) override;
    void PauseStream(AudioHandle stream, bool pause) override;
    void SetStreamVolumeLevels(AudioHandle stream, float left, float right) override;

private:
    void Record(const char* name, AudioHandle handle, float a = 0.0f, float b = 0.0f);
    RecordedSample* FindSample(AudioHandle sample);

    mutable std::mutex mMutex;
    std::vector<AudioCall> mCalls;
    std::map<AudioHandle, RecordedSample> mSamples;
    std::map<AudioHandle, RecordedStream> mStreams;
    std::map<AudioHandle, AudioPcm> mBuffers;
    std::map<AudioHandle, std::vector<uint8_t>> mStreamData;
    AudioHandle mNextHandle = 1;
    int32_t mDriverRate = 0;
    bool mRefuseDriver = false;
    bool mStreamsHeld = false;
    bool mRecording = true;
    std::string mError;
};

} // namespace qorv
