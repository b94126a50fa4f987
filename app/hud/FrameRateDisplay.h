// The frame-rate counter's figures over the race view, in its font "FTFRAMERATE" at the top of
// the screen's middle: display state 1 the frames a second of the last whole second, 2 also the
// last frame's time, 3 also the shortest and longest frame's; state 0 shows nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

class FrameRateCounter;

// The lines the counter shows in its display state, top first.
std::vector<std::string> FrameRateLines(const FrameRateCounter& counter);
// Draws them, one line every 20 pixels from the top, when the counter is enabled.
void DrawFrameRate(const FrameRateCounter& counter, int32_t screenWidth);

} // namespace qorv
