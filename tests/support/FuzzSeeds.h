// Seed files of the fuzz entry points and small random edits of them, so that CTest runs
// every entry over its seeds and fixed-seed mutations under the sanitizers.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace test
{

// The files of tests/fuzz/seeds/<name>, in name order.
std::vector<std::string> LoadFuzzSeeds(const std::string& name);

// One random edit, biased towards the characters in syntax: an insertion, a cut, a repeated
// run or a replaced byte.
std::string MutateText(std::string input, std::mt19937& random, const std::string& syntax);

// count inputs made from the seeds: input i is seed i mod the seed count after generations
// edits, all drawn from one generator started at randomSeed, so every run tries the same ones.
std::vector<std::string> MutateSeeds(const std::vector<std::string>& seeds, uint32_t randomSeed, int count,
                                     const std::string& syntax, int generations = 3);

// One fuzz entry's run over its seed files (tests/fuzz/seeds/<seeds>, at least minimumSeeds of
// them) and `mutations` fixed edits of them (MutateSeeds with randomSeed, syntax and generations).
// Every input must be answered 0. Without reports, a message box fails the test; with them, the
// boxes of broken inputs are answered "continue" and what the readers print is kept off the log,
// but an assertion report (a box captioned "Assert" or "Break") still fails it.
struct FuzzRun
{
    int (*entry)(const uint8_t* data, size_t size) = nullptr;
    const char* seeds = "";
    size_t minimumSeeds = 2;
    uint32_t randomSeed = 0;
    int mutations = 0;
    std::string syntax;
    int generations = 3;
    bool reports = false;
};

void RunFuzzEntry(const FuzzRun& run);

} // namespace test
