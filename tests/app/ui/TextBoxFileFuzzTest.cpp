// Runs the text box fuzz entry (each input the file a text box reads, wrapped, drawn and
// dragged over) over its seeds and fixed mutations of them.
#define LLVMFuzzerTestOneInput TextBoxFileFuzzTestOneInput
#include "fuzz/TextBoxFileFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

namespace
{

TEST(TextBoxFileFuzz, TextSeedsAndFixedMutationsRunCleanly)
{
    test::RunFuzzEntry({.entry = TextBoxFileFuzzTestOneInput,
                        .seeds = "textbox",
                        .minimumSeeds = 4,
                        .randomSeed = 20261219,
                        .mutations = 150,
                        .syntax = " \n\r\t",
                        .reports = true});
}

} // namespace
