/*
 * Keeps the pointer position, movement, wheel and three buttons from window messages, and owns the
 * cursor shapes. OnMouseMessage changes the state as messages arrive, while BeginFrame advances
 * the frame count that decides when a held-back button release takes effect. Movement and wheel
 * steps add up over messages, and SetBounds centres the position and zeroes the movement.
 */
#include "app/input/HWMouse.h"

#include "framework/DialogAssert.h"
#include "platform/SystemCursors.h"

#include <algorithm>

namespace qorv
{

int32_t HWMouse::Setup(int32_t width, int32_t height)
{
    SetBounds(0, 0, width - 1, height - 1);
    // A shape that fails to load takes no slot, so the later ones move down an index.
    for (int32_t resource = 105; resource <= 108; ++resource)
        AddCursor(resource);
    if (mNumCursors > 0 && mCursors[0] != 0)
    {
        platform::SetSystemCursor(mCursors[0]);
        mCurrentCursor = 0;
    }
    return 0;
}

void HWMouse::SetBounds(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    mLeft = left;
    mTop = top;
    mRight = right;
    mBottom = bottom;
    mX = (left + right) / 2;
    mY = (top + bottom) / 2;
    mDX = 0;
    mDY = 0;
    // With left at 0 the scaled position runs from 0 to 2, with 1 in the middle; an empty span
    // gives 0 instead of a division by zero.
    mXScale = right != left ? 2.0f / static_cast<float>(right - left) : 0.0f;
    mYScale = bottom != top ? 2.0f / static_cast<float>(bottom - top) : 0.0f;
}

void HWMouse::OnMouseMessage(int32_t x, int32_t y, int32_t type, int32_t value)
{
    switch (type)
    {
    case 0:
    case 1:
    case 2:
        if (value != 0)
        {
            mButtons[type] = 1;
            // A click that starts and ends within one frame would be missed by code that looks
            // once a frame, so its release is held. Pressed and released in frame 5, the button
            // still reads down in frame 6 and goes up when frame 7 begins. A new press cancels the
            // held release.
            mPressFrame[type] = mFrame;
            mHeldRelease[type] = 0;
        }
        else if (mFrame != 0 && mButtons[type] != 0 && mPressFrame[type] == mFrame)
            mHeldRelease[type] = 1;
        else
        {
            mButtons[type] = 0;
            mHeldRelease[type] = 0;
        }
        return;
    case 3:
        mWheel += value;
        return;
    default:
        break;
    }
    // The position words are signed: a pointer captured above or left of the window clamps
    // to the top or left bound.
    x = static_cast<int16_t>(x & 0xFFFF);
    y = static_cast<int16_t>(y & 0xFFFF);
    if (x == mX && y == mY)
        return;
    mDX += x - mX;
    mDY += y - mY;
    if (mRelativeMode)
    {
        // The next movement is measured from here, so this has to match the warped pointer, or the
        // warp itself would count as movement. Bounds of 0..1919 give 960.
        mX = (mLeft + mRight + 1) / 2;
        mY = (mTop + mBottom + 1) / 2;
        platform::WarpPointerToWindowCentre();
    }
    else
    {
        // The inner maximum keeps the clamp's limits in order when the bounds are empty, as with a
        // width of 0, where right is -1.
        mX = std::clamp(x, mLeft, std::max(mLeft, mRight));
        mY = std::clamp(y, mTop, std::max(mTop, mBottom));
    }
    mNormalisedX = static_cast<float>(mX) * mXScale;
    mNormalisedY = static_cast<float>(mY) * mYScale;
}

void HWMouse::BeginFrame()
{
    // 0 stands for no frame begun: the count skips it when it wraps.
    if (++mFrame == 0)
        mFrame = 1;
    for (int32_t button = 0; button < 3; ++button)
    {
        if (mHeldRelease[button] == 2)
        {
            mButtons[button] = 0;
            mHeldRelease[button] = 0;
        }
        else if (mHeldRelease[button] == 1)
            mHeldRelease[button] = 2;
    }
}

bool HWMouse::AddCursor(int32_t resourceId)
{
    const int32_t cursor = platform::LoadSystemCursor(resourceId);
    if (cursor == 0)
        return false;
    if (mNumCursors >= kMaxCursors)
    {
        DIALOG_ASSERT((mNumCursors < (6)) && "Adding too many mouse cursors");
        // No slot will own this cursor, so it has to be freed here.
        platform::DestroySystemCursor(cursor);
        return false;
    }
    mCursors[mNumCursors++] = cursor;
    return false;
}

bool HWMouse::SetCursorShape(int32_t index)
{
    if (index < 0 || index >= mNumCursors || mCursors[index] == 0)
        return false;
    platform::SetSystemCursor(mCursors[index]);
    mCurrentCursor = index;
    return true;
}

void HWMouse::DestroyCursors()
{
    // The cursor in use is unset first, so none is destroyed while it is still selected.
    platform::SetSystemCursor(0);
    for (int32_t& cursor : mCursors)
    {
        if (cursor != 0)
            platform::DestroySystemCursor(cursor);
        cursor = 0;
    }
    mNumCursors = 0;
}

void HWMouse::ShowCursor()
{
    // The counter ends at 0 or above here and below 0 in HideCursor, so repeated calls do not pile
    // up: one show undoes several hides.
    while (mDisplayCounter < 0)
        ++mDisplayCounter;
    platform::ShowSystemCursor(true);
}

void HWMouse::HideCursor()
{
    while (mDisplayCounter >= 0)
        --mDisplayCounter;
    platform::ShowSystemCursor(false);
}

} // namespace qorv
