// Saving replays: a played file's bookmarks written back behind a new header, a failed write
// that keeps what it would have replaced, hot laps, and the participant a playback starts
// with.
#include "app/replay/ReplayFileImpl.h"
#include "app/replay/ReplayFileNames.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/Slot.h"
#include "app/support/LifeCycleTrace.h"
#include "app/support/ReplayRecording.h"
#include "platform/DataPath.h"
#include "support/FailingWrite.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace qorv
{
namespace
{

// A file of a name as the game writes it (either separator).
bool Exists(const std::string& name)
{
    return std::filesystem::exists(platform::ResolveDataPath(name));
}

class ReplaySaveTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Score& score = gSlots[0].mScore;
        score.ResetSectorTimes();
        score.mBestLapStartET = -1.0f;
    }

    // A saved replay of the two cars with two bookmarks; its file name.
    std::string SavedReplay(float seconds = 0.7f)
    {
        const std::string name = dir / "race.Vcr";
        EXPECT_TRUE(recording.Start(name));
        recording.Run(seconds);
        recording.AddBookmark(100.2f, "1");
        recording.AddBookmark(100.4f, "2");
        EXPECT_TRUE(recording.impl->SaveReplay(true, nullptr));
        return name;
    }

    // The file opened as a playback opens it: its plain copy in the replay folder read, the file
    // itself the one played.
    void OpenForPlayback(ReplayFileImpl& impl, const std::string& name)
    {
        impl.mPlaybackFileName = name;
        ASSERT_TRUE(impl.MakeTempFile());
        ASSERT_TRUE(test::WriteReplayBytes(impl.GetTempFileName(), test::ReadReplayBytes(name)));
        ASSERT_TRUE(impl.Open(impl.GetTempFileName().c_str(), false));
    }

    // The player's best lap of the session: its start and its time.
    static void SetBestLap(float start, float lapTime)
    {
        Score& score = gSlots[0].mScore;
        score.SetSectorValue(0, lapTime);
        score.mBestLapStartET = start;
    }

    test::TempDir dir;
    test::ReplayRecording recording{dir.Path()};
};

TEST_F(ReplaySaveTest, EditedBookmarksRewriteTheHeaderAndLeaveTheSlicesAsTheyWere)
{
    const std::string name = SavedReplay();
    const std::string before = test::ReadReplayBytes(name);
    const size_t slicesBefore = test::ReplayHeaderLayout(before).slices;

    ReplayFileImpl played;
    OpenForPlayback(played, name);
    const float start = played.mETWindowStart;
    // The playback counts every car present from the start; the file keeps its entry times.
    ASSERT_NE(played.GetParticipantForET(1, start, true), nullptr);
    EXPECT_EQ(played.mParticipants[1].PeekAt(0)->mPlayEntryTime, 0.0f);
    played.mBookmarks.erase(played.mBookmarks.begin());
    Bookmark added;
    added.mTime = 100.5f;
    std::snprintf(added.mName, sizeof added.mName, "%s", "Chicane");
    played.mBookmarks.push_back(added);
    played.mBookmarksChanged = true;
    const std::string copy = played.GetTempFileName();
    ASSERT_TRUE(Exists(copy));
    ASSERT_TRUE(played.SaveReplay(true, nullptr));
    EXPECT_FALSE(Exists(copy)) << "the played copy goes";

    const std::string after = test::ReadReplayBytes(name);
    const size_t slicesAfter = test::ReplayHeaderLayout(after).slices;
    EXPECT_EQ(slicesAfter, slicesBefore + 6) << "one bookmark named 1 became one named Chicane";
    EXPECT_EQ(after.substr(slicesAfter), before.substr(slicesBefore));
    ReplayFileImpl read;
    ASSERT_TRUE(read.Open(name.c_str(), false));
    ASSERT_EQ(read.mBookmarks.size(), 2u);
    EXPECT_EQ(read.mBookmarks[0].mTime, 100.4f);
    EXPECT_STREQ(read.mBookmarks[1].mName, "Chicane");
    EXPECT_EQ(read.mParticipants[1].PeekAt(0)->mEntryTime, 100.0f + 1.0f / 60.0f);
    EXPECT_EQ(read.mSlices.size(), 5u);
}

TEST_F(ReplaySaveTest, ABookmarkRewriteThatFailsLeavesThePlayedFileWhole)
{
    const std::string name = SavedReplay();
    const std::string packed = test::TempDir::Read(name);
    ReplayFileImpl played;
    OpenForPlayback(played, name);
    played.mBookmarks.clear();
    played.mBookmarksChanged = true;
    ASSERT_TRUE(test::TraceCapture::Start());
    {
        test::FailingWrite full(1);
        EXPECT_FALSE(played.SaveReplay(true, nullptr));
    }
    EXPECT_EQ(test::TempDir::Read(name), packed);
    EXPECT_NE(test::TraceCapture::Take().find("Could not write the bookmarks into the replay file"),
              std::string::npos);
    EXPECT_FALSE(played.mBookmarksChanged);
}

