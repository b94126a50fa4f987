// The other gizmos of the vehicle pages: the page-by-model button, the button that brings back
// the car of the page's entry, the make text and the button of one localisation.
#pragma once

#include "app/ui/APP_Button_Multiline.h"
#include "app/ui/Options_Button.h"
#include "app/ui/Options_Text.h"
#include "engine/util/String.h"

#include <cstdint>

namespace qorv
{

class Options_Gizmo;

// "APP_BUTTON_GOTO_BY_MAKE": goes to the page named caption 3 followed directly by the
// player's car's "Model" (the menu files hold one page per model under a common prefix).
class Options_GoToByMakeButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    int32_t PreRelease() override;
};

// "App_ButtonLastSelectedCar": remembers "Vehicle File" at page entry; a click puts it back,
// and into "Reserved Vehicle File" too outside the championship, then the menu file's actions
// run (they usually leave the page).
class Options_LastSelectedCarButton : public Options_Button
{
public:
    static Options_Gizmo* Create(int32_t);
    void OnPageEnter() override;
    int32_t PreRelease() override;

    String mRememberedVehicleFile;
};

// "APP_TextValue_Manufacturer": the player's car's "Make", left aligned.
class Options_ManufacturerText : public Options_Text
{
public:
    Options_ManufacturerText() : Options_Text(1, -1) {}
    static Options_Gizmo* Create(int32_t);
    void Update() override;
};

// "APP_Button_LocaleOnly": shown and usable only when the dictionary's localisation is
// "American"; under any other the menu file's button is hidden and disabled.
class Options_LocaleOnlyButton : public Options_Button
{
public:
    Options_LocaleOnlyButton() : Options_Button(0) {}
    static Options_Gizmo* Create(int32_t);
    void UpdateLayout() override;
    void Update() override;

private:
    void HideOutsideLocale();
};

} // namespace qorv
