#include "app/ui/StartMenus.h"

#include "app/core/GameState.h"
#include "app/net/NetComm.h"
#include "app/shell/Options.h"
#include "app/ui/OptionsScreens.h"
#include "engine/graphics/zelkFileLocator.h"
#include "framework/GameGlobal.h"

namespace qorv
{

int32_t gMenuFlowState = MENU_STAY;
GAME_GLOBAL(gMenuFlowState);
bool gMenuFoldersAdded = false;
GAME_GLOBAL(gMenuFoldersAdded);

namespace
{

// The folders of the menus' pictures, searched by name for the whole program once the menus are
// first built; the race's TV pages find their backgrounds there too.
constexpr const char* kMenuFolders[] = {
    "UIData",
    "UIData\\Images",
    "UIData\\Menu\\Common",
    "UIData\\Menu\\Main Menu",
    "UIData\\Menu\\Race Weekend Menu",
    "UIData\\Menu\\Track Select",
    "UIData\\Menu\\Car Select",
    "UIData\\Menu\\Car Class Select",
    "UIData\\Menu\\Car Setup",
    "UIData\\Menu\\Settings",
    "UIData\\Menu\\Timing Menu",
    "UIData\\Menu\\Session info",
    "UIData\\Menu\\Race monitor",
    "UIData\\Menu\\Settings In-game",
    "UIData\\Menu\\HUD",
    "UIData\\Menu\\Results",
    "UIData\\Menu\\Driver Duel",
    "UIData\\Menu\\Driver Select",
    "UIData\\Menu\\Pop up window",
    "UIData\\Menu\\Repair",
    "UIData\\Menu\\Replay browser",
    "UIData\\Menu\\Replay mode",
    "UIData\\Menu\\Player profile",
    "UIData\\Menu\\Beginners Tips",
    "UIData\\Menu\\Track Info",
    "UIData\\Menu\\Driver Info",
    "UIData\\Menu\\Multiplayer",
    "UIData\\Menu\\Time Attack",
    "UIData\\Menu\\Trophy screen",
    "UIData\\Menu\\Loading screen",
    "UIData\\Menu\\Pitstop",
    "UIData\\Menu\\Car info",
};
// The game's own search list of the file locator.
constexpr int32_t kMenuSearchList = 0;

} // namespace

void AddMenuFolders()
{
    if (gMenuFoldersAdded)
        return;
    // A folder the sample content does not have is left out by the locator.
    for (const char* folder : kMenuFolders)
        zelkFileLocator::AddSearchPath(folder, kMenuSearchList);
    gMenuFoldersAdded = true;
}

int32_t StartMenus(int32_t frame, bool quit)
{
    // The application's manager, reading the game's menu files into it, comes with the
    // menu pages; until then the manager holds no page.
    if (gOptionsObjectPtr == nullptr)
        gOptionsObjectPtr = new OptionsScreens();
    if (frame == 0)
    {
        AddMenuFolders();
        if (gGameState.GetState() == GSTATE_DYN)
            gOptions.EnterSessionMenus();
        else
            gOptions.EnterFrontEnd();
        // The command line's automatic join and host run at every menu start.
        gNetComm.AutoJoin();
        // The join's wait runs menu frames: a quit there has freed the manager already.
        if (gOptionsObjectPtr == nullptr)
            return gMenuFlowState;
        gNetComm.AutoHost();
    }
    // The pages run here: their gizmos may change the result.
    gOptionsObjectPtr->Update();
    if (quit)
        gMenuFlowState = MENU_QUIT;
    if (gMenuFlowState == MENU_QUIT)
    {
        gOptionsObjectPtr->FreeAll();
        delete gOptionsObjectPtr;
        gOptionsObjectPtr = nullptr;
    }
    return gMenuFlowState;
}

void DrawMenus()
{
    if (gOptionsObjectPtr != nullptr)
        gOptionsObjectPtr->UpdatePagesAndDraw();
}

} // namespace qorv
