/*
 * Lays elements out in a grid of equal cells and scrolls that grid vertically inside a content
 * area. UpdateLayout reads the points, pictures and gaps, RecalcLayout derives the grid and scroll
 * range from them, and PositionElements turns mScrollPos into element places and visibility.
 * Arrows, wheel and thumb all work by changing mScrollPos within 0 to mScrollMax and placing the
 * elements again. OnClick only records what is held; Step, run once a frame, finds the hovered
 * element and carries on the repeat or the drag until OnRelease.
 */
#include "app/ui/Options_ScrollBox.h"

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Canvas.h"
#include "app/ui/Options_PictureFrames.h"
#include "app/ui/Options_SourceSurface.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qorv
{

// Nothing is laid out here, so RecalcLayout has to follow once the elements are in. Adding at the
// front shifts the others by one, while the selected and hovered indices keep their numbers.
void Options_ScrollBox::AddElement(Options_ScrollBoxElement* element, bool atFront)
{
    if (element == nullptr)
        return;
    element->mOwner = this;
    if (atFront)
        mElements.emplace(mElements.begin(), element);
    else
        mElements.emplace_back(element);
}

Options_ScrollBoxElement* Options_ScrollBox::GetElement(int32_t index) const
{
    if (index < 0 || index >= GetElementCount())
        return nullptr;
    return mElements[static_cast<size_t>(index)].get();
}

void Options_ScrollBox::ReadCellLayout()
{
    char text[64];
    std::snprintf(text, sizeof text, "%s", mCaption2.c_str());
    int32_t gapY = 0;
    int32_t gapX = 0;
    char align[8] = {};
    // Fields that cannot be read keep their old values: "4 8" sets the vertical gap to 4 and the
    // horizontal gap to 8 and leaves the alignment alone. The width of 7 leaves room in align for
    // the terminator.
    const int32_t read = std::sscanf(text, "%d %d %7s", &gapY, &gapX, align);
    if (read >= 1)
        mGapY = gapY;
    if (read >= 2)
        mGapX = gapX;
    if (read >= 3)
        TakeAlignmentLetter(align, 0, 1, 2, mAlign);
}

void Options_ScrollBox::UpdateLayout()
{
    for (int32_t i = 0; i < 8; ++i)
    {
        mPointX[i] = GetPointX(i);
        mPointY[i] = GetPointY(i);
    }
    if (mPointY[4] < 0)
        mPointY[4] = mTop;
    if (mPointX[4] < 0)
        mPointX[4] = mLeft;
    if (mPointY[5] < 0)
        mPointY[5] = mBottom;
    if (mPointX[5] < 0)
        mPointX[5] = mRight;
    mSelectedIndex = 0;
    SetVisualState(mScrollState);
    const auto surfaceOf = [this](int32_t element)
    {
        const Options_PictureFrames* picture = GetFrameElement(element);
        return picture != nullptr ? picture->mSurface : nullptr;
    };
    mSelectPicture = surfaceOf(6);
    mHoverPicture = surfaceOf(7);
    mThumbPicture = surfaceOf(5);
    // The gaps have to be known before RecalcLayout below, which adds them to the cell size.
    ReadCellLayout();
    Options_GizmoToolTip& tip = EditToolTip();
    for (LocalString& line : tip.lines)
        line = "";
    tip.backColour = 0xFF000000;
    tip.backPicture = "ToolTip_bg_01.tga";
    tip.font = "FTIM14BLKOUTLINED";
    tip.fontScaleX = 1.2f;
    tip.fontScaleY = 1.2f;
    tip.justification = -1;
    RecalcLayout();
}

void Options_ScrollBox::RecalcLayout()
{
    mCellWidth = 0;
    mCellHeight = 0;
    for (const auto& element : mElements)
    {
        mCellWidth = std::max(mCellWidth, element->GetWidth());
        mCellHeight = std::max(mCellHeight, element->GetHeight());
    }
    const int32_t count = GetElementCount();
    const int32_t contentWidth = mPointX[5] - mPointX[4];
    const int32_t contentHeight = mPointY[5] - mPointY[4];
    const int32_t pitchX = mCellWidth + mGapX;
    const int32_t pitchY = PitchY();
    mColumns = 0;
    mRows = 0;
    mScrollMax = 0;
    if (count > 0)
    {
        // At least one column, even when a cell is wider than the area, which also keeps the
        // division below from dividing by zero. A width of 200 and a pitch of 65 give 3 columns,
        // so 7 elements take 3 rows.
        mColumns = pitchX >= 1 ? std::max(1, contentWidth / pitchX) : 1;
        mRows = count / mColumns + (count % mColumns != 0 ? 1 : 0);
        // Rounding to the nearest allows for the last row needing no gap after it: 3 cells of 40
        // with gaps of 5 fill 130, and (260 + 45) / 90 gives 3, where 130 / 45 would give 2. With
        // a height of 100 only 2 rows fit, so 3 rows scroll by up to 45.
        if (pitchY >= 1)
        {
            // The rows that fit, rounded to the nearest (halves up).
            const int32_t fit = (2 * contentHeight + pitchY) / (2 * pitchY);
            mScrollMax = std::max(0, (mRows - fit) * pitchY);
        }
    }
    const bool tooBig = pitchX >= 1 && pitchY >= 1 &&
                        (mColumns * pitchX > contentWidth || mRows * pitchY > contentHeight);
    // Only SCROLLBOX_FITS is changed to idle, so a new layout during a press does not let go of a
    // held arrow.
    if (tooBig && mScrollState == SCROLLBOX_FITS)
    {
        mScrollState = SCROLLBOX_IDLE;
        SetVisualState(SCROLLBOX_IDLE);
    }
    else if (!tooBig)
    {
        mScrollState = SCROLLBOX_FITS;
        mScrollPos = 0;
    }
    // The range may have shrunk since the last layout, for instance after elements were removed.
    mScrollPos = std::clamp(mScrollPos, 0, mScrollMax);
    PositionElements();
}

void Options_ScrollBox::PositionElements()
{
    if (mColumns <= 0)
        return;
    const int32_t count = GetElementCount();
    const int32_t pitchX = mCellWidth + mGapX;
    // The width left over beside the widest row. With a width of 200, a pitch of 65 and 3 columns
    // it is 5, so centring shifts by 2 and right alignment by 5. A short last row gets the same
    // shift and stays in line with the columns.
    const int32_t slack = (mPointX[5] - mPointX[4]) - pitchX * std::min(mColumns, count);
    const int32_t shift = mAlign == 1 ? slack / 2 : (mAlign == 2 ? slack : 0);
    for (int32_t i = 0; i < count; ++i)
    {
        Options_ScrollBoxElement& element = *mElements[static_cast<size_t>(i)];
        const int32_t row = i / mColumns;
        const int32_t column = i % mColumns;
        element.mX = mPointX[4] + column * pitchX + shift;
        element.mY = mPointY[4] + row * PitchY() - mScrollPos;
        // A row that is partly outside is hidden whole. The test uses the cell height, so a lower
        // element disappears together with its row.
        element.SetVisible(element.mY >= mPointY[4] && element.mY + mCellHeight <= mPointY[5]);
    }
}

int32_t Options_ScrollBox::StepOf(int32_t pixels) const
{
    // In cell mode the pixel count is ignored and each step is one row.
    return mScrollMode == 1 ? PitchY() : pixels;
}

void Options_ScrollBox::ScrollBack(int32_t step)
{
    mScrollPos = std::clamp(mScrollPos - StepOf(step < 0 ? mPixelStep : step), 0, mScrollMax);
    PositionElements();
}

void Options_ScrollBox::ScrollForward(int32_t step)
{
    mScrollPos = std::clamp(mScrollPos + StepOf(step < 0 ? mPixelStep : step), 0, mScrollMax);
    PositionElements();
}

// Two equal points enclose nothing, so an arrow or track whose points are both -1 is never hit.
bool Options_ScrollBox::Inside(int32_t a, int32_t b, int32_t x, int32_t y) const
{
    return x > mPointX[a] && x < mPointX[b] && y > mPointY[a] && y < mPointY[b];
}

int32_t Options_ScrollBox::OnClick()
{
    if (IsDisabled() || mParentOptionsScreens == nullptr)
        return -1;
    int32_t x = 0;
    int32_t y = 0;
    mParentOptionsScreens->GetMousePos(&x, &y);
    mPressed = 1;
    // A press anywhere in the track counts as holding the thumb, and the next Step brings the
    // thumb to the mouse.
    if (Inside(6, 7, x, y))
        mThumbHeld = 1;
    if (mScrollState != SCROLLBOX_FITS)
    {
        if (Inside(0, 1, x, y))
        {
            mScrollState = SCROLLBOX_UP_HELD;
            ScrollBack(-1);
            // The press itself has already scrolled once; from here the time runs towards the
            // first repeat.
            mHeldTime = 0.0f;
        }
        else if (Inside(2, 3, x, y))
        {
            mScrollState = SCROLLBOX_DOWN_HELD;
            ScrollForward(-1);
            mHeldTime = 0.0f;
        }
        PositionElements();
    }
    // A press in the content area selects the element under the mouse.
    if (mHovering != 0 && x >= mPointX[4] && x <= mPointX[5] && y >= mPointY[4] && y <= mPointY[5])
        mSelectedIndex = mHoverIndex;
    SetVisualState(mScrollState);
    return 0;
}

int32_t Options_ScrollBox::OnRelease()
{
    mPressed = 0;
    mThumbHeld = 0;
    // A box whose content fits has to stay in that state, since it is what switches scrolling off.
    if (mScrollState != SCROLLBOX_FITS)
    {
        mScrollState = SCROLLBOX_IDLE;
        SetVisualState(SCROLLBOX_IDLE);
    }
    return 0;
}

int32_t Options_ScrollBox::OnLostFocus()
{
    mHovering = 0;
    return Options_Gizmo::OnLostFocus();
}

int32_t Options_ScrollBox::OnWheelUp()
{
    ScrollBack(kWheelPixels);
    return 0;
}

int32_t Options_ScrollBox::OnWheelDown()
{
    ScrollForward(kWheelPixels);
    return 0;
}

void Options_ScrollBox::Update()
{
    Step(mParentOptionsScreens != nullptr ? mParentOptionsScreens->GetFrameTime() : 0.0f);
}

void Options_ScrollBox::Step(float frameTime)
{
    if (mParentOptionsScreens == nullptr)
        return;
    int32_t x = 0;
    int32_t y = 0;
    mParentOptionsScreens->GetMousePos(&x, &y);
    mHovering = 0;
    for (int32_t i = 0; i < GetElementCount(); ++i)
    {
        const Options_ScrollBoxElement& element = *mElements[static_cast<size_t>(i)];
        // Edges count as inside, so touching elements share a line and the one with the lower
        // index wins. With no hit mHoverIndex keeps its old value, and only mHovering tells
        // whether it counts.
        if (element.IsVisible() && element.Contains(x, y))
        {
            mHoverIndex = i;
            mHovering = 1;
            // Caption 3 and the first tool-tip line, which the manager's tool tip shows.
            SetCaption3(element.GetToolTip());
            EditToolTip().lines[0] = element.GetToolTip();
            break;
        }
    }
    mHeldTime += frameTime;
    if (mPressed == 0 || mScrollState == SCROLLBOX_FITS)
        return;
    // The time is not reset after a repeat, so once the delay has passed every call scrolls one
    // more step.
    if (mScrollState == SCROLLBOX_DOWN_HELD && mHeldTime > mRepeatDelay)
        ScrollForward(-1);
    else if (mScrollState == SCROLLBOX_UP_HELD && mHeldTime > mRepeatDelay)
        ScrollBack(-1);
    else if (mThumbHeld != 0)
    {
        const int32_t thumbHeight = mThumbPicture != nullptr ? mThumbPicture->mHeight : 0;
        // The way the thumb's top edge can travel. With the track from 100 to 300 and a thumb of
        // 20 it is 180, so a mouse at 190 is halfway and a range of 90 gives position 45.
        const int32_t track = mPointY[7] - thumbHeight - mPointY[6];
        int32_t position = 0;
        if (track > 0)
            position = static_cast<int32_t>(static_cast<float>(y - mPointY[6]) / static_cast<float>(track) *
                                            static_cast<float>(mScrollMax));
        position = std::clamp(position, 0, mScrollMax);
        // Rounds down to a whole row: with a pitch of 45, position 50 becomes 45.
        if (mScrollMode == 1 && PitchY() > 0)
            position -= position % PitchY();
        mScrollPos = position;
    }
    PositionElements();
}

void Options_ScrollBox::DrawPicture(Options_SourceSurface* surface, int32_t x, int32_t y)
{
    if (surface != nullptr)
        SetPolygonFromFrame(surface, gOptionsCanvas.GetScreenSurface(), x, y, surface->mWidth, surface->mHeight);
}

int32_t Options_ScrollBox::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    top = mTop;
    bottom = mBottom;
    left = mLeft;
    right = mRight;
    // The highlights are drawn before the elements, so that the elements come out on top of them.
    if (mShowSelection != 0 && mHighlightEnabled != 0 && mSelectPicture != nullptr)
    {
        if (const Options_ScrollBoxElement* selected = GetSelectedElement(); selected != nullptr && selected->IsVisible())
            DrawPicture(mSelectPicture, selected->mX, selected->mY);
        if (const Options_ScrollBoxElement* hovered = GetElement(mHoverIndex);
            mHovering != 0 && hovered != nullptr && hovered->IsVisible() && mHoverPicture != nullptr)
            DrawPicture(mHoverPicture, hovered->mX, hovered->mY);
    }
    for (const auto& element : mElements)
    {
        element->mClipTop = mPointY[4];
        element->mClipBottom = mPointY[5];
        element->mClipLeft = mPointX[4];
        element->mClipRight = mPointX[5];
        if (element->IsVisible())
            element->Draw();
    }
    if (mScrollState != SCROLLBOX_FITS && mThumbPicture != nullptr)
    {
        const int32_t travel = mPointY[7] - mPointY[6] - mThumbPicture->mHeight;
        // The reverse of the drag in Step. The range can be 0 although the box is not in the
        // fitting state: 3 rows of pitch 45 exceed a height of 130, yet all 3 count as fitting.
        // The product is taken in 64 bits so that it cannot overflow.
        const int32_t offset =
            mScrollMax > 0 ? static_cast<int32_t>(static_cast<int64_t>(mScrollPos) * travel / mScrollMax) : 0;
        DrawPicture(mThumbPicture, mPointX[6], mPointY[6] + offset);
    }
    return 0;
}

} // namespace qorv