TEST_F(ReplaySaveTest, ASaveThatFailsKeepsTheOldFileAndTheRecordingForTheNextSave)
{
    const std::string name = dir / "race.Vcr";
    ASSERT_TRUE(recording.Start(name));
    recording.Run(0.7f);
    // Another session's replay took the name meanwhile (another game on the same folder): it
    // is kept, and this one saved beside it.
    ASSERT_FALSE(dir.Write("race.Vcr", "the last session's replay").empty());
    const std::string beside = dir / "race_2.Vcr";
    ASSERT_TRUE(test::TraceCapture::Start());
    {
        test::FailingWrite full(1);
        EXPECT_FALSE(recording.impl->SaveReplay(true, nullptr));
    }
    EXPECT_NE(test::TraceCapture::Take().find("Failed to create replay file: \"" + beside + "\""),
              std::string::npos);
    EXPECT_EQ(test::TempDir::Read(name), "the last session's replay");
    EXPECT_FALSE(Exists(beside)) << "the name is free again";
    EXPECT_EQ(recording.impl->mRecordingState, RECSTATE_RECORDING);
    const std::string temporary = recording.impl->GetTempFileName();
    EXPECT_TRUE(Exists(temporary));
    EXPECT_EQ(recording.impl->mSlices.size(), 5u);

    // The next save writes it whole.
    EXPECT_TRUE(recording.impl->SaveReplay(true, nullptr));
    EXPECT_NE(test::TraceCapture::Take().find("Successfully created replay file: \"" + beside + "\""),
              std::string::npos);
    EXPECT_EQ(test::TempDir::Read(name), "the last session's replay");
    EXPECT_FALSE(Exists(temporary));
    ReplayFileImpl read;
    ASSERT_TRUE(read.Open(beside.c_str(), false));
    EXPECT_EQ(read.mSlices.size(), 5u);

    // A recording of no time writes nothing and lets its temporary file go.
    ASSERT_TRUE(recording.Start(dir / "short.Vcr"));
    const std::string shortTemporary = recording.impl->GetTempFileName();
    EXPECT_TRUE(Exists(shortTemporary));
    EXPECT_TRUE(recording.impl->SaveReplay(true, nullptr));
    EXPECT_FALSE(Exists(dir / "short.Vcr"));
    EXPECT_FALSE(Exists(shortTemporary));
}

// Two games on one user folder, each recording a session named for the same minute: each
// writes its own temporary file, and both replays are saved whole, the second beside the first.
TEST_F(ReplaySaveTest, TwoRecordingsOnOneFolderKeepTheirOwnFilesAndBothReplays)
{
    const std::string name = dir / "race.Vcr";
    test::ReplayRecording other{dir.Path()};
    ASSERT_TRUE(recording.Start(name));
    ASSERT_TRUE(other.Start(name));
    const std::string mine = recording.impl->GetTempFileName();
    const std::string theirs = other.impl->GetTempFileName();
    EXPECT_NE(mine, theirs);
    recording.Run(0.7f);
    other.Run(1.4f);
    EXPECT_FALSE(recording.impl->HasWriteFailed());
    EXPECT_FALSE(other.impl->HasWriteFailed());
    ASSERT_TRUE(recording.impl->SaveReplay(true, nullptr));
    EXPECT_FALSE(Exists(mine));
    EXPECT_TRUE(Exists(theirs)) << "the other game's recording goes on";
    ASSERT_TRUE(other.impl->SaveReplay(true, nullptr));
    EXPECT_FALSE(Exists(theirs));

    // Each replay whole: the first of 0.7 s, the second of 1.4 s.
    ReplayFileImpl first;
    ReplayFileImpl second;
    ASSERT_TRUE(first.Open(name.c_str(), false));
    ASSERT_TRUE(second.Open((dir / "race_2.Vcr").c_str(), false));
    EXPECT_NEAR(first.mETWindowEnd - first.mETWindowStart, 0.6f, 0.11f);
    EXPECT_NEAR(second.mETWindowEnd - second.mETWindowStart, 1.3f, 0.11f);
}

