// The sample content's animated figures: the cars' wiper rigs, the circuit's spectators and its
// flag marshals, the figures with meshes skinned to their bones, and the cars' driver.
#include "tools/trackgen/SampleCircuit.h"
#include "tools/trackgen/SampleDriver.h"
#include "tools/trackgen/SampleFigure.h"
#include "tools/trackgen/SampleScene.h"

#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace tools
{

namespace
{

constexpr const char* kObjectsFolder = "GameData/Animations/Objects/";
constexpr const char* kSceneObjectsFile = "GameData/Locations/Eastmoor/2006_Eastmoor.ani";
// The wipers' pivots in the car, their sweep's foot and head along it, on the rain screen's
// plane.
constexpr float kWiperX[2] = {0.32f, -0.32f};
constexpr float kWiperHeight = 1.05f;
constexpr float kWiperFoot = -1.19f;
constexpr float kWiperHead = -0.69f;
// Spectators stand this far to the left of the straight, at these centre-line points.
constexpr double kSpectatorOffset = 22.0;
constexpr size_t kSpectatorPoints[] = {8, 11, 14, 17, 20, 23};

// The flag marshal: a hip, a spine with the head and both arms, a flag in each hand; the idle
// motion, and the flag waved overhead by the arm nearer the track, the right one for a marshal
// on the track's left and the left one on its right. Which flag shows is the flags' texture
// frame, which the game sets from the flag of the marshal's post.
void AddMarshalFiles(std::vector<SampleFile>& files)
{
    ActorData marshal;
    marshal.fileInfo = {.present = true,
                        .exporterMajor = 1,
                        .exporterMinor = 0,
                        .multiplicationOrder = NODE_ORDER_ROTATION_SCALE_TRANSLATION,
                        .sourceApplication = "chicane_trackgen",
                        .originalFile = "FLAGMARSHAL",
                        .compilationDate = ""};
    marshal.AddNode(kRootNodeName, "", {0.0f, 0.95f, 0.0f});
    marshal.AddNode("Bip01 Spine", kRootNodeName, {0.0f, 0.2f, 0.0f});
    marshal.AddNode("Bip01 Head", "Bip01 Spine", {0.0f, 0.5f, 0.0f});
    for (const char* side : {"R", "L"})
    {
        const std::string arm = std::string("Bip01 ") + side;
        marshal.AddNode(arm + " UpperArm", "Bip01 Spine", {side[0] == 'R' ? -0.2f : 0.2f, 0.42f, 0.0f});
        marshal.AddNode(arm + " Forearm", arm + " UpperArm", {0.0f, -0.28f, 0.0f});
        marshal.AddNode(arm + " Hand", arm + " Forearm", {0.0f, -0.26f, 0.0f});
    }
    // Legs and hips, the body, the head and each arm's upper and lower half in orange.
    const std::unique_ptr<zelkMesh> marshalMesh = AddFigureMesh(
        marshal, "FLAGMARSHAL", "CONE",
        {{{0.0f, 0.55f, 0.0f}, {0.2f, 0.55f, 0.13f}, kRootNodeName, "Bip01 Spine"},
         {{0.0f, 1.35f, 0.0f}, {0.17f, 0.22f, 0.12f}, "Bip01 Spine", "Bip01 Spine"},
         {{0.0f, 1.75f, 0.0f}, {0.1f, 0.12f, 0.1f}, "Bip01 Head", "Bip01 Head"},
         {{-0.24f, 1.43f, 0.0f}, {0.05f, 0.14f, 0.05f}, "Bip01 R UpperArm", "Bip01 R UpperArm"},
         {{-0.24f, 1.12f, 0.0f}, {0.045f, 0.17f, 0.045f}, "Bip01 R Forearm", "Bip01 R Forearm"},
         {{0.24f, 1.43f, 0.0f}, {0.05f, 0.14f, 0.05f}, "Bip01 L UpperArm", "Bip01 L UpperArm"},
         {{0.24f, 1.12f, 0.0f}, {0.045f, 0.17f, 0.045f}, "Bip01 L Forearm", "Bip01 L Forearm"},
         // The flags: a cloth beside each hand, held by the hand, on the arm's outside.
         {{-0.44f, 0.86f, 0.0f}, {0.16f, 0.11f, 0.01f}, "Bip01 R Hand", "Bip01 R Hand", "MARSHALFLAG"},
         {{0.44f, 0.86f, 0.0f}, {0.16f, 0.11f, 0.01f}, "Bip01 L Hand", "Bip01 L Hand", "MARSHALFLAG"}});
    files.push_back({std::string(kObjectsFolder) + "FLAGMARSHAL.HVX", SampleMeshBytes(*marshalMesh)});
    files.push_back({std::string(kObjectsFolder) + "FLAGMARSHAL.FXA", ActorBytes(marshal)});
    for (SampleFile& texture : SampleMaterialTextures("MARSHALFLAG"))
        files.push_back({std::string(kObjectsFolder) + texture.path, std::move(texture.bytes)});

    // Idle: the head sways and the spine looks up and down the track.
    MotionData idle;
    idle.fileInfo = marshal.fileInfo;
    MotionPartData& head = idle.AddPart("Bip01 Head");
    head.posePosition = {0.0f, 0.5f, 0.0f};
    head.positions = {{0.0f, {0.0f, 0.5f, 0.0f}}, {2.0f, {0.02f, 0.5f, 0.0f}}, {4.0f, {0.0f, 0.5f, 0.0f}}};
    MotionPartData& spine = idle.AddPart("Bip01 Spine");
    spine.posePosition = {0.0f, 0.2f, 0.0f};
    for (const auto& [time, angle] :
         {std::pair{0.0f, 0.0f}, {1.0f, 0.35f}, {2.0f, 0.0f}, {3.0f, -0.35f}, {4.0f, 0.0f}})
        spine.rotations.push_back(MakeRotationKey(time, TurnAboutY(angle)));
    files.push_back({std::string(kObjectsFolder) + "FLAGMARSHAL_IDLE.FXM", MotionBytes(idle)});

    // Waving: the upper arm swings between 130 and 170 degrees from hanging down and back every
    // 0.6 s, the forearm bending with it.
    for (const char* side : {"R", "L"})
    {
        const float outward = side[0] == 'R' ? -1.0f : 1.0f;
        const std::string arm = std::string("Bip01 ") + side;
        MotionData wave;
        wave.fileInfo = marshal.fileInfo;
        wave.AddPart(arm + " UpperArm").posePosition = {-0.2f * outward, 0.42f, 0.0f};
        wave.AddPart(arm + " Forearm").posePosition = {0.0f, -0.28f, 0.0f};
        MotionPartData& upper = wave.parts[0];
        MotionPartData& forearm = wave.parts[1];
        for (int32_t k = 0; k <= 4; ++k)
        {
            const float time = 0.3f * static_cast<float>(k);
            const float swing = k % 2 == 0 ? 2.27f : 2.97f;
            upper.rotations.push_back(MakeRotationKey(time, TurnAboutZ(outward * swing)));
            forearm.rotations.push_back(
                MakeRotationKey(time, TurnAboutZ(outward * (k % 2 == 0 ? 0.2f : 0.05f))));
        }
        const char* name = side[0] == 'R' ? "FLAGMARSHAL_WAVE_LEFT.FXM" : "FLAGMARSHAL_WAVE_RIGHT.FXM";
        files.push_back({std::string(kObjectsFolder) + name, MotionBytes(wave)});
    }
}

// The circuit's marshal posts: one in each sixth of the lap, beside the track on alternate
// sides, each put on the ground and turned towards the track where it stands.
std::string MarshalPosts(const SampleCircuit& circuit)
{
    std::vector<const CentrePoint*> lap;
    for (const CentrePoint& point : circuit.CentreLine())
        if (point.branch == 0)
            lap.push_back(&point);
    std::string text = "\nMOTIONS=MARSHAL\n{\n  FILES=FLAGMARSHAL_IDLE.FXM|FLAGMARSHAL_WAVE_LEFT.FXM|"
                       "FLAGMARSHAL_WAVE_RIGHT.FXM\n}\n";
    for (size_t post = 0; post < kSampleMarshalPosts && lap.size() > 2; ++post)
    {
        const size_t i = SampleMarshalPostPoint(post, lap.size());
        const CentrePoint& at = *lap[i];
        const double tx = lap[i + 1]->x - lap[i - 1]->x;
        const double tz = lap[i + 1]->z - lap[i - 1]->z;
        const double length = std::hypot(tx, tz);
        // Left of travel, then right.
        const double side = post % 2 == 0 ? 1.0 : -1.0;
        const double offset = (post % 2 == 0 ? at.left : at.right) + kSampleMarshalSetBack;
        const double nx = -tz / length * side;
        const double nz = tx / length * side;
        char object[512];
        FormatOut(object, sizeof object,
                  "\nOBJECT=FLAGMARSHAL\n{\n  ACTORFILE=FLAGMARSHAL.FXA\n  MESHFILE=FLAGMARSHAL.HVX\n"
                  "  MOTIONS=MARSHAL\n  POS=(%.2f,%.2f,%.2f)\n  ONGROUND=true\n  AUTOROTATE=towards\n}\n",
                  at.x + offset * nx, static_cast<double>(at.y), at.z + offset * nz);
        text += object;
    }
    return text;
}

} // namespace

size_t SampleMarshalPostPoint(size_t post, size_t lapPoints)
{
    return std::clamp<size_t>(lapPoints * (2 * post + 1) / (2 * kSampleMarshalPosts), 1, lapPoints - 2);
}

std::vector<SampleFile> SampleWiperRigFiles(const std::string& prefix)
{
    const std::string make = prefix.substr(prefix.find_last_of('/') + 1);
    ActorData rig;
    rig.AddNode(kRootNodeName, "", {});
    MotionData sweep;
    for (int32_t w = 0; w < 2; ++w)
    {
        const std::string node = make + "_CPITWIPER" + std::to_string(w + 1);
        rig.AddNode(node, kRootNodeName, {kWiperX[w], kWiperHeight, kWiperFoot});
        sweep.AddPart(node).positions = {{0.0f, {kWiperX[w], kWiperHeight, kWiperFoot}},
                                         {0.5f, {kWiperX[w], kWiperHeight, kWiperHead}},
                                         {1.0f, {kWiperX[w], kWiperHeight, kWiperFoot}}};
    }
    return {{prefix + "_CPITWIPER.FXA", ActorBytes(rig)}, {prefix + "_CPITWIPER.FXM", MotionBytes(sweep)}};
}

std::vector<SampleFile> MakeSampleAnimationFiles(const SampleCircuit& circuit)
{
    std::vector<SampleFile> files;
    // A figure of a hip and a head; it sways a little while idling and leans to watch.
    ActorData skeleton;
    skeleton.AddNode(kRootNodeName, "", {0.0f, 0.9f, 0.0f});
    skeleton.AddNode("Bip01 Head", kRootNodeName, {0.0f, 0.75f, 0.0f});
    // The body bends at the shoulders with the head.
    const std::unique_ptr<zelkMesh> mesh =
        AddFigureMesh(skeleton, "SPECTATOR", "WALL",
                      {{{0.0f, 0.75f, 0.0f}, {0.22f, 0.75f, 0.14f}, kRootNodeName, "Bip01 Head"},
                       {{0.0f, 1.65f, 0.0f}, {0.1f, 0.12f, 0.1f}, "Bip01 Head", "Bip01 Head"}});
    files.push_back({std::string(kObjectsFolder) + "SPECTATOR.HVX", SampleMeshBytes(*mesh)});
    files.push_back({std::string(kObjectsFolder) + "SPECTATOR.FXA", ActorBytes(skeleton)});
    MotionData idle;
    idle.AddPart("Bip01 Head").positions = {
        {0.0f, {0.0f, 0.75f, 0.0f}}, {1.5f, {0.03f, 0.75f, 0.0f}}, {3.0f, {0.0f, 0.75f, 0.0f}}};
    files.push_back({std::string(kObjectsFolder) + "SPECTATOR_IDLE.FXM", MotionBytes(idle)});
    MotionData watch;
    watch.AddPart("Bip01 Head").positions = {{0.0f, {0.0f, 0.75f, 0.0f}}, {0.8f, {0.0f, 0.72f, 0.1f}}};
    files.push_back({std::string(kObjectsFolder) + "SPECTATOR_WATCH.FXM", MotionBytes(watch)});
    AddMarshalFiles(files);
    for (SampleFile& driver : MakeSampleDriverFiles())
        files.push_back(std::move(driver));

    std::string text = "// Eastmoor Park's track-side figures, written by chicane_trackgen: do not edit.\n"
                       "MOTIONS=CROWD\n{\n  FILES=SPECTATOR_IDLE.FXM|SPECTATOR_WATCH.FXM\n}\n";
    const std::vector<CentrePoint>& line = circuit.CentreLine();
    for (const size_t i : kSpectatorPoints)
    {
        const CentrePoint& previous = line[i - 1];
        const CentrePoint& next = line[i + 1];
        const double tx = next.x - previous.x;
        const double tz = next.z - previous.z;
        const double length = std::hypot(tx, tz);
        // To the left of travel, facing away from the road: a car on it lies straight ahead
        // of the figure's gaze as the game measures it.
        const double nx = -tz / length;
        const double nz = tx / length;
        char object[512];
        FormatOut(object, sizeof object,
                  "\nOBJECT=SPECTATOR\n{\n  ACTORFILE=SPECTATOR.FXA\n  MESHFILE=SPECTATOR.HVX\n"
                  "  MOTIONS=CROWD\n  POS=(%.2f,%.2f,%.2f)\n  ROT=(%.4f)\n  ONGROUND=true\n}\n",
                  line[i].x + kSpectatorOffset * nx, static_cast<double>(line[i].y),
                  line[i].z + kSpectatorOffset * nz, std::atan2(nx, nz));
        text += object;
    }
    text += MarshalPosts(circuit);
    files.push_back({kSceneObjectsFile, text});
    return files;
}

} // namespace tools
