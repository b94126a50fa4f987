/*
 * Offers the control presets, 1 for the keyboard and 2 to 4 for the controllers at indexes 0 to 2,
 * and carries out the choice. GAMEOPT_basic_controls in gPlrFile is the shared state: the spin box
 * is bound to it, and the buttons compare their own preset with it to disable themselves. A preset
 * button's press settles the force-feedback device first, then applies the preset and passes the
 * result to the input layer, while a spin box step applies the preset alone. A further button
 * leads from the controls pages back to a running session.
 */
#include "app/ui/pages/ControlPresets.h"

#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/input/ForceFeedbackProfile.h"
#include "app/input/HWInput.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/shell/Options.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/pages/ControllerNames.h"

#include <iterator>
#include <memory>
#include <new>

namespace qorv
{

namespace
{

constexpr int32_t kPresetSpinBoxKind = 295;
constexpr int32_t kFirstPresetButtonKind = 673;
constexpr int32_t kFirstConfirmButtonKind = 677;
constexpr size_t kLongName = 27;
constexpr size_t kNameTail = 28;

// The product name of the controller a preset 2..4 stands for; null for the keyboard or a
// place without a controller.
const char* ProductNameOfPreset(int32_t preset)
{
    // The range test keeps the index valid: preset 2 asks for joystick 0 and preset 4 for joystick
    // 2.
    return preset >= 2 && preset <= 4 ? gHWInput.GetJoystickName(preset - 2) : nullptr;
}

bool PresetInForce(int32_t preset)
{
    return gPlrFile.GAMEOPT_basic_controls.Get() == preset;
}

void MarkInForce(Options_Button& button, int32_t preset)
{
    const bool inForce = PresetInForce(preset);
    if (inForce != button.IsDisabled())
        button.SetDisabled(inForce);
}

} // namespace

std::string ControllerText(const char* productName, const char* fallback)
{
    std::string name = productName != nullptr ? productName : "";
    if (name.size() > kLongName)
    {
        // The name has at least 28 characters here, so the subtraction cannot wrap; kNameTail must
        // stay at most kLongName + 1 for that. A name of 30 characters is searched for a blank
        // from index 2 on.
        const size_t tail = name.size() - kNameTail;
        const size_t blank = name.find(' ', tail);
        // If the blank found is the last character, substr gives an empty string, and the fallback
        // is used as it is when there is no blank.
        name = blank == std::string::npos ? std::string() : name.substr(blank + 1);
    }
    return name.empty() ? std::string(fallback != nullptr ? fallback : "") : name;
}

// ---- Preset spin box -------------------------------------------------------------------------

Options_Gizmo* Options_ControlPresetSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_ControlPresetSpinBox();
}

Options_ControlPresetSpinBox::Options_ControlPresetSpinBox() : Options_VarSpinBox(0, false, kPresetSpinBoxKind)
{
    // Custom (0) is shown but the arrows stay within 1..4.
    Bind(gPlrFile.GAMEOPT_basic_controls, 0, 4, {}, false);
    mStepMin = 1;
}

void Options_ControlPresetSpinBox::UpdateLayout()
{
    Options_VarSpinBox::UpdateLayout();
    const std::string texts[] = {"Custom", "Keyboard", ControllerText(gHWInput.GetJoystickName(0), "Controller 1"),
                                 ControllerText(gHWInput.GetJoystickName(1), "Controller 2"),
                                 ControllerText(gHWInput.GetJoystickName(2), "Controller 3")};
    // The texts are made once and renamed afterwards: a controller may come or go.
    const bool first = GetValueCount() == 0;
    // Later layouts start at 1: "Custom" does not change, and index 0 is what the first pass hands
    // over when adding.
    for (int32_t i = first ? 0 : 1; i < static_cast<int32_t>(std::size(texts)); ++i)
        AddValueText(texts[i].c_str(), first ? 0 : i);
    if (!first)
        mLastValue = -1;
}

void Options_ControlPresetSpinBox::OnValueChanged()
{
    gPlrFile.ApplyControlPreset(gPlrFile.GAMEOPT_basic_controls.Get(), 0);
}

void Options_ControlPresetSpinBox::RefreshValue()
{
    const int32_t value = gPlrFile.GAMEOPT_basic_controls.Get();
    if (value == mLastValue)
        return;
    mLastValue = value;
    ShowValue();
}

// ---- Preset buttons --------------------------------------------------------------------------

