// The garage's texts of a setup: every modification as a short text in the player's unit
// system, and the readings of the last drive (temperatures, pressures, brake wear).
#include "app/core/Dictionary.h"
#include "app/player/PlayerFile.h"
#include "app/vehicle/TireManager.h"
#include "app/vehicle/VehicleSetup.h"
#include "engine/util/PhysicalConstants.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"

#include <cmath>
#include <cstdio>

namespace qorv
{

namespace
{

// Turns stored positions and measured values into display text. SetUnitTexts builds the unit names
// in mUnitText, which the other formatters read, so it has to run first and again after a change
// of mUnitSystem. FormatVehicleMod and FormatWheelMod write into the text of the modification
// itself and share helpers for lengths, springs, dampers and fuel, while the readings of the last
// drive go into a buffer of the caller. Some texts depend on a second modification, such as final
// drive, wedge or number of pit stops, and go stale when only that one changes.
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kKpaToPsi = 0.14503773773870307;
constexpr double kCmToInch = 0.39370078740157477;
constexpr double kNmmToLbsIn = 5.710147155067049;
// A thousandth of the spring factor, because damper values are per metre while spring rates are
// first brought to millimetres.
constexpr double kDamperToLbsInS = 0.00571014715506705;
constexpr double kLitreToGallon = 0.26417203728418465;

// Indexes both mUnitText and the inner lists of kUnitPieces, so the order must be the same in all
// three.
enum UnitText : int32_t
{
    UNIT_PRESSURE = 0,
    UNIT_LENGTH = 1,
    UNIT_ANGLE = 2,
    UNIT_SPRING = 3,
    UNIT_DAMPER = 4,
    UNIT_VOLUME = 5,
};

// The pieces of each unit text, metric then imperial; null ends a list.
constexpr const char* kUnitPieces[2][VehicleSetup::kUnitTexts][3] = {
    {{"kPa"}, {"cm"}, {"deg"}, {"N", "mm"}, {"N", "m", "s"}, {"L"}},
    {{"psi"}, {"in"}, {"deg"}, {"lbs", "in"}, {"lbs", "in", "s"}, {"gal"}},
};

int32_t Round(double value)
{
    // lround takes halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
    return static_cast<int32_t>(std::lround(value));
}

// text through the dictionary, kept in out (the dictionary's buffer is reused per call).
void Translated(char* out, size_t size, const char* text)
{
    CopyOut(out, size, gDictionary.Translate(text));
}

bool Imperial(int32_t unitSystem)
{
    // Only 1 means imperial; other values show metric units.
    return unitSystem == 1;
}

double Celsius(float kelvin)
{
    return kelvin - 273.16;
}

double Fahrenheit(double celsius)
{
    // Both scales meet at -40, which allows a single factor: 100 gives 140 * 1.8 - 40 = 212.
    return (celsius + 40.0) * 1.8 - 40.0;
}

} // namespace

// Builds each unit from up to three pieces joined by slashes, such as N/mm. Pieces are translated
// singly, so the dictionary needs the parts and not the combinations.
void VehicleSetup::SetUnitTexts(bool translate)
{
    const int32_t system = Imperial(mUnitSystem) ? 1 : 0;
    for (int32_t u = 0; u < kUnitTexts; ++u)
    {
        char pieces[3][kUnitTextSize] = {};
        int32_t count = 0;
        for (const char* piece : kUnitPieces[system][u])
        {
            // Pieces not given in the table are null through aggregate initialisation, which ends
            // the shorter lists.
            if (piece == nullptr)
                break;
            if (translate)
                Translated(pieces[count], kUnitTextSize, piece);
            else
                CopyOut(pieces[count], kUnitTextSize, piece);
            ++count;
        }
        if (count == 1)
            FormatOut(mUnitText[u], kUnitTextSize, "%s", pieces[0]);
        else if (count == 2)
            FormatOut(mUnitText[u], kUnitTextSize, "%s/%s", pieces[0], pieces[1]);
        else
            FormatOut(mUnitText[u], kUnitTextSize, "%s/%s/%s", pieces[0], pieces[1], pieces[2]);
    }
}

// Shows a length stored in metres as centimetres or inches. The offset is a share of the height
// change made by the wedge; 0 leaves the wedge out.
void VehicleSetup::FormatLength(char* out, size_t size, const Modification& mod, double offset) const
{
    double a = mod.SimpleValue();
    // Two turns of wedge at 0.001 m per turn move a height by 0.001 m for an offset of 0.5, so 6.0
    // cm is shown as 6.1 cm.
    if (offset != 0.0)
        a += offset * (mVehicleMod[VM_WEDGE].SimpleValue() * mWedgePushrod);
    if (Imperial(mUnitSystem))
        FormatOut(out, size, "%.3f %s", a * 100.0 * kCmToInch, mUnitText[UNIT_LENGTH]);
    else
        FormatOut(out, size, "%.1f %s", a * 100.0, mUnitText[UNIT_LENGTH]);
}

// Rates are stored per metre and shown per millimetre or inch: 150000 gives 150 N/mm or 857
// lbs/in. With zeroAllowed, position 0 stands for no spring at all and shows 0 whatever value it
// holds.
void VehicleSetup::FormatSpringRate(char* out, size_t size, const Modification& mod, bool zeroAllowed) const
{
    double x = (zeroAllowed && mod.setting == 0) ? 0.0 : mod.SimpleValue() * 0.001;
    if (Imperial(mUnitSystem))
        x *= kNmmToLbsIn;
    FormatOut(out, size, "%d %s", Round(x), mUnitText[UNIT_SPRING]);
}

void VehicleSetup::FormatDamper(char* out, size_t size, const Modification& mod) const
{
    // The player's damper option comes before the unit system: at 0 the bare position is shown,
    // counted from 1.
    if (gPlrFile.GAMEOPT_damper_units.Get() == 0)
        FormatOut(out, size, "%d", mod.setting + 1);
    else if (Imperial(mUnitSystem))
        FormatOut(out, size, "%.1f %s", mod.SimpleValue() * kDamperToLbsInS, mUnitText[UNIT_DAMPER]);
    else
        FormatOut(out, size, "%d %s", Round(mod.SimpleValue()), mUnitText[UNIT_DAMPER]);
}

// Fuel amount followed by the laps it lasts in brackets. A lap rate of 0 means that no estimate
// exists and shows "N/A" there.
void VehicleSetup::FormatFuel(char* out, size_t size, double litres) const
{
    char word[Modification::kTextSize] = {};
    char laps[Modification::kTextSize] = {};
    if (mLapsPerLitre != 0.0)
    {
        // Cut and not rounded, so that only full laps are promised: 50 litres at 0.33 laps per
        // litre give 16.5 and show 16.
        const int32_t n = static_cast<int32_t>(litres * mLapsPerLitre);
        // The singular is for exactly one lap; 0 takes the plural.
        if (n == 1)
        {
            Translated(word, sizeof(word), "lap");
            FormatOut(laps, sizeof(laps), "(1 %s)", word);
        }
        else
        {
            Translated(word, sizeof(word), "laps");
            FormatOut(laps, sizeof(laps), "(%d %s)", n, word);
        }
    }
    else
    {
        Translated(word, sizeof(word), "N/A");
        FormatOut(laps, sizeof(laps), "(%s)", word);
    }
    if (Imperial(mUnitSystem))
        FormatOut(out, size, "%4.1f %s %s", litres * kLitreToGallon, mUnitText[UNIT_VOLUME], laps);
    else
        FormatOut(out, size, "%d %s %s", Round(litres), mUnitText[UNIT_VOLUME], laps);
}

// Writes the text of one wheel modification. The lookup through WheelMod comes first, and a null
// result returns before w and type are used as indexes.
void VehicleSetup::FormatWheelMod(int32_t w, int32_t type)
{
    const Modification* found = WheelMod(w, type);
    if (found == nullptr)
        return;
    const Modification& mod = *found;
    char* out = mWheelMod[w][type].text;
    const size_t size = Modification::kTextSize;
    switch (type)
    {
    case WM_CAMBER:
        // Angles are stored in radians: -0.0524 shows as -3.0.
        FormatOut(out, size, "%.1f %s", mod.SimpleValue() * kRadToDeg, mUnitText[UNIT_ANGLE]);
        break;
    case WM_PRESSURE:
        if (Imperial(mUnitSystem))
            FormatOut(out, size, "%.1f %s", mod.SimpleValue() * kKpaToPsi, mUnitText[UNIT_PRESSURE]);
        else
            FormatOut(out, size, "%d %s", Round(mod.SimpleValue()), mUnitText[UNIT_PRESSURE]);
        break;
    case WM_RIDE_HEIGHT:
        // The wedge lowers the front right and raises the rear left.
        FormatLength(out, size, mod, w == W_FR ? -0.5 : (w == W_RL ? 0.5 : 0.0));
        break;
    case WM_PACKER:
    case WM_BRAKE_DISC:
        FormatLength(out, size, mod, 0.0);
        break;
    case WM_SPRING:
        FormatSpringRate(out, size, mod, false);
        break;
    case WM_SLOW_BUMP:
    case WM_FAST_BUMP:
    case WM_SLOW_REBOUND:
    case WM_FAST_REBOUND:
        FormatDamper(out, size, mod);
        break;
    case WM_BRAKE_PAD:
        FormatOut(out, size, "%d", mod.setting + 1);
        break;
    default:
        DIALOG_ASSERT(!"Unexpected wheel modification type");
        break;
    }
}

// Writes the text of one vehicle modification. Pit stops and gears are ranges of indexes and are
// dealt with before the switch, so its default sees neither.
void VehicleSetup::FormatVehicleMod(int32_t index)
{
    if (Mod(index) == nullptr)
        return;
    Modification& mod = mVehicleMod[index];
    char* out = mod.text;
    const size_t size = Modification::kTextSize;
    const double value = mod.SimpleValue();
    const bool imperial = Imperial(mUnitSystem);
    char word[Modification::kTextSize] = {};

    if (index >= VM_PITSTOP_1 && index <= VM_PITSTOP_8)
    {
        // The distance from VM_NUM_PITSTOPS is the number of the stop, which needs the stops to
        // follow it directly in the enumeration. With two stops planned, the third compares 2 >= 3
        // and shows "N/A".
        if (mVehicleMod[VM_NUM_PITSTOPS].setting >= index - VM_NUM_PITSTOPS)
            FormatFuel(out, size, value);
        else
            CopyOut(out, size, gDictionary.Translate("N/A"));
        return;
    }
    if (index >= VM_GEAR_REVERSE && index <= VM_GEAR_7)
    {
        if (!mod.avail)
        {
            CopyOut(out, size, gDictionary.Translate("N/A"));
            return;
        }
        const int32_t left = mGearTable.GearLeft(mod.setting);
        const int32_t right = mGearTable.GearRight(mod.setting);
        // Includes the current final drive, so the gear texts need a refresh after each change of
        // it.
        const double overall = mGearTable.OverallRatio(mod.setting, mVehicleMod[VM_FINAL_DRIVE].setting);
        // Bit 4 shows the gear as its pair of numbers, otherwise as their quotient: 13 and 35 give
        // 13/35 or 2.69. The final drive below follows the same bit.
        if ((mGarageDisplayFlags & 4) != 0)
            FormatOut(out, size, "%2d/%2d (%.3f)", left, right, overall);
        else
            FormatOut(out, size, "%.2f (%.2f)", left > 0 ? static_cast<double>(right) / left : 0.0, overall);
        return;
    }

    switch (index)
    {
    case VM_FRONT_TIRE_COMPOUND:
    case VM_REAR_TIRE_COMPOUND:
    {
        // The name comes from the setup's own mTireBrandName, whereas the performance figures look
        // up the brand of gVehicleDefs.
        TireBrand* brand = nullptr;
        for (int32_t b = 0; b < gTireMan.NumBrands() && brand == nullptr; ++b)
        {
            if (StrIEqual(gTireMan.GetBrand(b)->GetName(), mTireBrandName))
                brand = gTireMan.GetBrand(b);
        }
        // The null test must stay first, as the later parts use brand.
        const bool known = brand != nullptr && mod.setting >= 0 && mod.setting < brand->NumCompounds();
        CopyOut(out, size,
                gDictionary.Translate(known ? brand->GetCompound(mod.setting)->name.c_str() : "Unknown"));
        break;
    }
    case VM_CG_RIGHT:
    case VM_CG_REAR:
    case VM_REAR_BRAKE:
        // The stored share is the second number: 0.535 shows as 46.5:53.5.
        FormatOut(out, size, "%4.1f:%4.1f", 100.0 - value * 100.0, value * 100.0);
        break;
    case VM_WEDGE:
        Translated(word, sizeof(word), "turns");
        FormatOut(out, size, "%.2f %s", value, word);
        break;
    case VM_FUEL:
        FormatFuel(out, size, value);
        break;
    case VM_FRONT_ANTISWAY:
    case VM_REAR_ANTISWAY:
        // The same modification is either a spring rate or a length, depending on the car. In both
        // cases position 0 shows as zero if the car may run without a bar.
        if (mSpringBasedAntiSway)
        {
            FormatSpringRate(out, size, mod, mAllowNoAntiSway);
        }
        else
        {
            const double c = (mAllowNoAntiSway && mod.setting == 0) ? 0.0 : value * 100.0;
            if (imperial)
                FormatOut(out, size, "%.3f %s", c * kCmToInch, mUnitText[UNIT_LENGTH]);
            else
                FormatOut(out, size, "%.2f %s", c, mUnitText[UNIT_LENGTH]);
        }
        break;
    case VM_FRONT_TOEIN:
    case VM_REAR_TOEIN:
        // Toe-in gets two decimals, while caster and steering lock below get one.
        FormatOut(out, size, "%.2f %s", value * kRadToDeg, mUnitText[UNIT_ANGLE]);
        break;
    case VM_LEFT_FENDER_FLARE:
    case VM_RIGHT_FENDER_FLARE:
        if (imperial)
            FormatOut(out, size, "%.2f %s", value * 100.0 * kCmToInch, mUnitText[UNIT_LENGTH]);
        else
            FormatOut(out, size, "%.1f %s", value * 100.0, mUnitText[UNIT_LENGTH]);
        break;
    case VM_LEFT_CASTER:
    case VM_RIGHT_CASTER:
    case VM_STEER_LOCK:
        FormatOut(out, size, "%.1f %s", value * kRadToDeg, mUnitText[UNIT_ANGLE]);
        break;
    case VM_LEFT_TRACKBAR:
    case VM_RIGHT_TRACKBAR:
    case VM_FRONT3RD_PACKER:
    case VM_REAR3RD_PACKER:
        FormatLength(out, size, mod, 0.0);
        break;
    case VM_FRONT3RD_SPRING:
    case VM_REAR3RD_SPRING:
        FormatSpringRate(out, size, mod, false);
        break;
    case VM_FRONT3RD_SLOW_BUMP:
    case VM_FRONT3RD_FAST_BUMP:
    case VM_FRONT3RD_SLOW_REBOUND:
    case VM_FRONT3RD_FAST_REBOUND:
    case VM_REAR3RD_SLOW_BUMP:
    case VM_REAR3RD_FAST_BUMP:
    case VM_REAR3RD_SLOW_REBOUND:
    case VM_REAR3RD_FAST_REBOUND:
        FormatDamper(out, size, mod);
        break;
    case VM_FRONT_WING:
    case VM_BRAKE_DUCT:
    case VM_DIFF_PRELOAD:
    case VM_ENGINE_MAP:
        // Positions count from 0 inside and from 1 on screen.
        FormatOut(out, size, "%d", mod.setting + 1);
        break;
    case VM_REAR_WING:
        // With bit 1 clear the value is shown as degrees without conversion, unlike the other
        // angles, which are in radians.
        if ((mGarageDisplayFlags & 1) == 0)
            FormatOut(out, size, "%d %s", Round(value), mUnitText[UNIT_ANGLE]);
        else
            FormatOut(out, size, "%d", mod.setting + 1);
        break;
    case VM_RADIATOR:
        // Bit 2 selects the bare position; otherwise the share left over is shown, so a value of
        // 30 reads 70%.
        if ((mGarageDisplayFlags & 2) != 0)
            FormatOut(out, size, "%d", mod.setting + 1);
        else
            FormatOut(out, size, "%d%%", Round(100.0 - value));
        break;
    case VM_BRAKE_PRESSURE:
    case VM_HANDBRAKE_PRESS:
    case VM_DIFF_PUMP:
    case VM_DIFF_POWER:
    case VM_DIFF_COAST:
        // Stored as fractions: 0.65 reads 65%.
        FormatOut(out, size, "%d%%", Round(value * 100.0));
        break;
    case VM_REV_LIMIT:
        if (mRevLimitAvailable)
        {
            const double rpmValue = value * kRadPerSecToRpm;
            const int32_t rpm = Round(rpmValue);
            DIALOG_ASSERT(rpm == static_cast<int32_t>(rpmValue + 0.5));
            // The padding keeps zeros after the thousands: 18050 splits into 18 and 50 and still
            // reads 18050.
            FormatOut(out, size, "%d%03d", rpm / 1000, rpm % 1000);
        }
        else
        {
            CopyOut(out, size, gDictionary.Translate("N/A"));
        }
        break;
    case VM_ENGINE_BRAKING_MAP:
    case VM_NUM_PITSTOPS:
        // Shown without adding 1, as 0 is a real choice here: no pit stops reads 0.
        FormatOut(out, size, "%d", mod.setting);
        break;
    case VM_FINAL_DRIVE:
    {
        const int32_t f = mod.setting;
        if ((mGarageDisplayFlags & 4) != 0)
        {
            Translated(word, sizeof(word), "bevel");
            // The bevel pair is a fixed part of the gear table and does not change with the
            // position.
            FormatOut(out, size, "%2d/%2d (%s %2d/%2d)", mGearTable.FinalLeft(f), mGearTable.FinalRight(f),
                      word, mGearTable.bevel.left, mGearTable.bevel.right);
        }
        else
        {
            FormatOut(out, size, "%.2f:1", GetFinalDriveRatio());
        }
        break;
    }
    default:
        DIALOG_ASSERT(!"Unexpected vehicle modification type");
        break;
    }
}

void VehicleSetup::FormatTemperature(char* out, size_t size, float kelvin) const
{
    const double c = Celsius(kelvin);
    if (Imperial(mUnitSystem))
        FormatOut(out, size, "%d %s", Round(Fahrenheit(c)), "F.");
    else
        FormatOut(out, size, "%d %s", Round(c), "C.");
}

// Unit alone, with a leading blank so that it can be put straight behind a number. The unit is
// translated here.
void VehicleSetup::TemperatureUnitText(char* out, size_t size) const
{
    FormatOut(out, size, " %s", gDictionary.Translate(Imperial(mUnitSystem) ? "F." : "C."));
}

// One zone gives the bare number; a zone outside the range, such as -1, gives three zones and the
// unit. A bad wheel leaves out untouched.
void VehicleSetup::FormatTireTemps(char* out, size_t size, int32_t w, int32_t zone) const
{
    DIALOG_ASSERT((w >= 0) && (w < W_MAX));
    if (w < 0 || w >= W_MAX)
        return;
    int32_t shown[ST_MAXIMUM] = {};
    for (int32_t s = 0; s < ST_MAXIMUM; ++s)
    {
        const double c = Celsius(mTireSurfaceTemp[w][s]);
        shown[s] = Round(Imperial(mUnitSystem) ? Fahrenheit(c) : c);
    }
    if (zone >= 0 && zone < ST_MAXIMUM)
        FormatOut(out, size, "%3d", shown[zone]);
    else
        FormatOut(out, size, "%3d/%3d/%3d %s", shown[0], shown[1], shown[2],
                  Imperial(mUnitSystem) ? "F." : "C.");
}

// The pressure measured in the last drive, in the same units and decimals as the pressure setting,
// so that the two can be compared. A bad wheel leaves out untouched.
void VehicleSetup::FormatTirePressure(char* out, size_t size, int32_t w) const
{
    DIALOG_ASSERT((w >= 0) && (w < W_MAX));
    if (w < 0 || w >= W_MAX)
        return;
    if (Imperial(mUnitSystem))
        FormatOut(out, size, "%.1f %s", mTirePressure[w] * kKpaToPsi, mUnitText[UNIT_PRESSURE]);
    else
        FormatOut(out, size, "%d %s", Round(mTirePressure[w]), mUnitText[UNIT_PRESSURE]);
}

void VehicleSetup::FormatBrakeWear(char* out, size_t size, int32_t w) const
{
    DIALOG_ASSERT((w >= 0) && (w < W_MAX));
    if (w < 0 || w >= W_MAX)
        return;
    // Wear is stored in metres: 0.0021 shows as 0.21 cm or 0.083 in.
    const double c = mBrakeWear[w] * 100.0;
    if (Imperial(mUnitSystem))
        FormatOut(out, size, "%.3f %s", c * kCmToInch, mUnitText[UNIT_LENGTH]);
    else
        FormatOut(out, size, "%.2f %s", c, mUnitText[UNIT_LENGTH]);
}

} // namespace qorv
