/*
 * Runs the frame update of one car under different kinds of control and checks what it leaves for
 * drawing and sound: body position, wheel angles, lamps, shake, horn and traction control cues.
 * The car sits in a global slot and is updated by direct calls, while another slot is the viewed
 * one. Its inputs are globals such as the clock, weather, options, session and replay files, so a
 * test sets them before the update and they have to be put back afterwards. Work that falls on
 * every 16th frame is reached by presetting the car's frame count.
 */
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/dynamics/HDVehicle.h"
#include "app/effects/Weather.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/Steward.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/DrivingSchool.h"
#include "app/shell/Options.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/slots/ZipLoc.h"
#include "app/support/PlaybackParticipant.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qorv;

namespace
{

// A recorded location of a car at x along the world x axis, moving at 10 m/s, its horn flag set.
Event RecordedAt(int32_t slot, float time, float x)
{
    // The ZipLoc writes its pose, velocity and flags into this event's own data, so the event has
    // to be set to the expanded size before the wrapper is made and can be returned as it stands.
    Event e;
    e.Set(ECLASS_LOC, ETYPE_ZIPLOC, Event::kExpandedZipLocSize, slot, time, ESEND_NORMAL);
    ZipLoc loc(e);
    loc.SetExpandedPose({x, 0.5f, 0.0f}, {});
    loc.SetVelocityAndRotation({10.0f, 0.0f, 0.0f}, {});
    loc.SetFlagsB(1u | 8u); // horn, driver present
    return e;
}

// Starts from a remote car with the frame step at 0.02 s, the step that the expected positions and
// wheel angles are worked out with.
class VehicleFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Slot 0 is the viewed car.
        gDynMan.SetNumVehicles(1);
        gDynMan.SetCurrentSlot(0);
        gSimClock.mFrameStep = 0.02;
        car.mControl = CONTROL_REMOTE;
        car.mUpdateTime = 0.0f;
        // The update counts the frame first, so a start at 1 keeps a test's first frames clear of
        // the 16th-frame work unless it sets the count itself.
        car.mFrameCount = 1;
        car.mRevLimit = 1000.0f;
    }
    // The car and the managers are globals that outlive the fixture, so a pose, lamp or control
    // left here would carry into the next test.
    void TearDown() override
    {
        gSimClock.Reset();
        car.mGraphics = VehGraphics{};
        car.mSound = VehSound{};
        car.mControl = CONTROL_NONE;
        car.mVelocity = {};
        car.mPosition = {};
        car.mBrake = 0.0f;
        car.mHornOn = 0;
        car.mTractionControl = 0.0f;
        for (VehicleWheel& wheel : car.mWheel)
            wheel.mRotation = wheel.mSpin = 0.0f;
        gHDVehicle.mThrottleCut = 0.0;
        gHDVehicle.mScrapeForce = 0.0;
        gHWInput.SetControl(CF_HEADLIGHTS, 0);
        gOptions.SetMenuMode(false);
        gSteward.mStartTimeOfDay = 32400.0f;
        gWeather.mLightLevel = 1.0f;
    }

    // Slot 5 is not the viewed slot, which matters to the garage detail.
    Vehicle& car = gSlots[5].mVehicle;
};