Options_Gizmo* Options_ControlPresetButton::Create(int32_t kind)
{
    // Kinds run on from the first one: 673 gives preset 1 and 676 gives preset 4.
    return new (std::nothrow) Options_ControlPresetButton(kind - kFirstPresetButtonKind + 1);
}

void Options_ControlPresetButton::UpdateLayout()
{
    APP_Button_Multiline::UpdateLayout();
    const char* name = mPreset == 1 ? "KEYBOARD" : ProductNameOfPreset(mPreset);
    // The full product name is kept, not the shortened ControllerText, since a press uses it to
    // load a profile and to match whole names in the controller table.
    mName = name != nullptr ? name : "";
}

int32_t Options_ControlPresetButton::OnUpdate()
{
    MarkInForce(*this, mPreset);
    return 0;
}

void Options_ControlPresetButton::ApplyPreset(int32_t preset, const char* productName)
{
    const char* name = productName != nullptr ? productName : "";
    int32_t variant = 0;
    auto profile = std::make_unique<ForceFeedbackProfile>();
    // A loaded profile settles the force-feedback side, so no guess is made and the variant stays
    // 0. An empty name goes straight to the guess.
    if (name[0] != '\0' && profile->Load(name))
    {
        profile->ApplyTo(gPlrFile);
    }
    else
    {
        const ControllerGuess guess = ControllerNames::Get().Guess(name);
        variant = guess.variant;
        // The device type already set stays if the table says to keep it or if no type was found
        // (0).
        if (!guess.keepType && guess.deviceType != 0)
        {
            gPlrFile.FFB_device_type.Set(guess.deviceType);
            gPlrFile.ApplyFFBDefaults();
        }
    }
    // The preset must be in the player file before the input layer takes over its axis options and
    // bindings in the next two calls.
    gPlrFile.ApplyControlPreset(preset, variant);
    gHWInput.ApplyAxisSettings();
    gHWInput.LoadBindings();
    gPlrFile.ApplyAidRestrictions(true);
    gPlrFile.ApplyDifficultyAI(false);
}

int32_t Options_ControlPresetButton::OnClick()
{
    const int32_t result = APP_Button_Multiline::OnClick();
    // A nonzero result from the base class ends the press without applying the preset.
    if (result != 0)
        return result;
    ApplyPreset(mPreset, mName.c_str());
    return result;
}

// ---- Confirm buttons -------------------------------------------------------------------------

Options_Gizmo* Options_ControlPresetConfirmButton::Create(int32_t kind)
{
    // Kind 677 gives preset 1, and 679 gives preset 3.
    return new (std::nothrow) Options_ControlPresetConfirmButton(kind - kFirstConfirmButtonKind + 1);
}

void Options_ControlPresetConfirmButton::UpdateLayout()
{
    std::string text = "KEYBOARD";
    if (mPreset != 1)
    {
        std::string fallback = gDictionary.Translate("No Controller Detected");
        if (fallback.size() > kMaxFallback)
            fallback.resize(kMaxFallback);
        // The shortened name will do here, as this class uses it for the caption only.
        text = ControllerText(ProductNameOfPreset(mPreset), fallback.c_str());
    }
    SetCaption1(gDictionary.Translate(text.c_str()));
    APP_Button_Multiline::UpdateLayout();
}

int32_t Options_ControlPresetConfirmButton::OnUpdate()
{
    MarkInForce(*this, mPreset);
    return 0;
}

// ---- Monitor return --------------------------------------------------------------------------

Options_Gizmo* Options_MonitorReturnButton::Create(int32_t)
{
    return new (std::nothrow) Options_MonitorReturnButton();
}

int32_t Options_MonitorReturnButton::PreRelease()
{
    // Outside a running session 0 is returned, which lets the button's own actions run.
    if (gGameState.GetState() != GSTATE_DYN)
        return 0;
    const char* page = Options::MonitorPageName(gPlrFile.GAMEOPT_settings_type.Get(), gGameState.mSession,
                                                gNetComm.IsServer());
    // An empty page name skips just the page change; the input is still restarted.
    if (page[0] != '\0')
        GoToPage(page);
    gHWInput.RecreateDevices();
    if (gOptionsObjectPtr != nullptr)
        gOptionsObjectPtr->OnEnterMenus();
    // The page is switched here: the button's own actions do not run.
    return 1;
}

} // namespace qorv
