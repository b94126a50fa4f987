// One car definition in memory: what the vehicle definition file, its damage file and its
// engine file give, with the paths of the referenced files that were found. A plain value
// type: callers construct one, let LoadVehicleFile fill it, read it and drop it.
//
// Units: metres, kilograms, radians, engine speeds in rad/s, temperatures in kelvin unless a
// member says otherwise. Vectors are (x, y, z) in the car frame: +x left, +y up, +z rearward.
#pragma once

#include "app/slots/DetachedPartPhysics.h"
#include "app/vehicle/WheelIndex.h"
#include "engine/util/String.h"
#include "engine/util/Vector3.h"

#include <cfloat>
#include <cstdint>

namespace qorv
{

// Aerodynamics of one fender flare; present once a "FenderCenter" line was read.
struct FenderParams
{
    bool present = false;
    double dragParams[3] = {};
    double liftParams[3] = {};
    double sideways = 0.0;
    double peakYaw[2] = {0.0, 1.0};
    double center[3] = {};

    // Drag and lift at the flare's setting value s; both 0 without the flare.
    void Evaluate(double s, float& drag, float& lift) const;
};

// Force coefficients of one aerodynamic body for motion along each car axis, and its
// rotational damping (stored as absolute values).
struct AeroBodyParams
{
    double left[3] = {};  // motion in +x
    double right[3] = {}; // motion in -x
    double up[3] = {};    // motion in +y
    double down[3] = {};  // motion in -y
    double aft[3] = {};   // motion in +z
    double fore[3] = {};  // motion in -z
    double rot[3] = {};
};

// One point of the torque curve.
struct EnginePoint
{
    double rps = 0.0;      // engine speed, rad/s
    double brake = 0.0;    // torque at closed throttle
    double throttle = 0.0; // torque at full throttle
};

// Suspension travel, brake and spin values of one wheel.
struct WheelLoadData
{
    double bumpTravel = 0.0;
    double reboundTravel = 0.0;
    double bumpStopSpring = 0.0;
    double bumpStopRisingSpring = 0.0;
    double bumpStopDamper = 0.0;
    double bumpStopRisingDamper = 0.0;
    double bumpStage2 = 0.0;
    double reboundStage2 = 0.0;
    double springMult = 1.0;
    double damperMult = 1.0;
    double cgOffsetX = 0.0;
    double pushrodSpindle[3] = {0.0, -0.1, 0.0};
    double pushrodBody[3] = {0.0, 0.2, 0.0};
    double spinInertia = 1.0;
    // Two values no definition key writes; kept at their defaults for the detailed model.
    double unkeyed[2] = {1.0, 0.1};
    double frictionTorque = 1.0;
    double brakeTorque = 1000.0;
    double brakeOptimumTemp = 773.16; // K
    double brakeFadeRange = 1250.0;
    double brakeHeating = 0.00122;
    double brakeCooling[2] = {0.011, 0.00016};
    double brakeDuctCooling = 0.00015;
    double brakeDiscInertia = 0.7;
    double brakeWearRate = 0.000026;
    double brakeFailure[2] = {0.0065, 0.0005};
};

// What the damage file gives: how hits hurt the car and which pieces break off.
struct VehicleDamage
{
    static constexpr int32_t kNumParts = 8;
    static constexpr int32_t kInstanceNameSize = 32;

    float radiusAdd = 0.0f;
    float radiusMult = 0.0f;
    float radiusMax = 0.0f;
    float engine = 0.0f;
    float aeroDiv = 0.0f;
    float aeroMin = 0.0f;
    float vertMult = 0.0f;
    float frontWingDetach = 0.0f;
    float frontWingRandom = 0.0f;
    float frontWingPos[3] = {};
    DetachedPartPhysics frontWingBody;
    float rearWingDetach = 0.0f;
    float rearWingRandom = 0.0f;
    float rearWingPos[3] = {};
    DetachedPartPhysics rearWingBody;
    float tireCutDull[2] = {8000.0f, 0.3f};
    float tireCutSharp[2] = {1000.0f, 0.6f};
    float wheelBend = 0.0f;
    float wheelDetach = 0.0f;
    float wheelRandom = 0.0f;
    DetachedPartPhysics wheelBody[W_MAX];
    float partDetach[kNumParts] = {};
    float partRandom[kNumParts] = {};
    float partPos[kNumParts][3] = {};
    DetachedPartPhysics partBody[kNumParts];
    char radiatorCoverInstance[kInstanceNameSize] = {};
    char deactivateInstance[kInstanceNameSize] = {};
    char activateInstance[kInstanceNameSize] = {};
    float wallSkidThresh = FLT_MAX;
};

struct VehicleLoadData
{
    static constexpr int32_t kMaxEnginePoints = 128;
    static constexpr int32_t kNumUndertray = 12;
    static constexpr int32_t kNumFeelers = 13;
    static constexpr int32_t kTireBrandSize = 64;

