/*
 * Edits, wraps, scrolls and draws the notes held by gSetupModel. UpdateLayout has to run first: it
 * binds mNotepad and measures the line height, wrap width and scroll track that the rest relies
 * on. Keys and mouse points become positions in the raw text, and LineStarts turns that text into
 * the table of line starts shared by caret movement, scrolling and drawing. mFirstLine and
 * mThumbOffset describe one scroll state, so whichever moves, the other is derived from it.
 * OnClick picks a drag mode, OnHold carries it on and OnRelease ends it.
 */
#include "app/ui/pages/GarageNotepad.h"

#include "app/input/HWInput.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Canvas.h"
#include "app/vehicle/VehicleSetup.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

constexpr int32_t kMargin = 5;
constexpr int32_t kFirstGrowth = 32;
constexpr const char* kLineSample = "Ttgjz";

bool IsBreak(char c)
{
    // The cast matters where char is signed: byte 0xFF would then compare as -1 and never equal
    // 255.
    return static_cast<unsigned char>(c) == Options_GarageNotepad::kLineBreak;
}

} // namespace

const String& Options_GarageNotepad::Text() const
{
    DIALOG_ASSERT(mNotepad != 0);
    // The result is a reference, so the fallback for an unbound notepad has to outlive the call.
    static const String kEmpty;
    return mNotepad != nullptr ? mNotepad->mNotes : kEmpty;
}

std::string Options_GarageNotepad::Piece(int32_t start, int32_t end) const
{
    const char* text = Text().c_str();
    std::string piece(text + start, text + std::max(end, start));
    // Breaks are dropped from the copy only, so positions in the notes must not be used as indexes
    // into it.
    piece.erase(std::remove_if(piece.begin(), piece.end(), IsBreak), piece.end());
    return piece;
}

int32_t Options_GarageNotepad::Width(int32_t start, int32_t end) const
{
    if (mParentOptionsScreens == nullptr || end <= start)
        return 0;
    int32_t width = 0;
    mParentOptionsScreens->GetTextExtent(GetFontName(), Piece(start, end).c_str(), &width, nullptr);
    return width;
}

// Measures real pieces of text instead of adding up character widths, so its cost is in the number
// of Width calls; LineStarts keeps the result for that reason.
int32_t Options_GarageNotepad::NextLineStart(int32_t start) const
{
    const String& notes = Text();
    const char* text = notes.c_str();
    const int32_t length = notes.Length();
    int32_t end = start;
    // Grows by 32 while the text fits, then halves the step down to 1. If 45 characters fit, end
    // goes 32, 40, 44, 45, with the failed tries at 64, 48 and 46 halving the step. This counts on
    // a longer piece never being narrower.
    for (int32_t step = kFirstGrowth; step > 0;)
    {
        if (end + step > length || Width(start, end + step) > mWrapWidth)
            step /= 2;
        else
            end += step;
    }
    if (end != length)
    {
        // Runs backwards so that the last space or break wins. When the line has neither, end
        // stays where the width ran out and a long word is split there.
        for (int32_t i = end - 1; i >= start; --i)
        {
            if (text[i] == ' ' || IsBreak(text[i]))
            {
                end = i + 1;
                break;
            }
        }
    }
    // Breaks have no width, so the fitted stretch can run across several of them; the first one
    // ends the line and belongs to it.
    for (int32_t i = start; i < end; ++i)
    {
        if (IsBreak(text[i]))
            return i + 1;
    }
    return end;
}

