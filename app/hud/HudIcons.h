// The icons of the race view: driver name tags over the nearest cars, the guide onto the
// player's starting-grid spot (an arrow with the distance, or a stop or reverse sign) and the
// network status icon at the right edge in multiplayer; the sprites they share, loaded per
// session, and the colour blends they pulse with.
#pragma once

#include <cstdint>

namespace qorv
{

class Sprite2D;

// Screen icons: the name-tag background, the late-connection, next-track and next-session icons.
constexpr int32_t MAP_MAXIMUM = 4;
// World icons: the grid arrow, stop and reverse signs.
constexpr int32_t WORLD_MAP_MAXIMUM = 3;

// -1 loads every icon not yet loaded, 0..3 the screen icon of that index; an icon whose image
// does not load leaves its entry empty.
void LoadSharedMaps(int32_t index);
// Every icon released and its entry emptied.
void ReleaseSharedMaps();
// The icon, or null for an empty entry; an index outside the table raises "Invalid Map Index".
Sprite2D* GetMap(int32_t index);
Sprite2D* GetWorldMap(int32_t index);

// Each 8-bit channel (1 - t) a + t b, truncated; t held to [0, 1].
uint32_t BlendColour(uint32_t a, uint32_t b, float t);
// a to b and back once a second of the session clock (shifted by phase).
uint32_t PulseColour(uint32_t a, uint32_t b, float phase);

// The three steps of a race frame, in this order, after the message centre.
void DrawNameTags();
void DrawGridGuide();
// The network icon drawn (1 late connection, 2 next track, 3 next session), or -1.
int32_t DrawNetworkIcon();
// A grid icon (0 arrow, 1 stop, 2 reverse) standing on the projected point (x, y), sized by its
// distance from the camera; the arrow's caption is the distance to the grid spot.
void DrawGridIcon(int32_t icon, int32_t x, int32_t y, float cameraDistance, float gridDistance);

} // namespace qorv
