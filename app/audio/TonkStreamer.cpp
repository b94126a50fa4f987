/*
 * Feeds open wave streams to the output from one background thread. Open parses the header, files
 * the stream in mFiles and queues its first blocks; Run then repeats Service, which tops up the
 * unreported streams through Feed and reports those that have drained. mMutex guards the files,
 * the output and the callback, mWakeMutex only the two flags the thread sleeps on. Open takes
 * mWakeMutex inside mMutex, so mMutex must not be taken while mWakeMutex is held.
 */
#include "app/audio/TonkStreamer.h"

#include "app/audio/TonkFile.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace qorv
{

namespace
{

constexpr auto kStreamerPause = std::chrono::milliseconds(10);

bool StreamerReadAt(void* context, int32_t offset, void* destination, int32_t bytes)
{
    if (TonkFileSeek(context, offset, TONK_SEEK_BEGIN) != offset)
        return false;
    return TonkFileRead(context, destination, bytes) == bytes;
}

} // namespace

void TonkStreamer::Attach(AudioOutput* output, std::function<void(AudioHandle)> finished)
{
    std::lock_guard lock(mMutex);
    mOutput = output;
    mFinished = std::move(finished);
}

void TonkStreamer::Detach()
{
    // A running pass copies the report before calling it, so the callback can still fire after
    // this returns unless the thread was stopped first.
    std::lock_guard lock(mMutex);
    for (auto& [handle, stream] : mFiles)
    {
        if (mOutput != nullptr)
            mOutput->CloseStream(handle);
        TonkFileClose(stream.file);
    }
    mFiles.clear();
    mOutput = nullptr;
    mFinished = nullptr;
}

void TonkStreamer::Start()
{
    if (mThread.joinable())
        return;
    {
        std::lock_guard lock(mWakeMutex);
        // Left true by an earlier Stop, it would end the new thread at its first wait.
        mStopping = false;
    }
    mThread = std::thread([this] { Run(); });
}

void TonkStreamer::Stop()
{
    if (!mThread.joinable())
        return;
    {
        std::lock_guard lock(mWakeMutex);
        mStopping = true;
    }
    mWake.notify_all();
    // Waits out a pass in progress, reports included, so the caller must not hold a lock the
    // report needs.
    mThread.join();
}

void TonkStreamer::Run()
{
    for (;;)
    {
        const bool playing = Service();
        // Taken only after the pass. A stream opened in between is remembered by mStreamOpened, so
        // its wake-up is not lost.
        std::unique_lock lock(mWakeMutex);
        if (playing)
        {
            if (mWake.wait_for(lock, kStreamerPause, [this] { return mStopping; }))
                return;
            continue;
        }
        // Nothing left to feed: the thread sleeps until a stream opens or it is stopped.
        mWake.wait(lock, [this] { return mStopping || mStreamOpened; });
        if (mStopping)
            return;
        mStreamOpened = false;
    }
}

AudioHandle TonkStreamer::Open(const char* name)
{
    void* file = nullptr;
    if (TonkFileOpen(name, &file) == 0)
        return 0;
    StreamFile stream;
    stream.file = file;
    const int32_t size = TonkFileSeek(file, 0, TONK_SEEK_END);
    if (!ReadWavFormat(StreamerReadAt, file, size, stream.format))
    {
        TonkFileClose(file);
        return 0;
    }
    TonkFileSeek(file, stream.format.dataOffset, TONK_SEEK_BEGIN);
    stream.remaining = stream.format.dataBytes;
    std::lock_guard lock(mMutex);
    const AudioHandle handle = mOutput != nullptr ? mOutput->OpenStream(stream.format.channels, stream.format.bits,
                                                                         stream.format.rate)
                                                  : 0;
    if (handle == 0)
    {
        TonkFileClose(file);
        return 0;
    }
    StreamFile& kept = mFiles[handle];
    kept = stream;
    // Feeds the map's entry, not the local copy, because Feed counts down remaining and the thread
    // carries on from there.
    Feed(handle, kept);
    {
        std::lock_guard wakeLock(mWakeMutex);
        mStreamOpened = true;
    }
    mWake.notify_all();
    return handle;
}

void TonkStreamer::Close(AudioHandle handle)
{
    std::lock_guard lock(mMutex);
    auto found = mFiles.find(handle);
    if (found == mFiles.end())
        return;
    if (mOutput != nullptr)
        mOutput->CloseStream(handle);
    TonkFileClose(found->second.file);
    mFiles.erase(found);
}

bool TonkStreamer::Feed(AudioHandle handle, StreamFile& stream)
{
    const int32_t frameBytes = stream.format.FrameBytes();
    // A quarter second: at 44100 Hz with 4-byte frames, 11025 * 4 = 44100 bytes. The max keeps at
    // least one frame for rates below 4.
    const int32_t blockBytes = std::max(frameBytes, stream.format.rate / 4 * frameBytes);
    std::vector<uint8_t> block;
    int32_t pending = mOutput->StreamPendingBlocks(handle);
    while (pending < kQueuedBlocks && stream.remaining > 0)
    {
        block.resize(static_cast<size_t>(std::min(blockBytes, stream.remaining)));
        int32_t read = TonkFileRead(stream.file, block.data(), static_cast<int32_t>(block.size()));
        // Only whole frames are queued. With 10 bytes left and 4-byte frames, 8 are queued and 2
        // remain; the next read then rounds to 0 and ends the file.
        read -= read % frameBytes;
        if (read <= 0)
        {
            // A file shorter than its wave header says ends where its bytes end.
            stream.remaining = 0;
            break;
        }
        stream.remaining -= read;
        mOutput->QueueStreamData(handle, block.data(), read);
        pending = mOutput->StreamPendingBlocks(handle);
    }
    // Reading to the end is not enough: the queued blocks must have played out too.
    return stream.remaining == 0 && pending == 0;
}

bool TonkStreamer::Service()
{
    std::vector<AudioHandle> finished;
    std::function<void(AudioHandle)> report;
    bool playing = false;
    {
        std::lock_guard lock(mMutex);
        if (mOutput == nullptr)
            return false;
        for (auto& [handle, stream] : mFiles)
        {
            if (stream.reported)
                continue;
            if (Feed(handle, stream))
            {
                // The entry stays in mFiles until Close, so without this mark each pass would
                // report it again.
                stream.reported = true;
                finished.push_back(handle);
            }
            else
            {
                playing = true;
            }
        }
        report = mFinished;
    }
    // OnStreamFinished waits for the stream list lock; calling it under mMutex would deadlock with
    // a holder of that lock that is waiting in Open or Close.
    if (report)
    {
        for (AudioHandle handle : finished)
            report(handle);
    }
    return playing;
}

} // namespace qorv
