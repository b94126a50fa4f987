// The input manager over scripted controllers for the controls pages' tests: entered (so the
// control functions have their names), set up and initialised over the devices, with the
// profile's bindings and axis options back at their defaults afterwards. Header-only.
#pragma once

#include "app/input/HWCatalogue.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "platform/ScriptedInputDevices.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace test
{

class ScriptedInputFixture
{
public:
    // Attaches the devices' controllers (name them first through mDevices).
    void StartInput()
    {
        qorv::gHWInput.Enter();
        qorv::gHWInput.SetDevices(&mDevices);
        qorv::gHWInput.Setup();
        qorv::gHWInput.Init();
    }
    void StopInput()
    {
        using namespace qorv;
        gHWInput.Post();
        gHWInput.SetDevices(nullptr);
        for (int32_t i = 0; i < CF_MAXIMUM; ++i)
            gPlrFile.CONTROL_binding[i].Reset();
        for (int32_t i = 0; i < HWInput::kJoysticks * HWCatalogue::kAxes; ++i)
        {
            gPlrFile.CONTROL_axis_sensitivity[i].Reset();
            gPlrFile.CONTROL_axis_dead_zone[i].Reset();
            gPlrFile.CONTROL_axis_center[i].Reset();
        }
    }
    static void Bind(qorv::ControlFunction function, int32_t device, int32_t key)
    {
        qorv::gPlrFile.CONTROL_binding[function].mDevice = device;
        qorv::gPlrFile.CONTROL_binding[function].mKey = key;
    }

    qorv::ScriptedInputDevices mDevices;
};

} // namespace test
