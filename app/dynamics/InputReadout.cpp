// The small on-screen readout of the player's throttle, brake and steering.
#include "app/dynamics/HDVehicle.h"

#include "app/hud/OnScreen.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"

#include <cmath>
#include <cstdio>

namespace qorv
{

namespace
{

constexpr const char* kFont = "FTFRAMERATE";
constexpr int32_t kLineHeight = 17;
constexpr int32_t kValueX = 100;

// A share as a whole per cent, narrowed to float and rounded to the nearest (ties to even).
int32_t Percent(double share)
{
    return static_cast<int32_t>(std::nearbyint(static_cast<float>(share * 100.0)));
}

} // namespace

void HDVehicle::FormatInputText(int32_t values[3]) const
{
    values[0] = Percent(mThrottle);
    values[1] = Percent(mBrake);
    values[2] = Percent(mSteer * mSteeringLockRatio);
}

void HDVehicle::DrawInputText() const
{
    const Slot* player = gDynMan.PPlayerOrNull();
    if (player == nullptr || player->mVehicle.GetControl() != CONTROL_PLAYER)
        return;
    static const char* const kLabels[3] = {"Throttle %", "Brakes %", "Steering %"};
    int32_t values[3];
    FormatInputText(values);
    char text[32];
    for (int32_t line = 0; line < 3; ++line)
        gOnScreen.DrawText(kFont, 0, line * kLineHeight, gHudTextColour, "                              ");
    for (int32_t line = 0; line < 3; ++line)
        gOnScreen.DrawText(kFont, 0, line * kLineHeight, gHudTextColour, kLabels[line]);
    for (int32_t line = 0; line < 3; ++line)
    {
        std::snprintf(text, sizeof(text), "%d", static_cast<int>(values[line]));
        gOnScreen.DrawText(kFont, kValueX, line * kLineHeight, gHudTextColour, text);
    }
}

} // namespace qorv
