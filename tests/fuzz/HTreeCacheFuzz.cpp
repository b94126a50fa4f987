// Fuzz target for the height tree's cache reader: any bytes, as the uncompressed content of a
// cache file and as a file on disk, are either refused or give a tree, grid cells included,
// whose queries stay inside its arrays.
//
// The app tests include this file and run it over tests/fuzz/seeds/htree and fixed mutations
// of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/effects/SpecialFX.h"
#include "app/track/HTree.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace
{

void InstallTerrains()
{
    std::vector<qorv::TerrainMaterial> terrains(2);
    terrains[0].mPatterns = "ASPHALT";
    terrains[0].mDryGrip = 1.0f;
    terrains[1].mPatterns = "GRAVEL";
    terrains[1].mDryGrip = 0.5f;
    terrains[1].mSink = 0.05f;
    qorv::gSpecialFX.SetTerrains(std::move(terrains));
}

void Probe(qorv::HTree& tree)
{
    const double points[][2] = {{0.0, 0.0}, {5.0, -3.0}, {-20.0, 17.0}, {1e6, -1e6}};
    for (const auto& point : points)
    {
        qorv::HTreeQuery query;
        query.x = point[0];
        query.z = point[1];
        float normal[3];
        tree.FindPolyAndNormal(query, normal);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InstallTerrains();
    {
        qorv::HTree tree;
        if (tree.DecodeCache(data, size) == 0)
            Probe(tree);
    }
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error) /
                                         ("chicane-htree-fuzz-" + std::to_string(std::random_device()()));
    if (error || !std::filesystem::create_directories(folder, error))
        return 0;
    const std::string path = (folder / "track.hat").string();
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
        qorv::HTree tree;
        if (tree.ReadCache(path) == 0)
            Probe(tree);
    }
    std::filesystem::remove_all(folder, error);
    return 0;
}
