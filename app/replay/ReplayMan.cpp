#include "app/replay/ReplayMan.h"

#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "framework/GameGlobal.h"

namespace qorv
{

ReplayMan gReplayMan;
GAME_GLOBAL(gReplayMan);

void ReplayMan::ClearMode()
{
    mMode = 0;
}

bool ReplayMan::IsSchoolView() const
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    return mode == SETTING_DRIVINGSCHOOL || (mode == SETTING_REPLAY_PLAYBACK && mSchoolReplay != 0);
}

void ReplayMan::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered ReplayMan::Init()");
}

void ReplayMan::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered ReplayMan::Post()");
}

void ReplayMan::Exit()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered ReplayMan::Exit()");
}

void ReplayMan::UpdatePlayback()
{
}

void ReplayMan::RecordEvents(EventQueue&)
{
}

void ReplayMan::UpdateRecording()
{
}

void ReplayMan::RestartRecording()
{
}

} // namespace qorv
