// The replay viewer's controls on the replay manager's file: rewind and fast forward stepping
// their two speeds, the jumps to either end pausing at 0.001 s inside the window and stopping
// every sound, the buttons fading in over 0.88 s, the transport buttons keeping their menu
// actions from running while Minimize and the overlay toggle let theirs run, three bookmarks
// drawn as nine one-pixel lines on the recording device, the knob's drag jumping the replay to
// its place (and the knob following the played time without jumping), and the read-outs, the
// split times among them; and a held swing-camera button moving the camera every frame.
#include "app/ui/pages/ReplayControls.h"

#include "app/camera/LocalCam.h"
#include "app/support/CameraFixture.h"
#include "app/audio/Sound.h"
#include "app/audio/TonkSystem.h"
#include "app/race/PitModel.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/ui/Options_Canvas.h"
#include "support/GizmoFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Counts the stops of every sound; nothing plays.
class CountingTonk : public TonkSystem
{
public:
    void StopAll() override { ++stops; }
    int32_t stops = 0;
};

class ReplayControlsTest : public test::GizmoFixture
{
protected:
    void SetUp() override
    {
        GizmoFixture::SetUp();
        ReplayFileImpl& impl = File().Impl();
        impl.mETWindowStart = 10.0f;
        impl.mETWindowEnd = 70.0f;
        impl.mET = impl.mLastET = 25.0f;
        impl.mPlaybackState = PLAYBACK_PAUSED;
        mOldTonk = gSound.mTonk;
        gSound.mTonk = &mTonk;
    }
    void TearDown() override
    {
        gSound.mTonk = mOldTonk;
        ReplayFileImpl& impl = File().Impl();
        impl.mETWindowStart = impl.mETWindowEnd = impl.mET = impl.mLastET = 0.0f;
        impl.mJumpFrames = 0;
        impl.mJumpTarget = impl.mJumpLastET = 0.0f;
        impl.mBookmarks.clear();
        impl.mBookmarksChanged = false;
        impl.mPlaybackState = PLAYBACK_PAUSED;
        gReplayMan.mShowOverlay = 1;
        GizmoFixture::TearDown();
    }
    static ReplayFile& File() { return gReplayMan.mFile; }
    // A release of the kind's button: what its hook answered.
    static int32_t Click(int32_t kind)
    {
        Options_ReplayControlButton button(kind);
        button.PreClick();
        return button.PreRelease();
    }

    CountingTonk mTonk;
    TonkSystem* mOldTonk = nullptr;
};

TEST_F(ReplayControlsTest, RewindAndFastForwardStepTheirTwoSpeedsAndKeepTheirActions)
{
    struct Case
    {
        int32_t kind;
        int32_t states[3];
    };
    for (const Case& c : {Case{REPLAYCTL_REWIND, {3, 2, 3}}, Case{REPLAYCTL_FAST_FORWARD, {7, 8, 7}}})
    {
        File().Impl().mPlaybackState = PLAYBACK_PLAY;
        for (int32_t state : c.states)
        {
            EXPECT_EQ(-1, Click(c.kind));
            EXPECT_EQ(state, File().GetPlaybackState()) << c.kind;
        }
    }
    EXPECT_EQ(0, mTonk.stops);
}

TEST_F(ReplayControlsTest, TheJumpsToEitherEndPauseInsideTheWindowAndStopAllSounds)
{
    struct Case
    {
        int32_t kind;
        float time;
    };
    for (const Case& c : {Case{REPLAYCTL_TO_BEGINNING, 10.001f}, Case{REPLAYCTL_TO_END, 69.999f}})
    {
        const int32_t stops = mTonk.stops;
        File().Impl().mPlaybackState = PLAYBACK_PLAY_FAST;
        EXPECT_EQ(-1, Click(c.kind));
        EXPECT_EQ(stops + 1, mTonk.stops);
        File().Impl().StepPlayback();
        EXPECT_EQ(PLAYBACK_PAUSED, File().GetPlaybackState());
        EXPECT_NEAR(c.time, File().GetET(), 1e-4f);
    }
    EXPECT_EQ(-1, Click(REPLAYCTL_STOP));
    EXPECT_EQ(3, mTonk.stops);
    EXPECT_EQ(-1, Click(REPLAYCTL_PLAY));
    EXPECT_EQ(PLAYBACK_PLAY, File().GetPlaybackState());
}

