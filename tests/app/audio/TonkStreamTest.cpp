/*
 * Exercises a stream's queue of one to three files against a recording driver, which logs its
 * calls and can hold stream blocks back so that a file stays unfinished. A file ends in two steps:
 * ServiceStreams feeds it to its end, and a later Update moves the stream on to the next file or
 * makes it idle. The first tests run both steps by hand on one thread, while the last two let a
 * second thread feed the streams or report their ends.
 */
#include "AudioFixture.h"

#include "app/audio/TonkStream.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{

using qorv::StreamFileEntry;
using qorv::TonkStream;

// Three stream files told apart by their rates.
class TonkStreamTest : public test::AudioFixture
{
protected:
    void SetUp() override
    {
        // The base setup comes first because it provides the directory, the system and the
        // recorder used below.
        AudioFixture::SetUp();
        mDir.Write("a.wav", test::WavBytes(3000, 2, 16, 11025));
        mDir.Write("b.wav", test::WavBytes(3000, 1, 8, 22050));
        mDir.Write("c.wav", test::WavBytes(3000, 1, 16, 44100));
        mStream.reset(mSystem->CreateStream());
        ASSERT_NE(mStream, nullptr);
    }

    void TearDown() override
    {
        // The stream goes before the fixture's own teardown, in the reverse order of SetUp.
        mStream.reset();
        AudioFixture::TearDown();
    }

    // The rates of the streams opened so far, in order.
    std::vector<int32_t> OpenedRates() const
    {
        // The recorder keeps a stream's sample rate in the call's second value, b.
        std::vector<int32_t> rates;
        for (const qorv::AudioCall& call : mRecorder->Calls())
        {
            if (call.name == "OpenStream")
                rates.push_back(static_cast<int32_t>(call.b));
        }
        return rates;
    }

    // Feeds the streams and runs the frame's update.
    void Frame()
    {
        mSystem->ServiceStreams();
        mSystem->Update();
    }

    std::unique_ptr<TonkStream> mStream;
};

TEST_F(TonkStreamTest, PlayWithoutOneToThreeEntriesDoesNothing)
{
    // Four real entries, so that the count of 4 is refused as too long and not for running past
    // the array.
    const StreamFileEntry entries[4] = {StreamFileEntry("a"), StreamFileEntry("b"), StreamFileEntry("c"),
                                        StreamFileEntry("a")};
    mStream->Play(entries, 0, false);
    mStream->Play(entries, 4, false);
    mStream->Play(nullptr, 1, false);
    EXPECT_EQ(mStream->IsPlaying(), 0);
    EXPECT_TRUE(mStream->GetEntry(0).IsFree());
    EXPECT_EQ(mRecorder->CountCalls("OpenStream"), 0);
}

TEST_F(TonkStreamTest, AThreeFileQueuePlaysInOrderAndEndsIdle)
{
    // Only b.wav is on disk, yet b.mp3 opens at 22050: the extension in the entry does not decide
    // which file is read.
    const StreamFileEntry entries[3] = {StreamFileEntry("a.wav"), StreamFileEntry("b.mp3"), StreamFileEntry("c.wav")};
    mStream->Play(entries, 3, false);
    // The bound of 10 frames ends the loop even if the queue never drains; the checks below then
    // fail.
    for (int32_t frame = 0; frame < 10 && mStream->IsPlaying() != 0; ++frame)
        Frame();
    EXPECT_EQ(OpenedRates(), (std::vector<int32_t>{11025, 22050, 44100}));
    EXPECT_EQ(mStream->IsPlaying(), 0);
    for (int32_t i = 0; i < TonkStream::kQueueSize; ++i)
        EXPECT_TRUE(mStream->GetEntry(i).IsFree()) << i;
    EXPECT_EQ(mRecorder->LiveStreams(), 0);
}

TEST_F(TonkStreamTest, AppendingFillsOnlyTheFreeSlotsAndStartsAnIdleStream)
{
    // Held blocks keep a.wav from ending, so the queue cannot move on by itself between the calls.
    mRecorder->SetStreamsHeld(true);
    const StreamFileEntry first[2] = {StreamFileEntry("a.wav"), StreamFileEntry("b.wav")};
    mStream->Play(first, 2, true);
    EXPECT_EQ(mStream->IsPlaying(), 1);
    EXPECT_EQ(OpenedRates(), (std::vector<int32_t>{11025}));
    // The first call left one slot free, so c.wav takes slot 2 and the second name finds no room.
    // Nothing new opens, because a.wav is still playing.
    const StreamFileEntry more[2] = {StreamFileEntry("c.wav"), StreamFileEntry("a.wav")};
    mStream->Play(more, 2, true);
    EXPECT_TRUE(mStream->GetEntry(2) == StreamFileEntry("c.wav"));
    EXPECT_EQ(OpenedRates().size(), 1u);
    // Replacing cuts the current file and starts the new one.
    const StreamFileEntry other("c.wav");
    mStream->Play(&other, 1, false);
    EXPECT_EQ(OpenedRates(), (std::vector<int32_t>{11025, 44100}));
    EXPECT_TRUE(mStream->GetEntry(1).IsFree());
}

TEST_F(TonkStreamTest, AFileThatFailsToOpenDropsTheQueue)
{
    // Four bytes give a file that exists but has no complete header, unlike missing.wav, which is
    // not there at all.
    mDir.Write("bad.wav", "RIFF");
    for (const char* name : {"missing.wav", "bad.wav"})
    {
        // The second entry is playable, so an idle stream with a free slot 1 shows that the queue
        // was dropped, not skipped ahead to a.wav.
        const StreamFileEntry entries[2] = {StreamFileEntry(name), StreamFileEntry("a.wav")};
        mStream->Play(entries, 2, false);
        EXPECT_EQ(mStream->IsPlaying(), 0) << name;
        EXPECT_TRUE(mStream->GetEntry(1).IsFree()) << name;
    }
    EXPECT_EQ(mRecorder->CountCalls("OpenStream"), 0);
}