TEST_F(VehicleFrameTest, RecordedCarsArePlacedFromTheirRecordingWithTheirCues)
{
    // A replayed car halfway between its two recorded locations.
    car.mControl = CONTROL_PLAYBACK;
    ReplayFile& replay = gReplayMan.mFile;
    xPolator& recorded = test::AddPlaybackParticipant(replay.Impl(), 5).mBracket;
    // The records lie 1 s and 10 m apart, which agrees with their 10 m/s, so the time 1.5 falls at
    // x = 5.
    recorded.TestReplayEvent(1.5f, RecordedAt(5, 1.0f, 0.0f));
    recorded.TestReplayEvent(1.5f, RecordedAt(5, 2.0f, 10.0f));
    replay.SetTimeWindow(1.5f, 1.48f);
    car.UpdateFrame(1.5f);
    EXPECT_NEAR(car.mGraphics.mPosition.x, 5.0f, 1e-3f);
    EXPECT_EQ(car.mSound.GetRequest(VS_HORN).mRequested, 1);
    EXPECT_EQ(car.mGraphics.mFrameUpdates, 1);
    replay.Save(false, nullptr);

    // In the driving school the player's car follows the instructor's own car, the lesson's
    // offset behind, and the instructor's played time is kept.
    car.mControl = CONTROL_TIMETRIAL;
    // The instructor branch needs both this settings type and the car's slot as the player's; the
    // recording it follows is the instructor's participant 1, not slot 5.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_DRIVINGSCHOOL);
    gDynMan.SetPlayerSlot(5);
    ReplayFile& instructor = gDrivingSchool.mInstructor.mFile;
    gDrivingSchool.mInstructor.mMode = 2;
    instructor.Impl().mETWindowEnd = 10.0f;
    xPolator& instructed = test::AddPlaybackParticipant(instructor.Impl(), 1).mBracket;
    instructed.TestReplayEvent(0.5f, RecordedAt(1, 0.0f, 0.0f));
    instructed.TestReplayEvent(0.5f, RecordedAt(1, 1.0f, 10.0f));
    instructor.SetTimeWindow(3.5f, 3.48f);
    // With an offset of 3 s the frame at 3.5 samples the instructor at 0.5, halfway between the
    // records at 0 and 1, hence x = 5.
    gDrivingSchool.mInstructorOffset = 3.0f;
    car.UpdateFrame(3.5f);
    EXPECT_NEAR(car.mGraphics.mPosition.x, 5.0f, 1e-3f);
    // Here the car's own position is moved too, unlike a remote car, whose prediction reaches the
    // graphics alone.
    EXPECT_NEAR(car.mPosition.x, 5.0f, 1e-3f);
    // Sampling at 0.5 must not leave the instructor's window there: it still reads 3.5 and 3.48.
    EXPECT_EQ(instructor.GetET(), 3.5f);
    EXPECT_EQ(instructor.GetLastET(), 3.48f);

    // TearDown does not restore these, so the test does; the EXPECT checks above do not end it
    // early.
    gDrivingSchool.mInstructor.Unload();
    gDrivingSchool.mInstructorOffset = 0.0f;
    gDynMan.SetPlayerSlot(0);
    gPlrFile.GAMEOPT_settings_type.Reset();
}

TEST_F(VehicleFrameTest, AStandingRemoteCarInItsGarageClearsItsGarageStateOutsideTheRaces)
{
    // The garage spot is at the origin until race control assigns one.
    Driver& driver = gSlots[5].mDriver;
    // The first case clears the state; the other two change one condition each, the session or a
    // speed of 1.5 instead of 0.5, and keep it.
    const struct
    {
        int32_t session;
        float speed;
        int32_t state;
    } cases[] = {{GSESS_PRACTICE1, 0.5f, 0}, {GSESS_RACE1, 0.5f, 2}, {GSESS_PRACTICE1, 1.5f, 2}};
    const int32_t session = gGameState.mSession;
    for (const auto& c : cases)
    {
        gGameState.mSession = c.session;
        car.mVelocity = {c.speed, 0.0f, 0.0f};
        // Set again for each case, since a cleared state would otherwise make the next case start
        // from 0.
        driver.mGarageState = 2;
        // The update raises the count to 16, the frame on which the garage check is made.
        car.mFrameCount = 15;
        car.UpdateFrame(0.0f);
        EXPECT_EQ(driver.mGarageState, c.state) << c.session << " " << c.speed;
    }
    gGameState.mSession = session;
    driver.mGarageState = 0;
}

