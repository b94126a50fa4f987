// The select box: selection by index, text and click (below the last row, in an empty list), the
// stable sort by columns (against the one-best-row-per-pass order), the row cap, the wrap that
// switches to characters, the arrows' repeat, scrolling with a negative row gap, logo rows taken
// only through their own call, long rows cut at their buffers, and the controls page's
// force-feedback list on the box.
#include "app/ui/Options_SelectBox.h"

#include "app/core/Config.h"
#include "app/input/APP_ScrollBox_FFB_FileList.h"
#include "app/player/PlayerFile.h"
#include "app/ui/Options_SelectBoxItem.h"
#include "app/ui/Options_SourceSurface.h"
#include "engine/graphics/zelkMASWriter.h"
#include "support/GizmoFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <strings.h>
#include <vector>

namespace qorv
{
namespace
{

// A box that counts its selection notices.
class NoticedBox : public Options_SelectBox
{
public:
    // The row text and its key are joined with a slash, so one string pins both. The key has to
    // arrive as a non-null string: a row added without a key is noted as "Gamma/", not as a null
    // pointer.
    void OnSelectionChanged(const char* text, const char*, const char*, const char* key) override
    {
        notices.push_back(std::string(text) + "/" + key);
    }
    std::vector<std::string> notices;
};

// Tests reach the box through Box(), which places it and works out its layout again. Points or
// elements that shape the box are added to mBox before that call, rows after it.
class OptionsSelectBoxTest : public test::GizmoFixture
{
protected:
    // 100..400 x 100..200: rows of 10 units, ten visible, no scroll column.
    NoticedBox& Box()
    {
        // With 100 units of height and rows of 10, a y maps to row (y - 100) / 10, which the click
        // tests below rely on.
        Place(mBox, 100, 100, 400, 200);
        mBox.UpdateLayout();
        return mBox;
    }
    // Joins the row texts in list order with commas, so a whole list is compared in one check.
    // Tabs inside a row stay as they are.
    std::string Rows() const
    {
        std::string rows;
        for (int32_t i = 0; i < mBox.GetCount(); ++i)
            rows += std::string(i > 0 ? "," : "") + mBox.GetItemText(i);
        return rows;
    }
    NoticedBox mBox;
};

// Covers both ways to select: SelectItem counts rows from 1, while GetSelectedIndex answers from
// 0, with -1 for no selection.
TEST_F(OptionsSelectBoxTest, SelectionOutsideTheRowsClearsAndAClickBelowTheLastRowTakesTheLastRow)
{
    NoticedBox& box = Box();
    EXPECT_EQ(box.mRowHeight, 10);
    EXPECT_EQ(box.mVisibleRows, 10);
    for (const char* text : {"Alpha", "Beta", "Gamma"})
        box.AddRow(text, nullptr, nullptr, text[0] == 'B' ? "KB" : nullptr, false, nullptr, -1, -1, -1, -1,
                   nullptr);
    // The second row counted from 1 is "Beta", index 1 counted from 0.
    EXPECT_EQ(box.SelectItem(2, false), 0);
    EXPECT_STREQ(box.GetSelectedText(), "Beta");
    EXPECT_STREQ(box.GetSelectedKey(), "KB");
    struct Case
    {
        int32_t index1;
        int32_t result;
        int32_t selected;
    };
    // The cases run in order on the same box. 0 and -5 each follow a valid selection, so a result
    // of -1 shows that the old selection was cleared and not just left alone; 3 is the last valid
    // number for three rows.
    for (const Case c : {Case{0, -1, -1}, Case{4, -1, -1}, Case{3, 0, 2}, Case{-5, -1, -1}, Case{1, 0, 0}})
    {
        EXPECT_EQ(box.SelectItem(c.index1, true), c.result) << c.index1;
        EXPECT_EQ(box.GetSelectedIndex(), c.selected) << c.index1;
    }
    // The last case selected "Alpha", which was added with a null key: a selected row without a
    // key gives an empty string. A null pointer comes back only when nothing is selected, as the
    // next checks show.
    EXPECT_EQ(box.GetSelectedKey(), std::string(""));
    box.SelectItem(0, false);
    EXPECT_EQ(box.GetSelectedText(), nullptr);
    EXPECT_EQ(box.GetSelectedKey(), nullptr);
    EXPECT_EQ(box.GetSelectedColumnText(0), nullptr);

    // Clicks: on the second row, far below the last row, outside the box's band.
    box.notices.clear();
    // (115 - 100) / 10 gives row 1, "Beta".
    box.HandleMouse(200, 115);
    EXPECT_EQ(box.GetSelectedIndex(), 1);
    // y 190 falls in slot 9, but there are only three rows, so the click is held to index 2.
    box.HandleMouse(200, 190);
    EXPECT_EQ(box.GetSelectedIndex(), 2);
    EXPECT_EQ(box.notices, (std::vector<std::string>{"Beta/KB", "Gamma/"}));
    // Both edges lie outside the band: y 100 and y 200 give no row, although y 100 is where the
    // first row begins.
    EXPECT_EQ(box.GetRowAtY(100), -1);
    EXPECT_EQ(box.GetRowAtY(200), -1);
    box.RemoveAllItems();
    // The notices are emptied after the rows are removed, so anything found below can only come
    // from the click.
    box.notices.clear();
    box.HandleMouse(200, 150);
    EXPECT_EQ(box.GetSelectedIndex(), -1);
    EXPECT_TRUE(box.notices.empty()) << "an empty list tells of no selection";
    // Rows that are not selectable: a press there plays no click.
    box.AddItem("One");
    box.SetRowsSelectable(false);
    MouseAt(200, 105);
    // The pointer is on the row, at y 105, so the refusal comes from the selectable flag and not
    // from the position.
    EXPECT_EQ(box.OnClick(), -1);
    EXPECT_EQ(box.GetSelectedIndex(), -1);
}

// The order of the one-best-row-per-pass selection, written out plainly: the reference.
std::vector<std::string> PassOrder(const std::vector<std::string>& rows, int32_t type, int32_t column)
{
    // A copy, because rows are erased from it as they are taken.
    std::vector<std::string> left = rows;
    std::vector<std::string> out;
    // Gives false when the row lacks the column and leaves the key untouched. A negative column
    // makes the whole row the key, tabs included.
    auto keyOf = [column](const std::string& row, std::string* key)
    {
        if (column < 0)
        {
            *key = row;
            return true;
        }
        char text[255];
        if (!SelectBoxColumn(row.c_str(), column, text, sizeof text))
            return false;
        *key = text;
        return true;
    };
    while (!left.empty())
    {
        size_t best = 0;
        std::string bestKey;
        // The result is ignored on purpose: a first row without the column competes with an empty
        // key, which reads as 0 for numbers and sorts before other texts.
        keyOf(left[0], &bestKey);
        for (size_t i = 1; i < left.size(); ++i)
        {
            std::string key;
            // A row without the column cannot displace the best one, so it is taken only once it
            // stands first among the rows left.
            if (!keyOf(left[i], &key))
                continue;
            const long a = std::atol(key.c_str());
            const long b = std::atol(bestKey.c_str());
            const int compare = strcasecmp(key.c_str(), bestKey.c_str());
            // Types 0 and 1 compare as numbers, up and down; 2 and 3 compare as text without
            // regard to case, up and down. The comparisons are strict, so on a tie the earlier row
            // stays best, and that makes the order stable.
            const bool better = type == 0 ? a < b : type == 1 ? a > b : type == 2 ? compare < 0 : compare > 0;
            if (better)
            {
                best = i;
                bestKey = key;
            }
        }
        out.push_back(left[best]);
        // Erasing instead of swapping keeps the remaining rows in their original order, which
        // later ties depend on.
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(best));
    }
    return out;
}

// Runs each sort type against each kind of column and compares the box with PassOrder. The rows
// mix equal numbers, a negative one, names differing only in case and missing columns, where a
// sort with another rule for ties or gaps would differ.
TEST_F(OptionsSelectBoxTest, SortingIsStableKeepsTheSelectionAndMatchesTheOneBestRowPerPassOrder)
{
    NoticedBox& box = Box();
    // Name, points, team; two rows lack the third column and one the second.
    const std::vector<std::string> rows = {"Kim\t12\tRed", "al\t-3",       "Bo\t12\tBlue", "kim\t7\tred",
                                           "Dee",          "Cy\t0\tGreen", "Al\t12\tred"};
    for (const std::string& row : rows)
        box.AddItem(row.c_str());
    box.SelectItemByText("Cy\t0\tGreen", false);
    for (int32_t type = 0; type < 4; ++type)
    {
        // -1 sorts by the whole row, 0 to 2 by a column that at least one row has, 63 by a column
        // that none has.
        for (int32_t column : {-1, 0, 1, 2, 63})
        {
            // The list is refilled for each combination: a stable sort keeps traces of the order
            // it starts from, and PassOrder starts from the original rows.
            box.RemoveAllItems();
            for (const std::string& row : rows)
                box.AddItem(row.c_str());
            box.SelectItemByText("Cy\t0\tGreen", false);
            box.SortItems(type, column);
            std::vector<std::string> sorted;
            for (int32_t i = 0; i < box.GetCount(); ++i)
                sorted.emplace_back(box.GetItemText(i));
            EXPECT_EQ(sorted, PassOrder(rows, type, column)) << "type " << type << " column " << column;
            ASSERT_NE(box.GetSelectedText(), nullptr);
            // The selection follows the row, not the index it had before the sort.
            EXPECT_STREQ(box.GetSelectedText(), "Cy\t0\tGreen");
            if (column == 63)
            {
                EXPECT_EQ(sorted, rows) << "a column no row has leaves the order";
            }
        }
    }
    // Several keys, least significant first: by team, then by points descending.
    box.RemoveAllItems();
    for (const char* row : {"A\t5\tX", "B\t9\tY", "C\t5\tY", "D\t9\tX"})
        box.AddItem(row);
    // By team the list becomes A, D, B, C. The sort by points then puts the nines before the fives
    // and keeps the team order within each: D, B, A, C.
    box.SortItems(SORT_TEXT_UP, 2);
    box.SortItems(SORT_NUMBER_DOWN, 1);
    EXPECT_EQ(Rows(), "D\t9\tX,B\t9\tY,A\t5\tX,C\t5\tY");
    // [B, A, C] with A selected, by text ascending.
    box.RemoveAllItems();
    for (const char* row : {"B", "A", "C"})
        box.AddItem(row);
    // Selects "A" at index 1; after the sort the same row stands at index 0.
    box.SelectItem(2, false);
    box.SortItems(SORT_TEXT_UP, -1);
    EXPECT_EQ(Rows(), "A,B,C");
    EXPECT_EQ(box.GetSelectedIndex(), 0);
    box.SelectItem(0, false);
    box.SortItems(SORT_TEXT_DOWN, -1);
    EXPECT_EQ(box.GetSelectedIndex(), -1) << "no selection before, none after";
}

// Checks the limits of the list and of a single row: what is dropped when the cap is passed, and
// that an oversized row still draws and gives back its columns.
TEST_F(OptionsSelectBoxTest, TheRowCapDropsTheHeadAndLongRowsAreCutAtTheirBuffers)
{
    NoticedBox& box = Box();
    box.SetMaxRows(64);
    // 65 rows against a cap of 64: adding "64" pushes out the oldest row, "0", so the list runs
    // from "1" to "64".
    for (int32_t i = 0; i < 65; ++i)
        box.AddItem(std::to_string(i).c_str());
    EXPECT_EQ(box.GetCount(), 64);
    EXPECT_STREQ(box.GetItemText(0), "1");
    EXPECT_STREQ(box.GetItemText(63), "64");
    // A row of 600 characters and 40 tabs, with a layout of 40 tokens, draws within its buffers.
    std::string wide;
    std::string layout;
    // Each round adds 14 letters and a tab, 15 characters, so 40 rounds make 600. The layout grows
    // alongside with one token per column, from "1R3" to "391R3".
    for (int32_t i = 0; i < 40; ++i)
    {
        wide += std::string(14, 'w') + "\t";
        layout += std::to_string(10 * i + 1) + "R3 ";
    }
    box.RemoveAllItems();
    box.AddRow(wide.c_str(), layout.c_str(), nullptr, nullptr, false, nullptr, 0, 1, 2, 3, nullptr);
    // The bounds start inside out, top at 768 and bottom at 0, so that whatever is drawn can pull
    // them to its own edges.
    int32_t top = 768;
    int32_t bottom = 0;
    int32_t left = 1024;
    int32_t right = 0;
    EXPECT_EQ(box.DrawContents(top, bottom, left, right), 0);
    box.SelectItem(1, false);
    // Columns count from 0, so 39 is the last of the 40. The tab after it opens no further column,
    // and 40 gives null.
    EXPECT_EQ(std::string(box.GetSelectedColumnText(39)).size(), 14u);
    EXPECT_EQ(box.GetSelectedColumnText(40), nullptr);
}

TEST_F(OptionsSelectBoxTest, WrappingSwitchesToCharactersForAWordWiderThanTheLine)
{
    NoticedBox& box = Box();
    // Lines of 290 units: 41 glyphs.
    box.AddWrappedText("Short words fit on one line of this box", nullptr);
    // 39 characters, under the 41 that a line holds, so the text stays one row.
    EXPECT_EQ(Rows(), "Short words fit on one line of this box");
    box.RemoveAllItems();
    box.AddWrappedText("aaaaa bbbbb ccccc ddddd eeeee fffff ggggg hhhhh", nullptr);
    // Seven words of five letters and six spaces are exactly 41 characters, which still fit; the
    // eighth word moves to the next row, and the space at the break is dropped.
    EXPECT_EQ(Rows(), "aaaaa bbbbb ccccc ddddd eeeee fffff ggggg,hhhhh");
    box.RemoveAllItems();
    // 100 letters split into 41, 41 and 18. The 18 left over share their row with " end", since
    // the text goes on filling the line.
    const std::string word(100, 'x');
    box.AddWrappedText((word + " end").c_str(), nullptr);
    EXPECT_EQ(Rows(), std::string(41, 'x') + "," + std::string(41, 'x') + "," + std::string(18, 'x') + " end")
        << "the word is cut by characters, and the rest stays in character mode";
    EXPECT_EQ(box.AddWrappedText(nullptr, nullptr), -1);
}

// Follows one press on the down arrow from click to release, then pages by the track and moves by
// the wheel. Each step starts from the first row that the step before it left.
TEST_F(OptionsSelectBoxTest, AHeldArrowScrollsOnThePressAndEveryFrameAfterAQuarterSecond)
{
    // Scroll column right of x 380: the up arrow above y 120, the down arrow from y 180.
    mBox.AddPoint(280, 20);
    mBox.AddPoint(280, 80);
    AddElement(3, 20, 10);
    NoticedBox& box = Box();
    for (int32_t i = 0; i < 40; ++i)
        box.AddItem(std::to_string(i).c_str());
    // Box() worked out the layout while the list was still empty; the scroll figures checked next
    // depend on the 40 rows.
    box.UpdateLayout();
    // 40 rows less the ten visible leave 30 to scroll.
    EXPECT_EQ(box.mScrollRows, 30);
    EXPECT_EQ(box.mScrollRange, 50);
    MouseAt(390, 190);
    Frame(0.0f, true);
    // The press itself moves one row, before any time has passed.
    EXPECT_EQ(box.OnClick(), 0);
    EXPECT_EQ(box.mFirstRow, 1);
    EXPECT_EQ(box.GetState(), 2);
    std::vector<int32_t> firstRows;
    // Six frames of 0.1 seconds each. OnHold is called on each one, but moves the list only when
    // the arrow has been held past the quarter second, then by one row a frame.
    for (int32_t frame = 0; frame < 6; ++frame)
    {
        Frame(0.1f, true);
        box.OnHold();
        firstRows.push_back(box.mFirstRow);
    }
    // Held 0.1, 0.2 (no repeat), 0.3, 0.4, 0.5, 0.6.
    EXPECT_EQ(firstRows, (std::vector<int32_t>{1, 1, 2, 3, 4, 5}));
    box.OnRelease();
    EXPECT_EQ(box.GetState(), 0);
    EXPECT_EQ(box.mThumbPos, 8) << "trunc(5 / 30 * 50 + 0.5)";
    // The track below the thumb pages down; the wheel scrolls one row.
    box.HandleMouse(390, 170);
    // The thumb is near the top of the track, so y 170 lies below it and pages down by the ten
    // visible rows, from 5 to 15.
    EXPECT_EQ(box.mFirstRow, 15);
    box.OnWheelUp();
    EXPECT_EQ(box.mFirstRow, 14);
}

// The pitch from row to row is the row height plus the gap: 10 - 10 gives 0 and 10 - 25 gives -15.
// Both are raised to 1, so that finding a row by its y has a divisor.
TEST_F(OptionsSelectBoxTest, ANegativeRowGapNeverDividesByZero)
{
    NoticedBox& box = Box();
    for (const char* text : {"A", "B", "C"})
        box.AddItem(text);
    for (int32_t gap : {-10, -25})
    {
        // Point 4's y gives the gap: the row height plus it from the top.
        box.mCaption3.SetText(std::to_string(gap).c_str());
        box.AddItem("D");
        box.UpdateLayout();
        // The gap is read from the text of mCaption3 and kept as given; only the pitch is limited.
        EXPECT_EQ(box.mRowGap, gap);
        EXPECT_EQ(box.GetPitch(), 1);
        EXPECT_GE(box.GetRowAtY(150), 0);
        int32_t top = 768;
        int32_t bottom = 0;
        int32_t left = 1024;
        int32_t right = 0;
        box.DrawContents(top, bottom, left, right);
    }
}

// The kind of a row is set by the call that adds it, not by its text, and AddLogoRow accepts only
// a bare file name.
TEST_F(OptionsSelectBoxTest, LogoTagsAreTextUnlessTheRowIsAddedAsALogoAndNamesStayInTheArchive)
{
    NoticedBox& box = Box();
    box.AddItem("<LOGO>Flag.tga");
    EXPECT_EQ(box.GetItem(0)->mLogoPlace, -1) << "a text row from the network is never a logo";
    struct Case
    {
        const char* name;
        int32_t result;
    };
    // Names with either kind of slash, the parent folder and null are refused with -1; only the
    // plain name passes.
    for (const Case c : {Case{"Flag.tga", 0}, Case{"..\\Flag.tga", -1}, Case{"sub/Flag.tga", -1},
                         Case{"sub\\Flag.tga", -1}, Case{"..", -1}, Case{nullptr, -1}})
        EXPECT_EQ(box.AddLogoRow(c.name, Options_SelectBox::LOGO_CENTRE, false), c.result)
            << (c.name != nullptr ? c.name : "null");
    // The text row and the one accepted logo; refused names leave no row behind.
    EXPECT_EQ(box.GetCount(), 2);
    // No archive: the logo is skipped.
    int32_t top = 768;
    int32_t bottom = 0;
    int32_t left = 1024;
    int32_t right = 0;
    box.DrawContents(top, bottom, left, right);
    EXPECT_EQ(mMenus->FindSurface("Flag.tga"), nullptr);
}

// Puts one picture in the list archive and another loose in the UI folder. AddLogoRow accepts both
// names, as it does not look for the picture; the difference shows only after drawing.
TEST_F(OptionsSelectBoxTest, ALogoComesFromTheListArchiveOnlyAndTakesNoSlot)
{
    zelkMASWriter writer;
    writer.Add("Flag.tga", test::FileBytes(ZelkWriteTGA(test::MakePlainImage(32, 16, 0xFFFFFFFF), false)),
               true);
    ASSERT_TRUE(writer.Write(mFolder / "UIData/ListAssets.QVF"));
    Write("UIData/Loose.tga", ZelkWriteTGA(test::MakePlainImage(8, 8, 0xFFFFFFFF), false));
    Rescan();
    NoticedBox& box = Box();
    EXPECT_EQ(box.AddLogoRow("Flag.tga", Options_SelectBox::LOGO_LEFT, false), 0);
    EXPECT_EQ(box.AddLogoRow("Loose.tga", Options_SelectBox::LOGO_LEFT, false), 0);
    box.AddItem("A");
    // Drawn twice, because the first pass may have to fetch the picture while the second finds it:
    // both must give the same bounds and batches.
    for (int32_t draw = 0; draw < 2; ++draw)
    {
        // Emptied for each pass, so the single batch counted below belongs to this draw.
        Device().drawnPrimitiveBatches.clear();
        int32_t top = 768;
        int32_t bottom = 0;
        int32_t left = 1024;
        int32_t right = 0;
        box.DrawContents(top, bottom, left, right);
        EXPECT_EQ(top, 100);
        // 100 plus the picture's 16 units. The text row alone would end at 110.
        EXPECT_EQ(bottom, 116) << "the picture's height: the row after it is drawn over it";
        ASSERT_EQ(Device().drawnPrimitiveBatches.size(), 1u);
        float textTop = 768.0f;
        // The smallest y of the batch's vertices is the top of the text. If the two logo rows took
        // slots of 10 units, it would be near 120 and not 100.
        for (const zelkScreenVertex& v : Device().drawnPrimitiveBatches[0])
            textTop = std::min(textTop, v.y);
        EXPECT_NEAR(textTop, 100.0f, 1.0f) << "the text row takes the first slot";
    }
    const Options_SourceSurface* flag = mMenus->FindSurface("Flag.tga");
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->mWidth, 32);
    EXPECT_EQ(mMenus->FindSurface("Loose.tga"), nullptr)
        << "a picture outside the list archive is not looked for";
}

} // namespace
} // namespace qorv

