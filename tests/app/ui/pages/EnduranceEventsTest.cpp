// The endurance events: the length texts by index and by a value no index has, the steps from
// such a value, and the event button keeping the weekend's class filter only the first time.
#include "app/ui/pages/EnduranceEvents.h"

#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "engine/util/DataTree.h"
#include "app/player/SettingsMode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Checks how a race length stored in days is turned into text and into an index from 1 to 6, and
// how the spin box steps through those indices. The event and category buttons are pressed through
// PreRelease, and their effect is read from the player file or the caption. The tests share the
// global player file and database, so TearDown resets each field and empties the tree.
class EnduranceEventsTest : public testing::Test
{
protected:
    void TearDown() override
    {
        for (int32_t index = 0; index < gPlrFile.mMasterList.Count(); ++index)
            gPlrFile.mMasterList.GetField(index)->Reset();
        gGameDatabase.Clear();
    }
};

TEST_F(EnduranceEventsTest, LengthTextsByIndexAndValue)
{
    struct Case
    {
        float days;
        const char* text;
        int32_t index;
    };
    // Lengths are fractions of a day: 0.3 is 7.2 hours, shown as 7 hours and 12 minutes. That
    // matches no index and gives 0. Without an hours part the minutes keep their leading space, as
    // in " 24 Minutes".
    const Case cases[] = {
        {EnduranceLengthOfIndex(1), " 24 Minutes", 1}, {EnduranceLengthOfIndex(2), "1 Hour", 2},
        {EnduranceLengthOfIndex(3), "3 Hours", 3},     {EnduranceLengthOfIndex(6), "24 Hours", 6},
        {0.3f, "7 Hours 12 Minutes", 0},               {0.0f, "", 0},
    };
    for (const Case& c : cases)
    {
        char text[64];
        FormatEnduranceLength(c.days, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.days;
        EXPECT_EQ(EnduranceIndexOfLength(c.days), c.index) << c.days;
    }
    // Outside 1 to 6 the length is -1, which cannot be mistaken for a real one.
    EXPECT_EQ(EnduranceLengthOfIndex(0), -1.0f);
    EXPECT_EQ(EnduranceLengthOfIndex(7), -1.0f);
}

TEST_F(EnduranceEventsTest, AValueNoIndexHasStepsUpToTheFirstIndex)
{
    Options_EnduranceLengthSpinBox box;
    gPlrFile.GAMEOPT_endurance_race_length.Set(0.3f);
    box.OnPageEnter();
    EXPECT_EQ(box.mIndex, 0);
    EXPECT_STREQ(box.GetText(), "7 Hours 12 Minutes");
    // Index 0 only stands for a value that matches none. Stepping leaves it for good, as the step
    // down below stops at 1.
    box.Step(true);
    EXPECT_EQ(box.mIndex, 1);
    EXPECT_STREQ(box.GetText(), " 24 Minutes");
    box.Step(false);
    EXPECT_EQ(box.mIndex, 1) << "held at the first index";
    // Five steps lead from 1 to 6 and the remaining three must change nothing. The last index is a
    // full day, stored as 1.0.
    for (int32_t step = 0; step < 8; ++step)
        box.Step(true);
    EXPECT_EQ(box.mIndex, 6);
    EXPECT_FLOAT_EQ(gPlrFile.GAMEOPT_endurance_race_length.Get(), 1.0f);
}

TEST_F(EnduranceEventsTest, TheEventButtonKeepsTheWeekendsFilterOnlyTheFirstTime)
{
    gPlrFile.GAMEOPT_class_filter_index.Set(3u);
    gPlrFile.GAMEOPT_24h_index.Set(5u);
    Options_EnduranceEventButton button;
    EXPECT_EQ(button.PreRelease(), 0);
    EXPECT_EQ(gPlrFile.GAMEOPT_non_champ_index.Get(), 3u);
    EXPECT_EQ(gPlrFile.GAMEOPT_class_filter_index.Get(), 5u);
    EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), SETTING_RACE);
    EXPECT_EQ(gPlrFile.GAMEOPT_endurance_event.Get(), 1);
    // The class filter now holds the event's 5. Saving it again would replace the weekend's 3, and
    // the way back would be lost.
    button.PreRelease();
    EXPECT_EQ(gPlrFile.GAMEOPT_non_champ_index.Get(), 3u) << "the saved filter is not overwritten";
}

TEST_F(EnduranceEventsTest, TheCategoryButtonCyclesAllAndTheShownCategories)
{
    struct Case
    {
        const char* lists;
        std::vector<std::string> cycle;
    };
    // A "CategoryLists" value of 2 shows only the first two categories; without that node all five
    // are shown. The closing ALL checks that the cycle goes round.
    const Case cases[] = {
        {nullptr, {"ALL", "GT1", "GT2", "GT3", "GT4", "GT5", "ALL"}},
        {"2", {"ALL", "GT1", "GT2", "ALL"}},
        {"5", {"ALL", "GT1", "GT2", "GT3", "GT4", "GT5", "ALL"}},
    };
    for (const Case& c : cases)
    {
        gGameDatabase.Clear();
        DataNode* list = gGameDatabase.AddNode("CATEGORY", nullptr, "test.gdb", nullptr);
        for (const char* name : {"GT1", "GT2", "GT3", "GT4", "GT5"})
            gGameDatabase.AddNode("Category", name, nullptr, list);
        if (c.lists != nullptr)
            gGameDatabase.AddNode("CategoryLists", c.lists, "test.gdb", nullptr);
        Options_CategoryListButton button(Options_CategoryListButton::kCyclingKind);
        button.OnPageEnter();
        std::vector<std::string> shown{button.mCaption1.c_str()};
        // Starts at 1 because the caption after entering the page is already the first entry of
        // the cycle.
        for (size_t step = 1; step < c.cycle.size(); ++step)
        {
            button.PreRelease();
            shown.emplace_back(button.mCaption1.c_str());
        }
        EXPECT_EQ(shown, c.cycle) << (c.lists != nullptr ? c.lists : "no CategoryLists");
    }
}

} // namespace
} // namespace qorv
