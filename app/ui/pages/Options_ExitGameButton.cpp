/*
 * Leaves the game or the session from one button class, told apart by comparing the type index
 * with the factory's. Returning to the menus gives -1, while quitting sets the menu flow state and
 * gives 0.
 */
#include "app/ui/pages/Options_ExitGameButton.h"

#include "app/shell/Options.h"
#include "app/ui/StartMenus.h"
#include "app/ui/pages/AppGizmoFactory.h"

namespace qorv
{

int32_t Options_ExitGameButton::ExitKind()
{
    return FindAppGizmoType("APP_Button_ExitGame");
}

int32_t Options_ExitGameButton::BackToMainKind()
{
    return FindAppGizmoType("APP_Button_BackToMain");
}

int32_t Options_ExitGameButton::PreRelease()
{
    if (mTypeIndex == BackToMainKind())
    {
        gOptions.ReturnToMenus();
        return -1;
    }
    gMenuFlowState = MENU_QUIT;
    return 0;
}

int32_t Options_ExitGameButton::OnUpdate()
{
    if (IsDisabled())
        SetDisabled(false);
    return 0;
}

} // namespace qorv
