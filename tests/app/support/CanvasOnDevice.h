// A test fixture of the menu canvas on the recording device: the engine's screen 1024 x 768, the
// canvas made, a scene begun and the calls so far forgotten; all of it undone afterwards.
// Header-only.
#pragma once

#include "app/ui/Options_Canvas.h"
#include "engine/graphics/zelkSurface.h"
#include "support/EngineOnDevice.h"

#include <gtest/gtest.h>

namespace test
{

class CanvasOnDevice : public EngineOnDevice
{
protected:
    void SetUp() override
    {
        EngineOnDevice::SetUp();
        mScreen = Device().GetScreenMode();
        ASSERT_NE(mScreen, nullptr);
        mScreen->mWidth = 1024;
        mScreen->mHeight = 768;
        qorv::gOptionsCanvas.Create();
        Device().BeginScene();
        RecordingDevice::Calls().clear();
    }
    void TearDown() override
    {
        Device().EndScene();
        qorv::gOptionsCanvas.Release();
        EngineOnDevice::TearDown();
    }

    zelkSurfaceData* mScreen = nullptr;
};

} // namespace test
