// The application's text gizmos: the game mode's name, the session navigator's first and
// later updates, the repair report's font and its words and fonts by the repair status, the driver-duel result and information rows, the
// header's second line just under nine tenths of the first's height, and the pit stop's texts.
#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/ui/APP_DriverDuel_WinMessage.h"
#include "app/ui/APP_TextValue_DriverDuelInfo.h"
#include "app/ui/APP_TextValue_PitStop.h"
#include "app/shell/DamageState.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/ui/APP_Text_RepairReport.h"
#include "app/ui/Options_Font.h"
#include "app/ui/Options_GameModeText.h"
#include "app/ui/Options_HeaderText.h"
#include "app/ui/pages/Options_SessionNavigatorText.h"
#include "support/BoxProbe.h"
#include "support/DrawnTexts.h"
#include "support/GizmoFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// The sample font's texts are 10 high and 7 wide a glyph.
class AppTextGizmosTest : public test::GizmoFixture
{
protected:
    // Mode and session live in globals that outlast a test, so they are put back here, even after
    // a test that stopped at a failed ASSERT.
    void TearDown() override
    {
        gPlrFile.GAMEOPT_settings_type.Set(mMode);
        gGameState.mSession = mSession;
        GizmoFixture::TearDown();
    }
    // The top and left of every text drawn by the call, in drawing order.
    struct Corner
    {
        int32_t x;
        int32_t y;
        // Equality over both fields lets one EXPECT_EQ compare whole lists, so a wrong place, a
        // wrong order and a missing or extra text each fail it.
        bool operator==(const Corner&) const = default;
    };
    // The device's batches are cleared first, so the texts read back come from this one
    // DrawContents call; its return value goes out through answer when the caller passes one.
    std::vector<Corner> Corners(Options_Gizmo& gizmo, int32_t* answer = nullptr)
    {
        Device().drawnPrimitiveBatches.clear();
        // The bounds start inverted, top 768 against bottom 0, so that a drawing can replace them.
        // They are dropped here, as the corners come from the batches.
        int32_t top = 768, bottom = 0, left = 1024, right = 0;
        const int32_t drawn = gizmo.DrawContents(top, bottom, left, right);
        if (answer != nullptr)
            *answer = drawn;
        std::vector<Corner> corners;
        for (const test::DrawnText& text : test::DrawnTexts(Device().drawnPrimitiveBatches))
            corners.push_back({text.x, text.y});
        return corners;
    }

    // These initialisers run as the fixture is built, before the test body can change the globals,
    // so they hold the values TearDown has to restore.
    int32_t mMode = gPlrFile.GAMEOPT_settings_type.Get();
    int32_t mSession = gGameState.mSession;
};

TEST_F(AppTextGizmosTest, TheGameModeTextNamesModesOneToNineAndKeepsItsTextForOthers)
{
    Options_GameModeText text;
    EXPECT_EQ(text.mGameMode, 3);
    EXPECT_EQ(text.mAlignment, 1);
    EXPECT_EQ(text.mMaxLineWidth, -1);
    // The order is the rule here: the name of a mode stands at index mode - 1, so mode 4 gives
    // names[3], CHAMPIONSHIP.
    const char* const names[] = {"PRACTICE", "QUICKRACE",   "RACE WEEKEND", "CHAMPIONSHIP",  "ONLINE",
                                 "REPLAY",   "TIME ATTACK", "DRIVER DUEL",  "DRIVING SCHOOL"};
    for (int32_t mode = 1; mode <= 9; ++mode)
    {
        gPlrFile.GAMEOPT_settings_type.Set(mode);
        text.OnPageEnter();
        EXPECT_EQ(text.mGameMode, mode);
        EXPECT_STREQ(text.GetCaptionText(), names[mode - 1]);
    }
    // Mode 0 has no name, so number and text both stay as the loop's last pass left them, at 9 and
    // DRIVING SCHOOL.
    gPlrFile.GAMEOPT_settings_type.Set(0);
    text.OnPageEnter();
    EXPECT_EQ(text.mGameMode, 9);
    EXPECT_STREQ(text.GetCaptionText(), "DRIVING SCHOOL");
}

