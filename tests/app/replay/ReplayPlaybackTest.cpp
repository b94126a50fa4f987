// Playback control: the window's rule by kind, jumps, the playback states' moves, the VCR keys
// and commands, and the bookmarks.
#include "app/core/SimClock.h"
#include "app/input/HWInput.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/Slot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Tolerance for times in seconds. It is 200 times smaller than the 0.02 s frame most tests use, so
// a step missed or taken twice still fails, while single-precision rounding of times up to a few
// hundred seconds passes.
constexpr float kTime = 1e-4f;

// Gives each test a replay file of its own and puts the shared globals back afterwards. The tests
// write the file's fields directly, set the frame clocks, make one step or command, and read back
// the played time, the time before it and the state. Laps and sectors are checked on slot 1. The
// key tests go through gReplayMan, whose file outlives a test.
class ReplayPlaybackTest : public ::testing::Test
{
protected:
    // The clocks, slot 1's score, the keyboard and gReplayMan are shared by the whole program, so
    // they are reset here even when a test stops early. Later tests build on these values: the
    // ghost test expects laps to count from 0, and the key test expects the overlay to start
    // shown.
    void TearDown() override
    {
        gVidMan.SetRealFrameTime(0.0);
        gSimClock.mFrameStep = 0.0;
        gSlots[1].mScore.mLaps = 0;
        gSlots[1].mScore.mSector = 2;
        std::memset(gHWInput.mKeyboard.mKeyState, 0, sizeof gHWInput.mKeyboard.mKeyState);
        gReplayMan.mShowOverlay = 1;
        gReplayMan.ClearMode();
        gReplayMan.mFile.Impl().mPlaybackState = PLAYBACK_PAUSED;
    }
    // The file's window, played time and the time before.
    void Window(float start, float end, float et, float lastET)
    {
        // Set straight into the fields, past the window's rule, so a row can start from any time.
        // A pending jump and the playback state are left as they were; tests that care about them
        // set them separately.
        impl.mETWindowStart = start;
        impl.mETWindowEnd = end;
        impl.mET = et;
        impl.mLastET = lastET;
    }

    // Declared before impl, whose initializer dereferences it; members are initialized in the
    // order of declaration.
    std::unique_ptr<ReplayFile> file = std::make_unique<ReplayFile>();
    ReplayFileImpl& impl = file->Impl();
};

