// The input restart the force-feedback and control options ask for after a change the effects
// must see: only with the menus shown over a running session does the input layer restart, so
// the new values take effect while driving; in the front-end menus the next session's start
// picks them up.
#pragma once

namespace qorv
{

// Restarts the input devices (release, set up, initialise, restart) when the menus are over a
// running session; answers whether it did.
bool RestartInputIfInMenus();

} // namespace qorv
