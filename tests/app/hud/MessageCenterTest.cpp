// The HUD message centre's store: priorities against the player's detail level, default
// colours, long texts split into lines, renewed texts and a full box.
#include "app/hud/MessageCenter.h"
#include "app/player/PlayerFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Posts messages into a centre that is never drawn and reads the entries back, so the rules of the
// store are tested apart from time and screen. Whether a post gets in depends on its priority
// number, where a lower number is more important, on the player's detail level and on how full the
// box is. Live reads the ring from its start, which gives the order of age, while GetEntry takes a
// plain index. The detail level is a global player setting, so TearDown puts it back for later
// tests.
class MessageCenterTest : public ::testing::Test
{
protected:
    void SetUp() override { mCenter.Clear(); }
    void TearDown() override { gPlrFile.GAMEOPT_message_center_detail.Reset(); }

    // Live texts in ring order, oldest first.
    std::vector<std::string> Live() const
    {
        std::vector<std::string> texts;
        for (int32_t step = 0; step < MSG_MAXIMUM; ++step)
        {
            // The walk begins at the ring start and wraps, so after the box has been full the
            // oldest text still comes first, wherever it is stored.
            const MessageCenterEntry& entry = mCenter.GetEntry((mCenter.GetRingStart() + step) % MSG_MAXIMUM);
            if (entry.IsLive())
                texts.emplace_back(entry.mText);
        }
        return texts;
    }

    MessageCenter mCenter;
};

// A message passes when its priority number is not above the detail level: at level 2, priority 3
// is refused and 2, 1 and 0 get in.
TEST_F(MessageCenterTest, PrioritiesPassTheDetailLevelAndGetTheirDefaultColours)
{
    gPlrFile.GAMEOPT_message_center_detail.Set(2);
    EXPECT_FALSE(mCenter.PostMessage("three", 3, MSG_DEFAULT_COLOUR, 5.0f));
    EXPECT_TRUE(mCenter.PostMessage("two", 2, MSG_DEFAULT_COLOUR, 5.0f));
    EXPECT_TRUE(mCenter.PostMessage("one", 1, MSG_DEFAULT_COLOUR, 5.0f));
    EXPECT_TRUE(mCenter.PostMessage("zero", 0, MSG_DEFAULT_COLOUR, 5.0f));
    EXPECT_TRUE(mCenter.PostMessage("own", 0, 0xFF00FF00, 5.0f));
    EXPECT_EQ(Live(), (std::vector<std::string>{"two", "one", "zero", "own"}));
    // MSG_DEFAULT_COLOUR is replaced by a colour chosen by priority when the message is stored,
    // here for 2, 1 and 0; any other colour is kept as given.
    EXPECT_EQ(mCenter.GetEntry(0).mColour, 0xFFFFCC00u);
    EXPECT_EQ(mCenter.GetEntry(1).mColour, 0xFFFF0000u);
    EXPECT_EQ(mCenter.GetEntry(2).mColour, 0xFFFEA500u);
    EXPECT_EQ(mCenter.GetEntry(3).mColour, 0xFF00FF00u);

    gPlrFile.GAMEOPT_message_center_detail.Set(0);
    EXPECT_FALSE(mCenter.PostMessage("one again", 1, MSG_DEFAULT_COLOUR, 5.0f));
    // Priority 0 passes even at level 0, so these two are refused for having no text.
    EXPECT_FALSE(mCenter.PostMessage(nullptr, 0, MSG_DEFAULT_COLOUR, 5.0f));
    EXPECT_FALSE(mCenter.PostMessage("", 0, MSG_DEFAULT_COLOUR, 5.0f));
    EXPECT_EQ(Live().size(), 4u);
}

// The break comes after the space at 45, giving 46 and 54 characters; the space at 40 is ignored,
// so that text is cut at 79 and leaves 21. A text of exactly 79 stays whole, and 80 gives 79 and
// 1.
TEST_F(MessageCenterTest, LongTextsBreakAtASpaceOrAfter79Characters)
{
    struct SplitCase
    {
        std::string text;
        std::vector<size_t> lengths;
    };
    std::string spaced(100, 'a');
    spaced[10] = ' ';
    spaced[45] = ' ';
    std::string unbroken(100, 'b');
    unbroken[40] = ' '; // position 40 is never a break
    const SplitCase cases[] = {
        {spaced, {46, 54}},
        {unbroken, {79, 21}},
        {std::string(79, 'c'), {79}},
        {std::string(80, 'd'), {79, 1}},
    };
    for (const SplitCase& c : cases)
    {
        mCenter.Clear();
        EXPECT_TRUE(mCenter.PostMessage(c.text.c_str(), 3, MSG_DEFAULT_COLOUR, 5.0f));
        std::vector<size_t> lengths;
        std::string joined;
        for (const std::string& line : Live())
        {
            lengths.push_back(line.size());
            joined += line;
        }
        EXPECT_EQ(lengths, c.lengths) << c.text;
        // Joining the lines gives back the whole text, so the space at a break stays at the end of
        // its line.
        EXPECT_EQ(joined, c.text);
    }
}