TEST_F(AppTextGizmosTest, TheSessionNavigatorLaysItselfOutAtItsFirstUpdateAndOnEachSessionChange)
{
    // Counts the layouts and still runs the real one, so mSessionShown is kept up to date and a
    // later update can tell whether the session changed.
    struct Counting : Options_SessionNavigatorText
    {
        void UpdateLayout() override
        {
            ++layouts;
            Options_SessionNavigatorText::UpdateLayout();
        }
        int32_t layouts = 0;
    } navigator;
    EXPECT_TRUE(navigator.mTextList.empty());
    EXPECT_TRUE(navigator.mTextFont.empty());
    // Each session gets a new navigator, so the one layout counted comes from its first update and
    // not from a change. A starting mSessionShown equal to either session would show up here as a
    // missing layout.
    for (int32_t session : {GSESS_TESTDAY, GSESS_RACE2})
    {
        gGameState.mSession = session;
        Counting fresh;
        fresh.Update();
        EXPECT_EQ(fresh.layouts, 1) << "session " << session;
        EXPECT_EQ(fresh.mSessionShown, session);
    }
    gGameState.mSession = GSESS_QUALIFY;
    // Two updates in the same session make one layout; the change to GSESS_WARMUP below brings the
    // count to 2.
    navigator.Update();
    navigator.Update();
    EXPECT_EQ(navigator.layouts, 1);
    gGameState.mSession = GSESS_WARMUP;
    navigator.Update();
    EXPECT_EQ(navigator.layouts, 2);
    EXPECT_EQ(navigator.mSessionShown, GSESS_WARMUP);
}

TEST_F(AppTextGizmosTest, ARepairReportDrawsInItsNamedFontOrTheCurrentOneAndReportsABadPart)
{
    // The second font uses the same sample file under another name, so the checks can tell by name
    // which font a drawing left current.
    auto* large = new Options_Font();
    large->mName = "LARGE";
    large->mFile = "FTSAMPLE";
    large->mScaleY = 2.0f;
    ASSERT_TRUE(mMenus->AddFont(large));
    APP_Text_RepairReport report(StateVehicleDamage::DAMAGEPART_RR_BRAKES);
    Place(report, 100, 100, 300, 160);
    report.SetCaptionIfChanged("REPLACED");
    EXPECT_STREQ(report.mFontName, "");

    mMenus->SetFont("LARGE");
    Corners(report);
    EXPECT_STREQ(mMenus->GetCurrentFontName(), "LARGE") << "an empty name keeps the current font";
    // Going back to FTSAMPLE before the draw matters: LARGE can then be current afterwards only
    // because the report itself chose it.
    mMenus->SetFont("FTSAMPLE");
    report.SetFontName("LARGE");
    Corners(report);
    EXPECT_STREQ(mMenus->GetCurrentFontName(), "LARGE");
    report.SetFontName("NO SUCH FONT");
    // The draw before left LARGE current, so the font is set back once more; the unknown name must
    // then leave FTSAMPLE in place.
    mMenus->SetFont("FTSAMPLE");
    Corners(report);
    EXPECT_STREQ(mMenus->GetCurrentFontName(), "FTSAMPLE");
    // A name of 300 letters is cut to 127 and still ends in a null character, which strlen relies
    // on.
    report.SetFontName(std::string(300, 'F').c_str());
    EXPECT_EQ(std::strlen(report.mFontName), 127u);

    // The probe has to exist before the report is built, because the constructor itself raises the
    // assertion. DAMAGEPART_MAX is the lowest value that fails the "less than" check.
    test::BoxProbe boxes;
    APP_Text_RepairReport bad(StateVehicleDamage::DAMAGEPART_MAX);
    EXPECT_EQ(boxes.LastText(), test::AssertBoxText("damagePartEnum < StateVehicleDamage::DAMAGEPART_MAX"));
}

// States 0 to 3 of the player's car's repair items give their words and the style's fonts 3,
// 2, 1 and 4; another state leaves the text empty and the font as it was, and a widget
// without a style keeps its font.
TEST_F(AppTextGizmosTest, ARepairReportShowsItsPartsStatusInTheStatussFont)
{
    // A reference into the global player's car: each value assigned below is what the next Update
    // reads. TearDown does not restore it, so the test does so itself in its last line.
    int32_t& status = gDynMan.PPlayer()->mCondition.mItemStatus[StateVehicleDamage::DAMAGEPART_FR_WHEEL];
    const int32_t kept = status;
    // The fonts are named after their numbers, so an expected name tells which setter it came
    // from: status 3 expects FOUR, the name given to SetFont4.
    mFrame->SetFont1("ONE");
    mFrame->SetFont2("TWO");
    mFrame->SetFont3("THREE");
    mFrame->SetFont4("FOUR");
    APP_Text_RepairReport report(StateVehicleDamage::DAMAGEPART_FR_WHEEL);
    Place(report, 100, 100, 300, 160);
    struct Case
    {
        int32_t status;
        const char* text;
        const char* font;
    };
    // The order of the cases counts. Status 2 comes right before 4 and -1, so these must clear the
    // text REPLACED yet keep its font ONE.
    for (const Case& c : {Case{3, "DAMAGED", "FOUR"}, Case{1, "REPAIRED", "TWO"}, Case{0, "STATUS OK", "THREE"},
                          Case{2, "REPLACED", "ONE"}, Case{4, "", "ONE"}, Case{-1, "", "ONE"}})
    {
        status = c.status;
        report.Update();
        EXPECT_STREQ(report.GetCaptionText(), c.text) << c.status;
        EXPECT_STREQ(report.mFontName, c.font) << c.status;
    }
    // This report never goes through Place, so it has no style to take a font from: the word still
    // follows the status, while the font set by hand stays.
    APP_Text_RepairReport plain(StateVehicleDamage::DAMAGEPART_FR_WHEEL);
    plain.SetFontName("KEPT");
    status = REPAIR_DONE;
    plain.Update();
    EXPECT_STREQ(plain.GetCaptionText(), "REPAIRED");
    EXPECT_STREQ(plain.mFontName, "KEPT");
    status = kept;
}

