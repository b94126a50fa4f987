#include "app/vehicle/DefinitionLimits.h"

#include "app/vehicle/VehicleLoadData.h"
#include "app/vehicle/VehicleSetup.h"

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
// Engines: speeds in rpm as their file gives them, torque in N m, inertia in kg m^2, fuel use
// in the file's units per engine revolution at full throttle.
constexpr double kEngineSpeedLimit = 1e5;
constexpr double kEngineTorqueLimit = 1e5;
constexpr double kEngineInertiaLimit = 1e3;
constexpr double kFuelUseLimit = 1.0;
constexpr double kFuelEstimateLimit = 1e3;
constexpr double kLimitsRadPerRPM = 2.0 * std::numbers::pi / 60.0;

class LimitCheck
{
public:
    explicit LimitCheck(const char* file) : mFile(file != nullptr ? file : "") {}

    // value must lie in [low, high).
    void Value(const char* key, double value, double low, double high)
    {
        if (!mMessage.empty() || (value >= low && value < high))
            return;
        char text[512];
        std::snprintf(text, sizeof(text), "%s: %s=%g is outside %g to %g", mFile, key, value, low, high);
        mMessage = text;
    }
    // value must lie in (0, high): a quantity the dynamics divide by.
    void Positive(const char* key, double value, double high)
    {
        if (!mMessage.empty() || (value > 0.0 && value < high))
            return;
        char text[512];
        std::snprintf(text, sizeof(text), "%s: %s=%g must be above 0 and below %g", mFile, key, value, high);
        mMessage = text;
    }
    // Every value of a setting's range, from the first to the last, within (-limit, limit).
    // The values are divided by unit first (an engine speed kept in rad/s, checked in rpm).
    void Range(const char* key, const Modification& mod, double limit, double unit = 1.0)
    {
        if (mod.number <= 0)
            return;
        Value(key, mod.base / unit, -limit, limit);
        Value(key, (mod.base + mod.step * (mod.number - 1)) / unit, -limit, limit);
    }

    const std::string& Message() const { return mMessage; }

private:
    const char* mFile;
    std::string mMessage;
};

} // namespace

std::string FindValueBeyondLimits(const VehicleLoadData& load, const VehicleSetup& setup, const char* file)
{
    LimitCheck check(file);
    check.Positive("Mass", load.mass, kMassLimit);
    for (double inertia : load.inertia)
        check.Positive("Inertia", inertia, kInertiaLimit);
    check.Value("FuelTankMotion", load.fuelTankMassSpring, 0.0, kRateLimit);
    check.Value("FuelTankMotion", load.fuelTankMassDamping, 0.0, kRateLimit);

    check.Value("FrontAntiSwayBase", load.frontAntiSwayBase, -kRateLimit, kRateLimit);
    check.Value("RearAntiSwayBase", load.rearAntiSwayBase, -kRateLimit, kRateLimit);
    check.Value("FrontAntiSwayRate", load.frontAntiSwayRate[0], -kRateLimit, kRateLimit);
    check.Value("RearAntiSwayRate", load.rearAntiSwayRate[0], -kRateLimit, kRateLimit);
    check.Range("FrontAntiSwayRange", *setup.Mod(VM_FRONT_ANTISWAY), kRateLimit);
    check.Range("RearAntiSwayRange", *setup.Mod(VM_REAR_ANTISWAY), kRateLimit);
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
        check.Value("BrakeTorque", wheel.brakeTorque, 0.0, kBrakeTorqueLimit);
        check.Value("BumpStopSpring", wheel.bumpStopSpring, -kRateLimit, kRateLimit);
        check.Value("BumpStopRisingSpring", wheel.bumpStopRisingSpring, -kRateLimit, kRateLimit);
        check.Value("BumpStopDamper", wheel.bumpStopDamper, -kRateLimit, kRateLimit);
        check.Value("BumpStopRisingDamper", wheel.bumpStopRisingDamper, -kRateLimit, kRateLimit);
        for (const auto& rate : wheelRates)
            check.Range(rate.key, *setup.WheelMod(w, rate.type), kRateLimit);
    }
    // A gear file that is missing or gives no gear or no final drive leaves the car no gears.
    if (check.Message().empty() && load.gearFile.c_str()[0] != '\0' &&
        (setup.mGearTable.mGear.empty() || setup.mGearTable.mFinal.empty()))
        return std::string(file != nullptr ? file : "") + ": GearFile=" + load.gearFile.c_str() +
               " is missing or holds no gear ratios";
    return check.Message();
}

std::string FindEngineValueBeyondLimits(const VehicleLoadData& load, const VehicleSetup& setup,
                                        const char* engineFile)
{
    LimitCheck check(engineFile);
    for (int32_t p = 0; p < load.numEnginePoints; ++p)
    {
        const EnginePoint& point = load.engine[p];
        check.Value("RPMTorque", point.rps / kLimitsRadPerRPM, -kEngineSpeedLimit, kEngineSpeedLimit);
        check.Value("RPMTorque", point.brake, -kEngineTorqueLimit, kEngineTorqueLimit);
        check.Value("RPMTorque", point.throttle, -kEngineTorqueLimit, kEngineTorqueLimit);
    }
    check.Value("EngineInertia", load.engineInertia, 0.0, kEngineInertiaLimit);
    for (double rps : load.idleRPMLogic)
        check.Value("IdleRPMLogic", rps / kLimitsRadPerRPM, 0.0, kEngineSpeedLimit);
    for (double rps : load.launchRPMLogic)
        check.Value("LaunchRPMLogic", rps / kLimitsRadPerRPM, 0.0, kEngineSpeedLimit);
    check.Value("RevLimitLogic", load.revLimitLogic / kLimitsRadPerRPM, 0.0, kEngineSpeedLimit);
    check.Range("RevLimitRange", *setup.Mod(VM_REV_LIMIT), kEngineSpeedLimit, kLimitsRadPerRPM);
    check.Value("FuelConsumption", load.fuelConsumption, 0.0, kFuelUseLimit);
    check.Value("FuelEstimate", load.fuelEstimate, 0.0, kFuelEstimateLimit);
    return check.Message();
}

} // namespace qorv
