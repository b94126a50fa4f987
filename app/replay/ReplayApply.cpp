// A replay file put in place for its playback: its cars into the slots, its scene and its
// session.
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/SettingsMode.h"
#include "app/replay/ReplayFile.h"
#include "app/shell/Game.h"
#include "app/shell/Options.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/util/StringUtil.h"

namespace qorv
{

bool ReplayFile::SetPlayerfile()
{
    ReplayFileImpl& f = *mImpl;
    // A file of no time is a damaged one: it is not played.
    if (!(f.mETWindowEnd > f.mETWindowStart))
        return false;
    int32_t raceCars = 0;
    for (int32_t id = 0; id < kSlotCount; ++id)
    {
        Slot& slot = gSlots[id];
        const Participant* p = f.GetParticipantForET(id, f.mETWindowStart, true);
        if (p == nullptr)
        {
            slot.mVehicle.SetControl(CONTROL_NONE, false);
            continue;
        }
        slot.mVehicle.SetControl(CONTROL_PLAYBACK, false);
        slot.SetVehicleFile(p->mVehicleFile);
        CopyOut(slot.mSetupFile, sizeof slot.mSetupFile, p->mSecondFile);
        slot.SetDriverName(0, p->mDriverNames[0], true);
        slot.SetDriverName(1, p->mDriverNames[1], true);
        if (id < kMaxRaceVehicles)
            ++raceCars;
    }
    if (raceCars == 0)
    {
        gOptions.ReturnToMenus();
        return false;
    }
    // The session's cars are the filled race slots; the auxiliary slot is never one of them.
    gDynMan.SetNumVehicles(raceCars);
    gDynMan.mSlotDataReady = true;
    gPlrFile.GAMEOPT_opponents[SETTING_CURRENT].Set(raceCars - 1);
    gPlrFile.GAMEOPT_opponents[SETTING_REPLAY_PLAYBACK].Set(raceCars - 1);
    gPlrFile.RACECOND_start_mode.Set(1);
    gSceneList.SelectByFile(f.mScenefile.c_str());
    gSceneList.StoreCurrentInPlayerFile(nullptr);
    gGame.SetSession(f.mGameSession);
    return true;
}

} // namespace qorv
