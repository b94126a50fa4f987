// The pit-exit arrows: which way the pit lane leaves, for the player's car standing at its
// garage spot. The pit model says which arrow and for which car; the on-screen display asks
// for it each frame. The two arrow pictures come with the HUD icons; until then loading,
// drawing and freeing them do nothing.
#pragma once

#include <cstdint>

namespace qorv
{

class Slot;

class PitExitArrows
{
public:
    // The arrow shown: the pit lane leaves to the left or the right; none; not set since the
    // last restart.
    static constexpr int32_t kLeft = 0;
    static constexpr int32_t kRight = 1;
    static constexpr int32_t kNone = 255;
    static constexpr int32_t kUnset = -1;

    void Init();
    // No arrow and no car.
    void Restart();
    void Free();
    // Whether the arrow shows this frame: its car stands in its garage spot and is the viewed car.
    bool IsShown() const;
    // The arrow to show, for the car of slot.
    void Show(int32_t index, Slot* slot);

    int32_t mIndex = kUnset;
    Slot* mSlot = nullptr;
};

extern PitExitArrows gPitExitArrows;

} // namespace qorv
