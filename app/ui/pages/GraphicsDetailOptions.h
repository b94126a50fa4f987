// The graphics options pages' detail boxes: each steps one detail level of the player file
// through its range and shows the level's name, and a step of a level the display preset sets
// turns "Basic Display" to Custom. The display preset's own box applies a preset when the player
// chooses one, and only then, so a level changed by hand afterwards stays. The renderer reads the
// levels itself; nothing here calls it.
#pragma once

#include "app/ui/Options_VarSpinBox.h"

#include <cstdint>

namespace qorv
{

class Options_Gizmo;
class PFDataInt;

// Most detail kinds are plain variable spin boxes, one row of a table each (their option, range,
// level names and whether a session locks them); the kind's number picks the preset reset, the
// summary row and the warning look.
class Options_DetailSpinBox : public Options_VarSpinBox
{
public:
    // The row of the kind's name; null for a kind the table does not hold.
    static Options_Gizmo* Create(int32_t kind);
    // The level names are added by the caller; a null option edits nothing.
    Options_DetailSpinBox(int32_t kind, PFDataInt* option, int32_t maximum, bool disableWhileDriving);
};

// "Special FX": Off zeroes the dust, smoke, skid and particle levels, Low to High sets them to
// Low, Full leaves them.
class Options_SpecialFXSpinBox : public Options_VarSpinBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    Options_SpecialFXSpinBox();
    void OnValueChanged() override;
};

// "Basic Display", stepped between Low and Full (Custom comes only from the detail boxes' resets),
// in the warning look while the preset asks more than the machine's detail rating. Disabled while
// driving.
class Options_DisplayPresetSpinBox : public Options_VarSpinBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    Options_DisplayPresetSpinBox();
    // The preset chosen is applied.
    void OnValueChanged() override;
    void RefreshValue() override;
};

// "Skybox Detail", Off, Low or High; a step turns the display preset to Custom.
class Options_SkyboxSpinBox : public Options_VarSpinBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    Options_SkyboxSpinBox();
    void OnValueChanged() override;
};

// "Max Visible Vehicles", shown as the number, 1 .. 104; no preset holds it.
class Options_VisibleVehiclesSpinBox : public Options_VarSpinBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    Options_VisibleVehiclesSpinBox();
    void Step(bool increase) override;
    void RefreshValue() override;
    void OnPageEnter() override;

private:
    void ShowNumber();
};

// "Shadow Map Size" by its four sizes: LOW (-1, which the option keeps at its minimum), MEDIUM
// (1), HIGH (2), FULL (3). A size between them, written in the profile file, shows LOW. Disabled
// while driving.
class Options_ShadowMapSizeSpinBox : public Options_VarSpinBox
{
public:
    static constexpr int32_t kHighestChoice = 3;

    static Options_Gizmo* Create(int32_t kind);
    Options_ShadowMapSizeSpinBox();
    // A step that changes the size turns the display preset to Custom.
    void Step(bool increase) override;
    void RefreshValue() override;
    void OnPageEnter() override;

    int32_t mChoice = kHighestChoice;
};

// "Time Scale Factor" by its four speeds: RealTime (1), 2x, 10x, 60x; any other factor shows
// Custom, which the arrows leave and never come back to. Disabled while driving.
class Options_TimeScaleSpinBox : public Options_VarSpinBox
{
public:
    static constexpr int32_t kHighestChoice = 4;

    static Options_Gizmo* Create(int32_t kind);
    Options_TimeScaleSpinBox();
    void Step(bool increase) override;
    void RefreshValue() override;
    void OnPageEnter() override;

    int32_t mChoice = 0;
};

} // namespace qorv
