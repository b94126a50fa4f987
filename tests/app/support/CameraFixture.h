// The cameras of a session on the recording device: a scene with its "MAINVIEW", the onboard
// cameras in "defviews.cam" of the user-data folder, two pit-stop cameras in
// "Scripts/pitviews.cam" of the game-data folder, two static and two tracking cameras in the
// track's camera file, and three cars (the player's in slot 0) placed 1st to 3rd. Init has
// run; the player's car is viewed.
#pragma once

#include "app/camera/CamMan.h"
#include "app/camera/StaticCameraManager.h"
#include "app/camera/TrackingCameraManager.h"
#include "app/core/Config.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/render/VidMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/Waypoint.h"
#include "support/EngineOnDevice.h"
#include "support/TempDir.h"

#include <string>

namespace test
{

class CameraFixture : public EngineOnDevice
{
protected:
    static constexpr const char* kOnboardCameras =
        "LocalCam=Nosecam\n{\n  Fov=(70,50)\n  OrientationRate=(360,360,360)\n}\n"
        "LocalCam=Cockpit\n{\n  Fov=(65,48)\n  OrientationRate=(360,360,360)\n}\n"
        "LocalCam=TVCockpit\n{\n  OrientationRate=(360,360,360)\n  MipmapLODBias=(0.25)\n}\n"
        "LocalCam=Swingman\n{\n  RadiusLimits=(3.5,12) Radius=5\n  OrientationRate=(2,2,2)\n"
        "  OrientationOffset=(-0.2,0,0)\n}\n"
        "LocalCam=Roof\n{\n}\nLocalCam=Wing\n{\n}\nLocalCam=Bumper\n{\n}\n";
    static constexpr const char* kPitCameras = "LocalCam=PitWall\n{\n}\nLocalCam=PitGantry\n{\n}\n";
    static constexpr const char* kTrackCameras =
        "StaticCam=Grandstand\n{\n  ActivationLocation=(-100,0,0) ActivationRadius=30\n}\n"
        "StaticCam=Hairpin\n{\n  ActivationLocation=(-300,0,0) ActivationRadius=30\n}\n"
        "TrackingCam=Straight\n{\n  Position=(-200,-5,0) ActivationLocation=(-200,0,0) ActivationRadius=40\n}\n"
        "TrackingCam=Esses\n{\n  Position=(-400,-5,0) ActivationLocation=(-400,0,0) ActivationRadius=40\n}\n";

    void SetUp() override
    {
        EngineOnDevice::SetUp();
        ASSERT_EQ(0, mScene->CreateView(&mView, "MAINVIEW", 0));
        qorv::gVidMan.SetTrackScene(mScene);
        mFolder.Write("UserData/defviews.cam", kOnboardCameras);
        mFolder.Write("GameData/Scripts/pitviews.cam", kPitCameras);
        mFolder.Write("Track.CAM", kTrackCameras);
        qorv::gConfig.SetFolder(qorv::CONFIG_SAVEDIR, (mFolder.Path() + "/UserData/").c_str());
        qorv::gConfig.SetFolder(qorv::CONFIG_SEASONDIR, (mFolder.Path() + "/GameData/").c_str());
        qorv::gConfig.SetFolder(qorv::CONFIG_PITSDIR, "Scripts/");
        std::string track = mFolder / "Track.trk";
        qorv::gSceneList.AddScene(track.data());
        qorv::gSceneList.SetCurrent(0);
        for (int32_t id = 0; id < 3; ++id)
        {
            qorv::Slot& slot = qorv::gSlots[id];
            slot.SetSlotID(id);
            slot.mVehicle.mControl = id == 0 ? qorv::CONTROL_PLAYER : qorv::CONTROL_AI;
            slot.mSlotFlags |= qorv::SLOTFLAG_ACTIVE;
            slot.mScore.mPlace = id + 1;
        }
        qorv::gDynMan.SetNumVehicles(3);
        qorv::gDynMan.SetPlayerSlot(0);
        qorv::gDynMan.SetCurrentSlot(0);
        qorv::gCamMan.Init();
    }
    void TearDown() override
    {
        qorv::gCamMan.Post();
        qorv::gVidMan.SetTrackScene(nullptr);
        EngineOnDevice::TearDown();
    }

    // Puts the car of the slot in or out of the pit lane.
    void SetInPitLane(int32_t slotID, bool inPit)
    {
        qorv::gSlots[slotID].mVehicle.mBestWaypoint = inPit ? &mPitWaypoint : nullptr;
    }

    TempDir mFolder;
    zelkView* mView = nullptr;
    qorv::Waypoint mPitWaypoint = [] {
        qorv::Waypoint waypoint;
        waypoint.mBranchID = qorv::BID_PIT;
        return waypoint;
    }();
};

} // namespace test
