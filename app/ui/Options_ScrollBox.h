// The scroll box (Generic_ScrollBox): elements (pictures, or whole gizmos) in a grid of equal
// cells inside a content area, with two scroll arrows, a draggable thumb, highlights on the
// selected and the hovered element, and each element's tool tip. Frame points 0 and 1 are the
// corners of the up arrow, 2 and 3 of the down arrow, 4 and 5 of the content area (missing
// coordinates take the gizmo's own edges), 6 and 7 of the scroll track. The application's
// summary boxes and picture lists derive from it and fill it.
#pragma once

#include "app/ui/Options_Gizmo.h"
#include "app/ui/Options_ScrollBoxElement.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qorv
{

enum ScrollBoxState : int32_t
{
    SCROLLBOX_IDLE = 0,
    SCROLLBOX_UP_HELD = 2,
    SCROLLBOX_DOWN_HELD = 3,
    SCROLLBOX_FITS = 4,
};

class Options_ScrollBox : public Options_Gizmo
{
public:
    static constexpr int32_t kWheelPixels = 32;

    // Owned from here on.
    void AddElement(Options_ScrollBoxElement* element, bool atFront);
    int32_t GetElementCount() const { return static_cast<int32_t>(mElements.size()); }
    Options_ScrollBoxElement* GetElement(int32_t index) const;
    // Every element deleted; the box is laid out when the caller has refilled it.
    void ClearElements() { mElements.clear(); }
    // Element mSelectedIndex, null when out of range.
    Options_ScrollBoxElement* GetSelectedElement() const { return GetElement(mSelectedIndex); }

    // Cells, grid and scroll range, then PositionElements. A cell pitch below 1 (elements of
    // no size) gives one column and no scrolling.
    void RecalcLayout();
    // Every element placed in its cell, visible when it lies wholly in the content area.
    void PositionElements();
    // By step pixels (mPixelStep for a negative step), or one cell pitch in cell mode; held
    // to 0..mScrollMax.
    void ScrollBack(int32_t step);
    void ScrollForward(int32_t step);
    // Caption 2: the vertical gap, the horizontal gap and "l", "c" or "r".
    void ReadCellLayout();
    // One frame's hover, held-arrow repeat and thumb drag over frameTime seconds.
    void Step(float frameTime);

    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    int32_t OnClick() override;
    int32_t OnRelease() override;
    int32_t OnHold() override { return 0; }
    int32_t PreClick() override { return 0; }
    int32_t PreRelease() override { return 0; }
    int32_t OnLostFocus() override;
    int32_t OnWheelUp() override;
    int32_t OnWheelDown() override;
    // Step by the manager's frame time.
    void Update() override;
    // The points, the highlight pictures, the cell layout and the tool-tip look; then
    // RecalcLayout.
    void UpdateLayout() override;

    int32_t mAlign = 0;
    Options_SourceSurface* mSelectPicture = nullptr;
    Options_SourceSurface* mHoverPicture = nullptr;
    Options_SourceSurface* mThumbPicture = nullptr;
    int32_t mOrientation = 1;
    int32_t mScrollMode = 0;
    int32_t mScrollState = SCROLLBOX_FITS;
    float mRepeatDelay = 0.5f;
    float mHeldTime = 0.0f;
    int32_t mPointX[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int32_t mPointY[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int32_t mGapX = 0;
    int32_t mGapY = 0;
    int32_t mRows = 0;
    int32_t mColumns = 0;
    int32_t mCellWidth = 0;
    int32_t mCellHeight = 0;
    int32_t mScrollPos = 0;
    int32_t mScrollMax = 0;
    int32_t mHoverIndex = 0;
    int32_t mSelectedIndex = 0;
    int32_t mPixelStep = 30;
    uint8_t mShowSelection = 1;
    uint8_t mPressed = 0;
    uint8_t mThumbHeld = 0;
    uint8_t mHovering = 0;
    uint8_t mHighlightEnabled = 1;

private:
    int32_t PitchY() const { return mCellHeight + mGapY; }
    // The step of one arrow press or wheel turn: pixels, or a cell pitch in cell mode.
    int32_t StepOf(int32_t pixels) const;
    // Whether (x, y) lies strictly inside the rectangle of points a and b.
    bool Inside(int32_t a, int32_t b, int32_t x, int32_t y) const;
    void DrawPicture(Options_SourceSurface* surface, int32_t x, int32_t y);

    std::vector<std::unique_ptr<Options_ScrollBoxElement>> mElements;
};

} // namespace qorv
