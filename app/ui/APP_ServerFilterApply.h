// The buttons of the online server filter page: "apply" ("APP_ServerFilterApply") turns the
// page's filters into the lobby's server query and asks for a new server list, "reset"
// ("APP_ServerFilterReset") sets every filter back to "any". Both let the menu file's RELEASE
// actions run afterwards.
#pragma once

#include "app/ui/APP_Button_Multiline.h"

#include <cstdint>

namespace qorv
{

class OptionsScreens;

// The unique gizmo of the online page that lists the servers.
inline constexpr int32_t kServerListGizmo = 37;

// Every filter gizmo's criterion into gServerFilter (within its caps), the name filter as its
// name (bit 8 set only for a name), the menus' server list emptied, and the record handed to
// the lobby query, which asks for the servers.
void ApplyServerFilter(OptionsScreens* menus);

class APP_ServerFilterApply : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create() { return new APP_ServerFilterApply(); }
    int32_t PreRelease() override;
};

class APP_ServerFilterReset : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create() { return new APP_ServerFilterReset(); }
    // Every filter's value 0 and the name filter emptied.
    int32_t PreRelease() override;
};

} // namespace qorv
