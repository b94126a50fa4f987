// Hands an address to the desktop's opener ("xdg-open"), which shows it in the player's
// browser. The opener is started with an argument array (no shell reads the address) and is
// waited for on a thread of its own, so neither the caller waits nor a zombie stays behind.
#pragma once

#include <string>

namespace platform
{

// False when the opener could not be started; what the opener then does is not reported.
bool OpenWithDesktop(const std::string& address);

} // namespace platform
