// Double-precision evaluation for the physics. On an x87 unit the precision-control field
// (bits 8 and 9 of the control word) decides how many mantissa bits arithmetic keeps;
// callers bracket their computations:
//     const uint16_t previous = SetFPUPrecision(kFPUPrecisionDouble);
//     ... physics ...
//     RestoreFPUPrecision(previous);
// Where doubles are evaluated in SSE registers (x86-64 and the like) there is nothing to
// switch: both calls leave the floating-point state untouched.
#pragma once

#include <cstdint>

constexpr uint16_t kFPUPrecisionMask = 0x300;
constexpr uint16_t kFPUPrecisionDouble = 0x200;

// The precision field as it stands.
uint16_t GetFPUPrecision();

// Sets the precision field to bits (when it differs) and returns the field as it was.
uint16_t SetFPUPrecision(uint16_t bits);

// Sets the precision field to bits, as returned by SetFPUPrecision.
void RestoreFPUPrecision(uint16_t bits);
