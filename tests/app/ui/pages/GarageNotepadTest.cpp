// The garage notepad with the sample font (every glyph 7 units wide, lines 10 high), so that
// wrapping is exact: a box 300 wide whose scroll bar starts 20 before its right edge wraps at
// 270 units, 38 glyphs, and shows 9 lines. The lines of a text (an empty text has one, a long
// word breaks inside, a final line break adds an empty line), the editing keys (typing over a
// selection, the ends of the text, Page Down on the last page), only edits marking the setup
// changed, the mouse selection and the scroll bar, and the caret drawn in red.
#include "app/ui/pages/GarageNotepad.h"

#include "app/input/HWInput.h"
#include "app/support/KeptGarage.h"
#include "app/ui/OptionsScreens.h"
#include "app/vehicle/VehicleSetup.h"
#include "support/GizmoFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

using Notepad = Options_GarageNotepad;

constexpr char kBreak = static_cast<char>(0xFF);

class GarageNotepadTest : public test::GizmoFixture
{
protected:
    void SetUp() override
    {
        GizmoFixture::SetUp();
        gSetupModel.mNotes = "";
        gSetupModel.mChanged = false;
        Place(mPad, 100, 100, 400, 200);
        mPad.AddPoint(280, 0);
        mPad.AddPoint(300, 100);
        mPad.UpdateLayout();
    }
    void TearDown() override
    {
        mMenus->ClearFocusGizmo();
        GizmoFixture::TearDown();
    }
    void Notes(const std::string& text)
    {
        gSetupModel.mNotes = text.c_str();
        gSetupModel.mChanged = false;
    }
    static std::string Shown() { return gSetupModel.mNotes.c_str(); }
    void Keys(std::initializer_list<uint16_t> keys)
    {
        const std::vector<uint16_t> codes(keys);
        EXPECT_TRUE(mPad.OnKeys(codes.data(), static_cast<int32_t>(codes.size())));
    }

    test::KeptGarage mKept;
    Notepad mPad;
};

TEST_F(GarageNotepadTest, TheLayoutFollowsTheFontAndTheScrollBar)
{
    EXPECT_EQ(mPad.mNotepad, &gSetupModel);
    EXPECT_EQ(mPad.mLineHeight, 10);
    EXPECT_EQ(mPad.mVisibleLines, 9);
    EXPECT_EQ(mPad.mWrapWidth, 270);
    EXPECT_EQ(mPad.mThumbSize, 0) << "the frame has no thumb picture";
    EXPECT_EQ(mPad.mTrackLength, 100);
    EXPECT_EQ(mPad.Width(0, 0), 0);
}

TEST_F(GarageNotepadTest, TextsBreakIntoLinesAtSpacesBreaksAndTheWrapWidth)
{
    const std::string word(50, 'w');
    const std::string fits = std::string(30, 'a') + " " + std::string(10, 'b');
    struct Case
    {
        std::string text;
        std::vector<int32_t> starts;
    };
    const Case cases[] = {
        {"", {0}},
        {"short", {0}},
        {word, {0, 38}},
        {fits, {0, 31}},
        {std::string("abc") + kBreak, {0, 4}},
        {std::string("ab") + kBreak + "cd", {0, 3}},
        {std::string(1, kBreak) + kBreak, {0, 1, 2}},
        {std::string(38, 'x'), {0}},
        {std::string(39, 'x'), {0, 38}},
    };
    for (const Case& c : cases)
    {
        Notes(c.text);
        EXPECT_EQ(mPad.LineStarts(), c.starts) << c.text;
    }
    // Not even one glyph fits: the walk stops and the rest is not counted.
    Notes(word);
    mPad.mWrapWidth = 3;
    EXPECT_EQ(mPad.LineStarts(), std::vector<int32_t>{0});
}

TEST_F(GarageNotepadTest, TheEditingKeysChangeTheTextAndOnlyEditsMarkTheSetup)
{
    ASSERT_EQ(HWInput::KeyCharFromScanCode(30), 'a');
    // An empty text: the ends change nothing, nothing is marked.
    mPad.OnPageEnter();
    Keys({Notepad::KEY_BACKSPACE, Notepad::KEY_DELETE, Notepad::KEY_LEFT, Notepad::KEY_ESCAPE});
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(mPad.mCaret, 0);
    EXPECT_FALSE(gSetupModel.mChanged);
    EXPECT_FALSE(mPad.OnKeys(nullptr, 0));
    // Typing, Tab as a space, Enter as the line break.
    Keys({30, Notepad::KEY_TAB, 30, Notepad::KEY_ENTER});
    EXPECT_EQ(Shown(), std::string("a a") + kBreak);
    EXPECT_TRUE(gSetupModel.mChanged);
    EXPECT_EQ(mPad.mCaret, 4);
    EXPECT_EQ(mPad.LineStarts().size(), 2u) << "an empty last line for the caret";
    EXPECT_EQ(Notepad::LineOf(mPad.LineStarts(), mPad.mCaret), 1);
    // Caret moves and Escape leave the setup unmarked.
    gSetupModel.mChanged = false;
    Keys({Notepad::KEY_HOME, Notepad::KEY_RIGHT, Notepad::KEY_END, Notepad::KEY_UP, Notepad::KEY_DOWN,
          Notepad::KEY_PAGE_UP, Notepad::KEY_ESCAPE, Notepad::KEY_INSERT, Notepad::KEY_SHIFT_TAB});
    EXPECT_FALSE(gSetupModel.mChanged);
    EXPECT_EQ(mPad.mCaret, 0) << "Page Up on the first page, then Shift-Tab";
    // Backspace deletes before the caret, Delete after it.
    Keys({Notepad::KEY_RIGHT, Notepad::KEY_RIGHT, Notepad::KEY_BACKSPACE, Notepad::KEY_DELETE});
    EXPECT_EQ(Shown(), std::string("a") + kBreak);
    EXPECT_TRUE(gSetupModel.mChanged);
    // Typing over a selection replaces it; Delete removes one.
    Notes("hello world");
    mPad.mCaret = 6;
    mPad.mAnchor = 11;
    Keys({30});
    EXPECT_EQ(Shown(), "hello a");
    EXPECT_EQ(mPad.mCaret, 7);
    EXPECT_EQ(mPad.mAnchor, 7);
    mPad.mAnchor = 0;
    Keys({Notepad::KEY_DELETE});
    EXPECT_EQ(Shown(), "");
}

