// The gizmos that show or act on the track locks: the multiplayer track button, disabled while
// the current track is locked; the lock notice, one "LOCKED" row while it is; and the list of
// the tracks the last championship result opened, by their venue names.
#pragma once

#include "app/ui/APP_Button_Multiline.h"
#include "app/ui/Options_SelectBox.h"

#include <cstddef>
#include <cstdint>

namespace qorv
{

class Options_Gizmo;

// "App_MP_TrackLockedButton".
class Options_MPTrackLockedButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t);
    int32_t OnUpdate() override;
};

// "App_Text_ToUnlockTrack": rebuilt only when the current scene changes.
class Options_ToUnlockTrackText : public Options_SelectBox
{
public:
    static Options_Gizmo* Create(int32_t);
    void Update() override;

    int32_t mShownScene = -1;
};

// "App_Text_UnlockedTracks": filled at each page entry.
class Options_UnlockedTracksText : public Options_SelectBox
{
public:
    static constexpr size_t kVenueNameSize = 128;

    static Options_Gizmo* Create(int32_t);
    void OnPageEnter() override;
};

} // namespace qorv