// A text that is already live takes no second line. Its time becomes 5 seconds, neither the 2 it
// had nor the 12 now asked for, and the priority and colour of the first post stay.
TEST_F(MessageCenterTest, ARepeatedTextRenewsItsLineForFiveSeconds)
{
    EXPECT_TRUE(mCenter.PostMessage("Screen Saved", 3, MSG_DEFAULT_COLOUR, 2.0f));
    EXPECT_TRUE(mCenter.PostMessage("Screen Saved", 1, 0xFF00FF00, 12.0f));
    EXPECT_EQ(Live(), (std::vector<std::string>{"Screen Saved"}));
    EXPECT_EQ(mCenter.GetEntry(0).mSeconds, 5.0f);
    EXPECT_EQ(mCenter.GetEntry(0).mPriority, 3);
    EXPECT_EQ(mCenter.GetEntry(0).mColour, 0xFFFEA500u);
}

TEST_F(MessageCenterTest, AFullBoxGivesWayOnlyToAsImportantMessages)
{
    // Fills the box with priority 1 except entry 2, which has priority 3 and is therefore the one
    // to give way.
    for (int32_t index = 0; index < MSG_MAXIMUM; ++index)
        ASSERT_TRUE(
            mCenter.PostMessage(std::to_string(index).c_str(), index == 2 ? 3 : 1, MSG_DEFAULT_COLOUR, 5.0f));

    // The least important message gives way; nothing less important than it gets in.
    EXPECT_TRUE(mCenter.PostMessage("urgent", 2, MSG_DEFAULT_COLOUR, 5.0f));
    EXPECT_EQ(mCenter.GetEntry(2).mText, std::string("urgent"));
    // The least important entry is now "urgent" with priority 2, so 3 is refused, while an equal 2
    // replaces it in the next step.
    EXPECT_FALSE(mCenter.PostMessage("chatter", 3, MSG_DEFAULT_COLOUR, 5.0f));
    EXPECT_TRUE(mCenter.PostMessage("as urgent", 2, MSG_DEFAULT_COLOUR, 5.0f));
    EXPECT_EQ(mCenter.GetEntry(2).mText, std::string("as urgent"));

    // Among equals the oldest goes, and the newcomer is the newest in ring order.
    mCenter.Clear();
    for (int32_t index = 0; index < MSG_MAXIMUM; ++index)
        ASSERT_TRUE(mCenter.PostMessage(std::to_string(index).c_str(), 1, MSG_DEFAULT_COLOUR, 5.0f));
    // With equal priorities "0", the oldest, is dropped and the rest keep their order.
    EXPECT_TRUE(mCenter.PostMessage("new", 1, MSG_DEFAULT_COLOUR, 5.0f));
    EXPECT_EQ(Live(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "new"}));

    mCenter.Clear();
    EXPECT_TRUE(Live().empty());
    EXPECT_EQ(mCenter.GetRingStart(), 0);
}

} // namespace
// With false the whole text must match, including case: "AI Control:" leaves the longer text
// alone, and the lower-case lap text removes nothing. With true a piece is enough and case is
// ignored, so "will not" takes out the lap message.
TEST_F(MessageCenterTest, RemovingTakesWholeTextsOrPiecesInAnyCase)
{
    // Level 3 lets the priority 3 posts below through.
    gPlrFile.GAMEOPT_message_center_detail.Set(3);
    for (const char* text : {"Lap Will Not Count", "AI Control: 3 seconds", "AI Control:"})
        mCenter.PostMessage(text, 3, MSG_DEFAULT_COLOUR, 5.0f);
    mCenter.RemoveMessage("AI Control:", false);
    EXPECT_EQ(Live(), (std::vector<std::string>{"Lap Will Not Count", "AI Control: 3 seconds"}));
    mCenter.RemoveMessage("lap will not count", false);
    EXPECT_EQ(Live().size(), 2u);
    mCenter.RemoveMessage("will not", true);
    EXPECT_EQ(Live(), (std::vector<std::string>{"AI Control: 3 seconds"}));
    // An empty piece would be found in every text, so empty and null must remove nothing.
    mCenter.RemoveMessage("", true);
    mCenter.RemoveMessage(nullptr, true);
    EXPECT_EQ(Live().size(), 1u);
}

} // namespace qorv