TEST_F(ReplaySaveTest, AHotLapHoldsTheBestLapsSlicesOnceTheRingIsWritten)
{
    const std::string name = dir / "race.Vcr";
    const std::string hotLap = dir / "race HOT LAP.Vcr";
    EXPECT_EQ(HotLapFileName(name), hotLap);
    ASSERT_TRUE(recording.Start(name));
    recording.Run(3.0f);
    ReplayFileImpl& impl = *recording.impl;

    // No lap, or no start of it: no file.
    SetBestLap(-1.0f, -1.0f);
    EXPECT_FALSE(impl.SaveHotLap());
    SetBestLap(-1.0f, 1.5f);
    EXPECT_FALSE(impl.SaveHotLap());
    // The lap from 100.8 to 102.8 s lies in the ring still: nothing of it is in the file yet.
    SetBestLap(100.8f, 2.0f);
    EXPECT_FALSE(impl.SaveHotLap());
    EXPECT_FALSE(Exists(hotLap));

    impl.FlushWholeRing();
    ASSERT_TRUE(impl.SaveHotLap());
    ReplayFileImpl read;
    ASSERT_TRUE(read.Open(hotLap.c_str(), false));
    ASSERT_FALSE(read.mSlices.empty());
    EXPECT_GE(read.mETWindowStart, 100.8f);
    EXPECT_LE(read.mSlices.back().mTime, 102.8f);
    // Its last seconds too: the last slice within one sampling interval of the lap's end.
    EXPECT_GT(read.mSlices.back().mTime, 102.8f - 0.15f);
    EXPECT_NEAR(read.mETWindowEnd - read.mETWindowStart, 2.0f, 1e-4f);
    EXPECT_EQ(read.mParticipants[0].Count(), 1);
    // The replay's save after it writes what it would have written without the hot lap.
    const size_t slices = impl.mSlices.size();
    ASSERT_TRUE(impl.SaveReplay(true, nullptr));
    ReplayFileImpl replay;
    ASSERT_TRUE(replay.Open(name.c_str(), false));
    EXPECT_EQ(replay.mSlices.size(), slices);
}

// The session's end, as the replay manager makes it: the ring goes to the file before the hot
// lap is cut from it, so the lap's last seconds are in it; the replay follows.
TEST_F(ReplaySaveTest, TheSessionsEndSavesTheWholeBestLapAndThenTheReplay)
{
    test::ReplayRecording session(dir.Path(), REPLAY_KIND_REPLAY, &gReplayMan.mFile.Impl());
    const std::string name = dir / "session.Vcr";
    ASSERT_TRUE(session.Start(name));
    session.Run(3.0f);
    SetBestLap(100.8f, 2.0f);
    gPlrFile.GAMEOPT_record_hotlaps.Set(1);
    gPlrFile.GAMEOPT_record_replays.Set(1);
    gReplayMan.SetMode(kReplayRecording);
    gReplayMan.Post();
    gReplayMan.ClearMode();
    ReplayFileImpl hotLap;
    ASSERT_TRUE(hotLap.Open((dir / "session HOT LAP.Vcr").c_str(), false));
    EXPECT_GT(hotLap.mSlices.back().mTime, 102.8f - 0.15f);
    ReplayFileImpl replay;
    ASSERT_TRUE(replay.Open(name.c_str(), false));
    EXPECT_LT(replay.mSlices.front().mTime, 100.3f);
    EXPECT_GT(replay.mSlices.back().mTime, 102.8f);
}

TEST_F(ReplaySaveTest, APlaybackFromTheWindowsStartTakesTheParticipantPresentThen)
{
    ReplayFileImpl& impl = *recording.impl;
    recording.slots.Add().velocity = {10.0f, 0.0f, 0.0f};
    recording.slots.Add().velocity = {10.0f, 0.0f, 0.0f};
    // Slot 3: a first car and driver from 40 s to 100 s, then another.
    impl.UpdateParticipants(recording.slots, 40.0f);
    recording.slots.cars[3].drivers[0] = "Relief Driver";
    impl.UpdateParticipants(recording.slots, 100.0f);
    ASSERT_EQ(impl.mParticipants[3].Count(), 2);

    const Participant* chosen = impl.GetParticipantForET(3, 50.0f, true);
    ASSERT_NE(chosen, nullptr);
    EXPECT_STREQ(chosen->mDriverNames[0], "First Driver");
    EXPECT_EQ(chosen->mPlayEntryTime, 0.0f);
    EXPECT_EQ(chosen->mEntryTime, 40.0f);
    EXPECT_EQ(impl.GetParticipantForET(3, 150.0f, false)->mDriverNames[0], std::string("Relief Driver"));
    EXPECT_EQ(impl.GetParticipantForET(5, 50.0f, false), nullptr);
}

} // namespace
} // namespace qorv
