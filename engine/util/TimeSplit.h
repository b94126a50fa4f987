// Splitting a time in seconds into the parts shown on timing screens, and the lap-time text
// made of them.
#pragma once

#include <cstddef>
#include <cstdint>

// Whole minutes and the seconds left over. The minutes come from the whole seconds, so a
// time just under a minute never counts as one.
void SplitMinutesSeconds(float seconds, int32_t& minutes, float& secondsLeft);

// Whole hours, whole minutes and the seconds left over.
void SplitHoursMinutesSeconds(float seconds, int32_t& hours, int32_t& minutes, float& secondsLeft);

// A time as it will be printed with decimals places (0..3): rounded to that precision first,
// then split, so that 59.96 s shown with one decimal is 1:00.0 and never 0:60.0.
void SplitShownMinutesSeconds(float seconds, int32_t decimals, int32_t& minutes, float& secondsLeft);

// The largest size of time FormatMinutesSeconds splits (over 555 hours); up to it every float
// splits exactly, so the seconds left are the time modulo 60 to the last bit.
constexpr float kLongestMinutesSeconds = 2.0e6F;

// Writes prefix (null reads as ""), then "M:SS.mmm": the whole minutes with at least
// minuteDigits digits (1 or 2), a colon and the seconds left as "%06.3f", rounded to the
// millisecond before the split, so 59.9996 s is "1:00.000" and never "0:60.000". A negative
// time is its size after a minus sign (-65 s is "-1:05.000"). A time that is not a number or
// not below kLongestMinutesSeconds in size writes "--:--.---" instead.
// Cut to the buffer as FormatOut cuts; nothing for a null buffer or a size of 0.
void FormatMinutesSeconds(char* out, size_t size, float seconds, const char* prefix = "", int32_t minuteDigits = 1);
