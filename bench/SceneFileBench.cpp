// The scene-file loader: a synthetic scene of 20,000 instances (placement, switches and tags,
// no meshes) loaded into a fresh scene, against a plain read of the same bytes (the loader's
// target: within 10 times the read); a scene of as many instances whose names, numbers, angles,
// line order and extra keywords vary, so that no quick path can live on repetition alone; and
// the sample track's scene loaded with its meshes from its archive, as a session loads it.
#include "BenchFolder.h"
#include "RawRead.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkScene.h"
#include "support/FileBytes.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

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

// A fixed pseudo-random sequence (xorshift32), so that the varied scene is the same every run.
class SceneBenchRandom
{
public:
    uint32_t Below(uint32_t count)
    {
        mState ^= mState << 13;
        mState ^= mState >> 17;
        mState ^= mState << 5;
        return mState % count;
    }

private:
    uint32_t mState = 0x2545F491u;
};

// A decimal of 1 to wholeDigits digits before an optional point (a lone one below firstBelow)
// and 0 to decimals after it, negative when signed and the sequence says so.
std::string VariedDecimal(SceneBenchRandom& random, uint32_t wholeDigits, uint32_t decimals, bool sign,
                          uint32_t firstBelow = 10)
{
    std::string text = sign && random.Below(2) == 0 ? "-" : "";
    const uint32_t whole = 1 + random.Below(wholeDigits);
    text += static_cast<char>('0' + (whole == 1 ? random.Below(firstBelow) : 1 + random.Below(9)));
    for (uint32_t d = 1; d < whole; ++d)
        text += static_cast<char>('0' + random.Below(10));
    const uint32_t after = random.Below(decimals + 1);
    if (after > 0)
        text += '.';
    for (uint32_t d = 0; d < after; ++d)
        text += static_cast<char>('0' + random.Below(10));
    return text;
}

// The same instance count and keywords as the synthetic scene, but every instance its own: names
// of several forms out of order, positions of 1 to 5 digits before the point and 0 to 4 after,
// three angles of their own (radians below 4), lines in one of four orders and indentations,
// the switches in either order, the tag with or without parentheses, and now and then a
// SPECIAL2, a STAMP or a VISIBLE (a mesh's switch, which an instance line without a mesh
// passes over).
const std::string& VariedScene()
{
    static const std::string path = []
    {
        constexpr const char* kNames[] = {"Cone", "barrier_", "Lamp-", "TYRESTACK.", "tree"};
        constexpr const char* kIndents[] = {"  ", "\t", "    ", ""};
        SceneBenchRandom random;
        std::string text = "AMBIENTCOLOR=(80,80,90)\nFOGMODE=LINEAR FOGCOLOR=(200,200,210)\n";
        for (int i = 0; i < kSceneBenchInstances; ++i)
        {
            const std::string indent = kIndents[random.Below(std::size(kIndents))];
            const std::string position = "POS=(" + VariedDecimal(random, 4, 4, true) + "," +
                                         VariedDecimal(random, 2, 3, true) + "," +
                                         VariedDecimal(random, 5, 4, true) + ")";
            const std::string orientation = "ORIENT=(" + VariedDecimal(random, 1, 6, true, 4) + "," +
                                            VariedDecimal(random, 1, 6, true, 4) + "," +
                                            VariedDecimal(random, 1, 6, true, 4) + ")";
            const std::string moveable = std::string("MOVEABLE=") + (random.Below(3) == 0 ? "TRUE" : "FALSE");
            const std::string render = std::string("RENDER=") + (random.Below(8) == 0 ? "FALSE" : "TRUE");
            const std::string switches =
                random.Below(2) == 0 ? moveable + " " + render : render + " " + moveable;
            const std::string tagValue = std::to_string(random.Below(100000));
            const std::string tag =
                random.Below(2) == 0 ? "SPECIAL1=(" + tagValue + ")" : "SPECIAL1=" + tagValue;
            std::vector<std::string> lines;
            switch (random.Below(4))
            {
            case 0:
                lines = {position, orientation, switches, tag};
                break;
            case 1:
                lines = {orientation, position, tag, switches};
                break;
            case 2:
                lines = {position + " " + orientation, switches, tag};
                break;
            default:
                lines = {tag, switches, orientation, position};
                break;
            }
            const uint32_t extra = random.Below(16);
            if (extra == 0)
                lines.push_back("SPECIAL2=(" + std::to_string(random.Below(1000)) + ")");
            else if (extra == 1)
                lines.push_back("VISIBLE=TRUE");
            else if (extra == 2)
                lines.insert(lines.begin() + 1, "STAMP=FALSE");
            text += "INSTANCE=" + std::string(kNames[random.Below(std::size(kNames))]) +
                    std::to_string(random.Below(1000000)) + "\n{\n";
            for (const std::string& line : lines)
                text += indent + line + "\n";
            text += "}\n";
        }
        const std::string file = BenchFolder("scene") + "/varied.scn";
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

// Loads the scene file at path (by its name, from its folder) into a fresh scene, again and again.
void LoadSceneRepeatedly(benchmark::State& state, const std::string& path)
{
    const std::filesystem::path file(path);
    const SceneBenchFolder folder(file.parent_path().string());
    const std::string name = file.filename().string();
    SceneBenchEngine engine;
    for (auto _ : state)
    {
        zelkScene* scene = nullptr;
        ZelkCreateScene(&scene);
        if (scene->LoadSceneFile(name.c_str(), 0) != 0 || scene->GetInstanceCount() != kSceneBenchInstances)
            state.SkipWithError("the scene did not load whole");
        state.PauseTiming();
        ZelkDestroyScene(scene);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
}

void BM_SceneFileSynthetic(benchmark::State& state)
{
    LoadSceneRepeatedly(state, SyntheticScene());
}
BENCHMARK(BM_SceneFileSynthetic)->Unit(benchmark::kMillisecond);

void BM_SceneFileSyntheticRawRead(benchmark::State& state)
{
    RawRead(state, SyntheticScene());
}
BENCHMARK(BM_SceneFileSyntheticRawRead)->Unit(benchmark::kMillisecond);

void BM_SceneFileSyntheticVaried(benchmark::State& state)
{
    LoadSceneRepeatedly(state, VariedScene());
}
BENCHMARK(BM_SceneFileSyntheticVaried)->Unit(benchmark::kMillisecond);

void BM_SceneFileSyntheticVariedRawRead(benchmark::State& state)
{
    RawRead(state, VariedScene());
}
BENCHMARK(BM_SceneFileSyntheticVariedRawRead)->Unit(benchmark::kMillisecond);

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