// Hands out the cached table by reference. The next walk overwrites it, so a caller must fetch it
// again after editing the text or changing the width or font.
const std::vector<int32_t>& Options_GarageNotepad::LineStarts() const
{
    const String& notes = Text();
    const int32_t length = notes.Length();
    const char* font = GetFontName() != nullptr ? GetFontName() : "";
    // The text is compared by content because the notes belong to the setup and can change without
    // this class being told. Lengths are compared first, which settles most edits cheaply.
    if (mWalked && mWalkedWidth == mWrapWidth && mWalkedFont == font &&
        mWalkedText.size() == static_cast<size_t>(length) &&
        mWalkedText.compare(0, mWalkedText.size(), notes.c_str(), static_cast<size_t>(length)) == 0)
        return mLineStarts;
    mWalked = true;
    mWalkedWidth = mWrapWidth;
    mWalkedFont = font;
    mWalkedText.assign(notes.c_str(), static_cast<size_t>(length));
    std::vector<int32_t>& starts = mLineStarts;
    starts.assign(1, 0);
    for (int32_t position = 0; position < length;)
    {
        const int32_t next = NextLineStart(position);
        // Not even one character fits: the rest is neither counted nor drawn.
        if (next == position)
            break;
        // A start is added when text follows or when the text ends in a break. For "ab" plus a
        // break, next is 3, equal to the length, and the table becomes 0, 3: the caret can then
        // stand on the empty last line.
        if (next < length || IsBreak(notes.c_str()[next - 1]))
            starts.push_back(next);
        position = next;
    }
    return starts;
}

int32_t Options_GarageNotepad::LineOf(const std::vector<int32_t>& starts, int32_t position)
{
    const auto after = std::upper_bound(starts.begin() + 1, starts.end(), position);
    return static_cast<int32_t>(after - starts.begin()) - 1;
}

int32_t Options_GarageNotepad::PositionFromX(const std::vector<int32_t>& starts, int32_t line, int32_t x) const
{
    const int32_t length = Text().Length();
    const int32_t start = starts[static_cast<size_t>(line)];
    const bool last = line + 1 >= static_cast<int32_t>(starts.size());
    const int32_t end = last ? length : starts[static_cast<size_t>(line) + 1];
    int32_t before = 0;
    for (int32_t p = start + 1; p <= end; ++p)
    {
        const int32_t width = Width(start, p);
        // Picks the nearer edge of the character that x falls in. With edges at 10 and 18, x 13
        // gives 26 < 28 and stays before it, while x 14 gives 28 and goes after it.
        if (width >= x)
            return x * 2 < before + width ? p - 1 : p;
        before = width;
    }
    // Past the end: before the line's final character unless the line ends the text.
    return end < length && end > start ? end - 1 : end;
}

int32_t Options_GarageNotepad::PositionFromPoint(int32_t x, int32_t y) const
{
    const std::vector<int32_t>& starts = LineStarts();
    // Keeps the division below valid before a layout has set the height.
    const int32_t height = std::max(mLineHeight, 1);
    int32_t line = (y - mTopMargin - mTop) / height;
    // The row is limited to the visible ones before the scroll position is added, so a drag above
    // or below the box selects to the first or last visible line, not beyond.
    line = std::clamp(line, 0, std::max(mVisibleLines - 1, 0)) + std::max(mFirstLine, 0);
    DIALOG_ASSERT(line >= 0);
    line = std::min(line, static_cast<int32_t>(starts.size()) - 1);
    return PositionFromX(starts, line, x - mLeftMargin - mLeft);
}

void Options_GarageNotepad::MoveLines(int32_t lines)
{
    const std::vector<int32_t>& starts = LineStarts();
    const int32_t line = LineOf(starts, mCaret);
    const int32_t x = Width(starts[static_cast<size_t>(line)], mCaret);
    const int32_t target = std::max(line + lines, 0);
    if (target >= static_cast<int32_t>(starts.size()))
        mCaret = Text().Length();
    else
        mCaret = PositionFromX(starts, target, x);
}

void Options_GarageNotepad::ScrollToCaret()
{
    const std::vector<int32_t>& starts = LineStarts();
    const int32_t count = static_cast<int32_t>(starts.size());
    const int32_t c = LineOf(starts, mCaret);
    const int32_t v = std::max(mVisibleLines, 1);
    int32_t& f = mFirstLine;
    if (c < f - 1)
        f -= std::max(f - c, v);
    else if (c == f - 1)
        f -= 1;
    else if (c == f + v)
        f += 1;
    else if (c > f + v)
        f += std::max(c - f - v + 1, v);
    // The limit is the last line, not the last full page, so the final line can be scrolled up to
    // the top row.
    f = std::clamp(f, 0, count - 1);
    UpdateThumb(count);
}

