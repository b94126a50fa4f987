#include "tools/trackgen/SampleMaterials.h"

#include "tools/trackgen/SampleCircuit.h"
#include "tools/trackgen/SampleLooks.h"

#include "engine/graphics/zelkTextureStage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace tools
{

namespace
{

enum class TextureFile
{
    None,
    DDS,
    TGA,
    BMP,
};

enum class Shading
{
    Plain,
    Lit,
    Glow,
    Sky,
};

// How the texture's alpha is drawn: not at all, blended over what lies behind, added to it,
// or cut out where it is below half.
enum class Alpha
{
    Opaque,
    Blend,
    Add,
    Cutout,
};

// The material's faces are drawn from both sides.
constexpr uint32_t kTwoSided = 0x800;
// A stage whose frames the game sets one by one (the light pairs).
constexpr int32_t kManualAnimation = 6;
// The lit materials' response: ambient light on them and the sun's on a face turned to it.
constexpr float kLitAmbient = 0.55f;
constexpr float kLitDiffuse = 0.62f;

struct SampleMaterial
{
    const char* name;
    TextureFile file;
    int32_t frames;
    uint32_t colours[2];
    SampleLook look;
    // The texture's side in pixels.
    int32_t side;
    Shading shading;
    Alpha alpha;
    // One repeat of the texture on the ground or a wall, metres.
    double metres;
    // A texture the game draws into (its stage a render target), side by height pixels of the
    // first colour; 0: square, drawn in its look.
    int32_t height = 0;
};

constexpr SampleMaterial kSampleMaterials[] = {
    {"ASPHALT",
     TextureFile::DDS,
     1,
     {0xFF4C4C50, 0xFF7A7A7C},
     SampleLook::Asphalt,
     128,
     Shading::Lit,
     Alpha::Opaque,
     5.0},
    {"KERB",
     TextureFile::DDS,
     1,
     {0xFFC81E1E, 0xFFF0F0F0},
     SampleLook::Kerb,
     32,
     Shading::Lit,
     Alpha::Opaque,
     2.0},
    {"GRASS",
     TextureFile::DDS,
     1,
     {0xFF2F7A2A, 0xFF459438},
     SampleLook::Grass,
     128,
     Shading::Lit,
     Alpha::Opaque,
     12.0},
    // The spectators' figures keep the plain wall's look.
    {"WALL",
     TextureFile::DDS,
     1,
     {0xFFB0B0A8, 0xFF909088},
     SampleLook::Checker,
     16,
     Shading::Plain,
     Alpha::Opaque,
     1.0},
    {"BARRIER",
     TextureFile::DDS,
     1,
     {0xFFB8B8B0, 0xFF2058B0},
     SampleLook::Wall,
     64,
     Shading::Lit,
     Alpha::Opaque,
     6.0},
    {"TRIGGER", TextureFile::None, 1, {0, 0}, SampleLook::Checker, 16, Shading::Plain, Alpha::Opaque, 1.0},
    {"STARTLIGHT",
     TextureFile::DDS,
     SampleCircuit::kStartLightFrames,
     {0xFF18181A, 0xFF401010},
     SampleLook::Lamps,
     64,
     Shading::Glow,
     Alpha::Opaque,
     1.0},
    {"STARTGLOW",
     TextureFile::DDS,
     SampleCircuit::kStartLightFrames,
     {0, 0},
     SampleLook::LampGlow,
     32,
     Shading::Glow,
     Alpha::Add,
     1.0},
    {"PITENTRYLIGHT",
     TextureFile::DDS,
     SampleCircuit::kPitEntryLightFrames,
     {0xFF18181A, 0xFF102010},
     SampleLook::Lamps,
     32,
     Shading::Glow,
     Alpha::Opaque,
     1.0},
    {"PITENTRYGLOW",
     TextureFile::DDS,
     SampleCircuit::kPitEntryLightFrames,
     {0, 0},
     SampleLook::LampGlow,
     32,
     Shading::Glow,
     Alpha::Add,
     1.0},
    {"PITEXITLIGHT",
     TextureFile::DDS,
     SampleCircuit::kPitExitLightFrames,
     {0xFF18181A, 0xFF101020},
     SampleLook::Lamps,
     32,
     Shading::Glow,
     Alpha::Opaque,
     1.0},
    {"PITEXITGLOW",
     TextureFile::DDS,
     SampleCircuit::kPitExitLightFrames,
     {0, 0},
     SampleLook::LampGlow,
     32,
     Shading::Glow,
     Alpha::Add,
     1.0},
    {"AW_BODY",
     TextureFile::DDS,
     1,
     {0xFFC82828, 0xFFF0F0F0},
     SampleLook::Checker,
     16,
     Shading::Lit,
     Alpha::Opaque,
     1.0},
    {"DM_BODY",
     TextureFile::DDS,
     1,
     {0xFF1E50C8, 0xFFF0C020},
     SampleLook::Checker,
     16,
     Shading::Lit,
     Alpha::Opaque,
     1.0},
    {"CV_BODY",
     TextureFile::DDS,
     1,
     {0xFF262626, 0xFFE0C020},
     SampleLook::Checker,
     16,
     Shading::Lit,
     Alpha::Opaque,
     1.0},
    {"BR_BODY",
     TextureFile::DDS,
     1,
     {0xFF18A040, 0xFFF0F0F0},
     SampleLook::Checker,
     16,
     Shading::Lit,
     Alpha::Opaque,
     1.0},
    {"SC_BODY",
     TextureFile::DDS,
     1,
     {0xFFF0F0F0, 0xFFF0A000},
     SampleLook::Checker,
     16,
     Shading::Lit,
     Alpha::Opaque,
     1.0},
    {"TYRE",
     TextureFile::DDS,
     1,
     {0xFF1C1C1E, 0xFFD8D8D8},
     SampleLook::Tyre,
     32,
     Shading::Lit,
     Alpha::Opaque,
     1.0},
    {"RIM",
     TextureFile::DDS,
     1,
     {0xFFC8CCD0, 0xFF18181A},
     SampleLook::Rim,
     32,
     Shading::Lit,
     Alpha::Opaque,
     1.0},
    // The brake discs' steel.
    {"DISCGLOW",
     TextureFile::DDS,
     1,
     {0xFF3A3A3E, 0xFF5A5A5E},
     SampleLook::Checker,
     16,
     Shading::Lit,
     Alpha::Opaque,
     1.0},
    {"CARBON",
     TextureFile::DDS,
     1,
     {0xFF26262A, 0xFF3A3A40},
     SampleLook::Asphalt,
     32,
     Shading::Lit,
     Alpha::Opaque,
     1.0},
    {"DASHBOARD",
     TextureFile::DDS,
     1,
     {0xFF202024, 0xFFB0B0B0},
     SampleLook::Dashboard,
     64,
     Shading::Lit,
     Alpha::Opaque,
     1.0},
    // The cockpit's moulded trim.
    {"TRIM",
     TextureFile::DDS,
     1,
     {0xFF4A4C52, 0xFF5C5E64},
     SampleLook::Asphalt,
     32,
     Shading::Lit,
     Alpha::Opaque,
     1.0},
    // The windscreen's dirt: specks on clear glass.
    {"SCREEN_DIRT",
     TextureFile::DDS,
     1,
     {0x00806040, 0x90705838},
     SampleLook::Specks,
     64,
     Shading::Plain,
     Alpha::Blend,
     1.0},
    {"DATADISPLAY",
     TextureFile::DDS,
     1,
     {0xFF002000, 0xFF20E020},
     SampleLook::Checker,
     16,
     Shading::Glow,
     Alpha::Opaque,
     1.0},
    {"HEADLIGHT",
     TextureFile::DDS,
     1,
     {0xFFFFF4D0, 0xFFC0B890},
     SampleLook::Checker,
     16,
     Shading::Plain,
     Alpha::Opaque,
     1.0},
    {"FOLIAGE",
     TextureFile::DDS,
     1,
     {0xFF1F5A1C, 0xFF3C7A2C},
     SampleLook::Tree,
     64,
     Shading::Lit,
     Alpha::Cutout,
     1.0},
    {"MARBLES",
     TextureFile::DDS,
     SampleCircuit::kMarbleFrames,
     {0x00202020, 0xD0282828},
     SampleLook::Marbles,
     32,
     Shading::Lit,
     Alpha::Blend,
     1.0},
    // The screen rain runs down: clear until the drops gather on it.
    {"RAINSCREEN",
     TextureFile::DDS,
     1,
     {0x00C0D0E0, 0x06C0D0E0},
     SampleLook::Checker,
     16,
     Shading::Plain,
     Alpha::Blend,
     1.0},
    // The cars' windows: dark tinted glass that shows the driver and the cabin behind it.
    {"GLASS",
     TextureFile::DDS,
     1,
     {0x80182028, 0x801C242C},
     SampleLook::Checker,
     16,
     Shading::Plain,
     Alpha::Blend,
     1.0},
    // The driver's overalls and his helmet.
    {"DRIVERSUIT",
     TextureFile::DDS,
     1,
     {0xFF1E3C8C, 0xFF24469A},
     SampleLook::Checker,
     16,
     Shading::Lit,
     Alpha::Opaque,
     1.0},
    {"HELMET",
     TextureFile::DDS,
     1,
     {0xFFF2F2F2, 0xFFE8C820},
     SampleLook::Checker,
     16,
     Shading::Lit,
     Alpha::Opaque,
     1.0},
    {"CONE",
     TextureFile::DDS,
     1,
     {0xFFFF6A10, 0xFFF0F0F0},
     SampleLook::Checker,
     16,
     Shading::Lit,
     Alpha::Opaque,
     1.0},
    // The flag marshals' flags, a frame for each flag they show.
    {"MARSHALFLAG",
     TextureFile::DDS,
     7,
     {0xFFF0D020, 0xFFD02020},
     SampleLook::Flags,
     16,
     Shading::Plain,
     Alpha::Opaque,
     1.0},
    {"LAMPGLOW",
     TextureFile::DDS,
     1,
     {0xFFFFE0A0, 0xFFFFF8E8},
     SampleLook::Disc,
     32,
     Shading::Glow,
     Alpha::Add,
     1.0},
    // The wet road's mirror: its two stages draw the reflected track and cars, which the game
    // renders each frame.
    {"RREFLECT", TextureFile::None, 1, {0, 0}, SampleLook::Checker, 16, Shading::Plain, Alpha::Opaque, 1.0},
    // The exhaust's flame: a hot core in an orange glow.
    {"BACKFIRE",
     TextureFile::DDS,
     4,
     {0xFFFF6010, 0xFFFFE080},
     SampleLook::Disc,
     32,
     Shading::Glow,
     Alpha::Add,
     1.0},
    {"WARNINGLIGHT",
     TextureFile::DDS,
     5,
     {0xFF402000, 0xFFFFA000},
     SampleLook::Checker,
     16,
     Shading::Glow,
     Alpha::Opaque,
     1.0},
    // The cockpit's rear-view mirror: the game draws the view behind the car into its texture.
    {"MIRROR",
     TextureFile::BMP,
     1,
     {0xFF333333, 0xFF333333},
     SampleLook::Checker,
     128,
     Shading::Plain,
     Alpha::Opaque,
     1.0,
     32},
    // The scenery.
    {"LAND",
     TextureFile::DDS,
     1,
     {0xFF4E7A34, 0xFF7A8A40},
     SampleLook::Fields,
     128,
     Shading::Lit,
     Alpha::Opaque,
     600.0},
    {"CONCRETE",
     TextureFile::DDS,
     1,
     {0xFFA8A49C, 0xFFC8C4BC},
     SampleLook::Asphalt,
     32,
     Shading::Lit,
     Alpha::Opaque,
     4.0},
    {"GARAGES",
     TextureFile::DDS,
     1,
     {0xFFE8E8E4, 0xFF6A7078},
     SampleLook::Garages,
     64,
     Shading::Lit,
     Alpha::Opaque,
     4.0},
    {"ROOF",
     TextureFile::DDS,
     1,
     {0xFF8A9096, 0xFF70767C},
     SampleLook::Roof,
     32,
     Shading::Lit,
     Alpha::Opaque,
     4.0},
    {"CROWD",
     TextureFile::DDS,
     1,
     {0xFF8C8C90, 0xFF8C8C90},
     SampleLook::Crowd,
     64,
     Shading::Lit,
     Alpha::Opaque,
     6.0},
    {"STEEL",
     TextureFile::DDS,
     1,
     {0xFF50565C, 0xFF6A7076},
     SampleLook::Asphalt,
     16,
     Shading::Lit,
     Alpha::Opaque,
     2.0},
    // The sky: the domes of the four times of day and their rain, the sun and the moon, and the
    // band of hills round the horizon.
    {"DAY",
     TextureFile::DDS,
     1,
     {0xFF2A62C4, 0xFFA8CAEC},
     SampleLook::Checker,
     32,
     Shading::Sky,
     Alpha::Blend,
     1.0},
    {"SUNRISE",
     TextureFile::DDS,
     1,
     {0xFF3A4A8C, 0xFFF0A050},
     SampleLook::Checker,
     32,
     Shading::Sky,
     Alpha::Blend,
     1.0},
    {"SUNSET",
     TextureFile::DDS,
     1,
     {0xFF2C2870, 0xFFE86030},
     SampleLook::Checker,
     32,
     Shading::Sky,
     Alpha::Blend,
     1.0},
    {"NIGHT",
     TextureFile::DDS,
     1,
     {0xFF02040C, 0xFF101828},
     SampleLook::Stars,
     128,
     Shading::Sky,
     Alpha::Blend,
     1.0},
    {"DAYR",
     TextureFile::DDS,
     1,
     {0xFFA0A4A8, 0xFF70747A},
     SampleLook::Cloud,
     64,
     Shading::Sky,
     Alpha::Blend,
     1.0},
    {"SUNRISER",
     TextureFile::DDS,
     1,
     {0xFF8C8488, 0xFF5A5458},
     SampleLook::Cloud,
     64,
     Shading::Sky,
     Alpha::Blend,
     1.0},
    {"SUNSETR",
     TextureFile::DDS,
     1,
     {0xFF847C80, 0xFF54484C},
     SampleLook::Cloud,
     64,
     Shading::Sky,
     Alpha::Blend,
     1.0},
    {"NIGHTR",
     TextureFile::DDS,
     1,
     {0xFF202226, 0xFF101114},
     SampleLook::Cloud,
     64,
     Shading::Sky,
     Alpha::Blend,
     1.0},
    {"SUN",
     TextureFile::DDS,
     1,
     {0xFFFFE8B0, 0xFFFFFFF0},
     SampleLook::Disc,
     64,
     Shading::Sky,
     Alpha::Add,
     1.0},
    {"MOON",
     TextureFile::DDS,
     1,
     {0xFF9098A8, 0xFFE8ECF0},
     SampleLook::Disc,
     32,
     Shading::Sky,
     Alpha::Add,
     1.0},
    // The hills stand at a distance: the fog hazes them as far away as they are.
    {"HILLS",
     TextureFile::DDS,
     1,
     {0xFF8C9CA8, 0xFF5C7060},
     SampleLook::Hills,
     128,
     Shading::Glow,
     Alpha::Blend,
     1.0},
};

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

// The day, sunrise and sunset domes draw a sky from its top colour down to the horizon's, as
// the sky archives' sets do.
SampleCanvas SkyGradient(const SampleMaterial& material)
{
    SampleCanvas canvas(material.side, material.side);
    for (int32_t y = 0; y < material.side; ++y)
        for (int32_t x = 0; x < material.side; ++x)
            canvas.Set(x, y, SampleCanvas::Mix(material.colours[0], material.colours[1],
                                               static_cast<double>(y) / (material.side - 1)));
    return canvas;
}

SampleCanvas Canvas(const SampleMaterial& material, int32_t frame)
{
    if (material.height > 0)
        return SampleCanvas(material.side, material.height, material.colours[0]);
    if (material.shading == Shading::Sky && material.look == SampleLook::Checker)
        return SkyGradient(material);
    return DrawLook(material.look, material.colours, material.side, frame, material.frames);
}

bool MipMapped(const SampleMaterial& material)
{
    return material.file == TextureFile::DDS && material.look != SampleLook::Checker;
}

std::string TextureBytes(const SampleMaterial& material, int32_t frame)
{
    const SampleCanvas canvas = Canvas(material, frame);
    if (material.file == TextureFile::BMP)
        return canvas.BmpBytes();
    return material.file == TextureFile::TGA ? canvas.TgaBytes() : canvas.DdsBytes(MipMapped(material));
}

// The shader names of levels 1, 2 and 3.
void NameShaders(zelkMaterial& material, Shading shading)
{
    const char* names[3] = {"L0NOLIGHTING", "L0NOLIGHTING", "L0NOLIGHTING"};
    if (shading == Shading::Lit)
    {
        names[1] = "L1DIFFUSET0";
        names[2] = "L2DIFFUSET0";
    }
    else if (shading == Shading::Glow)
        names[2] = "L2GLOWT0";
    else if (shading == Shading::Sky)
        names[2] = "L2SKYT0";
    for (int32_t level = 0; level < ZELK_SHADER_LEVELS; ++level)
        std::snprintf(material.mLevels[level].shaderName, sizeof material.mLevels[level].shaderName, "%s",
                      names[level]);
}

} // namespace

std::unique_ptr<zelkMaterial> SampleFileMaterial(const char* name)
{
    const SampleMaterial* found = FindSampleMaterial(name);
    if (found == nullptr)
        return nullptr;
    const SampleMaterial& sample = *found;
    auto material = std::make_unique<zelkMaterial>(sample.name);
    const int32_t stages = std::strcmp(sample.name, "RREFLECT") == 0 ? 2 : 1;
    material->AllocateStages(stages);
    for (int32_t k = 1; k < stages; ++k)
        material->GetTextureStage(k)->mStageType = ZELK_STAGE_TYPE_NO_TEXTURE;
    zelkTextureStage& stage = *material->GetTextureStage(0);
    const bool textured = sample.file != TextureFile::None;
    if (textured)
    {
        stage.SetName(TextureName(sample).c_str());
        stage.mStageType = ZELK_STAGE_TYPE_PLAIN;
        if (sample.height > 0)
            stage.mFlags |= ZELK_STAGE_RENDER_TARGET;
        // The DDS files hold their whole mip chains, filtered between levels; the plain checkers
        // of one colour pair need none.
        if (MipMapped(sample))
        {
            stage.SetMipMode(ZELK_STAGE_MIP_ALL, 0);
            stage.mFlags |= ZELK_STAGE_MIP_FILTER_1;
        }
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
        stage.mAnimType = kManualAnimation;
    }
    for (zelkMaterialLevel& level : material->mLevels)
    {
        level.firstStage = 0;
        level.stageCount = stages;
    }
    NameShaders(*material, sample.shading);
    // The weather blends each sky dome in by its diffuse alpha as the time of day and the clouds
    // ask; until it first does, only the clear day's dome shows.
    if (sample.shading == Shading::Sky && sample.alpha == Alpha::Blend && std::strcmp(sample.name, "DAY") != 0)
        material->mDiffuse.a = 0.0f;
    if (sample.shading == Shading::Lit)
    {
        material->mAmbient = {kLitAmbient, kLitAmbient, kLitAmbient};
        material->mDiffuse = {kLitDiffuse, kLitDiffuse, kLitDiffuse};
    }
    // A checker whose colours are not opaque (a windscreen's dirt and rain, the marbles, a
    // flame) lets what lies behind it show through by its alpha, as the table's blended ones.
    const bool translucent = textured && std::any_of(std::begin(sample.colours), std::end(sample.colours),
                                                     [](uint32_t argb) { return (argb >> 24) != 0xFF; });
    if (sample.alpha == Alpha::Blend || (translucent && sample.look == SampleLook::Checker))
        material->SetBlend(ZELK_BLEND_SRCALPHA, ZELK_BLEND_INVSRCALPHA);
    else if (sample.alpha == Alpha::Add)
        material->SetBlend(ZELK_BLEND_SRCALPHA, ZELK_BLEND_ONE);
    else if (sample.alpha == Alpha::Cutout)
    {
        stage.mFlags |= ZELK_STAGE_ONE_BIT_ALPHA;
        stage.mAlphaRef = 128;
        // A cut-out outline (a tree's) is seen from both sides.
        material->mFlags |= kTwoSided;
    }
    return material;
}

double SampleTextureMetres(const char* material)
{
    const SampleMaterial* sample = FindSampleMaterial(material);
    return sample != nullptr ? sample->metres : 1.0;
}

std::vector<SampleFile> SampleTexturesOf(const std::vector<std::string>& materials)
{
    std::vector<SampleFile> out;
    for (const SampleMaterial& material : kSampleMaterials)
    {
        if (material.file == TextureFile::None ||
            std::find(materials.begin(), materials.end(), material.name) == materials.end())
            continue;
        if (material.frames <= 1)
        {
            out.push_back({TextureName(material), TextureBytes(material, 0)});
            continue;
        }
        for (int32_t frame = 0; frame < material.frames; ++frame)
        {
            char name[64];
            std::snprintf(name, sizeof name, "%s%.2d.DDS", material.name, frame);
            out.push_back({name, TextureBytes(material, frame)});
        }
    }
    return out;
}

SampleFile SampleLiveryTexture(const char* material, const char* number)
{
    const SampleMaterial* sample = FindSampleMaterial(material);
    if (sample == nullptr)
        return {};
    const std::string name = TextureName(*sample);
    const SampleCanvas livery = DrawLivery(sample->colours[0], sample->colours[1], number);
    return {number != nullptr ? std::string(number) + "_" + name : name, livery.DdsBytes()};
}

} // namespace tools
