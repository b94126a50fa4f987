// The streaming thread: it reads every open stream's file through the file callbacks, keeps a
// few blocks queued on the output, and reports a stream whose file has played to its end.
// Reports are made outside the streamer's lock.
#pragma once

#include "app/audio/WavFile.h"
#include "platform/AudioOutput.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace qorv
{

class TonkStreamer
{
public:
    // Blocks kept queued on a stream, each a quarter second.
    static constexpr int32_t kQueuedBlocks = 3;

    ~TonkStreamer() { Stop(); }

    // The output the streams play on and the report of a finished one.
    void Attach(AudioOutput* output, std::function<void(AudioHandle)> finished);
    // Closes every stream's file and forgets the output.
    void Detach();
    void Start();
    void Stop();

    // The stream of a wave file, started with its first blocks queued; 0 when the file does
    // not open or is no wave the reader takes.
    AudioHandle Open(const char* name);
    void Close(AudioHandle stream);
    // One pass over the streams; whether a stream is still playing (one the pass did not
    // report as finished).
    bool Service();

private:
    struct StreamFile
    {
        void* file = nullptr;
        WavFormat format;
        int32_t remaining = 0;
        bool reported = false;
    };

    // Tops up the stream's queue; true when its file has played to the end.
    bool Feed(AudioHandle handle, StreamFile& stream);
    void Run();

    std::mutex mMutex;
    std::map<AudioHandle, StreamFile> mFiles;
    AudioOutput* mOutput = nullptr;
    std::function<void(AudioHandle)> mFinished;
    std::thread mThread;
    std::mutex mWakeMutex;
    std::condition_variable mWake;
    bool mStopping = false;
    // Set by Open for a thread that sleeps with nothing to feed.
    bool mStreamOpened = false;
};

} // namespace qorv
