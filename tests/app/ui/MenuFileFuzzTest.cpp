// Runs the menu file fuzz entry (each input read as a menu file, with its includes, and one frame
// of what it built run and drawn) over the menu entry's seeds and fixed mutations of them.
#define LLVMFuzzerTestOneInput MenuFileFuzzTestOneInput
#include "fuzz/MenuFileFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(MenuFileFuzz, MenuSeedsAndFixedMutationsRunCleanly)
{
    test::RunFuzzEntry({.entry = MenuFileFuzzTestOneInput,
                        .seeds = "menus",
                        .minimumSeeds = 6,
                        .randomSeed = 20261219,
                        .mutations = 150,
                        .syntax = "={}()\",|/\\\n GIZMO=LAYER=PAGE=FRAME=include=CHILD=ACTIONS=",
                        .reports = true});
}

} // namespace
