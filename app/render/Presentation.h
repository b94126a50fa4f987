// What the cameras, sounds, emitters and cinematics share to present the race: the degree
// factor of their files and options, the screen layout the HUD is written for, and random
// values of their own, so that presenting never moves the simulation's random sequence.
#pragma once

#include "engine/util/RandomTable.h"

#include <cstdint>

namespace qorv
{

// Degrees from camera files and options become radians with this factor (not pi / 180).
constexpr float kPresentationDegToRad = 0.01745433f;

// The reference screen that HUD and TV layouts are written for.
constexpr int32_t kLayoutWidth = 1024;
constexpr int32_t kLayoutHeight = 768;

// The presentation's random tables, seeded at start-up as the game's are.
extern RandomTable gPresentationTable;

// The presentation's C-style generator: 0 .. 32767, starting as if seeded with 1.
int PresentationRand();
void PresentationSrand(uint32_t seed);

} // namespace qorv
