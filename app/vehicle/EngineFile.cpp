/*
 * Turns the lines of an engine file into the engine values of a VehicleLoadData and the setting
 * ranges of a VehicleSetup. ReadEngineFile feeds one EngineReader until the first empty line; the
 * reader lives for the whole file because it counts the torque points and remembers whether a
 * sound position was given. Engine speeds are converted from rpm to rad/s on the way in. When the
 * caller passes an EngineFileLines, the reader also notes the line of each key, which
 * EngineKeyLine looks up afterwards for reports.
 */
#include "app/vehicle/EngineFile.h"

#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "engine/util/BlowFishFile.h"
#include "engine/util/FileLine.h"
#include "engine/util/PhysicalConstants.h"
#include "framework/DataReport.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <numbers>

namespace qorv
{
namespace
{
// Radians per second in one rpm: 6000 rpm becomes about 628.3 rad/s. Dividing by it gives rpm back
// for messages.
constexpr double kEngineFileRPM = 2.0 * std::numbers::pi / 60.0;
// The torque curve's key as a line reads once normalised.
constexpr const char* kTorquePointKey = "RPMTORQUE";

// A trace line with the point's engine speed in rpm, then the assertion box.
void ReportPoint(const char* text, double rps)
{
    TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "%s @ %f", text, rps / kEngineFileRPM);
    DIALOG_ASSERT_TEXT(false, "!\"" << text << "\"");
}

// A pair of engine speeds given in rpm, kept in rad/s; the first must lie below the second.
void ReadSpeedRange(FileLine& line, const char* key, double (&range)[2], const char* report)
{
    double rpm[2] = {};
    if (!line.ReadDoubles(key, &rpm[0], &rpm[1]))
        return;
    // Equal speeds fail as well, so 800,800 is reported. A line without the key has already
    // returned and leaves the range as it was.
    DIALOG_ASSERT_TEXT(rpm[0] < rpm[1], report);
    range[0] = rpm[0] * kEngineFileRPM;
    range[1] = rpm[1] * kEngineFileRPM;
}

// Keeps references to the caller's load and setup, so it must not outlive them. A second file
// needs a new reader, or its torque points would be added after those of the first.
class EngineReader
{
public:
    EngineReader(VehicleLoadData& load, VehicleSetup& setup, EngineFileLines* lines)
        : mLoad(load), mSetup(setup), mLines(lines)
    {
    }

    void ReadLine(FileLine& line);
    int32_t Points() const { return mPoints; }

private:
    void ReadTorquePoint(FileLine& line);

