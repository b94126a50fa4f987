// A long file (music, ambience, commentary) played by the streaming thread instead of a
// voice, with a queue of up to three files: when the current one ends, the next starts by
// itself. The end of a file is reported from the streaming thread, so the status is the one
// value shared with it, behind its own mutex.
#pragma once

#include "app/audio/StreamFileEntry.h"
#include "engine/network/SharedResource.h"
#include "platform/AudioOutput.h"

#include <cstdint>

namespace qorv
{

class TonkSystem;

enum TonkStreamStatus : int32_t
{
    TONK_STREAM_IDLE = 0,
    TONK_STREAM_FINISHED = 1,
    TONK_STREAM_PLAYING = 2,
};

class TonkStreamBase
{
public:
    virtual ~TonkStreamBase() = default;
    virtual void Play(const StreamFileEntry* entries, int32_t count, bool append) = 0;
    virtual int32_t IsPlaying() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Update() = 0;
    virtual void SetVolume(float level) = 0;
};

class TonkStream : public TonkStreamBase
{
public:
    static constexpr int32_t kQueueSize = 3;

    // Only TonkSystem::CreateStream makes streams.
    explicit TonkStream(TonkSystem* system);
    ~TonkStream() override;
    TonkStream(const TonkStream&) = delete;
    TonkStream& operator=(const TonkStream&) = delete;

    // count 1..3 entries: appended to the free slots, or replacing the queue.
    void Play(const StreamFileEntry* entries, int32_t count, bool append) override;
    // 1 unless idle; also 1 when the status cannot be read.
    int32_t IsPlaying() override;
    void Stop() override;
    void Pause() override;
    void Resume() override;
    // Moves on to the next queued file once the current one has finished.
    void Update() override;
    // 0 on a playing stream stops it.
    void SetVolume(float level) override;

    // The streaming thread's report (through the sound system).
    void SetStatus(int32_t status);
    AudioHandle GetHandle() const { return mStream; }
    const StreamFileEntry& GetEntry(int32_t i) const { return mQueue[i]; }

    float mVolume = 1.0f;

private:
    // Starts the file of slot 0.
    void Open();
    void CloseHandle();
    void SetHandle(AudioHandle stream);
    int32_t ReadStatus();

    TonkSystem* mSystem;
    AudioHandle mStream = 0;
    StreamFileEntry mQueue[kQueueSize];
    SharedResource<int32_t> mStatus;
};

} // namespace qorv
