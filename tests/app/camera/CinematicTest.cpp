/*
 * Runs cinematic scripts and the pre-race grid walk frame by frame at a fixed 0.1 s and checks
 * what they do to the cameras, the viewed car and the TV overlay. A script test writes its events
 * to a file, loads and selects the script, calls Start, and then calls Update until the state it
 * wants to see. A grid walk test lays out cars first and then records a whole walk. The managers
 * act on global objects such as gCamMan, gDynMan and gTvOverlayMan, so results are read from those
 * as well as from the manager. What Start finds there is what Stop and Reset must put back.
 */
#include "app/camera/CinematicManager.h"
#include "app/core/SimClock.h"
#include "app/hud/TvOverlayMan.h"
#include "app/render/Presentation.h"
#include "app/support/CameraFixture.h"
#include "app/support/TvTestPages.h"
#include "app/track/AIDatabase.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Adds overlays, a fixed frame time and script and grid helpers to the camera fixture. SetUp gives
// the simulation clock and the video manager the same 0.1 s step, so a frame count converts
// directly to seconds, whichever clock the code under test reads. The grid spots live in a global
// database and are cleared in TearDown so that the next test doesn't inherit them.
class CinematicTest : public test::CameraFixture
{
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        gPlrFile.GAMEOPT_settings_type.Set(3);
        gTvOverlayMan.SetOverlayMaker(&test::MakeEveryTvTestOverlay);
        gTvOverlayMan.CreateOverlays();
        gSimClock.mFrameStep = 0.1;
        gVidMan.SetRealFrameTime(0.1);
    }
    void TearDown() override
    {
        gAIDatabase.mGridSpots.clear();
        CameraFixture::TearDown();
    }

    // A script "Test" of events, each given as its key lines, loaded and selected.
    void Select(CinematicManager& manager, const std::vector<std::string>& events,
                const std::vector<float>& triggers = {})
    {
        // An event's text must end in a newline, because the closing brace is appended straight
        // after it.
        std::string text = "Test\n{\n";
        for (const std::string& event : events)
            text += "  CinematicEvent\n  {\n" + event + "  }\n";
        text += "}\n";
        // A failed ASSERT here leaves just this helper; the calling test records the failure but
        // carries on.
        ASSERT_TRUE(manager.LoadScripts(mFolder.Write("test.grd", text).c_str()));
        manager.SetTriggerTimes(static_cast<int32_t>(triggers.size()), triggers.data());
        // The script is written as "Test" and selected as "test", so these tests also depend on
        // names being matched without regard to case.
        ASSERT_TRUE(manager.SelectScript("test"));
    }
    static void Frames(CinematicManager& manager, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            manager.Update();
    }
    // Seeds the presentation's generator so that its next value is its largest, 32767.
    static void NextDrawIsTheLargest()
    {
        // Tries seeds in turn until one gives 32767 as its first value, then seeds again, because
        // the trial has already used that value up. The loop has no bound and relies on such a
        // seed existing.
        for (uint32_t seed = 0;; ++seed)
        {
            PresentationSrand(seed);
            if (PresentationRand() == 32767)
            {
                PresentationSrand(seed);
                return;
            }
        }
    }
    // Cars on a straight grid: spot i at z = -spacing x i, places by slot ID.
    void GridOf(int32_t cars, float spacing)
    {
        gAIDatabase.mGridSpots.assign(static_cast<size_t>(cars), TrackSpot{});
        for (int32_t i = 0; i < cars; ++i)
        {
            gAIDatabase.mGridSpots[static_cast<size_t>(i)].mPos = {0.0f, 0.0f, -spacing * static_cast<float>(i)};
            // Slot, slot ID, spot and place all run in step: car 0 is the player's, on spot 0 in
            // first place, and car 3 is an AI car on spot 3 in fourth.
            Slot& slot = gSlots[i];
            slot.SetSlotID(i);
            slot.mVehicle.mControl = i == 0 ? CONTROL_PLAYER : CONTROL_AI;
            slot.mSlotFlags |= SLOTFLAG_ACTIVE;
            slot.mScore.mPlace = i + 1;
        }
        gDynMan.SetNumVehicles(cars);
    }

    // What one complete grid walk looked like from outside, in seconds since its Reset.
    struct Walk
    {
        std::vector<float> visits; // the time each grid index was reached
        float end = 0.0f;
        float fastest = 0.0f;
        // The farthest the camera moved in the last frame before the next car was chosen.
        float movedAtStops = 0.0f;
    };
    static Walk RunWalk(GridWalkMan& walk)
    {
        Walk seen;
        walk.Reset();
        float time = 0.0f;
        int32_t index = -1;
        Vector3 last;
        float moved = 0.0f;
        // 2000 frames are 200 s. A walk that never finishes leaves the end time at 0, so the test
        // fails on that instead of hanging.
        for (int32_t frame = 0; frame < 2000; ++frame)
        {
            const int32_t result = walk.Update();
            time += static_cast<float>(gSimClock.mFrameStep);
            if (const TrackingCam* camera = walk.GetCamera())
            {
                seen.fastest = std::fmax(seen.fastest, camera->mTracking.movementRate);
                // A new stop is a change of grid index while walking; starting from -1 makes the
                // first car count as a change too.
                if (walk.GetGridIndex() != index && walk.GetState() == GRIDWALK_WALKING)
                {
                    // The first stops go to the line from above and catch up with the cars.
                    if (index >= 4)
                        seen.movedAtStops = std::fmax(seen.movedAtStops, moved);
                    index = walk.GetGridIndex();
                    seen.visits.push_back(time);
                }
                // Must come after the check above. When a new index shows up, this still holds the
                // movement of the frame before, which is the one that tells whether the camera had
                // come to rest.
                moved = (camera->mPosition - last).Length();
                last = camera->mPosition;
            }
            if (result == 1)
            {
                seen.end = time;
                break;
            }
        }
        return seen;
    }
};

