// Engine calls that only hand their work to the device; each takes its caller first, by the
// engine's convention, and ignores it.
#pragma once

#include <cstdint>

// A ramp of 3 x 256 values: red, green, blue.
void ZelkSetGammaRamp(const void* caller, const uint16_t* ramp);
void ZelkFadeGamma(const void* caller, const uint16_t* startRamp, const uint16_t* targetRamp, float seconds,
                   int32_t wait);
// Open and close the device's scene bracket, within which the engine's screen polygons draw;
// the device's answer, 0 without a device.
int32_t ZelkBeginScene(const void* caller);
int32_t ZelkEndScene(const void* caller);
// Presents the frame through the device's BeginFrame, which takes no mode: the mode word stays
// here. The device's answer (0, -1, or -2 after a reset); 0 without a device.
int32_t ZelkBeginFrame(const void* caller, uint32_t mode);
