// Splitting a time in seconds into the parts shown on timing screens.
#pragma once

#include <cstdint>

// Whole minutes (truncated toward zero) and the seconds left over.
void SecondsToMinSec(float seconds, int32_t& minutes, float& secondsLeft);

// Whole hours, whole minutes and the seconds left over.
void SecondsToHourMinSec(float seconds, int32_t& hours, int32_t& minutes, float& secondsLeft);
