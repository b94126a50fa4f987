/*
 * Sets the button's visibility from the network state at page entry.
 */
#include "app/ui/APP_Button_OnlineOnly.h"

#include "app/net/NetComm.h"

namespace qorv
{

void APP_Button_OnlineOnly::OnPageEnter()
{
    SetVisible(gNetComm.IsActive());
}

} // namespace qorv