void Options_GarageNotepad::UpdateThumb(int32_t lineCount)
{
    const int32_t track = std::max(mTrackLength, 0);
    mThumbOffset = lineCount >= 2 ? (track * mFirstLine + (lineCount - 1) / 2) / (lineCount - 1) : 0;
    mThumbOffset = std::clamp(mThumbOffset, 0, track);
}

void Options_GarageNotepad::FirstLineFromThumb(int32_t lineCount)
{
    const int32_t track = std::max(mTrackLength, 0);
    mFirstLine = track > 0 ? ((lineCount - 1) * mThumbOffset + track / 2) / track : 0;
    mFirstLine = std::clamp(mFirstLine, 0, lineCount - 1);
    // With fewer lines than track units the thumb snaps to the lines.
    if (lineCount < track)
        UpdateThumb(lineCount);
}

void Options_GarageNotepad::ScrollBy(int32_t lines)
{
    const int32_t count = LineCount();
    mFirstLine = std::clamp(mFirstLine + lines, 0, count - 1);
    UpdateThumb(count);
}

int32_t Options_GarageNotepad::ScrollLeft() const
{
    const int32_t x = GetClientLeft();
    // A negative client left means the column isn't placed; the text then gets the width up to the
    // right edge.
    return x >= 0 ? x : mRight;
}

int32_t Options_GarageNotepad::TrackTop() const
{
    return GetClientTop();
}

bool Options_GarageNotepad::OnScrollColumn(int32_t x) const
{
    // Without a placed client right there is no scroll bar, and each click counts as a click in
    // the text. DrawContents hides the thumb by the same test.
    return GetClientRight() >= 0 && x >= ScrollLeft() && x <= mRight;
}

// Scrolls one page towards y, then checks whether the thumb's centre went past it. If so, the
// centre is put on y and the first line follows, so that holding the button makes the thumb settle
// at the mouse instead of jumping back and forth.
void Options_GarageNotepad::PageTowards(int32_t y)
{
    const int32_t count = LineCount();
    const int32_t centre = TrackTop() + mThumbOffset + mThumbSize / 2;
    const bool up = y < centre;
    ScrollBy(up ? -mVisibleLines : mVisibleLines);
    const int32_t moved = TrackTop() + mThumbOffset + mThumbSize / 2;
    if (up ? moved < y : moved > y)
    {
        mThumbOffset = std::clamp(y - TrackTop() - mThumbSize / 2, 0, std::max(mTrackLength, 0));
        FirstLineFromThumb(count);
    }
}

// Starts again at the top of the text with no selection. The order counts: the line height is
// needed for the visible lines, and the thumb size for the track length.
void Options_GarageNotepad::UpdateLayout()
{
    mNotepad = &gSetupModel;
    mCaret = 0;
    mAnchor = 0;
    mFirstLine = 0;
    mThumbOffset = 0;
    int32_t height = 0;
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->GetTextExtent(GetFontName(), kLineSample, nullptr, &height);
    mLineHeight = std::max(height, 1);
    mLeftMargin = kMargin;
    mTopMargin = kMargin;
    // Only whole lines count, at least one. A box 110 high with margins of 5 and lines of 20 holds
    // (110 - 10) / 20 = 5.
    mVisibleLines = std::max((mBottom - mTop - 2 * kMargin) / mLineHeight, 1);
    mWrapWidth = ScrollLeft() - 2 * mLeftMargin - mLeft;
    mThumbSize = GetFrameElement(3) != nullptr ? kThumbSize : 0;
    // The thumb's offset is measured at its top edge, so its own size is taken off the distance it
    // can travel.
    mTrackLength = std::max(GetClientBottom() - mThumbSize - GetClientTop(), 0);
}

