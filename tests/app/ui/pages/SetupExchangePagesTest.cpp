// The garage's online setup exchange over a scripted exchange service and a CarSetups tree of
// the test's own, and over the shipped service, which answers nothing.
#include "app/ui/pages/SetupExchangePages.h"

#include "app/support/FakeExchange.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "support/MenusInCode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

std::vector<std::string> RowsOf(const Options_SelectBox& list)
{
    std::vector<std::string> rows;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        rows.emplace_back(list.GetItemText(i));
    return rows;
}

TEST(SetupDescription, EachKindShowsItsOwnServicesAnswersAndOnlyAnswersGivenAfterItWasEmptied)
{
    struct Case
    {
        const char* kind;
        bool timeTrial;
    };
    for (const Case c : {Case{"APP_Unique_Selbox_GarageSettingsSetupDescription", false},
                         Case{"APP_Unique_Selbox_TimeTrialSettingsSetupDescription", true}})
    {
        SCOPED_TRACE(c.kind);
        test::FakeExchange mine(c.timeTrial);
        test::FakeExchange other(!c.timeTrial);
        AppOptionsScreens menus;
        Options_Layer* layer = test::AddMenuLayer(menus, "EXCHANGE");
        Options_Page* page = test::AddMenuPage(*layer, "EXCHANGE");
        auto* description = dynamic_cast<Options_GarageSetupDescription*>(CreateAppGizmo(menus, c.kind));
        ASSERT_NE(description, nullptr);
        menus.AddGizmoToPage(description, layer, page);
        description->SetRect(0, 200, 0, 600);
        EXPECT_EQ(description, GetSetupDescription(&menus, FindAppGizmoType(c.kind))) << "one instance";

        mine->Answer({"old answer"});
        description->OnPageEnter();
        description->Update();
        EXPECT_TRUE(RowsOf(*description).empty()) << "an answer from before the page is not shown";

        description->ShowWaiting("Reading Setup Information...");
        EXPECT_EQ(RowsOf(*description), std::vector<std::string>{"Reading Setup Information..."});
        other->Answer({"the other service's"});
        description->Update();
        EXPECT_EQ(RowsOf(*description), std::vector<std::string>{"Reading Setup Information..."});

        mine->Answer({"Fast and low", "", "by Ada"});
        description->Update();
        EXPECT_EQ(RowsOf(*description), (std::vector<std::string>{"Fast and low", "by Ada"}));
        description->Update();
        EXPECT_EQ(description->GetCount(), 2) << "an answer is shown once";
        description->Clear();
        description->Update();
        EXPECT_EQ(description->GetCount(), 0);
    }
}

TEST(SetupRatingSlider, IsBoundToTheRatingInWholeStepsAndShowsItAsAPercentage)
{
    AppOptionsScreens menus;
    std::unique_ptr<Options_Gizmo> gizmo(CreateAppGizmo(menus, "App_Slider_Setup_Rating"));
    auto* slider = dynamic_cast<Options_SetupRatingSlider*>(gizmo.get());
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetBoundValue(), &gSetupRating);
    EXPECT_EQ(slider->mIntValue, 1);
    EXPECT_EQ(slider->mMinValue, 0.0f);
    EXPECT_EQ(slider->mMaxValue, 100.0f);
    gSetupRating = 73;
    slider->UpdateValueText();
    EXPECT_STREQ(slider->GetCaption(2).c_str(), "73 %");
    gSetupRating = 0;
}

} // namespace
} // namespace qorv
