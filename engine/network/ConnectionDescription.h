// The record a connection is created from; the implementation keeps a copy.
#pragma once

#include "engine/util/HiResTimer.h"

#include <cstdint>
#include <string>

class ConnectionResponse;
class SocketLayer;

struct ConnectionDescription
{
    static constexpr int32_t kAppIDSize = 32;

    // The kind of implementation: 0 and 1 are the sockets' one, anything else is refused.
    int32_t mType = 1;
    // The application's response object; required.
    ConnectionResponse* mResponse = nullptr;
    // The hosting port range, lowest and highest.
    uint16_t mFirstPort = 48942;
    uint16_t mLastPort = 48958;
    // The size at which a pack of small messages leaves (at most 1024).
    uint16_t mPackSize = 472;
    // The module the window class of the hidden window names elsewhere; no hidden window
    // exists here, so it is accepted and not used.
    void* mInstance = nullptr;
    // A text naming the application and its version, which joins carry; must not be all zero.
    uint8_t mAppID[kAppIDSize] = {};
    // The counter the connection clock and the worker's timing read; null for the system's.
    HiResCounter* mCounter = nullptr;
    // The sockets the transport reaches; null for the system's.
    SocketLayer* mSockets = nullptr;
    // The one local address the sockets bind to; 0.0.0.0 binds every interface.
    uint8_t mBindAddress[4] = {};
    // Where a datagram to every node goes while there is no session, at the hosting range's first
    // port: the whole local network.
    uint8_t mBroadcastAddress[4] = {255, 255, 255, 255};
    // The program whose ".NODEID" marker file beside it makes a server's node identities start
    // at 20000; empty for the running program.
    std::string mExecutablePath;
    // How the transport waits between a join's tries of the next port; null for the system's
    // sleep.
    void (*mSleep)(uint32_t milliseconds) = nullptr;
};
