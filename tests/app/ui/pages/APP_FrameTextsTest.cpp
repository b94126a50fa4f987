// The page frame's texts: the difficulty display's look by "Difficulty Type", and the tool tip
// text empty while the manager shows no tool tip.
#include "app/ui/pages/APP_FrameTexts.h"

#include "app/player/PlayerFile.h"
#include "support/GizmoFixture.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

TEST(DifficultyTypeDisplayTest, TheLookFollowsTheDifficultyType)
{
    const int32_t old = gPlrFile.GAMEOPT_difficulty_type.Get();
    APP_DifficultyTypeDisplay display;
    for (int32_t difficulty : {1, 0, 2})
    {
        gPlrFile.GAMEOPT_difficulty_type.Set(difficulty);
        display.Update();
        EXPECT_EQ(display.mCheckState, difficulty);
        EXPECT_EQ(display.GetState(), difficulty);
    }
    gPlrFile.GAMEOPT_difficulty_type.Set(old);
    EXPECT_EQ(APP_DifficultyTypeDisplay::StateForDifficulty(7), 2);
    EXPECT_EQ(APP_DifficultyTypeDisplay::StateForDifficulty(-1), 2);
}

class ToolTipTextTest : public test::GizmoFixture
{
};

TEST_F(ToolTipTextTest, WithoutAToolTipShownTheCaptionIsEmpty)
{
    APP_ToolTipText text;
    text.mParentOptionsScreens = mMenus.get();
    text.SetCaption1("STALE");
    text.Update();
    EXPECT_STREQ(text.GetCaptionText(), "");
    APP_ToolTipText orphan;
    orphan.Update();
    EXPECT_STREQ(orphan.GetCaptionText(), "");
}

} // namespace
} // namespace qorv
