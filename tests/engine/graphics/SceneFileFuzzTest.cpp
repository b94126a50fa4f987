// Runs the scene loader's fuzz entry over its seeds (a track scene, the crafted scene that uses
// every block kind, an include chain) and fixed mutations of them, in a folder holding the
// meshes, archive and included files the seeds name.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput SceneFileFuzzTestOneInput
#include "fuzz/SceneFileFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "engine/graphics/zelkMASWriter.h"
#include "support/FileBytes.h"
#include "support/FuzzSeeds.h"
#include "support/HVXSamples.h"

#include "EngineWithImages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class SceneFileFuzz : public test::EngineWithScene
{
};

TEST_F(SceneFileFuzz, SeedsAndFixedMutationsRunCleanly)
{
    const std::string fixtures = std::string(CHICANE_FIXTURES_DIR) + "/engine/scene/";
    for (const char* name : {"box.hvx", "meshes/kerb.hvx"})
        AddFile(name, test::MakeHVXFile({"BOX"}));
    zelkMASWriter archive;
    const std::vector<uint8_t> arch = test::MakeHVXFile({"ARCH", 2});
    archive.Add("arch.hvx", std::string(arch.begin(), arch.end()), true);
    const std::string archiveBytes = archive.Bytes();
    AddFile("crafted.mas", std::vector<uint8_t>(archiveBytes.begin(), archiveBytes.end()));
    for (const char* name : {"crafted_inc.scn", "chain_b.scn", "chain_c.scn"})
    {
        const std::string text = test::ReadAll(fixtures + name);
        AddFile(name, std::vector<uint8_t>(text.begin(), text.end()));
    }
    test::FuzzRun run;
    run.entry = &SceneFileFuzzTestOneInput;
    run.seeds = "scenefile";
    run.minimumSeeds = 3;
    run.randomSeed = 20261215;
    run.mutations = 240;
    run.syntax = "={}(),\"\n/ ";
    test::RunFuzzEntry(run);
}

} // namespace
