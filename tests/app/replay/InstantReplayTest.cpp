// The instant replay inside the sample race: its length from what was asked and what was
// recorded, the VCR keys in its own frame loop (scripted poll by poll), its ends, the cars given
// back as they stood, a race that goes on from there, and a recording that goes on with no gap
// or repeat in the file saved at the session's end.
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/input/HWInput.h"
#include "app/net/NetComm.h"
#include "app/render/VidMan.h"
#include "app/player/PlayerFile.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/Game.h"
#include "app/shell/Options.h"
#include "app/shell/OSMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/PoseError.h"
#include "app/support/RaceQuality.h"
#include "app/support/ReplayRecording.h"
#include "app/support/SampleRace.h"
#include "platform/DataPath.h"
#include "platform/ScriptedInputDevices.h"
#include "platform/Window.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

constexpr uint32_t kInstantReplaySeed = 1;
constexpr double kReplayFrame = 1.0 / 40.0;
// The VCR keys' scan codes, and the "Instant Replay" control's default key (R).
constexpr int32_t kUp = 200;
constexpr int32_t kLeft = 203;
constexpr int32_t kDown = 208;
constexpr int32_t kRight = 205;
constexpr int32_t kReplayKey = 19;
// A car given back stands where its last samples put it (fidelity 4 samples every 1/24 s, the
// last carried on to the session's time), m.
constexpr float kPlacedWithin = 0.25f;
constexpr float kTurnedWithin = 0.03f;
// Frames after the first a key or an end takes to act.
constexpr int32_t kEndsWithin = 2;

// What a frame of the instant replay showed, seen at its keyboard poll.
struct Seen
{
    float et;
    int32_t state;
};

// Every car of the session as the instant replay must leave it.
struct CarState
{
    int32_t control;
    Vector3 position;
    Matrix3 orientation;
    uint8_t drawEnabled;
    uint8_t pitStopFlag;
    bool active;
    int32_t parts[VehGraphics::kNumParts];
    std::vector<uint8_t> pit;
};

std::vector<CarState> CarsNow(int32_t cars)
{
    std::vector<CarState> states;
    for (int32_t id = 0; id < cars; ++id)
    {
        const Slot& slot = *gDynMan.PSlot(id);
        const Vehicle& car = slot.mVehicle;
        CarState s{car.GetControl(),
                   car.mPosition,
                   car.mOrientation,
                   car.mGraphics.mDrawEnabled,
                   car.mGraphics.mPitStopFlag,
                   (slot.mSlotFlags & SLOTFLAG_ACTIVE) != 0,
                   {},
                   std::vector<uint8_t>(PitModel::kStateSize)};
        for (int32_t part = 0; part < VehGraphics::kNumParts; ++part)
            s.parts[part] = car.mGraphics.GetPartState(part);
        car.mPitModel.SaveState(s.pit.data());
        states.push_back(std::move(s));
    }
    return states;
}

