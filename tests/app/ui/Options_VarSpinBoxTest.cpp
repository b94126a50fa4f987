// The variable-bound spin box's effects by kind: a step of a driving aid, sound, rule or display
// box turns its preset to Custom (even a step that the range stops), other kinds leave every
// preset alone; a display box shows its value in the warning font while it asks more than the
// machine's detail ratings; the kinds changed only outside a session disable themselves while
// driving; the value's text is shown translated, cut to 63 characters before the look-up.
#include "app/ui/Options_VarSpinBox.h"

#include "app/core/Config.h"
#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/player/PlayerFile.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qorv
{
namespace
{

class OptionsVarSpinBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mObjDetail = gConfig.mObjDetail;
        mTexDetail = gConfig.mTexDetail;
        mGameState = gGameState.GetState();
    }
    void TearDown() override
    {
        gConfig.mObjDetail = mObjDetail;
        gConfig.mTexDetail = mTexDetail;
        for (PFDataInt* preset : Presets())
            preset->Reset();
        gGameState.SetState(mGameState);
    }
    static std::vector<PFDataInt*> Presets()
    {
        return {&gPlrFile.GAMEOPT_difficulty, &gPlrFile.GAMEOPT_basic_audio, &gPlrFile.GAMEOPT_basic_rules,
                &gPlrFile.GAMEOPT_basic_display, &gPlrFile.GAMEOPT_basic_controls,
                &gPlrFile.GAMEOPT_championship_basic_rules};
    }
    // A box of the kind bound to mValue over 0..3.
    void Bind(Options_VarSpinBox& box)
    {
        for (const char* text : {"Off", "Low", "High", "Full"})
            box.AddValueText(text, 0);
        box.mBoundValue = &mValue;
        box.mMin = 0;
        box.mMax = 3;
        box.mStepUp = 1;
        box.mStepDown = 1;
    }
    int32_t mValue = 1;
    int32_t mObjDetail = 0;
    int32_t mTexDetail = 0;
    int32_t mGameState = 0;
};

TEST_F(OptionsVarSpinBoxTest, AStepTurnsTheKindsPresetToCustomAndNoOther)
{
    struct Case
    {
        int32_t kind;
        PFDataInt* preset;
    };
    const Case cases[] = {
        {272, &gPlrFile.GAMEOPT_difficulty},    {274, &gPlrFile.GAMEOPT_difficulty},
        {275, nullptr},                          {276, &gPlrFile.GAMEOPT_difficulty},
        {283, &gPlrFile.GAMEOPT_difficulty},    {284, nullptr},
        {298, &gPlrFile.GAMEOPT_basic_audio},   {299, nullptr},
        {300, &gPlrFile.GAMEOPT_basic_rules},   {308, &gPlrFile.GAMEOPT_basic_rules},
        {310, &gPlrFile.GAMEOPT_basic_rules},   {446, &gPlrFile.GAMEOPT_basic_rules},
        {451, &gPlrFile.GAMEOPT_basic_rules},   {452, nullptr},
        {313, &gPlrFile.GAMEOPT_basic_display}, {314, &gPlrFile.GAMEOPT_basic_display},
        {305, nullptr},                          {306, &gPlrFile.GAMEOPT_basic_display},
        {424, &gPlrFile.GAMEOPT_basic_display}, {425, nullptr},
        {432, nullptr},                          {433, &gPlrFile.GAMEOPT_basic_display},
        {440, nullptr},                          {466, &gPlrFile.GAMEOPT_basic_display},
        {786, &gPlrFile.GAMEOPT_basic_display}, {793, &gPlrFile.GAMEOPT_basic_display},
        {0, nullptr},
    };
    for (const Case& c : cases)
    {
        for (PFDataInt* preset : Presets())
            preset->Set(2);
        Options_VarSpinBox box(0, false, c.kind);
        Bind(box);
        mValue = 1;
        box.Step(true);
        EXPECT_EQ(mValue, 2) << c.kind;
        EXPECT_STREQ(box.GetText(), "High") << c.kind;
        for (PFDataInt* preset : Presets())
            EXPECT_EQ(preset->Get(), preset == c.preset ? 0 : 2) << c.kind << " " << preset->GetName();
    }
}

// In the championship the plain fuel, tyre-wear and failure kinds turn the championship's rules
// preset to Custom; the private test day and the flag rules keep to "Basic Rules".
TEST_F(OptionsVarSpinBoxTest, TheRulesKindsTurnTheRulesPresetOfTheModeToCustom)
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    gPlrFile.GAMEOPT_settings_type.Set(4);
    for (const auto& [kind, preset] : {std::pair{300, &gPlrFile.GAMEOPT_championship_basic_rules},
                                       {310, &gPlrFile.GAMEOPT_championship_basic_rules},
                                       {446, &gPlrFile.GAMEOPT_championship_basic_rules},
                                       {308, &gPlrFile.GAMEOPT_basic_rules},
                                       {451, &gPlrFile.GAMEOPT_basic_rules}})
        EXPECT_EQ(Options_VarSpinBox::PresetOf(kind), preset) << kind;
    gPlrFile.GAMEOPT_settings_type.Set(mode);
}