    // The vehicle file the record was read from; a setup file read over it leaves it.
    String definitionFile;
    String tireBrandFile;
    // The brand file's checksum plus a fixed constant; -1 while no brand was found.
    int32_t tireBrandTag = -1;
    String gearFile;
    String restrictorEngineFile;
    String normalEngineFile;
    String damageFile;
    String physicalModelFile;
    int32_t garageDisplayFlags = 0;
    double mass = 0.0; // without fuel
    double inertia[3] = {};
    double cgHeight = 0.2;
    double wedgePushrod = 0.0;
    double graphicalOffset[3] = {};
    // Extension cut, at most 63 characters.
    char tireBrand[kTireBrandSize] = {};
    double fuelTankPos[3] = {};
    double fuelTankMassSpring = 560.0;
    double fuelTankMassDamping = 0.7;
    int32_t aiMinPassesPerTick = 2;
    double aiRotationThreshold = 0.03;
    double aiEvenSuspension = 0.5;
    double aiSpringRate = 0.4f; // the single-precision constants, widened
    double aiDamperSlow = 1.2f;
    double aiDamperFast = 0.5;
    double aiDownforceZArm = 0.225f;
    double aiDownforceBias = 1.0;
    double aiTorqueStab[3] = {};
    FenderParams leftFender;
    FenderParams rightFender;

    // The presence flags of wings, diffuser and fenders stay set once a file set them, also
    // when the same record loads another car.
    bool fwPresent = false;
    double fwMaxHeight = 0.0;
    double fwDragParams[3] = {};
    double fwLiftParams[3] = {};
    double fwLiftHeight = 0.0;
    double fwLiftSideways = 0.0;
    double fwLiftPeakYaw[2] = {0.0, 1.0};
    AeroBodyParams fwAero;
    double fwCenter[3] = {};
    bool rwPresent = false;
    double rwDragParams[3] = {};
    double rwLiftParams[3] = {};
    double rwLiftSideways = 0.0;
    double rwLiftPeakYaw[2] = {0.0, 1.0};
    AeroBodyParams rwAero;
    double rwCenter[3] = {};
    double bodyDragBase = 0.0;
    double bodyDragHeightAvg = 0.0;
    double bodyDragHeightDiff = 0.0;
    double bodyMaxHeight = 0.0;
    double bodyCenter[3] = {};
    AeroBodyParams bodyAero;
    bool diffuserPresent = false;
    double diffuserBase[3] = {};
    double diffuserLimitBase = DBL_MAX;
    double diffuserFrontHeight = 0.0;
    double diffuserRake[3] = {};
    double diffuserLimitRake = DBL_MAX;
    double diffuserLimitLow = 0.0;
    double diffuserStall[2] = {};
    double diffuserSideways = 0.0;
    double diffuserPeakYaw[2] = {0.0, 1.0};
    double diffuserCenter[3] = {};
    // Per unit of the radiator and brake-duct setting values.
    double radiatorDrag = 0.0;
    double radiatorLift = 0.0;
    double brakeDuctDrag = 0.0;
    double brakeDuctLift = 0.0;

    double fixInnerSuspHeight = -1.0;
    double correctedInnerSuspHeight = -1.0;
    bool applySlowToFastDampers = false;
    bool adjustSuspRates = true;
    bool alignWheels = true;
    // 0 takes the value from the graphics model.
    double frontWheelTrack = 0.0;
    double rearWheelTrack = 0.0;
    double leftWheelBase = 0.0;
    double rightWheelBase = 0.0;
    bool springBasedAntiSway = false;
    bool allowNoAntiSway = true;
    double frontAntiSwayBase = 0.0;
    double rearAntiSwayBase = 0.0;
    double frontAntiSwayRate[2] = {}; // factor and exponent
    double rearAntiSwayRate[2] = {};
    // bumpTravel, reboundTravel, bumpStopSpring, bumpStopRisingSpring, bumpStopDamper,
    // bumpStopRisingDamper, bumpStage2, reboundStage2 of each third spring.
    double front3rd[8] = {};
    double rear3rd[8] = {};

    double steeringFFBMult = 1.0;
    double autoUpshiftGripThresh = 0.63;
    double autoDownshiftGripThresh = 0.63;
    double tractionControlGrip[2] = {1.0, 0.2};
    double tractionControlLevel[2] = {0.3, 0.9};
    bool onboardBrakeBias = true;
    bool abs4Wheel = true;
    double absGrip[2] = {1.0, 0.2};
    double absLevel[2] = {0.3, 0.9};

