// The whole program's life cycle in the test's process, on the null device and a copy of the sample
// content, played by a script through the input layer: DRIVING SCHOOL chosen from the main menu,
// the sample theory started, its first lesson observed, then attempted three times: driven along
// the line by the player's car (its computer driver's decisions handed to the controls), with the
// throttle held and the wheel straight, and braked to a stop, which runs out of time against the
// line. The event is left to the main menu, whose exit ends the run, and the lesson's result is
// read back from the profile's results file. Every frame of a lesson is 1/40 s of the simulation
// whatever its real length; a run costs some 90 s of simulated driving.
#include "app/support/SampleRace.h"
#include "app/support/ScriptedDriving.h"
#include "app/support/ScriptedGameRun.h"

#include "app/camera/CamMan.h"
#include "app/core/ChallengeEntry.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/hud/DataAcquisition.h"
#include "app/hud/TvOverlayMan.h"
#include "app/hud/TvOverlayPageEscMenu.h"
#include "app/player/CareerResults.h"
#include "app/player/PlayerFile.h"
#include "app/shell/DrivingSchool.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/StartMenus.h"
#include "app/ui/pages/Options_InfoTextList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

constexpr int32_t kPageUp = 201;

bool Driving()
{
    return !gGameState.mMenuMode;
}

// The escape menu's page over the lesson; "" while it is not shown.
std::string EscapeMenuShown()
{
    const auto* menu = dynamic_cast<const TvOverlayPageEscMenu*>(gTvOverlayMan.GetEscapeMenu());
    const char* page = menu != nullptr && gTvOverlayMan.mEscapeMenuShown ? menu->GetMenu().GetCurrentPageName() : nullptr;
    return page != nullptr ? page : "";
}

// The rows of a shown text box.
std::vector<std::string> TextRows(const char* name)
{
    std::vector<std::string> rows;
    const auto* box = gOptionsObjectPtr != nullptr
                          ? dynamic_cast<const Options_InfoTextList*>(gOptionsObjectPtr->FindGizmo(name))
                          : nullptr;
    for (int32_t row = 0; box != nullptr && row < box->GetCount(); ++row)
        rows.emplace_back(box->GetItemText(row));
    return rows;
}

