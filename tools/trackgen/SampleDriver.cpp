// The sample cars' driver: one skeleton for the driver seen from his own cockpit and for the
// one seen from outside, his motions at the wheel and at the gear stick, and the meshes of his
// instances in each car.
#include "tools/trackgen/SampleDriver.h"

#include "tools/trackgen/SampleCarParts.h"
#include "tools/trackgen/SampleCircuit.h"
#include "tools/trackgen/SampleFigure.h"
#include "tools/trackgen/SampleGeometry.h"

#include "app/animation/TwoLinkIKSolver.h"
#include "app/render/SteeringAnimation.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/util/Matrix3.h"
#include "engine/util/Rotation.h"

#include <cmath>
#include <cstdio>

namespace tools
{

namespace
{

using qorv::DriverBone;
using qorv::kDriverBoneNames;

constexpr const char* kDriverFolder = "GameData/Animations/Driver/";
constexpr const char* kSpineName = "Bip01 Spine";
// The wheel turns this far at full lock either way, as the cars' graphics turn it.
constexpr float kFullLock = 2.0943952f;
// Keys of the steering motions from full lock one way to the other; the motion's time runs
// from 0 to 2 s over them (the game sets it from the steering).
constexpr int32_t kSteerKeys = 17;
constexpr float kSteerLength = 2.0f;
// The hands on the rim at ten to two: the left hand's angle round the wheel's centre from the
// wheel's +x (the car's left), the right hand's.
constexpr float kGripAngle[2] = {0.5235988f, 2.6179939f};
// How long a shift holds the hand at the stick in the motion itself (the game's blend times
// make the reach and the return).
constexpr float kShiftLength = 0.6f;

// Bone lengths: upper arm, forearm; thigh, shin.
constexpr float kUpperArm = 0.27f;
constexpr float kForearm = 0.25f;
constexpr float kThigh = 0.44f;
constexpr float kShin = 0.40f;

Vector3 ToFigure(const float carFrame[3])
{
    return {carFrame[0] - kSampleDriverSeat[0], carFrame[1] - kSampleDriverSeat[1], carFrame[2] - kSampleDriverSeat[2]};
}

const char* Bone(DriverBone bone)
{
    return kDriverBoneNames[bone];
}

// The skeleton in its bind pose, in the figure's frame (the seat's hip point at the origin, x
// to the car's left, y up, z rearwards): a hip and a spine, the head's centre, the arms
// straight ahead from the shoulders, the thighs straight ahead and the shins hanging down.
ActorData DriverSkeleton()
{
    ActorData driver;
    driver.fileInfo = {.present = true,
                       .exporterMajor = 1,
                       .exporterMinor = 0,
                       .multiplicationOrder = NODE_ORDER_ROTATION_SCALE_TRANSLATION,
                       .sourceApplication = "chicane_trackgen",
                       .originalFile = "DRIVER",
                       .compilationDate = ""};
    driver.AddNode(kRootNodeName, "", {});
    driver.AddNode(kSpineName, kRootNodeName, {0.0f, 0.22f, 0.0f});
    driver.AddNode(Bone(qorv::DB_HEAD), kSpineName, {0.0f, 0.40f, -0.06f});
    for (const bool left : {false, true})
    {
        const float side = left ? 1.0f : -1.0f;
        const DriverBone arm = left ? qorv::DB_L_UPPERARM : qorv::DB_R_UPPERARM;
        driver.AddNode(Bone(arm), kSpineName, {0.19f * side, 0.19f, -0.02f});
        driver.AddNode(Bone(static_cast<DriverBone>(arm + 1)), Bone(arm), {0.0f, 0.0f, -kUpperArm});
        driver.AddNode(Bone(static_cast<DriverBone>(arm + 2)), Bone(static_cast<DriverBone>(arm + 1)),
                       {0.0f, 0.0f, -kForearm});
        const DriverBone leg = left ? qorv::DB_L_THIGH : qorv::DB_R_THIGH;
        driver.AddNode(Bone(leg), kRootNodeName, {0.1f * side, 0.0f, 0.0f});
        driver.AddNode(Bone(static_cast<DriverBone>(leg + 1)), Bone(leg), {0.0f, 0.0f, -kThigh});
        driver.AddNode(Bone(static_cast<DriverBone>(leg + 2)), Bone(static_cast<DriverBone>(leg + 1)),
                       {0.0f, -kShin, 0.0f});
    }
    return driver;
}

Vector3 BindPosition(const ActorData& skeleton, const char* node)
{
    return skeleton.nodes[static_cast<size_t>(skeleton.FindNode(node))].position;
}

// Where the node stands in the figure in the bind pose, whose nodes are all unturned.
Vector3 WorldPosition(const ActorData& skeleton, const char* node)
{
    Vector3 at;
    for (int32_t n = skeleton.FindNode(node); n >= 0;)
    {
        const NodeData& data = skeleton.nodes[static_cast<size_t>(n)];
        at = at + data.position;
        n = data.parentName.empty() ? -1 : skeleton.FindNode(data.parentName);
    }
    return at;
}

// The boxes of the arms and legs (the driver in his cockpit sees no more of himself), and of
// the body for the driver seen from outside.
std::vector<FigureBox> DriverBoxes(const ActorData& skeleton, bool outside)
{
    std::vector<FigureBox> boxes;
    const auto at = [&](DriverBone bone) { return WorldPosition(skeleton, Bone(bone)); };
    const auto box = [&](const Vector3& centre, const Vector3& half, DriverBone bone, const char* material)
    { boxes.push_back({{centre.x, centre.y, centre.z}, {half.x, half.y, half.z}, Bone(bone), Bone(bone), material}); };
    for (const bool left : {false, true})
    {
        const DriverBone arm = left ? qorv::DB_L_UPPERARM : qorv::DB_R_UPPERARM;
        const auto fore = static_cast<DriverBone>(arm + 1);
        const auto hand = static_cast<DriverBone>(arm + 2);
        box(at(arm) + Vector3{0.0f, 0.0f, -0.5f * kUpperArm}, {0.055f, 0.055f, 0.5f * kUpperArm}, arm, nullptr);
        box(at(fore) + Vector3{0.0f, 0.0f, -0.5f * kForearm}, {0.045f, 0.045f, 0.5f * kForearm}, fore, nullptr);
        // The gloved fist round the rim.
        box(at(hand), {0.035f, 0.04f, 0.04f}, hand, "TRIM");
        const DriverBone leg = left ? qorv::DB_L_THIGH : qorv::DB_R_THIGH;
        const auto shin = static_cast<DriverBone>(leg + 1);
        const auto foot = static_cast<DriverBone>(leg + 2);
        box(at(leg) + Vector3{0.0f, 0.0f, -0.5f * kThigh}, {0.075f, 0.075f, 0.5f * kThigh}, leg, nullptr);
        box(at(shin) + Vector3{0.0f, -0.5f * kShin, 0.0f}, {0.055f, 0.5f * kShin, 0.055f}, shin, nullptr);
        box(at(foot) + Vector3{0.0f, -0.03f, -0.08f}, {0.045f, 0.04f, 0.12f}, foot, "CARBON");
    }
    if (outside)
    {
        // The body bends at the spine; the neck rises to the helmet.
        boxes.push_back({{0.0f, 0.21f, 0.0f}, {0.17f, 0.21f, 0.11f}, kRootNodeName, kSpineName, nullptr});
        box(at(qorv::DB_HEAD) + Vector3{0.0f, -0.15f, 0.0f}, {0.05f, 0.05f, 0.05f}, qorv::DB_HEAD, nullptr);
    }
    return boxes;
}

Vector3 Unit(const Vector3& v)
{
    const float length = std::sqrt(Vector3::Dot(v, v));
    return length > 0.0f ? v * (1.0f / length) : v;
}

// The least turn that takes the direction from onto to, as a node's rotation turns its
// children.
Quat TurnBetween(const Vector3& from, const Vector3& to)
{
    const Vector3 a = Unit(from);
    const Vector3 b = Unit(to);
    const float c = std::clamp(Vector3::Dot(a, b), -1.0f, 1.0f);
    Vector3 axis{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    const float s = std::sqrt(Vector3::Dot(axis, axis));
    if (s < 1e-6f)
        return {};
    axis = axis * (1.0f / s);
    const float half = 0.5f * std::atan2(s, c);
    const Quat turn{std::cos(half), axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half)};
    // The rotation matrices' convention decides which of the two turns is this one.
    const Quat back{turn.w, -turn.x, -turn.y, -turn.z};
    const Vector3 moved = Matrix3Transform(QuaternionToMatrix(turn), a);
    return Vector3::Dot(moved, b) >= Vector3::Dot(Matrix3Transform(QuaternionToMatrix(back), a), b) ? turn : back;
}

// The arm's upper and lower rotations that put its hand node on goal (figure frame), the
// elbow bent towards bend; the spine is not turned.
std::pair<Quat, Quat> ArmReaching(const ActorData& skeleton, bool left, const Vector3& goal, const Vector3& bend)
{
    const DriverBone arm = left ? qorv::DB_L_UPPERARM : qorv::DB_R_UPPERARM;
    const Vector3 shoulder = WorldPosition(skeleton, Bone(arm));
    const Vector3 ahead{0.0f, 0.0f, -1.0f};
    const Vector3 elbow = qorv::TwoLinkIKSolver::Solve(shoulder, shoulder + ahead * kUpperArm,
                                                       shoulder + ahead * (kUpperArm + kForearm), goal, bend, nullptr);
    const Quat upper = TurnBetween(ahead, elbow - shoulder);
    // The forearm's direction as the turned upper arm sees it.
    const Vector3 lower = Matrix3TransposeTransform(QuaternionToMatrix(upper), goal - elbow);
    return {upper, TurnBetween(ahead, lower)};
}

// Each arm's elbow bends out and down from its shoulder.
Vector3 ElbowBend(bool left)
{
    return Unit({left ? 0.7f : -0.7f, -1.0f, 0.2f});
}

// The rim's point a hand holds at the steering (-1 .. 1), in the figure's frame: the wheel
// turns about its axis along the car, counter-clockwise in its x-y plane for a positive turn.
Vector3 GripAt(bool left, float steering)
{
    const float angle = kGripAngle[left ? 0 : 1] + steering * kFullLock;
    const Vector3 centre = ToFigure(kSampleSteeringWheelPos);
    return centre + Vector3{kSampleSteeringRimRadius * std::cos(angle), kSampleSteeringRimRadius * std::sin(angle), 0.0f};
}

void AddArmPart(MotionData& motion, const ActorData& skeleton, DriverBone bone)
{
    motion.AddPart(Bone(bone)).posePosition = BindPosition(skeleton, Bone(bone));
}

// Both hands on the rim from full lock one way (time 0) to the other (2 s).
MotionData SteeringMotion(const ActorData& skeleton)
{
    MotionData steer;
    steer.fileInfo = skeleton.fileInfo;
    for (const bool left : {false, true})
    {
        const DriverBone arm = left ? qorv::DB_L_UPPERARM : qorv::DB_R_UPPERARM;
        // By number: a part added moves the ones before it.
        const size_t upper = steer.parts.size();
        AddArmPart(steer, skeleton, arm);
        AddArmPart(steer, skeleton, static_cast<DriverBone>(arm + 1));
        for (int32_t k = 0; k < kSteerKeys; ++k)
        {
            const float steering = -1.0f + 2.0f * static_cast<float>(k) / static_cast<float>(kSteerKeys - 1);
            const auto [shoulderTurn, elbowTurn] = ArmReaching(skeleton, left, GripAt(left, steering), ElbowBend(left));
            const float time = (steering + 1.0f) * 0.5f * kSteerLength;
            steer.parts[upper].rotations.push_back(MakeRotationKey(time, shoulderTurn));
            steer.parts[upper + 1].rotations.push_back(MakeRotationKey(time, elbowTurn));
        }
    }
    return steer;
}

// The shifting hand (the right, the cars being driven from the left) held at the stick.
MotionData ShiftMotion(const ActorData& skeleton)
{
    MotionData shift;
    shift.fileInfo = skeleton.fileInfo;
    const auto [shoulderTurn, elbowTurn] =
        ArmReaching(skeleton, false, ToFigure(kSampleShiftStickPos), Unit({-1.0f, -0.3f, 0.6f}));
    AddArmPart(shift, skeleton, qorv::DB_R_UPPERARM);
    AddArmPart(shift, skeleton, qorv::DB_R_FOREARM);
    for (const float time : {0.0f, kShiftLength})
    {
        shift.parts[0].rotations.push_back(MakeRotationKey(time, shoulderTurn));
        shift.parts[1].rotations.push_back(MakeRotationKey(time, elbowTurn));
    }
    return shift;
}

std::string DriverFile(const char* format, int32_t steeringWheelType)
{
    char name[64];
    std::snprintf(name, sizeof name, format, steeringWheelType);
    return std::string(kDriverFolder) + name;
}

} // namespace

std::vector<SampleFile> MakeSampleDriverFiles()
{
    std::vector<SampleFile> files;
    for (const bool outside : {false, true})
    {
        ActorData driver = DriverSkeleton();
        AddFigureMesh(driver, outside ? "EXTDRIVERBODY" : "FPDRIVER", "DRIVERSUIT", DriverBoxes(driver, outside));
        const MotionData steer = SteeringMotion(driver);
        const MotionData shift = ShiftMotion(driver);
        // The cars steer from the left with the wheel of type 1, and shift with the right hand.
        files.push_back({DriverFile(outside ? "ExtDriver_A.lma" : "FPDriver_A.lma", 0), ActorBytes(driver, true)});
        files.push_back({DriverFile(outside ? "ExtDriver_M%02d.lma" : "FPDriverLHD_M%02d.lma", kSampleSteeringWheelType),
                         MotionBytes(steer, true)});
        files.push_back({DriverFile(outside ? "ExtDriver-ShiftR_M.lma" : "FPDriver-ShiftR_M.lma", 0),
                         MotionBytes(shift, true)});
    }
    return files;
}

std::vector<SampleFile> SampleDriverMeshFiles()
{
    std::vector<SampleFile> files;
    for (const bool outside : {false, true})
    {
        ActorData driver = DriverSkeleton();
        const char* name = outside ? "EXTDRIVERBODY" : "FPDRIVER";
        const std::unique_ptr<zelkMesh> mesh = AddFigureMesh(driver, name, "DRIVERSUIT", DriverBoxes(driver, outside));
        files.push_back({std::string(name) + ".HVX", SampleMeshBytes(*mesh)});
    }
    // The helmet about the head's centre, its visor ahead.
    std::unique_ptr<zelkMesh> helmet = NewSampleMesh("EXTDRIVERHEAD", "HELMET");
    AddLitBox(*helmet, {-0.105, -0.11, -0.12}, {0.105, 0.12, 0.12});
    UseMaterial(*helmet, gMaterialLibrary.GetMaterial("CARBON"));
    AddLitBox(*helmet, {-0.085, -0.02, -0.13}, {0.085, 0.045, -0.11});
    helmet->ComputeOrientedBox(true);
    files.push_back({"EXTDRIVERHEAD.HVX", SampleMeshBytes(*helmet)});
    return files;
}

std::string SampleDriverInstances()
{
    const float* seat = kSampleDriverSeat;
    const DriverBone head = qorv::DB_HEAD;
    const ActorData driver = DriverSkeleton();
    const Vector3 at = WorldPosition(driver, Bone(head));
    char text[1024];
    // The driver figures have no place in the showroom, whose cars nobody drives.
    std::snprintf(text, sizeof text,
                  "  INSTANCE=FPDRIVER\n  {\n    MOVEABLE=TRUE\n    <NOTSPIN>MESHFILE=FPDRIVER.HVX\n"
                  "    POS=(%g,%g,%g)\n  }\n"
                  "  INSTANCE=EXTDRIVERBODY\n  {\n    MOVEABLE=TRUE\n    <NOTSPIN>MESHFILE=EXTDRIVERBODY.HVX\n"
                  "    POS=(%g,%g,%g)\n  }\n"
                  "  INSTANCE=EXTDRIVERHEAD\n  {\n    MOVEABLE=TRUE\n    <NOTSPIN>MESHFILE=EXTDRIVERHEAD.HVX\n"
                  "    POS=(%g,%g,%g)\n  }\n",
                  static_cast<double>(seat[0]), static_cast<double>(seat[1]), static_cast<double>(seat[2]),
                  static_cast<double>(seat[0]), static_cast<double>(seat[1]), static_cast<double>(seat[2]),
                  static_cast<double>(seat[0] + at.x), static_cast<double>(seat[1] + at.y),
                  static_cast<double>(seat[2] + at.z));
    return text;
}

} // namespace tools
