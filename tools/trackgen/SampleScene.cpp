#include "tools/trackgen/SampleScene.h"

#include "tools/trackgen/SampleMaterials.h"
#include "tools/trackgen/SampleSkies.h"

#include "engine/device/zelkImageWriter.h"
#include "engine/device/zelkPixelFormat.h"
#include "engine/graphics/zelkFrameSequence.h"
#include "engine/graphics/zelkHVXWriter.h"
#include "engine/graphics/zelkMASWriter.h"
#include "engine/graphics/zelkMaterial.h"
#include "engine/graphics/zelkTextureStage.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>

namespace tools
{

namespace
{

constexpr const char* kSampleArchiveName = "2006_Eastmoor.QVF";

// The mesh's file, with its materials as files hold them.
std::string MeshBytes(const zelkMesh& mesh, std::vector<std::string>& materialNames)
{
    std::vector<std::unique_ptr<zelkMaterial>> owned;
    std::vector<const zelkMaterial*> materials;
    for (const zelkMaterial* used : MeshMaterials(mesh))
    {
        std::unique_ptr<zelkMaterial> material = SampleFileMaterial(used->GetName());
        if (material == nullptr)
            return {};
        materialNames.push_back(material->GetName());
        owned.push_back(std::move(material));
        materials.push_back(owned.back().get());
    }
    const std::vector<uint8_t> bytes = ZelkWriteHVX(mesh, materials);
    return std::string(bytes.begin(), bytes.end());
}

std::string MeshFileName(const zelkInstance& instance)
{
    return instance.GetName() + std::string(".HVX");
}

// The track-side sounds stand at pieces of the circuit, named by their second tag: the crowd
// (1) at the finish line and the second sector line, air horns (2) at the first, the
// announcer (6) at the start lights, the bridge as a zone that changes the sound (5) and the
// pit horn (7) at the pit-lane entry.
struct SoundTag
{
    const char* piece;
    int32_t tag;
};
constexpr SoundTag kSoundTags[] = {{"XFINISH", 1}, {"XSECTOR2", 1}, {"XSECTOR1", 2},
                                   {"STLITE", 6},  {"EM_BRIDGE", 5}, {"XPITIN", 7}};

// The lines a piece of the circuit adds to its MESHFILE line and to its block: the ground's
// targets, the trigger polygons' responses (hidden: race control sees them, the cars drive
// through them) and the sound tags. A moveable piece says so before its mesh loads (moveables'
// meshes are drawn where their instance moves).
void PieceLines(const zelkInstance& instance, std::string& before, std::string& meshLine, std::string& blockLines)
{
    const zelkMesh& mesh = *instance.GetMesh(0);
    if (mesh.HasFlag(ZELK_MESH_HATTARGET))
        meshLine += " HATTARGET=TRUE";
    if (mesh.HasFlag(ZELK_MESH_COLLTARGET))
        meshLine += " COLLTARGET=TRUE";
    const std::string name = instance.GetName();
    // The trees sway: the game moves their vertices every frame.
    if (name.rfind("LPTREE", 0) == 0)
        before += "  MOVEABLE=TRUE\n";
    // The cones are loose: the collisions move them from where they stand.
    if (name.rfind("CONE", 0) == 0)
    {
        float at[3];
        float angles[3];
        instance.GetPositionAndOrientation(&at[0], &at[1], &at[2], &angles[0], &angles[1], &angles[2]);
        char line[96];
        FormatOut(line, sizeof line, "  POS=(%g,%g,%g)\n", static_cast<double>(at[0]), static_cast<double>(at[1]),
                  static_cast<double>(at[2]));
        before += "  MOVEABLE=TRUE\n";
        blockLines += line;
    }
    // The wet road's mirror shows once the game draws the reflections into it.
    if (name.rfind("RREFLECT", 0) == 0)
        meshLine += " VISIBLE=FALSE";
    if (name.rfind("XPIT", 0) == 0 || name == "XFINISH" || name.rfind("XSECTOR", 0) == 0)
    {
        meshLine += " VISIBLE=FALSE";
        blockLines += name.rfind("XPIT", 0) == 0 ? "  RESPONSE=(VEHICLE,PITSTOP)\n" : "  RESPONSE=(VEHICLE,TIMING)\n";
    }
    for (const SoundTag& sound : kSoundTags)
    {
        if (name != sound.piece)
            continue;
        blockLines += "  SPECIAL2=(";
        blockLines += std::to_string(sound.tag);
        blockLines += ")\n";
    }
}

std::string SceneText(const SampleCircuit& circuit)
{
    std::string text = "// Eastmoor Park's track scene, written by chicane_trackgen: do not edit.\n"
                       "// Its meshes and textures are in the archive beside it.\n"
                       "MASFILE=" +
                       std::string(kSampleArchiveName) +
                       "\n"
                       "AMBIENTCOLOR=(96,100,110)\n"
                       "FOGMODE=LINEAR FOGCOLOR=(180,190,205)\n"
                       "FOGIN=(400) FOGOUT=(3000)\n"
                       "\n"
                       "LIGHT=Sun\n{\n  TYPE=DIRECTIONAL\n  DIR=(0.4,-0.8,0.45)\n  COLOR=(255,246,230)\n}\n"
                       "\n"
                       "VIEW=MAINVIEW\n{\n  POS=(80,8,-40)\n  FOV=(0,60)\n  CLIPPLANES=(0.5,4000)\n"
                       "  SIZE=(1,1) CENTER=(0.5,0.5)\n  COLOR=(120,150,200)\n  CLEAR=TRUE\n"
                       "  VIEW=REARVIEW\n  {\n    FOV=(0,20)\n    CLIPPLANES=(0.5,500)\n"
                       "    SIZE=(0.3,0.12) CENTER=(0.5,0.08)\n    COLOR=(120,150,200)\n    CLEAR=TRUE\n  }\n}\n";
    // The lamps' lights are off until the night comes.
    text += SampleSkyText();
    for (const SampleCircuit::Lamp& lamp : circuit.NightLamps())
    {
        char block[192];
        FormatOut(block, sizeof block,
                  "\nLIGHT=%s\n{\n  TYPE=OMNI\n  POS=(%.2f,%.2f,%.2f)\n  COLOR=(255,232,190)\n  RANGE=(0,45)\n"
                  "  ACTIVE=FALSE\n}\n",
                  lamp.name.c_str(), lamp.x, lamp.y, lamp.z);
        text += block;
    }
    const zelkScene& scene = circuit.Scene();
    for (int32_t i = 0; i < scene.GetInstanceCount(); ++i)
    {
        const zelkInstance& instance = *scene.GetInstance(i);
        std::string before;
        std::string meshLine = "  MESHFILE=" + MeshFileName(instance);
        std::string blockLines;
        PieceLines(instance, before, meshLine, blockLines);
        text += "\nINSTANCE=" + std::string(instance.GetName()) + "\n{\n" + before + meshLine + "\n" + blockLines + "}\n";
    }
    return text;
}

} // namespace

std::string SampleMeshBytes(const zelkMesh& mesh)
{
    std::vector<std::string> names;
    return MeshBytes(mesh, names);
}

std::vector<SampleFile> SampleMaterialTextures(const char* material)
{
    return SampleTexturesOf({material});
}

std::vector<SampleFile> MakeSampleTrackFiles(const SampleCircuit& circuit)
{
    zelkMASWriter archive;
    std::vector<std::string> materialNames;
    const zelkScene& scene = circuit.Scene();
    for (int32_t i = 0; i < scene.GetInstanceCount(); ++i)
    {
        const zelkInstance& instance = *scene.GetInstance(i);
        const std::string bytes = MeshBytes(*instance.GetMesh(0), materialNames);
        // The ground's meshes are stored plain: inflating them cost every start more than
        // reading their bytes. The scenery's, drawn only, are compressed, as are half the
        // textures and the centre line.
        const bool scenery = (instance.GetMesh(0)->GetFlags() & (ZELK_MESH_HATTARGET | ZELK_MESH_COLLTARGET)) == 0;
        archive.Add(MeshFileName(instance), bytes, scenery);
    }
    for (const std::unique_ptr<zelkMesh>& sky : MakeSampleSkyMeshes())
        archive.Add(std::string(sky->GetName()) + ".HVX", MeshBytes(*sky, materialNames), false);
    const std::vector<SampleFile> textures = SampleTexturesOf(materialNames);
    for (size_t t = 0; t < textures.size(); ++t)
        archive.Add(textures[t].path, textures[t].bytes, t % 2 == 0);
    archive.Add(SampleCircuit::kArchiveCentreLine, circuit.CentreLineText(), true);
    return {{kSampleSceneFile, SceneText(circuit)}, {SampleCircuit::kArchiveFile, archive.Bytes()}};
}

} // namespace tools
