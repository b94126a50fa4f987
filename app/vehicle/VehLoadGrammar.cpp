// The grammar of vehicle definition files: every context and keyword, bound to the reader's
// scratch records.
#include "app/vehicle/VehLoadParser.h"

#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "framework/DataReport.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

namespace qorv
{
namespace
{

// Factors that turn degrees into radians and revolutions per minute into radians per second as
// values are read: 90 degrees become about 1.571, 6000 rpm about 628.3. A keyword bound without
// one of them keeps its number as written.
constexpr double kVehLoadGrammarDegrees = std::numbers::pi / 180.0;
constexpr double kVehLoadGrammarRPM = 2.0 * std::numbers::pi / 60.0;

// Lets a lambda handle a keyword that carries one whole number, for cases where storing the number
// through a pointer is not enough. It asks for one argument, so the other three parameters of call
// are ignored.
class LongAction : public KeywordParser::Callback_Long
{
public:
    explicit LongAction(std::function<void(int32_t)> action) : mAction(std::move(action)) {}
    int32_t argumentCount() override { return 1; }
    int32_t call(int32_t a, int32_t, int32_t, int32_t) override
    {
        mAction(a);
        return 0;
    }

private:
    std::function<void(int32_t)> mAction;
};

// The same adapter for text. The pointer goes to the action as it came, without a copy, so an
// action that needs the text later has to store it itself.
class TextAction : public KeywordParser::Callback_String
{
public:
    explicit TextAction(std::function<void(const char*)> action) : mAction(std::move(action)) {}
    int32_t call(const char* text) override
    {
        mAction(text);
        return 0;
    }

private:
    std::function<void(const char*)> mAction;
};

// The same adapter for up to four numbers. They are packed into an array so that an action can
// loop over them. An action should read only the first mCount entries, and must not keep the
// pointer, because the array is gone when call returns.
class DoubleAction : public KeywordParser::Callback_Double
{
public:
    DoubleAction(int32_t count, std::function<void(const double*)> action)
        : mCount(count), mAction(std::move(action))
    {
    }
    int32_t argumentCount() override { return mCount; }
    int32_t call(double a, double b, double c, double d) override
    {
        const double values[4] = {a, b, c, d};
        mAction(values);
        return 0;
    }

private:
    int32_t mCount;
    std::function<void(const double*)> mAction;
};

// A force along the motion is the car file's fault: a trace line and a data error, once,
// naming the file; the values are stored either way.
void ReportAeroDirection(const std::string& file, const char* text)
{
    TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "%s", text);
    SayDataErrorOnce("\"" + file + "\": " + text + "; the values are kept");
}

// One row for each way the car can move: the key's ending, the component that lies along that
// motion, and the sign it must not have. A value is at fault when component times sign is above 0,
// so a zero component passes.
struct AeroDirection
{
    const char* suffix;
    int32_t axis;
    double sign; // the component must not have this sign
    const char* report;
};

// The rows must stay in the order of the pointers in Direction, since one index serves both. For
// "Left", an x of 0.5 gives 0.5 * 1.0 and is reported; for "Right" the same x gives -0.5 and is
// accepted.
constexpr AeroDirection kAeroDirections[] = {
    {"Left", 0, 1.0, "+x force applied when moving in +x direction"},
    {"Right", 0, -1.0, "-x force applied when moving in -x direction"},
    {"Up", 1, 1.0, "+y force applied when moving in +y direction"},
    {"Down", 1, -1.0, "-y force applied when moving in -y direction"},
    {"Aft", 2, 1.0, "+z force applied when moving in +z direction"},
    {"Fore", 2, -1.0, "-z force applied when moving in -z direction"},
};

// Maps a row number of kAeroDirections to the vector that row fills. There is no range check: d
// has to be 0 to 5.
double* Direction(AeroBodyParams& aero, int32_t d)
{
    double* const directions[] = {aero.left, aero.right, aero.up, aero.down, aero.aft, aero.fore};
    return directions[d];
}

// Joins the two halves of a keyword. Callers take c_str() of the temporary result, which is good
// only until the end of the call it is passed to.
std::string Key(const char* prefix, const char* name)
{
    return std::string(prefix) + name;
}

} // namespace

// The keywords are bound to addresses inside this very object, so a copy of it would still write
// into the original's records.
VehLoadParser gVehLoadParser;
GAME_GLOBAL(gVehLoadParser);

