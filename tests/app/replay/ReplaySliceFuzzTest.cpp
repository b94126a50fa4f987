// Runs the replay slices' fuzz entry over its seed files and fixed mutations of them, so every
// test run under the sanitizers covers it. The first seeds are the slice writer's own output: a
// test holds them to what the writer writes today.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput ReplaySliceFuzzTestOneInput
#include "fuzz/ReplaySliceFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "app/replay/TimeChunk.h"
#include "app/slots/ZipLoc.h"
#include "app/support/ReplayEvents.h"
#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace qorv;

// The slices the writer makes of one chunk's events.
std::string WrittenSlices(const std::vector<Event>& events, float start)
{
    test::SliceFile file("?|seed.tmp");
    TimeChunk chunk;
    chunk.Clear(start);
    for (const Event& e : events)
        chunk.Record(e);
    TimeSlice slice;
    while (chunk.Write(file.File(), slice) > 0)
    {
    }
    std::string bytes(static_cast<size_t>(file.File().Tell()), '\0');
    file.File().Rewind();
    file.File().Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

// The seeds in name order: a sampling pass of 21 cars with a sound and a flag, every class
// with a list (empty payloads among them), and one location event with a sound event.
std::vector<std::string> WriterSeeds()
{
    std::vector<Event> pass;
    for (int32_t car = 0; car < 21; ++car)
    {
        Event e = test::MakeEvent(ECLASS_LOC, ETYPE_ZIPLOC, Event::kExpandedZipLocSize, car, 40.0f + 0.001f * car);
        ZipLoc(e).SetExpandedPose({10.0f * car, 1.0f, -3.0f}, {0.0f, 0.1f * car, 0.0f});
        pass.push_back(e);
    }
    pass.push_back(test::MakeEvent(ECLASS_SOUND, ETYPE_VEHSOUND, 12, 4, 40.03f));
    pass.push_back(test::MakeEvent(ECLASS_SYS, ETYPE_FLAG, 8, 255, 40.031f));
    const std::vector<Event> classes = {
        test::MakeEvent(ECLASS_EFFECT, ETYPE_TERRAIN, 20, 2, 7.0f),
        test::MakeEvent(ECLASS_PIT, ETYPE_PIT_STATE, 0, 2, 7.001f),
        test::MakeEvent(ECLASS_LOC, ETYPE_SIMPLELOC, 16, 3, 7.002f),
        test::MakeEvent(ECLASS_LOC, ETYPE_ZIPLOC, 0, 3, 7.025f),
        test::MakeEvent(ECLASS_SYS, ETYPE_CHAT, 40, 255, 7.04f),
    };
    const std::vector<Event> pair = {test::MakeEvent(ECLASS_SOUND, ETYPE_VEHSOUND, 4, 255, 10.0f),
                                     test::MakeEvent(ECLASS_LOC, ETYPE_ZIPLOC, 52, 3, 10.005f)};
    return {WrittenSlices(pass, 40.0f), WrittenSlices(classes, 7.0f), WrittenSlices(pair, 10.0f)};
}

} // namespace

// The seeds after the writer's are inputs a longer fuzzing run found (4: a slice of 1.9e36 s,
// whose tick byte stands for the same time as many others).
TEST(ReplaySliceFuzz, TheSeedsAreWhatTheSliceWriterWrites)
{
    std::vector<std::string> seeds = test::LoadFuzzSeeds("replayslices");
    const std::vector<std::string> written = WriterSeeds();
    ASSERT_GE(seeds.size(), written.size());
    seeds.resize(written.size());
    EXPECT_EQ(seeds, written);
}

TEST(ReplaySliceFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // The header and class bits, sizes and counts that steer the reader.
    const std::string syntax(std::string("\x00\x01\x02\x20\x34\x60\xE0\xFF\x03", 9));
    test::RunFuzzEntry({.entry = ReplaySliceFuzzTestOneInput,
                        .seeds = "replayslices",
                        .minimumSeeds = 3,
                        .randomSeed = 20261219,
                        .mutations = 300,
                        .syntax = syntax,
                        .generations = 2});
}
