// The sample content's animated figures: the cars' wiper rigs and the circuit's spectators.
#include "tools/trackgen/SampleScene.h"

#include "app/animation/AnimationFile.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/util/StringUtil.h"

#include <cmath>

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

std::string Bytes(const qorv::AnimationFileWriter& writer)
{
    return std::string(writer.Bytes().begin(), writer.Bytes().end());
}

} // namespace

std::vector<SampleFile> SampleWiperRigFiles(const std::string& prefix)
{
    const std::string make = prefix.substr(prefix.find_last_of('/') + 1);
    qorv::AnimationFileWriter rig(true);
    rig.AddNode("Bip01", "", {});
    qorv::AnimationFileWriter sweep(false);
    for (int32_t w = 0; w < 2; ++w)
    {
        const std::string node = make + "_CPITWIPER" + std::to_string(w + 1);
        rig.AddNode(node, "Bip01", {kWiperX[w], kWiperHeight, kWiperFoot});
        sweep.AddMotionPart(node, {{0.0f, {kWiperX[w], kWiperHeight, kWiperFoot}},
                                   {0.5f, {kWiperX[w], kWiperHeight, kWiperHead}},
                                   {1.0f, {kWiperX[w], kWiperHeight, kWiperFoot}}});
    }
    return {{prefix + "_CPITWIPER.FXA", Bytes(rig)}, {prefix + "_CPITWIPER.FXM", Bytes(sweep)}};
}

std::vector<SampleFile> MakeSampleAnimationFiles(const SampleCircuit& circuit)
{
    std::vector<SampleFile> files;
    // A figure of a hip and a head; it sways a little while idling and leans to watch.
    qorv::AnimationFileWriter skeleton(true);
    skeleton.AddNode("Bip01", "", {0.0f, 0.9f, 0.0f});
    skeleton.AddNode("Bip01 Head", "Bip01", {0.0f, 0.75f, 0.0f});
    files.push_back({std::string(kObjectsFolder) + "SPECTATOR.FXA", Bytes(skeleton)});
    qorv::AnimationFileWriter idle(false);
    idle.AddMotionPart("Bip01 Head", {{0.0f, {0.0f, 0.75f, 0.0f}},
                                      {1.5f, {0.03f, 0.75f, 0.0f}},
                                      {3.0f, {0.0f, 0.75f, 0.0f}}});
    files.push_back({std::string(kObjectsFolder) + "SPECTATOR_IDLE.FXM", Bytes(idle)});
    qorv::AnimationFileWriter watch(false);
    watch.AddMotionPart("Bip01 Head", {{0.0f, {0.0f, 0.75f, 0.0f}}, {0.8f, {0.0f, 0.72f, 0.1f}}});
    files.push_back({std::string(kObjectsFolder) + "SPECTATOR_WATCH.FXM", Bytes(watch)});
    const float centre[3] = {0.0f, 0.9f, 0.0f};
    const float half[3] = {0.25f, 0.9f, 0.15f};
    files.push_back({std::string(kObjectsFolder) + "SPECTATOR.HVX",
                     SampleMeshBytes(*SampleBox("SPECTATOR", "WALL", centre, half))});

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
    files.push_back({kSceneObjectsFile, text});
    return files;
}

} // namespace tools
