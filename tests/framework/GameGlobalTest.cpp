/*
 * Checks that registered globals return to their start-up values and are rebuilt in the right
 * order. The globals below are registered as the program starts, in the order they stand here, and
 * the tests change them, rebuild and compare. That order is part of the expectations, so moving a
 * definition can break the second test.
 */
#include "framework/GameGlobal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

struct Named
{
    std::string name = "start";
    std::vector<int> values{1, 2, 3};
};

struct PlainRecord
{
    int32_t count;
    float level;
};

int32_t gTestCount = 7;
GAME_GLOBAL(gTestCount);
// These values come from the definition, not from the type, so zeroing the record would not
// restore it.
PlainRecord gTestPlain = {3, 0.5f};
GAME_GLOBAL(gTestPlain);
Named gTestNamed;
GAME_GLOBAL(gTestNamed);
Named gTestNamedArray[3];
GAME_GLOBAL(gTestNamedArray);
int32_t gTestResets = 0;
// The counter itself is not registered, so a rebuild raises it instead of setting it back to 0.
const GameGlobal sTestReset("test reset", [] { ++gTestResets; });
int32_t gTestLate = 0;
GAME_GLOBAL(gTestLate);
// Registered after gTestLate but rebuilt before it: the rank decides.
int32_t gTestFirst = 0;
GAME_GLOBAL_RANKED(gTestFirst, GLOBAL_RANK_FIRST);

TEST(GameGlobal, EveryKindComesBackAsAtStartUp)
{
    Named* const namedAddress = &gTestNamed;
    gTestCount = 99;
    gTestPlain = {-1, 9.0f};
    gTestNamed.name = "changed";
    gTestNamed.values.clear();
    // Changing the last element shows that the whole array is restored, not just its first entry.
    gTestNamedArray[2].name = "changed";
    // Compared as a difference, so earlier rebuilds in the same run do not matter.
    const int32_t resets = gTestResets;

    RebuildGameGlobals();

    EXPECT_EQ(gTestCount, 7);
    EXPECT_EQ(gTestPlain.count, 3);
    EXPECT_EQ(gTestPlain.level, 0.5f);
    EXPECT_EQ(gTestNamed.name, "start");
    EXPECT_EQ(gTestNamed.values, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(&gTestNamed, namedAddress);
    for (const Named& named : gTestNamedArray)
        EXPECT_EQ(named.name, "start");
    EXPECT_EQ(gTestResets, resets + 1);
}

TEST(GameGlobal, RanksComeFirstThenTheOrderOfRegistration)
{
    const std::vector<const char*> names = GameGlobalNames();
    const auto at = [&names](const char* name)
    {
        // Compares text, as equal names may have different addresses. An unknown name fails the
        // expectation and yields the list's size.
        const auto it = std::find_if(names.begin(), names.end(),
                                     [name](const char* listed) { return std::strcmp(listed, name) == 0; });
        EXPECT_NE(it, names.end()) << name;
        return it - names.begin();
    };
    EXPECT_LT(at("gTestFirst"), at("gTestCount"));
    EXPECT_LT(at("gTestFirst"), at("gTestLate"));
    EXPECT_LT(at("gTestCount"), at("gTestPlain"));
    EXPECT_LT(at("gTestPlain"), at("gTestNamed"));
    EXPECT_LT(at("gTestNamed"), at("gTestLate"));
}

} // namespace
} // namespace qorv
