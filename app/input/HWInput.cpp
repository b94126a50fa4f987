#include "app/input/HWInput.h"

#include "app/core/Trace.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

namespace qorv
{

HWInput gHWInput;
GAME_GLOBAL(gHWInput);

int32_t HWInput::Enter()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered HWInput::Enter()");
    return 0;
}

void HWInput::Setup()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered HWInput::Setup()");
}

void HWInput::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered HWInput::Init()");
}

void HWInput::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered HWInput::Restart()");
    // As the keyboard is reset, the driving controls read released until the devices (or a
    // script) set them again, so a restarted session does not start from the last one's
    // inputs.
    mDriving = DrivingControls{};
}

void HWInput::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered HWInput::Post()");
}

void HWInput::Exit()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered HWInput::Exit()");
}

void HWInput::Update()
{
}

void HWInput::GetDrivingControls(float, DrivingControls& out) const
{
    out = mDriving;
}

bool HWInput::GetKeyState(int32_t key, uint32_t mask) const
{
    DIALOG_ASSERT((key >= 0) && (key < (256)));
    if (key < 0 || key >= 256 || (mask & mEnabledKeyMask) == 0)
        return false;
    return (mKeyState[key] & kKeyFired) != 0;
}

} // namespace qorv
