// A global that only a test defines, registered where it is defined and named nowhere else:
// each app test still finds it as at start-up. Both cases spoil it; whichever runs second
// fails unless it was rebuilt in between.
#include "framework/GameGlobal.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

struct TestOnlyRecord
{
    std::string text = "as started";
    int32_t laps = 3;
};

TestOnlyRecord gTestOnlyRecord;
GAME_GLOBAL(gTestOnlyRecord);
int32_t gTestOnlyCounter = 5;
GAME_GLOBAL(gTestOnlyCounter);

class FreshGlobals : public ::testing::TestWithParam<int>
{
};

TEST_P(FreshGlobals, ATestOnlyGlobalStartsFresh)
{
    EXPECT_EQ(gTestOnlyRecord.text, "as started");
    EXPECT_EQ(gTestOnlyRecord.laps, 3);
    EXPECT_EQ(gTestOnlyCounter, 5);
    gTestOnlyRecord.text = "spoilt by run " + std::to_string(GetParam());
    gTestOnlyRecord.laps = -1;
    gTestOnlyCounter += 10;
}

INSTANTIATE_TEST_SUITE_P(TwoRuns, FreshGlobals, ::testing::Values(1, 2));

} // namespace
} // namespace qorv
