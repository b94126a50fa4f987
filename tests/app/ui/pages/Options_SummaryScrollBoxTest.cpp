// The summary boxes: which box lists which kinds, a row per widget only for a widget whose
// friend gizmo is the box's own (one row however often it reports, rows in report order), a
// variable-bound spin box and an on/off box laid out on a page with their summary reporting
// without code of their own, the race settings widgets reaching the summaries of their kind,
// and the live rows: a press over a row goes to the widget it hosts after the box's scroll
// arrows had it, a press outside the list area or on a disabled box does not.
#include "app/ui/pages/Options_SummaryScrollBox.h"

#include "app/ui/Options_VarSpinBox.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "app/ui/pages/Options_OnOffSpinBox.h"
#include "support/MenuMouse.h"
#include "support/ProbeGizmo.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qorv
{
namespace
{

TEST(OptionsSummaryScrollBox, EachKindIsListedByTheSummariesOfItsPage)
{
    struct Case
    {
        int32_t kind;
        std::vector<int32_t> boxes;
    };
    const Case cases[] = {
        {272, {Options_SummaryScrollBox::kDifficulty}},
        {283, {Options_SummaryScrollBox::kDifficulty}},
        {284, {}},
        {253, {Options_SummaryScrollBox::kDifficulty, Options_SummaryScrollBox::kMPDifficulty}},
        {300, {Options_SummaryScrollBox::kRules}},
        {301, {}},
        {308, {Options_SummaryScrollBox::kRules}},
        {451, {Options_SummaryScrollBox::kRules}},
        {874, {Options_SummaryScrollBox::kRules}},
        {313, {Options_SummaryScrollBox::kAdvDisplay}},
        {316, {}},
        {440, {}},
        {466, {Options_SummaryScrollBox::kAdvDisplay}},
        {0, {}},
    };
    for (const Case& c : cases)
    {
        int32_t boxes[Options_SummaryScrollBox::kMaxBoxesPerKind] = {};
        const int32_t count = Options_SummaryScrollBox::BoxesOf(c.kind, boxes);
        EXPECT_EQ(std::vector<int32_t>(boxes, boxes + count), c.boxes) << "kind " << c.kind;
    }
}

class SummaryByteBox : public Options_OnOffSpinBox
{
public:
    SummaryByteBox() : Options_OnOffSpinBox(0, false) {}
    uint8_t* GetTarget() override { return &byte; }
    uint8_t byte = 0;
};

// A manager with the rules, display and both difficulty summaries, each with the friend "RULES
// PAGE" and a list area 100..300 x 100..200.
class OptionsSummaryScrollBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int32_t index : {Options_SummaryScrollBox::kRules, Options_SummaryScrollBox::kAdvDisplay,
                              Options_SummaryScrollBox::kDifficulty, Options_SummaryScrollBox::kMPDifficulty})
        {
            ASSERT_NE(mMenus.CreateUniqueGizmo(index), nullptr);
            auto* box = static_cast<Options_SummaryScrollBox*>(mMenus.GetUniqueGizmo(index));
            mOwned.emplace_back(box);
            box->mParentOptionsScreens = &mMenus;
            box->AddFriendName("RULES PAGE");
            box->SetRect(100, 200, 100, 300);
            box->UpdateLayout();
        }
        mRules = static_cast<Options_SummaryScrollBox*>(mMenus.GetUniqueGizmo(Options_SummaryScrollBox::kRules));
    }
    void TearDown() override { test::ResetMenuMouse(); }

    AppOptionsScreens mMenus;
    std::vector<std::unique_ptr<Options_Gizmo>> mOwned;
    Options_SummaryScrollBox* mRules = nullptr;
};

TEST_F(OptionsSummaryScrollBoxTest, AWidgetIsListedOnceAndOnlyBesideTheSameFriend)
{
    test::ProbeGizmo first("FIRST");
    test::ProbeGizmo second("SECOND");
    test::ProbeGizmo stranger("STRANGER");
    test::ProbeGizmo friendless("FRIENDLESS");
    for (test::ProbeGizmo* probe : {&first, &second})
    {
        probe->AddFriendName("rules page");
        probe->SetRect(0, 19, 0, 99);
    }
    stranger.AddFriendName("DISPLAY PAGE");
    for (Options_Gizmo* gizmo : {static_cast<Options_Gizmo*>(&first), static_cast<Options_Gizmo*>(&second),
                                 static_cast<Options_Gizmo*>(&first), static_cast<Options_Gizmo*>(&stranger),
                                 static_cast<Options_Gizmo*>(&friendless), static_cast<Options_Gizmo*>(nullptr)})
        mRules->AddGizmoRow(gizmo);
    ASSERT_EQ(mRules->GetElementCount(), 2);
    EXPECT_EQ(mRules->FindRow(&first), 0);
    EXPECT_EQ(mRules->FindRow(&second), 1);
    EXPECT_EQ(mRules->FindRow(&stranger), -1);
    // A box without a friend lists nothing.
    Options_SummaryScrollBox lonely;
    lonely.AddGizmoRow(&first);
    EXPECT_EQ(lonely.GetElementCount(), 0);
}

