/*
 * Parses a compound section into one parameter block per wheel. Keys gather in a working block; a
 * selector line such as "FRONT:" first commits that block to the wheels of the selector before it,
 * then starts a new block from the defaults. The last block is committed when the section ends.
 * Read then derives the mean grips and the softness grade from the finished wheels, so these must
 * be computed after the final commit.
 */
#include "app/vehicle/TireCompound.h"

#include "app/vehicle/DefinitionLimits.h"
#include "app/vehicle/TireFileLines.h"
#include "engine/util/FileLine.h"
#include "engine/util/PhysicalConstants.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"

#include <cstring>

namespace qorv
{
namespace
{

constexpr double kTireCompoundDegrees = 0.017453292519943295;

// The wheels a block of keys is for, by the selector that precedes it.
enum Selector : int32_t
{
    SEL_NONE,
    SEL_FRONTLEFT,
    SEL_FRONTRIGHT,
    SEL_REARLEFT,
    SEL_REARRIGHT,
    SEL_FRONT,
    SEL_REAR,
    SEL_LEFT,
    SEL_RIGHT,
    SEL_ALL,
    // Sizes both tables below, which are indexed by selector. A new selector needs its entry at
    // the same position in each; a token left out would be null and reach strstr.
    SEL_MAXIMUM,
};

// Tested in this order, so "FRONTLEFT:" is found before "LEFT:".
constexpr const char* kSelectorTokens[SEL_MAXIMUM] = {
    "NONE:",  "FRONTLEFT:", "FRONTRIGHT:", "REARLEFT:", "REARRIGHT:",
    "FRONT:", "REAR:",      "LEFT:",       "RIGHT:",    "ALL:"};

// Wheel bits of each selector.
constexpr int32_t kSelectorWheels[SEL_MAXIMUM] = {
    0,
    1 << W_FL,
    1 << W_FR,
    1 << W_RL,
    1 << W_RR,
    (1 << W_FL) | (1 << W_FR),
    (1 << W_RL) | (1 << W_RR),
    (1 << W_FL) | (1 << W_RL),
    (1 << W_FR) | (1 << W_RR),
    0xF,
};

// Looks for the token anywhere in the line, so a selector may share its line with keys. Gives -1
// when there is none, which is distinct from SEL_NONE, a real selector that names no wheel.
int32_t FindSelector(const char* text)
{
    for (int32_t s = 0; s < SEL_MAXIMUM; ++s)
    {
        if (std::strstr(text, kSelectorTokens[s]) != nullptr)
            return s;
    }
    return -1;
}

// A tyre is no bigger and carries no more than this, and is never this hot.
constexpr double kTireRadiusLimit = 10.0; // m
constexpr double kTireLoadLimit = 1e8;    // N
constexpr double kTireTemperatureLimit = 1e5;

void ReadCurveName(FileLine& line, const char* key, char (&name)[TireCompoundWheel::kCurveNameSize])
{
    // Read into a buffer of full line size first, so a long name is cut by the copy. Without the
    // key the name keeps its earlier value.
    char text[FileLine::kLineSize];
    if (line.ReadString(key, text))
        CopyOut(name, sizeof(name), text); // longer names are cut
}

} // namespace

void TireCompoundWheel::SetDefaults()
{
    *this = TireCompoundWheel{};
}

double TireCompoundWheel::SpringRate(double pressure) const
{
    // Only the pressure part grows with temperature; springBase is added unscaled. With the
    // defaults at 139 kPa: 50000 + 139000 * 363.16 / 293.16, about 222190.
    return springBase + springkPa * pressure * (temperatures[0] + 273.16) / (temperatures[1] + 273.16);
}

// Tries every key on the line and leaves the values of absent keys alone. The unit conversions
// must stay behind a successful read: run unconditionally, they would scale the stored value again
// with each further line.
void TireCompoundWheel::ReadLine(FileLine& line, std::string& fault)
{
    line.ReadDoubles("DryLatLong", &dryLatLong[0], &dryLatLong[1]);
    line.ReadDoubles("WetLatLong", &wetLatLong[0], &wetLatLong[1]);
    // Both models divide by the radius (the wheel's speed from its spin).
    if (line.ReadDoubles("Radius", &radius))
        NoteNotAbove(line, fault, "Radius", radius, 0.0, kTireRadiusLimit);
    // Converted only when every value of the key was read.
    if (line.ReadDoubles("RadiusRPM", &radiusRPM))
        radiusRPM *= kRadPerSecToRpm; // per rev/min to per rad/s
    line.ReadDoubles("Width", &width);
    line.ReadDoubles("SpringBase", &springBase);
    line.ReadDoubles("SpringkPa", &springkPa);
    line.ReadDoubles("Damper", &damper);
    // The load curves are spread over their final load and their load factor.
    if (line.ReadDoubles("LoadSens", &loadSens[0], &loadSens[1], &loadSens[2]))
        NoteNotAbove(line, fault, "LoadSens", loadSens[2], 0.0, kTireLoadLimit);
    line.ReadDoubles("SpeedEffects", &speedEffects[0], &speedEffects[1]);
    if (line.ReadDoubles("LatPeak", &latPeak[0], &latPeak[1], &latPeak[2]))
        NoteNotAbove(line, fault, "LatPeak", latPeak[2], 0.0, kTireLoadLimit);
    if (line.ReadDoubles("LongPeak", &longPeak[0], &longPeak[1], &longPeak[2]))
        NoteNotAbove(line, fault, "LongPeak", longPeak[2], 0.0, kTireLoadLimit);
    // The first value is the peak, the second the base.
    line.ReadDoubles("HeatBasePeak", &heatPeak, &heatBase);
    // The file gives the camber in degrees, while the default is already in radians: 2.5 in the
    // file becomes 0.0436332, the default.
    if (line.ReadDoubles("CamberLatLong", &camberLatLong[0], &camberLatLong[1], &camberLatLong[2]))
        camberLatLong[0] *= kTireCompoundDegrees;
    line.ReadDoubles("RollingResistance", &rollingResistance);
    line.ReadDoubles("Heating", &heating[0], &heating[1]);
    line.ReadDoubles("Transfer", &transfer[0], &transfer[1], &transfer[2]);
    if (line.ReadDoubles("HeatDistrib", &heatDistrib[0], &heatDistrib[1]))
        heatDistrib[0] *= kTireCompoundDegrees;
    line.ReadDoubles("AirTreadRate", &airTreadRate);
    line.ReadDoubles("WearRate", &wearRate);
    line.ReadDoubles("Softness", &softness);
    line.ReadDoubles("AISens", &aiSens[0], &aiSens[1]);
    line.ReadDoubles("AIGripMult", &aiGripMult);
    line.ReadDoubles("AIPeakSlip", &aiPeakSlip);
    line.ReadDoubles("AIWear", &aiWear);
    // The gas law divides by both temperatures in kelvin.
    if (line.ReadDoubles("Temperatures", &temperatures[0], &temperatures[1]))
    {
        for (double celsius : temperatures)
            NoteNotAbove(line, fault, "Temperatures", celsius, -kCelsiusToKelvin, kTireTemperatureLimit);
    }
    // Replaces the optimum alone and keeps the reference temperature. Where Temperatures stands on
    // another line, the later of the two decides the optimum.
    if (line.ReadDoubles("OptimumTemp", &temperatures[0]))
        NoteNotAbove(line, fault, "OptimumTemp", temperatures[0], -kCelsiusToKelvin, kTireTemperatureLimit);
    // This key sets base and multiplier together; the two keys after it set one each, leaving the
    // other as it was.
    line.ReadDoubles("OptimumPressure", &optimumPressure[0], &optimumPressure[1]);
    line.ReadDoubles("OptimumPressureBase", &optimumPressure[0]);
    line.ReadDoubles("OptimumPressureMult", &optimumPressure[1]);
    line.ReadDoubles("GripTempPress", &gripTempPress[0], &gripTempPress[1], &gripTempPress[2]);
    // A two-value form of GripTempPress whose first value serves twice: (0.8,0.5) is stored as
    // 0.8, 0.8, 0.5.
    if (line.ReadDoubles("TempAndPressGrip", &gripTempPress[1], &gripTempPress[2]))
        gripTempPress[0] = gripTempPress[1];
    line.ReadDoubles("FailureTemp", &failureTemp);
    ReadCurveName(line, "LatCurve", latCurve);
    ReadCurveName(line, "BrakingCurve", brakingCurve);
    ReadCurveName(line, "TractiveCurve", tractiveCurve);
}

void TireCompound::Read(BlowFishFile& file, FileLine& line, std::string& fault)
{
    TireCompoundWheel working;
    // Names no wheel, so parameter keys ahead of the first selector are dropped at the first
    // commit.
    int32_t selector = SEL_NONE;
    // A commit replaces the whole block of each wheel the selector names.
    auto commit = [this, &working](int32_t s)
    {
        // Checked again in the loop condition below, so a bad selector never indexes the wheel
        // table even if execution continues after the assert.
        const bool valid = s >= 0 && s < SEL_MAXIMUM;
        DIALOG_ASSERT_TEXT(valid, "!\"Invalid tire editing\"");
        for (int32_t w = 0; w < W_MAX && valid; ++w)
        {
            if ((kSelectorWheels[s] >> w & 1) != 0)
                wheel[w] = working;
        }
    };
    while (NextTireSectionLine(file, line))
    {
        char text[FileLine::kLineSize];
        // Name and WetWeather belong to the compound, so they count wherever they stand in the
        // section, whatever the selector.
        if (line.ReadString("Name", text))
            name.Assign(text);
        int32_t wet = 0;
        if (line.ReadLongs("WetWeather", &wet))
            WetWeather = wet != 0;
        const int32_t next = FindSelector(line.mLine);
        if (next >= 0)
        {
            // Commit comes before the switch, as the gathered keys belong to the old selector.
            // Blocks don't build on each other: after "ALL:", a "FRONTLEFT:" block with one key
            // gives that wheel defaults for the rest, not the values of "ALL:".
            commit(selector);
            selector = next;
            working.SetDefaults();
        }
        // Runs after the reset, so keys on the selector's own line go into the new block.
        working.ReadLine(line, fault);
    }
    // No selector follows the last block, so without this its wheels would miss their values.
    commit(selector);

    double dry = 0.0;
    double wetGrip = 0.0;
    double softness = 0.0;
    // Wheels that no selector named take part too, with the block they already had.
    for (const TireCompoundWheel& w : wheel)
    {
        dry += w.dryLatLong[0] + w.dryLatLong[1];
        wetGrip += w.wetLatLong[0] + w.wetLatLong[1];
        softness += w.softness;
    }
    constexpr double kWheels = W_MAX;
    // Eight values are summed, lateral and longitudinal for each of four wheels, hence twice the
    // wheel count.
    meanDryGrip = static_cast<float>(dry / (2.0 * kWheels));
    meanWetGrip = static_cast<float>(wetGrip / (2.0 * kWheels));
    // Softer tyres get a lower grade, kept within 7 to 15 with the fraction dropped. A mean
    // softness of 0.5 gives 22.5 - 7.5 = 15, and 0.8 gives 10.5, so 10.
    const double grade = 22.5 - 15.0 * (softness / kWheels);
    softnessGrade = grade >= 15.0 ? 15 : (grade > 7.0 ? static_cast<int32_t>(grade) : 7);
}

TireCompoundWheel* TireCompound::GetWheel(int32_t i)
{
    DIALOG_ASSERT((i >= 0) && (i < W_MAX));
    return i >= 0 && i < W_MAX ? &wheel[i] : nullptr;
}

} // namespace qorv
