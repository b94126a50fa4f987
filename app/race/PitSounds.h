// The pit radio and crew sounds of the cars. Playing them comes with race control's pit
// procedure; until then a request is only remembered.
#pragma once

#include <cstdint>

namespace qorv
{

class PitSounds
{
public:
    // Plays the sound of a letter for a slot.
    void Play(char sound, int32_t slotID)
    {
        mLastSound = sound;
        mLastSlot = slotID;
        ++mRequests;
    }

    char mLastSound = 0;
    int32_t mLastSlot = -1;
    int32_t mRequests = 0;
};

extern PitSounds gPitSounds;

} // namespace qorv
