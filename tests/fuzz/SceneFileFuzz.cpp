// Fuzz target for the scene-file loader: any bytes, loaded as a scene file into a fresh scene
// (with shadow lists in use, so every block kind acts), load or fail with the engine's last
// error; either way the archive switch is back on, the scene's lists hold only what joined
// them, and destroying the scene frees everything (the sanitizers check).
//
// The input is written to a file of a temporary folder of its own and loaded by that path;
// meshes and included files it names are looked up as the game looks them up, in the current
// folder. The graphics engine tests include this file and run it over tests/fuzz/seeds/scenefile
// and fixed mutations with an engine started; a libFuzzer build links it alone with
// -fsanitize=fuzzer and starts the engine on the null device itself.
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkScene.h"
#include "fuzz/FuzzCipher.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

// The folder of the input file, removed when the process ends (the name is never freed, so
// the exit handler can still read it).
const std::string& SceneFuzzFolder()
{
    static const std::string& sFolder = *new std::string([]
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/scenefuzz.XXXXXX";
        const char* made = mkdtemp(pattern.data());
        std::string folder = made != nullptr ? made : "";
        if (!folder.empty())
            std::atexit([] { std::filesystem::remove_all(SceneFuzzFolder()); });
        return folder;
    }());
    return sFolder;
}

void CheckSceneFuzzInstance(const zelkInstance& instance, const zelkScene& scene, int depth)
{
    if (depth > 64 || instance.GetScene() != &scene)
        __builtin_trap();
    for (int32_t i = 0; i < instance.GetChildCount(); ++i)
    {
        if (instance.GetChild(i)->GetParent() != &instance)
            __builtin_trap();
        CheckSceneFuzzInstance(*instance.GetChild(i), scene, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The program's start makes the data files' cipher; so does each input here.
    const test::FuzzCipher cipher;
    if (size > (1u << 20) || SceneFuzzFolder().empty())
        return 0;
    static zelkEngine* sOwnEngine = nullptr;
    if (gZELK->mGDev == nullptr && sOwnEngine == nullptr)
    {
        zelkEngineParams params;
        params.Init();
        params.flags = ZELK_STARTUP_NULL_DEVICE;
        ZelkCreateEngine(&sOwnEngine, &params);
    }
    const std::string path = SceneFuzzFolder() + "/FUZZ.SCN";
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    zelkScene* scene = nullptr;
    ZelkCreateScene(&scene);
    scene->LoadSceneFile(path.c_str(), 0x30000 | 0x80000);
    if (gZELK->mArchiveSecondarySearch != 1)
        __builtin_trap();
    for (int32_t i = 0; i < scene->GetInstanceCount(); ++i)
    {
        const zelkInstance& instance = *scene->GetInstance(i);
        if (instance.GetParent() != nullptr)
            __builtin_trap();
        CheckSceneFuzzInstance(instance, *scene, 0);
    }
    ZelkDestroyScene(scene);
    // A failed load leaves its folders and archives listed; the next input starts without them.
    zelkFileLocator::ClearSceneLists();
    return 0;
}
