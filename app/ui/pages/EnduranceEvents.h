// The endurance events: the button that makes the race weekend a 24-hour event (its own class
// filter, a rolling start and its game database), and the length box that steps "ENDUR Race
// Length" through 24 minutes, 1, 3, 6, 12 and 24 hours; and the grids' filters: the category
// button cycling ALL and each category, and the team-or-car check box.
#pragma once

#include "app/ui/APP_Button_Multiline.h"
#include "app/ui/Options_CheckBox.h"
#include "app/ui/Options_SpinBox.h"

#include <cstddef>
#include <cstdint>

namespace qorv
{

class Options_Gizmo;

// The race length in days of value index 1..6; -1 for any other index.
float EnduranceLengthOfIndex(int32_t index);
// The index 6..1 whose length equals days exactly, 0 when none does.
int32_t EnduranceIndexOfLength(float days);
// "1 Hour" or "h Hours" (nothing under an hour), then " m Minutes" when minutes remain.
void FormatEnduranceLength(float days, char* out, size_t size);

// "APP_Button_Endurance_Event".
class Options_EnduranceEventButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    // The first time: the class filter kept as "Non Champ Index" and the endurance one taken
    // from "24H Index". Then the race weekend in endurance form with the "24HGDB" database. 0.
    int32_t PreRelease() override;
};

// "APP_Spinbox_Endurance_RaceLength".
class Options_EnduranceLengthSpinBox : public Options_SpinBox
{
public:
    static constexpr int32_t kMaxIndex = 6;

    Options_EnduranceLengthSpinBox() : Options_SpinBox(0, false) {}
    static Options_Gizmo* Create(int32_t);

    void Step(bool increase) override;
    void OnPageEnter() override;
    void Update() override;
    // The text of the option's value, whatever the index.
    void ShowValue();

    int32_t mIndex = 0;
};

// "App_CategoryList_Button" (723) cycles ALL and each category of the game database's
// "CATEGORY" list ("CategoryLists" of them when that is fewer), and sets the grids' category
// filter when the race grid exists; "App_DescriptionList_Button" (724) and
// "App_CH_ListDescription_Button" (727) only show it.
class Options_CategoryListButton : public APP_Button_Multiline
{
public:
    static constexpr int32_t kCyclingKind = 723;
    static constexpr int32_t kStandingsKind = 727;

    explicit Options_CategoryListButton(int32_t kind) : mKind(kind) {}
    static Options_Gizmo* Create(int32_t kind);

    void OnPageEnter() override;
    int32_t PreRelease() override;
    // The caption of the current category: the translated "ALL" or the category's name.
    void ShowCurrent();

    int32_t mKind;
    int32_t mCount = 0;
    int32_t mCurrent = 0;
};

// "App_Checkbox_TeamCar_Grid" (750) switches the grids between team and car names while the race
// grid exists; "App_Checkbox_TeamCar" (751) the championship's standings tables while they exist.
class Options_TeamCarCheckBox : public Options_CheckBox
{
public:
    static constexpr int32_t kGridKind = 750;

    explicit Options_TeamCarCheckBox(int32_t kind) : mKind(kind) {}
    static Options_Gizmo* Create(int32_t kind);

    void OnPageEnter() override;
    int32_t PreClick() override;

    int32_t mKind;

private:
    int32_t* Target() const;
};

} // namespace qorv
