// The difficulty pages' widgets: the difficulty type (novice, semi-pro, professional, also the
// "Arcade", "Simulation" and "Pro" buttons), the level buttons (easy to ace), the AI strength
// and aggression and the damage. The profile turns a difficulty into aids and AI values; these
// widgets call it and show the results. The AI and damage values never go below the greater of
// the difficulty's and the game database's floors, and choosing one by hand makes the
// difficulty Custom.
#pragma once

#include "app/ui/Options_Button.h"
#include "app/ui/Options_SpinBox.h"
#include "app/ui/Options_VarSpinBox.h"
#include "app/ui/pages/Options_OptionSlider.h"

#include <cstdint>

namespace qorv
{

class Options_Gizmo;

// "APP_SpinBox_GameOpt_Difficulty" (304): "Difficulty Type" 0..2 without wrap. A change of the
// type (a step, or a type chosen elsewhere seen on a later frame or page entry) sets the level
// of the type (2, 3 or 4), the aid restrictions, the input devices' axes and bindings and the AI
// floors, and in a quick race or championship the race preset. A layout or page entry over an
// unchanged type keeps the level and the AI and race values as the player left them.
class Options_DifficultyTypeSpinBox : public Options_VarSpinBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    Options_DifficultyTypeSpinBox();

    void UpdateLayout() override;
    void OnPageEnter() override;
    void Step(bool increase) override;
    void RefreshValue() override;

    int32_t mCachedType = -1;

private:
    void ApplyType();
};

// "App_Button_Arcade", "App_Button_Simulation", "App_Button_Pro" (622 to 624): a click sets the
// difficulty type 0, 2 or 1, then the button's own actions run.
class Options_DifficultyModeButton : public Options_Button
{
public:
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_DifficultyModeButton(int32_t kind) : mKind(kind) {}
    int32_t PreRelease() override;

    int32_t mKind;
};

// "App_Button_Easy" to "App_Button_Ace" (628 to 631): a click sets "Difficulty" 1 to 4 and its
// race preset, then the button's own actions run.
class Options_DifficultyLevelButton : public Options_Button
{
public:
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_DifficultyLevelButton(int32_t kind) : mKind(kind) {}
    int32_t PreRelease() override;

    int32_t mKind;
};

// "APP_Slider_GameOpt_AIDriverStrength" (251): "AI Driver Strength" 70..120, its left end at the
// strength floor; a press makes the difficulty Custom.
class Options_AIStrengthSlider : public Options_OptionSlider
{
public:
    static Options_Gizmo* Create(int32_t kind);
    Options_AIStrengthSlider() : Options_OptionSlider(true, 70, 120, RESET_DIFFICULTY) {}
    void* GetBoundValue() override;
    void UpdateValueText() override;
};

// "APP_Slider_GameOpt_AIDriverAggression" (252): "AI Realism" 0..2, shown as a percentage; a
// press makes the difficulty Custom.
class Options_AIRealismSlider : public Options_OptionSlider
{
public:
    static Options_Gizmo* Create(int32_t kind);
    Options_AIRealismSlider() : Options_OptionSlider(false, 0, 2, RESET_DIFFICULTY) {}
    void* GetBoundValue() override;
    void UpdateValueText() override;
};

// "APP_Slider_GameOpt_DamageMultiplier" (253): "Damage Multiplier" 20..200, its left end at the
// damage floor, taking input only before a session runs; a press makes the difficulty Custom.
class Options_DamageSlider : public Options_OptionSlider
{
public:
    static Options_Gizmo* Create(int32_t kind);
    Options_DamageSlider() : Options_OptionSlider(true, 20, 200, RESET_DIFFICULTY) {}
    void* GetBoundValue() override;
    void OnPageEnter() override;
    void UpdateValueText() override;
};

// The steps of the AI boxes: index 1 to 5 of their tables, 0 (Custom) for a value between them.
int32_t AIRealismIndex(float realism);
int32_t AIStrengthIndex(int32_t strength);

// "App_AIAggression_Spinbox" (662): "AI Realism" in the steps Timid, Clean, Real, Angry,
// Psychotic, held at the difficulty's and the database's floor every frame.
class Options_AIRealismSpinBox : public Options_SpinBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    Options_AIRealismSpinBox() : Options_SpinBox(0, false) {}
    void Step(bool increase) override;
    void RefreshValue() override;
};

// "App_AIStrength_Spinbox" (663): "AI Driver Strength" in the steps Easy, Medium, Hard, Real,
// Alien; a value between them shows "Custom" and either arrow then gives Easy.
class Options_AIStrengthSpinBox : public Options_SpinBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    Options_AIStrengthSpinBox() : Options_SpinBox(0, false) {}
    void Step(bool increase) override;
    void RefreshValue() override;
};

} // namespace qorv