TEST_F(ReplayPlaybackTest, EachKindKeepsItsTimeInsideTheWindowByItsRule)
{
    struct Row
    {
        const char* what;
        int32_t kind;
        bool instant;
        float start, end, et;
        // A frame of the state with the frame time, or with 0 a step to setTo.
        int32_t state;
        float frame;
        float setTo;
        // After a wrap the time before is expected one window length from the new time, on the
        // side it came from, so the difference keeps the direction played. With the window 10 to
        // 70, 69.99 + 0.02 = 70.01 becomes 10.01 with 70.01 before it. A ghost set to 181 in a
        // window of 90 becomes 1 with 91 before it, not 181. A clamped time keeps the real time
        // before it.
        float wantET, wantLastET;
        int32_t laps;
    };
    const Row rows[] = {
        {"a replay wraps past its end", REPLAY_KIND_REPLAY, false, 10, 70, 69.99f, 6, 0.02f, 0, 10.01f, 70.01f, 0},
        {"and past its start", REPLAY_KIND_REPLAY, false, 10, 70, 10.01f, 4, 0.02f, 0, 69.99f, 9.99f, 0},
        {"a time on the edge is kept", REPLAY_KIND_REPLAY, false, 10, 70, 60.0f, 0, 0, 70.0f, 70.0f, 60.0f, 0},
        {"an instant replay clamps at the end", REPLAY_KIND_REPLAY, true, 10, 70, 69.99f, 6, 0.02f, 0, 70.0f, 69.99f, 0},
        {"and at the start", REPLAY_KIND_REPLAY, true, 10, 70, 10.01f, 4, 0.02f, 0, 10.0f, 10.01f, 0},
        {"a ghost loops and counts a lap", REPLAY_KIND_GHOST, false, 0, 90, 89.99f, 6, 0.02f, 0, 0.01f, 90.01f, 1},
        {"a step of two laps counts both", REPLAY_KIND_GHOST, false, 0, 90, 0.0f, 0, 0, 181.0f, 1.0f, 91.0f, 2},
        {"an instructor stops at its end", REPLAY_KIND_INSTRUCTOR, false, 0, 20, 19.99f, 6, 0.02f, 0, 20.0f, 19.99f, 0},
        {"a window of no length holds the time", REPLAY_KIND_REPLAY, false, 10, 10, 10.0f, 0, 0, 12.0f, 10.0f, 10.0f, 0},
        {"a time that is no number goes to the start", REPLAY_KIND_REPLAY, false, 10, 70, 20.0f, 0, 0, NAN, 10.0f, 20.0f, 0},
        {"so does an infinite one to the edge", REPLAY_KIND_GHOST, false, 0, 90, 20.0f, 0, 0, INFINITY, 90.0f, 20.0f, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        impl.mKind = row.kind;
        impl.mInstantReplay = row.instant;
        gSlots[1].mScore.mLaps = 0;
        // A sector other than 0, so that the reset to 0 on a counted lap can be seen.
        gSlots[1].mScore.mSector = 2;
        Window(row.start, row.end, row.et, row.et);
        if (row.frame > 0.0f)
        {
            // A replay steps by the real frame time, the others by the simulated step.
            gVidMan.SetRealFrameTime(row.kind == REPLAY_KIND_REPLAY ? row.frame : 0.0);
            // The clock that the kind must not use stands at 0, so a step by the wrong clock would
            // leave the time where it was and fail the row.
            gSimClock.mFrameStep = row.kind == REPLAY_KIND_REPLAY ? 0.0 : row.frame;
            impl.mPlaybackState = row.state;
            impl.StepPlayback();
            EXPECT_EQ(impl.mPlaybackState, row.state);
        }
        else
        {
            // Reaches the rule without a step, which allows targets no single frame would give:
            // several laps at once, an infinite time or no number at all.
            impl.SetET(row.setTo);
        }
        EXPECT_NEAR(impl.mET, row.wantET, kTime);
        EXPECT_NEAR(impl.mLastET, row.wantLastET, kTime);
        EXPECT_EQ(gSlots[1].mScore.mLaps, row.laps);
        if (row.laps > 0)
        {
            EXPECT_EQ(gSlots[1].mScore.mSector, 0);
        }
    }
    // The instructor stays at its end, still playing.
    impl.mKind = REPLAY_KIND_INSTRUCTOR;
    // The simulated step is still 0.02 from the instructor's row, the last row to set a frame
    // time, so this step does try to pass the end.
    Window(0.0f, 20.0f, 20.0f, 19.99f);
    impl.mPlaybackState = PLAYBACK_PLAY;
    impl.StepPlayback();
    EXPECT_EQ(impl.mET, 20.0f);
    EXPECT_EQ(impl.mPlaybackState, PLAYBACK_PLAY);
    impl.mKind = REPLAY_KIND_REPLAY;
    impl.mInstantReplay = false;
}

TEST_F(ReplayPlaybackTest, AGhostPassesEachSplitOncePerLap)
{
    impl.mKind = REPLAY_KIND_GHOST;
    // Splits count from the start of the window, not from time 0: with the window starting at 100,
    // split 1 is passed at 130 and split 2 at 160.
    impl.mGhostSplits[1] = 30.0f;
    impl.mGhostSplits[2] = 60.0f;
    Window(100.0f, 190.0f, 100.0f, 100.0f);
    gSimClock.mFrameStep = 0.5;
    impl.mPlaybackState = PLAYBACK_PLAY;
    std::vector<int32_t> sectors;
    // A lap of 90 s takes 180 frames of 0.5 s. The one frame more carries the time over the line
    // the second time, even if a time exactly on the edge is kept for a frame: 190.0 stays and
    // 190.5 wraps to 100.5. Steps of 0.5 are exact in single precision, so no rounding shifts the
    // count.
    for (int32_t frame = 0; frame < 2 * 180 + 1; ++frame)
    {
        // Only changes are collected, so a split reported again in a later frame of the same lap
        // would add an entry and fail.
        const int32_t before = gSlots[1].mScore.mSector;
        impl.StepPlayback();
        if (gSlots[1].mScore.mSector != before)
            sectors.push_back(gSlots[1].mScore.mSector);
    }
    // From the start of the window: split 1, split 2, the line, twice round.
    EXPECT_EQ(sectors, (std::vector<int32_t>{1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(gSlots[1].mScore.mLaps, 2);
    impl.mKind = REPLAY_KIND_REPLAY;
}

TEST_F(ReplayPlaybackTest, TheEndsAreReachedInOneFrameAndThenThePlaybackStands)
{
    gVidMan.SetRealFrameTime(0.02);
    Window(10.0f, 70.0f, 40.0f, 40.0f);
    impl.mPlaybackState = PLAYBACK_GO_TO_START;
    impl.StepPlayback();
    // The jump lands a thousandth of a second inside the window. The tolerance is a tenth of that,
    // so landing on the edge itself would fail.
    EXPECT_NEAR(impl.mET, 10.001f, kTime);
    EXPECT_EQ(impl.mPlaybackState, PLAYBACK_PAUSED);
    impl.StepPlayback();
    EXPECT_NEAR(impl.mET, 10.001f, kTime);
    impl.mPlaybackState = PLAYBACK_GO_TO_END;
    impl.StepPlayback();
    EXPECT_NEAR(impl.mET, 69.999f, kTime);
    EXPECT_EQ(impl.mPlaybackState, PLAYBACK_PAUSED);

    // The other states move by their speeds in single precision.
    const struct
    {
        int32_t state;
        float factor;
    } speeds[] = {{2, -3.3333333f}, {3, -1.6666666f}, {4, -1.0f}, {5, 0.0f}, {6, 1.0f}, {7, 1.6666666f}, {8, 3.3333333f}};
    for (const auto& speed : speeds)
    {
        // No jump may still be settling from the row or the moves before.
        impl.mJumpFrames = 0;
        Window(10.0f, 70.0f, 40.0f, 40.0f);
        impl.mPlaybackState = speed.state;
        impl.StepPlayback();
        // The step is the state's factor times the real frame time: state 8 gives 40 + 3.3333333 *
        // 0.02, about 40.0667, and state 5 stays at 40.
        EXPECT_FLOAT_EQ(impl.mET, 40.0f + speed.factor * 0.02f) << speed.state;
    }
}

TEST_F(ReplayPlaybackTest, AJumpMovesOnceFromTheTimeBeforeItThenSettles)
{
    Window(0.0f, 100.0f, 50.0f, 50.0f);
    // The time changes at once, but the time before stays 50 through the first ApplyTime, which
    // returns true for the move from 50 to 30. The second makes both times 30 and returns false,
    // as nothing is left to move.
    file->JumpTo(30.0f);
    EXPECT_EQ(impl.mET, 30.0f);
    EXPECT_TRUE(impl.ApplyTime());
    EXPECT_EQ(impl.mLastET, 50.0f);
    EXPECT_EQ(impl.mET, 30.0f);
    EXPECT_FALSE(impl.ApplyTime()) << "the second frame settles on the target";
    EXPECT_EQ(impl.mLastET, 30.0f);
    EXPECT_FALSE(impl.ApplyTime());
    // Unless an update is forced.
    impl.mForceUpdate = 1;
    // The forced update is used up by the call that answers it, so it gives one extra update and
    // not one per frame.
    EXPECT_TRUE(impl.ApplyTime());
    EXPECT_EQ(impl.mForceUpdate, 0);

    // A second jump inside the two frames still moves from the time before the first.
    Window(0.0f, 100.0f, 50.0f, 50.0f);
    file->JumpTo(30.0f);
    EXPECT_TRUE(impl.ApplyTime());
    // Starts the two frames again without taking 30 as the time before, so the next update covers
    // the whole way from 50 to 20.
    file->JumpTo(20.0f);
    EXPECT_EQ(impl.mLastET, 50.0f);
    EXPECT_TRUE(impl.ApplyTime());
    EXPECT_EQ(impl.mLastET, 50.0f);
    EXPECT_EQ(impl.mET, 20.0f);
    EXPECT_FALSE(impl.ApplyTime());
    EXPECT_EQ(impl.mLastET, 20.0f);
}

TEST_F(ReplayPlaybackTest, TheVcrKeysAreReadInTheirOrderAndDeleteTogglesTheOverlay)
{
    uint8_t* keys = gHWInput.mKeyboard.mKeyState;
    // Listed by precedence, not by command number: the key for command 3 is read after those for 4
    // and 5.
    const struct
    {
        int32_t code;
        int32_t command;
    } table[] = {{200, 0}, {203, 1}, {208, 2}, {82, 4}, {83, 5}, {57, 3}, {205, 6}};
    EXPECT_EQ(gReplayMan.ReadVcrKey(), 3) << "no key: play";
    for (const auto& row : table)
    {
        keys[row.code] = HWKeyboard::kKeyDown;
        EXPECT_EQ(gReplayMan.ReadVcrKey(), row.command) << row.code;
        // With the keys after it held too, the first still wins.
        for (const auto& later : table)
        {
            // Both loops bind references into the same array, so comparing addresses compares
            // positions. Copies would break this.
            if (&later > &row)
                keys[later.code] = HWKeyboard::kKeyDown;
        }
        EXPECT_EQ(gReplayMan.ReadVcrKey(), row.command) << row.code;
        // keys is a pointer, so sizeof would give the pointer's size and not the array's.
        std::memset(keys, 0, 256);
    }
    // Delete's press shows or hides the overlay, but not while a command key is held.
    keys[211] = HWKeyboard::kKeyDown | HWKeyboard::kKeyFired;
    // The fired bit stays set between these reads, so each read counts as a fresh press: the
    // overlay goes from 1 to 0 and back to 1.
    EXPECT_EQ(gReplayMan.ReadVcrKey(), 3);
    EXPECT_EQ(gReplayMan.mShowOverlay, 0);
    EXPECT_EQ(gReplayMan.ReadVcrKey(), 3);
    EXPECT_EQ(gReplayMan.mShowOverlay, 1);
    keys[205] = HWKeyboard::kKeyDown;
    EXPECT_EQ(gReplayMan.ReadVcrKey(), 6);
    EXPECT_EQ(gReplayMan.mShowOverlay, 1);
    // A held Delete does not keep toggling.
    keys[205] = 0;
    keys[211] = HWKeyboard::kKeyDown;
    EXPECT_EQ(gReplayMan.ReadVcrKey(), 3);
    EXPECT_EQ(gReplayMan.mShowOverlay, 1);
}

TEST_F(ReplayPlaybackTest, TheCommandsMoveTheTimeAndSetTheState)
{
    gVidMan.SetRealFrameTime(0.02);
    // The move is in frames of 0.02 s and is separate from the speed of the state left behind.
    // Command 6 moves four frames, 40 to 40.08, yet leaves state 7, which plays on at 1.6666666
    // frames a frame.
    const struct
    {
        int32_t command;
        float frames;
        int32_t state;
    } table[] = {{0, -1.0f, 4},         {1, -3.0f, 4}, {2, 0.0f, 5}, {3, 1.0f, 6},
                 {4, 0.33333334f, 6}, {5, 0.1f, 6},  {6, 4.0f, 7}, {7, 0.0f, 8}};
    for (const auto& row : table)
    {
        Window(10.0f, 70.0f, 40.0f, 40.0f);
        impl.mPlaybackState = PLAYBACK_PLAY_FASTER;
        impl.SetPlaybackCommand(row.command, true);
        EXPECT_FLOAT_EQ(impl.mET, 40.0f + row.frames * 0.02f) << row.command;
        EXPECT_EQ(impl.mPlaybackState, row.state) << row.command;
    }
    // Rewinding stops at the floor only inside an instant replay.
    impl.mRewindFloor = 40.0f;
    // The window starts at 10, so only the floor can stop these moves. One frame back from 40.01
    // gives 39.99, which stands when the flag is true and becomes 40 when it is false; command 1
    // would reach 39.95 and is held at 40 too.
    Window(10.0f, 70.0f, 40.01f, 40.01f);
    impl.SetPlaybackCommand(0, true);
    EXPECT_NEAR(impl.mET, 39.99f, kTime);
    Window(10.0f, 70.0f, 40.01f, 40.01f);
    impl.SetPlaybackCommand(0, false);
    EXPECT_EQ(impl.mET, 40.0f);
    Window(10.0f, 70.0f, 40.01f, 40.01f);
    impl.SetPlaybackCommand(1, false);
    EXPECT_EQ(impl.mET, 40.0f);
}

TEST_F(ReplayPlaybackTest, AKeyLetGoLeavesItsStateForThePlaybackToGoOnWith)
{
    ReplayFileImpl& played = gReplayMan.mFile.Impl();
    gReplayMan.SetMode(kReplayPlayback);
    gVidMan.SetRealFrameTime(0.02);
    played.mETWindowStart = 10.0f;
    played.mETWindowEnd = 70.0f;
    played.mET = played.mLastET = 40.0f;
    played.mPlaybackState = PLAYBACK_PAUSED;
    // Right arrow held: four frames' worth a frame, fast forward.
    gHWInput.mKeyboard.mKeyState[205] = HWKeyboard::kKeyDown;
    gReplayMan.UpdatePlayback();
    EXPECT_FLOAT_EQ(played.mET, 40.08f);
    EXPECT_EQ(played.mPlaybackState, PLAYBACK_PLAY_FAST);
    gHWInput.mKeyboard.mKeyState[205] = 0;
    // With no key down ReadVcrKey answers 3, the play command, but UpdatePlayback must not carry
    // it out here: the state stays fast forward and steps by its own speed.
    gReplayMan.UpdatePlayback();
    EXPECT_FLOAT_EQ(played.mET, 40.08f + 1.6666666f * 0.02f);
    EXPECT_EQ(played.mPlaybackState, PLAYBACK_PLAY_FAST);
    // The menus' commands reach the state.
    EXPECT_TRUE(gReplayMan.mFile.ExecuteCommand(PLAYBACK_REWIND_FAST));
    EXPECT_EQ(played.mPlaybackState, PLAYBACK_REWIND_FAST);
    // A command that is no playback state is still accepted, and leaves the state alone.
    EXPECT_TRUE(gReplayMan.mFile.ExecuteCommand(14));
    EXPECT_EQ(played.mPlaybackState, PLAYBACK_REWIND_FAST);
    // Outside a playback nothing moves.
    gReplayMan.SetMode(kReplayRecording);
    const float at = played.mET;
    gReplayMan.UpdatePlayback();
    EXPECT_EQ(played.mET, at);
    // The manager's file outlives the test and TearDown resets only its state and mode, so its
    // times are cleared here.
    played.mET = played.mLastET = 0.0f;
    played.mETWindowStart = played.mETWindowEnd = 0.0f;
}

TEST_F(ReplayPlaybackTest, BookmarksAreJumpedToBeyondTheirMarginAndRoundTheEnds)
{
    Window(0.0f, 100.0f, 0.0f, 0.0f);
    for (float t : {10.0f, 20.0f, 30.0f})
    {
        impl.mET = t;
        // Command 9 adds a bookmark at the played time; below, 10 removes the one near it, 11
        // removes all, and 12 and 13 jump to the next and the previous.
        EXPECT_TRUE(file->ExecuteCommand(9));
    }
    ASSERT_EQ(file->GetNumBookmarks(), 3);
    EXPECT_STREQ(impl.mBookmarks[2].mName, "3");
    const struct
    {
        float at;
        float next;
        // A bookmark one second away is within the margin and is passed over. From 19 the next is
        // 30, not 20; from 31 the previous is 20, not 30, and the next goes round to 10; from 9
        // the previous goes round to 30.
        float previous;
    } rows[] = {{19.0f, 30.0f, 10.0f}, {31.0f, 10.0f, 20.0f}, {9.0f, 20.0f, 30.0f}};
    for (const auto& row : rows)
    {
        impl.mJumpFrames = 0;
        impl.mET = row.at;
        file->ExecuteCommand(12);
        EXPECT_EQ(impl.mET, row.next) << row.at;
        impl.mJumpFrames = 0;
        impl.mET = row.at;
        file->ExecuteCommand(13);
        EXPECT_EQ(impl.mET, row.previous) << row.at;
    }
    // A bookmark within the margin of a new one goes; the new one is named by the count.
    impl.mBookmarksChanged = false;
    impl.mET = 21.0f;
    file->ExecuteCommand(9);
    ASSERT_EQ(file->GetNumBookmarks(), 3);
    // The list stays sorted by time: 21 takes the place of 20 between 10 and 30. With 20 gone two
    // were left, so the new one is the third and is named "3" although its index is 1.
    EXPECT_EQ(file->GetBookmarkTime(0), 10.0f);
    EXPECT_EQ(file->GetBookmarkTime(1), 21.0f);
    EXPECT_EQ(file->GetBookmarkTime(2), 30.0f);
    EXPECT_STREQ(impl.mBookmarks[1].mName, "3");
    EXPECT_TRUE(impl.mBookmarksChanged);
    EXPECT_EQ(file->GetBookmarkTime(-1), -1.0f);
    EXPECT_EQ(file->GetBookmarkTime(3), -1.0f);

    // Removing near the played time, then all.
    impl.mBookmarksChanged = false;
    impl.mET = 29.0f;
    file->ExecuteCommand(10);
    EXPECT_EQ(file->GetNumBookmarks(), 2);
    EXPECT_TRUE(impl.mBookmarksChanged);
    impl.mBookmarksChanged = false;
    file->ExecuteCommand(11);
    EXPECT_EQ(file->GetNumBookmarks(), 0);
    EXPECT_TRUE(impl.mBookmarksChanged);
    // Without bookmarks the jumps do nothing.
    impl.mJumpFrames = 0;
    impl.mET = 50.0f;
    file->ExecuteCommand(12);
    file->ExecuteCommand(13);
    EXPECT_EQ(impl.mET, 50.0f);
    // No jump was begun either, so the next frames have nothing to settle.
    EXPECT_EQ(impl.mJumpFrames, 0);

    // A file holds 255 bookmarks: the next is not added.
    for (int32_t i = 0; i < ReplayFileImpl::kMaxBookmarks + 1; ++i)
    {
        // Five seconds apart is beyond the margin, so no bookmark replaces the one before it. The
        // times run past the window's end at 100, which does not matter as mET is written
        // directly.
        impl.mET = 5.0f * static_cast<float>(i);
        file->ExecuteCommand(9);
    }
    EXPECT_EQ(file->GetNumBookmarks(), ReplayFileImpl::kMaxBookmarks);
}

} // namespace
} // namespace qorv
