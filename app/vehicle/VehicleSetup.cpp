/*
 * Keeps a car's setup as numbered positions within ranges and turns gear positions into ratios.
 * Ranges and positions are read from text, either a line at a time by ReadRange or through the
 * callbacks of BindModKeywords, under the same count and clamp rules. A range has to be in place
 * before its position, because clamping uses the number of positions. The two index setters clamp,
 * mirror to the other side when the setup is symmetric, apply the constraints and then raise
 * mChanged and mCustom, which record that the setup differs.
 */
#include "app/vehicle/VehicleSetup.h"

#include "engine/util/FileLine.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"
#include "framework/KeywordParser.h"

#include <memory>

namespace qorv
{

VehicleSetup gSetupModel;
GAME_GLOBAL(gSetupModel);

namespace
{

// Indexed by the VM_ values, so the order must follow that enumeration. A missing entry would
// still compile and leave a null pointer at the end.
constexpr const char* kVehicleModKeywords[VM_MAXIMUM] = {
    "FrontTireCompoundSetting",
    "RearTireCompoundSetting",
    "CGRightSetting",
    "CGRearSetting",
    "WedgeSetting",
    "FuelSetting",
    "FrontAntiSwaySetting",
    "RearAntiSwaySetting",
    "FrontToeInSetting",
    "RearToeInSetting",
    "LeftFenderFlareSetting",
    "RightFenderFlareSetting",
    "LeftCasterSetting",
    "RightCasterSetting",
    "LeftTrackBarSetting",
    "RightTrackBarSetting",
    "Front3rdPackerSetting",
    "Front3rdSpringSetting",
    "Front3rdSlowBumpSetting",
    "Front3rdFastBumpSetting",
    "Front3rdSlowReboundSetting",
    "Front3rdFastReboundSetting",
    "Rear3rdPackerSetting",
    "Rear3rdSpringSetting",
    "Rear3rdSlowBumpSetting",
    "Rear3rdFastBumpSetting",
    "Rear3rdSlowReboundSetting",
    "Rear3rdFastReboundSetting",
    "FWSetting",
    "RWSetting",
    "RadiatorSetting",
    "BrakeDuctSetting",
    "RearBrakeSetting",
    "BrakePressureSetting",
    "HandbrakePressSetting",
    "SteerLockSetting",
    "DiffPumpSetting",
    "DiffPowerSetting",
    "DiffCoastSetting",
    "DiffPreloadSetting",
    "RevLimitSetting",
    "EngineMapSetting",
    "EngineBrakingMapSetting",
    "FinalDriveSetting",
    "ReverseSetting",
    "Gear1Setting",
    "Gear2Setting",
    "Gear3Setting",
    "Gear4Setting",
    "Gear5Setting",
    "Gear6Setting",
    "Gear7Setting",
    "NumPitstopsSetting",
    "Pitstop1Setting",
    "Pitstop2Setting",
    "Pitstop3Setting",
    "Pitstop4Setting",
    "Pitstop5Setting",
    "Pitstop6Setting",
    "Pitstop7Setting",
    "Pitstop8Setting",
};

// Indexed by the WM_ values in their order. The keywords name no wheel, so a reader has to know
// from elsewhere which wheel a line belongs to.
constexpr const char* kWheelModKeywords[WM_MAXIMUM] = {
    "CamberSetting",      "PressureSetting",  "RideHeightSetting", "PackerSetting",
    "SpringSetting",      "SlowBumpSetting",  "FastBumpSetting",   "SlowReboundSetting",
    "FastReboundSetting", "BrakeDiscSetting", "BrakePadSetting",
};

bool ValidWheel(int32_t wheel)
{
    return wheel >= 0 && wheel < W_MAX;
}

// Twin of each wheel on the other side of the car.
int32_t TwinWheel(int32_t wheel)
{
    // The entries rely on the wheels being numbered front left, front right, rear left, rear
    // right. The index is not checked here, so callers must validate it first.
    constexpr int32_t kTwins[W_MAX] = {W_FR, W_FL, W_RR, W_RL};
    return kTwins[wheel];
}

// Takes base, step and count from a keyword and writes them to the modification, which it holds by
// reference and which must outlive the parser's use of it. The current setting is not clamped
// again to the new count.
class RangeCallback : public KeywordParser::Callback_Double
{
public:
    RangeCallback(Modification& mod, double factor) : mMod(mod), mFactor(factor) {}
    int32_t argumentCount() override { return 3; }
    int32_t call(double base, double step, double count, double) override
    {
        mMod.base = base * mFactor;
        mMod.step = step * mFactor;
        mMod.number = TruncateCount(count);
        return 0;
    }