bool FinitePosition(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class InstantReplayTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        mKeys.mBeforeKeyboardRead = nullptr;
        gHWInput.mKeyboard.Release();
        gHWInput.mKeyboard.Reset();
        gNetComm.SetMode(NETCOMM_MODE_NONE);
        mRace.Stop();
        impl.SetFrameCounter(SystemHiResCounter());
        gReplayMan.SetLocalClock(&platform::LocalNow);
    }
    // The sample race of cars at fidelity 4, recorded from its green flag, the keyboard the
    // test's.
    void Start(int32_t cars)
    {
        gReplayMan.SetLocalClock(test::ReplayNamingTime);
        mRace.mProfileOptions = [] { gPlrFile.GAMEOPT_replay_fidelity.Set(4); };
        ASSERT_TRUE(mRace.Start(mDir / "race", cars)) << mRace.Error();
        impl.SetFrameCounter(mRace.ReplayClock());
        mRace.mRecordsReplay = true;
        mRace.RestartAndGoGreen(kInstantReplaySeed);
        ASSERT_EQ(gHWInput.mKeyboard.Setup(mKeys, 0), 0);
    }
    // Runs an instant replay of seconds; script sets the keys of each poll from what the
    // frames showed so far, and answers false to stop looking. The frames seen, in order.
    std::vector<Seen> Play(float seconds, const std::function<void(const std::vector<Seen>&)>& script)
    {
        std::vector<Seen> seen;
        // The first frame moves by the frame before it, as in the game's loop.
        gVidMan.MeasureRealFrameTime();
        gVidMan.SetRealFrameTime(kReplayFrame);
        std::memset(mKeys.mKeys, 0, sizeof mKeys.mKeys);
        mKeys.mBeforeKeyboardRead = [&](int32_t)
        {
            if (!impl.mInstantReplay)
                return;
            seen.push_back({impl.mET, impl.mPlaybackState});
            std::memset(mKeys.mKeys, 0, sizeof mKeys.mKeys);
            script(seen);
        };
        // Begun inside a frame's drawing, as the recording's step in the game's frame begins it.
        gVidMan.BeginScene();
        gReplayMan.mFile.RunInstantReplay(seconds, gReplayMan);
        gVidMan.EndScene();
        mKeys.mBeforeKeyboardRead = nullptr;
        std::memset(mKeys.mKeys, 0, sizeof mKeys.mKeys);
        return seen;
    }
    // The key held at this poll.
    void Hold(int32_t code) { mKeys.SetKey(code, true); }

    test::TempDir mDir;
    test::SampleRace mRace;
    ScriptedInputDevices mKeys;
    ReplayFileImpl& impl = gReplayMan.mFile.Impl();
};

