// The corner markers: pace-note images of the corner ahead (left or right, severity 1 to 6, or
// a left-right or right-left combination). Race control shows a marker as the player's car
// reaches its corner and the on-screen display draws it, centred near the top of the screen,
// for three seconds of simulation time. Its images live from a session's load to its end.
#pragma once

#include <cstdint>

class zelkPolygon;
struct zelkTexture;

namespace qorv
{

class CornerMarkers
{
public:
    static constexpr int32_t kMarkers = 18;
    // A marker is asked for by its code: the first marker's code plus its index.
    static constexpr int32_t kFirstCode = 100;
    static constexpr float kShowSeconds = 3.0f;
    // The marker images by index: "CORNER_L1.TGA" to "CORNER_L6.TGA", "CORNER_R1.TGA" to
    // "CORNER_R6.TGA", "CORNER_LR1.TGA" to "CORNER_LR3.TGA", "CORNER_RL1.TGA" to
    // "CORNER_RL3.TGA", in the game data's vehicle folder.
    static const char* const kImages[kMarkers];

    // Loads the images and builds a screen quad for each that loaded; no marker shown.
    void Init();
    // No marker shown.
    void Restart();
    // Shows the marker of code (100..117) for 3 s, replacing the one shown; other codes show
    // nothing.
    void Show(int32_t code);
    // Once per frame while the HUD shows: draws the marker shown, counting its time down by
    // the frame's simulation step; the first frame that finds its time run out takes it down
    // without drawing.
    void Update();
    // Destroys the quads and releases the images.
    void Free();

    // The marker shown (0..17), -1 for none.
    int32_t mIndex = -1;
    float mTimeLeft = kShowSeconds;
    // Both the screen height over 768: the markers keep their shape on wide screens.
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    zelkPolygon* mPolygons[kMarkers] = {};
    zelkTexture* mTextures[kMarkers] = {};
};

extern CornerMarkers gCornerMarkers;

} // namespace qorv
