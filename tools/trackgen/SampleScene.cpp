#include "tools/trackgen/SampleScene.h"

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

constexpr const char* kSampleTrackFolder = "GameData/Locations/Eastmoor/";
constexpr const char* kSampleArchiveName = "2006_Eastmoor.QVF";
constexpr int32_t kSampleTextureSide = 16;
// A stage whose frames the game sets one by one (the light pairs).
constexpr int32_t kSampleManualAnimation = 6;

enum class TextureFile
{
    None,
    DDS,
    TGA,
    BMP,
};

// The file materials: the texture each draws, its frame count and the colours of its frames
// (two per frame: a 4 x 4 checker of them).
struct SampleMaterial
{
    const char* name;
    TextureFile file;
    int32_t frames;
    uint32_t colours[2];
    // A texture the game draws into (its stage a render target), of its own size; 0: the
    // sample side.
    bool renderTarget = false;
    int32_t width = 0;
    int32_t height = 0;
};

constexpr SampleMaterial kSampleMaterials[] = {
    {"ASPHALT", TextureFile::DDS, 1, {0xFF4A4A4E, 0xFF55555A}},
    {"KERB", TextureFile::DDS, 1, {0xFFC81E1E, 0xFFF0F0F0}},
    {"GRASS", TextureFile::TGA, 1, {0xFF2F7A2A, 0xFF3A8A30}},
    {"WALL", TextureFile::DDS, 1, {0xFFB0B0A8, 0xFF909088}},
    {"TRIGGER", TextureFile::None, 1, {0, 0}},
    {"STARTLIGHT", TextureFile::DDS, SampleCircuit::kStartLightFrames, {0xFF200000, 0xFFFF2020}},
    {"PITENTRYLIGHT", TextureFile::DDS, SampleCircuit::kPitEntryLightFrames, {0xFF002000, 0xFF20FF20}},
    {"PITEXITLIGHT", TextureFile::DDS, SampleCircuit::kPitExitLightFrames, {0xFF000020, 0xFF2020FF}},
    {"AW_BODY", TextureFile::DDS, 1, {0xFFC82828, 0xFFE0E0E0}},
    {"DM_BODY", TextureFile::DDS, 1, {0xFF1E50C8, 0xFFE0E0E0}},
    {"CV_BODY", TextureFile::DDS, 1, {0xFF202020, 0xFFE0C020}},
    {"BR_BODY", TextureFile::DDS, 1, {0xFF18A040, 0xFFF0F0F0}},
    {"SC_BODY", TextureFile::DDS, 1, {0xFFF0F0F0, 0xFFF0A000}},
    {"TYRE", TextureFile::DDS, 1, {0xFF181818, 0xFF303030}},
    {"DISCGLOW", TextureFile::DDS, 1, {0xFF603020, 0xFFFF6020}},
    {"CARBON", TextureFile::DDS, 1, {0xFF202024, 0xFF34343A}},
    {"SCREEN_DIRT", TextureFile::DDS, 1, {0x20806040, 0x40907050}},
    {"DATADISPLAY", TextureFile::DDS, 1, {0xFF002000, 0xFF20E020}},
    {"HEADLIGHT", TextureFile::DDS, 1, {0xFFFFF4D0, 0xFFC0B890}},
    {"FOLIAGE", TextureFile::TGA, 1, {0xFF1F5A1C, 0xFF2C6E24}},
    {"MARBLES", TextureFile::DDS, SampleCircuit::kMarbleFrames, {0x00202020, 0x80282828}},
    {"RAINSCREEN", TextureFile::DDS, 1, {0x10C0D0E0, 0x18C0D0E0}},
    {"CONE", TextureFile::DDS, 1, {0xFFFF6A10, 0xFFF0F0F0}},
    {"LAMPGLOW", TextureFile::DDS, 1, {0xFFFFF0C8, 0xFFFFE6A0}},
    // The wet road's mirror: its two stages draw the reflected track and cars, which the game
    // renders each frame.
    {"RREFLECT", TextureFile::None, 1, {0, 0}},
    {"BACKFIRE", TextureFile::DDS, 4, {0x00FF8000, 0xC0FFC040}},
    {"WARNINGLIGHT", TextureFile::DDS, 5, {0xFF402000, 0xFFFFA000}},
    // The cockpit's rear-view mirror: the game draws the view behind the car into its texture.
    {"MIRROR", TextureFile::BMP, 1, {0xFF333333, 0xFF333333}, true, 128, 32},
};
constexpr const char* kReflectiveMaterial = "RREFLECT";
constexpr int32_t kReflectiveStages = 2;

