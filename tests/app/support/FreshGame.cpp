// Every app test starts from the game's globals as the program starts them, as it would in a
// process of its own: before each test, each of these is destroyed and built again in place.
// Tests still set up and put back what they change; this keeps one test's leftovers (a car's
// score, a loaded track, a profile option) out of the next when the suites share a process.
#include "app/camera/CamMan.h"
#include "app/core/SimClock.h"
#include "app/dynamics/HDVehicle.h"
#include "app/effects/Weather.h"
#include "app/hud/MessageCenter.h"
#include "app/net/NetComm.h"
#include "app/player/FilteredVehicleList.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/VehMan.h"
#include "app/player/VehicleClasses.h"
#include "app/race/PitOccupancy.h"
#include "app/race/SafetyCar.h"
#include "app/race/SectorFlagMap.h"
#include "app/race/Steward.h"
#include "app/replay/ReplayMan.h"
#include "app/replay/TimeTrial.h"
#include "app/shell/DrivingSchool.h"
#include "app/shell/Game.h"
#include "app/shell/Options.h"
#include "app/shell/StateMan.h"
#include "app/slots/CollisionMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/HTree.h"
#include "app/track/SearchGrid.h"
#include "app/ui/StartMenus.h"
#include "app/vehicle/CollisionContact.h"
#include "app/vehicle/GarageAutoLoad.h"
#include "app/vehicle/GarageFileManager.h"
#include "app/vehicle/TireManager.h"
#include "app/vehicle/VehicleLoadData.h"
#include "app/vehicle/VehicleSetup.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/util/RandomTable.h"
#include "framework/GameRand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{

template <typename T> void Rebuild(T& object)
{
    std::destroy_at(&object);
    std::construct_at(&object);
}

class FreshGame : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        // What points into the slots goes first; the slots keep their places in memory.
        Rebuild(qorv::gHDVehicle);
        Rebuild(qorv::gCollisionMan);
        for (qorv::Slot& slot : qorv::gSlots)
            Rebuild(slot);
        Rebuild(qorv::gDynMan);
        qorv::gNumVehicles = 1;
        qorv::gOutOfFuelPushEnabled = 0;
        qorv::gNumContacts = 0;
        Rebuild(qorv::gAIDatabase);
        Rebuild(qorv::gHTree);
        Rebuild(qorv::gSearchGrid);
        Rebuild(qorv::gSceneList);
        Rebuild(qorv::gPitOccupancy);
        Rebuild(qorv::gSteward);
        Rebuild(qorv::gSafetyCar);
        Rebuild(qorv::gSectorFlagMap);
        Rebuild(qorv::gWeather);
        Rebuild(qorv::gSimClock);
        Rebuild(qorv::gGame);
        Rebuild(qorv::gGameState);
        Rebuild(qorv::gStateMan);
        Rebuild(qorv::gReplayMan);
        Rebuild(qorv::gTimeTrial);
        Rebuild(qorv::gMainQueue);
        Rebuild(qorv::gIncomingQueue);
        Rebuild(qorv::gNetComm);
        Rebuild(qorv::gCamMan);
        Rebuild(qorv::gMessageCenter);
        Rebuild(qorv::gOptions);
        qorv::gMenuResult = qorv::MENU_STAY;
        Rebuild(qorv::gPlrFile);
        Rebuild(qorv::gGameDatabase);
        Rebuild(qorv::gVehMan);
        Rebuild(qorv::gFilteredVehList);
        Rebuild(qorv::gVehPreFilter);
        Rebuild(qorv::gTireMan);
        Rebuild(qorv::gVehicleDefs);
        Rebuild(qorv::gSetupModel);
        Rebuild(qorv::gGarageFileManager);
        Rebuild(qorv::gGarageAutoLoadData);
        Rebuild(qorv::gDrivingSchool);
        Rebuild(gRandomTable);
        // The graphics engine's file locator, which the entry routine fills with its scan.
        zelkFileLocator::Reset();
        // Both generators start as if seeded with 1.
        qorv::GameSrand(1);
        std::srand(1);
    }
};

// Registered before main runs: the app tests' executable links this file whole.
const bool sRegistered = []
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshGame);
    return true;
}();

} // namespace
