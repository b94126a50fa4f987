// Choosing the player's car. Every car button of the vehicle pages ends in ChoosePlayerVehicle,
// which writes the car into the player file and makes it the vehicle list's current vehicle.
// The buttons here name their car by caption 3: a make ("Make"), a model ("Model"), or a
// driver's name alone or followed directly by a model (the team button).
#pragma once

#include "app/ui/APP_Button_Multiline.h"

#include <cstdint>

namespace qorv
{

class Options_Gizmo;
class VehData;

// The player's car by "Vehicle File" (made current), null when the vehicle list has none.
const VehData* ChosenVehicleOfPlayer();

// "Vehicle File", "Profile Vehicle File" (unless keepProfileCar: a car kept through a class
// change is not the player's choice of car) and "Driver Name" from the record; "Reserved Vehicle
// File" too unless the game mode is the championship or the driving school (the player's own
// car survives those); then the record becomes the current vehicle. False, changing nothing,
// for a null record or one the list does not hold.
bool ChoosePlayerVehicle(const VehData* record, bool keepProfileCar = false);

// A "Vehicle File" that names no car of the vehicle list (a profile's default car that is not
// installed) becomes the filtered list's first car the player may choose, through
// ChoosePlayerVehicle; an installed car stays. False when the player is left without a car.
bool KeepInstalledPlayerVehicle();

// The player's car stays while the filtered list admits it and the player may choose it;
// otherwise the filtered list's first car the player may choose becomes the car, through
// ChoosePlayerVehicle with "Profile Vehicle File" kept (the rules took the car, not the player).
// False, the car left, when the list admits no car the player may choose.
bool KeepAdmittedPlayerVehicle();

// The team button's match: caption equals "Driver" or "Driver" directly followed by "Model",
// in any case. PlayerSelectable is the caller's question.
bool MatchesDriverOrTeam(const VehData& record, const char* caption);

// The make button ("APP_Button_Select_Make"): selected while the player's car is a selectable
// car of its make; a click on another make chooses that make's first selectable car in the
// filtered list's order, the current make keeps the car.
class Options_SelectMakeButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    void OnPageEnter() override;
    int32_t OnUpdate() override;
    int32_t PreRelease() override;
};

// The team button ("APP_Button_Select_Team"): enabled at page entry only when a selectable car
// of the filtered list matches, selected while the player's car matches, and a click chooses
// the first match of the filtered list.
class Options_SelectTeamButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    void OnPageEnter() override;
    int32_t OnUpdate() override;
    int32_t PreRelease() override;
};

} // namespace qorv
