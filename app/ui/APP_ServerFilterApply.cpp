#include "app/ui/APP_ServerFilterApply.h"

#include "app/lobby/LobbyQuery.h"
#include "app/lobby/ServerFilter.h"
#include "app/ui/APP_ServerFilter.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_SelectBox.h"

namespace qorv
{

namespace
{

// One filter gizmo's criterion: its mask bit (the kind modulo 32; kinds without a bit in the
// 16-bit mask set none), and for a value its field.
void ApplyCriterion(ServerFilter& filter, int32_t kind, int32_t value)
{
    const int32_t bit = kind & 31;
    filter.SetMaskBit(bit, value != 0);
    if (value == 0)
        return;
    switch (kind)
    {
    case SERVER_FILTER_CLASS:
    case SERVER_FILTER_DIFFICULTY:
    case SERVER_FILTER_NUMBER_B:
        filter.SetValue(kind, value - 1);
        break;
    case SERVER_FILTER_SESSION:
    case SERVER_FILTER_NUMBER_A:
    case SERVER_FILTER_NUMBER_C:
        filter.SetValue(kind, value);
        break;
    case SERVER_FILTER_FLAG_A:
    case SERVER_FILTER_FLAG_B:
        filter.SetFlag(kind, value != 1 ? 1 : 0);
        break;
    default:
        break;
    }
}

} // namespace

void ApplyServerFilter(OptionsScreens* menus)
{
    for (const APP_ServerFilter* gizmo : gServerFilterGizmos)
        ApplyCriterion(gServerFilter, gizmo->mFilterKind, gizmo->mFilterValue);
    // The name is copied bounded: the input may have filled the buffer without its end.
    const bool named = gServerNameFilter[0] != '\0';
    if (named)
        gServerFilter.SetName(gServerNameFilter);
    gServerFilter.SetMaskBit(SERVER_FILTER_NAME, named);
    if (menus != nullptr)
    {
        if (auto* list = dynamic_cast<Options_SelectBox*>(menus->GetUniqueGizmo(kServerListGizmo)))
            list->RemoveAllItems();
    }
    gLobbyQuery.SetFilter(gServerFilter);
    gLobbyQuery.RequestServers();
}

int32_t APP_ServerFilterApply::PreRelease()
{
    ApplyServerFilter(mParentOptionsScreens);
    return 0;
}

int32_t APP_ServerFilterReset::PreRelease()
{
    for (APP_ServerFilter* gizmo : gServerFilterGizmos)
        gizmo->mFilterValue = 0;
    gServerNameFilter[0] = '\0';
    return 0;
}

} // namespace qorv
