/*
 * A click leaves the game or the session: the back-to-main kind calls ReturnToMenus, while another
 * kind writes MENU_QUIT, which StartMenus acts on after the pages' update.
 */
#include "app/ui/pages/APP_Button_ExitGame.h"

#include "app/shell/Options.h"
#include "app/ui/StartMenus.h"
#include "app/ui/pages/AppGizmoFactory.h"

namespace qorv
{

int32_t APP_Button_ExitGame::ExitKind()
{
    return FindAppGizmoType("APP_Button_ExitGame");
}

int32_t APP_Button_ExitGame::BackToMainKind()
{
    return FindAppGizmoType("APP_Button_BackToMain");
}

int32_t APP_Button_ExitGame::PreRelease()
{
    if (mTypeIndex == BackToMainKind())
    {
        gOptions.ReturnToMenus();
        return -1;
    }
    gMenuFlowState = MENU_QUIT;
    return 0;
}

int32_t APP_Button_ExitGame::OnUpdate()
{
    // A disabled state lasts no longer than the next update.
    if (IsDisabled())
        SetDisabled(false);
    return 0;
}

} // namespace qorv
