// The picture's cinema-style bars, faded up and down: a level from 0 (no bars) to 1 (full
// bars) moving toward a target at a rate. Drawing the bars and moving the level each frame
// come with the on-screen display, which steps it with the real frame time.
#pragma once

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
    // Moves the level toward the target by seconds × rate; with "Letterbox Mode" the level
    // is the target.
    void Step(float seconds);
    // Level 0, target 0, rate 1.
    void Reset();

    float GetLevel() const { return mLevel; }
    float GetTarget() const { return mTarget; }
    // The fraction of the screen height one bar covers.
    float GetScaledLevel() const { return mLevel * kBarFraction; }

    static constexpr float kBarFraction = 0.18f;

private:
    float mLevel = 0.0f;
    float mTarget = 0.0f;
    // Level units per second.
    float mRate = 1.0f;
};

extern ScreenFade gScreenFade;

} // namespace qorv
