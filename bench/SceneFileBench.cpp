// The scene-file loader: a synthetic scene of 20,000 instances (placement, switches and tags,
// no meshes) loaded into a fresh scene; a scene of as many instances whose names, numbers,
// angles, line order and extra keywords vary, so that no quick path can live on repetition
// alone; and the sample track's scene loaded with its meshes from its archive, as a session
// loads it. The references: a plain read of the same bytes, and a minimal hand-written parser
// of these scenes' keywords producing the loader's records (each instance's upper-cased name,
// placement, switches and tags, and the scene's ambient and fog settings) into a vector, which
// the loader's instances are checked against before the timing.
#include "BenchFolder.h"
#include "RawRead.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkScene.h"
#include "support/FileBytes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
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

// What the minimal parser makes of a scene: the settings and records the loader makes of it.
struct MinimalSceneRecord
{
    std::string name;
    zelkTransform placement;
    uint32_t flags = 0;
    uint32_t tags[2] = {};
};

struct MinimalScene
{
    int32_t ambient[3] = {};
    bool linearFog = false;
    int32_t fogColour[3] = {};
    std::vector<MinimalSceneRecord> records;
};

// A number of the minimal parser with p moved past it: an integer, or a decimal as the loader
// reads it (rounded to nearest): up to seven digits are a float exactly, and so is their power
// of ten, so one division rounds them; longer ones go to std::from_chars.
bool ReadMinimalNumber(const char*& p, const char* end, int32_t& out)
{
    const auto [next, error] = std::from_chars(p, end, out);
    p = next;
    return error == std::errc();
}

