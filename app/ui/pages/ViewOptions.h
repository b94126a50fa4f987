// The view and cockpit options: the level-of-detail multiplier, head movement, look-ahead and
// world movement (each a slider and a spin box), the mirror mode, the head-up display and the
// cockpit's on/off options. Each writes its player-file option in place; the cameras and the
// renderer read the options themselves.
#pragma once

#include "app/ui/pages/Options_FractionSpinBox.h"
#include "app/ui/pages/Options_OnOffSpinBox.h"
#include "app/ui/pages/Options_OptionSlider.h"
#include "app/ui/pages/Options_SpanPercentSlider.h"

#include <cstdint>

namespace qorv
{

class Options_Gizmo;
class PFDataBool;
class PFDataFloat;

// "LOD Multiplier Multiplier", 0.75 .. 1.25, shown as the value in percent; it cannot be
// dragged during a session.
class Options_LODMultiplierSlider : public Options_OptionSlider
{
public:
    static Options_Gizmo* Create(int32_t kind);
    Options_LODMultiplierSlider() : Options_OptionSlider(false, 0.75f, 1.25f, RESET_NONE) {}
    void* GetBoundValue() override;
    void UpdateValueText() override { WriteFractionPercent(); }
    void OnPageEnter() override;
};

// "Head Physics", "Lookahead Angle" and "World Movement" on 0 .. 1, shown as their place in that
// span; the Left and Right keys do not step them.
class Options_ViewShareSlider : public Options_SpanPercentSlider
{
public:
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_ViewShareSlider(PFDataFloat& option) : Options_SpanPercentSlider(0.0f, 1.0f), mOption(option) {}
    void* GetBoundValue() override;
    bool OnKeys(const uint16_t*, int32_t) override { return false; }
    // The value text follows the option every frame, also when the knob has not moved.
    void Update() override;

    PFDataFloat& mOption;
};

// The spin-box twins of the three: hundredths of 0 .. 1, so a "World Movement" above 1 written
// in the profile file steps down to 1.
class Options_ViewShareSpinBox : public Options_FractionSpinBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_ViewShareSpinBox(PFDataFloat& option) : Options_FractionSpinBox(0, false), mOption(option) {}
    float* GetTarget() override;

    PFDataFloat& mOption;
};

// Off, the real mirror ("Rearview") or the virtual one ("Virtual Mirrors", which wins when both
// are set). Disabled while driving.
class Options_MirrorModeSpinBox : public Options_SpinBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    Options_MirrorModeSpinBox() : Options_SpinBox(0, true) {}
    void Step(bool increase) override;
    void RefreshValue() override;
    // The mode the two options make: 0 off, 1 real, 2 virtual.
    static int32_t ModeOfOptions();

    int32_t mShownMode = -1;
    int32_t mMode = 0;
};

// "HUD": NONE, FULL or MINIMAL, stepped within 0 .. 2.
class Options_HUDSpinBox : public Options_SpinBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    Options_HUDSpinBox() : Options_SpinBox(0, false) {}
    void Step(bool increase) override;
    void RefreshValue() override;

    int32_t mShownValue = -1;
};

// The cockpit's on/off options, one row of a table each: pit exit and corner markers, driver and
// track animations, the visible steering wheel, windscreen dirt, vertex damage, the cockpit LCD,
// the livery's and the cockpit's high resolution and the detailed wheels.
class Options_ViewOnOffSpinBox : public Options_OnOffSpinBox
{
public:
    // The row of the kind's name; null for a kind the table does not hold.
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_ViewOnOffSpinBox(PFDataBool& option) : Options_OnOffSpinBox(0, false), mOption(option) {}
    uint8_t* GetTarget() override;

    PFDataBool& mOption;
};

} // namespace qorv
