// The garage's four basic sliders (downforce, balance, ride, gearing): each fraction 0..1
// moves many modifications at once about the vehicle's own default positions.
#include "app/vehicle/VehicleSetup.h"

#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qorv
{

// Turns the four slider fractions into positions of the single modifications. ApplyBalanceMode
// stores one fraction in mBasicValue and lets ApplyBasicSetup recompute what the four sliders
// control, so a hand-made change to one of those positions is overwritten. SetFraction places a
// modification between its first, default and last position. ApplyBasicGearing works on overall
// ratios instead, because a gear's ratio also depends on the final drive.
void Modification::SetFraction(double f)
{
    const double d = defaultSetting;
    // Two straight lines meet at the default: 0 gives position 0, 0.5 the default, 1 the last.
    // With 21 positions and default 5, 0.75 gives rint(7.5) + 5 = 13.
    const double position =
        f >= 0.5 ? std::rint((number - d - 1.0) * (2.0 * f - 1.0)) + d : std::rint(2.0 * f * d);
    // The aero fractions run from -0.25 to 1.25, so the position can lie outside the list before
    // Clamp.
    setting = Clamp(static_cast<int32_t>(position));
}

void VehicleSetup::ApplyBalanceMode(int32_t bm, float fract)
{
    DIALOG_ASSERT((bm >= 0) && (bm < BMOD_MAXIMUM));
    DIALOG_ASSERT((fract >= 0.0) && (fract <= 1.0));
    // bm indexes mBasicValue below; an unknown mode leaves the setup as it was.
    if (bm < 0 || bm >= BMOD_MAXIMUM)
        return;
    mCustom = false;
    mChanged = true;
    mBasicValue[bm] = fract;
    ApplyBasicSetup();
}

void VehicleSetup::ApplyBasicSetup()
{
    const double downforce = mBasicValue[BMOD_DOWNFORCE];
    const double balance = mBasicValue[BMOD_BALANCE];
    const double ride = mBasicValue[BMOD_RIDE];

    // Downforce 0.5 with balance 0.8 gives 0.65 here and 0.35 at the rear wing.
    const double frontAero = (balance - 0.5) * 0.5 + downforce;
    mVehicleMod[VM_FRONT_WING].SetFraction(frontAero);
    mVehicleMod[VM_LEFT_FENDER_FLARE].SetFraction(frontAero);
    mVehicleMod[VM_RIGHT_FENDER_FLARE].SetFraction(frontAero);
    mVehicleMod[VM_REAR_WING].SetFraction((0.5 - balance) * 0.5 + downforce);
    mVehicleMod[VM_REAR_BRAKE].SetFraction(balance);
    // The two anti-sway fractions add up to 0.5 + ride, so balance only moves the split between
    // the axles.
    mVehicleMod[VM_FRONT_ANTISWAY].SetFraction((1.0 - balance + ride) * 0.5);
    mVehicleMod[VM_REAR_ANTISWAY].SetFraction((ride + balance) * 0.5);
    for (Modification(&wheel)[WM_MAXIMUM] : mWheelMod)
    {
        for (int32_t type = WM_SPRING; type <= WM_FAST_REBOUND; ++type)
            wheel[type].SetFraction(ride);
    }
    ApplyBasicGearing();
}

// Scales the default overall ratios by one common factor, then picks the final drive and after it
// the gears. The settings of final, first and top gear hold scratch values until then.
void VehicleSetup::ApplyBasicGearing()
{
    Modification& final = mVehicleMod[VM_FINAL_DRIVE];
    Modification& first = mVehicleMod[VM_GEAR_1];
    const GearRatioTable& table = mGearTable;

    // The default positions give each gear its reference ratio.
    final.setting = final.defaultSetting;
    double reference[VM_GEAR_7 + 1] = {};
    int32_t highest = VM_GEAR_1;
    for (int32_t gear = VM_GEAR_1; gear <= VM_GEAR_7; ++gear)
    {
        Modification& mod = mVehicleMod[gear];
        mod.setting = mod.defaultSetting;
        reference[gear] = table.OverallRatio(mod.setting, final.setting);
        if (mod.avail)
            highest = gear;
    }
    DIALOG_ASSERT(Mod(VM_GEAR_1)->avail);
    Modification& top = mVehicleMod[highest];

    // The shortest and the longest gearing the ratio lists allow.
    final.setting = 0;
    first.setting = 0;
    DIALOG_ASSERT(reference[VM_GEAR_1] > 0.0 && "originalRatio[ VM_GEAR_1 ] > 0.0");
    // First gear at 15.0 against a reference of 12.0 gives 1.25; a zero reference falls back to 1.
    const double lowestMult =
        reference[VM_GEAR_1] > 0.0 ? table.OverallRatio(0, 0) / reference[VM_GEAR_1] : 1.0;
    DIALOG_ASSERT(lowestMult >= 1.0 && "lowestMult >= 1.0");
    final.setting = final.Clamp(final.number - 1);
    top.setting = top.Clamp(top.number - 1);
    DIALOG_ASSERT(reference[highest] > 0.0 && "originalRatio[ highestAvail ] > 0.0");
    const double highestMult =
        reference[highest] > 0.0 ? table.OverallRatio(top.setting, final.setting) / reference[highest] : 1.0;
    DIALOG_ASSERT(highestMult <= 1.0 && "highestMult <= 1.0");

    const double g = mBasicValue[BMOD_GEARING];
    // Runs from lowestMult at 0 through 1 at 0.5 to highestMult at 1: with limits 1.25 and 0.75, a
    // slider at 0.25 gives 1.125.
    const double mult =
        g >= 0.5 ? (2.0 * g - 1.0) * highestMult + (2.0 - 2.0 * g) : 2.0 * g + (1.0 - 2.0 * g) * lowestMult;
    double target[VM_GEAR_7 + 1] = {};
    for (int32_t gear = VM_GEAR_1; gear <= VM_GEAR_7; ++gear)
        target[gear] = mult * reference[gear];

    // The final drive that lets gear 1 reach its target and keeps the top gear within its
    // own; the default one first, and the nearest to it on equal misses.
    DIALOG_ASSERT(Mod(VM_GEAR_1)->setting == 0);
    DIALOG_ASSERT(Mod(highest)->setting == (Mod(highest)->number - 1));
    // Reads first and top at the extreme positions set above, so both must stay there until the
    // search ends. Meeting both limits gives exactly 0, which makes the equality test below
    // meaningful.
    const auto finalMiss = [&](int32_t f)
    {
        const double shortfall = target[VM_GEAR_1] - table.OverallRatio(first.setting, f);
        const double excess = table.OverallRatio(top.setting, f) - target[highest];
        return std::max({0.0, shortfall, excess});
    };
    int32_t bestFinal = final.defaultSetting;
    double bestMiss = finalMiss(bestFinal);
    for (int32_t f = 0; f < final.number; ++f)
    {
        const double miss = finalMiss(f);
        if (miss < bestMiss || (miss == bestMiss && std::abs(f - final.defaultSetting) <
                                                        std::abs(bestFinal - final.defaultSetting)))
        {
            bestFinal = f;
            bestMiss = miss;
        }
    }
    final.setting = final.Clamp(bestFinal);

    // Each gear takes the position nearest its target, above the gear before it.
    for (int32_t gear = VM_GEAR_1; gear <= VM_GEAR_7; ++gear)
    {
        Modification& mod = mVehicleMod[gear];
        int32_t best = 0;
        double bestDistance = std::fabs(table.OverallRatio(0, final.setting) - target[gear]);
        for (int32_t p = 1; p < mod.number; ++p)
        {
            const double distance = std::fabs(table.OverallRatio(p, final.setting) - target[gear]);
            if (distance < bestDistance)
            {
                best = p;
                bestDistance = distance;
            }
        }
        if (gear > VM_GEAR_1)
        {
            // Gears are placed in rising order, so the previous one is settled. If both want
            // position 12, this one takes 13, but never goes past its last position.
            const int32_t previous = mVehicleMod[gear - 1].setting;
            if (previous >= best)
                best = std::min(previous + 1, mod.number - 1);
        }
        mod.setting = mod.Clamp(best);
    }
}

} // namespace qorv