// The notes live in the setup and may have become shorter since the last call, so entry points
// refit both ends before using them as positions. This also turns the initial -1 into 0.
void Options_GarageNotepad::ClampCaret()
{
    mCaret = std::clamp(mCaret, 0, Text().Length());
    mAnchor = std::clamp(mAnchor, 0, Text().Length());
}

void Options_GarageNotepad::OnPageEnter()
{
    DIALOG_ASSERT(mNotepad != 0);
    if (mNotepad == nullptr)
        return;
    ClampCaret();
    mAnchor = mCaret;
    ScrollToCaret();
}

// Works in either direction of selection, as the anchor may lie before or after the caret. Callers
// must have checked mNotepad.
bool Options_GarageNotepad::DeleteSelection()
{
    if (mAnchor == mCaret)
        return false;
    const int32_t first = std::min(mAnchor, mCaret);
    mNotepad->mNotes.Delete(first, std::max(mAnchor, mCaret));
    mCaret = mAnchor = first;
    return true;
}

// Replaces the selection, if there is one. Afterwards mAnchor lags one behind mCaret; OnKeys
// closes that gap after each key, otherwise the next character would delete this one.
void Options_GarageNotepad::Insert(char c)
{
    DeleteSelection();
    const char text[2] = {c, '\0'};
    mNotepad->mNotes.Insert(mCaret, text, 64);
    ++mCaret;
}

bool Options_GarageNotepad::ApplyKey(uint16_t key)
{
    String& notes = mNotepad->mNotes;
    const int32_t length = notes.Length();
    switch (key)
    {
    // Caught here so that they don't reach the default case and get looked up as characters.
    case KEY_ESCAPE:
    case KEY_INSERT:
        return false;
    case KEY_BACKSPACE:
        if (mCaret == 0)
            return false;
        --mCaret;
        notes.Delete(mCaret, mCaret + 1);
        return true;
    case KEY_TAB:
        Insert(' ');
        return true;
    case KEY_ENTER:
        Insert(static_cast<char>(kLineBreak));
        return true;
    case KEY_HOME:
        mCaret = 0;
        return false;
    case KEY_UP:
        MoveLines(-1);
        return false;
    case KEY_PAGE_UP:
        MoveLines(-mVisibleLines);
        return false;
    case KEY_LEFT:
    case KEY_SHIFT_TAB:
        mCaret = std::max(mCaret - 1, 0);
        return false;
    case KEY_RIGHT:
        mCaret = std::min(mCaret + 1, length);
        return false;
    case KEY_END:
        mCaret = length;
        return false;
    case KEY_DOWN:
        MoveLines(1);
        return false;
    case KEY_PAGE_DOWN:
        MoveLines(mVisibleLines);
        return false;
    case KEY_DELETE:
        // The selection goes first; only without one is the character after the caret removed.
        // length is still right at that point because nothing was deleted.
        if (DeleteSelection())
            return true;
        if (mCaret >= length)
            return false;
        notes.Delete(mCaret, mCaret + 1);
        return true;
    default:
    {
        const char c = HWInput::KeyCharFromScanCode(key);
        if (c == '\0')
            return false;
        Insert(c);
        return true;
    }
    }
}

bool Options_GarageNotepad::OnKeys(const uint16_t* keys, int32_t count)
{
    DIALOG_ASSERT(mNotepad != 0);
    if (mNotepad == nullptr || keys == nullptr || count <= 0)
        return false;
    ClampCaret();
    bool edited = false;
    for (int32_t i = 0; i < count; ++i)
    {
        // ApplyKey stands on the left of the || so that it still runs once an earlier key has set
        // edited.
        edited = ApplyKey(keys[i]) || edited;
        // A selection is used by the first key that meets it.
        mAnchor = mCaret;
    }
    // Restarts the blink in its visible half, so the caret shows while typing.
    mBlinkTimer = 0.0f;
    ScrollToCaret();
    if (edited)
        mNotepad->mChanged = true;
    return true;
}