// Each Bind method opens its contexts with setContext, and the keywords added after that belong to
// the context until the next one is opened. Clearing the context at the end closes the last one,
// BASIC, before the filter keys are added.
VehLoadParser::VehLoadParser()
{
    BindGeneral();
    BindAero();
    BindSuspension();
    BindControlsAndEngine();
    BindDriveline();
    BindWheels();
    BindBasic();
    parser.clearContext();
    parser.setFilterEnabled(false);
    // These are keys of a setup rather than of the car itself: the settings, the notes, the
    // sliders and the two switches beside them. The filter is left off here, so whoever wants it
    // has to turn it on. A new setup keyword that does not end in Setting needs an entry of its
    // own.
    for (const char* key :
         {"*Setting", "Notes", "Downforce", "Balance", "Ride", "Gearing", "Custom", "Symmetric"})
        parser.addFilter(key);
}

// Most keywords write straight through the pointers given here, one number per pointer, into the
// car record or the setup record. The order of the pointers is therefore the order of the numbers
// on the line. Callbacks are used where a value must be changed, checked or acted on.
void VehLoadParser::BindGeneral()
{
    VehicleLoadData& d = scratch;
    VehicleSetup& s = setupScratch;
    parser.setContext("GENERAL");
    parser.addLong("Rules", &s.mRules);
    parser.addLong("GarageDisplayFlags", &d.garageDisplayFlags);
    parser.addDouble("Mass", &d.mass);
    parser.addDouble("Inertia", &d.inertia[0], &d.inertia[1], &d.inertia[2]);
    parser.addDouble("CGHeight", &d.cgHeight);
    parser.addDouble("WedgePushrod", &d.wedgePushrod);
    parser.addDouble("GraphicalOffset", &d.graphicalOffset[0], &d.graphicalOffset[1], &d.graphicalOffset[2]);
    // The four corner names are other names for the first four undertray points: FLUndertray and
    // Undertray00 both fill undertray[0], RRUndertray and Undertray03 both fill undertray[3]. Only
    // the numbered form is tied to undertrayGiven.
    const char* const corners[] = {"FLUndertray", "FRUndertray", "RLUndertray", "RRUndertray"};
    for (int32_t i = 0; i < 4; ++i)
        parser.addDouble(corners[i], &d.undertray[i][0], &d.undertray[i][1], &d.undertray[i][2]);
    parser.addDouble("UndertrayParams", &d.undertrayParams[0], &d.undertrayParams[1], &d.undertrayParams[2]);
    for (int32_t i = 0; i < VehicleLoadData::kNumUndertray; ++i)
    {
        char key[16];
        std::snprintf(key, sizeof(key), "Undertray%02d", static_cast<int>(i));
        parser.addDouble(key, &d.undertray[i][0], &d.undertray[i][1], &d.undertray[i][2]);
        // All numbered points share one flag, so it can tell that some point was given but not
        // which.
        parser.addExistsCheck(key, true, &undertrayGiven);
    }
    parser.addStringCallback("TireBrand",
                             std::make_unique<TextAction>([this](const char* name) { TakeTireBrand(name); }),
                             KeywordParser::STRING_AS_WRITTEN);
    parser.addDouble("FuelTankPos", &d.fuelTankPos[0], &d.fuelTankPos[1], &d.fuelTankPos[2]);
    parser.addDouble("FuelTankMotion", &d.fuelTankMassSpring, &d.fuelTankMassDamping);
    parser.addLong("AIMinPassesPerTick", &d.aiMinPassesPerTick);
    parser.addDouble("AIRotationThreshold", &d.aiRotationThreshold);
    parser.addDouble("AIEvenSuspension", &d.aiEvenSuspension);
    parser.addDouble("AISpringRate", &d.aiSpringRate);
    parser.addDouble("AIDamperSlow", &d.aiDamperSlow);
    parser.addDouble("AIDamperFast", &d.aiDamperFast);
    parser.addDouble("AIDownforceZArm", &d.aiDownforceZArm);
    parser.addDouble("AIDownforceBias", &d.aiDownforceBias);
    parser.addDouble("AITorqueStab", &d.aiTorqueStab[0], &d.aiTorqueStab[1], &d.aiTorqueStab[2]);
    // The text is appended, not assigned, so that several Notes lines add up in file order.
    // Nothing here empties the notes, which means they must be cleared before another file is read
    // into the same record.
    parser.addStringCallback(
        "Notes", std::make_unique<TextAction>([this](const char* text) { setupScratch.mNotes.Append(text); }),
        KeywordParser::STRING_AS_WRITTEN);
    // Goes through a callback to reduce the number to a flag: 0 is false, and every other value,
    // such as 2 or -1, is true.
    parser.addLongCallback("Symmetric", std::make_unique<LongAction>(
                                            [this](int32_t value) { setupScratch.mSymmetric = value != 0; }));
    parser.addLong("FeelerFlags", &d.feelerFlags);
    parser.addBool("FeelersAtCGHeight", &d.feelersAtCGHeight);
    // A name's position is the index of the point it fills, so the order is part of the data's
    // meaning: note that FeelerRight (6) comes before FeelerLeft (7), although the corners put
    // left first. The points are floats, hence addFloat. A larger kNumFeelers without a new name
    // would leave a null entry in this list.
    const char* const feelers[VehicleLoadData::kNumFeelers] = {
        "FeelerFrontLeft",    "FeelerFrontRight",    "FeelerRearLeft",    "FeelerRearRight",
        "FeelerFront",        "FeelerRear",          "FeelerRight",       "FeelerLeft",
        "FeelerTopFrontLeft", "FeelerTopFrontRight", "FeelerTopRearLeft", "FeelerTopRearRight",
        "FeelerBottom"};
    for (int32_t i = 0; i < VehicleLoadData::kNumFeelers; ++i)
        parser.addFloat(feelers[i], &d.feeler[i][0], &d.feeler[i][1], &d.feeler[i][2]);
    parser.addString("DamageFile", damageName, sizeof(damageName), KeywordParser::STRING_AS_WRITTEN);

    const struct
    {
        const char* name;
        int32_t index;
    } ranged[] = {{"CGRight", VM_CG_RIGHT},
                  {"CGRear", VM_CG_REAR},
                  {"Wedge", VM_WEDGE},
                  {"Fuel", VM_FUEL},
                  {"NumPitstops", VM_NUM_PITSTOPS}};
    // Each row yields two keywords for one adjustable value: "Fuel" becomes FuelRange and
    // FuelSetting, both for mVehicleMod[VM_FUEL]. The factor 1.0 keeps the numbers as written.
    for (const auto& mod : ranged)
        BindModKeywords(parser, s.mVehicleMod[mod.index], Key(mod.name, "Range").c_str(),
                        Key(mod.name, "Setting").c_str(), 1.0);
    // Names count from 1 and indices from 0: stop 2 binds Pitstop3Range and Pitstop3Setting to
    // VM_PITSTOP_1 + 2. This relies on the eight pitstop constants following each other without a
    // gap.
    for (int32_t stop = 0; stop < 8; ++stop)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "Pitstop%d", static_cast<int>(stop + 1));
        BindModKeywords(parser, s.mVehicleMod[VM_PITSTOP_1 + stop], Key(name, "Range").c_str(),
                        Key(name, "Setting").c_str(), 1.0);
    }
    // The compounds pass null where the other values pass a range key, so a vehicle file has no
    // keyword here for their range.
    BindModKeywords(parser, s.mVehicleMod[VM_FRONT_TIRE_COMPOUND], nullptr, "FrontTireCompoundSetting", 1.0);
    BindModKeywords(parser, s.mVehicleMod[VM_REAR_TIRE_COMPOUND], nullptr, "RearTireCompoundSetting", 1.0);
}

