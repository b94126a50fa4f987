#include "tools/trackgen/SampleSkies.h"

#include "tools/trackgen/SampleCircuit.h"
#include "tools/trackgen/SampleGeometry.h"
#include "tools/trackgen/SampleTextures.h"

#include "engine/device/zelkImageWriter.h"
#include "engine/device/zelkPixelFormat.h"
#include "engine/graphics/zelkMASWriter.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace tools
{

namespace
{

struct SampleSkyTexture
{
    const char* name;
    uint32_t top;
    uint32_t horizon;
    // How much of the sky the clouds cover (0 none), and their colour.
    double clouds;
    uint32_t cloud;
};

// Two sets: set 0 whole, set 1's day sky in two lettered parts.
constexpr SampleSkyTexture kSampleSkyTextures[] = {
    {"DYTEX000.TGA", 0xFF2A62C4, 0xFFA8CAEC, 0.45, 0xFFF4F6F8},  {"SRTEX000.TGA", 0xFF3A4A8C, 0xFFF0A050, 0.3, 0xFFF0C8B0},
    {"SSTEX000.TGA", 0xFF2C2870, 0xFFE86030, 0.3, 0xFFE8A890},  {"DYTEX001A.TGA", 0xFF3068C0, 0xFFB4D0EA, 0.55, 0xFFF0F2F4},
    {"DYTEX001B.TGA", 0xFF3470BE, 0xFFB8D2E8, 0.6, 0xFFECEEF2}, {"SRTEX001.TGA", 0xFF42528E, 0xFFF0B868, 0.35, 0xFFF0D0B8},
    {"SSTEX001.TGA", 0xFF342C6E, 0xFFD85838, 0.35, 0xFFE0A088},
};

// A sky from its top colour down to the horizon's (the dome's zenith at the top row, the
// horizon at the bottom), the blue deepening faster near the top, with soft clouds where the
// noise rises above the cover's threshold; side pixels square.
std::string SkyTexture(const SampleSkyTexture& texture, int32_t side, uint32_t seed)
{
    SampleCanvas canvas(side, side);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
        {
            const double down = static_cast<double>(y) / (side - 1);
            uint32_t colour = SampleCanvas::Mix(texture.top, texture.horizon, std::pow(down, 1.6));
            if (texture.clouds > 0.0)
            {
                const double n = SampleFractal(seed, x, y * 2.0, side, 4);
                const double cover = std::clamp((n - (1.0 - texture.clouds)) * 4.0, 0.0, 1.0) * (0.35 + 0.65 * down);
                const uint32_t shaded = SampleCanvas::Shade(texture.cloud, 0.82 + 0.18 * n);
                colour = SampleCanvas::Mix(colour, shaded, cover);
            }
            canvas.Set(x, y, colour);
        }
    return canvas.TgaBytes();
}

// The domes: a dome of radius r and height h over the camera, down to a skirt below the
// horizon, its texture from the zenith (v 0) to the horizon (v 1) and repeat times round.
constexpr double kDomeRadius = 1500.0;
constexpr double kRainRadius = 1400.0;
constexpr double kRainHeight = 700.0;
constexpr double kSkirt = -0.26;
constexpr int32_t kDomeSegments = 16;
constexpr int32_t kDomeRings = 6;
// The hills' band round the sky box (world heights: the sky box stays at height 0).
constexpr double kHillsRadius = 1200.0;
constexpr double kHillsLow = -90.0;
constexpr double kHillsHigh = 100.0;
constexpr int32_t kHillsSegments = 32;
// The sun and the moon: discs this far along their instance's z axis, which the game turns
// towards them, and this wide.
constexpr double kSunDistance = 450.0;
constexpr double kSunHalf = 28.0;
constexpr double kMoonDistance = 440.0;
constexpr double kMoonHalf = 14.0;

// Each dome, its material of the same name; the rain domes lie lower, under the others.
struct SkyDome
{
    const char* name;
    bool rain;
};
constexpr SkyDome kDomes[] = {{"SUNRISE", false},  {"DAY", false}, {"SUNSET", false}, {"NIGHT", false},
                              {"SUNRISER", true}, {"DAYR", true},    {"SUNSETR", true}, {"NIGHTR", true}};

// A dome seen from inside: rings from the zenith down to the skirt, faces turned inwards.
std::unique_ptr<zelkMesh> Dome(const char* name, double radius, double height, double repeat)
{
    std::unique_ptr<zelkMesh> mesh = NewSampleMesh(name, name);
    const Point3 inward{0.0, -1.0, 0.0};
    for (int32_t ring = 0; ring <= kDomeRings + 1; ++ring)
    {
        // The last ring is the skirt's foot below the horizon.
        const double elevation = ring <= kDomeRings ? (1.0 - static_cast<double>(ring) / kDomeRings) * std::numbers::pi / 2.0
                                                    : kSkirt;
        for (int32_t k = 0; k <= kDomeSegments; ++k)
        {
            const double azimuth = 2.0 * std::numbers::pi * k / kDomeSegments;
            const Point3 at{radius * std::cos(elevation) * std::cos(azimuth), height * std::sin(elevation),
                            radius * std::cos(elevation) * std::sin(azimuth)};
            AddLitVertex(*mesh, at, inward, repeat * k / kDomeSegments,
                         std::min(1.0, static_cast<double>(ring) / kDomeRings));
        }
    }
    const int32_t row = kDomeSegments + 1;
    for (int32_t ring = 0; ring <= kDomeRings; ++ring)
        for (int32_t k = 0; k < kDomeSegments; ++k)
        {
            const int32_t a = ring * row + k;
            // Facing the centre.
            AddDrawnTriangle(*mesh, a, a + row + 1, a + 1);
            AddDrawnTriangle(*mesh, a, a + row, a + row + 1);
        }
    return mesh;
}

// A disc facing the centre from distance along z.
std::unique_ptr<zelkMesh> Disc(const char* name, double distance, double half)
{
    std::unique_ptr<zelkMesh> mesh = NewSampleMesh(name, name);
    AddQuadFacing(*mesh, {-half, -half, distance}, {half, -half, distance}, {half, half, distance},
                  {-half, half, distance}, {0.0, 0.0, -1.0}, 0.0, 1.0, 1.0, 0.0);
    return mesh;
}

std::unique_ptr<zelkMesh> HillsBand()
{
    std::unique_ptr<zelkMesh> mesh = NewSampleMesh("SKYBOXI", "HILLS");
    for (int32_t k = 0; k <= kHillsSegments; ++k)
    {
        const double azimuth = 2.0 * std::numbers::pi * k / kHillsSegments;
        const double x = kHillsRadius * std::cos(azimuth);
        const double z = kHillsRadius * std::sin(azimuth);
        const Point3 inward = Normalised({-x, 0.0, -z});
        AddLitVertex(*mesh, {x, kHillsHigh, z}, inward, 4.0 * k / kHillsSegments, 0.0);
        AddLitVertex(*mesh, {x, kHillsLow, z}, inward, 4.0 * k / kHillsSegments, 1.0);
    }
    for (int32_t k = 0; k < kHillsSegments; ++k)
    {
        const int32_t a = 2 * k;
        AddDrawnTriangle(*mesh, a, a + 1, a + 3);
        AddDrawnTriangle(*mesh, a, a + 3, a + 2);
    }
    return mesh;
}

} // namespace

std::vector<std::unique_ptr<zelkMesh>> MakeSampleSkyMeshes()
{
    std::vector<std::unique_ptr<zelkMesh>> meshes;
    meshes.push_back(HillsBand());
    for (const SkyDome& dome : kDomes)
        meshes.push_back(dome.rain ? Dome(dome.name, kRainRadius, kRainHeight, 4.0)
                                   : Dome(dome.name, kDomeRadius, kDomeRadius, 2.0));
    meshes.push_back(Disc("SUN", kSunDistance, kSunHalf));
    meshes.push_back(Disc("MOON", kMoonDistance, kMoonHalf));
    for (auto& mesh : meshes)
        mesh->ComputeOrientedBox(true);
    return meshes;
}

std::string SampleSkyText()
{
    // Each instance is moveable before its mesh loads, so that the mesh is drawn where it moves.
    std::string text = "\nINSTANCE=SKYBOXI\n{\n  MOVEABLE=TRUE\n  MESHFILE=SKYBOXI.HVX WORLD=FAR ZBUFFER=FALSE\n";
    std::vector<std::string> children;
    for (const SkyDome& dome : kDomes)
        children.push_back(dome.name);
    children.push_back("SUN");
    children.push_back("MOON");
    for (const std::string& child : children)
        text += "  INSTANCE=" + child + "\n  {\n    MOVEABLE=TRUE\n    MESHFILE=" + child +
                ".HVX WORLD=FAR ZBUFFER=FALSE\n  }\n";
    return text + "}\n";
}

std::vector<SampleFile> MakeSampleSkyFiles()
{
    std::vector<SampleFile> files;
    for (const bool reduced : {false, true})
    {
        zelkMASWriter archive;
        uint32_t seed = 300;
        for (const SampleSkyTexture& texture : kSampleSkyTextures)
            archive.Add(texture.name, SkyTexture(texture, reduced ? 16 : 64, seed++), true);
        files.push_back({std::string("GameData/Locations/SHARED/") +
                             (reduced ? "SKIES_LOWTEX_CENTRAL.QVF" : "SKIES_CENTRAL.QVF"),
                         archive.Bytes()});
    }
    return files;
}

} // namespace tools
