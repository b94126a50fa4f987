#include "app/vehicle/DefinitionLimits.h"

#include "app/vehicle/VehLoadParser.h"
#include "app/vehicle/VehicleLoadData.h"
#include "app/vehicle/VehicleSetup.h"
#include "engine/util/FileLine.h"
#include "engine/util/PhysicalConstants.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace qorv
{

namespace
{

// Rates of springs, dampers and bars, N/m, N s/m or N m/rad: 1e8 steps cleanly.
constexpr double kRateLimit = 1e9;
constexpr double kMassLimit = 1e8;        // kg
constexpr double kInertiaLimit = 1e9;     // kg m^2
constexpr double kBrakeTorqueLimit = 1e7; // N m
// Temperatures and temperature spans in kelvin (or degrees Celsius).
constexpr double kTemperatureLimit = 1e5;
constexpr double kFuelLimit = 1e6;   // litres
constexpr double kFactorLimit = 1e3; // a plain factor such as the AI's spring share
// Engines: speeds in rpm as their file gives them, torque in N m, inertia in kg m^2, fuel use
// in the file's units per engine revolution at full throttle. A clutch is no heavier.
constexpr double kEngineSpeedLimit = 1e5;
constexpr double kEngineTorqueLimit = 1e5;
constexpr double kEngineInertiaLimit = 1e3;
constexpr double kFuelUseLimit = 1.0;
constexpr double kFuelEstimateLimit = 1e3;
constexpr double kLimitsRadPerRPM = 2.0 * std::numbers::pi / 60.0;

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

// The first value of a file outside its limits, with the line the file gave its key on.
class LimitCheck
{
public:
    LimitCheck(const char* file, const KeyLine& lineOf) : mFile(file != nullptr ? file : ""), mLineOf(lineOf)
    {
    }

    // The section of the file the keys checked from here on lie in.
    void Section(const char* section) { mSection = section; }
    // Whether the file gives key in the section.
    bool Given(const char* key) const { return LineOf(key, -1) != 0; }

    // value must lie in [low, high).
    void Value(const char* key, double value, double low, double high, int32_t occurrence = -1)
    {
        if (mMessage.empty() && !(value >= low && value < high))
            Fail(key, occurrence,
                 key + std::string("=") + Number(value) + " is outside " + Number(low) + " to " +
                     Number(high));
    }
    // value must lie in (low, high): a quantity the models divide by, or one that becomes such
    // a quantity (a temperature in kelvin).
    void Above(const char* key, double value, double low, double high)
    {
        if (mMessage.empty() && !(value > low && value < high))
            Fail(key, -1, NotAboveText(key, value, low, high));
    }
    void Positive(const char* key, double value, double high) { Above(key, value, 0.0, high); }
    // Every value of a setting's range, from the first to the last, within (-limit, limit).
    // The values are divided by unit first (an engine speed kept in rad/s, checked in rpm).
    void Range(const char* key, const Modification& mod, double limit, double unit = 1.0)
    {
        if (mod.number <= 0)
            return;
        Value(key, mod.base / unit, -limit, limit);
        Value(key, (mod.base + mod.step * (mod.number - 1)) / unit, -limit, limit);
    }
    void Fail(const char* key, int32_t occurrence, const std::string& what)
    {
        if (mMessage.empty())
            mMessage = DefinitionReport(mFile, LineOf(key, occurrence), what);
    }

    const std::string& Message() const { return mMessage; }

private:
    int32_t LineOf(const char* key, int32_t occurrence) const
    {
        return mLineOf ? mLineOf(mSection, key, occurrence) : 0;
    }

    const char* mFile;
    const KeyLine& mLineOf;
    const char* mSection = "";
    std::string mMessage;
};

} // namespace

std::string DefinitionReport(const std::string& file, int32_t line, const std::string& what)
{
    if (file.empty())
        return what;
    return line != 0 ? file + ": line " + std::to_string(line) + ": " + what : file + ": " + what;
}

std::string NotAboveText(const char* key, double value, double low, double high)
{
    return std::string(key) + "=" + Number(value) + " must be above " + Number(low) + " and below " +
           Number(high);
}

void NoteNotAbove(const FileLine& line, std::string& fault, const char* key, double value, double low,
                  double high)
{
    if (fault.empty() && !(value > low && value < high))
        fault = DefinitionReport(line.GetSource(), line.GetLineNumber(), NotAboveText(key, value, low, high));
}

std::string FindValueBeyondLimits(const VehicleLoadData& load, const VehicleSetup& setup, const char* file,
                                  const KeyLine& lineOf)
{
    LimitCheck check(file, lineOf);
    check.Section("GENERAL");
    check.Positive("Mass", load.mass, kMassLimit);
    for (double inertia : load.inertia)
        check.Positive("Inertia", inertia, kInertiaLimit);
    check.Value("FuelTankMotion", load.fuelTankMassSpring, 0.0, kRateLimit);
    check.Value("FuelTankMotion", load.fuelTankMassDamping, 0.0, kRateLimit);
    // The computer cars' spring share; their set-up asserts it.
    check.Positive("AISpringRate", load.aiSpringRate, kFactorLimit);
    // A car without a fuel range has no tank; one with a range holds some fuel when full.
    if (const Modification& fuel = *setup.Mod(VM_FUEL); fuel.number > 0)
        check.Positive("FuelRange", fuel.base + fuel.step * (fuel.number - 1), kFuelLimit);

    check.Section("SUSPENSION");
    check.Value("FrontAntiSwayBase", load.frontAntiSwayBase, -kRateLimit, kRateLimit);
    check.Value("RearAntiSwayBase", load.rearAntiSwayBase, -kRateLimit, kRateLimit);
    check.Value("FrontAntiSwayRate", load.frontAntiSwayRate[0], -kRateLimit, kRateLimit);
    check.Value("RearAntiSwayRate", load.rearAntiSwayRate[0], -kRateLimit, kRateLimit);
    check.Range("FrontAntiSwayRange", *setup.Mod(VM_FRONT_ANTISWAY), kRateLimit);
    check.Range("RearAntiSwayRange", *setup.Mod(VM_REAR_ANTISWAY), kRateLimit);
    // A bar's rate is its factor times a power of the setting: a negative power of a setting
    // of 0 divides by zero.
    const struct
    {
        const char* key;
        int32_t index;
        double (VehicleLoadData::*rate)(double) const;
    } bars[] = {{"FrontAntiSwayRate", VM_FRONT_ANTISWAY, &VehicleLoadData::FrontAntiSwayRate},
                {"RearAntiSwayRate", VM_REAR_ANTISWAY, &VehicleLoadData::RearAntiSwayRate}};
    for (const auto& bar : bars)
    {
        const Modification& mod = *setup.Mod(bar.index);
        for (int32_t position = 0; position < mod.number && check.Message().empty(); ++position)
        {
            const double value = mod.base + mod.step * position;
            if (!std::isfinite((load.*bar.rate)(value)))
                check.Fail(bar.key, -1,
                           std::string(bar.key) + " gives no rate at the setting " + Number(value));
        }
    }
    const struct
    {
        const char* key;
        int32_t index;
    } thirdSprings[] = {
        {"Front3rdSpringRange", VM_FRONT3RD_SPRING},
        {"Front3rdSlowBumpRange", VM_FRONT3RD_SLOW_BUMP},
        {"Front3rdFastBumpRange", VM_FRONT3RD_FAST_BUMP},
        {"Front3rdSlowReboundRange", VM_FRONT3RD_SLOW_REBOUND},
        {"Front3rdFastReboundRange", VM_FRONT3RD_FAST_REBOUND},
        {"Rear3rdSpringRange", VM_REAR3RD_SPRING},
        {"Rear3rdSlowBumpRange", VM_REAR3RD_SLOW_BUMP},
        {"Rear3rdFastBumpRange", VM_REAR3RD_FAST_BUMP},
        {"Rear3rdSlowReboundRange", VM_REAR3RD_SLOW_REBOUND},
        {"Rear3rdFastReboundRange", VM_REAR3RD_FAST_REBOUND},
    };
    for (const auto& third : thirdSprings)
        check.Range(third.key, *setup.Mod(third.index), kRateLimit);
    // The third springs' bump stops, from the third of their eight values.
    const char* const thirdStops[4][2] = {{"Front3rdBumpStopSpring", "Rear3rdBumpStopSpring"},
                                          {"Front3rdBumpStopRisingSpring", "Rear3rdBumpStopRisingSpring"},
                                          {"Front3rdBumpStopDamper", "Rear3rdBumpStopDamper"},
                                          {"Front3rdBumpStopRisingDamper", "Rear3rdBumpStopRisingDamper"}};
    for (int32_t i = 0; i < 4; ++i)
    {
        check.Value(thirdStops[i][0], load.front3rd[i + 2], -kRateLimit, kRateLimit);
        check.Value(thirdStops[i][1], load.rear3rd[i + 2], -kRateLimit, kRateLimit);
    }

    // A clutch the file leaves out has no inertia; one it gives is divided by.
    check.Section("DRIVELINE");
    if (check.Given("ClutchInertia"))
        check.Positive("ClutchInertia", load.clutchInertia, kEngineInertiaLimit);

    const struct
    {
        const char* key;
        int32_t type;
    } wheelRates[] = {
        {"SpringRange", WM_SPRING},
        {"SlowBumpRange", WM_SLOW_BUMP},
        {"FastBumpRange", WM_FAST_BUMP},
        {"SlowReboundRange", WM_SLOW_REBOUND},
        {"FastReboundRange", WM_FAST_REBOUND},
    };
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        const WheelLoadData& wheel = load.wheel[w];
        check.Section(VehLoadParser::kWheelSections[w]);
        check.Value("BrakeTorque", wheel.brakeTorque, 0.0, kBrakeTorqueLimit);
        check.Value("BumpStopSpring", wheel.bumpStopSpring, -kRateLimit, kRateLimit);
        check.Value("BumpStopRisingSpring", wheel.bumpStopRisingSpring, -kRateLimit, kRateLimit);
        check.Value("BumpStopDamper", wheel.bumpStopDamper, -kRateLimit, kRateLimit);
        check.Value("BumpStopRisingDamper", wheel.bumpStopRisingDamper, -kRateLimit, kRateLimit);
        for (const auto& rate : wheelRates)
            check.Range(rate.key, *setup.WheelMod(w, rate.type), kRateLimit);
        // The wheel's spin inertia (with its brake disc's) is divided by in both models, the
        // fade range (K) and the optimum temperature in kelvin by the detailed model.
        check.Positive("SpinInertia", wheel.spinInertia, kInertiaLimit);
        check.Value("BrakeDiscInertia", wheel.brakeDiscInertia, 0.0, kInertiaLimit);
        check.Positive("BrakeFadeRange", wheel.brakeFadeRange, kTemperatureLimit);
        check.Above("BrakeOptimumTemp", wheel.brakeOptimumTemp - kCelsiusToKelvin, -kCelsiusToKelvin,
                    kTemperatureLimit);
    }
    // A gear file that is missing or gives no gear or no final drive leaves the car no gears.
    if (check.Message().empty() && load.gearFile.c_str()[0] != '\0' &&
        (setup.mGearTable.mGear.empty() || setup.mGearTable.mFinal.empty()))
    {
        check.Section("DRIVELINE");
        check.Fail("GearFile", -1,
                   std::string("GearFile=") + load.gearFile.c_str() + " is missing or holds no gear ratios");
    }
    return check.Message();
}

