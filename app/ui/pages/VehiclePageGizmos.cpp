/*
 * Buttons and a text that act on the player's chosen vehicle, and one button tied to the
 * dictionary's localisation. The page button and the make text look the vehicle up through
 * ChosenVehicleOfPlayer at the moment they need it. The last-car button works instead from a file
 * name copied in OnPageEnter, so page entry has to come before its click is handled.
 */
#include "app/ui/pages/VehiclePageGizmos.h"

#include "app/core/Dictionary.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/player/VehMan.h"
#include "app/ui/pages/VehicleChoice.h"
#include "framework/DialogAssert.h"

#include <new>
#include <string>

namespace qorv
{

Options_Gizmo* Options_GoToByMakeButton::Create(int32_t)
{
    return new (std::nothrow) Options_GoToByMakeButton();
}

int32_t Options_GoToByMakeButton::PreRelease()
{
    const VehData* vd = ChosenVehicleOfPlayer();
    if (vd == nullptr)
    {
        DIALOG_ASSERT(vd);
        return 0;
    }
    // The model is joined on without a separator, so a caption of "Car_" and a model "GT" ask for
    // the page "Car_GT".
    const std::string page = std::string(mCaption3.c_str()) + vd->mModel;
    return GoToPage(page.c_str());
}

Options_Gizmo* Options_LastSelectedCarButton::Create(int32_t)
{
    return new (std::nothrow) Options_LastSelectedCarButton();
}

void Options_LastSelectedCarButton::OnPageEnter()
{
    Options_Button::OnPageEnter();
    // Held as the gizmo's own string, because choosing another car on this page overwrites the
    // option.
    mRememberedVehicleFile = gPlrFile.DRIVER_vehicle_file.Get().c_str();
}

int32_t Options_LastSelectedCarButton::PreRelease()
{
    gPlrFile.DRIVER_vehicle_file.Set(mRememberedVehicleFile.c_str());
    // In a championship the reserved vehicle keeps its value and only the current one is put back.
    if (gPlrFile.GAMEOPT_settings_type.Get() != SETTING_CHAMPIONSHIP)
        gPlrFile.DRIVER_reserved_vehicle_file.Set(mRememberedVehicleFile.c_str());
    return 0;
}

Options_Gizmo* Options_ManufacturerText::Create(int32_t)
{
    return new (std::nothrow) Options_ManufacturerText();
}

void Options_ManufacturerText::Update()
{
    const VehData* vd = ChosenVehicleOfPlayer();
    if (vd != nullptr)
        SetCaptionIfChanged(vd->mMake);
}

Options_Gizmo* Options_LocaleOnlyButton::Create(int32_t)
{
    return new (std::nothrow) Options_LocaleOnlyButton();
}

void Options_LocaleOnlyButton::HideOutsideLocale()
{
    // In the right localisation nothing is touched, so the visibility and disabled state set
    // elsewhere stay in force.
    if (gDictionary.IsLocale(kAmericanLocale))
        return;
    SetDisabled(true);
    SetVisible(false);
}

void Options_LocaleOnlyButton::UpdateLayout()
{
    Options_Button::UpdateLayout();
    // Runs after the base class, here and in Update, so that hiding has the last word over
    // whatever the base did.
    HideOutsideLocale();
}

void Options_LocaleOnlyButton::Update()
{
    Options_Button::Update();
    HideOutsideLocale();
}

} // namespace qorv
