// The sample cars' graphics: per model a generation file whose tokens pick the slot, folders,
// detail level, use, dashboard, rim and tyre and livery pieces; the model's meshes and textures
// in its TEAM.QVF; a livery archive per car number; the showroom set files.
#include "tools/trackgen/SampleScene.h"

#include "tools/trackgen/SampleCarParts.h"
#include "tools/trackgen/SampleDriver.h"
#include "tools/trackgen/SampleGeometry.h"
#include "tools/trackgen/SampleMaterials.h"

#include "engine/graphics/zelkMASWriter.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkMesh.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace tools
{

namespace
{

struct SampleCarModel
{
    const char* folder;       // below content/, with a trailing "/"
    const char* generation;   // the generation file's base name
    const char* bodyMaterial; // the body's material
    const char* numbers[5];   // the car numbers of the model, null-ended
    bool twoDimensionalWheels; // also a "_2DW.CAS" with flat wheels
    bool warningLight;         // a flashing light bar on the roof
    const char* make;          // the cars' manufacturer, which names the wiper rig; null: none
};

constexpr SampleCarModel kSampleCarModels[] = {
    {"GameData/Teams/KVLS_2006/Aurel/Aurel_Works/", "AW_Touring", "AW_BODY", {"7", "8", "12", "34", "44"}, true, false, "Aurel"},
    {"GameData/Teams/KVLS_2006/Dunmore/Dunmore_Privateers/", "DM_Touring", "DM_BODY", {"9", "19", "29", "99"}, false, false, "Dunmore"},
    {"GameData/Teams/KVLS_2006/Corvid/Corvid_Sport/", "CV_Touring", "CV_BODY", {"5", "15", "55", "66"}, false, false, "Corvid"},
    {"GameData/Teams/KVLS_2006/Brenna/Brenna_Racing/", "BR_Touring", "BR_BODY", {"3", "14", "21"}, false, false, "Brenna"},
    {"GameData/Teams/KVLS_2006/Safety/Safety_Car/", "Safety", "SC_BODY", {"999"}, false, true, nullptr},
};

constexpr const char* kSampleVehiclesFolder = "GameData/Teams/";

struct SampleCarMesh
{
    const char* file;
    const char* material; // null: the model's body material
    float centre[3];
    float half[3];
};

// The model's meshes, each about its instance's origin; the body stands on the ground.
constexpr SampleCarMesh kSampleCarMeshes[] = {
    // The box every car collides through and every wheel flies off as (the first meshes of
    // the body's and the tyres' instances, never drawn), and the shapes drawn over them.
    {"HULL.HVX", nullptr, {0.0f, 0.74f, 0.0f}, {0.88f, 0.62f, 2.2f}},
    {"BODY.HVX", nullptr, {0.0f, 0.74f, 0.0f}, {0.88f, 0.62f, 2.2f}},
    {"TYRE_SLICK.HVX", "TYRE", {0.0f, 0.0f, 0.0f}, {0.1f, 0.31f, 0.31f}},
    {"TYRE_SLICK_2D.HVX", "TYRE", {0.0f, 0.0f, 0.0f}, {0.02f, 0.31f, 0.31f}},
    {"TREAD_SLICK.HVX", "TYRE", {0.0f, 0.0f, 0.0f}, {0.1f, 0.31f, 0.31f}},
    {"TREAD_SLICK_2D.HVX", "TYRE", {0.0f, 0.0f, 0.0f}, {0.02f, 0.31f, 0.31f}},
    {"SPINDLE_RIM5.HVX", "DISCGLOW", {0.0f, 0.0f, 0.0f}, {0.04f, 0.15f, 0.15f}},
    {"FWING.HVX", "CARBON", {0.0f, 0.0f, 0.0f}, {0.85f, 0.05f, 0.12f}},
    {"RWINGA.HVX", "CARBON", {0.0f, 0.0f, 0.0f}, {0.7f, 0.03f, 0.15f}},
    {"RWINGB.HVX", "CARBON", {0.0f, 0.0f, 0.0f}, {0.75f, 0.05f, 0.2f}},
    // The body's pieces that break off (mirrors, bumpers' corners, skirts, the roof's aerial
    // and the boot's lip) wear its paint.
    {"DEBRISA.HVX", nullptr, {0.0f, 0.0f, 0.0f}, {0.12f, 0.08f, 0.12f}},
    {"DEBRISB.HVX", nullptr, {0.0f, 0.0f, 0.0f}, {0.16f, 0.06f, 0.16f}},
    // The cockpit's bonnet takes the body's paint.
    {"COCKPIT.HVX", nullptr, {0.0f, 0.8f, -0.8f}, {0.7f, 0.1f, 0.1f}},
    {"RIM.HVX", "RIM", {0.0f, 0.0f, 0.0f}, {0.1f, 0.2f, 0.2f}},
    {"WHEEL.HVX", "CARBON", {0.0f, 0.0f, 0.0f}, {0.17f, 0.17f, 0.02f}},
    {"DIRTSCREEN.HVX", "SCREEN_DIRT", {0.0f, 0.0f, 0.0f}, {0.7f, 0.25f, 0.01f}},
    {"DATADISPLAY.HVX", "DATADISPLAY", {0.0f, 0.0f, 0.0f}, {0.06f, 0.04f, 0.01f}},
    {"RAINSCREEN.HVX", "RAINSCREEN", {0.0f, 0.0f, 0.0f}, {0.7f, 0.01f, 0.25f}},
    {"WIPER.HVX", "CARBON", {0.0f, 0.0f, 0.0f}, {0.3f, 0.01f, 0.01f}},
    // The suspension's corners lie next to the hubs, so each follows its wheel nearly fully.
    {"SUSPENSION.HVX", "CARBON", {0.0f, 0.0f, 0.0f}, {0.62f, 0.03f, 1.25f}},
    {"BACKFIRE.HVX", "BACKFIRE", {0.0f, 0.0f, 0.0f}, {0.06f, 0.06f, 0.1f}},
    {"WARNINGLIGHT.HVX", "WARNINGLIGHT", {0.0f, 0.0f, 0.0f}, {0.5f, 0.05f, 0.1f}},
    {"SPLITTER.HVX", "CARBON", {0.0f, 0.0f, 0.0f}, {0.8f, 0.02f, 0.1f}},
    {"INTERIOR.HVX", "TRIM", {0.0f, 0.0f, 0.0f}, {0.8f, 0.6f, 1.1f}},
};

// Where the wheels, wings and body parts sit on the body (x left, y up, z rearwards).
constexpr const char* kSampleWheelNames[4][2] = {
    {"LFTIRE", "LFSPINDLE"}, {"RFTIRE", "RFSPINDLE"}, {"LRTIRE", "LRSPINDLE"}, {"RRTIRE", "RRSPINDLE"}};
constexpr float kSampleWheelPos[4][3] = {
    {0.72f, 0.31f, -1.25f}, {-0.72f, 0.31f, -1.25f}, {0.72f, 0.31f, 1.25f}, {-0.72f, 0.31f, 1.25f}};
constexpr float kSampleDebrisPos[8][3] = {{0.95f, 0.95f, -0.7f}, {-0.95f, 0.95f, -0.7f}, {0.0f, 0.4f, -2.3f},
                                          {0.0f, 0.4f, 2.3f},    {0.95f, 0.3f, 0.0f},    {-0.95f, 0.3f, 0.0f},
                                          {0.0f, 1.42f, 0.3f},   {0.0f, 0.9f, 2.25f}};

// A part's mesh: the shaped ones of SampleCarParts, the rest boxes shaded round their corners.
std::unique_ptr<zelkMesh> SampleCarMesh3D(const std::string& name, const char* material, const SampleCarMesh& mesh)
{
    if (name == "BODY")
        return SampleCarBody(name.c_str(), material);
    if (name.rfind("TREAD_", 0) == 0)
        return SampleTyre(name.c_str(), name.size() > 3 && name.compare(name.size() - 3, 3, "_2D") == 0);
    if (name == "RIM")
        return SampleRim(name.c_str());
    if (name == "COCKPIT")
        return SampleCockpit(name.c_str(), material);
    if (name == "WHEEL")
        return SampleSteeringWheel(name.c_str());
    if (name == "INTERIOR")
        return SampleInterior(name.c_str());
    std::unique_ptr<zelkMesh> box = SampleBox(name.c_str(), material, mesh.centre, mesh.half);
    SmoothNormals(*box);
    return box;
}

std::string SampleCarVector(const float v[3])
{
    char text[64];
    std::snprintf(text, sizeof text, "(%g,%g,%g)", static_cast<double>(v[0]), static_cast<double>(v[1]),
                  static_cast<double>(v[2]));
    return text;
}

// A moveable child of the body with one mesh line. An instance is moveable before its meshes
// load, so that they are drawn where it moves.
std::string SampleCarChild(const char* name, const std::string& meshLine, const float pos[3])
{
    return std::string("  INSTANCE=") + name + "\n  {\n    MOVEABLE=TRUE\n    " + meshLine + "\n    POS=" +
           SampleCarVector(pos) + "\n  }\n";
}

// The rear-view mirror inside the windscreen's top, facing the driver, a mesh of the cockpit
// (shown with it); its texture is the picture the game draws of the view behind the car.
constexpr float kSampleMirrorPos[3] = {0.26f, 1.14f, -0.9f};
constexpr float kSampleMirrorHalf[2] = {0.11f, 0.03f};

// The mirror's face: a quad towards +z (the driver), its texture reversed left to right as a
// mirror shows what lies behind: the car's left (+x) at the texture's right.
std::unique_ptr<zelkMesh> SampleMirror()
{
    std::unique_ptr<zelkMesh> mesh = NewSampleMesh("MIRROR", "MIRROR");
    const float corners[4][4] = {{-1.0f, -1.0f, 0.0f, 1.0f}, {1.0f, -1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f},
                                 {-1.0f, 1.0f, 0.0f, 0.0f}};
    int32_t vertex[4];
    for (int32_t i = 0; i < 4; ++i)
    {
        vertex[i] = mesh->AddVertex(kSampleMirrorPos[0] + corners[i][0] * kSampleMirrorHalf[0],
                                    kSampleMirrorPos[1] + corners[i][1] * kSampleMirrorHalf[1], kSampleMirrorPos[2]);
        uint8_t* bytes = mesh->GetVertexBytes(vertex[i]);
        std::memcpy(bytes + ZELK_VERTEX_UV0_64, &corners[i][2], sizeof(float));
        std::memcpy(bytes + ZELK_VERTEX_UV0_64 + 4, &corners[i][3], sizeof(float));
    }
    AddFacingTriangle(*mesh, vertex[0], vertex[1], vertex[2]);
    AddFacingTriangle(*mesh, vertex[0], vertex[2], vertex[3]);
    mesh->ComputeOrientedBox(true);
    return mesh;
}

std::string SampleHeadlight(const char* name, float x)
{
    const float pos[3] = {x, 0.6f, -2.2f};
    return std::string("  PROJECTOR=") + name + "\n  {\n    POS=" + SampleCarVector(pos) +
           "\n    DIR=(0,-0.15,-1)\n    RADIUS=(6)\n    TEXMAP=HEADLIGHT.DDS\n    ACTIVE=FALSE\n  }\n";
}

// The generation file: every token of the generator, the detail levels on the body's mesh.
std::string SampleGenerationText(const SampleCarModel& model, bool twoDimensionalWheels)
{
    std::string text = std::string("// The ") + model.generation +
                       " model's generation file, written by chicane_trackgen: do not edit.\n"
                       "// Its meshes and textures are in TEAM.QVF beside it.\n"
                       "SEARCHPATH=\"<TEAMDIR>\"\n"
                       "SEARCHPATH=\"<VEHDIR>\"\n"
                       "MASFILE=<TEAMDIR>TEAM.QVF\n"
                       "\n"
                       "INSTANCE=SLOT<ID>\n{\n"
                       "  MOVEABLE=TRUE\n"
                       "  MESHFILE=HULL.HVX VISIBLE=FALSE\n"
                       "  <LOW>MESHFILE=BODY.HVX LODOUT=(300)\n"
                       "  <MED>MESHFILE=BODY.HVX LODOUT=(600)\n"
                       "  <HIGH>MESHFILE=BODY.HVX LODOUT=(1200)\n"
                       "  <MAX>MESHFILE=BODY.HVX LODOUT=(2400)\n"
                       "  <SPIN>MESHFILE=BODY.HVX\n"
                       "  <EXPO>MESHFILE=BODY.HVX\n"
                       "  <NOTSPIN>ACTOR=VEHICLE\n";
    // Each tyre's drawn tread and rim (the flat wheels have none) turn with it, below it.
    const std::string flat = twoDimensionalWheels ? "_2D" : "";
    for (int32_t w = 0; w < 4; ++w)
    {
        const char* name = kSampleWheelNames[w][0];
        const std::string tread = std::string("INSTANCE=") + std::string(name).substr(0, 2) + "TREAD\n    {\n" +
                                  "      MOVEABLE=TRUE\n      MESHFILE=TREAD_<TYRETYPE>" + flat + ".HVX\n" +
                                  (twoDimensionalWheels ? "" : "      MESHFILE=RIM.HVX\n") + "    }";
        text += SampleCarChild(name, "MESHFILE=TYRE_<TYRETYPE>" + flat + ".HVX VISIBLE=FALSE\n    " + tread,
                               kSampleWheelPos[w]);
        text += SampleCarChild(kSampleWheelNames[w][1], "MESHFILE=SPINDLE_<RIMTYPE>.HVX", kSampleWheelPos[w]);
    }
    const float frontWing[3] = {0.0f, 0.2f, -2.3f};
    const float rearWing[3] = {0.0f, 1.42f, 2.0f};
    text += SampleCarChild("FWING", "MESHFILE=FWING.HVX", frontWing);
    // The gen string's first character picks the rear wing, its second the body parts.
    text += SampleCarChild("RWING", "MESHFILE=RWING<1>.HVX", rearWing);
    for (int32_t i = 0; i < 8; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof name, "DEBRIS%d", i);
        text += SampleCarChild(name, "MESHFILE=DEBRIS<2>.HVX", kSampleDebrisPos[i]);
    }
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    const float screen[3] = {0.0f, 1.05f, -0.95f};
    const float display[3] = {0.36f, 0.82f, -0.72f};
    // The dashboard of the player's car is seen from close up; the rear-view mirror belongs
    // to the cockpit, shown with it.
    text += SampleCarChild("COCKPIT",
                           "<DASHHIGH>MESHFILE=COCKPIT.HVX LODOUT=(400)\n    <DASHLOW>MESHFILE=COCKPIT.HVX LODOUT=(40)\n"
                           "    MESHFILE=MIRROR.HVX LODOUT=(40)",
                           origin);
    text += SampleCarChild("WHEEL", "MESHFILE=WHEEL.HVX", kSampleSteeringWheelPos);
    // The same wheel seen from outside, through the windows, turned with the other.
    text += SampleCarChild("WHEELEXT", "MESHFILE=WHEEL.HVX", kSampleSteeringWheelPos);
    // The cabin's lining seen through the windows from outside, and the driver.
    text += SampleCarChild("INTERIOR", "MESHFILE=INTERIOR.HVX", origin);
    text += SampleDriverInstances();
    text += SampleCarChild("DIRTSCREEN", "<NOTSPIN>MESHFILE=DIRTSCREEN.HVX", screen);
    text += SampleCarChild("DATADISPLAY", "<DASHHIGH>MESHFILE=DATADISPLAY.HVX", display);
    // The rain gathers on a screen that lies in its own x-z plane, just inside the dirt's; the
    // wipers rest along its foot.
    const float rain[3] = {0.0f, 1.05f, -0.94f};
    const float wipers[2][3] = {{0.32f, 0.82f, -0.96f}, {-0.32f, 0.82f, -0.96f}};
    text += SampleCarChild("RAINSCREEN", "<NOTSPIN>MESHFILE=RAINSCREEN.HVX", rain);
    text += SampleCarChild("CPITWIPER1", "<NOTSPIN>MESHFILE=WIPER.HVX", wipers[0]);
    text += SampleCarChild("CPITWIPER2", "<NOTSPIN>MESHFILE=WIPER.HVX", wipers[1]);
    // The suspension at hub height; the backfire's
    // flash at the exhaust; the safety car's light bar on the roof. The splitter shows whole
    // while nothing is off the car and broken once something is (the damage file names both).
    const float suspension[3] = {0.0f, 0.31f, 0.0f};
    const float exhaust[3] = {0.5f, 0.25f, 2.3f};
    const float roof[3] = {0.0f, 1.42f, -0.2f};
    const float splitter[3] = {0.0f, 0.14f, -2.25f};
    const float brokenSplitter[3] = {0.0f, 0.08f, -2.2f};
    text += SampleCarChild("SUSPENSION", "MESHFILE=SUSPENSION.HVX", suspension);
    text += SampleCarChild("BACKFIRE", "MESHFILE=BACKFIRE.HVX", exhaust);
    if (model.warningLight)
        text += SampleCarChild("WARNINGLIGHT", "MESHFILE=WARNINGLIGHT.HVX", roof);
    text += SampleCarChild("SPLITTER", "MESHFILE=SPLITTER.HVX", splitter);
    text += SampleCarChild("SPLITTERBROKEN", "MESHFILE=SPLITTER.HVX", brokenSplitter);
    text += SampleHeadlight("HL_1_AI", 0.6f);
    text += SampleHeadlight("HL_2_AI", -0.6f);
    text += SampleHeadlight("HL_1_PLR", 0.6f);
    text += SampleHeadlight("HL_2_PLR", -0.6f);
    text += "}\n";
    return text;
}

std::string SampleGzipBytes(const std::string& text)
{
    z_stream stream{};
    std::string out(compressBound(static_cast<uLong>(text.size())) + 64, '\0');
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// A showroom set file: the lines that come before the car's own.
// The set's view is the showroom's camera, its backdrop the colour it clears to.
std::string SampleSetText(const char* use, const char* backdrop)
{
    return std::string("// The showroom's ") + use +
           " set, written by chicane_trackgen: do not edit.\n"
           "AMBIENTCOLOR=(150,150,160)\n"
           "\n"
           "LIGHT=Key\n{\n  TYPE=DIRECTIONAL\n  DIR=(0.3,-0.7,0.6)\n  COLOR=(255,250,240)\n}\n"
           "\n"
           "VIEW=SHOWROOM\n{\n  FOV=(0,60)\n  CLIPPLANES=(0.2,200)\n  COLOR=" +
           backdrop + "\n  CLEAR=TRUE\n}\n";
}

} // namespace

std::unique_ptr<zelkMesh> SampleBox(const char* name, const char* materialName, const float centre[3],
                                       const float half[3])
{
    std::unique_ptr<zelkMesh> mesh = NewSampleMesh(name, materialName);
    int32_t corner[8];
    for (int32_t i = 0; i < 8; ++i)
        corner[i] = mesh->AddVertex(centre[0] + ((i & 1) != 0 ? half[0] : -half[0]),
                                    centre[1] + ((i & 2) != 0 ? half[1] : -half[1]),
                                    centre[2] + ((i & 4) != 0 ? half[2] : -half[2]));
    constexpr int32_t kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                      {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& face : kFaces)
    {
        AddFacingTriangle(*mesh, corner[face[0]], corner[face[1]], corner[face[2]]);
        AddFacingTriangle(*mesh, corner[face[0]], corner[face[2]], corner[face[3]]);
    }
    mesh->ComputeOrientedBox(true);
    return mesh;
}

std::vector<SampleFile> MakeSampleCarFiles()
{
    std::vector<SampleFile> files;
    for (const SampleCarModel& model : kSampleCarModels)
    {
        const std::string folder = model.folder;
        files.push_back({folder + model.generation + ".CAS", SampleGenerationText(model, false)});
        if (model.twoDimensionalWheels)
            files.push_back({folder + model.generation + "_2DW.CAS", SampleGenerationText(model, true)});
        zelkMASWriter archive;
        std::vector<std::string> materials = {model.bodyMaterial, "HEADLIGHT"};
        for (const SampleCarMesh& mesh : kSampleCarMeshes)
        {
            const char* material = mesh.material != nullptr ? mesh.material : model.bodyMaterial;
            const std::string name = std::string(mesh.file).substr(0, std::string(mesh.file).size() - 4);
            std::unique_ptr<zelkMesh> part = SampleCarMesh3D(name, material, mesh);
            // Stored plain: inflating the two cars' meshes cost every start more than reading
            // their bytes.
            archive.Add(mesh.file, SampleMeshBytes(*part), false);
            if (std::find(materials.begin(), materials.end(), material) == materials.end())
                materials.push_back(material);
        }
        for (const SampleFile& driver : SampleDriverMeshFiles())
            archive.Add(driver.path, driver.bytes, false);
        // The cockpit's, the steering wheel's, the windows' and the driver's materials besides
        // their meshes' first ones.
        for (const char* extra : {"DASHBOARD", "TRIM", "KERB", "GLASS", "DRIVERSUIT", "HELMET"})
            if (std::find(materials.begin(), materials.end(), extra) == materials.end())
                materials.push_back(extra);
        archive.Add("MIRROR.HVX", SampleMeshBytes(*SampleMirror()), false);
        materials.push_back("MIRROR");
        for (const std::string& material : materials)
        {
            if (material == model.bodyMaterial)
            {
                const SampleFile livery = SampleLiveryTexture(model.bodyMaterial, nullptr);
                archive.Add(livery.path, livery.bytes, true);
                continue;
            }
            for (const SampleFile& texture : SampleMaterialTextures(material.c_str()))
                archive.Add(texture.path, texture.bytes, true);
        }
        files.push_back({folder + "TEAM.QVF", archive.Bytes()});
        if (model.make != nullptr)
            for (SampleFile& rig : SampleWiperRigFiles(folder + model.make))
                files.push_back(std::move(rig));
        // Each number's livery: the body texture under the number's prefix.
        for (const char* number : model.numbers)
        {
            if (number == nullptr)
                break;
            zelkMASWriter livery;
            const SampleFile texture = SampleLiveryTexture(model.bodyMaterial, number);
            livery.Add(texture.path, texture.bytes, true);
            files.push_back({folder + number + "_TEX.QVF", livery.Bytes()});
        }
    }
    files.push_back({std::string(kSampleVehiclesFolder) + "spin.set", SampleSetText("spin", "(34,40,54)")});
    files.push_back({std::string(kSampleVehiclesFolder) + "expo.set", SampleGzipBytes(SampleSetText("exposition", "(196,198,204)"))});
    return files;
}

} // namespace tools
