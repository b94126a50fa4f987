/*
 * Replaces vehicle files and a track that the loaded lists do not know with entries they do.
 */
#include "app/ui/pages/SessionChecks.h"

#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/VehMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "framework/DialogAssert.h"

namespace qorv
{

void EnsureValidVehicles()
{
    // Vehicle 0 is the replacement below, so the list must hold at least one.
    if (gVehMan.NumVehicles() <= 0)
    {
        DIALOG_ASSERT(!"EnsureValidVehicles(): No valid vehicles in the vehicle manager");
        return;
    }
    for (int32_t k = 0; k < gNumVehicles; ++k)
    {
        Slot* slot = gDynMan.PSlot(k);
        if (slot != nullptr && gVehMan.FindIndex(slot->mVehicleFile) < 0)
            slot->SetVehicleData(0);
    }
}

void EnsureValidScene()
{
    // A negative index means the scene list has no match for the profile's track.
    if (gSceneList.FindIndexByFile(gPlrFile.SCENE_file.Get().c_str()) < 0)
        gSceneList.StoreCurrentInPlayerFile(&gPlrFile);
}

} // namespace qorv
