// The mouse of the menus in tests: the input's position set so that the manager reads (x, y)
// in menu units at its next Update, and put back at the corner. Header-only.
#pragma once

#include "app/input/HWInput.h"
#include "app/ui/OptionsScreens.h"

#include <cstdint>

namespace test
{

inline void MenuMouseAt(qorv::OptionsScreens& menus, int32_t x, int32_t y)
{
    qorv::gHWInput.mMouse.mNormalisedX = static_cast<float>(x) / 512.0f;
    qorv::gHWInput.mMouse.mNormalisedY = static_cast<float>(y) / 384.0f;
    menus.Update();
}

inline void ResetMenuMouse()
{
    qorv::gHWInput.mMouse.mNormalisedX = 0.0f;
    qorv::gHWInput.mMouse.mNormalisedY = 0.0f;
}

} // namespace test
