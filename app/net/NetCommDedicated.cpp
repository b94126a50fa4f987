// The dedicated server's entry from the menus' start.
#include "app/net/DedicatedGameWorld.h"
#include "app/net/DedicatedServer.h"
#include "app/net/DedicatedTextConsole.h"
#include "app/net/NetComm.h"

#include "app/core/Config.h"
#include "framework/GameGlobal.h"

#include <cstdio>

namespace qorv
{

namespace
{

bool gDedicatedServerRan = false;
GAME_GLOBAL(gDedicatedServerRan);

} // namespace

bool NetComm::IsDedicatedServerRunning()
{
    if (!mDedicated || gDedicatedServer != nullptr || gDedicatedServerRan)
        return false;
    gDedicatedServerRan = true;
    DedicatedGameWorld world;
    platform::LineInput input;
    DedicatedTextConsole console(input, stdout);
    DedicatedServer server(world, console, gConfig.GetUserFolder() + DedicatedServerSettings::kFileName);
    gDedicatedServer = &server;
    server.Run();
    gDedicatedServer = nullptr;
    return true;
}

} // namespace qorv
