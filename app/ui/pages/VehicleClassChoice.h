// Choosing the vehicle class: SelectVehicleClass makes one special class the only one allowed,
// rebuilds the filtered vehicle list from the class mask and, when the player's car is no
// longer admitted, takes the filter's first car. The class button and the page-by-class button
// of the menus lead to it.
#pragma once

#include "app/ui/APP_Button_Multiline.h"
#include "engine/util/String.h"

#include <cstdint>
#include <vector>

namespace qorv
{

class Options_Gizmo;

// Class n becomes the only special class allowed. The same filter as before changes nothing;
// otherwise the filter's first car is chosen and the database's "Game Filter" follows. A class
// that admits no vehicle is refused: the mask, the filter and the car stay. False when nothing
// changed.
bool SelectVehicleClass(int32_t n);

// The filtered vehicle list anew from the class mask in force.
void ApplyClassFilter();

// The class filter applied, then the player's car one of those classes: the car stays when they
// admit it, else their first car the player may choose is taken (KeepAdmittedPlayerVehicle). A
// joined network game takes its classes from the server, so the car is made one of them before
// its car page opens. False, the car left, when the classes admit no car the player may choose.
bool KeepCarOfAllowedClasses();

// "APP_BUTTON_SELECT_CLASS", caption 3 the class number: selected while its class is allowed; a
// click selects its class, then the menu file's actions run.
class Options_SelectClassButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    void OnPageEnter() override;
    int32_t OnUpdate() override;
    int32_t PreRelease() override;

private:
    int32_t ClassNumber() const;
};

// "APP_BUTTON_GOTO_PAGE_BY_CLASS", caption 3 page names separated by commas, one per class from
// 0 (empty pieces take no class number): a click goes to the page of the lowest allowed class
// and the menu file's actions do not run; without one they do.
class Options_GoToPageByClassButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    void OnPageEnter() override;
    int32_t PreRelease() override;

    std::vector<String> mPageNames;
};

} // namespace qorv