// Wings and body share their direction, rotation and peak yaw keywords, which differ only by a
// prefix. The two lambdas below bind them into whatever context is open at the time, so each must
// be called after the setContext it belongs to.
void VehLoadParser::BindAero()
{
    VehicleLoadData& d = scratch;
    VehicleSetup& s = setupScratch;
    // The direction keys (prefix + Left .. Fore) and the rotation key (prefix + Rot).
    auto bindBody = [this](const char* prefix, AeroBodyParams& aero)
    {
        for (int32_t dir = 0; dir < 6; ++dir)
        {
            const AeroDirection& direction = kAeroDirections[dir];
            // The callback outlives this function, so it captures by value: a pointer into the
            // scratch record and a copy of the table row. Capturing the loop variable or aero by
            // reference would leave it dangling.
            double* target = Direction(aero, dir);
            parser.addDoubleCallback(
                Key(prefix, direction.suffix).c_str(),
                std::make_unique<DoubleAction>(3,
                                               [this, target, direction](const double* v)
                                               {
                                                   // The check only reports; the three numbers are
                                                   // stored below in either case. fileName is read when
                                                   // the keyword is met, not when it is bound, so the
                                                   // message names the file being loaded at that
                                                   // moment.
                                                   if (v[direction.axis] * direction.sign > 0.0)
                                                       ReportAeroDirection(fileName.c_str(), direction.report);
                                                   for (int32_t i = 0; i < 3; ++i)
                                                       target[i] = v[i];
                                               }));
        }
        // Rotation values are stored without their sign, so -0.02 and 0.02 in the file mean the
        // same. Code that reads aero.rot can count on values of 0 or more from here.
        double* rot = aero.rot;
        parser.addDoubleCallback(Key(prefix, "Rot").c_str(),
                                 std::make_unique<DoubleAction>(3,
                                                                [rot](const double* v)
                                                                {
                                                                    for (int32_t i = 0; i < 3; ++i)
                                                                        rot[i] = std::fabs(v[i]);
                                                                }));
    };
    // A pair with mixed units: the first number is an angle in degrees and is stored in radians,
    // the second is kept as it is. Given 4 and 1.1, the record holds about 0.0698 and 1.1.
    auto bindPeakYaw = [this](const char* name, double(&peakYaw)[2])
    {
        parser.addDoubleCallback(name, std::make_unique<KeywordParser::Callback_Double_Multiply>(
                                           &peakYaw[0], kVehLoadGrammarDegrees, &peakYaw[1], 1.0));
    };

    parser.setContext("FRONTWING");
    parser.addDouble("FWDragParams", &d.fwDragParams[0], &d.fwDragParams[1], &d.fwDragParams[2]);
    // One keyword stands for the whole part: the front wing is tied to FWDragParams, a fender to
    // FenderCenter, the rear wing to RWDragParams and the diffuser to DiffuserBase. A section that
    // leaves its keyword out does not raise the flag, even when its other values are given.
    parser.addExistsCheck("FWDragParams", true, &d.fwPresent);
    parser.addDouble("FWLiftParams", &d.fwLiftParams[0], &d.fwLiftParams[1], &d.fwLiftParams[2]);
    parser.addDouble("FWMaxHeight", &d.fwMaxHeight);
    parser.addDouble("FWLiftHeight", &d.fwLiftHeight);
    parser.addDouble("FWLiftSideways", &d.fwLiftSideways);
    bindPeakYaw("FWLiftPeakYaw", d.fwLiftPeakYaw);
    bindBody("FW", d.fwAero);
    parser.addDouble("FWCenter", &d.fwCenter[0], &d.fwCenter[1], &d.fwCenter[2]);
    BindModKeywords(parser, s.mVehicleMod[VM_FRONT_WING], "FWRange", "FWSetting", 1.0);

    // Both fender sections use identical keywords; the open context alone decides which side is
    // filled. The flare values can also be given in SUSPENSION as LeftFenderFlare and
    // RightFenderFlare, which write to the same two entries of the setup.
    const struct
    {
        const char* context;
        FenderParams& fender;
        int32_t mod;
    } fenders[] = {{"LEFTFENDER", d.leftFender, VM_LEFT_FENDER_FLARE},
                   {"RIGHTFENDER", d.rightFender, VM_RIGHT_FENDER_FLARE}};
    for (const auto& side : fenders)
    {
        FenderParams& f = side.fender;
        parser.setContext(side.context);
        parser.addDouble("FenderCenter", &f.center[0], &f.center[1], &f.center[2]);
        parser.addExistsCheck("FenderCenter", true, &f.present);
        parser.addDouble("FenderDragParams", &f.dragParams[0], &f.dragParams[1], &f.dragParams[2]);
        parser.addDouble("FenderLiftParams", &f.liftParams[0], &f.liftParams[1], &f.liftParams[2]);
        parser.addDouble("FenderSideways", &f.sideways);
        bindPeakYaw("FenderPeakYaw", f.peakYaw);
        BindModKeywords(parser, s.mVehicleMod[side.mod], "FenderFlareRange", "FenderFlareSetting", 1.0);
    }

    parser.setContext("REARWING");
    parser.addDouble("RWDragParams", &d.rwDragParams[0], &d.rwDragParams[1], &d.rwDragParams[2]);
    parser.addExistsCheck("RWDragParams", true, &d.rwPresent);
    parser.addDouble("RWLiftParams", &d.rwLiftParams[0], &d.rwLiftParams[1], &d.rwLiftParams[2]);
    parser.addDouble("RWLiftSideways", &d.rwLiftSideways);
    bindPeakYaw("RWLiftPeakYaw", d.rwLiftPeakYaw);
    bindBody("RW", d.rwAero);
    parser.addDouble("RWCenter", &d.rwCenter[0], &d.rwCenter[1], &d.rwCenter[2]);
    BindModKeywords(parser, s.mVehicleMod[VM_REAR_WING], "RWRange", "RWSetting", 1.0);

    parser.setContext("BODYAERO");
    parser.addDouble("BodyDragBase", &d.bodyDragBase);
    parser.addDouble("BodyDragHeightAvg", &d.bodyDragHeightAvg);
    parser.addDouble("BodyDragHeightDiff", &d.bodyDragHeightDiff);
    parser.addDouble("BodyMaxHeight", &d.bodyMaxHeight);
    // Yields BodyLeft to BodyFore and BodyRot. Unlike the wings and the diffuser, the body has no
    // presence flag.
    bindBody("Body", d.bodyAero);
    parser.addDouble("BodyCenter", &d.bodyCenter[0], &d.bodyCenter[1], &d.bodyCenter[2]);
    parser.addDouble("RadiatorDrag", &d.radiatorDrag);
    parser.addDouble("RadiatorLift", &d.radiatorLift);
    parser.addDouble("BrakeDuctDrag", &d.brakeDuctDrag);
    parser.addDouble("BrakeDuctLift", &d.brakeDuctLift);
    BindModKeywords(parser, s.mVehicleMod[VM_RADIATOR], "RadiatorRange", "RadiatorSetting", 1.0);
    BindModKeywords(parser, s.mVehicleMod[VM_BRAKE_DUCT], "BrakeDuctRange", "BrakeDuctSetting", 1.0);

    parser.setContext("DIFFUSER");
    parser.addDouble("DiffuserBase", &d.diffuserBase[0], &d.diffuserBase[1], &d.diffuserBase[2]);
    parser.addExistsCheck("DiffuserBase", true, &d.diffuserPresent);
    parser.addDouble("DiffuserFrontHeight", &d.diffuserFrontHeight);
    parser.addDouble("DiffuserRake", &d.diffuserRake[0], &d.diffuserRake[1], &d.diffuserRake[2]);
    // One line fills three separate fields, so the numbers must come in the order low limit, base
    // limit, rake limit.
    parser.addDouble("DiffuserLimits", &d.diffuserLimitLow, &d.diffuserLimitBase, &d.diffuserLimitRake);
    parser.addDouble("DiffuserStall", &d.diffuserStall[0], &d.diffuserStall[1]);
    parser.addDouble("DiffuserSideways", &d.diffuserSideways);
    bindPeakYaw("DiffuserPeakYaw", d.diffuserPeakYaw);
    parser.addDouble("DiffuserCenter", &d.diffuserCenter[0], &d.diffuserCenter[1], &d.diffuserCenter[2]);
}

