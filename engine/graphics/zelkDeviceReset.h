// The engine's part of a device reset: its registries walked in the device's order, each object
// releasing and restoring its own video-memory objects. Installed on the hardware device.
#pragma once

void ZelkInstallDeviceResetHooks();
