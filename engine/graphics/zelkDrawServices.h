// What the graphics device's draw path reads of the engine's sections, materials, textures,
// views and scenes. Installed when the engine makes the device.
#pragma once

void ZelkInstallDrawServices();
