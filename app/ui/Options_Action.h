// One command a menu file attaches to a gizmo's CLICK, RELEASE, FOCUS or LOSTFOCUS list: go to
// a page, back to the last page, drop the popups, quit, or press another gizmo.
#pragma once

#include "engine/util/String.h"

#include <cstdint>

namespace qorv
{

class Options_Gizmo;

enum OptionsActionType : int32_t
{
    ACTION_NONE = 0,
    ACTION_DO_PAGE = 1,
    ACTION_DO_LAYER = 2,
    ACTION_DROP_POPUPS = 4,
    ACTION_EXIT_GAME = 5,
    ACTION_SIMULATECLICK = 6,
    ACTION_DO_LAST_PAGE = 7,
};

class Options_Action
{
public:
    Options_Action() = default;
    Options_Action(int32_t type, const char* target, const char* gizmo) : mType(type), mTargetName(target), mGizmoName(gizmo)
    {
    }
    Options_Action(const Options_Action&) = delete;
    Options_Action& operator=(const Options_Action&) = delete;

    // Runs the command for the gizmo that holds it, through the gizmo's manager; the run flag
    // reaches only DO_PAGE's page switch. A type the menus do not use is logged and skipped.
    void Run(Options_Gizmo* gizmo, int32_t runFlag);

    int32_t mType = ACTION_NONE;
    // The page of DO_PAGE, the layer of DO_LAYER.
    String mTargetName;
    // The gizmo SIMULATECLICK presses.
    String mGizmoName;
    Options_Action* mNext = nullptr;
};

} // namespace qorv
