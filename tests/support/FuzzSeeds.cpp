/*
 * Runs a fuzz entry over its stored seeds and then over random mutations of them, inside a normal
 * test. RunFuzzEntry loads the seeds, checks each one, has MutateSeeds build the whole batch of
 * inputs and feeds them in until one fails. An input fails when the entry answers other than 0 or,
 * where reports are watched, when an assertion box was shown.
 */
#include "support/FuzzSeeds.h"

#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace test
{

std::vector<std::string> LoadFuzzSeeds(const std::string& name)
{
    const std::filesystem::path folder =
        std::filesystem::path(CHICANE_SOURCE_DIR) / "tests/fuzz/seeds" / name;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path());
    // Directory order is unspecified; sorting keeps a seed's index, and so the mutations made from
    // it, the same on each machine.
    std::sort(files.begin(), files.end());
    std::vector<std::string> seeds;
    for (const auto& file : files)
        seeds.push_back(TempDir::Read(file.string()));
    return seeds;
}

std::string MutateText(std::string input, std::mt19937& random, const std::string& syntax)
{
    auto pick = [&random](size_t bound)
    { return bound == 0 ? 0 : std::uniform_int_distribution<size_t>(0, bound - 1)(random); };
    // May equal the size, which is a valid place to insert; the other cases check for it and then
    // leave the input as it is.
    const size_t at = pick(input.size() + 1);
    switch (pick(4))
    {
    case 0:
        input.insert(at, 1, syntax[pick(syntax.size())]);
        break;
    case 1:
        // Stays within the input: with 10 bytes and at 7, it erases 1 to 3.
        if (at < input.size())
            input.erase(at, 1 + pick(std::min<size_t>(8, input.size() - at)));
        break;
    case 2:
        // Repeats up to 600 bytes in place; substr stops at the input's end.
        if (at < input.size())
            input.insert(at, input.substr(at, 1 + pick(600)));
        break;
    default:
        if (at < input.size())
            input[at] = static_cast<char>(pick(256));
        break;
    }
    return input;
}

std::vector<std::string> MutateSeeds(const std::vector<std::string>& seeds, uint32_t randomSeed, int count,
                                     const std::string& syntax, int generations)
{
    std::vector<std::string> inputs;
    if (seeds.empty())
        return inputs;
    std::mt19937 random(randomSeed);
    for (int i = 0; i < count; ++i)
    {
        // Seeds take turns: of 3 seeds, input 4 starts from seed 1.
        std::string input = seeds[static_cast<size_t>(i) % seeds.size()];
        for (int generation = 0; generation < generations; ++generation)
            input = MutateText(input, random, syntax);
        inputs.push_back(std::move(input));
    }
    return inputs;
}

namespace
{

int RunFuzzInput(const FuzzRun& run, const std::string& input)
{
    return run.entry(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// The first assertion report among the boxes, "" when none: broken input is a data error,
// never an assertion.
std::string FirstAssertion(const std::optional<BoxProbe>& boxes)
{
    if (!boxes)
        return std::string();
    for (const ShownBox& box : boxes->Boxes())
        if (box.caption == "Assert" || box.caption == "Break")
            return box.text;
    return std::string();
}

} // namespace

void RunFuzzEntry(const FuzzRun& run)
{
    std::optional<BoxProbe> boxes;
    if (run.reports)
        boxes.emplace();
    const std::vector<std::string> seeds = LoadFuzzSeeds(run.seeds);
    // Ends the run here, so a folder that lost its seeds cannot pass by testing little.
    ASSERT_GE(seeds.size(), run.minimumSeeds) << run.seeds;
    for (size_t i = 0; i < seeds.size(); ++i)
    {
        EXPECT_EQ(0, RunFuzzInput(run, seeds[i])) << run.seeds << " seed " << i;
        const std::string assertion = FirstAssertion(boxes);
        ASSERT_EQ(assertion, "") << run.seeds << " seed " << i << " raised an assertion";
    }
    const std::vector<std::string> inputs =
        MutateSeeds(seeds, run.randomSeed, run.mutations, run.syntax, run.generations);
    if (run.reports)
        testing::internal::CaptureStderr();
    // The size stands for "none failed"; any smaller value is the failing index and ends the loop.
    size_t failed = inputs.size();
    std::string assertion;
    for (size_t i = 0; i < inputs.size() && failed == inputs.size(); ++i)
    {
        if (RunFuzzInput(run, inputs[i]) != 0)
            failed = i;
        assertion = FirstAssertion(boxes);
        if (!assertion.empty())
            failed = i;
    }
    // The captured text is dropped. The check comes after this, so that no failed assertion can
    // return with the capture still open.
    if (run.reports)
        testing::internal::GetCapturedStderr();
    EXPECT_EQ(inputs.size(), failed) << run.seeds << ": mutation " << failed << " was not answered 0"
                                     << (assertion.empty() ? "" : " without an assertion: ") << assertion;
}

} // namespace test