TEST_F(GarageNotepadTest, VerticalMovesKeepTheColumnAndPageDownOnTheLastPageGoesToTheEnd)
{
    // Twelve lines of 10 glyphs; the caret on line 0 at column 4.
    std::string text;
    for (int32_t line = 0; line < 12; ++line)
        text += std::string(10, static_cast<char>('a' + line)) + kBreak;
    text += "end";
    Notes(text);
    mPad.OnPageEnter();
    mPad.mCaret = 4;
    Keys({Notepad::KEY_DOWN});
    EXPECT_EQ(mPad.mCaret, 11 + 4);
    Keys({Notepad::KEY_PAGE_DOWN});
    EXPECT_EQ(mPad.mCaret, 10 * 11 + 4) << "nine lines further";
    EXPECT_EQ(mPad.mFirstLine, 9) << "a page on, to show the caret's line";
    EXPECT_EQ(mPad.mThumbOffset, (100 * 9 + 6) / 12);
    Keys({Notepad::KEY_PAGE_DOWN});
    EXPECT_EQ(mPad.mCaret, static_cast<int32_t>(text.size())) << "the last page: the text's end";
    Keys({Notepad::KEY_HOME});
    EXPECT_EQ(mPad.mFirstLine, 0);
    EXPECT_EQ(mPad.mThumbOffset, 0);
    // A caret beyond a shorter text (another setup loaded) is clamped on page entry.
    mPad.mCaret = 500;
    Notes("ab");
    mPad.OnPageEnter();
    EXPECT_EQ(mPad.mCaret, 2);
    EXPECT_EQ(mPad.mAnchor, 2);
}

TEST_F(GarageNotepadTest, TheMouseSelectsScrollsAndTakesTheKeys)
{
    std::string text;
    for (int32_t line = 0; line < 30; ++line)
        text += std::string("line ") + static_cast<char>('A' + line % 26) + kBreak;
    Notes(text);
    mPad.OnPageEnter();
    // A press on line 1 between glyphs 2 and 3 (x 100 + 5 + 17): nearer to 2.
    MouseAt(122, 116);
    mPad.OnClick();
    EXPECT_EQ(mMenus->GetKeyFocusGizmo(), &mPad);
    EXPECT_EQ(mPad.mDragMode, Notepad::DRAG_SELECT);
    EXPECT_EQ(mPad.mCaret, 7 + 2);
    EXPECT_EQ(mPad.mAnchor, 7 + 2);
    // Held and moved right past the line's end: the selection follows, the anchor stays.
    MouseAt(300, 116);
    mPad.OnHold();
    EXPECT_EQ(mPad.mCaret, 7 + 6) << "before the line's break";
    EXPECT_EQ(mPad.mAnchor, 9);
    mPad.OnRelease();
    EXPECT_EQ(mPad.mDragMode, Notepad::DRAG_NONE);
    Keys({30});
    EXPECT_EQ(Shown().substr(7, 4), std::string("lia") + kBreak) << "the selection was replaced";
    // Below the track: one line down; the wheel scrolls back.
    MouseAt(390, 205);
    mPad.OnClick();
    EXPECT_EQ(mPad.mDragMode, Notepad::DRAG_ARROW_DOWN);
    EXPECT_EQ(mPad.mFirstLine, 1);
    mPad.OnRelease();
    mPad.OnWheelUp();
    EXPECT_EQ(mPad.mFirstLine, 0);
    mPad.OnWheelUp();
    EXPECT_EQ(mPad.mFirstLine, 0) << "not above the first line";
    // The track below the thumb pages down by the visible lines.
    MouseAt(390, 180);
    mPad.OnClick();
    EXPECT_EQ(mPad.mDragMode, Notepad::DRAG_PAGE);
    EXPECT_EQ(mPad.mFirstLine, 9);
    EXPECT_EQ(mPad.mThumbOffset, (100 * 9 + 15) / 30);
    mPad.OnRelease();
}

TEST_F(GarageNotepadTest, TheCaretIsARedLineWhileTheNotepadHasTheKeys)
{
    Notes("abc");
    mPad.OnPageEnter();
    mPad.mCaret = 2;
    auto caretLines = [this]()
    {
        test::RecordingDevice::Calls().clear();
        int32_t top = 768, bottom = 0, left = 1024, right = 0;
        mPad.DrawContents(top, bottom, left, right);
        std::vector<std::string> lines;
        for (const std::string& call : test::RecordingDevice::Calls())
        {
            if (call.rfind("DrawScreenLine(", 0) == 0)
                lines.push_back(call);
        }
        return lines;
    };
    EXPECT_TRUE(caretLines().empty()) << "no key focus";
    mMenus->SetFocusGizmo(&mPad);
    mPad.mBlinkTimer = 0.0f;
    EXPECT_EQ(caretLines(), std::vector<std::string>{
                                "DrawScreenLine(119.000000,105.000000,119.000000,115.000000,0xff0000)"});
    mPad.mBlinkTimer = 0.6f;
    EXPECT_TRUE(caretLines().empty()) << "the blink's dark half";
}

} // namespace
} // namespace qorv