TEST_F(TonkStreamTest, AZeroVolumeStopsAPlayingStreamAndIsOnlyStoredOnAnIdleOne)
{
    mRecorder->SetStreamsHeld(true);
    mStream->SetVolume(0.0f);
    EXPECT_EQ(mStream->mVolume, 0.0f);
    // The volume must be above zero again before Play, and the opened stream then starts at 0.5 on
    // its left side.
    mStream->SetVolume(0.5f);
    const StreamFileEntry entries[2] = {StreamFileEntry("a.wav"), StreamFileEntry("b.wav")};
    mStream->Play(entries, 2, false);
    const qorv::AudioHandle handle = mStream->GetHandle();
    EXPECT_EQ(mRecorder->Stream(handle).left, 0.5f);
    mStream->SetVolume(0.25f);
    EXPECT_EQ(mRecorder->Stream(handle).right, 0.25f);
    // Zero also clears the waiting b.wav; otherwise it would start once a.wav had been stopped.
    mStream->SetVolume(0.0f);
    EXPECT_EQ(mStream->IsPlaying(), 0);
    EXPECT_TRUE(mStream->GetEntry(1).IsFree());
    EXPECT_EQ(mRecorder->LiveStreams(), 0);
}

TEST_F(TonkStreamTest, AFinishedStreamCountsAsPlayingUntilTheUpdate)
{
    mRecorder->SetStreamsHeld(true);
    const StreamFileEntry entry("a.wav");
    mStream->Play(&entry, 1, false);
    const qorv::AudioHandle handle = mStream->GetHandle();
    // Held blocks: the file is not at its end.
    mSystem->ServiceStreams();
    mSystem->Update();
    EXPECT_EQ(mStream->IsPlaying(), 1);
    mStream->Pause();
    EXPECT_TRUE(mRecorder->Stream(handle).paused);
    mStream->Resume();
    mRecorder->SetStreamsHeld(false);
    // Each pass gives blocks back and refills them. Ten passes are enough for the whole file: 3000
    // frames of two 16-bit channels, 3000 * 4 = 12000 bytes.
    for (int32_t pass = 0; pass < 10; ++pass)
    {
        mRecorder->ReleaseStreamBlocks(handle);
        mSystem->ServiceStreams();
    }
    // All the bytes are out and the end is known, but only Update passes it on to the stream.
    EXPECT_EQ(mStream->IsPlaying(), 1);
    EXPECT_EQ(mRecorder->Stream(handle).bytes, 3000 * 4);
    mSystem->Update();
    EXPECT_EQ(mStream->IsPlaying(), 0);
}

// With nothing to feed the streaming thread sleeps until a stream opens: a file played after it
// went to sleep, and a second one after the first was reported, are each fed and reported.
TEST_F(TonkStreamTest, TheStreamingThreadWakesForEachStreamOpenedWhileItSleeps)
{
    // The setup's stream is released before the system starts again; the thread has to be chosen
    // ahead of Startup.
    mStream.reset();
    mSystem->SetStreamThread(true);
    ASSERT_EQ(mSystem->Startup(nullptr), 0);
    mStream.reset(mSystem->CreateStream());
    ASSERT_NE(mStream, nullptr);
    const StreamFileEntry entries[2] = {StreamFileEntry("a.wav"), StreamFileEntry("b.wav")};
    for (const StreamFileEntry& entry : entries)
    {
        // Give the thread time to go back to sleep with no stream open.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        mStream->Play(&entry, 1, false);
        ASSERT_EQ(mStream->IsPlaying(), 1);
        // Only the thread reports the end; the bound only keeps a broken wake from hanging.
        for (int32_t pass = 0; pass < 1000 && mStream->IsPlaying() != 0; ++pass)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            mSystem->Update();
        }
        EXPECT_EQ(mStream->IsPlaying(), 0) << &entry - entries;
    }
    EXPECT_EQ(OpenedRates(), (std::vector<int32_t>{11025, 22050}));
    mStream.reset();
    mSystem->Shutdown();
}

// The streaming thread reports finished files while the main thread makes, plays and
// destroys streams; ThreadSanitizer checks that they share nothing but the guarded values.
TEST_F(TonkStreamTest, FinishedReportsRaceCleanlyWithTheMainThread)
{
    std::atomic<bool> done{false};
    std::thread reporter([&] {
        while (!done.load())
        {
            // Handles 1 to 63 are reported whether or not a stream has them, so reports also hit
            // streams that are just being made or destroyed.
            for (qorv::AudioHandle handle = 1; handle < 64; ++handle)
                mSystem->OnStreamFinished(handle);
            mSystem->ServiceStreams();
        }
    });
    const StreamFileEntry entries[3] = {StreamFileEntry("a.wav"), StreamFileEntry("b.wav"), StreamFileEntry("c.wav")};
    for (int32_t round = 0; round < 40; ++round)
    {
        std::unique_ptr<TonkStream> stream(mSystem->CreateStream());
        // The count runs 1, 2, 3, 1 and so on, so queues of each length meet the reports.
        stream->Play(entries, 1 + round % 3, false);
        for (int32_t frame = 0; frame < 3; ++frame)
            mSystem->Update();
        stream->SetVolume(0.5f);
    }
    // The reporter must be joined before the count, and before done and the system go away under
    // it.
    done = true;
    reporter.join();
    // The 40 streams of the rounds were destroyed with their scope, which leaves the one made in
    // SetUp.
    EXPECT_EQ(mSystem->CountStreams(), 1);
}

} // namespace