bool ReadMinimalNumber(const char*& p, const char* end, float& out)
{
    static constexpr float kTens[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
    const char* const first = p;
    const bool negative = p < end && *p == '-';
    const char* q = first + (negative ? 1 : 0);
    uint32_t digits = 0;
    int32_t count = 0;
    int32_t after = -1;
    for (; q < end && ((*q >= '0' && *q <= '9') || (*q == '.' && after < 0)); ++q)
    {
        if (*q == '.')
        {
            after = 0;
            continue;
        }
        if (++count <= 7)
            digits = digits * 10 + static_cast<uint32_t>(*q - '0');
        after += after >= 0 ? 1 : 0;
    }
    if (count == 0)
        return false;
    if (count > 7)
    {
        const auto [next, error] = std::from_chars(first, end, out);
        p = next;
        return error == std::errc();
    }
    const float value = static_cast<float>(digits) / kTens[after < 0 ? 0 : after];
    out = negative ? -value : value;
    p = q;
    return true;
}

// count numbers of a value "(a,b,...)" that ends at end.
template <typename T> bool ReadMinimalList(const char* p, const char* end, T* out, int count)
{
    if (p == end || *p++ != '(')
        return false;
    for (int i = 0; i < count; ++i)
    {
        if (!ReadMinimalNumber(p, end, out[i]) || p == end || *p++ != (i + 1 == count ? ')' : ','))
            return false;
    }
    return p == end;
}

// The minimal parser: the whole file read at once and walked line by line, each line's
// KEY=VALUE items told apart by their keys' first letters and lengths, one record per INSTANCE
// line with the settings of its block in their order. The one thing beyond the obvious is the
// loader's own: instances placed at the same angles as the last take its rotation rather than
// their own sines and cosines. False for a line it does not know.
bool ParseSceneMinimally(const std::string& path, MinimalScene& scene)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::fseek(file, 0, SEEK_END);
    std::string text(static_cast<size_t>(std::ftell(file)), '\0');
    std::fseek(file, 0, SEEK_SET);
    const size_t got = std::fread(text.data(), 1, text.size(), file);
    std::fclose(file);
    if (got != text.size())
        return false;

    scene.records.clear();
    MinimalSceneRecord* record = nullptr;
    float lastAngles[3] = {};
    const zelkTransform* lastPlaced = nullptr;
    const auto is = [](const char* key, size_t length, const char* name)
    { return length == std::strlen(name) && std::memcmp(key, name, length) == 0; };
    const auto isTrue = [](const char* p, const char* end) { return end - p == 4 && std::memcmp(p, "TRUE", 4) == 0; };
    const auto setFlag = [&record](uint32_t bits, bool on)
    { record->flags = on ? record->flags | bits : record->flags & ~bits; };
    const char* p = text.data();
    const char* const fileEnd = p + text.size();
    while (p < fileEnd)
    {
        while (p < fileEnd && (*p == ' ' || *p == '\t'))
            ++p;
        if (p < fileEnd && (*p == '{' || *p == '}'))
            ++p;
        while (p < fileEnd && *p != '\n')
        {
            const char* key = p;
            while (p < fileEnd && *p != '=' && *p != ' ' && *p != '\n')
                ++p;
            if (p == fileEnd || *p != '=')
                return false;
            const size_t keyLength = static_cast<size_t>(p - key);
            const char* value = ++p;
            while (p < fileEnd && *p != ' ' && *p != '\n')
                ++p;
            const char* valueEnd = p;
            while (p < fileEnd && *p == ' ')
                ++p;
            bool known = true;
            switch (key[0])
            {
            case 'I':
                known = is(key, keyLength, "INSTANCE");
                if (known)
                {
                    record = &scene.records.emplace_back();
                    record->name.assign(value, valueEnd);
                    for (char& c : record->name)
                        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
                }
                break;
            case 'P':
            {
                float position[3];
                known = record != nullptr && is(key, keyLength, "POS") && ReadMinimalList(value, valueEnd, position, 3);
                if (known)
                    record->placement.SetPosition(position[0], position[1], position[2]);
                break;
            }
            case 'O':
            {
                float angles[3];
                known = record != nullptr && is(key, keyLength, "ORIENT") && ReadMinimalList(value, valueEnd, angles, 3);
                if (!known)
                    break;
                if (lastPlaced != nullptr && std::memcmp(angles, lastAngles, sizeof(angles)) == 0)
                    record->placement.CopyOrientation(*lastPlaced);
                else
                    record->placement.SetOrientation(angles[0], angles[1], angles[2]);
                std::memcpy(lastAngles, angles, sizeof(angles));
                lastPlaced = &record->placement;
                break;
            }
            case 'M':
                known = record != nullptr && is(key, keyLength, "MOVEABLE");
                if (known)
                    setFlag(ZELK_INSTANCE_MOVEABLE, isTrue(value, valueEnd));
                break;
            case 'R':
                known = record != nullptr && is(key, keyLength, "RENDER");
                if (known)
                    setFlag(ZELK_INSTANCE_NO_RENDER, !isTrue(value, valueEnd));
                break;
            case 'S':
                if (record != nullptr && is(key, keyLength, "STAMP"))
                {
                    const bool on = isTrue(value, valueEnd);
                    setFlag(on ? ZELK_INSTANCE_STAMP | ZELK_INSTANCE_MOVEABLE : ZELK_INSTANCE_STAMP, on);
                }
                else if (record != nullptr && (is(key, keyLength, "SPECIAL1") || is(key, keyLength, "SPECIAL2")))
                {
                    // A number's value goes without its first byte, the opening parenthesis or
                    // not, as the loader reads it.
                    const int32_t tag = key[7] - '1';
                    int32_t number = 0;
                    const char* at = value + 1;
                    known = *value == '(' ? ReadMinimalList(value, valueEnd, &number, 1)
                                          : ReadMinimalNumber(at, valueEnd, number) && at == valueEnd;
                    record->tags[tag] = static_cast<uint32_t>(number);
                    record->flags |= tag == 0 ? ZELK_INSTANCE_HAS_TAG_A : ZELK_INSTANCE_HAS_TAG_B;
                }
                else
                    known = false;
                break;
            case 'A':
                known = is(key, keyLength, "AMBIENTCOLOR") && ReadMinimalList(value, valueEnd, scene.ambient, 3);
                break;
            case 'F':
                if (is(key, keyLength, "FOGMODE"))
                    scene.linearFog = valueEnd - value == 6 && std::memcmp(value, "LINEAR", 6) == 0;
                else
                    known = is(key, keyLength, "FOGCOLOR") && ReadMinimalList(value, valueEnd, scene.fogColour, 3);
                break;
            case 'V':
                // A mesh's switch, which an instance without a mesh passes over.
                known = is(key, keyLength, "VISIBLE");
                break;
            default:
                known = false;
                break;
            }
            if (!known)
                return false;
        }
        ++p;
    }
    return true;
}