TEST_F(ReplayControlsTest, OnlyMinimizeAndTheOverlayToggleLetTheirActionsRun)
{
    EXPECT_EQ(0, Click(REPLAYCTL_MINIMIZE));
    EXPECT_EQ(0, Click(REPLAYCTL_TOGGLE_OVERLAY));
    EXPECT_EQ(0, gReplayMan.mShowOverlay);
    EXPECT_EQ(0, Click(REPLAYCTL_TOGGLE_OVERLAY));
    EXPECT_EQ(1, gReplayMan.mShowOverlay);
    for (int32_t kind : std::initializer_list<int32_t>{REPLAYCTL_TO_BEGINNING, REPLAYCTL_REWIND, REPLAYCTL_STOP, REPLAYCTL_PLAY,
                         REPLAYCTL_FAST_FORWARD, REPLAYCTL_TO_END, REPLAYCTL_REMOVE_ALL_BOOKMARKS,
                         REPLAYCTL_SAVE_BOOKMARKS, REPLAYCTL_NEXT_BOOKMARK, REPLAYCTL_PREVIOUS_BOOKMARK, 42})
        EXPECT_EQ(-1, Click(kind)) << kind;
    // A held transport button looks pressed while the state is its own.
    Options_ReplayControlButton play(REPLAYCTL_PLAY);
    play.PreClick();
    File().Impl().mPlaybackState = PLAYBACK_PLAY;
    play.OnUpdate();
    EXPECT_EQ(GIZMO_DOWN, play.GetState());
    File().Impl().mPlaybackState = PLAYBACK_PAUSED;
    play.OnUpdate();
    EXPECT_EQ(GIZMO_NORMAL, play.GetState());
}

TEST_F(ReplayControlsTest, TheButtonsFadeInOverTheirPagesFirstSeconds)
{
    struct Case
    {
        float seconds;
        uint32_t a;
        uint32_t b;
    };
    Options_ReplayControlButton button(REPLAYCTL_PLAY);
    button.mParentOptionsScreens = mMenus.get();
    for (const Case& c : {Case{0.0f, 0, 0}, Case{0.44f, 42, 17}, Case{0.88f, 170, 68}, Case{5.0f, 170, 68}})
    {
        button.OnPageEnter();
        button.mPageTime = c.seconds;
        uint32_t colours[4] = {};
        button.GetCornerColours(colours[0], colours[1], colours[2], colours[3]);
        EXPECT_EQ((c.a << 24) | 0xFFFFFFu, colours[0]) << c.seconds;
        EXPECT_EQ(colours[0], colours[3]);
        EXPECT_EQ((c.b << 24) | 0xFFFFFFu, colours[1]) << c.seconds;
        EXPECT_EQ(colours[1], colours[2]);
    }
    // Its page's frames count the time.
    button.OnPageEnter();
    Frame(0.25f, false);
    button.OnUpdate();
    EXPECT_FLOAT_EQ(0.25f, button.mPageTime);
}

TEST_F(ReplayControlsTest, ThreeBookmarksDrawNineColouredLinesOnTheSlider)
{
    gOptionsCanvas.Create();
    Options_ReplayPositionSlider slider;
    Place(slider, 100, 300, 500, 320);
    for (float t : {20.0f, 40.0f, 60.0f})
    {
        File().Impl().mET = t;
        EXPECT_EQ(-1, Click(REPLAYCTL_DROP_BOOKMARK));
    }
    ASSERT_EQ(3, File().GetNumBookmarks());
    test::RecordingDevice::Calls().clear();
    slider.DrawOverlay();
    const std::vector<std::string> lines = CallsNamed("DrawScreenLine");
    ASSERT_EQ(9u, lines.size());
    // At (t - 10) / 60 of 400 units from 100: x 166, 300 and 433, from 302 down to 318.
    const int32_t xs[] = {166, 300, 433};
    const char* colours[] = {"0xffff3366", "0xffaa2255", "0xff442222"};
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const std::string x = std::to_string(xs[i / 3] + static_cast<int32_t>(i % 3) - 1) + ".000000";
        EXPECT_EQ("DrawScreenLine(" + x + ",302.000000," + x + ",318.000000," + colours[i % 3] + ")", lines[i]);
    }
    // No bookmark, or a window of no length, draws none.
    File().Impl().mBookmarks.clear();
    test::RecordingDevice::Calls().clear();
    slider.DrawOverlay();
    EXPECT_TRUE(CallsNamed("DrawScreenLine").empty());
    gOptionsCanvas.Release();
}

