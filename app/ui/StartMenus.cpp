#include "app/ui/StartMenus.h"

#include "app/core/GameState.h"
#include "app/shell/Options.h"
#include "framework/GameGlobal.h"

namespace qorv
{

int32_t gMenuResult = MENU_STAY;
GAME_GLOBAL(gMenuResult);

int32_t StartMenus(int32_t frame, bool quit)
{
    if (frame == 0)
    {
        if (gGameState.GetState() == GSTATE_DYN)
            gOptions.EnterSessionMenus();
        else
            gOptions.EnterFrontEnd();
    }
    // The pages run here and answer once the menus exist; until then the result stands as
    // the flow, the pages' callers or a quit left it.
    if (quit)
        gMenuResult = MENU_QUIT;
    return gMenuResult;
}

} // namespace qorv
