/*
 * Plays a queue of files one after another, slot 0 of mQueue being the current one. Play fills the
 * queue and Open turns slot 0 into a stream handle. The finish report finds this object by that
 * handle and only sets the status; the next Update closes the handle, shifts the queue and opens
 * what follows. Open and the system's Update hold the stream list lock while SetHandle takes it
 * again, so that lock must be recursive.
 */
#include "app/audio/TonkStream.h"

#include "app/audio/TonkSystem.h"
#include "framework/DialogAssert.h"

#include <cstring>
#include <strings.h>

namespace qorv
{

TonkStream::TonkStream(TonkSystem* system) : mSystem(system)
{
    // The status resource made its mutex when it was constructed.
    if (!mStatus.IsInitted())
        DIALOG_ASSERT(!"Unable to create mStatus shared resource for stream.");
    SetStatus(TONK_STREAM_IDLE);
}

TonkStream::~TonkStream()
{
    // The handle is closed before the object leaves the list, and RemoveStream takes the list
    // lock, so a report either ends before the removal or no longer finds this stream.
    Stop();
    mSystem->RemoveStream(this);
}

void TonkStream::SetStatus(int32_t status)
{
    if (int32_t* value = mStatus.CheckOut())
    {
        *value = status;
        mStatus.CheckIn();
    }
}

// -1 means the status could not be read: it is neither idle nor finished, so IsPlaying answers 1
// and Update does nothing.
int32_t TonkStream::ReadStatus()
{
    int32_t* value = mStatus.CheckOut();
    if (value == nullptr)
        return -1;
    const int32_t status = *value;
    mStatus.CheckIn();
    return status;
}

void TonkStream::SetHandle(AudioHandle stream)
{
    std::lock_guard lock(mSystem->StreamListMutex());
    mStream = stream;
}

void TonkStream::CloseHandle()
{
    if (mStream == 0)
        return;
    const AudioHandle stream = mStream;
    // Zeroed before the close, so a late report for the old handle matches no stream and cannot
    // mark the next file finished.
    SetHandle(0);
    mSystem->CloseStreamFile(stream);
}

void TonkStream::Play(const StreamFileEntry* entries, int32_t count, bool append)
{
    if (entries == nullptr || count < 1 || count > kQueueSize)
        return;
    if (append)
    {
        int32_t next = 0;
        int32_t placed = 0;
        // With one file playing and three appended, slots 1 and 2 take the first two entries and
        // the third is dropped.
        for (int32_t slot = 0; slot < kQueueSize && next < count; ++slot)
        {
            if (mQueue[slot].IsFree())
            {
                mQueue[slot] = entries[next++];
                ++placed;
            }
        }
        if (placed > 0 && IsPlaying() == 0)
            Open();
        return;
    }
    CloseHandle();
    for (StreamFileEntry& entry : mQueue)
        entry.Clear();
    for (int32_t i = 0; i < count; ++i)
        mQueue[i] = entries[i];
    Open();
}

void TonkStream::Open()
{
    const StreamFileEntry& entry = mQueue[0];
    DIALOG_ASSERT(entry.mClumped == 0 && "Clumped files not supported right now");
    const char* name = entry.mName.c_str();
    if (name[0] == '\0')
        return;
    // Streams are wave files: a name ending in ".mp3" opens the ".wav" of the same name.
    char fileName[TonkSystem::kNameBufferSize];
    const size_t length = std::strlen(name);
    // The streaming thread may feed a short file to its end and report it as soon as it is
    // opened: the report (OnStreamFinished, under the stream list's lock) waits until this
    // stream holds the handle and plays, else it found no stream and the stream played on.
    std::lock_guard lock(mSystem->StreamListMutex());
    AudioHandle stream = 0;
    if (length < sizeof(fileName))
    {
        std::memcpy(fileName, name, length + 1);
        // Both endings are four characters, so the overwrite keeps the length and the terminator:
        // "theme.mp3" becomes "theme.wav".
        if (length >= 4 && strcasecmp(fileName + length - 4, ".mp3") == 0)
            std::memcpy(fileName + length - 4, ".wav", 4);
        stream = mSystem->OpenStreamFile(fileName);
    }
    AudioOutput* output = mSystem->GetDriver();
    if (stream == 0 || output == nullptr)
    {
        // A file that does not open empties the whole queue, so the files waiting behind it are
        // dropped too.
        SetStatus(TONK_STREAM_IDLE);
        for (StreamFileEntry& queued : mQueue)
            queued.Clear();
        return;
    }
    SetHandle(stream);
    output->StartStream(stream);
    output->SetStreamVolumeLevels(stream, mVolume, mVolume);
    SetStatus(TONK_STREAM_PLAYING);
}

int32_t TonkStream::IsPlaying()
{
    return ReadStatus() != TONK_STREAM_IDLE ? 1 : 0;
}

void TonkStream::Stop()
{
    CloseHandle();
    for (StreamFileEntry& entry : mQueue)
        entry.Clear();
    SetStatus(TONK_STREAM_IDLE);
}

void TonkStream::Pause()
{
    AudioOutput* output = mSystem->GetDriver();
    if (mStream != 0 && output != nullptr)
        output->PauseStream(mStream, true);
}

void TonkStream::Resume()
{
    AudioOutput* output = mSystem->GetDriver();
    if (mStream != 0 && output != nullptr)
        output->PauseStream(mStream, false);
}

void TonkStream::Update()
{
    if (ReadStatus() != TONK_STREAM_FINISHED)
        return;
    CloseHandle();
    if (mQueue[1].HoldsFile())
    {
        // A, B, C becomes B, C, empty; Open then plays B and sets the status back to playing.
        mQueue[0] = mQueue[1];
        mQueue[1] = mQueue[2];
        mQueue[2].Clear();
        Open();
        return;
    }
    mQueue[0].Clear();
    SetStatus(TONK_STREAM_IDLE);
}

void TonkStream::SetVolume(float level)
{
    // Kept even when nothing plays, since Open starts the next file at this level.
    mVolume = level;
    AudioOutput* output = mSystem->GetDriver();
    if (IsPlaying() == 0 || mStream == 0 || output == nullptr)
        return;
    if (level == 0.0f)
        Stop();
    else
        output->SetStreamVolumeLevels(mStream, level, level);
}

} // namespace qorv