TEST_F(CinematicTest, TheGridWalkStopsAtEveryCarAndHoldsBeforeItEnds)
{
    GridOf(20, 1.0f);
    GridWalkMan walk;
    const Walk seen = RunWalk(walk);
    const TrackingCam* camera = walk.GetCamera();
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ("GRIDWALK_CAM", camera->GetName());
    const MovementPath& path = camera->mPath;
    ASSERT_EQ(25, path.GetCount());
    // The camera comes down into the walk; the rest of the path is an eye above the line.
    const float heights[] = {2.9f, 1.4f, 0.9f, 0.65f, 0.65f, 0.65f};
    for (int32_t i = 0; i < 6; ++i)
    {
        // Up is negative y here, so the eye heights are compared with their sign turned.
        EXPECT_NEAR(-heights[i], path.GetControlPoint(i)->position.y, 1e-5f) << i;
    }
    // The first two spots lie at z = 0 and z = -1, with their middle at -0.5. The path stores the
    // opposite sign, hence +0.5.
    EXPECT_NEAR(0.5f, path.GetControlPoint(3)->position.z, 1e-5f) << "midway between the first two spots";

    ASSERT_EQ(20u, seen.visits.size());
    for (size_t i = 1; i < seen.visits.size(); ++i)
    {
        // Two seconds a car, with a tolerance just over one frame, since a stop can only be
        // noticed on a frame boundary.
        EXPECT_NEAR(2.0f, seen.visits[i] - seen.visits[i - 1], 0.11f) << i;
    }
    // The last car gets its 2 s like the others, then the camera holds for 3 s more before Update
    // returns 1.
    EXPECT_NEAR(seen.visits.back() + 2.0f + 3.0f, seen.end, 0.21f);
    EXPECT_GE(seen.visits.front(), 1.0f) << "after the track introduction";
    EXPECT_LT(seen.visits.front(), 1.6f);
    EXPECT_LE(seen.fastest, 3.25f);
    EXPECT_GT(seen.fastest, 1.0f);
    EXPECT_FLOAT_EQ(0.0f, seen.movedAtStops) << "the camera waits at each car for the next";

    // The view takes the walk camera as it stands.
    float fovY = 0.0f;
    mView->GetFieldOfView(nullptr, &fovY);
    // The view reports its field of view in radians: 62.5 degrees is about 1.091.
    EXPECT_NEAR(62.5f * 0.01745433f, fovY, 1e-6f);
    float nearClip = 0.0f;
    float farClip = 0.0f;
    mView->GetClipPlanes(&nearClip, &farClip);
    EXPECT_FLOAT_EQ(0.5f, nearClip);
    EXPECT_FLOAT_EQ(1500.0f, farClip);
    EXPECT_FLOAT_EQ(1.25f, mView->GetLodScale());
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    mView->GetPosition(&x, &y, &z);
    EXPECT_FLOAT_EQ(camera->mPosition.z, z);
    EXPECT_EQ(camera, gCamMan.GetActiveCamera());
}