TEST_F(VehicleFrameTest, ACarInItsGarageOutOfViewTakesTheGarageDetail)
{
    // A "Garage Detail" of 0 would leave the body without detail: the least is kept instead.
    const struct
    {
        float option;
        int32_t viewed;
        float multiplier;
    } cases[] = {{0.5f, 0, 0.5f}, {0.0f, 0, 0.01f}, {0.5f, 5, 1.0f}};
    // The car stands in its garage, wherever an earlier test's track put the garages.
    Vector3 spot;
    Vector3 orientation;
    gSteward.GetGaragePosition(gSlots[5], spot, orientation);
    car.mPosition = spot;
    for (const auto& c : cases)
    {
        gPlrFile.GRAPHIC_garage_detail.Set(c.option);
        // The count is raised first so that the viewed slot lies within it, as with slot 5 and six
        // vehicles.
        gDynMan.SetNumVehicles(c.viewed + 1);
        gDynMan.SetCurrentSlot(c.viewed);
        car.UpdateGarageDetail();
        EXPECT_EQ(car.mGraphics.mLODMultiplier, c.multiplier) << c.option << " " << c.viewed;
    }
    gPlrFile.GRAPHIC_garage_detail.Reset();
    gDynMan.SetNumVehicles(1);
    gDynMan.SetCurrentSlot(0);
}

TEST_F(VehicleFrameTest, ARemoteCarIsDrawnWhereItsMotionTakesItByTheDisplayTime)
{
    car.mPosition = {1.0f, 0.0f, 0.0f};
    car.mVelocity = {10.0f, 0.0f, 0.0f};
    car.mUpdateTime = 3.0f;
    // The display time is 0.02 s past the car's update time, so at 10 m/s the body is drawn 0.2 m
    // ahead, at 1.2, while the simulated position stays at 1.
    car.UpdateFrame(3.02f);
    EXPECT_NEAR(car.mGraphics.mPosition.x, 1.2f, 1e-5f);
    EXPECT_EQ(car.mPosition.x, 1.0f);
    EXPECT_EQ(car.mGraphics.mFrameUpdates, 1);

    // The wheel turns on without bound until it passes 16 pi, then keeps its remainder.
    car.mWheel[2].mRotation = 50.2f;
    // One 0.02 s frame adds 0.1 to 50.2. The sum 50.3 is just past 16 pi (about 50.265), so about
    // 0.035 remains.
    car.mWheel[2].mSpin = 5.0f;
    car.UpdateFrame(3.04f);
    EXPECT_NEAR(car.mWheel[2].mRotation, std::fmod(50.3f, 6.2831853f), 1e-4f);
    EXPECT_NEAR(car.mGraphics.mWheelAngle[2], car.mWheel[2].mRotation, 1e-6f);
}

TEST_F(VehicleFrameTest, AComputerCarsLampsFollowItsControls)
{
    car.mControl = CONTROL_AI;
    // The lamps need more than 0.01 of brake: exactly 0.01 leaves them off.
    const struct
    {
        float brake;
        int32_t lamps;
    } cases[] = {{0.01f, 0}, {0.011f, 1}};
    for (const auto& c : cases)
    {
        car.mBrake = c.brake;
        car.UpdateFrame(0.0f);
        EXPECT_EQ(car.mGraphics.mBrakeLightOn, c.lamps) << c.brake;
    }
}

