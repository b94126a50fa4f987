// The shader definition reader: 200 shader sets (each a vertex and a pixel shader compiled from
// a source, with a layout, macros, constant groups and two stages) parsed and created on a
// hardware device over the recording driver with recording off; target below 20 ms.
#include "engine/device/zelkDirectX.h"
#include "engine/graphics/zelkShaderServices.h"
#include "platform/RecordingGraphicsDriver.h"
#include "support/ShaderFilesInMemory.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

// Builds one long definition text in memory and measures how long a fresh device takes to turn it
// into shaders. The text is made once, on first use, and shared, while each iteration constructs
// its own driver and device, initialises the shaders, parses, checks the outcome and releases
// them. All of those steps fall inside the timed loop, so the figure covers more than the parse
// alone.
constexpr int kShaderBenchSets = 200;

const std::string& ShaderBenchDefinitions()
{
    static const std::string text = []
    {
        std::string all;
        for (int i = 0; i < kShaderBenchSets; ++i)
        {
            const std::string n = std::to_string(i);
            // The number goes into the set name and both shader names: set 7 gives BENCH7,
            // vs20_bench7 and ps20_bench7. Names therefore never repeat, though every set reads
            // the same bench.glsl.
            all += "SHADERNAME=BENCH" + n + "\n{\n  SHADERDESC=\"Bench set " + n +
                   "\"\n  SHADERLEVEL=(2)\n  {\n    PASS=(0)\n    {\n      VERTEXSHADER=\"vs20_bench" + n +
                   "\"\n      {\n        FILE=bench.glsl\n        VERTEXDECL=NSHADEDECL\n"
                   "        DEFINE=(T1,1)\n        SHADERCONSTANTS=(DEFAULT,FOG)\n      }\n"
                   "      PIXELSHADER=\"ps20_bench" + n +
                   "\"\n      {\n        FILE=bench.glsl\n        SHADERCONSTANTS=(LIGHTING,CUBEMAPBLEND)\n"
                   "        STAGESTATE=(0,DIFFUSEMAP,MODULATE)\n        STAGESTATE=(1,CUBEMAP,LERP)\n"
                   "        SAMPLERSTATE=(0,WRAP,WRAP,WRAP)\n        SAMPLERSTATE=(1,CLAMP,CLAMP,CLAMP)\n"
                   "      }\n    }\n  }\n}\n";
        }
        return all;
    }();
    return text;
}

void BM_ShaderDefinitions200(benchmark::State& state)
{
    const std::string& text = ShaderBenchDefinitions();
    test::ShaderFilesInMemory files;
    files.sources["bench.glsl"] = "out vec2 vTex0;\nvoid main() { gl_Position = vec4(zelkPosition, 1.0); }\n";
    for (auto _ : state)
    {
        // Declared before the device, which keeps a pointer to it, so that it is destroyed after
        // the device.
        platform::RecordingGraphicsDriver driver;
        driver.recording = false;
        zelkDirectX device(&driver);
        device.mShaderFiles = &files;
        device.InitShaders();
        const int32_t result = ZelkParseShaderDefinitions(device, text.data(), static_cast<int32_t>(text.size()));
        benchmark::DoNotOptimize(result);
        // A good load returns zero and leaves 204 shaders: the text's 200 and four more.
        if (result != 0 || device.GetShaderCount() != kShaderBenchSets + 4)
            state.SkipWithError("the definitions did not load");
        device.ReleaseShaders();
    }
}
BENCHMARK(BM_ShaderDefinitions200)->Unit(benchmark::kMillisecond);

} // namespace