    // The test is written as a negation so that a NaN fails it too, and the upper bound keeps the
    // cast within what an int32_t can hold. A count of 20.9 gives 20, and 0.5 gives 0.
    static int32_t TruncateCount(double count)
    {
        // A count beyond any range, or no number at all, gives no positions.
        if (!(count > 0.0) || count >= 2147483647.0)
            return 0;
        return static_cast<int32_t>(count);
    }

private:
    Modification& mMod;
    double mFactor;
};

// Clamps against the count known when the keyword is met: a setting read ahead of its range is
// held to the old range, and to 0 if there was none.
class SettingCallback : public KeywordParser::Callback_Long
{
public:
    explicit SettingCallback(Modification& mod) : mMod(mod) {}
    int32_t argumentCount() override { return 1; }
    int32_t call(int32_t position, int32_t, int32_t, int32_t) override
    {
        mMod.setting = mMod.Clamp(position);
        return 0;
    }

private:
    Modification& mMod;
};

} // namespace

// With 10 positions, 12 becomes 9 and -3 becomes 0. A modification without positions gives 0.
int32_t Modification::Clamp(int32_t position) const
{
    if (number <= 0 || position <= 0)
        return 0;
    return position >= number ? number - 1 : position;
}

// Either name may be null to leave that part out, and what the line does not hold stays as it was.
// The range is read first so that the position is clamped to the new count. The factor scales base
// and step, not the count.
void Modification::ReadRange(FileLine& line, const char* rangeName, const char* settingName, double factor)
{
    double values[3] = {};
    if (rangeName != nullptr && line.ReadDoubles(rangeName, &values[0], &values[1], &values[2]))
    {
        base = values[0] * factor;
        step = values[1] * factor;
        number = RangeCallback::TruncateCount(values[2]);
    }
    int32_t position = 0;
    if (settingName != nullptr && line.ReadLongs(settingName, &position))
        setting = Clamp(position);
}

// The parser takes ownership of the callbacks, but they only refer to the modification, so it must
// stay alive and in place while the parser is used.
void BindModKeywords(KeywordParser& parser, Modification& mod, const char* rangeName, const char* settingName,
                     double factor)
{
    if (rangeName != nullptr)
        parser.addDoubleCallback(rangeName, std::make_unique<RangeCallback>(mod, factor));
    if (settingName != nullptr)
        parser.addLongCallback(settingName, std::make_unique<SettingCallback>(mod));
}

// A gear outside the table gives 0, as the three lookups below do for their own indexes; the ratio
// code takes a left value of 0 as no ratio.
int32_t GearRatioTable::GearLeft(int32_t g) const
{
    return g >= 0 && g < NumGears() ? mGear[g].left : 0;
}

int32_t GearRatioTable::GearRight(int32_t g) const
{
    return g >= 0 && g < NumGears() ? mGear[g].right : 0;
}

int32_t GearRatioTable::FinalLeft(int32_t f) const
{
    return f >= 0 && f < NumFinal() ? mFinal[f].left : 0;
}

int32_t GearRatioTable::FinalRight(int32_t f) const
{
    return f >= 0 && f < NumFinal() ? mFinal[f].right : 0;
}

// Multiplies right over left of the gear, final and bevel pairs: 10/30, 10/40 and 20/20 give 3 * 4
// * 1 = 12. The casts keep the products out of integer arithmetic, where they could overflow and
// the division would truncate. A bad index or a left value of 0 or less gives 0.
double GearRatioTable::OverallRatio(int32_t g, int32_t f) const
{
    if (g < 0 || g >= NumGears() || f < 0 || f >= NumFinal())
        return 0.0;
    const GearPair& gear = mGear[g];
    const GearPair& final = mFinal[f];
    if (gear.left <= 0 || final.left <= 0 || bevel.left <= 0)
        return 0.0;
    return (static_cast<double>(gear.right) * final.right * bevel.right) /
           (static_cast<double>(gear.left) * final.left * bevel.left);
}

VehicleSetup::VehicleSetup()
{
    SetUnitTexts(false);
}

// Shares the range check of the const overload; casting const away is sound because this object is
// not const.
Modification* VehicleSetup::Mod(int32_t index)
{
    return const_cast<Modification*>(static_cast<const VehicleSetup*>(this)->Mod(index));
}

const Modification* VehicleSetup::Mod(int32_t index) const
{
    DIALOG_ASSERT((index >= 0) && (index < VM_MAXIMUM));
    // The check is repeated after the assertion so that a run that goes on past it gets a null
    // pointer and not an address outside the array.
    if (index < 0 || index >= VM_MAXIMUM)
        return nullptr;
    return &mVehicleMod[index];
}

Modification* VehicleSetup::WheelMod(int32_t wheel, int32_t type)
{
    return const_cast<Modification*>(static_cast<const VehicleSetup*>(this)->WheelMod(wheel, type));
}

const Modification* VehicleSetup::WheelMod(int32_t w, int32_t type) const
{
    DIALOG_ASSERT((w >= 0) && (w < W_MAX));
    DIALOG_ASSERT((type >= 0) && (type < WM_MAXIMUM));
    if (!ValidWheel(w) || type < 0 || type >= WM_MAXIMUM)
        return nullptr;
    return &mWheelMod[w][type];
}

// The old position is compared only after the constraints have run, so a change they undo raises
// no flag. An index out of range changes nothing.
void VehicleSetup::SetSettingIndex(int32_t index, int32_t position)
{
    Modification* mod = Mod(index);
    if (mod == nullptr)
        return;
    const int32_t old = mod->setting;
    mod->setting = mod->Clamp(position);
    if (mSymmetric && (index == VM_LEFT_CASTER || index == VM_RIGHT_CASTER))
    {
        Modification& twin = mVehicleMod[index == VM_LEFT_CASTER ? VM_RIGHT_CASTER : VM_LEFT_CASTER];
        // The requested position is clamped to the twin's own range, which may have a different
        // count.
        twin.setting = twin.Clamp(position);
    }
    // 4 lies past the four wheel indexes, which tells this call from those SetWheelSettingIndex
    // makes for a wheel.
    ApplyConstraints(4, index);
    if (mod->setting != old)
    {
        mChanged = true;
        // Tyre compounds, fuel and the pit stop entries mark the setup changed but not custom. The
        // last comparison relies on the pit stop entries closing the enumeration.
        const bool planOnly = index == VM_FRONT_TIRE_COMPOUND || index == VM_REAR_TIRE_COMPOUND ||
                              index == VM_FUEL || index >= VM_NUM_PITSTOPS;
        if (!planOnly)
            mCustom = true;
    }
}

void VehicleSetup::SetWheelSettingIndex(int32_t w, int32_t type, int32_t position)
{
    DIALOG_ASSERT((w >= 0) && (w < W_MAX));
    DIALOG_ASSERT((type >= 0) && (type < WM_MAXIMUM));
    if (!ValidWheel(w) || type < 0 || type >= WM_MAXIMUM)
        return;
    Modification* mod = &mWheelMod[w][type];
    const int32_t old = mod->setting;
    mod->setting = mod->Clamp(position);
    if (mSymmetric)
    {
        // Run before mirroring so that the twin copies a position the constraints have already
        // accepted; the call further down runs them again with the twin in its new place.
        ApplyConstraints(w, type);
        Modification& twin = mWheelMod[TwinWheel(w)][type];
        // A position number is only carried over between ranges of equal count: with 20 positions
        // on one side and 15 on the other, the twin stays where it is.
        if (twin.number == mod->number && twin.setting != mod->setting)
        {
            twin.setting = mod->setting;
            mCustom = true;
            mChanged = true;
        }
    }
    ApplyConstraints(w, type);
    if (mod->setting != old)
    {
        mCustom = true;
        mChanged = true;
    }
}

// Positions return to their defaults without clamping or constraints. mChanged is raised even if
// nothing moved, and mCustom is left as it is.
void VehicleSetup::ResetToDefaults()
{
    for (auto& wheel : mWheelMod)
    {
        for (Modification& mod : wheel)
            mod.setting = mod.defaultSetting;
    }
    for (Modification& mod : mVehicleMod)
        mod.setting = mod.defaultSetting;
    for (float& value : mBasicValue)
        value = 0.5f;
    mChanged = true;
}

// Saves positions only: the basic values are not kept, and neither flag changes.
void VehicleSetup::StoreAsDefaults()
{
    for (auto& wheel : mWheelMod)
    {
        for (Modification& mod : wheel)
            mod.defaultSetting = mod.setting;
    }
    for (Modification& mod : mVehicleMod)
        mod.defaultSetting = mod.setting;
}

// Counts up to the first gear that is not available: with gears 1 to 4 and 6 available the result
// is 4. The gear entries must be consecutive in the enumeration.
int32_t VehicleSetup::NumForwardGears() const
{
    int32_t count = 0;
    while (count < VM_GEAR_7 - VM_GEAR_1 + 1 && mVehicleMod[VM_GEAR_1 + count].avail)
        ++count;
    return count;
}

// The settings of the gear and the final drive serve directly as indexes into the gear table.
// Reverse gets a negative ratio, and a combination the table cannot answer gives 0.
double VehicleSetup::GetGearRatio(int32_t mod) const
{
    DIALOG_ASSERT((mod >= VM_GEAR_REVERSE) && (mod <= VM_GEAR_7) && "Invalid gear specified");
    if (mod < VM_GEAR_REVERSE || mod > VM_GEAR_7)
        return 0.0;
    const double ratio =
        mGearTable.OverallRatio(mVehicleMod[mod].setting, mVehicleMod[VM_FINAL_DRIVE].setting);
    return mod == VM_GEAR_REVERSE ? -ratio : ratio;
}

// Final and bevel pairs together, without a gear: 10/40 and 20/30 give 4 * 1.5 = 6. Checking the
// left value also covers an index out of range, for which FinalLeft returns 0.
double VehicleSetup::GetFinalDriveRatio() const
{
    const int32_t f = mVehicleMod[VM_FINAL_DRIVE].setting;
    const int32_t left = mGearTable.FinalLeft(f);
    if (left <= 0 || mGearTable.bevel.left <= 0)
        return 0.0;
    return (static_cast<double>(mGearTable.FinalRight(f)) * mGearTable.bevel.right) /
           (static_cast<double>(mGearTable.bevel.left) * left);
}

void VehicleSetup::SetTireBrandName(const char* name)
{
    CopyOut(mTireBrandName, sizeof(mTireBrandName), name);
}

void VehicleSetup::SetBrakeTemp(int32_t w, float kelvin)
{
    DIALOG_ASSERT((w >= 0) && (w < W_MAX) && "Wheel location out of range");
    if (ValidWheel(w))
        mBrakeTemp[w] = kelvin;
}

void VehicleSetup::SetBrakeWear(int32_t w, float metres)
{
    DIALOG_ASSERT((w >= 0) && (w < W_MAX) && "Wheel location out of range");
    if (ValidWheel(w))
        mBrakeWear[w] = metres;
}

void VehicleSetup::SetTireSurfaceTemp(int32_t w, int32_t s, float kelvin)
{
    DIALOG_ASSERT((w >= 0) && (w < W_MAX) && "Wheel location out of range");
    DIALOG_ASSERT((s >= 0) && (s < ST_MAXIMUM) && "Surface temp enumeration out of range");
    if (ValidWheel(w) && s >= 0 && s < ST_MAXIMUM)
        mTireSurfaceTemp[w][s] = kelvin;
}

void VehicleSetup::ResetTyreTemperatures()
{
    for (auto& wheel : mTireSurfaceTemp)
        for (float& zone : wheel)
            zone = kAmbientKelvin;
}

void VehicleSetup::BindBasicKeyword(KeywordParser& parser, int32_t m, const char* name)
{
    DIALOG_ASSERT((m >= 0) && (m < BMOD_MAXIMUM));
    // The parser is given the address of the value and writes to it directly, so this setup must
    // outlive the parsing, and values read this way raise no flag.
    if (m >= 0 && m < BMOD_MAXIMUM)
        parser.addFloat(name, &mBasicValue[m]);
}

// An index out of range gives an empty string, not null, so the result can be used as text without
// a check.
const char* VehicleSetup::ModKeyword(int32_t index)
{
    return index >= 0 && index < VM_MAXIMUM ? kVehicleModKeywords[index] : "";
}

const char* VehicleSetup::WheelModKeyword(int32_t type)
{
    return type >= 0 && type < WM_MAXIMUM ? kWheelModKeywords[type] : "";
}

} // namespace qorv
