// The constraint pass of a setup: gears in ascending order, fast dampers not above the slow
// ones, and, for cars run under series rules, the limits of the current track's race entry.
#include "app/vehicle/VehicleSetup.h"

#include "app/core/GameState.h"
#include "app/player/SceneList.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qorv
{
namespace
{

// The lowest rear ride height allowed on a series-rules track, m.
constexpr double kMinRearRideHeight = 0.1523746;

// Indexes of a slow damper and its fast partner: into mVehicleMod for the first table, into one
// wheel's row of mWheelMod for the second.
struct DamperPair
{
    int32_t slow;
    int32_t fast;
};

constexpr DamperPair kVehicleDamperPairs[] = {
    {VM_FRONT3RD_SLOW_BUMP, VM_FRONT3RD_FAST_BUMP},
    {VM_FRONT3RD_SLOW_REBOUND, VM_FRONT3RD_FAST_REBOUND},
    {VM_REAR3RD_SLOW_BUMP, VM_REAR3RD_FAST_BUMP},
    {VM_REAR3RD_SLOW_REBOUND, VM_REAR3RD_FAST_REBOUND},
};

constexpr DamperPair kWheelDamperPairs[] = {
    {WM_SLOW_BUMP, WM_FAST_BUMP},
    {WM_SLOW_REBOUND, WM_FAST_REBOUND},
};

// The current track's race-entry value of key; false when the entry has none.
bool RaceValue(const char* key, char (&out)[64])
{
    out[0] = '\0';
    return gSceneList.GetSeasonRaceValue(out, sizeof(out), key, nullptr) == 0;
}

// Leaves value alone when the entry lacks the key, so callers may use it only after true. A text
// that does not start with a number reads as 0, as atof does.
bool RaceNumber(const char* key, double& value)
{
    char text[64];
    if (!RaceValue(key, text))
        return false;
    value = std::atof(text);
    return true;
}

// Moves the position one step at a time, within the range, while the condition holds.
template <typename Condition> void Raise(Modification& mod, Condition holds)
{
    // This expects values that grow with the position. It stops at the last position even if the
    // condition still holds there.
    while (holds(mod.SimpleValue()) && mod.setting < mod.number - 1)
        ++mod.setting;
}

template <typename Condition> void Lower(Modification& mod, Condition holds)
{
    while (holds(mod.SimpleValue()) && mod.setting > 0)
        --mod.setting;
}

void RaiseRideHeight(Modification& mod)
{
    Raise(mod, [](double value) { return value < kMinRearRideHeight; });
}

} // namespace

// A wheel or index of -1 asks for the full pass. Otherwise wheel 4 means the vehicle modifications
// and a lower number one wheel's, and only the gear and series rules touching that change run; the
// dampers are checked in every pair either way.
void VehicleSetup::ApplyConstraints(int32_t wheel, int32_t index)
{
    const bool full = wheel == -1 || index == -1;
    if (full)
    {
        for (int32_t gear = VM_GEAR_1; gear <= VM_GEAR_7; ++gear)
            KeepGearOrder(gear);
    }
    else if (wheel == 4 && index >= VM_GEAR_1 && index <= VM_GEAR_7)
        KeepGearOrder(index);

    LimitDampers(wheel, index);

    if (mRules == 1)
        ApplySeriesRules(full, wheel, index);
}

// Fits the gear between its neighbours: first below the next one if that is available, then above
// the previous one, which therefore wins when there is no room. With neighbours at 5 and 6, a gear
// at 9 drops to 5 and then goes to 6. In the full pass the next gear is handled afterwards and
// moves up in turn.
void VehicleSetup::KeepGearOrder(int32_t gear)
{
    Modification& mod = mVehicleMod[gear];
    if (gear < VM_GEAR_7)
    {
        const Modification& next = mVehicleMod[gear + 1];
        if (next.avail && mod.setting >= next.setting)
            mod.setting = std::max(next.setting - 1, 0);
    }
    // Ratio lists are sorted by descending ratio, so each gear sits above the one below it.
    if (gear > VM_GEAR_1)
    {
        const Modification& previous = mVehicleMod[gear - 1];
        if (mod.setting <= previous.setting)
            mod.setting = mod.Clamp(previous.setting + 1);
    }
}

void VehicleSetup::LimitDampers(int32_t wheel, int32_t index)
{
    if (mApplySlowToFastDampers)
    {
        auto follow = [this](const Modification& slow, Modification& fast)
        {
            // Positions are copied only between ranges of equal length, since the same position
            // would lie elsewhere in a longer one. A copy sets mChanged, so WriteFile saves the
            // setup even without force.
            if (slow.number == fast.number && slow.setting != fast.setting)
            {
                fast.setting = slow.setting;
                mCustom = true;
                mChanged = true;
            }
        };
        for (const DamperPair& pair : kVehicleDamperPairs)
            follow(mVehicleMod[pair.slow], mVehicleMod[pair.fast]);
        for (int32_t w = 0; w < W_MAX; ++w)
        {
            for (const DamperPair& pair : kWheelDamperPairs)
                follow(mWheelMod[w][pair.slow], mWheelMod[w][pair.fast]);
        }
        return;
    }
    for (const DamperPair& pair : kVehicleDamperPairs)
        LimitFastDamper(mVehicleMod[pair.slow], mVehicleMod[pair.fast], wheel == 4 && index == pair.slow);
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        for (const DamperPair& pair : kWheelDamperPairs)
            LimitFastDamper(mWheelMod[w][pair.slow], mWheelMod[w][pair.fast],
                            wheel == w && index == pair.slow);
    }
}

