// The sounds of one car, embedded in its vehicle. Loading the car's sound set and playing it
// come with the audio; until then the set only knows whether it is loaded.
#pragma once

namespace qorv
{

class Slot;

class VehSound
{
public:
    void SetOwner(Slot* slot) { mSlot = slot; }
    void Init() { mLoaded = true; }
    void Release() { mLoaded = false; }
    void StopAll() { ++mStops; }

    Slot* mSlot = nullptr;
    bool mLoaded = false;
    int mStops = 0;
};

} // namespace qorv