int32_t Options_GarageNotepad::OnClick()
{
    DIALOG_ASSERT(mNotepad != 0);
    if (mNotepad == nullptr || mParentOptionsScreens == nullptr)
        return -1;
    // Starting at -0.5 delays the first repeat: line steps begin after more than 0.625 of held
    // time, page steps after more than 0.75.
    mRepeatTimer = kRepeatStart;
    mBlinkTimer = 0.0f;
    mParentOptionsScreens->SetFocusGizmo(this);
    ClampCaret();
    int32_t x = 0;
    int32_t y = 0;
    mParentOptionsScreens->GetMousePos(&x, &y);
    if (!OnScrollColumn(x))
    {
        mDragMode = DRAG_SELECT;
        mCaret = mAnchor = PositionFromPoint(x, y);
    }
    else if (y < TrackTop())
    {
        ScrollBy(-1);
        mDragMode = DRAG_ARROW_UP;
        SetVisualState(1);
    }
    else if (y > GetClientBottom())
    {
        ScrollBy(1);
        mDragMode = DRAG_ARROW_DOWN;
        SetVisualState(2);
    }
    else if (y < TrackTop() + mThumbOffset || y >= TrackTop() + mThumbOffset + mThumbSize)
    {
        PageTowards(y);
        mDragMode = DRAG_PAGE;
    }
    else
    {
        // Remembers where the thumb was gripped. With offset 30 and a click at 150 this is 120, so
        // moving to 160 gives offset 40 and the thumb doesn't jump to the mouse.
        mGrabOffset = y - mThumbOffset;
        mDragMode = DRAG_THUMB;
    }
    if (PreClick() == 0)
        RunClickActions();
    return 0;
}

int32_t Options_GarageNotepad::OnHold()
{
    DIALOG_ASSERT(mNotepad != 0);
    if (mNotepad == nullptr || mParentOptionsScreens == nullptr)
        return 0;
    mRepeatTimer += mParentOptionsScreens->GetFrameTime();
    int32_t x = 0;
    int32_t y = 0;
    mParentOptionsScreens->GetMousePos(&x, &y);
    switch (mDragMode)
    {
    case DRAG_SELECT:
        // Only the caret follows the mouse; the anchor from OnClick stays and the selection spans
        // the two. Lines scrolled in below are picked up on the next call.
        mCaret = PositionFromPoint(x, y);
        while (mRepeatTimer > kLineRepeat)
        {
            mRepeatTimer -= kLineRepeat;
            if (y <= mTop + mTopMargin)
                ScrollBy(-1);
            else if (y >= mBottom - mTopMargin)
                ScrollBy(1);
        }
        break;
    case DRAG_ARROW_UP:
    case DRAG_ARROW_DOWN:
        // A loop, so that a long frame catches up: with 0.3 on the timer it takes two steps and
        // keeps 0.05.
        while (mRepeatTimer > kLineRepeat)
        {
            mRepeatTimer -= kLineRepeat;
            ScrollBy(mDragMode == DRAG_ARROW_UP ? -1 : 1);
        }
        break;
    case DRAG_THUMB:
        mThumbOffset = std::clamp(y - mGrabOffset, 0, std::max(mTrackLength, 0));
        FirstLineFromThumb(LineCount());
        break;
    case DRAG_PAGE:
        while (mRepeatTimer > kPageRepeat)
        {
            mRepeatTimer -= kPageRepeat;
            PageTowards(y);
        }
        break;
    default:
        DIALOG_ASSERT(!"Unexpected notepad drag mode");
        break;
    }
    return OnHeld();
}

// Caret and anchor are left alone, so a selection made by dragging stays for the next key.
int32_t Options_GarageNotepad::OnRelease()
{
    mDragMode = DRAG_NONE;
    SetVisualState(0);
    if (PreRelease() == 0)
        RunReleaseActions(0);
    return 0;
}

