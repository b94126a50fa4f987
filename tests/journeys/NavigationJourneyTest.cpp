// The main menu's ways in and out, as a player walks them with the mouse and the keys.
#include "app/support/ScriptedGameRun.h"

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"
#include "app/ui/Options_PictureFrames.h"
#include "app/ui/Options_SelectBox.h"
#include "app/ui/Options_SpinBox.h"
#include "engine/graphics/zelkPolygon.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qorv
{
namespace
{

class NavigationJourneyTest : public test::ScriptedGameRun
{
protected:
    void SetUp() override
    {
        ScriptedGameRun::SetUp();
        StartAsQuickRacePlayer();
    }

    // The script's last step, the main menu's EXIT, and the run.
    void Run()
    {
        mScript.Click("EXIT");
        EXPECT_TRUE(RunGame());
        EXPECT_EQ(mScript.Failure(), "");
        EXPECT_TRUE(mScript.Finished());
    }
};

// A quick click (press and release in one frame, as a window delivers a short click) presses
// the button at once, the first click on each new page included.
TEST_F(NavigationJourneyTest, OneQuickClickPressesEachButtonOfEachNewPage)
{
    test::MenuScript::Pace quick;
    quick.pressSeconds = 0.0;
    mScript.SetPace(quick)
        .Click("RACE")
        .WaitForPage("GAME MODE", 30)
        .Click("QUICKRACE")
        .WaitForPage("SELECTCIRCUITPAGE", 30)
        .Click("CHOOSE CAR")
        .WaitForPage("SELECTCARPAGE", 30)
        .Click("CAR DONE")
        .WaitForPage("SELECTCIRCUITPAGE", 30)
        .CloseWindow();
    EXPECT_TRUE(RunGame());
    EXPECT_EQ(mScript.Failure(), "");
    EXPECT_TRUE(mScript.Finished());
}

// The pictures of the frames of the gizmos of the sibling list from first and of all their
// children: one polygon each, once drawn.
int32_t FramePictures(const Options_Gizmo* first)
{
    int32_t pictures = 0;
    for (const Options_Gizmo* gizmo = first; gizmo != nullptr; gizmo = gizmo->GetNextSibling())
    {
        const Options_Frame* frame = gizmo->GetFrame();
        for (int32_t i = 0; frame != nullptr && i < frame->GetElementCount(); ++i)
        {
            const Options_PictureFrames* element = frame->GetElement(i);
            pictures += element != nullptr && element->mSurface != nullptr ? 1 : 0;
        }
        pictures += FramePictures(gizmo->GetFirstChild());
    }
    return pictures;
}

int32_t MenuFramePictures(const OptionsScreens& menus)
{
    int32_t pictures = 0;
    for (int32_t i = 0; i < menus.GetLayerCount(); ++i)
    {
        const Options_Layer* layer = menus.GetLayer(i);
        pictures += FramePictures(layer->mFirstGizmo);
        for (const Options_Page* page = layer->mFirstPage; page != nullptr; page = page->mNextPage)
            pictures += FramePictures(page->mFirstGizmo);
    }
    return pictures;
}

// Every page of the menus is loaded at the start, and most never show: a gizmo makes the
// polygons of its frame's pictures when it first draws them, so the main menu holds a few
// hundred polygons where its files' frames would make thousands; a page shown makes its own.
TEST_F(NavigationJourneyTest, ThePagesPolygonsAreMadeWhenTheyFirstShow)
{
    int32_t pictures = 0;
    int32_t onTheMainMenu = 0;
    int32_t onTheOptions = 0;
    mScript.Idle(2)
        .Do("count the main menu's polygons",
            [&] {
                pictures = MenuFramePictures(*test::MenuScript::FrontMenus());
                onTheMainMenu = ZelkPolygonCount();
            })
        .Click("OPTIONS")
        .WaitForPage("GAME OPTIONS", 60)
        .Idle(2)
        .Do("count the options' polygons", [&] { onTheOptions = ZelkPolygonCount(); })
        .Press(test::MenuScript::kEscape)
        .WaitForPage("MAIN MENU", 60);
    Run();
    EXPECT_GT(pictures, 2000) << "the shipped menus' frames";
    EXPECT_LT(onTheMainMenu, pictures / 4);
    EXPECT_GT(onTheOptions, onTheMainMenu) << "the options page's own";
}

// A way from the main menu: each button clicked and the page it leads to.
struct Way
{
    std::vector<std::pair<std::string, std::string>> clicks;
};

const Way kWays[] = {
    {{{"RACE", "GAME MODE"}, {"QUICKRACE", "SELECTCIRCUITPAGE"}, {"CHOOSE CAR", "SELECTCARPAGE"}}},
    {{{"OPTIONS", "GAME OPTIONS"}, {"CONTROLS", "CONTROLS"}, {"FORCE FEEDBACK", "FORCE FEEDBACK"}}},
    {{{"OPTIONS", "GAME OPTIONS"}, {"CONTROLS", "CONTROLS"}, {"PRESETS", "CONTROL PRESETS"}}},
    {{{"OPTIONS", "GAME OPTIONS"}, {"GRAPHICS", "GRAPHICS OPTIONS"}}},
    {{{"OPTIONS", "GAME OPTIONS"}, {"DRIVING AIDS", "DRIVING AIDS PAGE"}}},
    {{{"OPTIONS", "GAME OPTIONS"}, {"RULES", "RACE RULES"}}},
    {{{"PROFILE", "PROFILE_SELECT_SIMMAIN"}, {"NEW PROFILE", "ADD PROFILE PAGE"}}},
    {{{"INFO", "INFO MENU"}, {"INFO CREDITS", "CREDITS PAGE"}}},
    {{{"REPLAYS", "REPLAY_STUDIO_SIMMAIN"}}},
    // Pages whose Escape did nothing, or clicked a gizmo of the same name on another page.
    {{{"INFO", "INFO MENU"}, {"INFO CIRCUIT", "TRACK STATS PAGE"}}},
    {{{"PROFILE", "PROFILE_SELECT_SIMMAIN"}, {"TO DELETE PROFILE", "DELETE PROFILE PAGE"}}},
    {{{"RACE", "GAME MODE"},
      {"CHAMPIONSHIP", "CHAMPIONSHIP MAIN"},
      {"CHAMPIONSHIP MAIN CONTINUE", "RESUMEORNEW_CHAMP"},
      {"RESUMEORNEW_CHAMP SEASON SUMMARY", "SUMMARY_CHAMP"}}},
    {{{"RACE", "GAME MODE"}, {"ONLINE", "MPLOBBY"}, {"ONLINE LOBBY", "ONLINE_LOBBY"}}},
};

// Each way walked down, then up again a page a step: by Escape, then by the mouse on each
// page's way back. Each step leads to the page above, never back down, and the last to the
// main menu.
TEST_F(NavigationJourneyTest, EscapeAndBackLeadUpThePagesToTheMainMenu)
{
    std::vector<std::vector<std::string>> ups;
    for (const Way& way : kWays)
    {
        for (const bool byEscape : {true, false})
        {
            for (const auto& [button, page] : way.clicks)
                mScript.Click(button).WaitForPage(page, 60);
            auto trailStart = std::make_shared<size_t>(0);
            mScript.Do("note the trail", [this, trailStart] { *trailStart = mScript.PageTrail().size(); });
            for (size_t step = way.clicks.size(); step-- > 0;)
            {
                if (byEscape)
                    mScript.Press(test::MenuScript::kEscape);
                else
                    mScript.ClickBack();
                mScript.WaitForPage(step == 0 ? "MAIN MENU" : way.clicks[step - 1].second, 60);
            }
            mScript.Idle(10).Do("read the way up", [this, trailStart, &ups] {
                const std::vector<std::string>& trail = mScript.PageTrail();
                ups.emplace_back(trail.begin() + static_cast<std::ptrdiff_t>(*trailStart), trail.end());
            });
        }
    }
    Run();
    ASSERT_EQ(ups.size(), std::size(kWays) * 2);
    for (size_t i = 0; i < ups.size(); ++i)
    {
        const Way& way = kWays[i / 2];
        std::vector<std::string> expected;
        for (size_t step = way.clicks.size() - 1; step-- > 0;)
            expected.push_back(way.clicks[step].second);
        expected.push_back("MAIN MENU");
        EXPECT_EQ(ups[i], expected) << (i % 2 == 0 ? "by Escape from " : "by BACK from ") << way.clicks.back().second;
    }
}

// The circuit page offers the sessions' page only where its switches choose the sessions: not
// on a test day or before a quick race, whose switches showed empty and changed nothing, but
// before a race weekend, whose first practice it switches off.
TEST_F(NavigationJourneyTest, TheSessionsPageIsOfferedWhereItsSwitchesChooseTheSessions)
{
    const auto offered = [] {
        const Options_Gizmo* button = gOptionsObjectPtr->FindGizmo("WEEKEND SESSIONS");
        return button != nullptr && button->IsVisible() && !button->IsDisabled();
    };
    bool onTestDay = true;
    bool onQuickRace = true;
    bool onWeekend = false;
    std::string practice;
    mScript.Click("RACE")
        .WaitForPage("GAME MODE", 60)
        .Click("PRACTICE")
        .WaitForPage("SELECTCIRCUITPAGE", 60)
        .Idle(2)
        .Do("note the test day's offer", [&] { onTestDay = offered(); })
        .Press(test::MenuScript::kEscape)
        .WaitForPage("GAME MODE", 60)
        .Click("QUICKRACE")
        .WaitForPage("SELECTCIRCUITPAGE", 60)
        .Idle(2)
        .Do("note the quick race's offer", [&] { onQuickRace = offered(); })
        .Press(test::MenuScript::kEscape)
        .WaitForPage("GAME MODE", 60)
        .Click("RACE WEEKEND")
        .WaitForPage("SELECTCIRCUITPAGE", 60)
        .Idle(2)
        .Do("note the weekend's offer", [&] { onWeekend = offered(); })
        .Click("WEEKEND SESSIONS")
        .WaitForPage("WEEKEND SESSIONS PAGE", 60)
        .Click("RUN PRACTICE 1 MORE")
        .Idle(2)
        .Do("note the first practice", [&] {
            const auto* box = dynamic_cast<const Options_SpinBox*>(gOptionsObjectPtr->FindGizmo("RUN PRACTICE 1"));
            practice = box != nullptr ? box->GetText() : "";
        })
        .Press(test::MenuScript::kEscape)
        .WaitForPage("SELECTCIRCUITPAGE", 60)
        .Press(test::MenuScript::kEscape)
        .WaitForPage("GAME MODE", 60)
        .Press(test::MenuScript::kEscape)
        .WaitForPage("MAIN MENU", 60);
    Run();
    EXPECT_FALSE(onTestDay);
    EXPECT_FALSE(onQuickRace);
    EXPECT_TRUE(onWeekend);
    EXPECT_EQ(practice, "No");
}

// Escape on the main menu asks; Escape again (or CANCEL) keeps the game, QUIT ends it.
TEST_F(NavigationJourneyTest, EscapeOnTheMainMenuAsksBeforeTheGameEnds)
{
    mScript.Press(test::MenuScript::kEscape)
        .WaitForPage("QUIT PAGE", 30)
        .Press(test::MenuScript::kEscape)
        .WaitForPage("MAIN MENU", 30)
        .Press(test::MenuScript::kEscape)
        .WaitForPage("QUIT PAGE", 30)
        .Click("QUIT CANCEL")
        .WaitForPage("MAIN MENU", 30)
        .Idle(30)
        .Press(test::MenuScript::kEscape)
        .WaitForPage("QUIT PAGE", 30)
        .Click("QUIT");
    EXPECT_TRUE(RunGame());
    EXPECT_EQ(mScript.Failure(), "");
    EXPECT_TRUE(mScript.Finished());
    const std::vector<std::string>& trail = mScript.PageTrail();
    const std::vector<std::string> expected = {"MAIN MENU", "QUIT PAGE", "MAIN MENU", "QUIT PAGE", "MAIN MENU", "QUIT PAGE"};
    EXPECT_EQ(std::vector<std::string>(std::find(trail.begin(), trail.end(), "MAIN MENU"), trail.end()), expected);
}

} // namespace
} // namespace qorv