const SampleMaterial* FindSampleMaterial(const char* name)
{
    for (const SampleMaterial& material : kSampleMaterials)
        if (std::strcmp(material.name, name) == 0)
            return &material;
    return nullptr;
}

std::string TextureName(const SampleMaterial& material)
{
    const char* extension = material.file == TextureFile::TGA ? ".TGA" : material.file == TextureFile::BMP ? ".BMP" : ".DDS";
    return std::string(material.name) + extension;
}

// The material as files hold it: one stage of its texture (or none), drawn by the engine's
// built-in shader of one texture (every device has it).
std::unique_ptr<zelkMaterial> MakeFileMaterial(const SampleMaterial& sample)
{
    auto material = std::make_unique<zelkMaterial>(sample.name);
    const int32_t stages = std::strcmp(sample.name, kReflectiveMaterial) == 0 ? kReflectiveStages : 1;
    material->AllocateStages(stages);
    for (int32_t k = 1; k < stages; ++k)
        material->GetTextureStage(k)->mStageType = ZELK_STAGE_TYPE_NO_TEXTURE;
    zelkTextureStage& stage = *material->GetTextureStage(0);
    const bool textured = sample.file != TextureFile::None;
    if (textured)
    {
        stage.SetName(TextureName(sample).c_str());
        stage.mStageType = ZELK_STAGE_TYPE_PLAIN;
        if (sample.renderTarget)
            stage.mFlags |= ZELK_STAGE_RENDER_TARGET;
    }
    else
        stage.mStageType = ZELK_STAGE_TYPE_NO_TEXTURE;
    if (sample.frames > 1)
    {
        stage.mFrameCount = sample.frames;
        std::vector<int32_t> sequence;
        for (int32_t i = 0; i < sample.frames; ++i)
            sequence.push_back(i);
        stage.SetSequence(sequence.data(), sample.frames);
        stage.mAnimType = kSampleManualAnimation;
    }
    for (zelkMaterialLevel& level : material->mLevels)
    {
        level.firstStage = 0;
        level.stageCount = stages;
        std::snprintf(level.shaderName, sizeof level.shaderName, "%s", "L0NOLIGHTING");
    }
    // A texture that is not opaque (a windscreen's dirt and rain, the marbles, a flame) lets what
    // lies behind it show through by its alpha.
    const bool translucent = textured && std::any_of(std::begin(sample.colours), std::end(sample.colours),
                                                     [](uint32_t argb) { return (argb >> 24) != 0xFF; });
    if (translucent)
        material->SetBlend(ZELK_BLEND_SRCALPHA, ZELK_BLEND_INVSRCALPHA);
    return material;
}

// Frame f of the material's texture: a checker of its two colours, lit up to the frame.
std::string TextureBytes(const SampleMaterial& material, int32_t frame)
{
    zelkImage image;
    const int32_t width = material.width > 0 ? material.width : kSampleTextureSide;
    const int32_t height = material.height > 0 ? material.height : kSampleTextureSide;
    image.info = {0, width, height, ZELK_FORMAT_A8R8G8B8, 1, 1};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const bool second = ((x / 4) + (y / 4)) % 2 == 1;
            uint32_t colour = material.colours[second ? 1 : 0];
            // Frame f lights the first f rows of four in the second colour: the lamps on.
            if (material.frames > 1)
                colour = y / 4 < frame % 5 ? material.colours[1] : material.colours[0];
            for (int32_t shift = 0; shift < 32; shift += 8)
                image.pixels.push_back(static_cast<uint8_t>(colour >> shift));
        }
    const std::vector<uint8_t> bytes = material.file == TextureFile::TGA   ? ZelkWriteTGA(image, true)
                                       : material.file == TextureFile::BMP ? ZelkWriteBMP(image)
                                                                           : ZelkWriteDDS(image);
    return std::string(bytes.begin(), bytes.end());
}