TEST_F(InstantReplayTest, TheKeysMoveItInsideItsStretchAndTheRaceGoesOnFromWhereItStood)
{
    constexpr int32_t kCars = 21;
    Start(kCars);
    mRace.Run(30.0);
    ASSERT_EQ(gReplayMan.GetMode(), kReplayRecording);
    const float startedAt = static_cast<float>(gSimClock.mTime);
    const std::vector<CarState> carsBefore = CarsNow(kCars);

    // Asked for 5 s, it plays the shortest, 10 s. Fast forward, rewind fast, rewinding on at
    // normal speed once Left is let go, a pause that stays when Down is let go, rewinding to
    // its start (and no further), then fast forward to its end, which ends it.
    enum Phase
    {
        FORWARD,
        BACK,
        BACK_ON,
        PAUSE,
        PAUSED,
        TO_FLOOR,
        AT_FLOOR,
        TO_END,
    };
    Phase phase = FORWARD;
    size_t phaseStart = 0;
    // The first frame each phase's keys moved.
    std::vector<size_t> phaseFrames{0};
    const std::vector<Seen> seen = Play(5.0f,
                                        [&](const std::vector<Seen>& frames)
                                        {
                                            const size_t at = frames.size();
                                            auto next = [&](Phase p)
                                            {
                                                phase = p;
                                                phaseStart = at;
                                                phaseFrames.push_back(at);
                                            };
                                            switch (phase)
                                            {
                                            case FORWARD:
                                                if (at - phaseStart >= 10)
                                                    next(BACK);
                                                break;
                                            case BACK:
                                                if (at - phaseStart >= 3)
                                                    next(BACK_ON);
                                                break;
                                            case BACK_ON:
                                                if (at - phaseStart >= 5)
                                                    next(PAUSE);
                                                break;
                                            case PAUSE:
                                                if (at - phaseStart >= 2)
                                                    next(PAUSED);
                                                break;
                                            case PAUSED:
                                                if (at - phaseStart >= 5)
                                                    next(TO_FLOOR);
                                                break;
                                            case TO_FLOOR:
                                                if (frames.back().et <= impl.mRewindFloor)
                                                    next(AT_FLOOR);
                                                break;
                                            case AT_FLOOR:
                                                if (at - phaseStart >= 3)
                                                    next(TO_END);
                                                break;
                                            case TO_END:
                                                break;
                                            }
                                            const int32_t keys[] = {kRight, kLeft, 0, kDown, 0, kUp, kUp, kRight};
                                            if (keys[phase] != 0)
                                                Hold(keys[phase]);
                                        });
    ASSERT_EQ(phaseFrames.size(), 8u) << "the script ran to its end";
    EXPECT_NEAR(impl.mRewindFloor, startedAt - 10.0f, 1e-3f);
    ASSERT_FALSE(seen.empty());
    EXPECT_GE(seen.front().et, impl.mRewindFloor);
    for (const Seen& frame : seen)
    {
        EXPECT_GE(frame.et, impl.mRewindFloor) << "never before where it began";
        EXPECT_LE(frame.et, startedAt) << "never after where the race stood";
    }
    // A phase's keys act from the poll that set them on the next frame.
    auto during = [&](size_t phase, size_t offset) { return seen[phaseFrames[phase] + offset]; };
    // The last frame before a phase's keys acted.
    auto before = [&](size_t phase) { return seen[phaseFrames[phase] - 1]; };
    EXPECT_GT(before(BACK).et, seen.front().et) << "fast forward";
    EXPECT_EQ(before(BACK).state, PLAYBACK_PLAY_FAST);
    EXPECT_LT(before(BACK_ON).et, before(BACK).et) << "rewinding fast";
    EXPECT_LT(before(PAUSE).et, during(BACK_ON, 1).et) << "rewinding goes on after Left is let go";
    EXPECT_EQ(before(PAUSE).state, PLAYBACK_REWIND_SLOW);
    EXPECT_EQ(during(PAUSE, 0).state, PLAYBACK_PAUSED);
    EXPECT_EQ(before(TO_FLOOR).state, PLAYBACK_PAUSED) << "the pause stays after Down is let go";
    EXPECT_EQ(before(TO_FLOOR).et, during(PAUSED, 0).et);
    EXPECT_EQ(during(AT_FLOOR, 1).et, impl.mRewindFloor) << "rewinding stops at its start";
    EXPECT_GE(seen.back().et, seen[phaseFrames[TO_END]].et);
    EXPECT_FALSE(impl.mInstantReplay);
    EXPECT_EQ(gReplayMan.GetMode(), kReplayRecording);
    EXPECT_NE(gGameState.mPaused, 0) << "the player resumes the race";

    // Every car as it stood.
    const std::vector<CarState> after = CarsNow(kCars);
    for (int32_t id = 0; id < kCars; ++id)
    {
        SCOPED_TRACE(id);
        const CarState& was = carsBefore[static_cast<size_t>(id)];
        const CarState& is = after[static_cast<size_t>(id)];
        EXPECT_EQ(is.control, was.control);
        EXPECT_EQ(is.drawEnabled, was.drawEnabled);
        EXPECT_EQ(is.pitStopFlag, was.pitStopFlag);
        EXPECT_EQ(is.active, was.active);
        EXPECT_EQ(std::memcmp(is.parts, was.parts, sizeof was.parts), 0);
        EXPECT_EQ(is.pit, was.pit);
        EXPECT_LT((is.position - was.position).Length(), kPlacedWithin);
        EXPECT_LT(test::AngleBetween(is.orientation, was.orientation), kTurnedWithin);
    }

    // The race goes on from there for 30 s: no car stuck, spinning or turned into no number.
    gGame.SetPaused(false);
    test::RaceQuality quality;
    quality.Begin(mRace.Now());
    std::vector<float> driven(kCars, 0.0f);
    std::vector<Vector3> last(kCars);
    for (int32_t id = 0; id < kCars; ++id)
        last[static_cast<size_t>(id)] = gDynMan.PSlot(id)->mVehicle.mPosition;
    for (int32_t look = 0; look < 60; ++look)
    {
        mRace.Run(0.5);
        quality.Look(mRace.Now());
        for (int32_t id = 0; id < kCars; ++id)
        {
            const Vector3 at = gDynMan.PSlot(id)->mVehicle.mPosition;
            ASSERT_TRUE(FinitePosition(at)) << id;
            driven[static_cast<size_t>(id)] += (at - last[static_cast<size_t>(id)]).Length();
            last[static_cast<size_t>(id)] = at;
        }
    }
    EXPECT_EQ(quality.Spins(), 0) << quality.Report();
    EXPECT_EQ(quality.UnplannedRetirements(), 0) << quality.Report();
    for (int32_t id = 0; id < kCars; ++id)
        EXPECT_GT(driven[static_cast<size_t>(id)], 600.0f) << "car " << id << " races on";

    // The file saved at the session's end holds the slices before, during and after the
    // instant replay one after another, none twice and no stretch missing.
    const std::string replayName = std::string(gConfig.GetFolder(CONFIG_REPLAYDIR)) + "Eastmoor Park_061022_1530.Vcr";
    mRace.Stop();
    SmartFile saved;
    ASSERT_TRUE(saved.ReadOpen(platform::ResolveDataPath(mDir / "race/" + replayName).c_str(), SFMODE_BINARY));
    ReplayFileImpl read;
    ASSERT_TRUE(read.ReadHeader(saved)) << read.GetReadFault();
    ASSERT_GT(read.mSlices.size(), 2u);
    float longest = 0.0f;
    for (size_t i = 1; i < read.mSlices.size(); ++i)
    {
        const float gap = read.mSlices[i].mTime - read.mSlices[i - 1].mTime;
        EXPECT_GT(gap, 0.0f) << i;
        longest = std::max(longest, gap);
    }
    EXPECT_LT(longest, 0.5f) << "no stretch of the race is missing";
    EXPECT_GT(read.mSlices.back().mTime, startedAt + 29.0f);
    EXPECT_LT(read.mSlices.front().mTime, startedAt - 29.0f);
}

