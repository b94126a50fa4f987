// A page of a select box, an input box and a slider read from a fixture menu file: the frames'
// points lay each out (the list's row area, gap, thumb travel; the field's friends; the slider's
// track), a few presses work them, and the page draws on the recording device.
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_InputBox.h"
#include "app/ui/Options_OSC_Reader.h"
#include "app/ui/Options_SelectBox.h"
#include "app/ui/Options_SliderBar.h"
#include "support/CopyFolder.h"
#include "support/GizmoFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

class OptionsListPageTest : public test::GizmoFixture
{
protected:
    void SetUp() override
    {
        GizmoFixture::SetUp();
        std::error_code failed;
        test::CopyFolderKeepingTimes(std::string(CHICANE_FIXTURES_DIR) + "/app/ui/menus", mFolder.Path(),
                                     failed);
        ASSERT_FALSE(failed) << failed.message();
        Rescan();
        mMenus->SetMenuFile("UIData\\ListPage.mnu");
        ASSERT_EQ(Options_OSC_Reader::ReadMenuFile(mMenus.get(), 0, 0, 1), 0);
        mMenus->PostLoadAll();
    }
};

TEST_F(OptionsListPageTest, TheFramesPointsLayOutTheListTheFieldAndTheSlider)
{
    auto* list = dynamic_cast<Options_SelectBox*>(mMenus->FindGizmo("LIST"));
    auto* field = dynamic_cast<Options_InputBox*>(mMenus->FindGizmo("FIELD"));
    auto* slider = dynamic_cast<Options_SliderBar*>(mMenus->FindGizmo("VOLUME"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(slider, nullptr);

    for (int32_t i = 0; i < 30; ++i)
        list->AddItem(("Row " + std::to_string(i) + "\tlap\t" + std::to_string(i * 3)).c_str());
    list->UpdateLayout();
    EXPECT_EQ(list->mRowHeight, 10);
    EXPECT_EQ(list->mRowsTop, 10);
    EXPECT_EQ(list->mRowAreaHeight, 180);
    EXPECT_EQ(list->mTextMargin, 10);
    EXPECT_EQ(list->mRowGap, 2);
    EXPECT_EQ(list->mVisibleRows, 15);
    EXPECT_EQ(list->mScrollRows, 15);
    EXPECT_EQ(list->mThumbHeight, 20);
    EXPECT_EQ(list->mScrollRange, 140);
    // A row's band counts from the box's top plus the rows' top: the third row at 134..145.
    EXPECT_EQ(list->GetRowAtY(135), 2);
    list->HandleMouse(200, 135);
    EXPECT_STREQ(list->GetSelectedColumnText(2), "6");
    // Dragging the thumb to the track's foot shows the last rows.
    MouseAt(390, 135);
    list->HandleMouse(390, 130);
    EXPECT_EQ(list->mThumbHeld, 1);
    MouseAt(390, 280);
    list->OnHold();
    EXPECT_EQ(list->mThumbPos, 140);
    EXPECT_EQ(list->mFirstRow, 15);

    EXPECT_STREQ(field->GetFriendName(0), "OK");
    EXPECT_STRCASEEQ(field->GetFriendName(1), "List");

    EXPECT_EQ(slider->GetTrackLength(), 200);
    MouseAt(237, 410);
    slider->OnClick();
    EXPECT_EQ(slider->mRelativeSliderPos, 37);
    slider->OnRelease();

    // The page draws: every gizmo's texts among its pictures.
    Device().drawnPrimitiveBatches.clear();
    mMenus->UpdatePages();
    EXPECT_EQ(mMenus->Draw(), 0);
    size_t glyphs = 0;
    for (const auto& batch : Device().drawnPrimitiveBatches)
        glyphs += batch.size() / 6;
    // Fifteen rows of three columns ("Row 15" .. "Row 29", "lap", the number), "VOLUME" and
    // "50%" (the button has no frame to draw its caption in).
    EXPECT_GE(glyphs, 15u * 11u + 6u + 3u);
}

} // namespace
} // namespace qorv
