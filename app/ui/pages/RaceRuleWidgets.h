// The realism and race-condition pages' rule widgets: fuel use, tyre wear, mechanical failures,
// flag rules, the start procedure, full-course yellows, in-car chat and time-scaled weather. Each
// rule comes in three variants: the plain widget edits the single-player modes and keeps them in
// step (its change written into their entries, the rules preset turned to Custom), the
// championship and multiplayer widgets edit their own entry only. Which entries a variant shows
// and writes is its family's table.
#pragma once

#include "app/ui/Options_CheckBox.h"
#include "app/ui/Options_VarSpinBox.h"
#include "app/ui/pages/ModeCopies.h"
#include "app/ui/pages/Options_OnOffSpinBox.h"

#include <cstdint>
#include <initializer_list>

namespace qorv
{

class Options_Gizmo;

// One variant of a rule widget: its kind and the entries it shows and writes, the highest value
// its arrows reach, whether its texts are translated and whether it is disabled during a session.
struct RuleVariant : ModeCopies
{
    int32_t stepMax;
    bool translate;
    bool disableWhileDriving;
};

inline constexpr int32_t kRuleVariants = 3;
// The families' tables: the plain, the championship and the multiplayer variant.
extern const RuleVariant kFuelUsageVariants[kRuleVariants];
extern const RuleVariant kTireWearVariants[kRuleVariants];
extern const RuleVariant kMechFailureVariants[kRuleVariants];
extern const RuleVariant kFlagRulesVariants[kRuleVariants];
extern const RuleVariant kTimeScaledWeatherVariants[kRuleVariants];

// The family's row of the kind; the plain row for a kind the family does not have.
const RuleVariant& FindRuleVariant(const RuleVariant (&family)[kRuleVariants], int32_t kind);

// A rule spin box over a per-mode option, set up from its family's row.
class Options_RuleSpinBox : public Options_VarSpinBox
{
protected:
    template <class Entry>
    Options_RuleSpinBox(const RuleVariant& variant, Entry (&entries)[SETTING_MAXIMUM], int32_t max,
                        std::initializer_list<const char*> texts)
        : Options_VarSpinBox(0, variant.disableWhileDriving, variant.kind)
    {
        BindModeOption(entries, variant, 0, max, texts, variant.translate);
        mStepMax = variant.stepMax;
    }
};

class Options_FuelUsageSpinBox : public Options_RuleSpinBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_FuelUsageSpinBox(int32_t kind);
};

class Options_TireWearSpinBox : public Options_RuleSpinBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_TireWearSpinBox(int32_t kind);
};

// "Season" (3) is shown when set elsewhere; the plain and multiplayer arrows stop at "Time
// Scaled".
class Options_MechFailureSpinBox : public Options_RuleSpinBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_MechFailureSpinBox(int32_t kind);
};

class Options_FlagRulesSpinBox : public Options_RuleSpinBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_FlagRulesSpinBox(int32_t kind);
};

// "Start Mode": a formation lap before the standing start, or not; the multiplayer box names
// them "Standing" and "Rolling".
class Options_StartModeSpinBox : public Options_VarSpinBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_StartModeSpinBox(int32_t kind);
};

// Full-course yellows of the set in force; disabled during a session.
class Options_FullCourseYellowSpinBox : public Options_OnOffSpinBox
{
public:
    static Options_Gizmo* Create(int32_t);
    Options_FullCourseYellowSpinBox();
    uint8_t* GetTarget() override;
};

class Options_InCarChatSpinBox : public Options_OnOffSpinBox
{
public:
    static Options_Gizmo* Create(int32_t);
    Options_InCarChatSpinBox();
    uint8_t* GetTarget() override;
};

// Time-scaled weather: a click turns the variant's entry over (the plain box keeps the other
// single-player modes in step); the box shows the entry of the mode in force as every check box
// does, checked (0) or not (1), or 4 and 5 while it is disabled, as it is over a running session.
class Options_TimeScaledWeatherCheckBox : public Options_CheckBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_TimeScaledWeatherCheckBox(int32_t kind);

    void OnPageEnter() override;
    int32_t PreClick() override;
    void UpdateLayout() override;
    // The state of the entry of the mode in force.
    void ShowState();

    const RuleVariant& mVariant;
};

} // namespace qorv