TEST_F(CinematicTest, TheGridWalkCopesWithOneCarAndWithSpotsInOnePlace)
{
    GridOf(1, 1.5f);
    GridWalkMan walk;
    Walk seen = RunWalk(walk);
    EXPECT_EQ(1u, seen.visits.size());
    // With a single car, the 2 s stop and the 3 s hold are all that follow the first visit.
    EXPECT_NEAR(seen.visits.front() + 5.0f, seen.end, 0.21f);

    // Every spot in one place: each stop is already reached, nothing divides by zero.
    GridOf(3, 0.0f);
    test::BoxProbe probe;
    // Runs the same walk object a second time; RunWalk's Reset must take it back to the first car
    // for all three visits to be seen.
    seen = RunWalk(walk);
    EXPECT_EQ(3u, seen.visits.size());
    EXPECT_EQ(0u, probe.Count());
    EXPECT_TRUE(std::isfinite(walk.GetCamera()->mPosition.y));
    EXPECT_LE(seen.fastest, 3.25f);
}

TEST_F(CinematicTest, TheGridWalkEndsOnceAndTheMusicFollowsTheOptions)
{
    GridOf(3, 2.0f);
    GridWalkMan walk;
    walk.Reset();
    walk.Update();
    walk.End();
    EXPECT_EQ(1, gTvOverlayMan.GetShownPage()) << "the driver caption";
    // Hides the caption by hand, so that a second End which still acted would show itself by
    // bringing the page back.
    gTvOverlayMan.ShowPage(-1, 1);
    walk.End();
    EXPECT_EQ(-1, gTvOverlayMan.GetShownPage()) << "the second End does nothing";

    // "Arcade Mode" is held at 0 by its option range: the simulation's option decides.
    const struct
    {
        bool arcade;
        bool arcadeMusic;
        bool simMusic;
        bool wanted;
    } cases[] = {{false, true, false, false}, {false, false, true, true}, {true, true, false, false}};
    for (const auto& c : cases)
    {
        // In the last row arcade mode is asked for with its music on, yet no music is wanted: the
        // option stays 0 and the simulation's setting, off, is the one read.
        gPlrFile.GAMEOPT_arcade_mode.Set(c.arcade);
        gPlrFile.SOUND_music_on_track_arcade.Set(c.arcadeMusic);
        gPlrFile.SOUND_music_on_track_sim.Set(c.simMusic);
        EXPECT_EQ(c.wanted, GridWalkMan::MusicWantedOnTrack()) << c.arcade << c.arcadeMusic << c.simMusic;
    }
}

