// Runs the tab bar fuzz entry (each input a tab bar's CUSTOMDATA block, read, drawn, pressed,
// written and read again) over its seeds and fixed mutations of them.
#define LLVMFuzzerTestOneInput MenuTabsFuzzTestOneInput
#include "fuzz/MenuTabsFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

namespace
{

TEST(MenuTabsFuzz, TabSeedsAndFixedMutationsRunCleanly)
{
    test::RunFuzzEntry({.entry = MenuTabsFuzzTestOneInput,
                        .seeds = "tabs",
                        .minimumSeeds = 5,
                        .randomSeed = 20261219,
                        .mutations = 150,
                        .syntax = "={}()\",\n Tab=Page=AutoSelectChild=CUSTOMDATA TabWidth=",
                        .reports = true});
}

} // namespace
