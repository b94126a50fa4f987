// A car's setup: for every adjustable setting ("modification") the range the vehicle
// definition allows and the chosen position in it, the gear and final-drive ratios, the notes,
// the basic slider values and the readings of the last drive that the garage shows.
//
// A position change goes through SetSettingIndex or SetWheelSettingIndex, which clamp it,
// mirror it to the twin side of a symmetric setup and run the constraint pass.
#pragma once

#include "app/vehicle/WheelIndex.h"
#include "engine/util/String.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class FileLine;

namespace qorv
{

class KeywordParser;

// The vehicle modifications, in the order of the record.
enum VehicleModIndex : int32_t
{
    VM_FRONT_TIRE_COMPOUND = 0,
    VM_REAR_TIRE_COMPOUND = 1,
    VM_CG_RIGHT = 2,
    VM_CG_REAR = 3,
    VM_WEDGE = 4,
    VM_FUEL = 5,
    VM_FRONT_ANTISWAY = 6,
    VM_REAR_ANTISWAY = 7,
    VM_FRONT_TOEIN = 8,
    VM_REAR_TOEIN = 9,
    VM_LEFT_FENDER_FLARE = 10,
    VM_RIGHT_FENDER_FLARE = 11,
    VM_LEFT_CASTER = 12,
    VM_RIGHT_CASTER = 13,
    VM_LEFT_TRACKBAR = 14,
    VM_RIGHT_TRACKBAR = 15,
    VM_FRONT3RD_PACKER = 16,
    VM_FRONT3RD_SPRING = 17,
    VM_FRONT3RD_SLOW_BUMP = 18,
    VM_FRONT3RD_FAST_BUMP = 19,
    VM_FRONT3RD_SLOW_REBOUND = 20,
    VM_FRONT3RD_FAST_REBOUND = 21,
    VM_REAR3RD_PACKER = 22,
    VM_REAR3RD_SPRING = 23,
    VM_REAR3RD_SLOW_BUMP = 24,
    VM_REAR3RD_FAST_BUMP = 25,
    VM_REAR3RD_SLOW_REBOUND = 26,
    VM_REAR3RD_FAST_REBOUND = 27,
    VM_FRONT_WING = 28,
    VM_REAR_WING = 29, // degrees
    VM_RADIATOR = 30,
    VM_BRAKE_DUCT = 31,
    VM_REAR_BRAKE = 32,
    VM_BRAKE_PRESSURE = 33,
    VM_HANDBRAKE_PRESS = 34,
    VM_STEER_LOCK = 35,
    VM_DIFF_PUMP = 36,
    VM_DIFF_POWER = 37,
    VM_DIFF_COAST = 38,
    VM_DIFF_PRELOAD = 39,
    VM_REV_LIMIT = 40,
    VM_ENGINE_MAP = 41,
    VM_ENGINE_BRAKING_MAP = 42,
    VM_FINAL_DRIVE = 43,  // index into the final-drive ratios
    VM_GEAR_REVERSE = 44, // index into the gear ratios, as are the forward gears
    VM_GEAR_1 = 45,
    VM_GEAR_7 = 51,
    VM_NUM_PITSTOPS = 52,
    VM_PITSTOP_1 = 53, // litres to add at each planned stop
    VM_PITSTOP_3 = 55,
    VM_PITSTOP_4 = 56,
    VM_PITSTOP_8 = 60,
    VM_MAXIMUM = 61,
};

// The modifications of each wheel.
enum WheelModType : int32_t
{
    WM_CAMBER = 0,
    WM_PRESSURE = 1,
    WM_RIDE_HEIGHT = 2,
    WM_PACKER = 3,
    WM_SPRING = 4,
    WM_SLOW_BUMP = 5,
    WM_FAST_BUMP = 6,
    WM_SLOW_REBOUND = 7,
    WM_FAST_REBOUND = 8,
    WM_BRAKE_DISC = 9,
    WM_BRAKE_PAD = 10,
    WM_MAXIMUM = 11,
};

// The basic sliders of the garage.
enum BasicMod : int32_t
{
    BMOD_DOWNFORCE = 0,
    BMOD_BALANCE = 1,
    BMOD_RIDE = 2,
    BMOD_GEARING = 3,
    BMOD_MAXIMUM = 4,
};

// Tyre surface zones of a wheel.
constexpr int32_t ST_MAXIMUM = 3;

// One adjustable setting: the physical value of position p is p × step + base.
struct Modification
{
    static constexpr int32_t kTextSize = 34;

    double base = 0.0;
    double step = 0.0;
    int32_t number = 0; // positions; 0 when the vehicle defines no range
    int32_t setting = 0;
    int32_t defaultSetting = 0;
    bool avail = false;
    char text[kTextSize] = {};

