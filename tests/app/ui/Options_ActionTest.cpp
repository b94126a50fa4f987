// Menu actions and the gizmo walk: what each action type does through the gizmo's manager
// (and that an EXIT_GAME leaves the rest of its list to run), which gizmo a SIMULATECLICK
// presses, that presses of gizmos pressing each other end, and the walk's order.
#include "app/ui/Options_Action.h"

#include "app/ui/Options_GizmoIterator.h"
#include "app/ui/StartMenus.h"
#include "support/MenusInCode.h"
#include "support/ProbeGizmo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Two layers: MAIN with pages A and B (A shown), and the popup POPUP with page P shown above.
class OptionsActionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        mMain = test::AddMenuLayer(mMenus, "MAIN");
        mA = test::AddMenuPage(*mMain, "A");
        mB = test::AddMenuPage(*mMain, "B");
        mPopup = test::AddMenuLayer(mMenus, "POPUP", LAYER_MODAL);
        mP = test::AddMenuPage(*mPopup, "P");
        mButton = new test::ProbeGizmo("BUTTON", &mLog);
        mMenus.AddGizmoToPage(mButton, mMain, mA);
        mTarget = new test::ProbeGizmo("TARGET", &mLog);
        mMenus.AddGizmoToPage(mTarget, mMain, mB);
        mMenus.GoToPage(mA, false, false);
        mMenus.GoToPage(mP, false, false);
        mLog.clear();
    }
    void TearDown() override { gMenuFlowState = MENU_STAY; }
    // The button's click list holds the actions; the button is pressed.
    void Press(std::initializer_list<Options_Action*> actions)
    {
        for (Options_Action* action : actions)
            mButton->AddClickAction(action);
        mButton->RunClickActions();
    }

    OptionsScreens mMenus;
    Options_Layer* mMain = nullptr;
    Options_Layer* mPopup = nullptr;
    Options_Page* mA = nullptr;
    Options_Page* mB = nullptr;
    Options_Page* mP = nullptr;
    std::vector<std::string> mLog;
    test::ProbeGizmo* mButton = nullptr;
    test::ProbeGizmo* mTarget = nullptr;
};

TEST_F(OptionsActionTest, EachActionTypeDoesItsCommand)
{
    struct Case
    {
        int32_t type;
        const char* target;
        const char* gizmo;
        const char* page;     // shown afterwards
        int32_t menuResult;   // afterwards
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {ACTION_NONE, "", "", "P", MENU_STAY, {}},
        {ACTION_DO_PAGE, "b", "", "B", MENU_STAY, {}},
        {ACTION_DO_PAGE, "NO SUCH PAGE", "", "P", MENU_STAY, {}},
        {ACTION_DO_LAYER, "MAIN", "", "P", MENU_STAY, {}},
        {3, "", "", "P", MENU_STAY, {}},
        {ACTION_DROP_POPUPS, "", "", "A", MENU_STAY, {}},
        {ACTION_EXIT_GAME, "", "", "P", MENU_QUIT, {}},
        {ACTION_SIMULATECLICK, "", "target", "P", MENU_STAY, {"TARGET.OnClick", "TARGET.OnRelease"}},
        {ACTION_SIMULATECLICK, "", "NOBODY", "P", MENU_STAY, {}},
        {ACTION_DO_LAST_PAGE, "", "", "P", MENU_STAY, {}},
        {9, "", "", "P", MENU_STAY, {}},
    };
    for (const Case& c : cases)
    {
        mMenus.FreeAll();
        SetUp();
        gMenuFlowState = MENU_STAY;
        Options_Action action(c.type, c.target, c.gizmo);
        action.Run(mButton, 0);
        EXPECT_STREQ(mMenus.GetCurrentPageName(), c.page) << c.type << " " << c.target << c.gizmo;
        EXPECT_EQ(gMenuFlowState, c.menuResult) << c.type;
        EXPECT_EQ(mLog, c.calls) << c.type << " " << c.target << c.gizmo;
        if (c.type == ACTION_SIMULATECLICK && !c.calls.empty())
        {
            EXPECT_EQ(mMenus.GetKeyFocusGizmo(), mTarget);
        }
    }
}

