// Sending a car to the back of the grid: the cars behind it move up one place; a client or a
// slot ID outside the field changes nothing.
#include "app/support/RaceField.h"

#include "app/core/GameState.h"
#include "app/race/Steward.h"

#include <gtest/gtest.h>

#include <vector>

namespace qorv
{
namespace
{

TEST(StewardQualifyingOrderTest, TheCarMovedToTheBackTakesTheLastPlaceAndTheCarsBehindMoveUp)
{
    test::RaceField field(10);
    EXPECT_EQ(gSteward.MoveToBackOfQualifying(2), 1);
    EXPECT_EQ(test::RaceField::StartPlaces(), (std::vector<int32_t>{1, 2, 10, 3, 4, 5, 6, 7, 8, 9}));
    // The last car stays last.
    EXPECT_EQ(gSteward.MoveToBackOfQualifying(2), 1);
    EXPECT_EQ(test::RaceField::StartPlaces(), (std::vector<int32_t>{1, 2, 10, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(StewardQualifyingOrderTest, AClientOrASlotOutsideTheFieldChangesNothing)
{
    const struct
    {
        const char* name;
        int32_t mode;
        int32_t slotID;
    } cases[] = {
        {"a client", 2, 2},
        {"a negative ID", 3, -1},
        {"past the race slots", 3, 104},
        {"far past them", 3, 1000000},
        {"a slot not in the field", 3, 50},
    };
    test::RaceField field(10);
    const std::vector<int32_t> before = test::RaceField::StartPlaces();
    for (const auto& c : cases)
    {
        gGameState.mMode = c.mode;
        EXPECT_EQ(gSteward.MoveToBackOfQualifying(c.slotID), 0) << c.name;
        EXPECT_EQ(test::RaceField::StartPlaces(), before) << c.name;
    }
    gGameState.mMode = 3;
}

} // namespace
} // namespace qorv