TEST_F(ReplayControlsTest, TheDragJumpsToTheKnobsPlaceAndTheKnobFollowsWithoutJumping)
{
    Options_ReplayPositionSlider slider;
    Place(slider, 100, 300, 500, 320);
    // The track from x 100 to 500 (points relative to the corner).
    slider.AddPoint(0, 0);
    slider.AddPoint(400, 20);
    // The played time 25 s of [10, 70]: a quarter of the track.
    slider.Update();
    EXPECT_FLOAT_EQ(0.25f, slider.mValue);
    EXPECT_EQ(100, slider.mRelativeSliderPos);
    EXPECT_EQ(0, File().Impl().mJumpFrames);

    MouseAt(300, 310);
    slider.OnClick();
    EXPECT_FLOAT_EQ(40.0f, File().GetET());
    EXPECT_FLOAT_EQ(40.0f, File().Impl().mJumpTarget);
    EXPECT_EQ(2, File().Impl().mJumpFrames);
    MouseAt(400, 310);
    slider.OnHold();
    EXPECT_FLOAT_EQ(55.0f, File().GetET());
    slider.OnRelease();
    // A window of no length shows the slider at its start.
    File().Impl().mETWindowEnd = 10.0f;
    EXPECT_FLOAT_EQ(0.0f, Options_ReplayPositionSlider::PositionOf(File()));
}

TEST_F(ReplayControlsTest, TheReadOutsNameTheStateAndTheTimes)
{
    struct Case
    {
        int32_t kind;
        const char* text;
    };
    File().Impl().mPlaybackState = PLAYBACK_PLAY;
    for (const Case& c : {Case{565, "Play"}, Case{566, "15.000"}, Case{567, "60.000"}})
    {
        Options_ReplayTextValue text(c.kind);
        text.Update();
        EXPECT_STREQ(c.text, text.GetCaptionText()) << c.kind;
    }
    File().Impl().mPlaybackState = PLAYBACK_REWIND_FAST;
    Options_ReplayTextValue mode(565);
    mode.Update();
    EXPECT_STREQ("Reverse scan fast", mode.GetCaptionText());

    // The viewed driver by place; a car of no place leaves the text as it was.
    Slot* viewed = gDynMan.PCurrentOrNull();
    ASSERT_NE(viewed, nullptr);
    const std::string name = viewed->mDriverInfo[0].mName;
    std::strncpy(viewed->mDriverInfo[0].mName, "Mia", sizeof viewed->mDriverInfo[0].mName);
    viewed->mCurrentDriver = 0;
    viewed->mScore.mPlace = 3;
    Options_ReplayTextValue driver(568);
    driver.Update();
    EXPECT_STREQ("P 3  Mia", driver.GetCaptionText());
    viewed->mScore.mPlace = -1;
    driver.Update();
    EXPECT_STREQ("P 3  Mia", driver.GetCaptionText());
    std::strncpy(viewed->mDriverInfo[0].mName, name.c_str(), sizeof viewed->mDriverInfo[0].mName);
}