bool Holds(const std::vector<std::string>& rows, const std::string& row)
{
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

class DrivingSchoolJourneyTest : public test::ScriptedGameRun
{
protected:
    void SetUp() override
    {
        ScriptedGameRun::SetUp();
        mDir.Write("UserData/Mia/Mia.PLR", "Track File=\"GAMEDATA\\Locations\\Eastmoor\\2006_Eastmoor.trk\"\n"
                                           "Difficulty=\"0\"\n");
    }
    // The lesson driven from the lessons page's ATTEMPT until its result, the wheel and pedals
    // given by drive each frame.
    void Attempt(const std::function<void()>& drive)
    {
        mScript.WaitForPage("DRIVINGSCHOOL LESSONS", 60)
            .Click("DRIVINGSCHOOL ATTEMPT")
            .WaitFor("the car", 600, [] { return Driving(); })
            .Step("the attempt", 3000,
                  [this, drive](int32_t) {
                      DriveInFixedFrames();
                      drive();
                      // A second into the attempt, before the camera keys change it.
                      if (gDrivingSchool.mRunning && mCameraWhileRunning < 0 &&
                          gSimClock.mTime > gDrivingSchool.mStartTime + 1.0)
                          mCameraWhileRunning = gCamMan.GetActiveType();
                      if (gDrivingSchool.mLessonResult == 0)
                          return false;
                      mResults.push_back(gDrivingSchool.mLessonResult);
                      mViolations.push_back(gDrivingSchool.mViolation);
                      return true;
                  })
            .WaitFor("the result's page", 60,
                     [this] {
                         mResultPages.push_back(EscapeMenuShown());
                         return !mResultPages.back().empty();
                     })
            .WaitFor("the menus", 3000, [] { return gGameState.mMenuMode; })
            .Step("real time", 2, [](int32_t) { return RealTimeAgain(), true; });
    }

    std::vector<int32_t> mResults;
    // Whether the scoring reported a cut of the track in each attempt.
    std::vector<bool> mViolations;
    std::vector<std::string> mResultPages;
    int32_t mCameraWhileRunning = -1;
};

TEST_F(DrivingSchoolJourneyTest, ALessonIsObservedPassedAndFailedAndItsResultKept)
{
    int32_t instructorGear = -9;
    std::vector<std::string> lessonText;
    std::string passedText;
    int32_t cameraAfterKey = -1;
    mScript.SkipIntro()
        .Click("RACE")
        .WaitForPage("GAME MODE", 60)
        .Click("DRIVING SCHOOL")
        .WaitForPage("DRIVINGSCHOOL", 60)
        .Click("DRIVINGSCHOOL START")
        .WaitForPage("MONITOR_SCHOOL", 3000)
        .Click("MONITOR_SCHOOL LESSONS")
        .WaitForPage("DRIVINGSCHOOL LESSONS", 60)
        .Click("DRIVINGSCHOOL OBSERVE")
        .WaitFor("the instructor", 600, [] { return Driving(); })
        .Step("watch the instructor", 3000,
              [this, &instructorGear](int32_t frame) {
                  DriveInFixedFrames();
                  // The gauges show the instructor's car once its recording plays.
                  if (frame == 100)
                      instructorGear = gDataAcquisition.GetGear();
                  return gDrivingSchool.mLessonResult == DrivingSchool::kResultObserved;
              })
        .WaitFor("the observed lesson's page", 60,
                 [this] {
                     mResultPages.push_back(EscapeMenuShown());
                     return !mResultPages.back().empty();
                 })
        .WaitFor("the lessons again", 3000, [] { return gGameState.mMenuMode; })
        .Step("real time", 2, [](int32_t) { return RealTimeAgain(), true; });
    // Along the line; the camera keys are the player's once the rolling start handed the car
    // over.
    Attempt([&cameraAfterKey] {
        test::PilotPlayerCar();
        if (gDrivingSchool.mRunning && cameraAfterKey < 0 && gCamMan.GetActiveType() == VCAM_SWINGMAN)
            cameraAfterKey = VCAM_SWINGMAN;
    });
    mScript.WaitForPage("MONITOR_SCHOOL", 60)
        .Step("the medals", 2,
              [&passedText](int32_t) {
                  const Options_Gizmo* pass = gOptionsObjectPtr->FindGizmo("MONITOR_SCHOOL PASS");
                  passedText = pass != nullptr ? pass->GetCaptionText() : "";
                  return true;
              })
        .Click("MONITOR_SCHOOL LESSONS")
        .WaitFor("the lesson's result", 60,
                 [&lessonText] { return Holds(lessonText = TextRows("DRIVINGSCHOOL LESSON TEXT"), "Status: PASSED"); });
    // The throttle held and the wheel left straight: on the straight the car runs down its
    // lane, as fast as it goes, steered by no aid toward the pit lane it started from.
    Attempt([] {
        DrivingControls held;
        held.mThrottle = 1.0f;
        test::SetDrivingInputs(held);
    });
    mScript.WaitForPage("MONITOR_SCHOOL", 60).Click("MONITOR_SCHOOL LESSONS");
    // Braked to a stop once the clock runs.
    Attempt([] {
        DrivingControls stop;
        stop.mBrake = gDrivingSchool.mRunning ? 1.0f : 0.0f;
        test::SetDrivingInputs(stop);
    });
    mScript.WaitForPage("MONITOR_SCHOOL", 60)
        .Click("MONITOR_SCHOOL LEAVE")
        .WaitForPage("MAIN MENU", 1200)
        .Click("EXIT");

    // The camera keys while the first attempt runs.
    mDevices.mBeforeKeyboardRead = [this, inner = mDevices.mBeforeKeyboardRead](int32_t frame) {
        inner(frame);
        if (gDrivingSchool.mRunning && mResults.size() == 0 && gDrivingSchool.mLessonKind == DrivingSchool::kAttempt)
            mDevices.SetKey(kPageUp, gSimClock.mTime > gDrivingSchool.mStartTime + 2.0 && frame % 8 == 0);
    };

    ASSERT_TRUE(RunGame()) << "Config.ini";
    EXPECT_EQ(mScript.Failure(), "");
    ASSERT_TRUE(mScript.Finished());
    // The instructor drives in the line's gear, and its lesson's page is the observer's.
    EXPECT_EQ(instructorGear, 3);
    ASSERT_EQ(mResultPages.size(), 4u);
    EXPECT_EQ(mResultPages[0], "DSO MENU");
    // The line driven passes, the throttle held down the straight beats the instructor, the
    // stop runs out of time; each judged by the clock, none by a cut of the track the car never
    // made.
    ASSERT_EQ(mResults.size(), 3u);
    EXPECT_TRUE(mResults[0] == DrivingSchool::kResultSilver || mResults[0] == DrivingSchool::kResultGold)
        << mResults[0];
    EXPECT_EQ(mResults[1], DrivingSchool::kResultGold);
    EXPECT_EQ(mResults[2], DrivingSchool::kResultFailed);
    EXPECT_EQ(mViolations, (std::vector<bool>{false, false, false}));
    for (size_t page = 1; page < mResultPages.size(); ++page)
        EXPECT_EQ(mResultPages[page], "DSA MENU") << page;
    // The rolling start gave the camera back, and its keys work.
    EXPECT_NE(mCameraWhileRunning, VCAM_TRACKING);
    EXPECT_EQ(cameraAfterKey, VCAM_SWINGMAN);
    // The pass is counted and shown.
    EXPECT_EQ(passedText, "1 of 2");
    EXPECT_TRUE(Holds(lessonText, "Status: PASSED"));
    // The best result stays through the failed attempt, in the profile's results file.
    CareerResults kept;
    ASSERT_TRUE(kept.Load((mDir / "UserData/Mia/stats.stc").c_str()));
    EXPECT_EQ(kept.GetChallengeResult("01_StartStraight.ds"), DrivingSchool::kResultGold);
    EXPECT_GT(kept.GetChallengeBestTime("01_StartStraight.ds"), 0.0f);
}

} // namespace
} // namespace qorv
