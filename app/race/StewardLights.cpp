// The steward's lights in the track scene: the start lights and the pit-entry and pit-exit
// lights.
#include "app/race/Steward.h"

#include "app/player/PlayerFile.h"
#include "app/replay/ReplayMan.h"

namespace qorv
{

void Steward::FindLights(zelkScene* scene)
{
    mStartLights.Find(scene, "STLITE", "STGLOW");
    mPitEnterLightPair.Find(scene, "PTLIT02", "PTGLOW02");
    mPitExitLightPair.Find(scene, "PTLIT01", "PTGLOW01");
}

void Steward::SetStartLights(int32_t state)
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    // Time trial, driver duel and driving school start without lights.
    if (mode == SETTING_TIMETRIAL || mode == SETTING_DRIVERDUEL || mode == SETTING_DRIVINGSCHOOL)
        state = kStartLightsOut;
    else if (gReplayMan.GetMode() == kReplayPlayback)
        state = 0;
    mStartLights.Set(state);
}

void Steward::SetPitExitLight(int32_t state)
{
    mPitExitLightPair.Set(state);
}

} // namespace qorv
