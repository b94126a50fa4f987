#include "app/ui/StartMenus.h"

#include "app/audio/Sound.h"
#include "app/core/GameState.h"
#include "app/input/HWInput.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/Game.h"
#include "app/shell/Options.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_OSC_Reader.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "app/ui/pages/SessionChecks.h"
#include "engine/graphics/zelkFileLocator.h"
#include "framework/DataReport.h"
#include "framework/GameGlobal.h"
#include "platform/DataPath.h"

#include <string>

namespace qorv
{

int32_t gMenuFlowState = MENU_STAY;
GAME_GLOBAL(gMenuFlowState);
bool gMenuFoldersAdded = false;
GAME_GLOBAL(gMenuFoldersAdded);
// The word the menu step itself last decided, which the next step replaces. A different word
// on entry was set from outside the step (by the flow object between frames): it stands, and
// each step hands it back, until the pages decide another.
int32_t gMenuStepResult = MENU_STAY;
GAME_GLOBAL(gMenuStepResult);
// Menu steps under way: the command line's join waits in a menu step of its own inside the
// first one, and only the outermost step may free the manager the others run on.
int32_t gMenuStepDepth = 0;
GAME_GLOBAL(gMenuStepDepth);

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

constexpr const char* kLoadingMenuFile = "UIData\\PreMenu.mnu";
constexpr const char* kIntroMovies[] = {"UIData\\Movies\\Intro1.bik", "UIData\\Movies\\Intro2.bik"};
constexpr const char* kLoadingPage = "LOAD MENU";
constexpr const char* kMainMenuFiles[] = {"UIData\\MainMenus.mnu", "UIData\\TimeAttack.mnu"};
// The page the main menu file shows at its end.
constexpr const char* kMainMenuPage = "MAIN MENU";
constexpr const char* kForcedProfileGizmo = "ADD PROFILE FORCED";
// The replay manager's mode while it plays a replay back.
constexpr int32_t kReplayPlayingBack = 2;

MenuBuildSteps gGameBuildSteps;
MenuBuildSteps* gBuildSteps = &gGameBuildSteps;
GAME_GLOBAL(gBuildSteps);

// The manager unloaded, deleted and forgotten.
void DeleteMenuManager()
{
    gOptionsObjectPtr->FreeAll();
    delete gOptionsObjectPtr;
    gOptionsObjectPtr = nullptr;
}

// False when the file did not open.
bool ReadMenuFile(OptionsScreens& menus, const char* name)
{
    menus.SetMenuFile(name);
    return gBuildSteps->ReadMenuFile(menus);
}

// A menu file besides the main one: the reader says what is wrong inside it; one that does
// not open is said here (once), and the menus go on without its pages.
void ReadOtherMenuFile(OptionsScreens& menus, const char* name)
{
    if (!ReadMenuFile(menus, name))
        SayDataErrorOnce("The menu file \"" + platform::ResolveDataPath(name) +
                         "\" cannot be opened: the menus go on without its pages");
}

// The main menu file ends by showing its first page: one missing, empty, cut short or damaged
// shows none, and the screen would stay blank. Its main page is shown where the file still has
// it; without it no page can show, and the game stops with status 1. Each is said, naming the file.
bool ShowsAPage(OptionsScreens& menus, bool opened)
{
    const std::string file = platform::ResolveDataPath(kMainMenuFiles[0]);
    if (opened && menus.GetCurrentPageName() != nullptr)
        return true;
    if (opened && menus.FindPage(kMainMenuPage) != nullptr)
    {
        SayDataError("The menu file \"" + file + "\" does not show its first page (it may be cut short): the page \"" +
                     kMainMenuPage + "\" is shown");
        menus.GoToPageByName(kMainMenuPage, 0);
        return true;
    }
    SayDataError("The menu file \"" + file + "\" " +
                 (opened ? "shows no page (it is empty, cut short or damaged)" : "cannot be opened") +
                 ": the game cannot show its menus and stops");
    gGame.SetExitStatus(1);
    gMenuFlowState = MENU_QUIT;
    return false;
}

// The menus' first build: the loading page shown over the intro movies' end, then the main
// menus read into a manager of their own and the pages laid out.
void BuildMenus()
{
    gOptionsObjectPtr = gBuildSteps->NewManager();
    AddMenuFolders();
    ReadOtherMenuFile(*gOptionsObjectPtr, kLoadingMenuFile);
    for (const char* movie : kIntroMovies)
        gBuildSteps->PlayMovie(movie);
    // One frame of the loading page, which stays on screen while the rest loads.
    gOptionsObjectPtr->GoToPageByName(kLoadingPage, 0);
    gBuildSteps->DrawFrame(*gOptionsObjectPtr);

    DeleteMenuManager();
    gOptionsObjectPtr = gBuildSteps->NewManager();
    const bool mainOpened = ReadMenuFile(*gOptionsObjectPtr, kMainMenuFiles[0]);
    for (size_t i = 1; i < std::size(kMainMenuFiles); ++i)
        ReadOtherMenuFile(*gOptionsObjectPtr, kMainMenuFiles[i]);
    if (!ShowsAPage(*gOptionsObjectPtr, mainOpened))
        return;

    // The player's profile was loaded by the game's start (PlayerFile::Enter), before the menus.
    gOptionsObjectPtr->MarkLoaded();
    gOptionsObjectPtr->PostLoadAll();
    // The menu sounds play at the profile's "SoundFX Volume", read as each plays. Menus built
    // outside a session are the front end's, no longer shown over one.
    if (gGameState.GetState() != GSTATE_DYN)
        gOptions.SetMenuMode(false);
    gSound.StartMusic();
    gOptions.RefreshGizmo();
    gHWInput.ShowMouseCursor();
    // The command line's automatic join waits in menu steps of its own (a quit there is acted on
    // when this step goes on); then its automatic host.
    gNetComm.AutoJoin();
    gNetComm.AutoHost();
}

void SetUpMenuKeyboard()
{
    // Menus shown over a replay's playback leave the driving keys as they are.
    if (gGameState.GetState() == GSTATE_DYN && gReplayMan.GetMode() == kReplayPlayingBack)
        gHWInput.RebuildKeyModes();
    else
        gOptionsObjectPtr->OnEnterMenus();
    gOptionsObjectPtr->SetStartedFlag(1);
}

void ForceNewProfile()
{
    if (!gPlrFile.mAskForProfile)
        return;
    gPlrFile.mAskForProfile = false;
    gOptionsObjectPtr->GoToPageByName(kForcedProfilePage, 0);
    gOptionsObjectPtr->ClickGizmo(kForcedProfileGizmo);
}

void FreeMenus()
{
    if (gOptionsObjectPtr == nullptr)
        return;
    DeleteMenuManager();
    gPlrFile.Save();
}

int32_t Finish(int32_t result, bool ownResult)
{
    if (ownResult)
        gMenuStepResult = result;
    --gMenuStepDepth;
    return result;
}

} // namespace