// Enforces fast <= 1.0001 * slow; the margin lets tiny rounding differences pass. After a change
// of the slow damper the fast one gives way until position 0, otherwise the slow one rises. With
// steps of 500, slow 4000 and fast 5000 end as 4000 and 4000 in the first case, 5000 and 5000 in
// the second.
void VehicleSetup::LimitFastDamper(Modification& slow, Modification& fast, bool slowJustChanged)
{
    while (fast.SimpleValue() > 1.0001 * slow.SimpleValue())
    {
        if (slowJustChanged && fast.setting > 0)
            --fast.setting;
        else if (slow.setting < slow.number - 1)
            ++slow.setting;
        else
            break;
    }
}

void VehicleSetup::ApplySeriesRules(bool full, int32_t wheel, int32_t index)
{
    const bool vehicleChange = wheel == 4;
    const bool rideHeightChange = wheel >= 0 && wheel < W_MAX && index == WM_RIDE_HEIGHT;
    double limit = 0.0;

    if (full || (vehicleChange && index == VM_REAR_WING))
    {
        Modification& wing = mVehicleMod[VM_REAR_WING];
        // The test includes the limit itself, so the wing ends above it if its range reaches that
        // far: with steps of 1 and a minimum of 5, a value of 5 moves on to 6. The maximum is
        // applied second and so prevails in a conflict.
        if (RaceNumber("MinRearSpoilerAngle", limit))
            Raise(wing, [limit](double value) { return value <= limit; });
        if (RaceNumber("MaxRearSpoilerAngle", limit))
            Lower(wing, [limit](double value) { return value >= limit; });
    }

    const bool rearSpringChange = (wheel == W_RL || wheel == W_RR) && index == WM_SPRING;
    if ((full || rearSpringChange) && RaceNumber("MinRearSpring", limit))
    {
        for (int32_t w = W_RL; w <= W_RR; ++w)
        {
            if (full || w == wheel)
                Raise(mWheelMod[w][WM_SPRING], [limit](double value) { return value <= limit; });
        }
    }

    if ((full || (vehicleChange && index == VM_CG_REAR)) && RaceNumber("MaxRearWeight", limit))
        Lower(mVehicleMod[VM_CG_REAR], [limit](double value) { return value >= limit; });

    if (full || (vehicleChange && index == VM_FUEL))
    {
        Modification& fuel = mVehicleMod[VM_FUEL];
        if (RaceNumber("MaxFuelCapacity", limit))
        {
            // The range itself is shortened, not just the position, so larger loads can no longer
            // be chosen. With base 1, step 1, 100 positions and a limit of 80, 79 positions remain
            // and the top value is 79.
            while (fuel.number > 1 && (fuel.number - 1) * fuel.step + fuel.base >= limit)
                --fuel.number;
            fuel.setting = fuel.Clamp(fuel.setting);
        }
        // Outside the test day a car under series rules always starts with a full tank.
        if (gGameState.mSession != GSESS_TESTDAY && fuel.number >= 1)
            fuel.setting = fuel.number - 1;
    }

    char trackType[64];
    const bool trackTypeGiven = RaceValue("Track Type", trackType);
    const bool roadCourse = trackTypeGiven && platform::EqualsNoCase(trackType, "Road Course");
    if ((full || rideHeightChange) && trackTypeGiven)
    {
        Modification& rearLeft = mWheelMod[W_RL][WM_RIDE_HEIGHT];
        Modification& rearRight = mWheelMod[W_RR][WM_RIDE_HEIGHT];
        // On other track types only the rear right must reach the minimum. On a road course one
        // rear wheel at the minimum is enough, so nothing moves unless both are below it; then the
        // changed rear wheel rises, or, if neither was changed, the higher one, with a tie going
        // to the right.
        if (!roadCourse)
            RaiseRideHeight(rearRight);
        else if (rearLeft.SimpleValue() < kMinRearRideHeight && rearRight.SimpleValue() < kMinRearRideHeight)
        {
            if (wheel == W_RL)
                RaiseRideHeight(rearLeft);
            else if (wheel == W_RR)
                RaiseRideHeight(rearRight);
            else
                RaiseRideHeight(rearLeft.SimpleValue() > rearRight.SimpleValue() ? rearLeft : rearRight);
        }
    }

    if ((full || (vehicleChange && (index == VM_FRONT_TIRE_COMPOUND || index == VM_REAR_TIRE_COMPOUND))) &&
        trackTypeGiven && !roadCourse)
    {
        mVehicleMod[VM_FRONT_TIRE_COMPOUND].setting = 0;
        mVehicleMod[VM_REAR_TIRE_COMPOUND].setting = 0;
    }

    if (full || rideHeightChange)
    {
        // The four ride heights stay in one plane: front-right follows the other three.
        const double target = mWheelMod[W_FL][WM_RIDE_HEIGHT].SimpleValue() -
                              mWheelMod[W_RL][WM_RIDE_HEIGHT].SimpleValue() +
                              mWheelMod[W_RR][WM_RIDE_HEIGHT].SimpleValue();
        Modification& frontRight = mWheelMod[W_FR][WM_RIDE_HEIGHT];
        int32_t best = 0;
        double bestDistance = 0.0;
        // Takes the position nearest the target, the lower one on a tie. Front-left 0.060,
        // rear-left 0.160 and rear-right 0.155 give a target of 0.055. This must follow the rear
        // minimum above, which may move two of its inputs, and it overrides a change made to
        // front-right itself.
        for (int32_t p = 0; p < frontRight.number; ++p)
        {
            const double distance = std::fabs(p * frontRight.step + frontRight.base - target);
            if (p == 0 || distance < bestDistance)
            {
                best = p;
                bestDistance = distance;
            }
        }
        frontRight.setting = best;
    }
}

} // namespace qorv
