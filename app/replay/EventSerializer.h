// One game event in a time slice of a replay file, and back: the header word, the session
// word, for a vehicle location event a tick byte (its time after the slice's base time), then
// the payload, little-endian and without padding. Nothing else of the event's time is kept:
// every other event comes back at its slice's base time.
#pragma once

#include <cstdint>

class SmartFile;

namespace qorv
{

class Event;

namespace EventSerializer
{

// One tick, s, and the ticks in a second as the writer converts (the tick's reciprocal), so
// that writing and reading are inverses up to rounding.
constexpr float kTickSeconds = 0.000167f;
constexpr double kTicksPerSecond = 5988.023751164697;
// A location event lies at most this many ticks after its slice's base time.
constexpr int32_t kMaxTick = 254;

// Whether an event of this header word carries the tick byte (a vehicle location event).
bool HasTick(uint32_t header);
// The bytes the event takes in a slice: 8 + size, 9 + size with the tick.
int32_t EncodedSize(const Event& event);

// Writes the event of a slice starting at baseTime; false when the file took fewer bytes.
// A location event must lie 0 to kMaxTick ticks after baseTime (the slice writer gathers
// only events less than 0.02 s after it).
bool WriteEvent(SmartFile& file, float baseTime, const Event& event);
// Reads one event of a slice starting at baseTime; false at the end of the data, for an
// event cut short, and for a payload size beyond the record's, which is refused before any
// of it is read. The header, session and time change only when the whole event was read.
bool ReadEvent(SmartFile& file, float baseTime, Event& event);
// Moves past one event without decoding it: 0 or more on success (what SmartFile::Skip
// answers), -1 at the end of the data, for a class outside 1..6 and for a payload beyond the
// record (what ReadEvent refuses). encodedSize, when given, receives the bytes the event
// takes, which a skip past the end of the data does not show.
int32_t SkipEvent(SmartFile& file, int32_t* encodedSize = nullptr);

} // namespace EventSerializer

} // namespace qorv