void MenuBuildSteps::AddSearchPath(const char* folder)
{
    // A folder the sample content does not have is left out by the locator.
    zelkFileLocator::AddSearchPath(folder, kMenuSearchList);
}

OptionsScreens* MenuBuildSteps::NewManager()
{
    return new AppOptionsScreens();
}

bool MenuBuildSteps::ReadMenuFile(OptionsScreens& menus)
{
    return Options_OSC_Reader::ReadMenuFile(&menus, 0, 0, 0) >= 0;
}

void MenuBuildSteps::PlayMovie(const char* file)
{
    // Where nobody sees or hears it the intro would only hold up the start.
    if (VidMan::MoviesReachAnyone())
        gVidMan.PlayMovie(file, true);
}

void MenuBuildSteps::DrawFrame(OptionsScreens& menus)
{
    gVidMan.BeginScene();
    menus.Draw();
    gVidMan.EndScene();
    gVidMan.BeginFrame(false);
}

void SetMenuBuildSteps(MenuBuildSteps* steps)
{
    gBuildSteps = steps != nullptr ? steps : &gGameBuildSteps;
}

void AddMenuFolders()
{
    if (gMenuFoldersAdded)
        return;
    for (const char* folder : kMenuFolders)
        gBuildSteps->AddSearchPath(folder);
    gMenuFoldersAdded = true;
}

int32_t StartMenus(int32_t frame, bool quit)
{
    ++gMenuStepDepth;
    const bool outermost = gMenuStepDepth == 1;
    const bool carriedIn = gMenuFlowState != gMenuStepResult && gMenuFlowState != MENU_STARTING_UP;
    const int32_t carried = carriedIn ? gMenuFlowState : MENU_STAY;
    gMenuFlowState = MENU_STARTING_UP;
    if (gOptionsObjectPtr == nullptr)
    {
        // A dedicated server has no menus.
        if (gNetComm.IsDedicatedServerRunning())
        {
            gMenuFlowState = MENU_QUIT;
            return Finish(MENU_QUIT, true);
        }
        BuildMenus();
        if (gMenuFlowState == MENU_QUIT)
        {
            if (outermost)
                FreeMenus();
            return Finish(MENU_QUIT, true);
        }
        if (frame == 0)
            SetUpMenuKeyboard();
    }
    else if (frame == 0)
    {
        gHWInput.ShowMouseCursor();
        if (gGameState.GetState() == GSTATE_DYN)
            gOptions.EnterSessionMenus();
        else
            gOptions.EnterFrontEnd();
        SetUpMenuKeyboard();
    }
    ForceNewProfile();
    // The pages run here: their gizmos may change the word.
    gOptionsObjectPtr->Update();
    const bool setByPages = gMenuFlowState != MENU_STARTING_UP;
    if (!setByPages)
        gMenuFlowState = carried;
    gSound.UpdateMusic(-1.0f);
    if (quit)
        gMenuFlowState = MENU_QUIT;
    switch (gMenuFlowState)
    {
    case MENU_QUIT:
        if (outermost)
            FreeMenus();
        break;
    case MENU_START_SESSION:
        // A word handed in from outside was acted on by whoever set it.
        if (setByPages)
        {
            gOptionsObjectPtr->ReleaseRegisteredGizmos();
            EnsureValidVehicles();
            EnsureValidScene();
            gOptions.PrepareSession();
        }
        break;
    case MENU_RESUME:
        if (setByPages)
            gOptions.EnterRace();
        break;
    default:
        break;
    }
    return Finish(gMenuFlowState, setByPages || quit || !carriedIn);
}

void DrawMenus()
{
    if (gOptionsObjectPtr != nullptr)
        gOptionsObjectPtr->UpdatePagesAndDraw();
}

} // namespace qorv
