// Parsing a vehicle definition of about 300 keyword lines in 10 contexts, against reading
// the same bytes line by line as the reference; and the random table's reads.
#include "engine/util/RandomTable.h"
#include "framework/KeywordParser.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Builds a definition text in memory and times three things: counting its line ends, parsing it,
// and drawing numbers from the random table. The scan and the parse both call Definition and
// report bytes processed over the same text, so their byte rates can be compared directly. Setup
// stays ahead of the timed loops: callbacks are registered once, and the table is initialised
// before its first read.
constexpr int kContexts = 10;
constexpr int kKeywordsPerContext = 30;

// The context and keyword names must match those BM_ParseDefinition registers. Ten contexts of a
// header, 30 keywords and a blank line give 320 lines.
std::string Definition()
{
    std::string text;
    for (int c = 0; c < kContexts; ++c)
    {
        text += "[CONTEXT" + std::to_string(c) + "]\r\n";
        for (int k = 0; k < kKeywordsPerContext; ++k)
            text += "Keyword" + std::to_string(k) + "=(" + std::to_string(k) + ".25, -1.5, 3) // note\r\n";
        text += "\r\n";
    }
    return text;
}

void BM_LineScanReference(benchmark::State& state)
{
    const std::string text = Definition();
    for (auto _ : state)
    {
        size_t lines = 0;
        for (char c : text)
            lines += c == '\n';
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LineScanReference);

void BM_ParseDefinition(benchmark::State& state)
{
    const std::string text = Definition();
    qorv::KeywordParser parser;
    std::vector<double> values(kContexts * kKeywordsPerContext * 3);
    for (int c = 0; c < kContexts; ++c)
    {
        parser.setContext(("CONTEXT" + std::to_string(c)).c_str());
        for (int k = 0; k < kKeywordsPerContext; ++k)
        {
            // Three consecutive slots belong to one keyword: context 2, keyword 5 starts at (2 *
            // 30 + 5) * 3 = 195. The callbacks keep writing through these pointers, so the vector
            // must not be resized once registration has begun.
            double* v = &values[(c * kKeywordsPerContext + k) * 3];
            parser.addDoubleCallback(("Keyword" + std::to_string(k)).c_str(),
                                     std::make_unique<qorv::KeywordParser::Callback_Double_Multiply>(
                                         v, 1.0, v + 1, 1.0, v + 2, 0.017453292519943295));
        }
        parser.clearContext();
    }
    for (auto _ : state)
    {
        parser.parse(text.data(), static_cast<int32_t>(text.size()), "bench.txt");
        benchmark::DoNotOptimize(values.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseDefinition);

void BM_RandomTableUniform(benchmark::State& state)
{
    RandomTable table;
    table.Init();
    for (auto _ : state)
        benchmark::DoNotOptimize(table.NextUniform());
}
BENCHMARK(BM_RandomTableUniform);

void BM_RandomTableBell(benchmark::State& state)
{
    RandomTable table;
    table.Init();
    for (auto _ : state)
        benchmark::DoNotOptimize(table.NextBell());
}
BENCHMARK(BM_RandomTableBell);

} // namespace