std::string FindEngineValueBeyondLimits(const VehicleLoadData& load, const VehicleSetup& setup,
                                        const char* engineFile, const KeyLine& lineOf)
{
    LimitCheck check(engineFile, lineOf);
    for (int32_t p = 0; p < load.numEnginePoints; ++p)
    {
        const EnginePoint& point = load.engine[p];
        const double rpm = point.rps / kLimitsRadPerRPM;
        check.Value("RPMTorque", rpm, -kEngineSpeedLimit, kEngineSpeedLimit, p);
        check.Value("RPMTorque", point.brake, -kEngineTorqueLimit, kEngineTorqueLimit, p);
        check.Value("RPMTorque", point.throttle, -kEngineTorqueLimit, kEngineTorqueLimit, p);
        // The curve is interpolated over the speed between two points: it must rise.
        const double before = p > 0 ? load.engine[p - 1].rps / kLimitsRadPerRPM : -kEngineSpeedLimit;
        if (!(rpm > before))
            check.Fail("RPMTorque", p,
                       "RPMTorque=" + Number(rpm) + " is not above the point before it (" + Number(before) +
                           ")");
    }
    // An engine the file gives no inertia has none; one it gives is divided by.
    if (check.Given("EngineInertia"))
        check.Positive("EngineInertia", load.engineInertia, kEngineInertiaLimit);
    for (double rps : load.idleRPMLogic)
        check.Value("IdleRPMLogic", rps / kLimitsRadPerRPM, 0.0, kEngineSpeedLimit);
    for (double rps : load.launchRPMLogic)
        check.Value("LaunchRPMLogic", rps / kLimitsRadPerRPM, 0.0, kEngineSpeedLimit);
    check.Value("RevLimitLogic", load.revLimitLogic / kLimitsRadPerRPM, 0.0, kEngineSpeedLimit);
    check.Range("RevLimitRange", *setup.Mod(VM_REV_LIMIT), kEngineSpeedLimit, kLimitsRadPerRPM);
    // The engine's life shortens by powers of two per these spans of speed and oil temperature.
    check.Positive("LifetimeEngineRPM", load.lifetimeRPS[1] / kLimitsRadPerRPM, kEngineSpeedLimit);
    check.Positive("LifetimeOilTemp", load.lifetimeOil[1], kTemperatureLimit);
    check.Value("FuelConsumption", load.fuelConsumption, 0.0, kFuelUseLimit);
    check.Value("FuelEstimate", load.fuelEstimate, 0.0, kFuelEstimateLimit);
    return check.Message();
}

} // namespace qorv
