// The texts a HUD step draws: the step run with the draw list recording, and a text looked up
// among what it drew.
#pragma once

#include "app/hud/HudDrawList.h"

#include <string>

namespace test
{

template <class Step> void RecordHudDraws(Step step)
{
    qorv::gHudDrawList.mItems.clear();
    qorv::gHudDrawList.mRecording = true;
    step();
    qorv::gHudDrawList.mRecording = false;
}

// The first item drawn with exactly that text, or null.
inline const qorv::HudDrawItem* FindHudText(const std::string& text)
{
    for (const qorv::HudDrawItem& item : qorv::gHudDrawList.mItems)
        if (item.mText == text)
            return &item;
    return nullptr;
}

} // namespace test