    VehicleLoadData& mLoad;
    VehicleSetup& mSetup;
    EngineFileLines* mLines;
    std::vector<char> mKeyBuffer;
    std::vector<const char*> mKeys;
    int32_t mPoints = 0;
    // Once set, a later EngineEmission no longer changes the sound's position.
    bool mSoundGiven = false;
};

void EngineReader::ReadLine(FileLine& line)
{
    if (mLines != nullptr)
    {
        // A torque point's line is noted with the point it makes.
        const int32_t keys = line.SplitKeys(mKeyBuffer, mKeys);
        for (int32_t k = 0; k < keys; ++k)
        {
            if (std::strcmp(mKeys[static_cast<size_t>(k)], kTorquePointKey) != 0)
                (*mLines)[mKeys[static_cast<size_t>(k)]].push_back(line.GetLineNumber());
        }
    }
    VehicleLoadData& d = mLoad;
    const struct
    {
        const char* key;
        double* value;
    } values[] = {
        {"FuelConsumption", &d.fuelConsumption},
        {"FuelEstimate", &d.fuelEstimate},
        {"EngineInertia", &d.engineInertia},
        {"LaunchEfficiency", &d.launchEfficiency},
        {"RevLimitDuration", &d.revLimitDuration},
        {"SpeedLimitDuration", &d.speedLimitDuration},
        {"LifetimeAvg", &d.lifetimeAvg},
        {"LifetimeVar", &d.lifetimeVar},
        {"CombustionHeat", &d.combustionHeat},
        {"EngineSpeedHeat", &d.engineSpeedHeat},
        {"OilMinimumCooling", &d.oilMinimumCooling},
        {"WaterMinimumCooling", &d.waterMinimumCooling},
    };
    for (const auto& value : values)
        line.ReadDoubles(value.key, value.value);
    if (line.ReadDoubles("IdleThrottle", &d.idleThrottle))
        d.idleThrottle = std::clamp(d.idleThrottle, 0.0, 1.0);
    ReadSpeedRange(line, "IdleRPMLogic", d.idleRPMLogic, "Bad engine idle range");
    ReadSpeedRange(line, "LaunchRPMLogic", d.launchRPMLogic, "Bad engine launch range");
    double rpm[2] = {};
    if (line.ReadDoubles("RevLimitLogic", &rpm[0]))
        d.revLimitLogic = rpm[0] * kEngineFileRPM;
    if (line.ReadBools("RevLimitAvailable", &d.revLimitAvailable))
        mSetup.mRevLimitAvailable = d.revLimitAvailable;
    ReadTorquePoint(line);
    if (line.ReadDoubles("LifetimeEngineRPM", &rpm[0], &rpm[1]))
    {
        d.lifetimeRPS[0] = rpm[0] * kEngineFileRPM;
        d.lifetimeRPS[1] = rpm[1] * kEngineFileRPM;
    }
    double oil[2] = {};
    if (line.ReadDoubles("LifetimeOilTemp", &oil[0], &oil[1]))
    {
        // Only the first value is a temperature and is moved to kelvin; the second is a span,
        // which has the same size in both scales, so an offset would falsify it.
        d.lifetimeOil[0] = oil[0] + kCelsiusToKelvin;
        d.lifetimeOil[1] = oil[1];
    }
    // The emission's position also serves as the sound's until the file gives one. The order of
    // the two keys does not matter: an earlier EngineSound blocks this copy, and a later one
    // overwrites it.
    if (line.ReadDoubles("EngineEmission", &d.engineEmission[0], &d.engineEmission[1],
                         &d.engineEmission[2]) &&
        !mSoundGiven)
        std::copy(d.engineEmission, d.engineEmission + 3, d.engineSound);
    if (line.ReadDoubles("EngineSound", &d.engineSound[0], &d.engineSound[1], &d.engineSound[2]))
        mSoundGiven = true;
    line.ReadBools("OnboardStarter", &d.onboardStarter);
    line.ReadDoubles("StarterTiming", &d.starterTiming[0], &d.starterTiming[1], &d.starterTiming[2]);
    if (line.ReadDoubles("OptimumOilTemp", &oil[0]))
        d.optimumOilTemp = oil[0] + kCelsiusToKelvin;
    line.ReadDoubles("OilWaterHeatTransfer", &d.oilWaterHeatTransfer[0], &d.oilWaterHeatTransfer[1]);
    line.ReadDoubles("RadiatorCooling", &d.radiatorCooling[0], &d.radiatorCooling[1]);
    // The rev limit's range is read with the rpm factor to match the other engine speeds, and
    // FindEngineValueBeyondLimits divides by the same factor; the maps are plain numbers and take
    // 1.0.
    mSetup.mVehicleMod[VM_REV_LIMIT].ReadRange(line, "RevLimitRange", "RevLimitSetting", kEngineFileRPM);
    mSetup.mVehicleMod[VM_ENGINE_MAP].ReadRange(line, "EngineMapRange", "EngineMapSetting", 1.0);
    mSetup.mVehicleMod[VM_ENGINE_BRAKING_MAP].ReadRange(line, "EngineBrakingMapRange",
                                                        "EngineBrakingMapSetting", 1.0);
}

void EngineReader::ReadTorquePoint(FileLine& line)
{
    double value[3] = {};
    if (!line.ReadDoubles("RPMTorque", &value[0], &value[1], &value[2]))
        return;
    EnginePoint point{value[0] * kEngineFileRPM, value[1], value[2]};
    // Checked before the store, because mPoints is the index written next. A surplus point is
    // reported and dropped, and its line is not noted either.
    if (mPoints >= VehicleLoadData::kMaxEnginePoints)
    {
        ReportPoint("Too many RPM-torque points", point.rps);
        return;
    }
    if (point.brake > point.throttle)
        ReportPoint("RPM-torque brake > throttle", point.rps);
    // A point out of order is kept: the car's definition is refused for it (DefinitionLimits.h).
    mLoad.engine[mPoints++] = point;
    // Noted only after the point is stored, so entry p of this list is the line of engine[p].
    // FindEngineValueBeyondLimits passes p as the occurrence and would name the wrong line if a
    // dropped point were listed.
    if (mLines != nullptr)
        (*mLines)[kTorquePointKey].push_back(line.GetLineNumber());
}

} // namespace

// With a null path or a file that does not open, load, setup and lines stay untouched, and no
// error is returned.
void ReadEngineFile(const char* path, VehicleLoadData& load, VehicleSetup& setup, EngineFileLines* lines)
{
    BlowFishFile file;
    if (path == nullptr || !file.ReadOpen(path, SFMODE_ASCII))
        return;
    const DataFileScope reading(path);
    EngineReader reader(load, setup, lines);
    FileLine line;
    while (line.ReadFrom(file))
    {
        const int32_t kind = line.ProcessStr();
        if (kind == FILELINE_EMPTY || kind == FILELINE_NOWORD)
            break; // the first empty line ends the engine
        // Lines of other kinds are skipped without ending the engine.
        if (kind == FILELINE_DATA)
            reader.ReadLine(line);
    }
    file.Close();
    // Without a single point the count already in load stands. Otherwise the new points have
    // replaced the old from index 0, and any left from a longer curve lie beyond the count.
    if (reader.Points() > 0)
        load.numEnginePoints = reader.Points();
}

int32_t EngineKeyLine(const EngineFileLines& lines, const char* key, int32_t occurrence)
{
    std::string upper = key != nullptr ? key : "";
    // The keys are stored in capitals, so RPMTorque has to become RPMTORQUE to be found. The cast
    // to unsigned char matters because toupper is undefined for negative values other than EOF.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto found = lines.find(upper);
    if (found == lines.end() || found->second.empty())
        return 0;
    const std::vector<int32_t>& given = found->second;
    if (occurrence < 0)
        return given.back();
    return static_cast<size_t>(occurrence) < given.size() ? given[static_cast<size_t>(occurrence)] : 0;
}

} // namespace qorv
