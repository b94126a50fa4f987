// The picture's cinema-style bars, faded up and down: a level from 0 (no bars) to 1 (full
// bars) moving toward a target at a rate. While bars show they take the TV race panel away
// (and give it back at level 0); with "Letterbox Mode" the bars stay and are filled here.
// The on-screen display updates it once a frame with the real frame time.
#pragma once

#include <cstdint>

namespace qorv
{

class ScreenFade
{
public:
    // Target 1 over seconds; 0 or less reaches it on the next step.
    void FadeUp(float seconds);
    // Target 0 over seconds; 0 or less takes the bars away at once. Ignored while the
    // player's "Letterbox Mode" keeps the bars.
    void FadeDown(float seconds);
    // One frame: the panel taken or given back, the letterbox bars filled on the screen, then
    // the level stepped.
    void Update(float realFrameTime);
    // Moves the level toward the target by seconds × rate; with "Letterbox Mode" the level
    // is the target.
    void Step(float seconds);
    // Level 0, target 0, rate 1, the screen size (0 when the session goes), and the TV panel
    // given back when the bars had taken it.
    void Reset(float screenWidth = 0.0f, float screenHeight = 0.0f);

    float GetLevel() const { return mLevel; }
    float GetTarget() const { return mTarget; }
    // The fraction of the screen height one bar covers.
    float GetScaledLevel() const { return mLevel * kBarFraction; }
    bool IsPanelTaken() const { return mPanelTaken != 0; }
    float GetScreenWidth() const { return mScreenWidth; }
    float GetScreenHeight() const { return mScreenHeight; }

    static constexpr float kBarFraction = 0.18f;

private:
    void GivePanelBack();
    void FillLetterbox(float bar) const;

    float mLevel = 0.0f;
    float mTarget = 0.0f;
    // Level units per second.
    float mRate = 1.0f;
    float mScreenWidth = 0.0f;
    float mScreenHeight = 0.0f;
    uint8_t mPanelTaken = 0;
};

extern ScreenFade gScreenFade;

} // namespace qorv
