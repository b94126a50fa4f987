// A button choosing the force-feedback device kind: a press makes its type the player's
// "FFB Device Type" and applies that type's defaults (which restart the input with the menus
// over a running session); it is disabled while its type is the one chosen.
#pragma once

#include "app/ui/APP_Button_Multiline.h"

#include <cstdint>

namespace qorv
{

class Options_FFBDeviceButton : public APP_Button_Multiline
{
public:
    explicit Options_FFBDeviceButton(int32_t deviceType) : mDeviceType(deviceType) {}

    // The device type a kind's button chooses: wheel 1, joystick 2, rumble pad 3, the four
    // device models 4 to 7; 0 for any other kind.
    static int32_t DeviceTypeOfKind(const char* kind);

    int32_t OnClick() override;
    int32_t OnUpdate() override;

    int32_t mDeviceType;
};

} // namespace qorv
