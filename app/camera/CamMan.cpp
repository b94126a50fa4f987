#include "app/camera/CamMan.h"

#include "app/camera/ScreenFade.h"
#include "app/core/Trace.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "framework/GameGlobal.h"

namespace qorv
{

CamMan gCamMan;
GAME_GLOBAL(gCamMan);

void CamMan::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered CamMan::Init()");
    SelectPreferredCamera();
}

void CamMan::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered CamMan::Restart()");
    gScreenFade.Reset();
}

void CamMan::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered CamMan::Post()");
    gScreenFade.Reset();
}

void CamMan::Update()
{
}

int32_t CamMan::SelectCamera(int32_t type, int32_t)
{
    if (type < VCAM_NOSECAM || type > VCAM_STATIC || type == VCAM_TRACKING + 1)
        return 1;
    if (type <= VCAM_ONBOARD)
        mOnboardMode = type;
    else if (type >= VCAM_2SEATER && type <= VCAM_RIGHT_OF_PITS)
        mOnboardMode = type - 2;
    mActiveType = type;
    return 0;
}

void CamMan::SelectPreferredCamera()
{
    if (gNetComm.IsDedicated())
        return;
    switch (gPlrFile.GRAPHIC_starting_view.Get())
    {
    case 1:
        SelectCamera(VCAM_COCKPIT, 0);
        break;
    case 2:
        SelectCamera(VCAM_NOSECAM, 0);
        break;
    case 3:
        SelectCamera(VCAM_SWINGMAN, 0);
        break;
    case 4:
        SelectCamera(VCAM_TRACKING, 0);
        break;
    default:
        SelectCamera(VCAM_TVCOCKPIT, 0);
        break;
    }
}

int32_t CamMan::GetViewedCarViewMode() const
{
    const bool tvShadows = gPlrFile.GRAPHIC_shadows_in_tv_cockpit.Get() != 0;
    const int32_t type = mActiveType == VCAM_NOSECAM ? mOnboardMode : mActiveType;
    if (mActiveType == VCAM_NOSECAM && type == VCAM_NOSECAM)
        return 3;
    switch (type)
    {
    case VCAM_COCKPIT:
        return 1;
    case VCAM_TVCOCKPIT:
        return tvShadows ? 0 : 1;
    default:
        return 0;
    }
}

} // namespace qorv
