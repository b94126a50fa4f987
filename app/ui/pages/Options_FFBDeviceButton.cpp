/*
 * Maps a button's kind name to a device type and, on a press, writes that type into the player
 * file. The buttons do not know each other: each compares its own type with the stored one on
 * update, so choosing one enables the one chosen before.
 */
#include "app/ui/pages/Options_FFBDeviceButton.h"

#include "app/player/PlayerFile.h"

#include <cstring>

namespace qorv
{
namespace
{

struct DeviceKind
{
    const char* kind;
    int32_t type;
};

constexpr DeviceKind kDeviceKinds[] = {
    {"App_FFBWheel_Button", 1},   {"App_FFBJoystick_Button", 2}, {"App_FFBRumbler_Button", 3},
    {"App_FFBPreset1_Button", 4}, {"App_FFBPreset2_Button", 5},  {"App_FFBPreset3_Button", 6},
    {"App_FFBPreset4_Button", 7},
};

} // namespace

int32_t Options_FFBDeviceButton::DeviceTypeOfKind(const char* kind)
{
    if (kind == nullptr)
        return 0;
    for (const DeviceKind& k : kDeviceKinds)
        if (std::strcmp(k.kind, kind) == 0)
            return k.type;
    return 0;
}

int32_t Options_FFBDeviceButton::OnClick()
{
    const int32_t result = APP_Button_Multiline::OnClick();
    // Stored before the defaults are applied, since ApplyFFBDefaults takes no type and goes by the
    // player file.
    gPlrFile.FFB_device_type.Set(mDeviceType);
    gPlrFile.ApplyFFBDefaults();
    return result;
}

int32_t Options_FFBDeviceButton::OnUpdate()
{
    const bool chosen = gPlrFile.FFB_device_type.Get() == mDeviceType;
    if (chosen != IsDisabled())
        SetDisabled(chosen);
    return 0;
}

} // namespace qorv