TEST_F(AppTextGizmosTest, DuelTextsDrawTheirRowsAtFixedStepsBelowTheCorner)
{
    APP_TextValue_DriverDuelInfo info;
    Place(info, 40, 100, 400, 500);
    info.SetCaptionIfChanged("Driver");
    info.SetCaption2("Track");
    info.SetCaption3("Car");
    info.mLabel4.SetText("Best");
    info.mLabel5.SetText("Gap");
    info.mLabel6.SetText("Wins");
    for (int32_t i = 0; i < 4; ++i)
        info.mValues[i] = "v";
    info.mValue5 = "v";
    info.mValue6 = "v";
    std::vector<Corner> expected;
    // Each row is a label with its value 24 below it, and rows are 50 apart: row 2 has its label
    // at 200 and its value at 224.
    for (int32_t row = 0; row < 6; ++row)
    {
        expected.push_back({40, 100 + 50 * row});
        expected.push_back({40, 124 + 50 * row});
    }
    // Starts at -1, so the 0 expected below can only have come from DrawContents.
    int32_t answer = -1;
    EXPECT_EQ(Corners(info, &answer), expected);
    EXPECT_EQ(answer, 0);

    APP_DriverDuel_WinMessage win;
    Place(win, 60, 200, 400, 300);
    win.SetCaptionIfChanged("YOU WIN");
    win.mMessage = "by 0.2 s";
    // The message lies one text height below the caption: 200 + 10 = 210.
    EXPECT_EQ(Corners(win), (std::vector<Corner>{{60, 200}, {60, 210}}));

    // Without a frame nothing is drawn.
    APP_TextValue_DriverDuelInfo bare;
    // The gizmo gets a manager and a caption, so the missing frame is what keeps it from drawing.
    bare.mParentOptionsScreens = mMenus.get();
    bare.SetCaptionIfChanged("Driver");
    EXPECT_TRUE(Corners(bare).empty());
}

TEST_F(AppTextGizmosTest, TheHeadersSecondLineLiesJustUnderNineTenthsOfTheFirstsHeight)
{
    // Each result is one less than nine tenths of the height: 30 gives 27 and so 26, 10 gives 9
    // and so 8, 20 gives 18 and so 17.
    EXPECT_EQ(Options_HeaderText::SecondLineOffset(100, 30), 26);
    EXPECT_EQ(Options_HeaderText::SecondLineOffset(100, 10), 8);
    EXPECT_EQ(Options_HeaderText::SecondLineOffset(0, 20), 17);

    Options_HeaderText header;
    Place(header, 100, 100, 400, 200);
    header.SetCaptionIfChanged("RACE");
    header.SetCaption2("WEEKEND");
    EXPECT_TRUE(Corners(header).empty()) << "no point 0, no place";
    // Point 0 counts from the corner of the rectangle: 100 + 10 = 110 across and 100 + 20 = 120
    // down. The second line follows 8 lower, at 128, as the text is 10 high.
    header.AddPoint(10, 20);
    EXPECT_EQ(Corners(header), (std::vector<Corner>{{110, 120}, {110, 128}}));
}

TEST_F(AppTextGizmosTest, ThePitStopTextsShowTheirPlaceholdersAtEachPageEntry)
{
    // The translation must be in the dictionary before the page is entered, since the caption is
    // expected to hold the German words right after OnPageEnter.
    gDictionary.Add("please wait", "bitte warten");
    APP_TextValue_PitStopAction action;
    action.SetCaptionIfChanged("old");
    action.OnPageEnter();
    EXPECT_STREQ(action.GetCaptionText(), "bitte warten");
    EXPECT_STREQ(action.GetCaption(1).GetKey(), "") << "kept as a literal text";
    APP_TextValue_PitStopTimer timer;
    // An old time is set first, so the check proves that page entry replaces what an earlier stop
    // left behind.
    timer.SetCaptionIfChanged("12.3");
    timer.OnPageEnter();
    EXPECT_STREQ(timer.GetCaptionText(), "0.0f");
}

} // namespace
} // namespace qorv
