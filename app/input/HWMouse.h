// The mouse as the main window's messages report it: a position clamped to bounds, the movement
// accumulated since the bounds were set, three buttons and a wheel counter. The messages come
// at the end of a frame, all at once: a button pressed and let go among them (a quick click)
// reads down for the next frame and up from the one after, so that every click is seen. In relative mode
// (the cameras' free look) the pointer stays at the centre and only the movement counts. The
// mouse also keeps the menus' cursor shapes and the system cursor's show/hide counter.
#pragma once

#include <cstdint>

namespace qorv
{

class HWMouse
{
public:
    static constexpr int32_t kMaxCursors = 6;

    // Bounds (0, 0, width - 1, height - 1), the cursors loaded and the first one shown.
    int32_t Setup(int32_t width, int32_t height);
    void SetBounds(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The window's entry: type -1 a move to (x, y), 0 left, 1 middle, 2 right button (value 1
    // down, 0 up), 3 the wheel (value +1 forward, -1 back). x and y are the message's 16-bit
    // position words; a pointer captured outside the window gives negative words.
    void OnMouseMessage(int32_t x, int32_t y, int32_t type, int32_t value);
    // The start of a frame's input (the devices' poll): a release held back from the frame
    // before last takes effect.
    void BeginFrame();
    // The wheel's notches since the last call; clears them.
    int32_t TakeWheelDelta()
    {
        const int32_t delta = mWheel;
        mWheel = 0;
        return delta;
    }
    // Loads a system cursor (105 arrow, 106 hand, 107 I-beam, 108 wait); always false.
    bool AddCursor(int32_t resourceId);
    // Makes a loaded cursor the system cursor; false outside the loaded ones.
    bool SetCursorShape(int32_t index);
    // The window asks for the current shape again.
    void SetCursorShape() { SetCursorShape(mCurrentCursor); }
    void DestroyCursors();
    // Relative mode: the pointer is kept at the centre of the window.
    void SetRelativeMode(bool on) { mRelativeMode = on; }

    // The system cursor's display counter: shown while 0 or above.
    void ShowCursor();
    void HideCursor();
    bool IsCursorShown() const { return mDisplayCounter >= 0; }

    int32_t mTop = 0;
    int32_t mBottom = 0;
    int32_t mLeft = 0;
    int32_t mRight = 0;
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mDX = 0;
    int32_t mDY = 0;
    float mXScale = 0.0f;
    float mYScale = 0.0f;
    float mNormalisedX = 0.0f;
    float mNormalisedY = 0.0f;
    int32_t mCursors[kMaxCursors] = {};
    int32_t mNumCursors = 0;
    int32_t mCurrentCursor = 0;
    // Left, middle, right: 1 while down.
    int32_t mButtons[3] = {};
    // The frames begun (0 before the first), the frame of each button's last press, and per
    // button a release held back: 1 since the frame of its press, 2 while that press is read.
    uint32_t mFrame = 0;
    uint32_t mPressFrame[3] = {};
    int32_t mHeldRelease[3] = {};
    int32_t mWheel = 0;
    bool mRelativeMode = false;
    int32_t mDisplayCounter = 0;
};

} // namespace qorv
