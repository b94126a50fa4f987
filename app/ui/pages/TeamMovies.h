// The movies that follow the chosen car: a full-screen movie tinted in the colour of the
// player's car (a still frame of it while "UI Background Animation" is off or caption 2 says
// "no" or "off"), and a movie laid out again whenever "Vehicle File" changes.
#pragma once

#include "app/ui/Options_BinkAnimation.h"
#include "engine/util/String.h"

#include <cstdint>

namespace qorv
{

// The "Color" of the player's vehicle (0xFFRRGGBB); -1 when the vehicle list has no such car.
int32_t PlayerVehicleTint();

// "APP_Picture_TeamColoredBink".
class Options_TeamColoredMovie : public Options_BinkAnimation
{
public:
    static constexpr int32_t kScreenWidth = 1024;
    static constexpr int32_t kScreenHeight = 768;

    // While its movie is open.
    bool CoversBackground() const override;
    // Whether the movie plays (or shows its still frame).
    bool Plays() const;
    // Nothing (-1) while the movie is not open; else the tinted movie or its still frame.
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    // The still frame is taken at once when the movie is not to play.
    void OnPageEnter() override;

    int32_t mTint = -1;
    uint8_t mStillTaken = 0;

private:
    void TakeStillFrame();
};

// "APP_Picture_TeamThemeMainBink".
class Options_TeamThemeMainMovie : public Options_BinkAnimation
{
public:
    void Update() override;

    String mVehicleFile;
};

} // namespace qorv
