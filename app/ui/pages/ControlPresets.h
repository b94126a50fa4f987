// The control presets: keyboard, or one of up to three attached controllers, chosen by a spin
// box or by one button each. Applying a controller's preset first tries the force-feedback
// profile named after its product name, else guesses the device from the name (the UI data's
// controller names), then sets the bindings and axis options and gives them to the input layer.
// The buttons mark the preset in force ("Basic Controls"); a binding edited by hand turns it to
// Custom, which the spin box shows at once. The monitor-return button takes the player from the
// controls pages back to the running session's monitor page, restarting the input.
#pragma once

#include "app/ui/APP_Button_Multiline.h"
#include "app/ui/Options_VarSpinBox.h"

#include <cstdint>
#include <string>

namespace qorv
{

class Options_Gizmo;

// A controller's name as the presets list it: a name longer than 27 characters keeps only what
// follows the first blank of its last 28 characters (nothing when there is none there);
// fallback for a missing or empty name.
std::string ControllerText(const char* productName, const char* fallback);

// "Basic Controls" 1 keyboard .. 4 controller 3; the arrows never reach "Custom" (0), which
// shows when a binding edited by hand set it.
class Options_ControlPresetSpinBox : public Options_VarSpinBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    Options_ControlPresetSpinBox();

    // The texts "Custom", "Keyboard" and the three controllers' names.
    void UpdateLayout() override;
    // A step applies the preset chosen.
    void OnValueChanged() override;
    // Every frame: the text shown again when "Basic Controls" changed elsewhere.
    void RefreshValue() override;

    int32_t mLastValue = -1;
};

// Preset 1 keyboard, 2 to 4 controllers 1 to 3; disabled while its preset is in force.
class Options_ControlPresetButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_ControlPresetButton(int32_t preset) : mPreset(preset) {}

    // Its name: "KEYBOARD", or the controller's product name ("" without one).
    void UpdateLayout() override;
    int32_t OnUpdate() override;
    // The force-feedback profile or the device guess of the name, then the preset.
    int32_t OnClick() override;

    // Applies preset (1..4) for a device of that product name, as a press does.
    static void ApplyPreset(int32_t preset, const char* productName);

    int32_t mPreset;
    std::string mName;
};

// The confirmation's button of a preset: its caption the keyboard or the controller's name, or
// the translated "No Controller Detected"; disabled while its preset is in force.
class Options_ControlPresetConfirmButton : public APP_Button_Multiline
{
public:
    static constexpr size_t kMaxFallback = 127;
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_ControlPresetConfirmButton(int32_t preset) : mPreset(preset) {}

    void UpdateLayout() override;
    int32_t OnUpdate() override;

    int32_t mPreset;
};

// Back from the controls pages to the running session's monitor page of the game mode; from the
// front-end menus only the button's own actions run.
class Options_MonitorReturnButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t kind);
    // Over a running session: the monitor page, the input restarted, the keyboard handed back
    // to the menus, and the button's own actions suppressed.
    int32_t PreRelease() override;
};

} // namespace qorv
