// The mark segments the special effects keep for each reaction type.
#include "app/effects/SpecialFX.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

TEST(SpecialFXMarks, MarksAreKeptAndClearedByTheirReactionType)
{
    SpecialFX fx;
    MarkPoint from;
    MarkPoint to;
    from.mAlpha = 0xABFFFFFF;
    to.mPosition = {1.0f, 2.0f, 3.0f};
    fx.AddReactionMark(RT_GROOVE, from, to);
    fx.AddReactionMark(RT_GROOVE, to, from);
    fx.AddReactionMark(RT_WETGROOVE, from, to);
    // Types outside the table are ignored.
    fx.AddReactionMark(RT_MAXIMUM, from, to);
    fx.AddReactionMark(-1, from, to);

    ASSERT_EQ(fx.GetReactionMarks(RT_GROOVE).size(), 2u);
    EXPECT_EQ(fx.GetReactionMarks(RT_GROOVE)[0].mFrom.mAlpha, 0xABFFFFFFu);
    EXPECT_FLOAT_EQ(fx.GetReactionMarks(RT_GROOVE)[1].mFrom.mPosition.z, 3.0f);
    EXPECT_TRUE(fx.GetReactionMarks(RT_MAXIMUM).empty());

    fx.ClearReactionMarks(RT_GROOVE);
    fx.ClearReactionMarks(RT_MAXIMUM);
    EXPECT_TRUE(fx.GetReactionMarks(RT_GROOVE).empty());
    EXPECT_EQ(fx.GetReactionMarks(RT_WETGROOVE).size(), 1u);
}

} // namespace
} // namespace qorv