    // Engine file.
    double fuelConsumption = 0.000044;
    double fuelEstimate = 1.0;
    double engineInertia = 0.0;
    double idleRPMLogic[2] = {100.0, 200.0};
    double idleThrottle = 1.0;
    double launchEfficiency = 0.0;
    double launchRPMLogic[2] = {300.0, 400.0};
    double revLimitLogic = 15.707963267948966; // 5 pi
    double revLimitDuration = 0.06;            // s
    double speedLimitDuration = 0.09;          // s
    bool revLimitAvailable = true;
    int32_t numEnginePoints = 0;
    EnginePoint engine[kMaxEnginePoints];
    double optimumOilTemp = 373.16;
    double combustionHeat = 75.0;
    double engineSpeedHeat = 0.0017;
    double oilMinimumCooling = 0.0007;
    double oilWaterHeatTransfer[2] = {0.0055, 0.000055};
    double waterMinimumCooling = 0.002;
    double radiatorCooling[2] = {0.00047, 0.00019};
    double lifetimeRPS[2] = {1750.0, 50.0};
    double lifetimeOil[2] = {393.16, 4.0};
    double lifetimeAvg = 10000.0;
    double lifetimeVar = 3600.0;
    // Relative to the rear axle centre at the height -cgHeight.
    double engineEmission[3] = {0.0, 0.6, 0.0};
    double engineSound[3] = {0.0, 0.6, 0.0};
    bool speedLimiter = true;
    bool onboardStarter = true;
    double starterTiming[3] = {1.4, 0.4, 1.5}; // s

    double clutchEngageRate = 0.5;
    double clutchInertia = 0.0;
    double clutchTorque = 0.0;
    double clutchWear = 0.0;
    double clutchFriction = 0.0;
    double baulkTorque = 0.0;
    bool allowManualOverride = true;
    bool semiAutomatic = true;
    double upshiftDelay = 0.1;
    double upshiftClutchTime = 0.2;
    double upshiftLiftThrottle = 0.0;
    double downshiftDelay = 0.1;
    double downshiftClutchTime = 0.2;
    double downshiftBlipThrottle = 1.0;
    int32_t driveType = 0; // 0 rear, 1 four-wheel, 2 front
    int32_t forwardGears = 0;
    double diffPumpTorque = 200.0;
    double upshiftAlgorithm[2] = {0.975, 0.0};
    double downshiftAlgorithm[3] = {0.91, 0.8, 0.6};
    // While set, undertray points 0 and 1 are relative to the front axle centre, 2 and 3 to
    // the rear axle centre and the rest to the middle between them.
    bool defaultUndertray = true;
    double undertray[kNumUndertray][3] = {{0.0, 0.1, 0.0}, {0.0, 0.1, 0.0}, {0.0, 0.1, 0.0}, {0.0, 0.1, 0.0},
                                          {0.0, 0.1, 0.0}, {0.0, 0.1, 0.0}, {0.0, 0.1, 0.0}, {0.0, 0.1, 0.0},
                                          {0.0, 0.1, 0.0}, {0.0, 0.1, 0.0}, {0.0, 0.1, 0.0}, {0.0, 0.1, 0.0}};
    double undertrayParams[3] = {385000.0, 17500.0, 2.0};
    WheelLoadData wheel[W_MAX];
    int32_t feelerFlags = 0;
    bool feelersAtCGHeight = true;
    float feeler[kNumFeelers][3] = {};
    VehicleDamage damage;

    // Torque at closed and at full throttle at engine speed rps, interpolated along the
    // curve and extrapolated past both ends.
    void GetTorque(double rps, double& brake, double& throttle) const;
    // Bar rates of the anti-sway setting values.
    double FrontAntiSwayRate(double value) const;
    double RearAntiSwayRate(double value) const;

    // Aerodynamic coefficients (sideways, vertical, drag) and lift of the wings, the body and
    // the diffuser; zero for a piece the car does not have.
    void FrontWingForces(double setting, double height, Vector3& coefficients, float& lift) const;
    void RearWingForces(double setting, Vector3& coefficients, float& lift) const;
    void BodyForces(double brakeDuct, double radiator, double rideHeight, Vector3& coefficients,
                    float& lift) const;
    void DiffuserDownforce(double height, float& downforce) const;
};

// The definition of the car the garage shows, loaded with gSetupModel.
extern VehicleLoadData gVehicleDefs;

} // namespace qorv