TEST_F(OptionsSummaryScrollBoxTest, BoundSpinBoxesReportThemselvesWhenLaidOut)
{
    int32_t value = 1;
    Options_VarSpinBox fuel(0, false, 300);
    Options_VarSpinBox mode(0, false, 301);
    SummaryByteBox speedUnits;
    speedUnits.mTypeIndex = 314;
    for (Options_Gizmo* gizmo : {static_cast<Options_Gizmo*>(&fuel), static_cast<Options_Gizmo*>(&mode),
                                 static_cast<Options_Gizmo*>(&speedUnits)})
    {
        gizmo->mParentOptionsScreens = &mMenus;
        gizmo->AddFriendName("RULES PAGE");
        gizmo->SetRect(0, 19, 0, 99);
    }
    fuel.mBoundValue = &value;
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        fuel.UpdateLayout();
        mode.UpdateLayout();
        speedUnits.UpdateLayout();
    }
    EXPECT_EQ(mRules->GetElementCount(), 1);
    EXPECT_EQ(mRules->FindRow(&fuel), 0);
    const auto* display =
        static_cast<Options_SummaryScrollBox*>(mMenus.GetUniqueGizmo(Options_SummaryScrollBox::kAdvDisplay));
    EXPECT_EQ(display->GetElementCount(), 1);
    EXPECT_EQ(display->FindRow(&speedUnits), 0);
}

// The race settings widgets made at their factory rows: the sliders through the value slider's
// layout, the aid boxes and the laps box through their own; the opponents box and the AI
// strength no summary lists.
TEST_F(OptionsSummaryScrollBoxTest, TheRaceSettingsWidgetsReportThemselvesToTheSummariesOfTheirKind)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> boxes;
    };
    const Case cases[] = {
        {"APP_Slider_GameOpt_RaceLength", {Options_SummaryScrollBox::kRules}},
        {"APP_SPINBOX_RACELENGTH", {Options_SummaryScrollBox::kRules}},
        {"APP_SPINBOX_OPPONENT_QR", {}},
        {"APP_Slider_GameOpt_AIDriverStrength", {}},
        {"APP_Slider_GameOpt_AIDriverAggression", {Options_SummaryScrollBox::kDifficulty}},
        {"APP_Slider_GameOpt_DamageMultiplier",
         {Options_SummaryScrollBox::kDifficulty, Options_SummaryScrollBox::kMPDifficulty}},
        {"APP_SpinBox_DrivingAid_AntilockBrakes", {Options_SummaryScrollBox::kDifficulty}},
        {"APP_SpinBox_DrivingAid_AutoClutch", {Options_SummaryScrollBox::kDifficulty}},
    };
    const int32_t summaries[] = {Options_SummaryScrollBox::kRules, Options_SummaryScrollBox::kDifficulty,
                                 Options_SummaryScrollBox::kMPDifficulty};
    for (const Case& c : cases)
    {
        std::unique_ptr<Options_Gizmo> widget(CreateAppGizmo(mMenus, c.name));
        ASSERT_NE(widget, nullptr) << c.name;
        widget->mParentOptionsScreens = &mMenus;
        widget->AddFriendName("RULES PAGE");
        widget->SetRect(0, 19, 0, 99);
        widget->UpdateLayout();
        std::vector<int32_t> listing;
        for (int32_t index : summaries)
        {
            auto* box = static_cast<Options_SummaryScrollBox*>(mMenus.GetUniqueGizmo(index));
            if (box->FindRow(widget.get()) >= 0)
                listing.push_back(index);
            box->ClearElements();
        }
        EXPECT_EQ(listing, c.boxes) << c.name;
    }
}

TEST_F(OptionsSummaryScrollBoxTest, APressOverARowReachesTheWidgetItHosts)
{
    std::vector<std::string> log;
    test::ProbeGizmo hosted("HOSTED", &log);
    hosted.AddFriendName("RULES PAGE");
    hosted.SetRect(0, 29, 0, 149);
    mRules->AddGizmoRow(&hosted);
    // The row is placed at the list area's corner: 100..250 x 100..130 (the pointer lands one
    // unit right of and below the place asked).
    ASSERT_TRUE(mRules->GetElement(0)->IsVisible());
    struct Case
    {
        int32_t x;
        int32_t y;
        bool reaches;
    };
    for (const Case& c : {Case{120, 110, true}, Case{120, 160, false}, Case{99, 110, false}, Case{280, 110, false}})
    {
        test::MenuMouseAt(mMenus, c.x, c.y);
        hosted.ClearCalls();
        mRules->OnClick();
        mRules->OnHold();
        mRules->OnRelease();
        const std::vector<std::string> expected =
            c.reaches ? std::vector<std::string>{"OnClick", "OnHold", "OnRelease"} : std::vector<std::string>{};
        EXPECT_EQ(hosted.Calls(), expected) << c.x << "," << c.y;
        EXPECT_EQ(mRules->mPointerRow, c.reaches ? 0 : -1);
    }
    // A disabled box passes nothing on.
    test::MenuMouseAt(mMenus, 120, 110);
    hosted.ClearCalls();
    mRules->SetDisabled(true);
    mRules->OnClick();
    mRules->OnRelease();
    EXPECT_TRUE(hosted.Calls().empty());
}

} // namespace
} // namespace qorv
