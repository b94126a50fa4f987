#include "app/input/HWMouse.h"
#include "framework/GameGlobal.h"

namespace qorv
{

HWMouse gHWMouse;
GAME_GLOBAL(gHWMouse);

void HWMouse::OnMouseMessage(int32_t x, int32_t y, int32_t button, int32_t state)
{
    mLast = {x, y, button, state};
    ++mCount;
    if (button == 3)
        mWheelDelta += state;
}

} // namespace qorv
