// The checks the menus make before a session loads: every car taking part is one the vehicle
// list knows, and the profile's track is one the scene list knows.
#pragma once

namespace qorv
{

// A slot whose vehicle file the list does not hold (any case) gets the list's first vehicle;
// an empty list is the assertion "No valid vehicles in the vehicle manager".
void EnsureValidVehicles();
// A profile track no scene's name begins (any case) becomes the scene list's current scene.
void EnsureValidScene();

} // namespace qorv
