// The pit-exit arrows: which way the pit lane leaves, for the player's car standing at its
// garage spot. The pit model says which arrow and for which car; the on-screen display draws it
// while that car is the one viewed. The two arrow images live from a session's load to its end.
#pragma once

#include <cstdint>

class zelkPolygon;
struct zelkTexture;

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
    static constexpr int32_t kArrows = 2;
    // "PITEXIT_LEFT.TGA" and "PITEXIT_RIGHT.TGA" in the game data's vehicle folder.
    static const char* const kImages[kArrows];

    // Loads both images as 128-unit squares at (448, 190) of a 1024-unit-square layout.
    void Init();
    // No arrow and no car.
    void Restart();
    // Once per frame while the HUD shows: draws the arrow when IsShown.
    void Update();
    // Destroys the quads and releases the images.
    void Free();
    // Whether the arrow shows this frame: a left or right arrow, its car stands at its garage
    // spot and is the viewed car.
    bool IsShown() const;
    // The arrow to show, for the car of slot.
    void Show(int32_t index, Slot* slot);

    int32_t mIndex = kUnset;
    // The screen width over 1024 and the screen height over 1024.
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    zelkPolygon* mPolygons[kArrows] = {};
    zelkTexture* mTextures[kArrows] = {};
    Slot* mSlot = nullptr;
};

extern PitExitArrows gPitExitArrows;

} // namespace qorv
