// The page frame's texts and splash: the difficulty display's look by "Difficulty Type", the tool
// tip text empty while no tool tip shows, the loading dots, and the splash button's keys.
#include "app/ui/pages/Options_FrameTexts.h"

#include "app/ui/Options_Action.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"
#include "app/ui/pages/Options_LoadingText.h"
#include "app/ui/pages/Options_SplashButtons.h"
#include "support/MenusInCode.h"

#include "app/player/PlayerFile.h"
#include "support/GizmoFixture.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

// Checks the small display widgets of the page frame by setting their input and reading back the
// look or caption. The difficulty display and the tool tip text take their content when Update is
// called, while the loading caption is a plain function of the time. The splash button is the one
// that needs real pages, since a key has to release the focus and carry the menus to another page.
TEST(DifficultyTypeDisplayTest, TheLookFollowsTheDifficultyType)
{
    const int32_t old = gPlrFile.GAMEOPT_difficulty_type.Get();
    Options_DifficultyTypeDisplay display;
    for (int32_t difficulty : {1, 0, 2})
    {
        gPlrFile.GAMEOPT_difficulty_type.Set(difficulty);
        display.Update();
        EXPECT_EQ(display.mCheckState, difficulty);
        EXPECT_EQ(display.GetState(), difficulty);
    }
    gPlrFile.GAMEOPT_difficulty_type.Set(old);
    // Values outside the known range, above or below, fall back to state 2 and not to 0.
    EXPECT_EQ(Options_DifficultyTypeDisplay::StateForDifficulty(7), 2);
    EXPECT_EQ(Options_DifficultyTypeDisplay::StateForDifficulty(-1), 2);
}

class ToolTipTextTest : public test::GizmoFixture
{
};

TEST_F(ToolTipTextTest, WithoutAToolTipShownTheCaptionIsEmpty)
{
    Options_ToolTipText text;
    text.mParentOptionsScreens = mMenus.get();
    // The old text makes the check meaningful: an Update that did nothing would leave STALE in the
    // caption.
    text.SetCaption1("STALE");
    text.Update();
    EXPECT_STREQ(text.GetCaptionText(), "");
    // This text is never given its menus, and Update must cope with that and still leave an empty
    // caption.
    Options_ToolTipText orphan;
    orphan.Update();
    EXPECT_STREQ(orphan.GetCaptionText(), "");
}

// Only the fraction of the second counts, cut down to whole tenths: 3.55 leaves 0.55 and gives
// five dots, 0.05 gives none and 0.95 gives nine. A negative time shows no dots.
TEST(LoadingTextTest, TheDotsCountTenthsOfEachSecond)
{
    struct Case
    {
        double seconds;
        const char* caption;
    };
    const Case cases[] = {
        {0.0, "Loading"},  {0.05, "Loading"},      {0.1, "Loading."}, {0.95, "Loading........."},
        {3.02, "Loading"}, {3.55, "Loading....."}, {-1.0, "Loading"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Options_LoadingText::CaptionAt(c.seconds), c.caption) << c.seconds;
}

class SplashButtonTest : public test::GizmoFixture
{
};

TEST_F(SplashButtonTest, AnyKeyGivesTheFocusBackAndRunsTheActions)
{
    Options_Layer* layer = test::AddMenuLayer(*mMenus, "MAIN");
    Options_Page* splash = test::AddMenuPage(*layer, "SPLASH");
    test::AddMenuPage(*layer, "MAIN MENU");
    auto* button = new Options_SplashButton();
    button->SetName("S");
    button->AttachFrame(mFrame);
    mMenus->AddGizmoToPage(button, layer, splash);
    // The action is attached as a release action, yet the key press below is expected to run it
    // without any mouse release.
    button->AddReleaseAction(new Options_Action(ACTION_DO_PAGE, "MAIN MENU", ""));
    mMenus->GoToPage(splash, false, false);
    button->OnPageEnter();
    EXPECT_EQ(mMenus->GetKeyFocusGizmo(), button);

    // With a count of 0 the null pointer must not be read, and the button keeps the page as it is.
    EXPECT_FALSE(button->OnKeys(nullptr, 0));
    EXPECT_STREQ(mMenus->GetCurrentPageName(), "SPLASH");
    const uint16_t key = 0x1C;
    // The key value is arbitrary. Returning true reports the key as used, and the focus must be
    // given up so that the splash button does not hold it on the next page.
    EXPECT_TRUE(button->OnKeys(&key, 1));
    EXPECT_EQ(mMenus->GetKeyFocusGizmo(), nullptr);
    EXPECT_STREQ(mMenus->GetCurrentPageName(), "MAIN MENU");
}

} // namespace
} // namespace qorv
