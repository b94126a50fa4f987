// The garage's notepad: a small editor of the setup's notes (single-byte text in which the
// byte 0xFF breaks a line), word-wrapped to its width in its first style font, with a blinking
// caret, a selection drawn in the second font, a scroll bar (frame points 0 and 1 place its
// column and track, frame element 3 is the thumb), the mouse wheel and the editing keys. Only
// an edit of the text marks the setup as changed. One notepad lives for the whole run, so its
// caret and scroll position survive page switches.
#pragma once

#include "app/ui/Options_Gizmo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

class VehicleSetup;

class Options_GarageNotepad : public Options_Gizmo
{
public:
    static constexpr unsigned char kLineBreak = 0xFF;
    static constexpr int32_t kThumbSize = 20;
    static constexpr float kRepeatStart = -0.5f;
    static constexpr float kLineRepeat = 0.125f;
    static constexpr float kPageRepeat = 0.25f;
    static constexpr uint32_t kCaretColour = 0xFF0000;

    enum DragMode : int32_t
    {
        DRAG_NONE = 0,
        DRAG_SELECT = 1,
        DRAG_ARROW_UP = 2,
        DRAG_ARROW_DOWN = 3,
        DRAG_THUMB = 4,
        DRAG_PAGE = 5,
    };

    enum Key : uint16_t
    {
        KEY_ESCAPE = 1,
        KEY_BACKSPACE = 14,
        KEY_TAB = 15,
        KEY_ENTER = 28,
        KEY_HOME = 199,
        KEY_UP = 200,
        KEY_PAGE_UP = 201,
        KEY_LEFT = 203,
        KEY_RIGHT = 205,
        KEY_END = 207,
        KEY_DOWN = 208,
        KEY_PAGE_DOWN = 209,
        KEY_INSERT = 210,
        KEY_DELETE = 211,
        KEY_SHIFT_TAB = 0x800F,
    };

    Options_GarageNotepad() = default;

    void UpdateLayout() override;
    void OnPageEnter() override;
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    bool OnKeys(const uint16_t* keys, int32_t count) override;
    int32_t OnClick() override;
    int32_t OnHold() override;
    int32_t OnRelease() override;
    int32_t PreClick() override { return 0; }
    int32_t PreRelease() override { return 0; }
    int32_t OnWheelUp() override;
    int32_t OnWheelDown() override;
    void Update() override {}
    bool CanFocus() const override { return true; }

    // The end of the line that begins at start: as much as fits the wrap width, moved back to
    // just after its last space or line break unless it ends the text, and cut just after its
    // first line break.
    int32_t NextLineStart(int32_t start) const;
    // Where each line begins, the first at 0: one line for an empty text, and an empty last
    // line after a final line break. Walked again only when the text, the wrap width or the font
    // changed since the last walk.
    const std::vector<int32_t>& LineStarts() const;
    // The line the caret is on (the last line starting at or before it).
    static int32_t LineOf(const std::vector<int32_t>& starts, int32_t position);
    // The position on line (of starts) nearest to x units from its start.
    int32_t PositionFromX(const std::vector<int32_t>& starts, int32_t line, int32_t x) const;
    int32_t PositionFromPoint(int32_t x, int32_t y) const;
    void MoveLines(int32_t lines);
    void ScrollToCaret();
    // The width of the text from start to end in the first style font (line breaks have none).
    int32_t Width(int32_t start, int32_t end) const;
    const String& Text() const;

    VehicleSetup* mNotepad = nullptr;
    int32_t mCaret = -1;
    int32_t mAnchor = -1;
    int32_t mFirstLine = -1;
    int32_t mVisibleLines = -1;
    int32_t mLineHeight = -1;
    int32_t mLeftMargin = -1;
    int32_t mTopMargin = -1;
    int32_t mWrapWidth = -1;
    int32_t mDragMode = DRAG_NONE;
    float mRepeatTimer = 0.0f;
    float mBlinkTimer = 0.0f;
    int32_t mThumbOffset = -1;
    int32_t mTrackLength = -1;
    int32_t mThumbSize = -1;
    int32_t mGrabOffset = 0;

private:
    // The scroll bar's column and track (menu units).
    int32_t ScrollLeft() const;
    int32_t TrackTop() const;
    bool OnScrollColumn(int32_t x) const;
    void ClampCaret();
    // The selection removed, the caret at its start; false without one.
    bool DeleteSelection();
    void Insert(char c);
    void ScrollBy(int32_t lines);
    void UpdateThumb(int32_t lineCount);
    void FirstLineFromThumb(int32_t lineCount);
    void PageTowards(int32_t y);
    int32_t LineCount() const { return static_cast<int32_t>(LineStarts().size()); }
    // One key; true when the text changed.
    bool ApplyKey(uint16_t key);
    void DrawPiece(const char* font, int32_t start, int32_t end, int32_t x, int32_t y);
    // The measuring copy of the text from start to end, without line breaks.
    std::string Piece(int32_t start, int32_t end) const;

    // The last walk's lines and what they were walked for.
    mutable std::vector<int32_t> mLineStarts;
    mutable std::string mWalkedText;
    mutable std::string mWalkedFont;
    mutable int32_t mWalkedWidth = -1;
    mutable bool mWalked = false;
};

} // namespace qorv
