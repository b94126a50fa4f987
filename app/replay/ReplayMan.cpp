#include "app/replay/ReplayMan.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/replay/ReplaySlotTable.h"
#include "app/slots/EventQueue.h"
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

namespace
{

// The frame is recorded: a recording runs, no instant replay plays, and the driving school
// does not show its menus over the session.
bool RecordsThisFrame(int32_t mode, const ReplayFile& file)
{
    return mode == 1 && !file.IsInstantReplay() &&
           !(gPlrFile.GAMEOPT_settings_type.Get() == SETTING_DRIVINGSCHOOL && gGameState.IsMenuMode());
}

} // namespace

void ReplayMan::RecordNetworkEvents()
{
    if (RecordsThisFrame(mMode, mFile))
        mFile.Impl().RecordFrame(&gIncomingQueue, nullptr, static_cast<float>(gSimClock.mTime), false);
}

void ReplayMan::UpdateRecording()
{
    // The instant replay on its control, and the effects of a playback, come with the replay
    // controls.
    if (RecordsThisFrame(mMode, mFile) && gGameState.mPaused == 0)
        mFile.Impl().RecordFrame(&gMainQueue, &GameSlotTable(), static_cast<float>(gSimClock.mTime), false);
}

void ReplayMan::RestartRecording()
{
}

} // namespace qorv