void VehLoadParser::BindSuspension()
{
    VehicleLoadData& d = scratch;
    VehicleSetup& s = setupScratch;
    parser.setContext("SUSPENSION");
    parser.addString("PhysicalModelFile", physicalModelName, sizeof(physicalModelName),
                     KeywordParser::STRING_AS_WRITTEN);
    parser.addDouble("FixInnerSuspHeight", &d.fixInnerSuspHeight);
    parser.addDouble("CorrectedInnerSuspHeight", &d.correctedInnerSuspHeight);
    parser.addBool("ApplySlowToFastDampers", &d.applySlowToFastDampers);
    parser.addBool("AdjustSuspRates", &d.adjustSuspRates);
    parser.addBool("AlignWheels", &d.alignWheels);
    parser.addDouble("FrontWheelTrack", &d.frontWheelTrack);
    parser.addDouble("RearWheelTrack", &d.rearWheelTrack);
    parser.addDouble("LeftWheelBase", &d.leftWheelBase);
    parser.addDouble("RightWheelBase", &d.rightWheelBase);
    parser.addBool("SpringBasedAntiSway", &d.springBasedAntiSway);
    // One keyword, two targets: the car record and the setup each keep their own copy of this
    // switch. Dropping either binding would let the two disagree.
    parser.addBool("AllowNoAntiSway", &d.allowNoAntiSway);
    parser.addBool("AllowNoAntiSway", &s.mAllowNoAntiSway);
    parser.addDouble("FrontAntiSwayBase", &d.frontAntiSwayBase);
    parser.addDouble("FrontAntiSwayRate", &d.frontAntiSwayRate[0], &d.frontAntiSwayRate[1]);
    parser.addDouble("RearAntiSwayBase", &d.rearAntiSwayBase);
    parser.addDouble("RearAntiSwayRate", &d.rearAntiSwayRate[0], &d.rearAntiSwayRate[1]);
    // The position of a name is its index in front3rd and rear3rd: entry 2 binds
    // Front3rdBumpStopSpring to front3rd[2] and Rear3rdBumpStopSpring to rear3rd[2]. Inserting a
    // name in the middle would shift the meaning of those after it.
    const char* const thirdSpring[8] = {"BumpTravel",           "ReboundTravel",  "BumpStopSpring",
                                        "BumpStopRisingSpring", "BumpStopDamper", "BumpStopRisingDamper",
                                        "BumpStage2",           "ReboundStage2"};
    for (int32_t i = 0; i < 8; ++i)
    {
        parser.addDouble(Key("Front3rd", thirdSpring[i]).c_str(), &d.front3rd[i]);
        parser.addDouble(Key("Rear3rd", thirdSpring[i]).c_str(), &d.rear3rd[i]);
    }
    // Toe-in and caster are angles and carry the degree factor, so a toe-in of 0.5 stands for
    // about 0.0087 rad. The other rows use 1.0. A new row that holds an angle needs the degree
    // factor too, or its value comes out about 57 times too large.
    const struct
    {
        const char* name;
        int32_t index;
        double factor;
    } ranged[] = {
        {"FrontAntiSway", VM_FRONT_ANTISWAY, 1.0},
        {"RearAntiSway", VM_REAR_ANTISWAY, 1.0},
        {"FrontToeIn", VM_FRONT_TOEIN, kVehLoadGrammarDegrees},
        {"RearToeIn", VM_REAR_TOEIN, kVehLoadGrammarDegrees},
        {"LeftFenderFlare", VM_LEFT_FENDER_FLARE, 1.0},
        {"RightFenderFlare", VM_RIGHT_FENDER_FLARE, 1.0},
        {"LeftCaster", VM_LEFT_CASTER, kVehLoadGrammarDegrees},
        {"RightCaster", VM_RIGHT_CASTER, kVehLoadGrammarDegrees},
        {"LeftTrackBar", VM_LEFT_TRACKBAR, 1.0},
        {"RightTrackBar", VM_RIGHT_TRACKBAR, 1.0},
        {"Front3rdPacker", VM_FRONT3RD_PACKER, 1.0},
        {"Front3rdSpring", VM_FRONT3RD_SPRING, 1.0},
        {"Front3rdSlowBump", VM_FRONT3RD_SLOW_BUMP, 1.0},
        {"Front3rdFastBump", VM_FRONT3RD_FAST_BUMP, 1.0},
        {"Front3rdSlowRebound", VM_FRONT3RD_SLOW_REBOUND, 1.0},
        {"Front3rdFastRebound", VM_FRONT3RD_FAST_REBOUND, 1.0},
        {"Rear3rdPacker", VM_REAR3RD_PACKER, 1.0},
        {"Rear3rdSpring", VM_REAR3RD_SPRING, 1.0},
        {"Rear3rdSlowBump", VM_REAR3RD_SLOW_BUMP, 1.0},
        {"Rear3rdFastBump", VM_REAR3RD_FAST_BUMP, 1.0},
        {"Rear3rdSlowRebound", VM_REAR3RD_SLOW_REBOUND, 1.0},
        {"Rear3rdFastRebound", VM_REAR3RD_FAST_REBOUND, 1.0},
    };
    for (const auto& mod : ranged)
        BindModKeywords(parser, s.mVehicleMod[mod.index], Key(mod.name, "Range").c_str(),
                        Key(mod.name, "Setting").c_str(), mod.factor);
}

