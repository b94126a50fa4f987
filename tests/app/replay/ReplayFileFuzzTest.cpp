// Runs the replay files' fuzz entry over its seed files and fixed mutations of them, so every
// test run under the sanitizers covers it. The seeds are the writer's own files: the golden
// two-car replay and a ghost of the same session, held here to what the writer writes today.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput ReplayFileFuzzTestOneInput
#include "fuzz/ReplayFileFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "app/replay/ReplayFileImpl.h"
#include "app/slots/Slot.h"
#include "app/support/ReplayRecording.h"
#include "support/FuzzSeeds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A ghost of the player's car over the golden replay's second and a bit, as time trial saves it.
std::string WrittenGhost()
{
    test::TempDir dir;
    test::ReplayRecording ghost(dir.Path(), qorv::REPLAY_KIND_GHOST);
    const std::string name = dir / "ghost.Vcr";
    if (!ghost.Start(name))
        return "";
    ghost.impl->SetRecordingPaused(false);
    ghost.Run(1.2f);
    qorv::gSlots[0].mScore.SetSectorValue(0, 91.5f);
    ghost.impl->SaveReplay(true, nullptr);
    qorv::gSlots[0].mScore.ResetSectorTimes();
    return test::TempDir::Read(name);
}

} // namespace

TEST(ReplayFileFuzz, TheSeedsAreWhatTheWriterWrites)
{
    const std::vector<std::string> seeds = test::LoadFuzzSeeds("replayfiles");
    ASSERT_EQ(seeds.size(), 2u);
    EXPECT_EQ(seeds[0], test::TempDir::Read(std::string(CHICANE_FIXTURES_DIR) + "/app/replay/two-cars.kwrb"));
    EXPECT_EQ(seeds[1], WrittenGhost());
}

TEST(ReplayFileFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // The bytes that steer the reader: small counts and lengths, the classes' bits, sizes.
    const std::string syntax(std::string("\x00\x01\x02\x05\x1F\x20\x34\x7F\x80\xE0\xFF", 11));
    test::RunFuzzEntry({.entry = ReplayFileFuzzTestOneInput,
                        .seeds = "replayfiles",
                        .minimumSeeds = 2,
                        .randomSeed = 20261220,
                        .mutations = 400,
                        .syntax = syntax,
                        .generations = 2});
}
