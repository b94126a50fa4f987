// The text box: files with either line end read to the same lines, an empty file and one of
// binary bytes; words wrapped to the box; a long text dragged to its last first line; the lines
// placed by caption 2.
#include "app/ui/Options_TextBox.h"

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_GizmoFactory.h"
#include "support/CopyFolder.h"
#include "support/MenuMouse.h"
#include "support/MenuResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// The sample font's glyphs are 7 wide and its texts 10 high.
class OptionsTextBoxTest : public test::MenuResources
{
protected:
    void SetUp() override
    {
        MenuResources::SetUp();
        std::error_code failed;
        test::CopyFolderKeepingTimes(std::string(CHICANE_FIXTURES_DIR) + "/app/ui/textbox", mFolder.Path(),
                                     failed);
        ASSERT_FALSE(failed) << failed.message();
        CopyContent("UIData/FTSAMPLE.TGA");
        OptionsScreens& menus = Scan();
        ASSERT_TRUE(menus.LoadFont("FTSAMPLE"));
        menus.SetSystemFont("FTSAMPLE");
        mBox.mParentOptionsScreens = mMenus.get();
        // Room for 10 lines of 10 units.
        mBox.SetRect(50, 150, 100, 300);
    }
    void TearDown() override
    {
        test::ResetMenuMouse();
        MenuResources::TearDown();
    }
    void MouseAt(int32_t x, int32_t y) { test::MenuMouseAt(*mMenus, x, y); }
    std::vector<std::string> LinesOf(const char* file)
    {
        mBox.SetCaptionIfChanged(file);
        mBox.UpdateLayout();
        return mBox.GetLines();
    }
    // The left x of each text drawn by one DrawContents.
    std::vector<int32_t> DrawnLefts()
    {
        Device().drawnPrimitiveBatches.clear();
        int32_t top = 0;
        int32_t bottom = 0;
        int32_t left = 0;
        int32_t right = 0;
        mBox.DrawContents(top, bottom, left, right);
        std::vector<int32_t> lefts;
        for (const auto& batch : Device().drawnPrimitiveBatches)
        {
            float x = 1e9f;
            for (const zelkScreenVertex& v : batch)
                x = std::min(x, v.x);
            lefts.push_back(static_cast<int32_t>(x + 0.5f));
        }
        return lefts;
    }

    Options_TextBox mBox;
};

TEST_F(OptionsTextBoxTest, FilesOfEitherLineEndAnEmptyOneAndBinaryBytesRead)
{
    // The third line is 203 wide in a box of 200.
    const std::vector<std::string> help = {"Help for the race menus.", "", "Press a tab to show its", "page;",
                                           "drag the text to scroll it."};
    EXPECT_EQ(LinesOf("Help.txt"), help);
    EXPECT_EQ(mBox.mVisibleLines, 10);
    EXPECT_EQ(LinesOf("HelpCrlf.txt"), help) << "a \"\\r\" before the line end goes";
    // Zero bytes go; a "\r" not before a line end stays a character of the line.
    EXPECT_EQ(LinesOf("Binary.txt"), (std::vector<std::string>{"AB\xff\rC\r", "\x80 \x7f"}));

    // A file beside the UI data folder is not read through a name that climbs out of it.
    mFolder.Write("Outside.txt", "outside\n");
    for (const char* nothing : {"Empty.txt", "Missing.txt", "..\\Outside.txt", "../Outside.txt"})
    {
        EXPECT_TRUE(LinesOf(nothing).empty()) << nothing;
        EXPECT_EQ(mBox.mVisibleLines, 0) << nothing;
        EXPECT_TRUE(DrawnLefts().empty()) << nothing;
    }
}

TEST_F(OptionsTextBoxTest, WordsWrapToTheBoxAndALongWordStandsAlone)
{
    struct Case
    {
        const char* text;
        int32_t width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // "one two" is 49 wide: it fits 49, not 48.
        {"one two three", 49, {"one two", "three"}},
        {"one two three", 48, {"one", "two", "three"}},
        {"aa Steeringwheelbox bb", 70, {"aa", "Steeringwheelbox", "bb"}},
        {"Steeringwheelbox", 20, {"Steeringwheelbox"}},
        {"a\n\nb c\n", 200, {"a", "", "b c"}},
        {"  spaced   out  ", 200, {"spaced out"}},
    };
    for (const Case& c : cases)
    {
        mBox.SetRect(50, 150, 100, 100 + c.width);
        mBox.WrapLines(c.text);
        EXPECT_EQ(mBox.GetLines(), c.lines) << c.text << " in " << c.width;
    }
}

TEST_F(OptionsTextBoxTest, ALongTextDragsLineByLineToItsLastFirstLine)
{
    std::string text;
    for (int32_t i = 0; i < 30; ++i)
        text += "Line " + std::to_string(i) + "\n";
    mBox.WrapLines(text);
    ASSERT_EQ(mBox.GetLines().size(), 30u);
    ASSERT_EQ(mBox.mVisibleLines, 10);
    EXPECT_EQ(DrawnLefts().size(), 10u);
    EXPECT_EQ(mBox.mOverflow, 1);

    MouseAt(200, 700);
    mBox.OnClick();
    // Moves of 10 or less scroll nothing.
    MouseAt(200, 690);
    mBox.Update();
    EXPECT_EQ(mBox.mFirstLine, 0);
    for (int32_t y = 679; y > 200; y -= 11)
    {
        MouseAt(200, y);
        mBox.Update();
    }
    EXPECT_EQ(mBox.mFirstLine, 25) << "30 lines less half the 10 that fit";
    MouseAt(200, 250);
    mBox.Update();
    EXPECT_EQ(mBox.mFirstLine, 24);
    mBox.OnRelease();
    MouseAt(200, 100);
    mBox.Update();
    EXPECT_EQ(mBox.mFirstLine, 24) << "released";

    // A text that fits never scrolls.
    mBox.WrapLines("short\ntext\n");
    DrawnLefts();
    EXPECT_EQ(mBox.mOverflow, 0);
    mBox.OnClick();
    MouseAt(200, 50);
    mBox.Update();
    EXPECT_EQ(mBox.mFirstLine, 0);
}

TEST_F(OptionsTextBoxTest, CaptionTwoPlacesTheLinesOnlyWhenExactlyCOrR)
{
    struct Case
    {
        const char* caption;
        int32_t left;
    };
    // "abcd" is 28 wide in a box from 100 to 300.
    const Case cases[] = {{"c", 186}, {"r", 272}, {"C", 100}, {"R", 100}, {"", 100}, {"cc", 100}};
    mBox.WrapLines("abcd");
    for (const Case& c : cases)
    {
        mBox.SetCaption2(c.caption);
        EXPECT_EQ(DrawnLefts(), std::vector<int32_t>{c.left}) << "\"" << c.caption << "\"";
    }
    Options_Gizmo* made = CreateGenericGizmo(nullptr, "GENERIC_TEXT_BOX");
    EXPECT_NE(dynamic_cast<Options_TextBox*>(made), nullptr);
    delete made;
}

} // namespace
} // namespace qorv
