// A replay file put in place for its playback: its cars into the slots, its scene and its
// session; and whether a file can be played at all.
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/SettingsMode.h"
#include "app/replay/ReplayFile.h"
#include "app/shell/Game.h"
#include "app/shell/Options.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/util/SmartFile.h"
#include "engine/util/StringUtil.h"

namespace qorv
{

namespace
{

// A file of no time is a damaged one: it is not played.
bool HoldsTime(const ReplayFileImpl& f)
{
    return f.mETWindowEnd > f.mETWindowStart;
}

} // namespace

std::string ReplayPlaybackFault(const char* path)
{
    SmartFile file;
    if (path == nullptr || !file.ReadOpen(path, SFMODE_BINARY))
        return "it cannot be opened";
    ReplayFileImpl checker;
    if (!checker.ReadHeader(file))
        return checker.GetReadFault();
    if (!HoldsTime(checker))
        return "it holds no recorded time";
    for (int32_t id = 0; id < kMaxRaceVehicles; ++id)
        if (checker.GetParticipantForET(id, checker.mETWindowStart, true) != nullptr)
            return std::string();
    return "it holds no car";
}

bool ReplayFile::SetPlayerfile()
{
    ReplayFileImpl& f = *mImpl;
    if (!HoldsTime(f))
        return false;
    int32_t raceCars = 0;
    for (int32_t id = 0; id < kSlotCount; ++id)
    {
        const Participant* p = f.GetParticipantForET(id, f.mETWindowStart, true);
        if (p == nullptr)
        {
            Slot::TakeCarOut(id);
            continue;
        }
        Slot& slot = gSlots[id];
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