    double SimpleValue() const { return setting * step + base; }
    // The position of fraction f 0..1: 0 the first, 0.5 the default, 1 the last, linearly on
    // each side of the default.
    void SetFraction(double f);
    // position clamped into 0..number - 1; 0 for an empty range or a negative position.
    int32_t Clamp(int32_t position) const;
    // Sets the range from one already-read line: base × factor, step × factor and the count
    // of rangeName, then settingName's position clamped into it.
    void ReadRange(FileLine& line, const char* rangeName, const char* settingName, double factor);
};

// A pair of tooth counts; its ratio is right / left.
struct GearPair
{
    int32_t left = 0;
    int32_t right = 0;
};

// The gear and final-drive ratios a car can choose from, each list sorted by descending
// ratio, and the bevel gear.
struct GearRatioTable
{
    std::vector<GearPair> mGear;
    std::vector<GearPair> mFinal;
    GearPair bevel{30, 42};

    int32_t NumGears() const { return static_cast<int32_t>(mGear.size()); }
    int32_t NumFinal() const { return static_cast<int32_t>(mFinal.size()); }
    // Tooth counts by index; 0 outside the list.
    int32_t GearLeft(int32_t g) const;
    int32_t GearRight(int32_t g) const;
    int32_t FinalLeft(int32_t f) const;
    int32_t FinalRight(int32_t f) const;
    // Gear g through final drive f and the bevel; 0 when an index lies outside its list or
    // a left count is not positive.
    double OverallRatio(int32_t g, int32_t f) const;
};

class VehicleSetup
{
public:
    static constexpr int32_t kUnitTexts = 6;
    static constexpr int32_t kUnitTextSize = 16;
    static constexpr int32_t kTireBrandSize = 64;
    static constexpr int32_t kStatTexts = 6;
    static constexpr int32_t kStatTextSize = 128;
    // The readings of a car that has not been driven: 20 degrees Celsius.
    static constexpr float kAmbientKelvin = 293.16f;

    VehicleSetup();

    // The modification at index 0..60, or of wheel 0..3 and type 0..10; null, after an
    // assertion, for an index outside.
    Modification* Mod(int32_t index);
    const Modification* Mod(int32_t index) const;
    Modification* WheelMod(int32_t wheel, int32_t type);
    const Modification* WheelMod(int32_t wheel, int32_t type) const;

    void SetSettingIndex(int32_t index, int32_t position);
    void SetWheelSettingIndex(int32_t wheel, int32_t type, int32_t position);
    // Keeps the positions consistent after a change: wheel 0..3 with a wheel type, 4 with a
    // vehicle index, or -1 and -1 for the whole setup.
    void ApplyConstraints(int32_t wheel, int32_t index);
    // Moves the fast damper down, or the slow one up, until the fast value does not exceed
    // the slow one.
    void LimitFastDamper(Modification& slow, Modification& fast, bool slowJustChanged);

    void ResetToDefaults();
    void StoreAsDefaults();

    // Consecutive available gears from the first (0..7).
    int32_t NumForwardGears() const;
    // The overall ratio of gear mod (VM_GEAR_REVERSE..VM_GEAR_7) through the current final
    // drive, negative for reverse.
    double GetGearRatio(int32_t mod) const;
    double GetFinalDriveRatio() const;

    void SetTireBrandName(const char* name);
    void SetBrakeTemp(int32_t wheel, float kelvin);
    void SetBrakeWear(int32_t wheel, float metres);
    void SetTireSurfaceTemp(int32_t wheel, int32_t zone, float kelvin);
    // A new session's garage shows cold tyres, not the last drive's readings.
    void ResetTyreTemperatures();

    // Writes the setup file; 0 when written or when an unchanged setup was not forced, -1
    // when the file cannot be written (the old file then stays as it was).
    int32_t WriteFile(const char* path, bool force);
    // Reads a gear-ratio file into the gear table and gives the final-drive and gear
    // modifications their counts. A pair with a tooth count not above 0 is no ratio (it would
    // divide by zero, or turn the drive round): it is left out, and the first such is the
    // result, as its report naming the file, the line and the key; "" when there is none.
    std::string LoadGearFile(const char* path);
    // Moves basic slider bm (BMOD_*) to fraction 0..1 and sets the positions it governs;
    // the setup is no longer custom.
    void ApplyBalanceMode(int32_t bm, float fract);
    // The positions of the wings, flares, brake bias, anti-sway bars, springs, dampers, final
    // drive and gears from the four slider values and the default positions. The constraint
    // pass does not run.
    void ApplyBasicSetup();
    // Registers name in the parser's current context as the float of basic slider 0..3.
    void BindBasicKeyword(KeywordParser& parser, int32_t slider, const char* name);

