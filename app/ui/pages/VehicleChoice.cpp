/*
 * Turns a click on a car button, or a car that is missing or no longer admitted, into one choice
 * of vehicle. The buttons look for a record that fits caption 3 and hand it to
 * ChoosePlayerVehicle, which writes the player file and then selects the car in gVehMan. At each
 * update they read the stored car back from the player file to decide whether they are selected.
 * The make and team buttons and the two Keep functions search the filtered list, while the car
 * button searches the whole vehicle list.
 */
#include "app/ui/pages/VehicleChoice.h"

#include "app/player/FilteredVehicleList.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/player/VehMan.h"
#include "app/ui/pages/APP_Button_Select_Car.h"
#include "framework/DialogAssert.h"
#include "framework/DataReport.h"
#include "platform/DataPath.h"

#include <new>
#include <string>

namespace qorv
{

namespace
{

// In these two modes the reserved vehicle stays as it was, so the player's own car can still be
// told from the one driven there.
bool ChoiceKeepsReservedVehicle()
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    return mode == SETTING_CHAMPIONSHIP || mode == SETTING_DRIVINGSCHOOL;
}

// The first record of the filtered list, in its order, for which match holds; null when none.
template <class Match> const VehData* FirstFilteredChoice(Match match)
{
    // The first match wins, so the order of the filtered list decides which of several fitting
    // cars is taken. An empty list gives null, which ChoosePlayerVehicle accepts as no choice.
    for (int32_t position = 0; position < gFilteredVehList.Count(); ++position)
    {
        const VehData* vd = gFilteredVehList.GetVehicle(position);
        if (vd == nullptr)
        {
            DIALOG_ASSERT(vd);
            return nullptr;
        }
        if (match(*vd))
            return vd;
    }
    return nullptr;
}

// The vehicle list's current vehicle; without one (no car installed) that is said once.
const VehData* CurrentVehicleOrReport()
{
    const VehData* vd = gVehMan.GetCurrentVehicle();
    if (vd == nullptr)
        SayDataErrorOnce("No car is installed to choose (\"vd\")");
    return vd;
}

bool HasChoiceCaption(const Options_Gizmo& button)
{
    return button.GetCaption(3).c_str()[0] != '\0';
}

// At page entry: a button without the caption that names its choice is the menu file's fault,
// said once naming where the file defines it; the button then chooses nothing.
void ReportMissingChoiceCaption(const Options_Gizmo& button)
{
    if (HasChoiceCaption(button))
        return;
    // The place of definition is added just when it is known, so the message has no empty
    // brackets.
    const std::string definedAt = button.DefinedAt();
    const std::string where = definedAt.empty() ? std::string() : " (menu file " + definedAt + ")";
    SayDataErrorOnce("The car choice button \"" + std::string(button.GetName()) + "\"" + where +
                     " has no caption 3 to name its choice (\"strlen(mCaption3.GetString()) != 0\")");
}

// A choice button's state: the player's car and the button's caption; without either the
// button shows no choice. A car the profile names that is not installed is said once.
bool FoundChoice(const Options_Gizmo& button, const VehData* vd)
{
    if (vd == nullptr)
        SayDataErrorOnce("The profile's car \"" + std::string(gPlrFile.DRIVER_vehicle_file.Get().c_str()) +
                         "\" is not installed: no car choice shows it (\"vd && strlen(mCaption3.GetString()) != 0\")");
    // A true result guarantees that vd is not null; the OnUpdate methods rely on this when they
    // read the record after testing the result.
    return vd != nullptr && HasChoiceCaption(button);
}

} // namespace

const VehData* ChosenVehicleOfPlayer()
{
    return gVehMan.FindVehicle(gPlrFile.DRIVER_vehicle_file.Get().c_str());
}

// An installed car is kept even if the player could not select it; that is the difference from
// KeepAdmittedPlayerVehicle.
bool KeepInstalledPlayerVehicle()
{
    if (ChosenVehicleOfPlayer() != nullptr)
        return true;
    return ChoosePlayerVehicle(FirstFilteredChoice([](const VehData& vd) { return vd.mPlayerSelectable != 0; }));
}

bool KeepAdmittedPlayerVehicle()
{
    const VehData* current = ChosenVehicleOfPlayer();
    // Three conditions keep the car: it is installed, selectable and in the filtered list.
    // Contains is given the car's index in gVehMan, hence the lookup by file path.
    if (current != nullptr && current->mPlayerSelectable &&
        gFilteredVehList.Contains(gVehMan.FindIndex(current->mFilePath.c_str())))
        return true;
    // Passing true leaves the profile's car alone, so the player's own choice survives a
    // replacement made by the filter.
    return ChoosePlayerVehicle(FirstFilteredChoice([](const VehData& vd) { return vd.mPlayerSelectable != 0; }),
                               true);
}

