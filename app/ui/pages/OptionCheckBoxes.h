// The plain on/off boxes of the display, graphics, multiplayer, mouse and time-trial pages: one
// class for every kind, each kind's option, "on" value and whether it is locked during a
// session read from one table (OptionCheckKinds). Also the box that switches the post-race grid
// into its results mode.
#pragma once

#include "app/ui/Options_CheckBox.h"

#include <cstdint>
#include <span>

namespace qorv
{

class Options_Gizmo;
class PFDataBool;
class PFDataInt;

// What a box toggles: a profile option (int or byte, written through its clamp), or a flag of
// the game (the network layer's spectate and passenger choices, the sound manager's byte).
struct OptionCheckTarget
{
    PFDataInt* intOption = nullptr;
    PFDataBool* byteOption = nullptr;
    uint8_t* byteFlag = nullptr;
    bool* boolFlag = nullptr;
};

struct OptionCheckKind
{
    int32_t kind;
    OptionCheckTarget (*target)();
    // The value an int option takes when checked (0 when cleared).
    int32_t onValue = 1;
    // Locked while a session runs.
    bool disabledWhileDriving = false;
};

// The table, in kind order; the kind of a row the table lacks binds nothing.
std::span<const OptionCheckKind> OptionCheckKinds();
const OptionCheckKind* FindOptionCheckKind(int32_t kind);

// Visual states 0 set, 1 clear, 4 set and disabled, 5 clear and disabled. A press toggles the
// target (an int between 0 and the kind's "on" value, a byte between 0 and 1) unless the box is
// disabled, then shows it; a box without a target ignores presses and keeps its look.
class Options_OptionCheckBox : public Options_CheckBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_OptionCheckBox(int32_t kind);

    void UpdateLayout() override;
    void OnPageEnter() override;
    int32_t PreClick() override;
    // The look of the target's state and the disabled flag.
    void Show();
    bool IsSet() const;

    OptionCheckTarget mTarget;
    const OptionCheckKind* mRow;
    uint8_t mDisableWhileDriving = 0;
    int32_t mKind;
    // The look last shown.
    int32_t mShownState = 1;
};

// The post-race grid (the endurance one in an endurance event) in its results mode while set.
class Options_RaceBestTimesCheckBox : public Options_CheckBox
{
public:
    static Options_Gizmo* Create(int32_t);
    void OnPageEnter() override;
    int32_t PreClick() override;
};

} // namespace qorv