// The texture files of a material: one, or one numbered file per frame.
void AddTextures(const SampleMaterial& material, std::vector<SampleFile>& out)
{
    if (material.file == TextureFile::None)
        return;
    if (material.frames <= 1)
    {
        out.push_back({TextureName(material), TextureBytes(material, 0)});
        return;
    }
    for (int32_t frame = 0; frame < material.frames; ++frame)
    {
        char name[64];
        std::snprintf(name, sizeof name, "%s%.2d.DDS", material.name, frame);
        out.push_back({name, TextureBytes(material, frame)});
    }
}

// The mesh's file, with its materials as files hold them.
std::string MeshBytes(const zelkMesh& mesh, std::vector<std::string>& materialNames)
{
    std::vector<std::unique_ptr<zelkMaterial>> owned;
    std::vector<const zelkMaterial*> materials;
    for (const zelkMaterial* used : MeshMaterials(mesh))
    {
        const SampleMaterial* sample = FindSampleMaterial(used->GetName());
        if (sample == nullptr)
            return {};
        owned.push_back(MakeFileMaterial(*sample));
        materials.push_back(owned.back().get());
        materialNames.push_back(sample->name);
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
// through them) and the sound tags.
void PieceLines(const zelkInstance& instance, std::string& meshLine, std::string& blockLines)
{
    const zelkMesh& mesh = *instance.GetMesh(0);
    if (mesh.HasFlag(ZELK_MESH_HATTARGET))
        meshLine += " HATTARGET=TRUE";
    if (mesh.HasFlag(ZELK_MESH_COLLTARGET))
        meshLine += " COLLTARGET=TRUE";
    const std::string name = instance.GetName();
    // The trees sway: the game moves their vertices every frame.
    if (name.rfind("LPTREE", 0) == 0)
        blockLines += "  MOVEABLE=TRUE\n";
    // The cones are loose: the collisions move them from where they stand.
    if (name.rfind("CONE", 0) == 0)
    {
        float at[3];
        float angles[3];
        instance.GetPositionAndOrientation(&at[0], &at[1], &at[2], &angles[0], &angles[1], &angles[2]);
        char line[96];
        FormatOut(line, sizeof line, "  MOVEABLE=TRUE\n  POS=(%g,%g,%g)\n", static_cast<double>(at[0]),
                  static_cast<double>(at[1]), static_cast<double>(at[2]));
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
        std::string meshLine = "  MESHFILE=" + MeshFileName(instance);
        std::string blockLines;
        PieceLines(instance, meshLine, blockLines);
        text += "\nINSTANCE=" + std::string(instance.GetName()) + "\n{\n" + meshLine + "\n" + blockLines + "}\n";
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
    std::vector<SampleFile> textures;
    if (const SampleMaterial* sample = FindSampleMaterial(material))
        AddTextures(*sample, textures);
    return textures;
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
        // The meshes are stored plain: the ground's are most of the archive, and inflating them
        // cost every start more than reading their bytes; half the textures and the centre line
        // are compressed.
        archive.Add(MeshFileName(instance), bytes, false);
    }
    std::vector<SampleFile> textures;
    for (const SampleMaterial& material : kSampleMaterials)
        if (std::find(materialNames.begin(), materialNames.end(), material.name) != materialNames.end())
            AddTextures(material, textures);
    for (size_t t = 0; t < textures.size(); ++t)
        archive.Add(textures[t].path, textures[t].bytes, t % 2 == 0);
    archive.Add(SampleCircuit::kArchiveCentreLine, circuit.CentreLineText(), true);
    return {{kSampleSceneFile, SceneText(circuit)}, {SampleCircuit::kArchiveFile, archive.Bytes()}};
}

} // namespace tools
