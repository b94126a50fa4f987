// The game's lobby callbacks: each takes gLobbyCallbackMutex and hands its report to the
// application flow object. Everything runs on the main thread; the lock is recursive, as a
// menu page may log in or open a chat (and so call back) while the menu step holds it.
#pragma once

#include "app/lobby/LobbyCallbacks.h"

#include <mutex>

namespace qorv
{

extern std::recursive_mutex gLobbyCallbackMutex;

// The 18 slots bound to the menus; the reserved ones stay null.
LobbyCallbacks MenuLobbyCallbacks();

} // namespace qorv
