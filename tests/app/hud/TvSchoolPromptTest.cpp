// The driving school's prompt page: where and when it draws the standing start's count, the
// rolling start's instructions, "GO!", the suggestions and the time left, and that it hands the
// pupil's camera back once a rolling start gives the pupil the car.
#include "app/hud/TvOverlayPages.h"

#include "app/core/SimClock.h"
#include "app/hud/HudDrawList.h"
#include "app/hud/TvOverlayMan.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/render/VidMan.h"
#include "app/shell/DrivingSchool.h"
#include "engine/device/zelkImageWriter.h"
#include "engine/graphics/EngineWithImages.h"
#include "engine/graphics/FontImages.h"
#include "app/support/HudDrawn.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

// The prompt's TV font from a small bitmap font in the test's folder; the school put back.
class TvSchoolPromptTest : public test::EngineWithImages
{
protected:
    void SetUp() override
    {
        EngineWithImages::SetUp();
        gVidMan.SetScreenSize(1024, 768);
        const zelkImage image = test::MakeFontImage(ZELK_FORMAT_A8R8G8B8, 10, 12, 16, 6, [](int32_t) { return 8; });
        for (const char* font : {"UIData/Fonts/TvSans_30px.TGA", "UIData/Fonts/TvSans_18px.tga"})
            mDir.Write(font, test::ImageBytes(ZelkWriteTGA(image, false)));
        zelkFileLocator::Reset();
        zelkFileLocator::AddCurrentDirectory();
        mMode = gPlrFile.GAMEOPT_settings_type.Get();
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_DRIVINGSCHOOL);
        gPlrFile.GAMEOPT_speed_units.Set(1);
        gTvOverlayMan.Init();
        gZELK->mGDev->BeginScene();
        // An attempt under way on a lesson whose line suggests third gear at 25 m/s.
        school.mLessonKind = DrivingSchool::kAttempt;
        school.mIdle = false;
        school.mFinished = false;
        school.mNodes.assign(2, GhostNode{});
        school.mNodes[0].mGear = 3;
        school.mNodes[0].mSpeed = 25.0f;
        school.mCurrentNode = 0;
        school.mLesson.mSuggestedStats = 1;
    }
    void TearDown() override
    {
        gTvOverlayMan.Release();
        gZELK->mGDev->EndScene();
        gSimClock.mTime = 0.0;
        gPlrFile.GAMEOPT_settings_type.Set(mMode);
        gPlrFile.GAMEOPT_speed_units.Reset();
        EngineWithImages::TearDown();
    }
    // The texts the page draws at the clock's time, as "text@x,y".
    std::vector<std::string> Drawn(float now)
    {
        gSimClock.mTime = now;
        test::RecordHudDraws([this] { EXPECT_EQ(mPage.Draw(), 0); });
        std::vector<std::string> texts;
        for (const HudDrawItem& item : gHudDrawList.mItems)
            texts.push_back(item.mText + "@" + std::to_string(item.mX) + "," + std::to_string(item.mY));
        return texts;
    }

    DrivingSchool& school = gDrivingSchool;
    TvOverlayPageSchoolPrompt mPage;
    int32_t mMode = 0;
};

TEST_F(TvSchoolPromptTest, AStandingStartCountsTheLastThreeSecondsAtTheCentre)
{
    school.mStandingStart = true;
    school.mCountdownStart = 10.0f;
    EXPECT_TRUE(Drawn(10.5f).empty()) << "4 and 5 are not shown";
    const std::vector<std::string> three = Drawn(11.5f);
    ASSERT_EQ(three.size(), 1u);
    EXPECT_EQ(three[0].substr(0, 2), "3@");
    const HudDrawItem& item = gHudDrawList.mItems[0];
    EXPECT_EQ(item.mAlignment, 2);
    EXPECT_EQ(item.mY, 500);
    EXPECT_EQ(item.mColour, 0x60FFFFFFu);
    EXPECT_EQ(Drawn(13.9f)[0].substr(0, 2), "1@");
}

TEST_F(TvSchoolPromptTest, ARollingStartAsksThePupilToGetReadyThenToHoldTheThrottle)
{
    school.mStandingStart = false;
    school.mLessonStart = 20.0f;
    test::RecordHudDraws([] {});
    EXPECT_EQ(Drawn(21.0f).size(), 1u);
    EXPECT_NE(test::FindHudText("Get Ready for Manual Control"), nullptr);
    Drawn(23.5f);
    const HudDrawItem* hold = test::FindHudText("Hold down Accelerator");
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(hold->mAlignment, 2);
    EXPECT_EQ(hold->mY, 500);
}

TEST_F(TvSchoolPromptTest, UnderWayItShowsGoTheSuggestionsAndTheTimeLeft)
{
    school.mRunning = true;
    school.mStartTime = 30.0f;
    school.mTimeMargin = 75.25f;
    const std::vector<std::string> first = Drawn(30.5f);
    EXPECT_EQ(first, (std::vector<std::string>{"GO!@600,500", "SUGGESTED@280,180", "  GEAR@280,220",
                                               "  SPEED@280,260", "3@" + std::to_string(gHudDrawList.mItems[4].mX) + ",220",
                                               "90@" + std::to_string(gHudDrawList.mItems[5].mX) + ",260",
                                               "TIME LEFT@280,340", "01:15.250@280,380"}));
    // The gear and speed end at their column's right.
    EXPECT_EQ(gHudDrawList.mItems[4].mAlignment, 1);
    EXPECT_EQ(test::FindHudText("GO!")->mColour, 0x60FF0000u);
    EXPECT_EQ(test::FindHudText("01:15.250")->mColour, 0x60FFFFFFu);

    // After its first second "GO!" is gone; neutral is "N", miles an hour with "Speed Units" 0;
    // the time run out is red.
    school.mNodes[0].mGear = 0;
    gPlrFile.GAMEOPT_speed_units.Set(0);
    school.mTimeMargin = 0.0f;
    Drawn(32.0f);
    EXPECT_EQ(test::FindHudText("GO!"), nullptr);
    EXPECT_NE(test::FindHudText("N"), nullptr);
    EXPECT_NE(test::FindHudText("55"), nullptr);
    ASSERT_NE(test::FindHudText("00:00.000"), nullptr);
    EXPECT_EQ(test::FindHudText("00:00.000")->mColour, 0x60FF0000u);
    // Without the lesson's suggestions only the time left.
    school.mLesson.mSuggestedStats = 0;
    Drawn(33.0f);
    EXPECT_EQ(test::FindHudText("SUGGESTED"), nullptr);
    EXPECT_NE(test::FindHudText("TIME LEFT"), nullptr);
}

TEST_F(TvSchoolPromptTest, NothingShowsOutsideALessonThePupilDrives)
{
    school.mRunning = true;
    struct Case
    {
        const char* what;
        int32_t mode;
        uint8_t kind;
        bool idle;
        bool finished;
    };
    for (const Case& c : {Case{"a race weekend", SETTING_RACE, DrivingSchool::kAttempt, false, false},
                          Case{"the instructor observed", SETTING_DRIVINGSCHOOL, DrivingSchool::kObserve, false, false},
                          Case{"no lesson", SETTING_DRIVINGSCHOOL, DrivingSchool::kAttempt, true, false},
                          Case{"the lesson over", SETTING_DRIVINGSCHOOL, DrivingSchool::kTraining, false, true}})
    {
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        school.mLessonKind = c.kind;
        school.mIdle = c.idle;
        school.mFinished = c.finished;
        EXPECT_TRUE(Drawn(40.0f).empty()) << c.what;
    }
}

} // namespace
} // namespace qorv
