// The movie button on the recording device with the sample movie in the menus' movie folder: a
// click starts the movie and a second one loads it again stopped, both running the CLICK
// actions; the movie stops by itself when it wraps to its first frame; a new caption 1 loads
// caption 2's movie again; a movie that does not open leaves a button that draws nothing.
#include "app/ui/Options_Action.h"
#include "app/ui/Options_BinkAnimButton.h"
#include "app/ui/Options_GizmoFactory.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"
#include "engine/graphics/zelkVideo.h"
#include "support/MenuResources.h"
#include "support/MenusInCode.h"
#include "support/ProbeGizmo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qorv
{
namespace
{

class OptionsBinkAnimButtonTest : public test::MenuResources
{
protected:
    void SetUp() override
    {
        MenuResources::SetUp();
        mFolder.Write("UIData/Movies/PreRace.bik",
                      test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/MovieFiles/PreRace.bik"));
        Scan();
        mLayer = test::AddMenuLayer(*mMenus, "MAIN");
        mPage = test::AddMenuPage(*mLayer, "PAGE");
        mMenus->GoToPage(mPage, false, false);
        mTarget = new test::ProbeGizmo("TARGET", &mLog);
        mMenus->AddGizmoToPage(mTarget, mLayer, mPage);
        mButton = dynamic_cast<Options_BinkAnimButton*>(CreateGenericGizmo(nullptr, "Generic_BinkAnimButton"));
        ASSERT_NE(mButton, nullptr);
        mButton->SetRect(100, 200, 100, 300);
        mMenus->AddGizmoToPage(mButton, mLayer, mPage);
        mButton->AddClickAction(new Options_Action(ACTION_SIMULATECLICK, "", "TARGET"));
    }
    int32_t Draw()
    {
        int32_t top = 768, bottom = 0, left = 1024, right = 0;
        const int32_t answer = mButton->DrawContents(top, bottom, left, right);
        EXPECT_EQ((std::vector<int32_t>{top, bottom, left, right}), (std::vector<int32_t>{768, 0, 1024, 0}));
        return answer;
    }

    Options_Layer* mLayer = nullptr;
    Options_Page* mPage = nullptr;
    test::ProbeGizmo* mTarget = nullptr;
    Options_BinkAnimButton* mButton = nullptr;
    std::vector<std::string> mLog;
};

TEST_F(OptionsBinkAnimButtonTest, AClickStartsTheMovieAndASecondLoadsItAgainStopped)
{
    mButton->SetCaption2("PreRace.bik");
    mButton->UpdateLayout();
    ASSERT_NE(mButton->GetVideo(), nullptr);
    EXPECT_GT(mButton->mVideoWidth, 0);
    EXPECT_GT(mButton->mVideoHeight, 0);
    EXPECT_FALSE(mButton->IsPlaying());
    // Stopped, nothing is decoded.
    EXPECT_EQ(Draw(), 0);
    EXPECT_EQ(mButton->GetVideo()->mFrame, 0);

    EXPECT_EQ(mButton->OnClick(), 0);
    EXPECT_TRUE(mButton->IsPlaying());
    EXPECT_EQ(mTarget->Count("OnClick"), 1);
    EXPECT_EQ(Draw(), 0);
    EXPECT_GT(mButton->GetVideo()->mFrame, 0) << "the first frame falls due at once";
    EXPECT_TRUE(mButton->IsPlaying());

    EXPECT_EQ(mButton->OnClick(), 0);
    EXPECT_FALSE(mButton->IsPlaying());
    EXPECT_EQ(mTarget->Count("OnClick"), 2) << "the click that stops it runs the actions too";
    ASSERT_NE(mButton->GetVideo(), nullptr);
    EXPECT_EQ(mButton->GetVideo()->mFrame, 0);
}

TEST_F(OptionsBinkAnimButtonTest, TheMovieStopsWhenItWrapsToItsFirstFrame)
{
    mButton->SetCaption2("PreRace.bik");
    ASSERT_EQ(mButton->Load(), 0);
    zelkVideo* video = mButton->GetVideo();
    mButton->OnClick();
    video->GoToFrame(nullptr, video->GetFrameCount() - 1, 0, 0, 0);
    for (int32_t i = 0; i < 400 && mButton->IsPlaying(); ++i)
    {
        Draw();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(mButton->IsPlaying());
    EXPECT_EQ(video->mFrame, 0);
}

TEST_F(OptionsBinkAnimButtonTest, ANewCaptionLoadsAgainAndAMissingMovieShowsNothing)
{
    mButton->SetCaption2("Missing.bik");
    EXPECT_EQ(mButton->Load(), 1);
    EXPECT_EQ(mButton->GetVideo(), nullptr);
    mButton->OnClick();
    EXPECT_EQ(Draw(), 0);

    // Caption 1 changes (in more than case): caption 2's movie is loaded at the next draw.
    mButton->SetCaption2("PreRace.bik");
    mButton->SetCaptionIfChanged("Intro");
    EXPECT_EQ(Draw(), 0);
    ASSERT_NE(mButton->GetVideo(), nullptr);
    EXPECT_STREQ(mButton->mLoadedCaption.c_str(), "Intro");
    EXPECT_FALSE(mButton->IsPlaying());
    zelkVideo* loaded = mButton->GetVideo();
    mButton->SetCaptionIfChanged("INTRO");
    Draw();
    EXPECT_EQ(mButton->GetVideo(), loaded) << "a change of case alone does not load again";
    EXPECT_STREQ(mButton->mLoadedCaption.c_str(), "Intro");
}

} // namespace
} // namespace qorv
