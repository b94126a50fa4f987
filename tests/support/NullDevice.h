// The engine's graphics device for a test's length, marked as the engine marks its null device
// (no window: nobody sees a picture); Draws(true) lifts the mark as a real device would have
// it. The device the engine had before comes back at the end.
#pragma once

#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkEngine.h"

namespace test
{

class NullDevice
{
public:
    NullDevice() : mSaved(gZELK->mGDev)
    {
        Draws(false);
        gZELK->mGDev = &mDevice;
    }
    ~NullDevice() { gZELK->mGDev = mSaved; }
    NullDevice(const NullDevice&) = delete;
    NullDevice& operator=(const NullDevice&) = delete;

    void Draws(bool pictures)
    {
        if (pictures)
            mDevice.mFlags &= ~ZELK_DEVICE_NULL;
        else
            mDevice.mFlags |= ZELK_DEVICE_NULL;
    }

private:
    zelkGraphicsDevice mDevice;
    zelkGraphicsDevice* mSaved;
};

} // namespace test
