// The car selection after a network join: the page of each vehicle class the server allows.
// The multiplayer pages are not built yet: until they are, the call is counted and nothing
// opens.
#pragma once

#include <cstdint>

namespace qorv
{

void ShowJoinCarSelectPage();
// How often the car selection was asked for since the program started.
int32_t CountJoinCarSelectRequests();

} // namespace qorv