TEST_F(CinematicTest, PassesFireByTheirChanceAndStepAtMostTenTimesAFrame)
{
    CinematicManager manager;
    // Probability 0 with three iterations: six steps, all in the first frame.
    Select(manager, {"Type=WAIT\nProbability=0\nIterations=3\nTime=+0\n", "Type=WAIT\nTime=+5\n"});
    ASSERT_TRUE(manager.Start());
    manager.Update();
    // The six steps for the failed passes leave four of the frame's ten, enough to move on and arm
    // the second event, which then waits out its 5 s.
    EXPECT_EQ(1, manager.GetEventIndex());
    EXPECT_EQ(CINEVT_ARMED, manager.GetEvent()->mStatus);

    // Probability 1 fires even on the generator's largest value.
    manager.Reset();
    Select(manager, {"Type=WAIT\nProbability=1\nTime=+5\n"});
    manager.Start();
    // Seeded after Start and right before Update, so that the chance draw gets this value. A
    // comparison such as draw / 32767 < 1 would wrongly turn it down.
    NextDrawIsTheLargest();
    manager.Update();
    EXPECT_EQ(CINEVT_ARMED, manager.GetEvent()->mStatus);

    // Events due at once take three steps each: one frame finishes three and arms the fourth.
    manager.Reset();
    Select(manager, {"Type=WAIT\n", "Type=FLY_OVER\n", "Type=COMMENTARY_START\nCommentary=weather\n",
                     "Type=WAIT\n", "Type=WAIT\n"});
    manager.Start();
    manager.Update();
    // Three events at three steps make nine; the tenth step arms the event at index 3, and the
    // fifth event isn't reached until a later frame.
    EXPECT_EQ(3, manager.GetEventIndex());
    EXPECT_EQ(CINEVT_ARMED, manager.GetEvent()->mStatus);
}

TEST_F(CinematicTest, EventTimesCountFromTheLastWaitedEvent)
{
    // The rows in turn: an event with Wait=no doesn't move the base, so +2 ends at 2; a waited +1
    // moves it, so the end is 1 + 2 = 3; a bare 2 counts as +2; TimeTrigger=2 takes the second
    // trigger time, 4, in place of +9 and ends at 5; TimeTrigger=3 lies beyond the two times
    // given, so +2 stands.
    const struct
    {
        const char* first;
        const char* second;
        float end;
        size_t reports;
    } cases[] = {
        {"Type=WAIT\nTime=+1\nWait=no\n", "Type=WAIT\nTime=+2\n", 2.0f, 0},
        {"Type=WAIT\nTime=+1\n", "Type=WAIT\nTime=+2\n", 3.0f, 0},
        {"Type=WAIT\nTime=+1\n", "Type=WAIT\nTime=2\n", 3.0f, 1},
        {"Type=WAIT\nTime=+1\n", "Type=WAIT\nTime=+9\nTimeTrigger=2\n", 5.0f, 0},
        {"Type=WAIT\nTime=+1\n", "Type=WAIT\nTime=+2\nTimeTrigger=3\n", 3.0f, 0},
    };
    for (const auto& c : cases)
    {
        test::BoxProbe probe;
        CinematicManager manager;
        ::testing::internal::CaptureStderr();
        Select(manager, {c.first, c.second, "Type=SCRIPT_END\n"}, {1.5f, 4.0f});
        manager.Start();
        int32_t frames = 0;
        // The limit of 200 frames, 20 s of script time, turns a script that never ends into a
        // failed status check.
        while (manager.Update() == CINEMATIC_RUNNING && frames < 200)
            ++frames;
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(CINEMATIC_ENDED, manager.GetStatus()) << c.second;
        EXPECT_NEAR(c.end, manager.GetTotalTime(), 0.15f) << c.first << c.second;
        // An absolute time is the script's fault: said once in plain words, never a box.
        EXPECT_EQ(0u, probe.Count()) << c.second;
        const std::string said =
            "\"" + (mFolder / "test.grd") +
            "\": the cinematic event time \"2\" is absolute, which is not supported; it counts "
            "as \"+2\".\n";
        // The whole captured text is compared, so a message printed twice fails, and so does any
        // output from the rows that have no absolute time.
        EXPECT_EQ(c.reports != 0 ? said : std::string(), printed) << c.second;
    }
}

