// The other gizmos of the vehicle pages: the page-by-model button, the button that brings back
// the car of the page's entry, the driver step buttons, and the make text.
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

// "App_Button_NextDriver" (728) and "App_Button_PrevDriver" (729). They would step the car
// list, whose kind makes nothing, so a press is only the menu file's own actions.
class Options_DriverStepButton : public Options_Button
{
public:
    static constexpr int32_t kMakeListUnique = 68;
    static constexpr int32_t kCarListUnique = 69;
    static constexpr int32_t kShowroomMaskUnique = 66;

    explicit Options_DriverStepButton(int32_t typeIndex) : mTypeIndex(typeIndex) {}
    static Options_Gizmo* Create(int32_t typeIndex);
    void UpdateLayout() override;

    int32_t mTypeIndex;
    Options_Gizmo* mCarList = nullptr;
    Options_Gizmo* mMakeList = nullptr;
    Options_Gizmo* mShowroomMask = nullptr;
};

// "APP_TextValue_Manufacturer": the player's car's "Make", left aligned.
class Options_ManufacturerText : public Options_Text
{
public:
    Options_ManufacturerText() : Options_Text(1, -1) {}
    static Options_Gizmo* Create(int32_t);
    void Update() override;
};

} // namespace qorv
