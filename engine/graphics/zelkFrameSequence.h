// Frame sequences of animated texture stages: the clock each animated stage keeps, and the
// cursor each mesh section keeps into its stage's sequence (which frame it shows).
#pragma once

#include <cstdint>

// Animation types of a stage (bits 4-15 of the stored type are not part of it).
enum zelkAnimType : int32_t
{
    ZELK_ANIM_CYCLE = 1,     // 0 .. n-1, then 0 again
    ZELK_ANIM_ONE_SHOT = 2,  // 0 .. n-1, then held at n-1
    ZELK_ANIM_PENDULUM = 3,  // 0 .. n-1 .. 1, then again
    ZELK_ANIM_TRANSIENT = 4, // 0 .. n-1, then the instance is hidden and it starts over
};

// Section flags of the sequences: a frozen section shows frame 0 of the array, a held one
// stays where it is.
enum zelkSequenceSectionFlag : uint32_t
{
    ZELK_SECTION_FROZEN = 0x100000,
    ZELK_SECTION_HELD = 0x200000,
};

// One scene render's step of an animated stage's clock: when the timer has reached the frame
// period a frame is due and the timer wraps (fmod, without adding dt); otherwise dt is added.
// Returns whether a frame is due. A period that is not positive and finite holds the frame.
bool ZelkAdvanceFrameClock(float& timer, float period, float dt);

// A section's cursor after a due frame of a sequence of count entries. A pendulum's cursor runs
// negative on the way back (|cursor| is the entry shown); a transient sequence's end sets
// hideInstance and the cursor to -1. Cursors at or past count, and unknown types, stay.
int32_t ZelkNextFrameCursor(int32_t animType, int32_t cursor, int32_t count, bool& hideInstance);

// The frame of the array a section shows: the one its sequence names at entry |cursor|; the
// first frame for a frozen section, and for a cursor outside the sequence.
int32_t ZelkSequenceFrame(const int32_t* sequence, int32_t count, int32_t cursor, uint32_t sectionFlags);
