// A session's node identity: handed out by the server, never carried in a message header (a
// receiver finds a message's sender from the packet's source address).
#pragma once

#include <cstdint>

using NODEID = int32_t;

constexpr NODEID NODEID_UNKNOWN = -1;