void VehLoadParser::BindControlsAndEngine()
{
    VehicleLoadData& d = scratch;
    VehicleSetup& s = setupScratch;
    parser.setContext("CONTROLS");
    parser.addDouble("SteeringFFBMult", &d.steeringFFBMult);
    // Only the second number is an engine speed: it is turned from rpm into rad/s, while the first
    // is kept as written. DownshiftAlgorithm below has no such number, and its three values are
    // stored unscaled.
    parser.addDoubleCallback("UpshiftAlgorithm",
                             std::make_unique<KeywordParser::Callback_Double_Multiply>(
                                 &d.upshiftAlgorithm[0], 1.0, &d.upshiftAlgorithm[1], kVehLoadGrammarRPM));
    parser.addDouble("DownshiftAlgorithm", &d.downshiftAlgorithm[0], &d.downshiftAlgorithm[1],
                     &d.downshiftAlgorithm[2]);
    parser.addDouble("AutoUpshiftGripThresh", &d.autoUpshiftGripThresh);
    parser.addDouble("AutoDownshiftGripThresh", &d.autoDownshiftGripThresh);
    parser.addDouble("TractionControlGrip", &d.tractionControlGrip[0], &d.tractionControlGrip[1]);
    parser.addDouble("TractionControlLevel", &d.tractionControlLevel[0], &d.tractionControlLevel[1]);
    parser.addBool("ABS4Wheel", &d.abs4Wheel);
    parser.addDouble("ABSGrip", &d.absGrip[0], &d.absGrip[1]);
    parser.addDouble("ABSLevel", &d.absLevel[0], &d.absLevel[1]);
    parser.addBool("OnboardBrakeBias", &d.onboardBrakeBias);
    BindModKeywords(parser, s.mVehicleMod[VM_REAR_BRAKE], "RearBrakeRange", "RearBrakeSetting", 1.0);
    BindModKeywords(parser, s.mVehicleMod[VM_BRAKE_PRESSURE], "BrakePressureRange", "BrakePressureSetting",
                    1.0);
    BindModKeywords(parser, s.mVehicleMod[VM_HANDBRAKE_PRESS], "HandbrakePressRange", "HandbrakePressSetting",
                    1.0);
    BindModKeywords(parser, s.mVehicleMod[VM_STEER_LOCK], "SteerLockRange", "SteerLockSetting",
                    kVehLoadGrammarDegrees);

    parser.setContext("ENGINE");
    parser.addBool("SpeedLimiter", &d.speedLimiter);
    // RestrictorPlate and Normal only store a name, each in its own buffer, so a file may give
    // both in either order. Nothing is loaded at this point, and the choice between them is left
    // for later.
    parser.addString("RestrictorPlate", restrictorEngineName, sizeof(restrictorEngineName),
                     KeywordParser::STRING_AS_WRITTEN);
    parser.addString("Normal", normalEngineName, sizeof(normalEngineName), KeywordParser::STRING_AS_WRITTEN);
    // The rev limit is written in rpm and takes the factor to rad/s; the two engine maps below are
    // plain numbers.
    BindModKeywords(parser, s.mVehicleMod[VM_REV_LIMIT], "RevLimitRange", "RevLimitSetting",
                    kVehLoadGrammarRPM);
    BindModKeywords(parser, s.mVehicleMod[VM_ENGINE_MAP], "EngineMapRange", "EngineMapSetting", 1.0);
    BindModKeywords(parser, s.mVehicleMod[VM_ENGINE_BRAKING_MAP], "EngineBrakingMapRange",
                    "EngineBrakingMapSetting", 1.0);
}