TEST_F(OptionsActionTest, ExitGameLeavesTheRestOfTheListToRunAndLastPageGoesBack)
{
    mMenus.GoToPage(mA, true, false);
    Press({new Options_Action(ACTION_EXIT_GAME, "", ""), new Options_Action(ACTION_DO_PAGE, "B", ""),
           new Options_Action(ACTION_DO_LAST_PAGE, "", "")});
    EXPECT_EQ(gMenuFlowState, MENU_QUIT);
    // B was shown, then the history's most recent page, A, came back.
    EXPECT_STREQ(mMenus.GetCurrentPageName(), "A");
    EXPECT_EQ(mMenus.GetHistoryCount(), 1);
}

// The first of two gizmos of one name in the walk is pressed: the manager's own gizmos come
// before the layers', a layer's own before its pages'; a child is never found.
TEST_F(OptionsActionTest, SimulateClickPressesTheFirstGizmoInWalkOrderAndNeverAChild)
{
    auto* onLayer = new test::ProbeGizmo("TWIN", &mLog);
    mMenus.AddGizmoToLayer(onLayer, mPopup);
    auto* onPage = new test::ProbeGizmo("TWIN", &mLog);
    mMenus.AddGizmoToPage(onPage, mMain, mA);
    auto* child = new test::ProbeGizmo("INNER", &mLog);
    mTarget->AddChild(child, false);
    mLog.clear();
    Press({new Options_Action(ACTION_SIMULATECLICK, "", "TWIN"), new Options_Action(ACTION_SIMULATECLICK, "", "INNER")});
    EXPECT_EQ(mLog, (std::vector<std::string>{"TWIN.OnClick", "TWIN.OnRelease"}));
    EXPECT_EQ(mMenus.GetKeyFocusGizmo(), onPage);

    auto* floating = new test::ProbeGizmo("TWIN", &mLog);
    mMenus.AddFloatingGizmo(floating, nullptr);
    EXPECT_EQ(mMenus.FindGizmo("twin"), floating);
}

// A gizmo whose click presses itself, and two that press each other, stop: a press that is
// running already is not started again from within.
TEST_F(OptionsActionTest, GizmosThatPressThemselvesOrEachOtherStop)
{
    mButton->AddClickAction(new Options_Action(ACTION_SIMULATECLICK, "", "BUTTON"));
    mButton->OnClick();
    EXPECT_EQ(mButton->Count("OnClick"), 2);
    EXPECT_EQ(mButton->Count("OnRelease"), 1);

    mLog.clear();
    mTarget->AddClickAction(new Options_Action(ACTION_SIMULATECLICK, "", "BUTTON"));
    mButton->AddClickAction(new Options_Action(ACTION_SIMULATECLICK, "", "TARGET"));
    mButton->OnClick();
    EXPECT_EQ(mButton->Count("OnClick"), 3);
    EXPECT_EQ(mTarget->Count("OnClick"), 2);
    EXPECT_EQ(mTarget->Count("OnRelease"), 2);
}

TEST_F(OptionsActionTest, TheWalkVisitsTheManagersGizmosThenEachLayersAndItsPages)
{
    mMenus.AddFloatingGizmo(new test::ProbeGizmo("F1", &mLog), nullptr);
    mMenus.AddFloatingGizmo(new test::ProbeGizmo("F2", &mLog), nullptr);
    mMenus.AddGizmoToLayer(new test::ProbeGizmo("MAINOWN", &mLog), mMain);
    mMenus.AddGizmoToPage(new test::ProbeGizmo("A2", &mLog), mMain, mA);
    test::AddMenuPage(*mMain, "EMPTY");
    mMenus.AddGizmoToPage(new test::ProbeGizmo("POPUPGIZMO", &mLog), mPopup, mP);
    test::AddMenuLayer(mMenus, "NOTHING");
    mTarget->AddChild(new test::ProbeGizmo("CHILD", &mLog), false);
    std::vector<std::string> walked;
    Options_GizmoIterator walk;
    for (walk.Begin(&mMenus); walk.Current() != nullptr; walk.Next())
        walked.push_back(walk.Current()->GetName());
    EXPECT_EQ(walked, (std::vector<std::string>{"F1", "F2", "MAINOWN", "BUTTON", "A2", "TARGET", "POPUPGIZMO"}));
    walk.Next();
    EXPECT_EQ(walk.Current(), nullptr);
    walk.Begin(nullptr);
    EXPECT_EQ(walk.Current(), nullptr);
    OptionsScreens empty;
    walk.Begin(&empty);
    EXPECT_EQ(walk.Current(), nullptr);
}

} // namespace
} // namespace qorv