// The bits of the instance flags the scenes' keywords set.
constexpr uint32_t kMinimalSceneFlags =
    ZELK_INSTANCE_MOVEABLE | ZELK_INSTANCE_STAMP | ZELK_INSTANCE_NO_RENDER | ZELK_INSTANCE_HAS_TAG_A | ZELK_INSTANCE_HAS_TAG_B;

// Whether the loader's scene holds the minimal parser's records, bit for bit, in any order (the
// scene keeps its instances in an order of its own).
bool SameRecords(const zelkScene& loaded, const MinimalScene& minimal)
{
    // A record as bytes: the name, its end, the matrix, the flags and the tags.
    const auto bytes = [](const char* name, const zelkMatrix& matrix, uint32_t flags, const uint32_t (&tags)[2])
    {
        std::string record(name);
        record += '\0';
        record.append(reinterpret_cast<const char*>(&matrix), sizeof(matrix));
        record.append(reinterpret_cast<const char*>(&flags), sizeof(flags));
        record.append(reinterpret_cast<const char*>(tags), sizeof(tags));
        return record;
    };
    std::vector<std::string> theirs;
    for (int32_t i = 0; i < loaded.GetInstanceCount(); ++i)
    {
        const zelkInstance& instance = *loaded.GetInstance(i);
        uint32_t tags[2] = {};
        instance.GetTag(&tags[0], ZELK_INSTANCE_HAS_TAG_A);
        instance.GetTag(&tags[1], ZELK_INSTANCE_HAS_TAG_B);
        theirs.push_back(
            bytes(instance.GetName(), instance.GetLocal().mMatrix, instance.GetFlags() & kMinimalSceneFlags, tags));
    }
    std::vector<std::string> ours;
    for (const MinimalSceneRecord& record : minimal.records)
        ours.push_back(bytes(record.name.c_str(), record.placement.mMatrix, record.flags, record.tags));
    std::sort(theirs.begin(), theirs.end());
    std::sort(ours.begin(), ours.end());
    const Vector3& ambient = loaded.GetAmbient();
    const bool settings = std::lround(ambient.x * 255.0f) == minimal.ambient[0] &&
                          std::lround(ambient.y * 255.0f) == minimal.ambient[1] &&
                          std::lround(ambient.z * 255.0f) == minimal.ambient[2] &&
                          (loaded.GetFogMode() == ZELK_FOG_LINEAR) == minimal.linearFog;
    return settings && theirs == ours;
}

// The minimal parser over the scene at path, again and again, after a check that it makes the
// loader's records.
void ParseSceneMinimallyRepeatedly(benchmark::State& state, const std::string& path)
{
    MinimalScene minimal;
    {
        const std::filesystem::path file(path);
        const SceneBenchFolder folder(file.parent_path().string());
        SceneBenchEngine engine;
        zelkScene* scene = nullptr;
        ZelkCreateScene(&scene);
        const bool same = scene->LoadSceneFile(file.filename().string().c_str(), 0) == 0 &&
                          ParseSceneMinimally(path, minimal) && SameRecords(*scene, minimal);
        ZelkDestroyScene(scene);
        if (!same)
        {
            state.SkipWithError("the minimal parser's records are not the loader's");
            return;
        }
    }
    for (auto _ : state)
    {
        MinimalScene scene;
        if (!ParseSceneMinimally(path, scene) || scene.records.size() != kSceneBenchInstances)
            state.SkipWithError("the minimal parser did not read the scene");
        state.PauseTiming();
        scene = MinimalScene{};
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

void BM_SceneFileSyntheticMinimalParser(benchmark::State& state)
{
    ParseSceneMinimallyRepeatedly(state, SyntheticScene());
}
BENCHMARK(BM_SceneFileSyntheticMinimalParser)->Unit(benchmark::kMillisecond);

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

void BM_SceneFileSyntheticVariedMinimalParser(benchmark::State& state)
{
    ParseSceneMinimallyRepeatedly(state, VariedScene());
}
BENCHMARK(BM_SceneFileSyntheticVariedMinimalParser)->Unit(benchmark::kMillisecond);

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
