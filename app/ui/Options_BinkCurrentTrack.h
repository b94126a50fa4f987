// The movie of the current track ("APP_BINK_CURRENT_TRACK"): caption 1 becomes the track
// file's name with ".bik" for its extension, opened again whenever the track changes; the movie
// stops on the picture before its last until the page is left, when it is rewound for whoever
// shares it next.
#pragma once

#include "app/ui/Options_BinkAnimation.h"
#include "engine/util/String.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace qorv
{

class Options_BinkCurrentTrack : public Options_BinkAnimation
{
public:
    // The longest stem kept.
    static constexpr size_t kMaxStem = 123;

    Options_BinkCurrentTrack() { mHoldAtLastFrame = true; }

    void OnPageEnter() override;
    void OnPageLeave() override;
    // Caption 1 from the player's track file, then caption 2's pause.
    void UpdateLayout() override;
    // Opens the new track's movie when the track changed; 0.
    int32_t CheckSource() override;

    // The file part the movie was last named after.
    String mTrackFileName;
};

} // namespace qorv