void VehLoadParser::BindDriveline()
{
    VehicleLoadData& d = scratch;
    VehicleSetup& s = setupScratch;
    parser.setContext("DRIVELINE");
    parser.addDouble("ClutchEngageRate", &d.clutchEngageRate);
    parser.addDouble("ClutchInertia", &d.clutchInertia);
    parser.addDouble("ClutchTorque", &d.clutchTorque);
    parser.addDouble("ClutchWear", &d.clutchWear);
    parser.addDouble("ClutchFriction", &d.clutchFriction);
    parser.addDouble("BaulkTorque", &d.baulkTorque);
    parser.addBool("AllowManualOverride", &d.allowManualOverride);
    parser.addBool("SemiAutomatic", &d.semiAutomatic);
    parser.addDouble("UpshiftDelay", &d.upshiftDelay);
    parser.addDouble("UpshiftClutchTime", &d.upshiftClutchTime);
    parser.addDouble("UpshiftLiftThrottle", &d.upshiftLiftThrottle);
    parser.addDouble("DownshiftDelay", &d.downshiftDelay);
    parser.addDouble("DownshiftClutchTime", &d.downshiftClutchTime);
    parser.addDouble("DownshiftBlipThrottle", &d.downshiftBlipThrottle);
    parser.addDouble("DiffPumpTorque", &d.diffPumpTorque);
    parser.addString("WheelDrive", wheelDriveName, sizeof(wheelDriveName), KeywordParser::STRING_AS_WRITTEN);
    // The gear file and the number of forward gears are handed to methods of the reader as soon as
    // they are met, whereas WheelDrive is merely kept as text.
    parser.addStringCallback("GearFile",
                             std::make_unique<TextAction>([this](const char* name) { TakeGearFile(name); }),
                             KeywordParser::STRING_AS_WRITTEN);
    parser.addLongCallback("ForwardGears",
                           std::make_unique<LongAction>([this](int32_t gears) { TakeForwardGears(gears); }));
    // Each gear keyword is bound twice: once to its setup value, and once to a callback that
    // ignores the number and only tells CountGearSetting which gear was set. Gear3Setting thus
    // fills VM_GEAR_1 + 2 and calls CountGearSetting(2). The seven gear constants must be
    // consecutive, and gear is captured by value because the loop goes on changing it.
    for (int32_t gear = 0; gear < 7; ++gear)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "Gear%dSetting", static_cast<int>(gear + 1));
        BindModKeywords(parser, s.mVehicleMod[VM_GEAR_1 + gear], nullptr, name, 1.0);
        parser.addLongCallback(
            name, std::make_unique<LongAction>([this, gear](int32_t) { CountGearSetting(gear); }));
    }
    BindModKeywords(parser, s.mVehicleMod[VM_FINAL_DRIVE], nullptr, "FinalDriveSetting", 1.0);
    BindModKeywords(parser, s.mVehicleMod[VM_GEAR_REVERSE], nullptr, "ReverseSetting", 1.0);
    BindModKeywords(parser, s.mVehicleMod[VM_DIFF_PUMP], "DiffPumpRange", "DiffPumpSetting", 1.0);
    BindModKeywords(parser, s.mVehicleMod[VM_DIFF_POWER], "DiffPowerRange", "DiffPowerSetting", 1.0);
    BindModKeywords(parser, s.mVehicleMod[VM_DIFF_COAST], "DiffCoastRange", "DiffCoastSetting", 1.0);
    BindModKeywords(parser, s.mVehicleMod[VM_DIFF_PRELOAD], "DiffPreloadRange", "DiffPreloadSetting", 1.0);
}

