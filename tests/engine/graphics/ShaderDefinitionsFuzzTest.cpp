// Runs the shader definition reader's fuzz entry over its seeds (the shipped definitions and
// test fixtures) and fixed mutations of them, so every test run under the sanitizers covers it.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput ShaderDefinitionsFuzzTestOneInput
#include "fuzz/ShaderDefinitionsFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

TEST(ShaderDefinitionsFuzz, SeedsAndFixedMutationsRunCleanly)
{
    test::FuzzRun run;
    run.entry = &ShaderDefinitionsFuzzTestOneInput;
    run.seeds = "shaders";
    run.minimumSeeds = 4;
    run.randomSeed = 20261215;
    run.mutations = 120;
    run.syntax = "(){},=\"\n0123489";
    run.reports = true;
    test::RunFuzzEntry(run);
}
