// The TV-style race HUD: the race-position and lap-counter boxes at the top, the rev counter
// with its needle, gear light, gear, speed and warning and aid icons at the bottom right (the
// full HUD), or the minimal HUD's 21-segment rev bar; the penalty boxes at the bottom left and
// the start light in the middle. Laid out once for the screen at construction; the option
// "HUD" (0 none, 1 full, 2 minimal) chooses what draws each frame.
#pragma once

#include "app/hud/GaugeNeedle.h"
#include "app/hud/ScreenQuad.h"
#include "app/hud/TvOverlayPage.h"

#include <cstdint>

class zelkFont;

namespace qorv
{

class Slot;

// The car shows its cockpit and "In Car Dash" is off: the panel keeps only the start light and
// the penalty boxes, and the pages move as without the full HUD.
bool IsCockpitWithoutDash(const Slot* car);

// The gear light's colour for the share r of the engine's maximum speed.
uint32_t GetGearLightColour(float ratio);
// Whether rev-bar segment 0..20 is lit at f, the share of the way from idle to maximum speed,
// with r the share of the maximum.
bool IsRevSegmentLit(int32_t segment, float fromIdle, float ratio);

class TvHudPanel : public TvOverlayPage
{
public:
    static constexpr int32_t kRevSegments = 21;

    TvHudPanel();
    ~TvHudPanel() override;

    // The two boxes' backgrounds.
    void DrawBackground() override;
    // The panel for the frame; always 0, the panel never ends.
    int32_t Draw() override;
    bool WantsBackground() const override { return false; }

    // Left edge of rev-bar segment i, in pixels.
    float GetRevSegmentX(int32_t segment) const;
    float GetScale() const { return mScale; }

    // The pieces, public for the frame's tests.
    void DrawStartLight();
    void DrawPenalties();
    void DrawPosition();
    void DrawLapCounter();
    void DrawRevCounter();
    void DrawMiniHud();

    ScreenQuad mMiniBackground;
    ScreenQuad mRevSegment;
    ScreenQuad mMiniGearLight;
    ScreenQuad mGearLight;

private:
    void DrawWarningIcons();
    void DrawAidIcons();
    // A penalty box with its caps from the flag font and text in TV font 1.
    void DrawPenaltyBox(float left, float top, const char* leftCap, const char* text);
    void DrawGear(float x, float y, float ratio, bool translated);
    // Engine speed over maximum, 0 without a viewed car or maximum.
    float EngineRatio() const;

    float mWidth = 1024.0f;
    float mHeight = 768.0f;
    float mScale = 1.0f;
    ScreenQuad mRacePositionBox;
    ScreenQuad mLapNumberBox;
    ScreenQuad mRevCounterDial;
    GaugeNeedle mRevNeedle;
    zelkFont* mFlagFont = nullptr;
    zelkFont* mStartLightFont = nullptr;
};

} // namespace qorv
