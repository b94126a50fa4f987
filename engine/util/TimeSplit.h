// Splitting a time in seconds into the parts shown on timing screens.
#pragma once

#include <cstdint>

// Whole minutes and the seconds left over. The minutes come from the whole seconds, so a
// time just under a minute never counts as one.
void SplitMinutesSeconds(float seconds, int32_t& minutes, float& secondsLeft);

// Whole hours, whole minutes and the seconds left over.
void SplitHoursMinutesSeconds(float seconds, int32_t& hours, int32_t& minutes, float& secondsLeft);

// A time as it will be printed with decimals places (0..3): rounded to that precision first,
// then split, so that 59.96 s shown with one decimal is 1:00.0 and never 0:60.0.
void SplitShownMinutesSeconds(float seconds, int32_t decimals, int32_t& minutes, float& secondsLeft);