int32_t Options_GarageNotepad::OnWheelUp()
{
    DIALOG_ASSERT(mNotepad != 0);
    if (mNotepad != nullptr)
        ScrollBy(-1);
    return 0;
}

int32_t Options_GarageNotepad::OnWheelDown()
{
    DIALOG_ASSERT(mNotepad != 0);
    if (mNotepad != nullptr)
        ScrollBy(1);
    return 0;
}

// Uses the parent unchecked; DrawContents returns early without one.
void Options_GarageNotepad::DrawPiece(const char* font, int32_t start, int32_t end, int32_t x, int32_t y)
{
    if (end <= start)
        return;
    mParentOptionsScreens->DrawText(font, Piece(start, end).c_str(), x, y, 0);
}

int32_t Options_GarageNotepad::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    DIALOG_ASSERT(mNotepad != 0);
    // The bounds are filled in before the early return, so the caller gets them even when nothing
    // is drawn.
    top = mTop;
    bottom = mBottom;
    left = mLeft;
    right = mRight;
    if (mNotepad == nullptr || mParentOptionsScreens == nullptr)
        return 0;
    mBlinkTimer += mParentOptionsScreens->GetFrameTime();
    ClampCaret();
    const std::vector<int32_t>& starts = LineStarts();
    const int32_t count = static_cast<int32_t>(starts.size());
    const int32_t length = Text().Length();
    const int32_t selFirst = std::min(mCaret, mAnchor);
    const int32_t selEnd = std::max(mCaret, mAnchor);
    const int32_t x = mLeft + mLeftMargin;
    const int32_t first = std::max(mFirstLine, 0);
    for (int32_t line = first; line < count && line < first + mVisibleLines; ++line)
    {
        const int32_t start = starts[static_cast<size_t>(line)];
        const int32_t end = line + 1 < count ? starts[static_cast<size_t>(line) + 1] : length;
        const int32_t y = mTop + mTopMargin + (line - first) * mLineHeight;
        const int32_t a = std::clamp(selFirst, start, end);
        const int32_t b = std::clamp(selEnd, start, end);
        // A line without a part of the selection is drawn whole, unmeasured.
        if (b <= a)
        {
            DrawPiece(GetFontName(), start, end, x, y);
            continue;
        }
        DrawPiece(GetFontName(), start, a, x, y);
        // Offsets are measured in the first font even for text after the selection, so the rest of
        // the line stays in place when part of it is selected.
        DrawPiece(GetFontName2(), a, b, x + Width(start, a), y);
        if (b < end)
            DrawPiece(GetFontName(), b, end, x + Width(start, b), y);
    }
    const int32_t caretLine = LineOf(starts, mCaret);
    // The fraction of the timer makes the caret visible for the first half of each whole unit.
    const bool blinkOn = mBlinkTimer - std::floor(mBlinkTimer) < 0.5f;
    if (mParentOptionsScreens->GetKeyFocusGizmo() == this && blinkOn && caretLine >= first &&
        caretLine < first + mVisibleLines)
    {
        float sx = 1.0f;
        float sy = 1.0f;
        gOptionsCanvas.GetMenuScale(&sx, &sy);
        const int32_t cx = x + Width(starts[static_cast<size_t>(caretLine)], mCaret);
        const int32_t cy = mTop + mTopMargin + (caretLine - first) * mLineHeight;
        // The canvas line takes scaled coordinates, unlike the text drawn through the parent, so
        // the menu scale is applied here.
        gOptionsCanvas.DrawLine(static_cast<int32_t>(std::lround(cx * sx)), static_cast<int32_t>(std::lround(cy * sy)),
                                static_cast<int32_t>(std::lround(cx * sx)),
                                static_cast<int32_t>(std::lround((cy + mLineHeight) * sy)), kCaretColour,
                                gOptionsCanvas.GetScreenSurface());
    }
    if (mThumbSize > 0 && GetClientRight() >= 0)
        DrawFrameElementAt(3, ScrollLeft(), TrackTop() + mThumbOffset, 0, 0);
    return 0;
}

} // namespace qorv
