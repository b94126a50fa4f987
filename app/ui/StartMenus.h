// The menu step: runs the menus' input for one frame and leaves what they decided in
// gMenuFlowState; the callers draw the menus afterwards.
#pragma once

#include <cstdint>

namespace qorv
{

enum MenuResult : int32_t
{
    MENU_QUIT = -1,
    MENU_STAY = 0,
    MENU_START_SESSION = 1, // Options::PrepareSession has run
    MENU_RESUME = 2,        // Options::EnterRace has run
    MENU_LEAVE_SESSION = 3,
    MENU_RESTART = 4,
    MENU_STARTING_UP = 5,
};

// What the menus decided on the last frame; pages also set it.
extern int32_t gMenuFlowState;

// Adds the menus' picture folders to the file locator's game search list, once.
void AddMenuFolders();

// frame counts from 0 on each entry into the menus; frame 0 does the entry work. The UI
// manager's input step runs each frame. The quit flag forces MENU_QUIT, which frees the
// manager.
int32_t StartMenus(int32_t frame, bool quit);
// The UI manager's pages' step and its drawing of the frame, inside the caller's scene;
// nothing before the menus are built.
void DrawMenus();

} // namespace qorv