// Both checks come before the first write, so a failed call leaves the player file and the current
// vehicle untouched.
bool ChoosePlayerVehicle(const VehData* record, bool keepProfileCar)
{
    if (record == nullptr)
        return false;
    const int32_t index = gVehMan.FindIndex(record->mFilePath.c_str());
    if (index < 0)
        return false;
    const char* file = record->mFilePath.c_str();
    gPlrFile.DRIVER_vehicle_file.Set(file);
    if (!keepProfileCar)
        gPlrFile.DRIVER_profile_vehicle_file.Set(file);
    gPlrFile.DRIVER_name.Set(record->mDrivers[0]);
    if (!ChoiceKeepsReservedVehicle())
        gPlrFile.DRIVER_reserved_vehicle_file.Set(file);
    // Last step: brings the list's current vehicle in line with the player file, as the make and
    // car buttons compare a click with that vehicle.
    gVehMan.SelectByName(file);
    return true;
}

bool MatchesDriverOrTeam(const VehData& record, const char* caption)
{
    if (platform::EqualsNoCase(caption, record.mDrivers[0]))
        return true;
    // The two parts are joined without a space: driver "Red Team" with model "GT2" matches "Red
    // Team" and "Red TeamGT2", but not "Red Team GT2". Just the first driver of the record counts.
    const std::string joined = std::string(record.mDrivers[0]) + record.mModel;
    return platform::EqualsNoCase(caption, joined.c_str());
}

// The make button.

Options_Gizmo* Options_SelectMakeButton::Create(int32_t)
{
    return new (std::nothrow) Options_SelectMakeButton();
}

void Options_SelectMakeButton::OnPageEnter()
{
    APP_Button_Multiline::OnPageEnter();
    ReportMissingChoiceCaption(*this);
}

int32_t Options_SelectMakeButton::OnUpdate()
{
    const VehData* vd = ChosenVehicleOfPlayer();
    const bool found = FoundChoice(*this, vd);
    // The test of found has to stand first, since it guards the reads of vd.
    ApplySelection(found && vd->mPlayerSelectable && platform::EqualsNoCase(vd->mMake, mCaption3.c_str()));
    return 0;
}

// A click on the make already driven returns early; otherwise the search would replace the car
// with the first one of that make. If no car fits, the search gives null and the present car
// stays.
int32_t Options_SelectMakeButton::PreRelease()
{
    const VehData* current = CurrentVehicleOrReport();
    if (current == nullptr)
        return 0;
    const char* make = mCaption3.c_str();
    if (platform::EqualsNoCase(current->mMake, make))
        return 0;
    ChoosePlayerVehicle(FirstFilteredChoice(
        [make](const VehData& vd) { return vd.mPlayerSelectable && platform::EqualsNoCase(vd.mMake, make); }));
    return 0;
}

// The team button.

Options_Gizmo* Options_SelectTeamButton::Create(int32_t)
{
    return new (std::nothrow) Options_SelectTeamButton();
}

// The match is tested at page entry, against the filtered list as it is then; OnUpdate does not
// look at it again.
void Options_SelectTeamButton::OnPageEnter()
{
    APP_Button_Multiline::OnPageEnter();
    ReportMissingChoiceCaption(*this);
    const char* caption = mCaption3.c_str();
    const VehData* match = FirstFilteredChoice(
        [caption](const VehData& vd) { return vd.mPlayerSelectable && MatchesDriverOrTeam(vd, caption); });
    SetDisabled(match == nullptr);
}

int32_t Options_SelectTeamButton::OnUpdate()
{
    const VehData* vd = ChosenVehicleOfPlayer();
    const bool found = FoundChoice(*this, vd);
    ApplySelection(found && MatchesDriverOrTeam(*vd, mCaption3.c_str()));
    return 0;
}

// Unlike the make button, this does not test the present car first: if the third car of a team is
// driven, a click goes to the first match.
int32_t Options_SelectTeamButton::PreRelease()
{
    const char* caption = mCaption3.c_str();
    ChoosePlayerVehicle(FirstFilteredChoice(
        [caption](const VehData& vd) { return vd.mPlayerSelectable && MatchesDriverOrTeam(vd, caption); }));
    return 0;
}

// The car button.

void APP_Button_Select_Car::OnPageEnter()
{
    APP_Button_Multiline::OnPageEnter();
    ReportMissingChoiceCaption(*this);
}

int32_t APP_Button_Select_Car::OnUpdate()
{
    const VehData* vd = ChosenVehicleOfPlayer();
    const bool found = FoundChoice(*this, vd);
    ApplySelection(found && platform::EqualsNoCase(vd->mModel, mCaption3.c_str()));
    return 0;
}

int32_t APP_Button_Select_Car::PreRelease()
{
    const VehData* current = CurrentVehicleOrReport();
    if (current == nullptr)
        return 0;
    const char* model = mCaption3.c_str();
    if (platform::EqualsNoCase(current->mModel, model))
        return 0;
    // Goes through gVehMan and not the filtered list, so a car outside the present filter can be
    // chosen too; the first selectable one of the model wins.
    for (int32_t i = 0; i < gVehMan.NumVehicles(); ++i)
    {
        const VehData* vd = gVehMan.GetVehicle(i);
        if (vd != nullptr && vd->mPlayerSelectable && platform::EqualsNoCase(vd->mModel, model))
        {
            ChoosePlayerVehicle(vd);
            break;
        }
    }
    return 0;
}

} // namespace qorv
