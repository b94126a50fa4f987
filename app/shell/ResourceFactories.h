// The resource classes the program registers with the resource manager before anything
// asks for them.
#pragma once

#include "framework/ResourceObject.h"

namespace qorv
{

// Each makes a new object of its class through the class's own factory.
ResourceObject* CreateSocketManagerResource();
ResourceObject* CreateOutFileStorageResource();
ResourceObject* CreateBufferedLogTargetResource();

// Registers the three factories, in this order, under "network::Win32SocketManager",
// "PcOutFileStorage" and "BufferedLogTarget".
void RegisterResourceFactories();

} // namespace qorv
