/*
 * Turns the recorded HUD texts into plain lines, so that frames can be compared as text.
 */
#include "app/hud/HudDrawList.h"

#include "framework/GameGlobal.h"

#include <cstdio>

namespace qorv
{

HudDrawList gHudDrawList;
GAME_GLOBAL(gHudDrawList);

std::string HudDrawList::Format() const
{
    std::string out;
    for (const HudDrawItem& item : mItems)
    {
        // Four numbers and their spaces take at most 45 characters, so nothing is cut.
        char head[96];
        std::snprintf(head, sizeof head, "%d %d %08X %d ", static_cast<int>(item.mX), static_cast<int>(item.mY),
                      static_cast<unsigned>(item.mColour), static_cast<int>(item.mAlignment));
        out += head + item.mFont + "|" + item.mText + "\n";
    }
    return out;
}

} // namespace qorv
