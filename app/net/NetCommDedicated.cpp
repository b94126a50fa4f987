// The dedicated server's entry from the menus' start.
#include "app/net/DedicatedGameWorld.h"
#include "app/net/DedicatedServer.h"
#include "app/net/DedicatedTextConsole.h"
#include "app/net/NetComm.h"
#include "app/net/NetCommDedicated.h"

#include "app/core/Config.h"
#include "app/shell/Game.h"
#include "framework/GameGlobal.h"

#include <cstdio>

namespace qorv
{

namespace
{

// Set just before the first run and not cleared by this code, so the server is started once.
bool gDedicatedServerRan = false;
GAME_GLOBAL(gDedicatedServerRan);
// Not owned. This and gGivenConsole are set together or are both null.
DedicatedWorld* gGivenWorld = nullptr;
GAME_GLOBAL(gGivenWorld);
DedicatedConsole* gGivenConsole = nullptr;
GAME_GLOBAL(gGivenConsole);

// The server lives on this function's stack, and gDedicatedServer points at it while Run is
// working. A failed run turns into exit status 1.
void RunServer(DedicatedWorld& world, DedicatedConsole& console)
{
    DedicatedServer server(world, console, gConfig.GetUserFolder() + DedicatedServerSettings::kFileName);
    gDedicatedServer = &server;
    server.Run();
    // Cleared before the server goes out of scope, or the global would be left pointing at a dead
    // object.
    gDedicatedServer = nullptr;
    if (server.HasFailed())
        gGame.SetExitStatus(1);
}

} // namespace

void SetDedicatedServerParts(DedicatedWorld* world, DedicatedConsole* console)
{
    // Half a pair is treated as none, which lets IsDedicatedServerRunning test the world alone and
    // then use the console too.
    const bool both = world != nullptr && console != nullptr;
    gGivenWorld = both ? world : nullptr;
    gGivenConsole = both ? console : nullptr;
}

// Does more than its name says: the first call on a dedicated machine runs the server to its end
// and then returns true. Later calls, and calls made while the server runs, return false.
bool NetComm::IsDedicatedServerRunning()
{
    if (!mDedicated || gDedicatedServer != nullptr || gDedicatedServerRan)
        return false;
    gDedicatedServerRan = true;
    if (gGivenWorld != nullptr)
    {
        RunServer(*gGivenWorld, *gGivenConsole);
        return true;
    }
    // The console is declared after the input it is built on, so it is destroyed first.
    DedicatedGameWorld world;
    platform::LineInput input;
    DedicatedTextConsole console(input, stdout);
    RunServer(world, console);
    return true;
}

} // namespace qorv