TEST_F(CinematicTest, EventsChooseCamerasAndCarsOrDoNothing)
{
    // Places are made to differ from slot numbers: slot 2 leads and slot 0 is third. A target
    // chosen by slot instead of place would then be seen.
    gSlots[2].mScore.mPlace = 1;
    gSlots[0].mScore.mPlace = 3;
    CinematicManager manager;
    Select(manager, {"Type=CAMERA_ACQUIRE_CONTROL\n", "Type=CAMERA_SELECT\nCamera=<any trackside>\n",
                     "Type=CAMERA_TARGET_SELECT\nPosition=0\n", "Type=CAMERA_TARGET_SELECT\nPosition=4\n",
                     "Type=WAIT\nTime=+1\n", "Type=CAMERA_SELECT\nCamera=hairpin\n",
                     "Type=CAMERA_TARGET_SELECT\nPosition=1\n", "Type=TV_OVERLAY_START\nOverlay=30\n",
                     "Type=COMMENTARY_STOP\n"});
    const CameraDef* before = gCamMan.GetActiveCamera();
    manager.Start();
    manager.Update();
    // Index 4 is the one-second wait. Taking control worked, while the trackside choice and
    // positions 0 and 4 found nothing and were passed over without stopping the script.
    EXPECT_EQ(4, manager.GetEventIndex());
    EXPECT_TRUE(gCamMan.IsLocked());
    EXPECT_TRUE(manager.HoldsControl());
    EXPECT_EQ(before, gCamMan.GetActiveCamera()) << "no trackside camera is chosen, and no car";
    EXPECT_EQ(0, gDynMan.GetCurrentSlotID());
    // 1.2 s, enough to get past the wait and through the events after it.
    Frames(manager, 12);
    EXPECT_EQ(gCamMan.FindCamera("HAIRPIN"), gCamMan.GetActiveCamera());
    EXPECT_EQ(2, gDynMan.GetCurrentSlotID()) << "the leader's car";
    EXPECT_EQ(-1, gTvOverlayMan.GetShownPage()) << "no page 30";
    // COMMENTARY_STOP holds the script.
    Frames(manager, 20);
    // Index 8 is COMMENTARY_STOP itself, still current after another 2 s.
    EXPECT_EQ(8, manager.GetEventIndex());
    EXPECT_EQ(CINEMATIC_RUNNING, manager.GetStatus());

    // Stopping gives back the control, the camera found at Start and the viewed car.
    manager.Stop();
    EXPECT_FALSE(gCamMan.IsLocked());
    EXPECT_EQ(before, gCamMan.GetActiveCamera());
    EXPECT_EQ(0, gDynMan.GetCurrentSlotID());
    EXPECT_EQ(CINEMATIC_IDLE, manager.GetStatus());
}

TEST_F(CinematicTest, ResetShowsThePageThatShowedAtStart)
{
    gTvOverlayMan.ShowPage(1, 1);
    CinematicManager manager;
    Select(manager, {"Type=TV_OVERLAY_STOP\nOverlay=-1\n", "Type=CAMERA_TARGET_SELECT\nDriver=<player>\n",
                     "Type=WAIT_TRIGGER\n", "Type=SCRIPT_END\n"});
    // Done before Start, because the car viewed at that moment is the one Reset returns to; the
    // script switches to the player's slot 0 in between.
    gDynMan.SetCurrentSlot(1);
    manager.Start();
    Frames(manager, 3);
    EXPECT_EQ(-1, gTvOverlayMan.GetShownPage());
    EXPECT_EQ(0, gDynMan.GetCurrentSlotID());
    EXPECT_EQ(2, manager.GetEventIndex()) << "waiting for the trigger";
    manager.SetTriggerFired(true);
    // One Update passes both the released trigger event and the SCRIPT_END behind it.
    EXPECT_EQ(CINEMATIC_ENDED, manager.Update());
    manager.Reset();
    EXPECT_EQ(1, gTvOverlayMan.GetShownPage());
    EXPECT_EQ(1, gDynMan.GetCurrentSlotID());
}

