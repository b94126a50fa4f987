// The sample circuit's lesson run headless as a session launched without menus runs it: the
// profile's lesson starts with the session, the instructor's car drives its recorded line and
// the pupil's car is driven by its computer driver. Each run drives the lesson's line once
// (some 30 s of simulated time).
#include "app/camera/CamMan.h"
#include "app/camera/OnboardCameraManager.h"
#include "app/core/ChallengeEntry.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/player/CareerResults.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/shell/DrivingSchool.h"
#include "app/shell/Game.h"
#include "app/shell/Options.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/SampleRace.h"
#include "app/render/VidMan.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkScene.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace qorv
{
namespace
{

constexpr double kFrame = 1.0 / 40.0;
// The sample lesson on the start and finish straight.
constexpr const char* kLesson = "01_StartStraight.ds";
constexpr const char* kLessonName = "01_StartStraight";

// The track scene's goal posts.
int32_t GoalPosts()
{
    const zelkScene* scene = gVidMan.GetTrackScene();
    int32_t posts = 0;
    for (int32_t i = 0; scene != nullptr && i < scene->GetInstanceCount(); ++i)
        posts += std::strcmp(scene->GetInstance(i)->GetName(), "DSGOAL") == 0 ? 1 : 0;
    return posts;
}

// The lesson in mode, started by the session's first frames: the pupil's car and the
// instructor's.
class SampleLessonTest : public ::testing::Test
{
protected:
    bool StartLesson(uint8_t mode)
    {
        // As a new process has it: the profile's lesson not started yet.
        gDrivingSchool.mSkipLessonStarted = false;
        gDrivingSchool.mLessonKind = mode;
        race.mProfileOptions = [] { gPlrFile.GAMEOPT_drivingschool_lesson.Set(kLesson); };
        if (!race.Start(dir / "race", 2, SETTING_DRIVINGSCHOOL))
            return false;
        // The loaded session runs, as the game's frames run it, green as a practice runs: the
        // pupil's computer driver drives only then.
        gGameState.SetState(GSTATE_DYN);
        gGame.SetPhase(GPHASE_GREEN);
        if (view >= 0)
            gCamMan.SelectCamera(view, 0);
        Frame();
        return !gDrivingSchool.mIdle || mode == DrivingSchool::kObserve;
    }
    // One frame of the simulation, then the school's step as the frame's outputs run it.
    int32_t Frame()
    {
        race.Run(kFrame);
        return gDrivingSchool.Update();
    }

    test::TempDir dir;
    test::SampleRace race;
    // The camera the player drives with before the lesson starts; -1 leaves the session's.
    int32_t view = -1;
};

TEST_F(SampleLessonTest, ObservingEndsWithTheInstructorsRecording)
{
    ASSERT_TRUE(StartLesson(DrivingSchool::kObserve)) << race.Error();
    ASSERT_EQ(gDrivingSchool.mCurrentLesson, kLessonName);
    ASSERT_FALSE(gDrivingSchool.mNodes.empty());
    const Vector3 first = gDrivingSchool.mNodes.front().mPosition;
    const Vector3 last = gDrivingSchool.mNodes.back().mPosition;
    const ReplayFile& file = gDrivingSchool.mInstructor.mFile;
    ASSERT_EQ(gDrivingSchool.mInstructor.mMode, 2);
    const float windowEnd = file.GetWindowEnd();
    Slot& instructor = gSlots[DrivingSchoolInstructor::kSlot];
    Vector3 from;
    int32_t code = DSU_RUNNING;
    float endedAt = 0.0f;
    for (int32_t frame = 0; frame < 40 * 60 && code != DSU_OBSERVED; ++frame)
    {
        const float before = file.GetET();
        code = Frame();
        // The lesson's first frame starts its playback; the next places the car.
        if (frame == 1)
            from = instructor.mVehicle.mPosition;
        if (code == DSU_OBSERVED)
            endedAt = before;
        else
            EXPECT_EQ(gDrivingSchool.mLessonResult, 0);
    }
    ASSERT_EQ(code, DSU_OBSERVED);
    EXPECT_EQ(gDrivingSchool.mLessonResult, DrivingSchool::kResultObserved);
    EXPECT_NEAR(endedAt, windowEnd, 2.0f * kFrame) << "ended with the recording's end";
    EXPECT_EQ(gDrivingSchool.mInstructor.mMode, 0);
    // The instructor's car drove the line: from its start to its end.
    EXPECT_LT((from - first).Length(), 5.0f);
    EXPECT_LT((instructor.mVehicle.mPosition - last).Length(), 60.0f);
}

TEST_F(SampleLessonTest, AnAttemptOnTheLineIsGradedAndRecordedInTheCareer)
{
    ASSERT_TRUE(StartLesson(DrivingSchool::kAttempt)) << race.Error();
    EXPECT_FALSE(gDrivingSchool.mStandingStart);
    int32_t code = DSU_RUNNING;
    for (int32_t frame = 0; frame < 40 * 60 && code == DSU_RUNNING; ++frame)
    {
        code = Frame();
    }
    EXPECT_TRUE(code == DSU_GOLD || code == DSU_SILVER || code == DSU_FAILED) << code;
    const uint8_t result = gDrivingSchool.mLessonResult;
    EXPECT_EQ(result, code == DSU_GOLD ? 4 : code == DSU_SILVER ? 3 : 2);
    EXPECT_EQ(gDrivingSchool.mCurrentNode, static_cast<int32_t>(gDrivingSchool.mNodes.size()) - 1);
    EXPECT_GT(gDrivingSchool.mAttemptTime, 0.0f);
    // Leaving the lesson records its grade under the profile's lesson.
    gOptions.LeaveRace(false);
    const int32_t recorded = gPlrFile.mCareerResults.GetChallengeResult(kLesson);
    EXPECT_EQ(recorded, result == 2 ? CHALLENGE_ATTEMPTED : result == 3 ? CHALLENGE_PASS : CHALLENGE_GOLD);
    if (result != 2)
    {
        EXPECT_FLOAT_EQ(gPlrFile.mCareerResults.GetChallengeBestTime(kLesson), gDrivingSchool.mAttemptTime);
    }
}

TEST_F(SampleLessonTest, TheRollingStartHandsBackThePlayersOnboardCamera)
{
    view = VCAM_COCKPIT;
    ASSERT_TRUE(StartLesson(DrivingSchool::kAttempt)) << race.Error();
    EXPECT_EQ(gDrivingSchool.mOnboardMode, ONBOARD_COCKPIT);
    // The hand-over is watched on the tracking camera; taking the car brings the cockpit back.
    EXPECT_EQ(gCamMan.GetActiveType(), VCAM_TRACKING);
    EXPECT_EQ(gDrivingSchool.mCameraFlag, 1);
    gDrivingSchool.RestoreCamera(false);
    EXPECT_EQ(gCamMan.GetActiveType(), VCAM_COCKPIT);
    EXPECT_EQ(gCamMan.GetOnboardMode(), ONBOARD_COCKPIT);
    EXPECT_EQ(gDrivingSchool.mCameraFlag, 0);
}

TEST_F(SampleLessonTest, ALessonStartedAgainKeepsOneGoalPostAtItsLinesEnd)
{
    ASSERT_TRUE(StartLesson(DrivingSchool::kAttempt)) << race.Error();
    ASSERT_NE(gVidMan.GetTrackScene(), nullptr);
    ASSERT_EQ(GoalPosts(), 1);
    const zelkInstance* post = gDrivingSchool.mGoalPost;
    ASSERT_NE(post, nullptr);
    for (int32_t run = 0; run < 10; ++run)
        Frame();
    // The escape menu's retry, and the lesson page's start of the same lesson.
    ASSERT_TRUE(gDrivingSchool.RequestRestart());
    Frame();
    EXPECT_EQ(gDrivingSchool.mCurrentLesson, kLessonName);
    EXPECT_FALSE(gDrivingSchool.mIdle);
    EXPECT_EQ(GoalPosts(), 1);
    EXPECT_EQ(gDrivingSchool.mGoalPost, post);
    gDrivingSchool.StartLesson(kLessonName);
    EXPECT_EQ(GoalPosts(), 1);
    EXPECT_EQ(gDrivingSchool.mGoalPost, post);
    const Vector3 last = gDrivingSchool.mNodes.back().mPosition;
    const Vector3 at = post->GetPosition();
    EXPECT_NEAR(at.x, last.x, 0.01f);
    EXPECT_NEAR(at.z, last.z, 0.01f);
}

} // namespace
} // namespace qorv
