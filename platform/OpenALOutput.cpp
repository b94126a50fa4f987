// The audio output over OpenAL Soft. The sound layer computes distance, pan and Doppler
// itself, so the context has no distance model and no Doppler. A voice is a pair of sources
// with direct channels, one playing its buffer's left channel to the left speaker and one its
// right channel to the right, so the voice's left and right levels reach the output exactly
// as computed; both sources start, pause and stop together. A stream is one direct-channel
// source with a queue of blocks. OpenAL Soft is loaded when the first device opens, and not at
// all in a headless run unless the settings ask for its sound.
#include "platform/AudioOutput.h"
#include "platform/OpenALLibrary.h"
#include "platform/Settings.h"
#include "platform/Window.h"

#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace qorv
{

namespace
{

// Blocks a stream keeps for reuse once played.
constexpr int32_t kOpenALStreamSpareBlocks = 8;

// Keeps the error output quiet while the sound libraries probe their back ends: on a machine
// without a sound device each back end tried (PulseAudio, ALSA, ...) writes its own complaint,
// and the one failure the game reports is OpenAL's. Nothing else of ours writes then: the
// sound system starts before the program's other threads.
class OpenALQuietErrorOutput
{
public:
    // Points descriptor 2 itself at /dev/null, which also silences libraries that bypass this
    // program's stderr stream.
    OpenALQuietErrorOutput()
    {
        // Text buffered before this point must still reach the real error output.
        std::fflush(stderr);
        const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (quiet < 0)
            return;
        // The duplicate is the way back to the real output. It fails when descriptor 2 is closed,
        // and then nothing is redirected.
        mSaved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (mSaved >= 0 && ::dup2(quiet, STDERR_FILENO) < 0)
        {
            ::close(mSaved);
            // -1 tells the destructor that there is nothing to restore.
            mSaved = -1;
        }
        ::close(quiet);
    }
    ~OpenALQuietErrorOutput()
    {
        if (mSaved < 0)
            return;
        // Flushed while still redirected, so that complaints left in the buffer do not appear
        // after the restore.
        std::fflush(stderr);
        ::dup2(mSaved, STDERR_FILENO);
        ::close(mSaved);
    }
    // A copy would restore and close the same saved descriptor a second time.
    OpenALQuietErrorOutput(const OpenALQuietErrorOutput&) = delete;
    OpenALQuietErrorOutput& operator=(const OpenALQuietErrorOutput&) = delete;

private:
    int mSaved = -1;
};

// One sound held as two stereo 16-bit OpenAL buffers: ids[0] has only the left side audible,
// ids[1] only the right.
struct OpenALBuffer
{
    ALuint ids[2] = {0, 0};
    int32_t rate = 22050;
    // Bytes per frame of the caller's data, not of the converted buffers; SetSamplePosition needs
    // it to read byte offsets.
    int32_t frameBytes = 2;
};

struct OpenALVoice
{
    // Index 0 is the left source and 1 the right, matching OpenALBuffer::ids.
    ALuint sources[2] = {0, 0};
    AudioHandle buffer = 0;
    // Made on the first low or high pass request and then kept for the voice's life; 0 until then.
    ALuint filter = 0;
    // The reverb, made on the voice's first reverb request: the effect and the slot both
    // sources send to.
    ALuint reverb = 0;
    ALuint reverbSlot = 0;
};

struct OpenALStream
{
    ALuint source = 0;
    int32_t channels = 1;
    int32_t bits = 16;
    int32_t rate = 22050;
    // Set by StartStream and never cleared, so QueueStreamData can tell a stream that ran dry from
    // one not yet started.
    bool started = false;
    bool paused = false;
    // Buffers already played and taken off the queue, ready to be filled again.
    std::vector<ALuint> spare;
};

// One sample of channel c of frame f, as a signed 16-bit value.
int16_t OpenALPcmValue(const AudioPcm& pcm, int32_t f, int32_t c)
{
    const auto* bytes = static_cast<const uint8_t*>(pcm.data);
    const int32_t index = f * pcm.channels + c;
    // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
    // 32512.
    if (pcm.bits == 8)
        return static_cast<int16_t>((static_cast<int32_t>(bytes[index]) - 128) * 256);
    // Little-endian: bytes 0x34 0x12 give 0x1234, and 0xFF 0xFF gives 65535, which the cast turns
    // into -1.
    return static_cast<int16_t>(bytes[index * 2] | (bytes[index * 2 + 1] << 8));
}

// Stereo 16-bit frames of the data: channel `keep` (0 left, 1 right, 2 both) in place, the
// other silent. A mono source feeds both sides.
std::vector<int16_t> OpenALStereoFrames(const AudioPcm& pcm, int32_t keep)
{
    const int32_t frameBytes = pcm.channels * (pcm.bits / 8);
    // A trailing partial frame is dropped: 5 bytes of 16-bit mono make 2 frames. Zero channels
    // give no frames instead of a division by zero.
    const int32_t frames = frameBytes > 0 ? pcm.bytes / frameBytes : 0;
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 0);
    for (int32_t f = 0; f < frames; ++f)
    {
        const int16_t left = OpenALPcmValue(pcm, f, 0);
        const int16_t right = pcm.channels == 2 ? OpenALPcmValue(pcm, f, 1) : left;
        if (keep != 1)
            out[static_cast<size_t>(f) * 2] = left;
        if (keep != 0)
            out[static_cast<size_t>(f) * 2 + 1] = right;
    }
    return out;
}

// Callers hold numeric handles, and the maps turn them into OpenAL objects. The public methods
// that touch OpenAL lock mMutex and then use private helpers, which expect the lock to be held. An
// unknown or released handle is ignored or answered with false, zero or AUDIO_SAMPLE_DONE.
// OpenDriver has to succeed before handles can be made, and CloseDriver invalidates all of them.
class OpenALOutput : public AudioOutput
{
public:
    ~OpenALOutput() override { CloseDriver(); }

    bool OpenDriver(int32_t rate) override
    {
        // Runs before the lock is taken, because CloseDriver locks the same non-recursive mutex.
        // Opening again therefore drops every buffer, voice and stream of the previous device.
        CloseDriver();
        std::lock_guard lock(mMutex);
        // A headless run (no window opened: no display, none that gave a window, a dedicated
        // server) stays silent unless the settings ask for sound; OpenAL's back end named in
        // the environment (ALSOFT_DRIVERS) alone does not.
        if (platform::RunsHeadless() && platform::ReadSetting(kHeadlessSoundSetting) != "1")
        {
            mError = "no window open, the game runs headless (\"" + std::string(kHeadlessSoundSetting) +
                     " = 1\" in the settings asks for sound)";
            return false;
        }
        std::string unloaded;
        if (mAl == nullptr && (mAl = OpenOpenAL(&unloaded)) == nullptr)
        {
            mError = "OpenAL Soft cannot be loaded (" + unloaded + ")";
            return false;
        }
        {
            // Lives only for this block, so error output is back as soon as the device open
            // returns.
            const OpenALQuietErrorOutput quiet;
            mDevice = mAl->alcOpenDevice(nullptr);
        }
        if (mDevice == nullptr)
        {
            mError = "no sound device could be opened";
            return false;
        }
        // Key and value pairs ended by a zero; the rate is a request that the device may answer
        // with another.
        const ALCint attributes[] = {ALC_FREQUENCY, rate, 0};
        mContext = mAl->alcCreateContext(mDevice, attributes);
        // The al calls act on the current context, so one that cannot be made current is as
        // useless as none.
        if (mContext == nullptr || mAl->alcMakeContextCurrent(mContext) == ALC_FALSE)
        {
            mError = "the sound device refused a context at " + std::to_string(rate) + " Hz";
            if (mContext != nullptr)
                mAl->alcDestroyContext(mContext);
            // The context goes before its device, and both pointers return to null so that
            // CloseDriver sees nothing open.
            mAl->alcCloseDevice(mDevice);
            mContext = nullptr;
            mDevice = nullptr;
            return false;
        }
        mAl->alDistanceModel(AL_NONE);
        mAl->alDopplerFactor(0.0f);
        // The answer concerns the current context, so it is asked only now; PlaceSource reads it
        // for each new source.
        mDirectChannels = mAl->alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
        LoadFilters();
        mError.clear();
        return true;
    }

    void CloseDriver() override
    {
        std::lock_guard lock(mMutex);
        // OpenDriver leaves the context null whenever it fails, so this one test covers a device
        // never opened, refused or already closed.
        if (mContext == nullptr)
            return;
        // Voices and streams go before the buffers: OpenAL refuses to delete a buffer still
        // attached to a source. The context must stay current until all objects are gone.
        for (auto& [handle, voice] : mVoices)
            DestroyVoice(voice);
        for (auto& [handle, stream] : mStreams)
            DestroyStream(stream);
        for (auto& [handle, buffer] : mBuffers)
            mAl->alDeleteBuffers(2, buffer.ids);
        mVoices.clear();
        mStreams.clear();
        mBuffers.clear();
        // A context is released from being current before it is destroyed.
        mAl->alcMakeContextCurrent(nullptr);
        mAl->alcDestroyContext(mContext);
        mAl->alcCloseDevice(mDevice);
        mContext = nullptr;
        mDevice = nullptr;
    }

    const std::string& LastError() const override { return mError; }

    // The samples are copied into OpenAL, so the caller may free its data afterwards. Returns 0
    // when no device is open or the data is refused.
    AudioHandle CreateBuffer(const AudioPcm& pcm) override
    {
        std::lock_guard lock(mMutex);
        // A positive rate is also what lets SetSamplePlaybackRate divide by it later.
        if (mContext == nullptr || pcm.data == nullptr || pcm.rate <= 0)
            return 0;
        OpenALBuffer buffer;
        buffer.rate = pcm.rate;
        buffer.frameBytes = pcm.channels * (pcm.bits / 8);
        mAl->alGenBuffers(2, buffer.ids);
        // Each side gets its own conversion with the other side silent; mono input is heard in
        // both, so a mono sound still has separate left and right levels.
        for (int32_t side = 0; side < 2; ++side)
        {
            const std::vector<int16_t> frames = OpenALStereoFrames(pcm, side);
            mAl->alBufferData(buffer.ids[side], AL_FORMAT_STEREO16, frames.data(),
                              static_cast<ALsizei>(frames.size() * sizeof(int16_t)), pcm.rate);
        }
        // One check covers the generation and both uploads, since OpenAL holds an error until it
        // is read.
        if (mAl->alGetError() != AL_NO_ERROR)
        {
            mAl->alDeleteBuffers(2, buffer.ids);
            return 0;
        }
        const AudioHandle handle = mNextHandle++;
        mBuffers[handle] = buffer;
        return handle;
    }

    // Voices still using the buffer are stopped and left without one; their handles stay valid.
    void DeleteBuffer(AudioHandle handle) override
    {
        std::lock_guard lock(mMutex);
        auto found = mBuffers.find(handle);
        if (found == mBuffers.end())
            return;
        // Every voice is searched because several may share one buffer, and OpenAL would refuse
        // the deletion while any source holds it.
        for (auto& [id, voice] : mVoices)
        {
            if (voice.buffer == handle)
                Detach(voice);
        }
        mAl->alDeleteBuffers(2, found->second.ids);
        mBuffers.erase(found);
    }

    // The new voice has no buffer yet. InitSample brings it to the known starting state of no
    // loop, normal pitch and silence.
    AudioHandle AllocateSample() override
    {
        std::lock_guard lock(mMutex);
        if (mContext == nullptr)
            return 0;
        OpenALVoice voice;
        mAl->alGenSources(2, voice.sources);
        if (mAl->alGetError() != AL_NO_ERROR)
            return 0;
        // The left source sits at x = -1 and the right at x = 1, which matters only without direct
        // channels.
        for (int32_t side = 0; side < 2; ++side)
            PlaceSource(voice.sources[side], side == 0 ? -1.0f : 1.0f);
        const AudioHandle handle = mNextHandle++;
        mVoices[handle] = voice;
        return handle;
    }

    void ReleaseSample(AudioHandle handle) override
    {
        std::lock_guard lock(mMutex);
        auto found = mVoices.find(handle);
        if (found == mVoices.end())
            return;
        DestroyVoice(found->second);
        mVoices.erase(found);
    }

    // Resets a voice for reuse. Its gains end at 0, so it stays silent until SetSampleVolumeLevels
    // is called.
    void InitSample(AudioHandle handle) override
    {
        std::lock_guard lock(mMutex);
        if (OpenALVoice* voice = FindVoice(handle))
        {
            Detach(*voice);
            for (ALuint source : voice->sources)
            {
                mAl->alSourcei(source, AL_LOOPING, AL_FALSE);
                mAl->alSourcef(source, AL_PITCH, 1.0f);
                mAl->alSourcef(source, AL_GAIN, 0.0f);
            }
            ApplyFilter(*voice, AUDIO_FILTER_NONE, 0.0f);
        }
    }

    // An unknown buffer handle leaves the voice as it was, still playing its old buffer. Loop,
    // gain and pitch carry over to the new one.
    void SetSampleBuffer(AudioHandle handle, AudioHandle bufferHandle) override
    {
        std::lock_guard lock(mMutex);
        OpenALVoice* voice = FindVoice(handle);
        auto buffer = mBuffers.find(bufferHandle);
        if (voice == nullptr || buffer == mBuffers.end())
            return;
        // OpenAL does not let a playing or paused source change its buffer, so the voice is
        // stopped first.
        Detach(*voice);
        for (int32_t side = 0; side < 2; ++side)
            mAl->alSourcei(voice->sources[side], AL_BUFFER, static_cast<ALint>(buffer->second.ids[side]));
        voice->buffer = bufferHandle;
    }

    // AL_LOOPING is only a switch: count 0 turns endless looping on, any other count turns it off.
    void SetSampleLoopCount(AudioHandle handle, int32_t count) override
    {
        std::lock_guard lock(mMutex);
        if (OpenALVoice* voice = FindVoice(handle))
        {
            for (ALuint source : voice->sources)
                mAl->alSourcei(source, AL_LOOPING, count == 0 ? AL_TRUE : AL_FALSE);
        }
    }

    // Each level is the gain of one source. As the other side of that source's buffer is silent,
    // the levels do not mix.
    void SetSampleVolumeLevels(AudioHandle handle, float left, float right) override
    {
        std::lock_guard lock(mMutex);
        if (OpenALVoice* voice = FindVoice(handle))
        {
            mAl->alSourcef(voice->sources[0], AL_GAIN, std::clamp(left, 0.0f, 1.0f));
            mAl->alSourcef(voice->sources[1], AL_GAIN, std::clamp(right, 0.0f, 1.0f));
        }
    }

    // The pitch is worked out from the buffer attached now, so attach the buffer first;
    // SetSampleBuffer does not work it out again.
    void SetSamplePlaybackRate(AudioHandle handle, int32_t rate) override
    {
        std::lock_guard lock(mMutex);
        OpenALVoice* voice = FindVoice(handle);
        if (voice == nullptr)
            return;
        auto buffer = mBuffers.find(voice->buffer);
        const float bufferRate = buffer != mBuffers.end() ? static_cast<float>(buffer->second.rate) : 22050.0f;
        // A rate of 44100 on a 22050 Hz buffer gives pitch 2. The lower bound keeps zero or
        // negative rates valid, as OpenAL needs a pitch above 0.
        const float pitch = std::max(static_cast<float>(rate) / bufferRate, 0.001f);
        for (ALuint source : voice->sources)
            mAl->alSourcef(source, AL_PITCH, pitch);
    }

    // The offset counts bytes of the data given to CreateBuffer, although the OpenAL buffers hold
    // converted frames.
    void SetSamplePosition(AudioHandle handle, int32_t offset) override
    {
        std::lock_guard lock(mMutex);
        OpenALVoice* voice = FindVoice(handle);
        if (voice == nullptr)
            return;
        auto buffer = mBuffers.find(voice->buffer);
        if (buffer == mBuffers.end() || buffer->second.frameBytes <= 0)
            return;
        // Frames are the same in both forms: byte 1000 of 16-bit stereo data, 4 bytes a frame, is
        // frame 250. Negative offsets become 0.
        const ALint frame = std::max(offset, 0) / buffer->second.frameBytes;
        for (ALuint source : voice->sources)
            mAl->alSourcei(source, AL_SAMPLE_OFFSET, frame);
        // An offset past the end raises an error; it is read away here so that a later creation
        // call does not take it for its own.
        mAl->alGetError();
    }

    // Always begins at the first frame: the rewind discards an earlier position, so
    // SetSamplePosition belongs after this call.
    void StartSample(AudioHandle handle) override
    {
        std::lock_guard lock(mMutex);
        if (OpenALVoice* voice = FindVoice(handle))
        {
            mAl->alSourceRewindv(2, voice->sources);
            // One call for both sources starts them together, which keeps left and right in step.
            mAl->alSourcePlayv(2, voice->sources);
        }
    }

    // Pauses rather than stops, so the position survives for ResumeSample and SampleStatus reports
    // AUDIO_SAMPLE_STOPPED.
    void StopSample(AudioHandle handle) override
    {
        std::lock_guard lock(mMutex);
        if (OpenALVoice* voice = FindVoice(handle))
        {
            if (State(voice->sources[0]) == AL_PLAYING)
                mAl->alSourcePausev(2, voice->sources);
        }
    }

    void ResumeSample(AudioHandle handle) override
    {
        std::lock_guard lock(mMutex);
        if (OpenALVoice* voice = FindVoice(handle))
        {
            // Playing an already playing source would restart it. A paused voice goes on where it
            // was, an ended one begins again.
            if (State(voice->sources[0]) != AL_PLAYING)
                mAl->alSourcePlayv(2, voice->sources);
        }
    }

    // Unlike StopSample this gives up the position, and the voice then counts as done.
    void EndSample(AudioHandle handle) override
    {
        std::lock_guard lock(mMutex);
        if (OpenALVoice* voice = FindVoice(handle))
            mAl->alSourceStopv(2, voice->sources);
    }

    int32_t SampleStatus(AudioHandle handle) override
    {
        std::lock_guard lock(mMutex);
        OpenALVoice* voice = FindVoice(handle);
        if (voice == nullptr)
            return AUDIO_SAMPLE_DONE;
        // The left source answers for both, since the pair is always started, paused and stopped
        // together.
        switch (State(voice->sources[0]))
        {
        case AL_PLAYING:
            return AUDIO_SAMPLE_PLAYING;
        case AL_PAUSED:
            return AUDIO_SAMPLE_STOPPED;
        // Covers a voice never started as well as one that ended.
        default:
            return AUDIO_SAMPLE_DONE;
        }
    }

    void SetSampleFilter(AudioHandle handle, int32_t filter, float value) override
    {
        std::lock_guard lock(mMutex);
        if (OpenALVoice* voice = FindVoice(handle))
            ApplyFilter(*voice, filter, value);
    }

    // Returns 0 without a device or for a format other than mono or stereo at 8 or 16 bits. The
    // stream is silent until it is started and has data.
    AudioHandle OpenStream(int32_t channels, int32_t bits, int32_t rate) override
    {
        std::lock_guard lock(mMutex);
        if (mContext == nullptr || rate <= 0 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16))
            return 0;
        OpenALStream stream;
        stream.channels = channels;
        stream.bits = bits;
        stream.rate = rate;
        mAl->alGenSources(1, &stream.source);
        if (mAl->alGetError() != AL_NO_ERROR)
            return 0;
        PlaceSource(stream.source, 0.0f);
        const AudioHandle handle = mNextHandle++;
        mStreams[handle] = stream;
        return handle;
    }

    void CloseStream(AudioHandle handle) override
    {
        std::lock_guard lock(mMutex);
        auto found = mStreams.find(handle);
        if (found == mStreams.end())
            return;
        DestroyStream(found->second);
        mStreams.erase(found);
    }

    // The block is copied, so the caller's memory is free again on return. False means that
    // nothing was queued.
    bool QueueStreamData(AudioHandle handle, const void* data, int32_t bytes) override
    {
        std::lock_guard lock(mMutex);
        OpenALStream* stream = FindStream(handle);
        if (stream == nullptr || data == nullptr || bytes <= 0)
            return false;
        // Takes back played blocks first, so a steady stream keeps reusing a few buffers instead
        // of making one per block.
        Recycle(*stream);
        ALuint id = 0;
        if (!stream->spare.empty())
        {
            id = stream->spare.back();
            stream->spare.pop_back();
        }
        else
        {
            mAl->alGenBuffers(1, &id);
        }
        const AudioPcm pcm{data, bytes, stream->channels, stream->bits, stream->rate};
        // Both channels are kept, as one source plays the whole stream; 4096 bytes of 16-bit
        // stereo become 1024 frames.
        const std::vector<int16_t> frames = OpenALStereoFrames(pcm, 2);
        mAl->alBufferData(id, AL_FORMAT_STEREO16, frames.data(),
                          static_cast<ALsizei>(frames.size() * sizeof(int16_t)), stream->rate);
        mAl->alSourceQueueBuffers(stream->source, 1, &id);
        if (mAl->alGetError() != AL_NO_ERROR)
        {
            // The buffer came off the spare list or was just made, and nothing else refers to it
            // now.
            mAl->alDeleteBuffers(1, &id);
            return false;
        }
        // A stream that ran dry plays on from the new block.
        if (stream->started && !stream->paused && State(stream->source) != AL_PLAYING)
            mAl->alSourcePlay(stream->source);
        return true;
    }

    // Counts the blocks not yet finished, including the one being played.
    int32_t StreamPendingBlocks(AudioHandle handle) override
    {
        std::lock_guard lock(mMutex);
        OpenALStream* stream = FindStream(handle);
        if (stream == nullptr)
            return 0;
        // OpenAL counts played blocks as queued until they are taken off: with 5 queued and 2
        // played, only this step makes the answer 3.
        Recycle(*stream);
        ALint queued = 0;
        mAl->alGetSourcei(stream->source, AL_BUFFERS_QUEUED, &queued);
        return queued;
    }

    // May come before the first block: the empty source stops at once, and the started flag makes
    // QueueStreamData play it when data arrives.
    void StartStream(AudioHandle handle) override
    {
        std::lock_guard lock(mMutex);
        if (OpenALStream* stream = FindStream(handle))
        {
            stream->started = true;
            stream->paused = false;
            mAl->alSourcePlay(stream->source);
        }
    }

    void PauseStream(AudioHandle handle, bool pause) override
    {
        std::lock_guard lock(mMutex);
        OpenALStream* stream = FindStream(handle);
        // A pause before StartStream is not remembered.
        if (stream == nullptr || !stream->started)
            return;
        // Recorded so that blocks queued during the pause do not set the stream playing.
        stream->paused = pause;
        if (pause)
            mAl->alSourcePause(stream->source);
        else
            mAl->alSourcePlay(stream->source);
    }

    // The louder side decides: levels 0.3 and 0.7 play both channels at 0.7.
    void SetStreamVolumeLevels(AudioHandle handle, float left, float right) override
    {
        std::lock_guard lock(mMutex);
        // One source carries both channels: one gain.
        if (OpenALStream* stream = FindStream(handle))
            mAl->alSourcef(stream->source, AL_GAIN, std::clamp(std::max(left, right), 0.0f, 1.0f));
    }

private:
    // The pointer leads into the map, so it holds only under the lock and until the voice is
    // erased.
    OpenALVoice* FindVoice(AudioHandle handle)
    {
        auto found = mVoices.find(handle);
        return found != mVoices.end() ? &found->second : nullptr;
    }

    OpenALStream* FindStream(AudioHandle handle)
    {
        auto found = mStreams.find(handle);
        return found != mStreams.end() ? &found->second : nullptr;
    }

    ALint State(ALuint source)
    {
        // Keeps a defined value should the query fail; SampleStatus reads it as done.
        ALint state = AL_INITIAL;
        mAl->alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state;
    }

    // Listener-relative at the origin, unattenuated; with direct channels the position does
    // not matter, without them it leans the source to its side.
    void PlaceSource(ALuint source, float side)
    {
        mAl->alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        mAl->alSource3f(source, AL_POSITION, side, 0.0f, side == 0.0f ? 0.0f : -0.01f);
        mAl->alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        if (mDirectChannels)
            mAl->alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    }

    // Stops the voice and clears both its sources' buffers, which frees the buffer for deletion
    // and lets the sources take another.
    void Detach(OpenALVoice& voice)
    {
        mAl->alSourceStopv(2, voice.sources);
        for (ALuint source : voice.sources)
            mAl->alSourcei(source, AL_BUFFER, 0);
        voice.buffer = 0;
    }

    // Leaves the map entry to the caller, which lets CloseDriver run it while walking the map.
    void DestroyVoice(OpenALVoice& voice)
    {
        Detach(voice);
        // The sources go first: an effect slot cannot be deleted while a source still sends to it.
        mAl->alDeleteSources(2, voice.sources);
        if (voice.filter != 0 && mDeleteFilters != nullptr)
            mDeleteFilters(1, &voice.filter);
        // A slot exists only if ApplyReverb made it, which needs the whole set of effect calls, so
        // the delete calls are present here.
        if (voice.reverbSlot != 0)
            mDeleteAuxiliaryEffectSlots(1, &voice.reverbSlot);
        if (voice.reverb != 0)
            mDeleteEffects(1, &voice.reverb);
    }

    // Moves finished blocks from the source's queue to the spare list. Blocks still waiting or
    // playing stay, as OpenAL only gives up processed ones.
    void Recycle(OpenALStream& stream)
    {
        ALint processed = 0;
        mAl->alGetSourcei(stream.source, AL_BUFFERS_PROCESSED, &processed);
        for (ALint i = 0; i < processed; ++i)
        {
            ALuint id = 0;
            mAl->alSourceUnqueueBuffers(stream.source, 1, &id);
            // Beyond eight spares the buffers are deleted, so a burst of queued blocks does not
            // hold its memory for good.
            if (static_cast<int32_t>(stream.spare.size()) < kOpenALStreamSpareBlocks)
                stream.spare.push_back(id);
            else
                mAl->alDeleteBuffers(1, &id);
        }
    }

    void DestroyStream(OpenALStream& stream)
    {
        // The source has to stop before its buffer queue can be cleared.
        mAl->alSourceStop(stream.source);
        mAl->alSourcei(stream.source, AL_BUFFER, 0);
        mAl->alDeleteSources(1, &stream.source);
        if (!stream.spare.empty())
            mAl->alDeleteBuffers(static_cast<ALsizei>(stream.spare.size()), stream.spare.data());
        stream.spare.clear();
    }

    // Fetches the effect extension's calls for the device just opened. mGenFilters and mGenEffects
    // double as switches: each is null unless its whole group was found.
    void LoadFilters()
    {
        // Cleared first because a device opened later may lack the extension that an earlier one
        // had.
        mGenFilters = nullptr;
        mDeleteFilters = nullptr;
        mFilteri = nullptr;
        mFilterf = nullptr;
        mGenEffects = nullptr;
        if (mAl->alcIsExtensionPresent(mDevice, "ALC_EXT_EFX") != ALC_TRUE)
            return;
        mGenFilters = reinterpret_cast<LPALGENFILTERS>(mAl->alGetProcAddress("alGenFilters"));
        mDeleteFilters = reinterpret_cast<LPALDELETEFILTERS>(mAl->alGetProcAddress("alDeleteFilters"));
        mFilteri = reinterpret_cast<LPALFILTERI>(mAl->alGetProcAddress("alFilteri"));
        mFilterf = reinterpret_cast<LPALFILTERF>(mAl->alGetProcAddress("alFilterf"));
        // One missing call turns the whole group off, so ApplyFilter needs to test only this
        // pointer.
        if (mGenFilters == nullptr || mDeleteFilters == nullptr || mFilteri == nullptr || mFilterf == nullptr)
            mGenFilters = nullptr;
        mGenEffects = reinterpret_cast<LPALGENEFFECTS>(mAl->alGetProcAddress("alGenEffects"));
        mDeleteEffects = reinterpret_cast<LPALDELETEEFFECTS>(mAl->alGetProcAddress("alDeleteEffects"));
        mEffecti = reinterpret_cast<LPALEFFECTI>(mAl->alGetProcAddress("alEffecti"));
        mEffectf = reinterpret_cast<LPALEFFECTF>(mAl->alGetProcAddress("alEffectf"));
        mGenAuxiliaryEffectSlots =
            reinterpret_cast<LPALGENAUXILIARYEFFECTSLOTS>(mAl->alGetProcAddress("alGenAuxiliaryEffectSlots"));
        mDeleteAuxiliaryEffectSlots =
            reinterpret_cast<LPALDELETEAUXILIARYEFFECTSLOTS>(mAl->alGetProcAddress("alDeleteAuxiliaryEffectSlots"));
        mAuxiliaryEffectSloti =
            reinterpret_cast<LPALAUXILIARYEFFECTSLOTI>(mAl->alGetProcAddress("alAuxiliaryEffectSloti"));
        if (mGenEffects == nullptr || mDeleteEffects == nullptr || mEffecti == nullptr || mEffectf == nullptr ||
            mGenAuxiliaryEffectSlots == nullptr || mDeleteAuxiliaryEffectSlots == nullptr ||
            mAuxiliaryEffectSloti == nullptr)
            mGenEffects = nullptr;
    }

    // Low and high pass become the direct path's filter: the gain of the cut band follows the
    // cut-off against the filter's 5 kHz (low pass) and 250 Hz (high pass) reference.
    // The reverb sends both sources to a reverb whose decay time is the value; the
    // interpolator leaves the voice unfiltered. Any other filter ends the reverb's send.
    void ApplyFilter(OpenALVoice& voice, int32_t filter, float value)
    {
        // Without the filter calls the voice plays dry, reverb included.
        if (mGenFilters == nullptr)
            return;
        ALint type = AL_FILTER_NULL;
        ALenum parameter = 0;
        float gain = 1.0f;
        if (filter == AUDIO_FILTER_LOWPASS)
        {
            type = AL_FILTER_LOWPASS;
            parameter = AL_LOWPASS_GAINHF;
            // A cut-off of 1000 gives a gain of 0.2 for the highs; 5000 and above ends at 1, no
            // cut, after the clamp below.
            gain = value / 5000.0f;
        }
        else if (filter == AUDIO_FILTER_HIGHPASS)
        {
            type = AL_FILTER_HIGHPASS;
            parameter = AL_HIGHPASS_GAINLF;
            // A cut-off of 500 gives 0.5 for the lows; 250 and below ends at 1. Zero or less is
            // kept out of the division.
            gain = value > 0.0f ? 250.0f / value : 1.0f;
        }
        // A voice that never asks for a pass filter never gets a filter object.
        if (type != AL_FILTER_NULL && voice.filter == 0)
            mGenFilters(1, &voice.filter);
        if (voice.filter != 0)
        {
            // The type is set before the gain, because choosing a type resets the filter's
            // parameters.
            mFilteri(voice.filter, AL_FILTER_TYPE, type);
            if (parameter != 0)
                mFilterf(voice.filter, parameter, std::clamp(gain, 0.0f, 1.0f));
        }
        // A source copies the filter's settings when it is attached, so it is attached again after
        // every change; 0 restores the unfiltered path.
        for (ALuint source : voice.sources)
            mAl->alSourcei(source, AL_DIRECT_FILTER,
                           type == AL_FILTER_NULL ? 0 : static_cast<ALint>(voice.filter));
        ApplyReverb(voice, filter == AUDIO_FILTER_REVERB, value);
        // Drops any error left by the effect calls, which would otherwise fail the next creation
        // or queueing.
        mAl->alGetError();
    }

    void ApplyReverb(OpenALVoice& voice, bool on, float seconds)
    {
        // Turning the reverb off has no work to do on a voice that never had one.
        if (mGenEffects == nullptr || (!on && voice.reverbSlot == 0))
            return;
        if (on && voice.reverbSlot == 0)
        {
            mGenEffects(1, &voice.reverb);
            mEffecti(voice.reverb, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
            mGenAuxiliaryEffectSlots(1, &voice.reverbSlot);
        }
        if (on)
        {
            // The decay is held to the range the effect accepts, 0.1 to 20 seconds, so a request
            // for 30 plays as 20.
            mEffectf(voice.reverb, AL_REVERB_DECAY_TIME,
                     std::clamp(seconds, AL_REVERB_MIN_DECAY_TIME, AL_REVERB_MAX_DECAY_TIME));
            // A slot takes a copy of its effect: loading it again applies the new decay.
            mAuxiliaryEffectSloti(voice.reverbSlot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(voice.reverb));
        }
        // Switching off only cuts the send; the effect and slot stay with the voice for its next
        // reverb.
        const ALint slot = on ? static_cast<ALint>(voice.reverbSlot) : AL_EFFECTSLOT_NULL;
        for (ALuint source : voice.sources)
            mAl->alSource3i(source, AL_AUXILIARY_SEND_FILTER, slot, 0, AL_FILTER_NULL);
    }

    // Guards the maps and the OpenAL state behind them. It is not recursive, so a method holding
    // it must not call another public method that locks.
    std::mutex mMutex;
    // Set by the first device opened; every call below runs only with a device open.
    const OpenALCalls* mAl = nullptr;
    // Device and context are both set or both null between calls; the methods test mContext to see
    // whether sound is open.
    ALCdevice* mDevice = nullptr;
    ALCcontext* mContext = nullptr;
    bool mDirectChannels = false;
    // The filter group, usable only while this first pointer is set.
    LPALGENFILTERS mGenFilters = nullptr;
    LPALDELETEFILTERS mDeleteFilters = nullptr;
    LPALFILTERI mFilteri = nullptr;
    LPALFILTERF mFilterf = nullptr;
    // The reverb's calls; null without them.
    LPALGENEFFECTS mGenEffects = nullptr;
    LPALDELETEEFFECTS mDeleteEffects = nullptr;
    LPALEFFECTI mEffecti = nullptr;
    LPALEFFECTF mEffectf = nullptr;
    LPALGENAUXILIARYEFFECTSLOTS mGenAuxiliaryEffectSlots = nullptr;
    LPALDELETEAUXILIARYEFFECTSLOTS mDeleteAuxiliaryEffectSlots = nullptr;
    LPALAUXILIARYEFFECTSLOTI mAuxiliaryEffectSloti = nullptr;
    std::map<AudioHandle, OpenALBuffer> mBuffers;
    std::map<AudioHandle, OpenALVoice> mVoices;
    std::map<AudioHandle, OpenALStream> mStreams;
    // One counter serves buffers, voices and streams and is not reset on closing, so an old handle
    // does not match a newer object. It starts at 1 because 0 means failure or no buffer.
    AudioHandle mNextHandle = 1;
    // The reason for the last failed OpenDriver, empty after a successful one.
    std::string mError;
};

} // namespace

// Opens no device and loads no library; both wait for OpenDriver.
std::unique_ptr<AudioOutput> CreateDeviceAudioOutput()
{
    return std::make_unique<OpenALOutput>();
}

} // namespace qorv