TEST_F(CinematicTest, TheScriptEndShowsTheLastCamera)
{
    CinematicManager manager;
    Select(manager, {"Type=CAMERA_SET_LAST\nCamera=Grandstand\n", "Type=CAMERA_SELECT\nCamera=esses\n",
                     "Type=SCRIPT_END\n"});
    manager.Start();
    EXPECT_EQ(CINEMATIC_ENDED, manager.Update());
    // CAMERA_SET_LAST merely notes its camera. The later selection of the esses doesn't replace
    // it, and the end of the script shows it and then forgets it.
    EXPECT_EQ(gCamMan.FindCamera("grandstand"), gCamMan.GetActiveCamera());
    EXPECT_EQ(nullptr, manager.GetLastCamera());
}

TEST_F(CinematicTest, ARestoredStateRepeatsWhatLasts)
{
    const std::vector<std::string> events = {"Type=CAMERA_ACQUIRE_CONTROL\n", "Type=CAMERA_SELECT\nCamera=Esses\n",
                                             "Type=CAMERA_SET_LAST\nCamera=PitWall\n", "Type=WAIT\nTime=+4\n",
                                             "Type=SCRIPT_END\n"};
    CinematicManager manager;
    Select(manager, events, {1.0f, 2.0f});
    manager.Start();
    // Half a second in, the script stands in its 4 s wait at index 3, with the lock, the chosen
    // camera and the last camera already set by the events before it.
    Frames(manager, 5);
    CinematicSnapshot snapshot;
    manager.SaveState(snapshot);
    EXPECT_EQ(3, snapshot.eventIndex);
    EXPECT_EQ(2, snapshot.triggerCount);
    manager.Reset();
    // Moves to an unrelated camera, so that finding the esses active later can only be the work of
    // RestoreState.
    gCamMan.SelectCamera(VCAM_TVCOCKPIT, 0);

    CinematicManager again;
    // No trigger times are given this time; the count of 2 checked below has to come out of the
    // snapshot.
    Select(again, events);
    again.RestoreState(snapshot);
    EXPECT_EQ(3, again.GetEventIndex());
    // The current event comes back as ready, not armed, so it is armed anew when the script goes
    // on, while the total time carries over.
    EXPECT_EQ(CINEVT_READY, again.GetEvent()->mStatus);
    EXPECT_EQ(CINEMATIC_RUNNING, again.GetStatus());
    EXPECT_FLOAT_EQ(snapshot.totalTime, again.GetTotalTime());
    EXPECT_TRUE(gCamMan.IsLocked());
    EXPECT_TRUE(again.HoldsControl());
    EXPECT_EQ(gCamMan.FindCamera("ESSES"), gCamMan.GetActiveCamera());
    EXPECT_EQ(gCamMan.FindCamera("PITWALL"), again.GetLastCamera());
    EXPECT_EQ(2, again.GetTriggerCount());

    // A snapshot from elsewhere: the count is kept to 16 and the walk to the script's end.
    snapshot.triggerCount = 40;
    snapshot.eventIndex = 99;
    again.RestoreState(snapshot);
    EXPECT_EQ(16, again.GetTriggerCount());
    // Index 99 is cut to 4, the last of the five events.
    EXPECT_EQ(4, again.GetEventIndex());
    again.Reset();
}

