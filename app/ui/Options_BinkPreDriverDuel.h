// The movie before a driver duel ("APP_BINK_PRE_DRIVER_DUEL"): caption 1 is named after the
// current track's driver-duel record with caption 2 before it, and the gizmo named by caption 3
// is pressed once the movie has shown every picture but its last, or at once when there is no
// movie to show.
#pragma once

#include "app/ui/Options_BinkAnimation.h"

#include <cstdint>

namespace qorv
{

class Options_BinkPreDriverDuel : public Options_BinkAnimation
{
public:
    Options_BinkPreDriverDuel() { mHoldAtLastFrame = true; }

    void OnPageEnter() override;
    // Caption 1 from the current scene's driver-duel record, then caption 2's pause.
    void UpdateLayout() override;
    // Presses the caption-3 gizmo when there is no movie or it has ended: -1 then, else 0.
    int32_t CheckSource() override;
};

} // namespace qorv
