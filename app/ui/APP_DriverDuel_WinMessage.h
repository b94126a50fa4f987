// The driver-duel result ("APP_DRIVERDUEL_WINMESSAGE"): caption 1 in the frame's first font
// at the gizmo's corner, the message text in its second font right under it.
#pragma once

#include "app/ui/Options_Text.h"
#include "engine/util/String.h"

#include <cstdint>

namespace qorv
{

class APP_DriverDuel_WinMessage : public Options_Text
{
public:
    APP_DriverDuel_WinMessage() : Options_Text(1, -1) {}
    static Options_Gizmo* Create() { return new APP_DriverDuel_WinMessage(); }

    // Nothing without a frame; 0, the four values unchanged.
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;

    String mMessage;
};

} // namespace qorv