namespace qorv
{
namespace
{

// Points the save folder at the test's own directory, fills it with profiles, and lets the list
// page fill the box. The folder and the player's device are globals, so both are put back at the
// end.
TEST_F(OptionsSelectBoxTest, TheControlsPagesForceFeedbackListFillsTheBoxAndSelectsThePlayersDevice)
{
    // Kept as a string copy, since the folder is changed on the next line.
    const std::string saved = gConfig.GetFolder(CONFIG_SAVEDIR);
    gConfig.SetFolder(CONFIG_SAVEDIR, (mFolder.Path() + "/").c_str());
    mFolder.Write("FFP/My.Wheel.ffp", "FFB Gain=\"0.5\"\n");
    mFolder.Write("FFP/Pads/Deep.ffp", "FFB Gain=\"0.5\"\n");
    mFolder.Write("FFP/notes.txt", "");
    const std::string device = gPlrFile.FFB_device_name.Get().c_str();
    gPlrFile.FFB_device_name.Set("my.wheel");
    NoticedBox& box = Box();
    APP_ScrollBox_FFB_FileList list(box);
    list.OnPageRefresh();
    // Three fixed devices, a blank row, then the profiles. "Deep" shows that subfolders are
    // searched, "My.Wheel" that only the last extension is cut off, and notes.txt is left out.
    EXPECT_EQ(Rows(), "Rumble Pad,Joystick,Wheel, ,Deep,My.Wheel");
    // The player's "my.wheel" matches "My.Wheel" without regard to case.
    EXPECT_EQ(box.GetSelectedIndex(), 5);
    // The pointer beside the list picks the row at its height: the third row's band.
    list.HandleMouse(box.GetLeft() - 1, 125);
    EXPECT_EQ(box.GetSelectedIndex(), 2);
    EXPECT_EQ(list.ProfilePaths().size(), 2u);
    gPlrFile.FFB_device_name.Set("Nothing Like It");
    list.Refill();
    // A device that matches no row clears the selection made by the click.
    EXPECT_EQ(box.GetSelectedIndex(), -1);
    // The checks above are all EXPECT, which carry on after a failure, so these two lines are
    // reached. An ASSERT here would return early and leave the changed globals to later tests.
    gPlrFile.FFB_device_name.Set(device.c_str());
    gConfig.SetFolder(CONFIG_SAVEDIR, saved.c_str());
}

} // namespace
} // namespace qorv