// Binds the same keywords once per wheel section, each time to that wheel's own records. The
// section name, the load data and the setup values are all picked by w, so kWheelSections has to
// list the sections in the order of the wheel indices.
void VehLoadParser::BindWheels()
{
    // Must follow the order of the WM constants, because the position of a name picks the setup
    // value it is bound to. A missing name would leave a null pointer, which Key cannot turn into
    // a string.
    const char* const modNames[WM_MAXIMUM] = {"Camber",      "Pressure",  "RideHeight", "Packer",
                                              "Spring",      "SlowBump",  "FastBump",   "SlowRebound",
                                              "FastRebound", "BrakeDisc", "BrakePad"};
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        WheelLoadData& wheel = scratch.wheel[w];
        parser.setContext(kWheelSections[w]);
        // Keywords with a single number stored as written. Those with several numbers, or with a
        // conversion, are bound separately after the loop.
        const struct
        {
            const char* name;
            double* value;
        } values[] = {
            {"BumpTravel", &wheel.bumpTravel},
            {"ReboundTravel", &wheel.reboundTravel},
            {"BumpStopSpring", &wheel.bumpStopSpring},
            {"BumpStopRisingSpring", &wheel.bumpStopRisingSpring},
            {"BumpStopDamper", &wheel.bumpStopDamper},
            {"BumpStopRisingDamper", &wheel.bumpStopRisingDamper},
            {"BumpStage2", &wheel.bumpStage2},
            {"ReboundStage2", &wheel.reboundStage2},
            {"FrictionTorque", &wheel.frictionTorque},
            {"BrakeTorque", &wheel.brakeTorque},
            {"BrakeWearRate", &wheel.brakeWearRate},
            {"BrakeFadeRange", &wheel.brakeFadeRange},
            {"BrakeDiscInertia", &wheel.brakeDiscInertia},
            {"BrakeHeating", &wheel.brakeHeating},
            {"BrakeDuctCooling", &wheel.brakeDuctCooling},
            {"SpinInertia", &wheel.spinInertia},
            {"CGOffsetX", &wheel.cgOffsetX},
            {"SpringMult", &wheel.springMult},
            {"DamperMult", &wheel.damperMult},
        };
        for (const auto& value : values)
            parser.addDouble(value.name, value.value);
        parser.addDouble("BrakeFailure", &wheel.brakeFailure[0], &wheel.brakeFailure[1]);
        // The callback gets its own copy of this pointer, since the local reference wheel ends
        // with each pass of the loop while the callback stays with the parser. For 500 in the
        // file, 773.16 is stored.
        double* optimum = &wheel.brakeOptimumTemp;
        // Given in degrees Celsius, kept in kelvin.
        parser.addDoubleCallback(
            "BrakeOptimumTemp",
            std::make_unique<DoubleAction>(1, [optimum](const double* v) { *optimum = v[0] + 273.16; }));
        parser.addDouble("BrakeCooling", &wheel.brakeCooling[0], &wheel.brakeCooling[1]);
        parser.addDouble("PushrodSpindle", &wheel.pushrodSpindle[0], &wheel.pushrodSpindle[1],
                         &wheel.pushrodSpindle[2]);
        parser.addDouble("PushrodBody", &wheel.pushrodBody[0], &wheel.pushrodBody[1], &wheel.pushrodBody[2]);
        // Camber is the one wheel setting written in degrees, so it alone takes the factor to
        // radians. For t = 0 the keywords are CamberRange and CamberSetting.
        for (int32_t t = 0; t < WM_MAXIMUM; ++t)
            BindModKeywords(parser, setupScratch.mWheelMod[w][t], Key(modNames[t], "Range").c_str(),
                            Key(modNames[t], "Setting").c_str(),
                            t == WM_CAMBER ? kVehLoadGrammarDegrees : 1.0);
    }
}

void VehLoadParser::BindBasic()
{
    parser.setContext("BASIC");
    // The order has to match the slider constants, as the position is passed on as the slider's
    // number. The setup binds these keywords itself, so how a slider's value is stored is decided
    // there.
    const char* const sliders[BMOD_MAXIMUM] = {"Downforce", "Balance", "Ride", "Gearing"};
    for (int32_t slider = 0; slider < BMOD_MAXIMUM; ++slider)
        setupScratch.BindBasicKeyword(parser, slider, sliders[slider]);
    // Kept in the reader itself, not in the setup record, so copying the setup does not carry it
    // along.
    parser.addLong("Custom", &custom);
}

} // namespace qorv
