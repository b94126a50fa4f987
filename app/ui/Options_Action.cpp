/*
 * Carries out one menu command for the gizmo that holds it. The type selects a call on the gizmo's
 * manager or, for quitting, a write to the menu flow state, and the page, popup and press commands
 * do nothing without a manager. A simulated press can run the pressed gizmo's own actions and so
 * come back into this code, which is why the presses under way sit in one list shared by all
 * calls.
 */
#include "app/ui/Options_Action.h"

#include "app/ui/OptionsReport.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Gizmo.h"
#include "app/ui/StartMenus.h"

#include <algorithm>
#include <vector>

namespace qorv
{

namespace
{

// The gizmos a SIMULATECLICK is pressing now: a press of one of them from its own actions,
// directly or through others, is ignored instead of pressing it again without end.
std::vector<const Options_Gizmo*>& PressesRunning()
{
    static std::vector<const Options_Gizmo*> sRunning;
    return sRunning;
}

void SimulateClick(OptionsScreens& manager, const char* name)
{
    Options_Gizmo* target = manager.FindGizmo(name);
    std::vector<const Options_Gizmo*>& running = PressesRunning();
    if (target == nullptr || std::find(running.begin(), running.end(), target) != running.end())
        return;
    // The target stays listed through both its click and its release, so if A presses B and B
    // presses A, the second press of A is dropped.
    running.push_back(target);
    target->OnClick();
    manager.SetFocusGizmo(target);
    target->OnRelease();
    // Nested presses have removed their own entries by now.
    running.erase(std::find(running.begin(), running.end(), target));
}

} // namespace

void Options_Action::Run(Options_Gizmo* gizmo, int32_t runFlag)
{
    OptionsScreens* manager = gizmo != nullptr ? gizmo->mParentOptionsScreens : nullptr;
    switch (mType)
    {
    case ACTION_NONE:
        return;
    case ACTION_DO_PAGE:
        if (manager != nullptr)
            manager->GoToPageByName(mTargetName.c_str(), runFlag);
        return;
    case ACTION_DO_LAYER:
        OPTIONS_REPORT("Menu action DO_LAYER %s is not in use: nothing done", mTargetName.c_str());
        return;
    case ACTION_DROP_POPUPS:
        if (manager != nullptr)
            manager->DropPopups();
        return;
    case ACTION_EXIT_GAME:
        gMenuFlowState = MENU_QUIT;
        return;
    case ACTION_SIMULATECLICK:
        if (manager != nullptr)
            SimulateClick(*manager, mGizmoName.c_str());
        return;
    case ACTION_DO_LAST_PAGE:
        if (manager != nullptr)
            manager->GoToLastPage();
        return;
    default:
        OPTIONS_REPORT("Cannot resolve unknown action type %d", mType);
        return;
    }
}

} // namespace qorv
