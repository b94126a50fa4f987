// The mouse as the window reports it. The input layer's own work comes with its subsystem;
// for now the mouse keeps the last event the window procedure gave it.
#pragma once

#include <cstdint>

namespace qorv
{

struct MouseEvent
{
    int32_t x = 0;
    int32_t y = 0;
    // -1 a move, 0 left, 1 middle, 2 right, 3 the wheel.
    int32_t button = -1;
    // 1 pressed, 0 released; for the wheel +1 away from the user, -1 towards.
    int32_t state = 0;
};

class HWMouse
{
public:
    void OnMouseMessage(int32_t x, int32_t y, int32_t button, int32_t state);
    // Cursor shapes come with the input layer; a headless window shows none.
    void SetCursorShape() {}

    const MouseEvent& LastEvent() const { return mLast; }
    uint32_t EventCount() const { return mCount; }
    // The wheel's steps since the last call (positive away from the user); clears them.
    int32_t TakeWheelDelta()
    {
        const int32_t delta = mWheelDelta;
        mWheelDelta = 0;
        return delta;
    }

private:
    MouseEvent mLast;
    uint32_t mCount = 0;
    int32_t mWheelDelta = 0;
};

extern HWMouse gHWMouse;

} // namespace qorv