TEST_F(ReplayControlsTest, TheSplitReadOutComparesTheViewedCarWithTheLeader)
{
    Slot& leader = gSlots[0];
    Slot& viewed = gSlots[1];
    leader.mScore.mPlace = 1;
    leader.mScore.mBestLapSplits[0] = 83.456f;
    leader.mScore.mBestLapSplits[1] = 30.0f;
    leader.mScore.mBestLapSplits[2] = 60.0f;
    viewed.mScore.mPlace = 2;
    viewed.mScore.mLapStartET = 100.0f;
    viewed.mScore.mTimingState = 2;
    viewed.mScore.mLapCapacity = 4;
    viewed.mScore.mLapTime.assign(4, 0.0f);
    viewed.mScore.mLaps = 2;
    viewed.mScore.mLapTime[1] = 83.456f;
    viewed.mScore.mBest[1] = 30.5f;
    viewed.mScore.mBest[2] = 59.0f;

    struct Case
    {
        int32_t sector;
        float now;
        int32_t place;
        int32_t pitState;
        int32_t timing;
        const char* text;
    };
    const Case cases[] = {
        // Just over the line with the leader's own best: the fastest lap.
        {0, 102.0f, 2, PITSTATE_NONE, 2, "NEW FASTEST LAP  01:23.456"},
        // Within four seconds of the split: the gap to the leader's split, either sign.
        {1, 131.0f, 2, PITSTATE_NONE, 2, "SECTOR1   00:30.000   +00:00.500"},
        {2, 161.0f, 2, PITSTATE_NONE, 2, "SECTOR2   01:00.000   -00:01.000"},
        // Later on: the leader's next split and the lap's time so far.
        {1, 145.0f, 2, PITSTATE_NONE, 2, "SECTOR2   01:00.000    00:45.000"},
        {1, 145.0f, 2, PITSTATE_NONE, 1, ""},
        {1, 131.0f, 2, PITSTATE_REQUESTED, 2, ""},
        {0, 102.0f, 0, PITSTATE_NONE, 2, ""},
    };
    Options_ReplayTextValue split(Options_ReplayTextValue::kSplitKind);
    for (const Case& c : cases)
    {
        viewed.mScore.mSector = c.sector;
        viewed.mScore.mPlace = c.place;
        viewed.mScore.mTimingState = c.timing;
        viewed.mVehicle.mPitModel.mState = c.pitState;
        EXPECT_EQ(c.text, split.SplitText(viewed, &leader, c.now)) << c.sector << " " << c.now;
    }
    viewed.mVehicle.mPitModel.mState = PITSTATE_NONE;
    for (Slot* slot : {&leader, &viewed})
    {
        Score& score = slot->mScore;
        score.ReleaseLapData();
        score.mPlace = -1;
        std::fill(std::begin(score.mBest), std::end(score.mBest), -1.0f);
        std::fill(std::begin(score.mBestLapSplits), std::end(score.mBestLapSplits), -1.0f);
        score.mTimingState = 0;
        score.mLapStartET = 0.0f;
        score.mSector = 2;
    }
}

// The swing camera of a session's cameras: held, Zoom in closes in on the car every frame (6 m
// a second, the radius kept within its limits) until it is let go.
class ReplaySwingButtonsTest : public test::CameraFixture
{
protected:
    void TearDown() override
    {
        gVidMan.SetRealFrameTime(0.0);
        CameraFixture::TearDown();
    }
};

TEST_F(ReplaySwingButtonsTest, AHeldZoomButtonMovesTheSwingCameraEveryFrameUntilLetGo)
{
    Options_ReplayControlButton zoom(REPLAYCTL_ZOOM_IN);
    EXPECT_EQ(0, zoom.PreClick());
    ASSERT_EQ(VCAM_SWINGMAN, gCamMan.GetActiveType());
    auto* swing = dynamic_cast<LocalCam*>(gCamMan.GetActiveCamera());
    ASSERT_NE(swing, nullptr);
    EXPECT_FLOAT_EQ(5.0f, swing->mKeys.radius);
    gVidMan.SetRealFrameTime(0.1);
    zoom.OnUpdate();
    zoom.OnUpdate();
    EXPECT_NEAR(3.8f, swing->mKeys.radius, 1e-4f);
    zoom.OnUpdate();
    EXPECT_FLOAT_EQ(3.5f, swing->mKeys.radius);
    EXPECT_EQ(-1, zoom.PreRelease());
    Options_ReplayControlButton out(REPLAYCTL_ZOOM_OUT);
    out.PreClick();
    out.OnUpdate();
    zoom.OnUpdate();
    EXPECT_NEAR(4.1f, swing->mKeys.radius, 1e-4f) << "only the held button moves it";
}

} // namespace
} // namespace qorv
