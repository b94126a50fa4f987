// Where a connection stands in a session.
#pragma once

#include <cstdint>

enum ConnectionStatus : int32_t
{
    CON_STATUS_NONE = 0,
    // The server's stream port has been asked for.
    CON_STATUS_JOINING = 1,
    // Connected to the server, the join request sent.
    CON_STATUS_JOIN_SENT = 2,
    // Joined.
    CON_STATUS_CLIENT = 3,
    // Hosting.
    CON_STATUS_SERVER = 4,
};