TEST_F(CinematicTest, AScriptOutlivesTheCamerasItFound)
{
    CinematicManager manager;
    Select(manager, {"Type=CAMERA_SET_LAST\nCamera=Hairpin\n", "Type=COMMENTARY_STOP\n"});
    manager.Start();
    manager.Update();
    ASSERT_NE(nullptr, manager.GetLastCamera());
    // Post ends the camera session, so the manager must stop handing out cameras it looked up
    // earlier. After Init there are cameras again, but the remembered ones must still not resolve.
    gCamMan.Post();
    EXPECT_EQ(nullptr, manager.GetLastCamera());
    EXPECT_EQ(nullptr, manager.GetStartCamera());
    gCamMan.Init();
    EXPECT_EQ(nullptr, manager.GetLastCamera()) << "a camera of the last session is none";
    manager.Update();
    // Stop normally goes back to the camera found at Start; here that camera is gone, and the
    // script must still come to idle.
    manager.Stop();
    EXPECT_EQ(CINEMATIC_IDLE, manager.GetStatus());
}

TEST_F(CinematicTest, ScriptsThatCannotRunSaySo)
{
    CinematicManager manager;
    EXPECT_FALSE(manager.SelectScript("Test")) << "nothing loaded";
    // With nothing loaded the selection just fails and the status stays idle. A script that is
    // found but has no usable event, as in the two below, sets the status to failed.
    EXPECT_EQ(CINEMATIC_IDLE, manager.GetStatus());
    ASSERT_TRUE(manager.LoadScripts(mFolder.Write("bad.grd", "Empty\n{\n  Other=1\n}\nNoType\n{\n  CinematicEvent\n"
                                                              "  {\n    Probability=1\n  }\n}\n")
                                        .c_str()));
    EXPECT_FALSE(manager.SelectScript("empty"));
    EXPECT_EQ(CINEMATIC_FAILED, manager.GetStatus());
    EXPECT_FALSE(manager.SelectScript("notype"));
    EXPECT_EQ(CINEMATIC_FAILED, manager.Update());
    EXPECT_FALSE(manager.Start());

    // The sample scripts read whole and start.
    const std::string content = std::string(CHICANE_SOURCE_DIR) + "/content/GameData/";
    // Clears the failed status before the sample scripts are loaded into the same manager.
    manager.Reset();
    ASSERT_TRUE(manager.LoadScripts((content + "Scripts/pitstop.grd").c_str()));
    EXPECT_TRUE(manager.SelectScript("Pitstop"));
    ASSERT_TRUE(manager.LoadScripts((content + "Locations/Eastmoor/2006_Eastmoor.grd").c_str()));
    EXPECT_TRUE(manager.SelectScript("PreRacePresentation"));
    EXPECT_TRUE(manager.Start());
    manager.Stop();
}

// The walk-through waits for the presentation to end: the sample track's must end once it has
// walked the grid, or a race sits on its grid for the walk-through's five minutes.
TEST_F(CinematicTest, TheSampleTracksPresentationEndsAfterItsGridWalk)
{
    GridOf(8, 6.0f);
    CinematicManager manager;
    const std::string content = std::string(CHICANE_SOURCE_DIR) + "/content/GameData/";
    ASSERT_TRUE(manager.LoadScripts((content + "Locations/Eastmoor/2006_Eastmoor.grd").c_str()));
    ASSERT_TRUE(manager.SelectScript("PreRacePresentation"));
    ASSERT_TRUE(manager.Start());
    int32_t frames = 0;
    // 600 frames give the script a minute. At the 2 s a car seen in the walk test, eight cars and
    // the final hold need about 19 s plus the introduction.
    while (manager.Update() == CINEMATIC_RUNNING && frames < 600)
        ++frames;
    EXPECT_EQ(CINEMATIC_ENDED, manager.GetStatus()) << "after " << frames << " frames of 0.1 s";
    EXPECT_FALSE(manager.HoldsControl()) << "the camera is the player's again";
}

} // namespace
} // namespace qorv
