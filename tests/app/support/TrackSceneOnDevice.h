// The engine on the recording device with its scene as the video manager's track scene, which the
// effects, the reflections and the cameras reach through it. The video manager lets go of the
// scene before the engine that owns it is destroyed, so no later test meets a freed scene.
#pragma once

#include "app/render/VidMan.h"
#include "support/EngineOnDevice.h"

namespace test
{

class TrackSceneOnDevice : public EngineOnDevice
{
protected:
    void SetUp() override
    {
        EngineOnDevice::SetUp();
        qorv::gVidMan.SetTrackScene(mScene);
    }
    void TearDown() override
    {
        qorv::gVidMan.SetTrackScene(nullptr);
        EngineOnDevice::TearDown();
    }
};

} // namespace test
