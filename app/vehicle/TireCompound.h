// One compound of a tyre brand: its name, whether it is a rain tyre, and a full
// parameter block for each of the four wheel positions.
#pragma once

#include "app/vehicle/WheelIndex.h"
#include "engine/util/String.h"

#include <cstdint>
#include <string>

class BlowFishFile;
class FileLine;

namespace qorv
{

// The parameters of one wheel's tyre. Temperatures in degrees Celsius,
// pressures in kPa, lengths in metres, angles in radians.
struct TireCompoundWheel
{
    static constexpr int32_t kCurveNameSize = 32;

    // Back to the defaults below.
    void SetDefaults();
    // The vertical stiffness at pressure p, set at the reference temperature and
    // carried to the optimum temperature by the gas law.
    double SpringRate(double pressure) const;
    // Reads this block's keys from one line. The first value the tyre's models divide by that
    // is not above what they take (a radius, a load, a temperature in kelvin) is noted in
    // fault, as its report naming the file, the line and the key, unless fault holds one.
    void ReadLine(FileLine& line, std::string& fault);

    double dryLatLong[2] = {1.3, 1.3};
    double wetLatLong[2] = {1.0, 1.0};
    double radius = 0.325;
    double radiusRPM = 4e-6; // radius gain per rad/s of wheel speed
    double width = 0.365;
    double springBase = 50000.0;
    double springkPa = 1000.0;
    double damper = 500.0;
    double loadSens[3] = {-0.00002, 0.1, 45000.0}; // slope, final factor, final load
    double speedEffects[2] = {0.0, 0.0};
    double latPeak[3] = {0.1, 0.2, 30000.0}; // a, b, load factor
    double longPeak[3] = {0.1, 0.2, 30000.0};
    double heatBase = 0.0;
    double heatPeak = 0.15f;                         // the single-precision constant, widened
    double camberLatLong[3] = {0.0436332, 0.1, 0.0}; // optimum camber, lateral and longitudinal factors
    double rollingResistance = 1000.0;
    double heating[2] = {0.487, 0.01};
    double transfer[3] = {0.006, 0.004, 0.0001};
    double heatDistrib[2] = {0.18, 36.0}; // angle, value
    double airTreadRate = 0.005;
    double wearRate = 3.72e-8;
    double softness = 0.5;
    double aiSens[2] = {1.0, 1.0};
    double aiGripMult = 1.0;
    double aiPeakSlip = 0.0625;
    double aiWear = 1e-8f;                    // the single-precision constant, widened
    double temperatures[2] = {90.0, 20.0};    // optimum, reference
    double optimumPressure[2] = {139.0, 0.0}; // base, multiplier
    double gripTempPress[3] = {0.9, 0.9, 0.6};
    double failureTemp = 200.0;
    char latCurve[kCurveNameSize] = {};
    char brakingCurve[kCurveNameSize] = {};
    char tractiveCurve[kCurveNameSize] = {};
};

struct TireCompound
{
    String name;
    float meanDryGrip = 1.0f;
    float meanWetGrip = 1.0f;
    int32_t softnessGrade = 10;
    bool WetWeather = false;
    TireCompoundWheel wheel[W_MAX];

    // Reads the lines of one [COMPOUND] section that follow its header; fault as ReadLine.
    void Read(BlowFishFile& file, FileLine& line, std::string& fault);
    TireCompoundWheel* GetWheel(int32_t i);
};

} // namespace qorv
