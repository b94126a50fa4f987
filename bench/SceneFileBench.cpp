// The scene-file loader: a synthetic scene of 20,000 instances (placement, switches and tags,
// no meshes) loaded into a fresh scene, against a plain read of the same bytes (the loader's
// target: within 10 times the read); and the sample track's scene loaded with its meshes from
// its archive, as a session loads it.
#include "BenchFolder.h"
#include "RawRead.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkScene.h"
#include "support/FileBytes.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace
{

constexpr int kSceneBenchInstances = 20000;

const std::string& SyntheticScene()
{
    static const std::string path = []
    {
        std::string text = "AMBIENTCOLOR=(80,80,90)\nFOGMODE=LINEAR FOGCOLOR=(200,200,210)\n";
        for (int i = 0; i < kSceneBenchInstances; ++i)
        {
            text += "INSTANCE=Cone" + std::to_string(i) + "\n{\n";
            text += "  POS=(" + std::to_string(i % 500) + ".25,0.5," + std::to_string(i / 500) + ".75)\n";
            text += "  ORIENT=(0,1.5708,0)\n  MOVEABLE=" + std::string(i % 3 == 0 ? "TRUE" : "FALSE") +
                    " RENDER=TRUE\n  SPECIAL1=(" + std::to_string(i) + ")\n}\n";
        }
        const std::string file = BenchFolder("scene") + "/synthetic.scn";
        test::WriteAll(file, text);
        return file;
    }();
    return path;
}

// The current folder and the file locator's scan of it, for one benchmark: the scene files
// are found by relative names, as a session finds them. (An absolute name is matched against
// every folder on its way without regard to case, which would time the listing of the
// temporary folder rather than the load.)
class SceneBenchFolder
{
public:
    explicit SceneBenchFolder(const std::string& folder) : mPrevious(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
        zelkFileLocator::Reset();
        zelkFileLocator::AddCurrentDirectory();
    }
    ~SceneBenchFolder()
    {
        zelkFileLocator::Reset();
        std::filesystem::current_path(mPrevious);
    }
    SceneBenchFolder(const SceneBenchFolder&) = delete;
    SceneBenchFolder& operator=(const SceneBenchFolder&) = delete;

private:
    std::filesystem::path mPrevious;
};

// The engine on the null device for one benchmark.
struct SceneBenchEngine
{
    SceneBenchEngine()
    {
        zelkEngineParams params;
        params.Init();
        params.flags = ZELK_STARTUP_NULL_DEVICE;
        ZelkCreateEngine(&engine, &params);
    }
    ~SceneBenchEngine()
    {
        gMaterialLibrary.Clear(true);
        ZelkDestroyEngine(&engine);
    }
    zelkEngine* engine = nullptr;
};

void BM_SceneFileSynthetic(benchmark::State& state)
{
    const std::string& path = SyntheticScene();
    const SceneBenchFolder folder(std::filesystem::path(path).parent_path().string());
    SceneBenchEngine engine;
    for (auto _ : state)
    {
        zelkScene* scene = nullptr;
        ZelkCreateScene(&scene);
        if (scene->LoadSceneFile("synthetic.scn", 0) != 0 || scene->GetInstanceCount() != kSceneBenchInstances)
            state.SkipWithError("the synthetic scene did not load whole");
        state.PauseTiming();
        ZelkDestroyScene(scene);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_SceneFileSynthetic)->Unit(benchmark::kMillisecond);

void BM_SceneFileSyntheticRawRead(benchmark::State& state)
{
    RawRead(state, SyntheticScene());
}
BENCHMARK(BM_SceneFileSyntheticRawRead)->Unit(benchmark::kMillisecond);

// The sample track as a session loads it: its scene file from its folder, its meshes and
// textures from the archive beside it, into a fresh scene of the engine on the null device.
void BM_SceneFileSampleTrack(benchmark::State& state)
{
    namespace fs = std::filesystem;
    const std::string folder = BenchFolder("sampletrack");
    fs::copy(std::string(CHICANE_SOURCE_DIR) + "/content/GameData/Locations/Eastmoor", folder + "/Eastmoor",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    {
        const SceneBenchFolder current(folder);
        SceneBenchEngine engine;
        for (auto _ : state)
        {
            zelkFileLocator::AddSearchPath("Eastmoor", 1);
            zelkScene* scene = nullptr;
            ZelkCreateScene(&scene);
            if (scene->LoadSceneFile("Eastmoor\\2006_Eastmoor.trk", 0x200200) != 0)
                state.SkipWithError("the sample track did not load");
            state.PauseTiming();
            ZelkDestroyScene(scene);
            gMaterialLibrary.Clear(true);
            state.ResumeTiming();
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                                static_cast<int64_t>(fs::file_size(folder + "/Eastmoor/2006_Eastmoor.QVF")));
    }
}
BENCHMARK(BM_SceneFileSampleTrack)->Unit(benchmark::kMillisecond);

} // namespace