TEST_F(InstantReplayTest, ItPlaysWhatWasAskedUpToWhatWasRecordedAndEndsAtOnceWhenAsked)
{
    constexpr int32_t kCars = 3;
    Start(kCars);
    mRace.Run(12.0);

    // No instant replay starts in a network session, by the control or by the menus.
    impl.mRewindFloor = -1.0f;
    gNetComm.SetMode(NETCOMM_MODE_CLIENT);
    gHWInput.SetControl(CF_INSTANT_REPLAY, 1);
    gReplayMan.UpdateRecording();
    gReplayMan.RequestInstantReplay();
    gNetComm.SetMode(NETCOMM_MODE_NONE);
    EXPECT_EQ(gGameState.mPaused, 0);
    EXPECT_EQ(impl.mRewindFloor, -1.0f);

    // Asked for more than was recorded, it plays from the oldest slice. Escape ends it at once;
    // the control that started it (started through it here) does too.
    const struct
    {
        const char* what;
        int32_t key;
        bool byControl;
    } ends[] = {{"Escape", KEY_ESCAPE, false}, {"the control", kReplayKey, true}};
    for (const auto& end : ends)
    {
        SCOPED_TRACE(end.what);
        gGame.SetPaused(false);
        float windowStart = 0.0f;
        const float now = static_cast<float>(gSimClock.mTime);
        auto script = [&](const std::vector<Seen>& frames)
        {
            if (frames.size() == 1)
                windowStart = impl.mETWindowStart;
            else
                Hold(end.key);
        };
        std::vector<Seen> seen;
        if (end.byControl)
        {
            // The player's press of the control in a driving frame.
            gPlrFile.GAMEOPT_instant_replay_length.Set(180);
            mKeys.mBeforeKeyboardRead = [&](int32_t)
            {
                if (!impl.mInstantReplay)
                    return;
                seen.push_back({impl.mET, impl.mPlaybackState});
                std::memset(mKeys.mKeys, 0, sizeof mKeys.mKeys);
                script(seen);
            };
            gVidMan.MeasureRealFrameTime();
            gHWInput.SetControl(CF_INSTANT_REPLAY, 1);
            gVidMan.BeginScene();
            gReplayMan.UpdateRecording();
            gVidMan.EndScene();
            mKeys.mBeforeKeyboardRead = nullptr;
            gPlrFile.GAMEOPT_instant_replay_length.Reset();
        }
        else
        {
            seen = Play(300.0f, script);
        }
        ASSERT_FALSE(seen.empty());
        EXPECT_LE(seen.size(), static_cast<size_t>(1 + kEndsWithin));
        EXPECT_GT(windowStart, 0.0f);
        EXPECT_LT(windowStart, now - 10.0f);
        EXPECT_NEAR(impl.mRewindFloor, windowStart, 1e-3f);
        EXPECT_FALSE(impl.mInstantReplay);
        EXPECT_NE(gGameState.mPaused, 0);
        for (int32_t id = 0; id < kCars; ++id)
            EXPECT_NE(gDynMan.PSlot(id)->mVehicle.GetControl(), CONTROL_PLAYBACK) << id;
        mRace.Run(1.0);
    }

    // Three minutes more of the session's clock, the cars held where they stand, are recorded:
    // asked for 300 s, it plays the longest, 180 s.
    gGame.SetPaused(false);
    for (int32_t frame = 0; frame < 190 * 40; ++frame)
    {
        gSimClock.mTime += kReplayFrame;
        mRace.ReplayClock().AdvanceSeconds(kReplayFrame);
        gReplayMan.UpdateRecording();
    }
    float windowStart = 0.0f;
    const float now = static_cast<float>(gSimClock.mTime);
    const std::vector<Seen> seen = Play(300.0f,
                                        [&](const std::vector<Seen>& frames)
                                        {
                                            if (frames.size() == 1)
                                                windowStart = impl.mETWindowStart;
                                            else
                                                Hold(KEY_ESCAPE);
                                        });
    ASSERT_FALSE(seen.empty());
    EXPECT_LT(windowStart, now - 190.0f);
    EXPECT_NEAR(impl.mRewindFloor, now - 180.0f, 1e-3f);
    EXPECT_NEAR(seen.front().et, now - 180.0f, 1e-3f) << "it begins paused where it starts";
}