TEST_F(VehicleFrameTest, AComputerCarTurnsItsHeadlightsOnAfterNineteenHoursAtTheNext16thFrame)
{
    car.mControl = CONTROL_AI;
    car.mPosition = {500.0f, 0.0f, 500.0f}; // far from its garage
    // A fully bright sky keeps the light threshold out of the way, so the hour alone decides in
    // the loop.
    gWeather.mLightLevel = 1.0f;
    car.mGraphics.mHeadlightBias = 0.1f;
    const struct
    {
        float timeOfDay;
        int32_t headlights;
    } cases[] = {{68340.0f, 0}, {68401.0f, 1}, {4000.0f, 1}, {43200.0f, 0}};
    // The times are 18:59, one second past 19:00, about 01:07 and noon, so the lamps also stay on
    // after midnight.
    for (const auto& c : cases)
    {
        gSteward.mStartTimeOfDay = c.timeOfDay;
        car.mFrameCount = 14;
        // Starting from the opposite state shows both that frame 15 changes nothing and that frame
        // 16 sets the lamps, whether on or off.
        car.mGraphics.mHeadlightsOn = 1 - c.headlights;
        car.UpdateFrame(0.0f); // frame 15 leaves them
        EXPECT_EQ(car.mGraphics.mHeadlightsOn, 1 - c.headlights) << c.timeOfDay;
        car.UpdateFrame(0.0f); // frame 16
        EXPECT_EQ(car.mGraphics.mHeadlightsOn, c.headlights) << c.timeOfDay;
    }
    // Under a dark sky its own threshold decides.
    gSteward.mStartTimeOfDay = 43200.0f;
    // The hour is noon and the last case left the lamps off, so the sky alone can turn them on
    // here.
    gWeather.mLightLevel = 0.3f;
    car.mFrameCount = 15;
    car.UpdateFrame(0.0f);
    EXPECT_EQ(car.mGraphics.mHeadlightsOn, 1); // 0.45 - 0.09 > 0.3
}

TEST_F(VehicleFrameTest, ThePlayersTractionControlCueAndHeadlightsControl)
{
    car.mControl = CONTROL_PLAYER;
    // The expected cues fit four times the throttle cut, held to 1: 0.1 gives 0.4, and 0.3 would
    // give 1.2.
    const struct
    {
        double intervention;
        float cue;
    } cases[] = {{0.1, 0.4f}, {0.3, 1.0f}, {0.0, 0.0f}};
    for (const auto& c : cases)
    {
        gHDVehicle.mThrottleCut = c.intervention;
        // A fresh sound state keeps the volume requested in the case before from showing in this
        // one, above all in the last, which expects 0.
        car.mSound = VehSound{};
        car.UpdateFrame(0.0f);
        EXPECT_NEAR(car.mTractionControl, c.cue, 1e-6f);
        EXPECT_NEAR(car.mSound.GetRequestedVolume(VS_TRACTION_CONTROL), c.cue, 1e-6f);
    }

    // The frame clears the hardest scrape, so that the next frame reports lighter ones.
    gHDVehicle.mScrapeForce = 5000.0;
    car.UpdateFrame(0.0f);
    EXPECT_EQ(0.0, gHDVehicle.mScrapeForce);

    // The control stays set through both frames below, so menu mode alone accounts for the lamps
    // staying off in the first.
    gHWInput.SetControl(CF_HEADLIGHTS, 1);
    gOptions.SetMenuMode(true);
    car.UpdateFrame(0.0f);
    EXPECT_EQ(car.mGraphics.mHeadlightsOn, 0);
    gOptions.SetMenuMode(false);
    car.UpdateFrame(0.0f);
    EXPECT_EQ(car.mGraphics.mHeadlightsOn, 1);
}

TEST_F(VehicleFrameTest, ACarWithoutControlSwaysButIsNotDrawn)
{
    car.mControl = CONTROL_NONE;
    gSimClock.mFrameStep = 0.1;
    car.mVelocity = {0.0f, 0.0f, -44.704f}; // 100 mph
    // For a car with control the next update would count to 16; here the count has to stay at 15.
    car.mFrameCount = 15;
    car.UpdateFrame(0.0f);
    // The target is twice 0.3 x (1/4)^2 with a random sign; one 0.1 s frame moves 0.8 of the way.
    EXPECT_NEAR(std::fabs(car.mGraphics.mShake), 0.8f * 0.0375f, 1e-4f);
    EXPECT_EQ(car.mGraphics.mFrameUpdates, 0);
    EXPECT_EQ(car.mFrameCount, 15);
}

} // namespace
