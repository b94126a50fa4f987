// The menu step: runs the menus' input for one frame and leaves what they decided in
// gMenuFlowState; the callers draw the menus afterwards.
#pragma once

#include <cstdint>

namespace qorv
{

class OptionsScreens;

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

// The popup that asks for a profile: forced when the start had to make one, and opened when the
// last profile is deleted.
inline constexpr const char* kForcedProfilePage = "POPUP_ADDPROFILE_FORCED";

// What the menus' first build asks of the file locator, the menu reader, the movie player and the
// screen, one call a step; the game's own unless a test hands in a recorder of its own.
class MenuBuildSteps
{
public:
    virtual ~MenuBuildSteps() = default;
    // A folder appended to the file locator's game search list.
    virtual void AddSearchPath(const char* folder);
    // A fresh manager, empty, that the build owns from now on.
    virtual OptionsScreens* NewManager();
    // The manager's menu file (set before the call) read into it; false when it did not open.
    virtual bool ReadMenuFile(OptionsScreens& menus);
    // A movie played full screen, skippable; nothing where nobody sees or hears it (a
    // headless run).
    virtual void PlayMovie(const char* file);
    // One frame of the manager's current page drawn and presented.
    virtual void DrawFrame(OptionsScreens& menus);
};

// The steps the build takes from now on; null gives back the game's own.
void SetMenuBuildSteps(MenuBuildSteps* steps);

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