// The session stands paused under an instant replay, and a paused session's screen is held
// once it has settled: a replay that plays is drawn every frame all the same. A close of the
// window (or Ctrl+C) ends it, and the session then leaves as it would.
TEST_F(InstantReplayTest, APlayingReplayIsDrawnEveryFrameAndTheWindowsCloseEndsIt)
{
    Start(2);
    mRace.Run(12.0);
    // Longer than a still screen takes to settle, at the game's pace of frames.
    constexpr int32_t kPlayedFrames = 90;
    int32_t held = 0;
    int32_t closedAt = -1;
    const std::vector<Seen> seen = Play(30.0f,
                                        [&](const std::vector<Seen>& frames)
                                        {
                                            const int32_t frame = static_cast<int32_t>(frames.size());
                                            if (frame == 2)
                                                Hold(KEY_SPACE);
                                            held += frame > 2 && gVidMan.IsScreenHeld() ? 1 : 0;
                                            if (frame == kPlayedFrames)
                                            {
                                                closedAt = frame;
                                                platform::Windows().PostMessage({platform::WINDOW_MSG_CLOSE,
                                                                                 gOSMan.GetFrameWindow(), 0, 0, 0});
                                            }
                                        });
    ASSERT_EQ(closedAt, kPlayedFrames) << "the replay played on until the close";
    EXPECT_EQ(held, 0);
    EXPECT_LE(seen.size(), static_cast<size_t>(kPlayedFrames + kEndsWithin));
    EXPECT_GT(seen.back().et, seen.front().et + 1.0f);
    EXPECT_FALSE(impl.mInstantReplay);
    EXPECT_TRUE(gOptions.IsQuitRequested());
    gOptions = Options{};
}

} // namespace
} // namespace qorv