TEST_F(OptionsVarSpinBoxTest, AStepStoppedByTheRangeStillCountsAsAChoice)
{
    Options_VarSpinBox box(0, false, 276);
    Bind(box);
    gPlrFile.GAMEOPT_difficulty.Set(3);
    mValue = 3;
    box.Step(true);
    EXPECT_EQ(mValue, 3);
    EXPECT_EQ(gPlrFile.GAMEOPT_difficulty.Get(), 0);
    gPlrFile.GAMEOPT_difficulty.Set(3);
    mValue = 0;
    box.Step(false);
    EXPECT_EQ(mValue, 0);
    EXPECT_EQ(gPlrFile.GAMEOPT_difficulty.Get(), 0);
    // Unbound: nothing is shown or changed.
    Options_VarSpinBox unbound(0, false, 276);
    gPlrFile.GAMEOPT_difficulty.Set(3);
    unbound.Step(true);
    unbound.RefreshValue();
    EXPECT_EQ(gPlrFile.GAMEOPT_difficulty.Get(), 3);
    EXPECT_STREQ(unbound.GetText(), "");
}

TEST_F(OptionsVarSpinBoxTest, ADisplayBoxAskingMoreThanTheMachinesRatingShowsTheWarningFont)
{
    gConfig.mObjDetail = 1;
    gConfig.mTexDetail = 1;
    struct Case
    {
        int32_t kind;
        int32_t value;
        int32_t font;
    };
    const Case cases[] = {
        // Above OBJDETAIL.
        {427, 1, 0}, {427, 2, 2}, {465, 2, 2}, {441, 1, 0},
        // Above OBJDETAIL + 1.
        {433, 2, 0}, {433, 3, 2}, {442, 3, 2},
        // Above TEXDETAIL + 1.
        {466, 2, 0}, {466, 3, 2},
        // Display kinds without a rating, and other kinds, keep the normal look.
        {424, 3, 0}, {786, 3, 0},
    };
    for (const Case& c : cases)
    {
        Options_VarSpinBox box(0, false, c.kind);
        Bind(box);
        mValue = c.value;
        box.mValueFont = 1;
        box.RefreshValue();
        EXPECT_EQ(box.mValueFont, c.font) << c.kind << " at " << c.value;
        EXPECT_STREQ(box.GetText(), box.GetValueText(c.value)) << c.kind;
    }
    // A box stepped past the rating turns on the next frame; a kind outside the display options
    // keeps the font its class chose.
    Options_VarSpinBox detail(0, false, 430);
    Bind(detail);
    mValue = 1;
    detail.RefreshValue();
    EXPECT_EQ(detail.mValueFont, 0);
    detail.Step(true);
    detail.RefreshValue();
    EXPECT_EQ(detail.mValueFont, Options_VarSpinBox::kWarningFont);
    Options_VarSpinBox other(0, false, 272);
    Bind(other);
    mValue = 3;
    other.mValueFont = 1;
    other.RefreshValue();
    EXPECT_EQ(other.mValueFont, 1);
}

TEST_F(OptionsVarSpinBoxTest, TheKindsKeptForTheFrontEndAreDisabledWhileDriving)
{
    gGameState.SetState(GSTATE_DYN);
    for (int32_t kind : {313, 433, 466, 430})
    {
        Options_VarSpinBox box(0, false, kind);
        Bind(box);
        box.UpdateLayout();
        box.OnPageEnter();
        EXPECT_EQ(box.IsDisabled(), kind != 430) << kind;
    }
}

TEST_F(OptionsVarSpinBoxTest, TheValueShowsItsTextTranslatedAndCutTo63Characters)
{
    gDictionary.Add("VARSPIN_TEST_HIGH", "Hoch");
    const std::string longText(70, 'x');
    Options_VarSpinBox box(0, false, 0);
    for (const char* text : {"Off", "VARSPIN_TEST_HIGH", longText.c_str()})
        box.AddValueText(text, 0);
    box.mBoundValue = &mValue;
    box.mMin = 0;
    box.mMax = 2;
    for (const auto& [value, shown] : {std::pair{0, std::string("Off")}, std::pair{1, std::string("Hoch")},
                                       std::pair{2, std::string(63, 'x')}})
    {
        mValue = value;
        box.ShowValue();
        EXPECT_EQ(box.GetText(), shown) << value;
    }
    // A box told not to translate shows the key itself; an index without a text, nothing.
    box.mTranslateValues = 0;
    mValue = 1;
    box.ShowValue();
    EXPECT_STREQ(box.GetText(), "VARSPIN_TEST_HIGH");
    box.ShowTranslatedValueText(7);
    EXPECT_STREQ(box.GetText(), "");
}

} // namespace
} // namespace qorv
