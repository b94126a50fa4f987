/*
 * Stands in for a sound device by keeping books: the calls that drive it are appended to a log and
 * then applied to maps keyed by handle, so a test can check both the sequence and the resulting
 * state. Buffers, samples and streams draw from one handle counter, so a number never stands for
 * two things. No time passes here; a playing voice changes state only through a call. One mutex
 * guards the log and the maps, and the queries return copies made under it, so a streaming thread
 * can go on queuing while a test looks.
 */
#include "platform/AudioRecorder.h"

namespace qorv
{

// The caller must already hold mMutex: the lock is not recursive, so taking it here would
// deadlock. Integers travel as floats, which are exact up to 16777216; a larger byte count may be
// rounded in the log.
void AudioRecorder::Record(const char* name, AudioHandle handle, float a, float b)
{
    if (mRecording)
        mCalls.push_back({name, handle, a, b});
}

// The pointer leads into the map, so it may be used only while the caller holds mMutex and the
// sample has not been erased.
RecordedSample* AudioRecorder::FindSample(AudioHandle sample)
{
    auto found = mSamples.find(sample);
    return found != mSamples.end() ? &found->second : nullptr;
}

// Affects only blocks queued from now on. Turning the hold off leaves blocks already pending as
// they are until ReleaseStreamBlocks.
void AudioRecorder::SetStreamsHeld(bool held)
{
    std::lock_guard lock(mMutex);
    mStreamsHeld = held;
}

// Drops all pending blocks at once; the running totals of blocks and bytes stay.
void AudioRecorder::ReleaseStreamBlocks(AudioHandle stream)
{
    std::lock_guard lock(mMutex);
    auto found = mStreams.find(stream);
    if (found != mStreams.end())
        found->second.pending = 0;
}

// Not logged, because it plays the device's part and is not a call from the sound layer.
void AudioRecorder::FinishSample(AudioHandle sample)
{
    std::lock_guard lock(mMutex);
    if (RecordedSample* s = FindSample(sample))
        s->status = AUDIO_SAMPLE_DONE;
}

std::vector<AudioCall> AudioRecorder::Calls() const
{
    std::lock_guard lock(mMutex);
    return mCalls;
}

int32_t AudioRecorder::CountCalls(const std::string& name) const
{
    std::lock_guard lock(mMutex);
    int32_t count = 0;
    for (const AudioCall& call : mCalls)
        count += call.name == name ? 1 : 0;
    return count;
}

// Empties the log only. Samples, streams, buffers and the handle counter stay, so a test can set
// things up, clear, and then count just the calls of interest.
void AudioRecorder::ClearCalls()
{
    std::lock_guard lock(mMutex);
    mCalls.clear();
}

RecordedSample AudioRecorder::Sample(AudioHandle sample) const
{
    std::lock_guard lock(mMutex);
    auto found = mSamples.find(sample);
    return found != mSamples.end() ? found->second : RecordedSample{};
}

std::vector<uint8_t> AudioRecorder::StreamData(AudioHandle stream) const
{
    std::lock_guard lock(mMutex);
    auto found = mStreamData.find(stream);
    return found != mStreamData.end() ? found->second : std::vector<uint8_t>{};
}

RecordedStream AudioRecorder::Stream(AudioHandle stream) const
{
    std::lock_guard lock(mMutex);
    auto found = mStreams.find(stream);
    return found != mStreams.end() ? found->second : RecordedStream{};
}

AudioPcm AudioRecorder::Buffer(AudioHandle buffer) const
{
    std::lock_guard lock(mMutex);
    auto found = mBuffers.find(buffer);
    return found != mBuffers.end() ? found->second : AudioPcm{};
}

// 0 means that no driver is open.
int32_t AudioRecorder::DriverRate() const
{
    std::lock_guard lock(mMutex);
    return mDriverRate;
}

// Counts the samples allocated and not yet released, so a value above 0 after a cleanup points to
// a leaked voice. The two counts below work the same way.
int32_t AudioRecorder::LiveSamples() const
{
    std::lock_guard lock(mMutex);
    return static_cast<int32_t>(mSamples.size());
}

int32_t AudioRecorder::LiveBuffers() const
{
    std::lock_guard lock(mMutex);
    return static_cast<int32_t>(mBuffers.size());
}

int32_t AudioRecorder::LiveStreams() const
{
    std::lock_guard lock(mMutex);
    return static_cast<int32_t>(mStreams.size());
}

bool AudioRecorder::OpenDriver(int32_t rate)
{
    std::lock_guard lock(mMutex);
    // Logged before the refusal, so a failed attempt can be counted too.
    Record("OpenDriver", 0, static_cast<float>(rate));
    if (mRefuseDriver)
    {
        mError = "the recorder was told to refuse the driver";
        return false;
    }
    mDriverRate = rate;
    return true;
}

// The log and the handle counter survive: a handle from before the close never matches anything
// created after it.
void AudioRecorder::CloseDriver()
{
    std::lock_guard lock(mMutex);
    Record("CloseDriver", 0);
    mSamples.clear();
    mStreams.clear();
    mStreamData.clear();
    mBuffers.clear();
    mDriverRate = 0;
}

AudioHandle AudioRecorder::CreateBuffer(const AudioPcm& pcm)
{
    std::lock_guard lock(mMutex);
    // The counter starts at 1, which leaves 0 free to mean no handle.
    const AudioHandle handle = mNextHandle++;
    // The data is not kept: only its description.
    AudioPcm kept = pcm;
    // The caller may free its memory after this call, so keeping the pointer could leave it
    // dangling.
    kept.data = nullptr;
    mBuffers[handle] = kept;
    Record("CreateBuffer", handle, static_cast<float>(pcm.bytes), static_cast<float>(pcm.rate));
    return handle;
}

// A sample that was given this buffer keeps the handle number in its record.
void AudioRecorder::DeleteBuffer(AudioHandle buffer)
{
    std::lock_guard lock(mMutex);
    mBuffers.erase(buffer);
    Record("DeleteBuffer", buffer);
}

AudioHandle AudioRecorder::AllocateSample()
{
    std::lock_guard lock(mMutex);
    const AudioHandle handle = mNextHandle++;
    mSamples[handle] = RecordedSample{};
    Record("AllocateSample", handle);
    return handle;
}

void AudioRecorder::ReleaseSample(AudioHandle sample)
{
    std::lock_guard lock(mMutex);
    mSamples.erase(sample);
    Record("ReleaseSample", sample);
}

// Everything goes back to the defaults, including the count of starts, which therefore counts from
// the latest init.
void AudioRecorder::InitSample(AudioHandle sample)
{
    std::lock_guard lock(mMutex);
    Record("InitSample", sample);
    if (RecordedSample* s = FindSample(sample))
        *s = RecordedSample{};
}

void AudioRecorder::SetSampleBuffer(AudioHandle sample, AudioHandle buffer)
{
    std::lock_guard lock(mMutex);
    Record("SetSampleBuffer", sample, static_cast<float>(buffer));
    if (RecordedSample* s = FindSample(sample))
        s->buffer = buffer;
}

void AudioRecorder::SetSampleLoopCount(AudioHandle sample, int32_t count)
{
    std::lock_guard lock(mMutex);
    Record("SetSampleLoopCount", sample, static_cast<float>(count));
    if (RecordedSample* s = FindSample(sample))
        s->loopCount = count;
}

void AudioRecorder::SetSampleVolumeLevels(AudioHandle sample, float left, float right)
{
    std::lock_guard lock(mMutex);
    Record("SetSampleVolumeLevels", sample, left, right);
    if (RecordedSample* s = FindSample(sample))
    {
        s->left = left;
        s->right = right;
    }
}

void AudioRecorder::SetSamplePlaybackRate(AudioHandle sample, int32_t rate)
{
    std::lock_guard lock(mMutex);
    Record("SetSamplePlaybackRate", sample, static_cast<float>(rate));
    if (RecordedSample* s = FindSample(sample))
        s->rate = rate;
}

// Matters for a following ResumeSample; StartSample sets the position back to 0.
void AudioRecorder::SetSamplePosition(AudioHandle sample, int32_t offset)
{
    std::lock_guard lock(mMutex);
    Record("SetSamplePosition", sample, static_cast<float>(offset));
    if (RecordedSample* s = FindSample(sample))
        s->position = offset;
}

void AudioRecorder::StartSample(AudioHandle sample)
{
    std::lock_guard lock(mMutex);
    Record("StartSample", sample);
    if (RecordedSample* s = FindSample(sample))
    {
        s->position = 0;
        s->status = AUDIO_SAMPLE_PLAYING;
        // Starting a voice that is already playing counts as another start.
        ++s->starts;
    }
}

void AudioRecorder::StopSample(AudioHandle sample)
{
    std::lock_guard lock(mMutex);
    Record("StopSample", sample);
    RecordedSample* s = FindSample(sample);
    // Only a playing voice can be paused. A finished one stays done, so that a later resume counts
    // as a new start.
    if (s != nullptr && s->status == AUDIO_SAMPLE_PLAYING)
        s->status = AUDIO_SAMPLE_STOPPED;
}

void AudioRecorder::ResumeSample(AudioHandle sample)
{
    std::lock_guard lock(mMutex);
    Record("ResumeSample", sample);
    if (RecordedSample* s = FindSample(sample))
    {
        // Going on from a pause is not a new start, but resuming from any other state is: start,
        // stop, resume leaves starts at 1, while start, end, resume makes it 2.
        if (s->status != AUDIO_SAMPLE_STOPPED)
            ++s->starts;
        s->status = AUDIO_SAMPLE_PLAYING;
    }
}

// Unlike StopSample, this sets the status from any state, so a paused voice becomes done as well.
void AudioRecorder::EndSample(AudioHandle sample)
{
    std::lock_guard lock(mMutex);
    Record("EndSample", sample);
    if (RecordedSample* s = FindSample(sample))
        s->status = AUDIO_SAMPLE_DONE;
}

int32_t AudioRecorder::SampleStatus(AudioHandle sample)
{
    std::lock_guard lock(mMutex);
    RecordedSample* s = FindSample(sample);
    // An unknown or released handle reads as done, so a loop waiting for the voice to end does not
    // hang. The query is not logged, and polling adds nothing to the call counts.
    return s != nullptr ? s->status : AUDIO_SAMPLE_DONE;
}

void AudioRecorder::SetSampleFilter(AudioHandle sample, int32_t filter, float value)
{
    std::lock_guard lock(mMutex);
    Record("SetSampleFilter", sample, static_cast<float>(filter), value);
    if (RecordedSample* s = FindSample(sample))
    {
        s->filter = filter;
        s->filterValue = value;
    }
}

AudioHandle AudioRecorder::OpenStream(int32_t channels, int32_t bits, int32_t rate)
{
    std::lock_guard lock(mMutex);
    const AudioHandle handle = mNextHandle++;
    RecordedStream stream;
    stream.channels = channels;
    stream.bits = bits;
    stream.rate = rate;
    mStreams[handle] = stream;
    // Channels and bits share one value: 16-bit stereo is logged as 216 and 8-bit mono as 108.
    Record("OpenStream", handle, static_cast<float>(channels * 100 + bits), static_cast<float>(rate));
    return handle;
}

// The queued bytes go with the stream, so a test must fetch StreamData before the close.
void AudioRecorder::CloseStream(AudioHandle stream)
{
    std::lock_guard lock(mMutex);
    mStreams.erase(stream);
    mStreamData.erase(stream);
    Record("CloseStream", stream);
}

bool AudioRecorder::QueueStreamData(AudioHandle stream, const void* data, int32_t bytes)
{
    std::lock_guard lock(mMutex);
    // Logged before the checks, so the log also counts refused blocks, which the stream's own
    // totals leave out.
    Record("QueueStreamData", stream, static_cast<float>(bytes));
    auto found = mStreams.find(stream);
    if (found == mStreams.end() || bytes <= 0)
        return false;
    // With recording off, or with null data, the block still counts in the totals below; only its
    // contents are not kept.
    if (mRecording && data != nullptr)
    {
        const auto* first = static_cast<const uint8_t*>(data);
        std::vector<uint8_t>& kept = mStreamData[stream];
        kept.insert(kept.end(), first, first + bytes);
    }
    ++found->second.blocks;
    found->second.bytes += bytes;
    // Blocks become pending whether or not the stream is started or paused.
    if (mStreamsHeld)
        ++found->second.pending;
    return true;
}

int32_t AudioRecorder::StreamPendingBlocks(AudioHandle stream)
{
    std::lock_guard lock(mMutex);
    auto found = mStreams.find(stream);
    return found != mStreams.end() ? found->second.pending : 0;
}

void AudioRecorder::StartStream(AudioHandle stream)
{
    std::lock_guard lock(mMutex);
    Record("StartStream", stream);
    auto found = mStreams.find(stream);
    // Nothing sets this back to false; pausing has a flag of its own.
    if (found != mStreams.end())
        found->second.started = true;
}

void AudioRecorder::PauseStream(AudioHandle stream, bool pause)
{
    std::lock_guard lock(mMutex);
    Record("PauseStream", stream, pause ? 1.0f : 0.0f);
    auto found = mStreams.find(stream);
    if (found != mStreams.end())
        found->second.paused = pause;
}

void AudioRecorder::SetStreamVolumeLevels(AudioHandle stream, float left, float right)
{
    // The levels are kept as given, without clamping, so a test sees exactly what was asked for.
    std::lock_guard lock(mMutex);
    Record("SetStreamVolumeLevels", stream, left, right);
    auto found = mStreams.find(stream);
    if (found != mStreams.end())
    {
        found->second.left = left;
        found->second.right = right;
    }
}

} // namespace qorv