    // The six unit texts for mUnitSystem, each piece translated unless translate is false
    // (the dictionary does not exist yet when the global setup is built).
    void SetUnitTexts(bool translate = true);
    // The garage text of a wheel modification or a vehicle modification, into its own text
    // buffer (cut to its 33 characters). An unknown type or index is reported and leaves the
    // text as it was.
    void FormatWheelMod(int32_t wheel, int32_t type);
    void FormatVehicleMod(int32_t index);
    // Readings of the last drive, into a caller's buffer of size bytes.
    void FormatTemperature(char* out, size_t size, float kelvin) const;
    void FormatTireTemps(char* out, size_t size, int32_t wheel, int32_t zone) const;
    void FormatTirePressure(char* out, size_t size, int32_t wheel) const;
    void FormatBrakeWear(char* out, size_t size, int32_t wheel) const;
    void TemperatureUnitText(char* out, size_t size) const;

    // The garage's performance estimates from this setup, gVehicleDefs and the tyre brand:
    // the six statistics texts (0-to-speed time, top speed, cornering force).
    void UpdateStatisticsText();
    // Largest forward and lateral acceleration at speed v (m/s); 0 when an input is missing.
    double EstimateForwardAccel(double v) const;
    double EstimateCorneringAccel(double v) const;
    // Speed at the rev limit in forward gear 0..NumForwardGears() - 1; 0 without tyres.
    double TopSpeedInGear(int32_t gear) const;
    // Drag and lift factors of the whole car (forces D v^2 and L v^2, lift upwards).
    void GetAeroCoefficients(double& drag, double& lift) const;

    // The key of a vehicle modification or a wheel type in setup files ("FuelSetting").
    static const char* ModKeyword(int32_t index);
    static const char* WheelModKeyword(int32_t type);

    String mNotes;
    GearRatioTable mGearTable;
    // A position changed since the setup was last written.
    bool mChanged = false;
    int32_t mUnitSystem = 0; // 0 metric, 1 imperial
    // Pressure, length, angle, spring rate, damper rate, volume.
    char mUnitText[kUnitTexts][kUnitTextSize] = {};
    char mTireBrandName[kTireBrandSize] = {};
    Modification mWheelMod[W_MAX][WM_MAXIMUM];
    Modification mVehicleMod[VM_MAXIMUM];
    bool mRevLimitAvailable = true;
    bool mApplySlowToFastDampers = false;
    bool mSpringBasedAntiSway = false;
    // Position 0 of an anti-sway bar means no bar.
    bool mAllowNoAntiSway = false;
    int32_t mGarageDisplayFlags = 0;
    // 1 enables the series rules of the current track.
    int32_t mRules = 0;
    // Laps one litre lasts; 0 when unknown.
    double mLapsPerLitre = 0.0;
    double mWedgePushrod = 0.0;
    // The detailed positions no longer follow the basic sliders.
    bool mCustom = true;
    // Left and right sides are kept equal.
    bool mSymmetric = true;
    // Three labels, then three values.
    char mStatText[kStatTexts][kStatTextSize] = {};
    float mBasicValue[BMOD_MAXIMUM] = {0.5f, 0.5f, 0.5f, 0.5f};
    // Readings of the last drive.
    float mWaterTemp = 293.16f; // K
    float mOilTemp = 293.16f;   // K
    float mBrakeTemp[W_MAX] = {293.16f, 293.16f, 293.16f, 293.16f};
    float mBrakeWear[W_MAX] = {};
    float mTireSurfaceTemp[W_MAX][ST_MAXIMUM] = {{293.16f, 293.16f, 293.16f},
                                                 {293.16f, 293.16f, 293.16f},
                                                 {293.16f, 293.16f, 293.16f},
                                                 {293.16f, 293.16f, 293.16f}};
    float mTirePressure[W_MAX] = {155.0f, 155.0f, 155.0f, 155.0f}; // kPa

private:
    // The series rules of the current track's race entry (rules = 1).
    void ApplySeriesRules(bool full, int32_t wheel, int32_t index);
    void KeepGearOrder(int32_t gear);
    // The gearing slider: the final drive and gears whose ratios come nearest the default
    // ratios scaled within what the ratio lists allow.
    void ApplyBasicGearing();
    void LimitDampers(int32_t wheel, int32_t index);
    // Shared pieces of the garage texts.
    void FormatLength(char* out, size_t size, const Modification& mod, double offset) const;
    void FormatSpringRate(char* out, size_t size, const Modification& mod, bool zeroAllowed) const;
    void FormatDamper(char* out, size_t size, const Modification& mod) const;
    void FormatFuel(char* out, size_t size, double litres) const;
};

// Registers rangeName (when given: base, step and count, base and step times factor) and
// settingName (the position, clamped into the range known when the line is read) in the
// parser's current context for mod.
void BindModKeywords(KeywordParser& parser, Modification& mod, const char* rangeName, const char* settingName,
                     double factor);

// The last Notes, CreatedBy and Car texts of a setup file, into the outputs given (each
// emptied first). False when the file cannot be opened.
bool ReadSetupHeader(const char* path, String* createdBy, String* car, String* notes);

// The setup the garage pages show and edit; the setup a session's start gives the player's car
// joins it at gGarageAutoLoadData.LoadPendingSetup().
extern VehicleSetup gSetupModel;

} // namespace qorv
