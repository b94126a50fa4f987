/*
 * Turns the lock state of the scene list's current scene into button states and list rows. The
 * buttons ask for the lock at each update, the notice asks when the current scene's index changes,
 * and the list of opened tracks is filled at page entry from the career results.
 */
#include "app/ui/pages/TrackLocks.h"

#include "app/core/Dictionary.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/SettingsMode.h"

#include <new>

namespace qorv
{

bool IsCurrentTrackLocked()
{
    return gSceneList.IsLocked(nullptr, nullptr, nullptr, nullptr);
}

Options_TrackLockedButton::Options_TrackLockedButton() : Options_GameModeSelectButton(SETTING_CHAMPIONSHIP) {}

Options_Gizmo* Options_TrackLockedButton::Create(int32_t)
{
    return new (std::nothrow) Options_TrackLockedButton();
}

// The reverse of the multiplayer button: enabled while the track is locked, disabled while it is
// open.
int32_t Options_TrackLockedButton::OnUpdate()
{
    const bool locked = IsCurrentTrackLocked();
    if (locked == IsDisabled())
        SetDisabled(!locked);
    return 0;
}

Options_Gizmo* Options_MPTrackLockedButton::Create(int32_t)
{
    return new (std::nothrow) Options_MPTrackLockedButton();
}

int32_t Options_MPTrackLockedButton::OnUpdate()
{
    const bool locked = IsCurrentTrackLocked();
    if (locked != IsDisabled())
        SetDisabled(locked);
    return 0;
}

Options_Gizmo* Options_ToUnlockTrackText::Create(int32_t)
{
    return new (std::nothrow) Options_ToUnlockTrackText();
}

void Options_ToUnlockTrackText::Update()
{
    // The index starts at -1, so the first update with a current scene builds the row.
    const int32_t scene = gSceneList.GetCurrentIndex();
    if (scene == mShownScene)
        return;
    mShownScene = scene;
    RemoveAllItems();
    if (IsCurrentTrackLocked())
        AddItem(gDictionary.Translate("LOCKED"));
}

Options_Gizmo* Options_UnlockedTracksText::Create(int32_t)
{
    return new (std::nothrow) Options_UnlockedTracksText();
}

void Options_UnlockedTracksText::OnPageEnter()
{
    Options_SelectBox::OnPageEnter();
    // Cleared first, or a second page entry would list the tracks twice.
    RemoveAllItems();
    const PtrList<String>& names = gPlrFile.mCareerResults.mUnlockedTracks;
    for (int32_t i = 0; i < names.Count(); ++i)
    {
        char venue[kVenueNameSize] = "";
        gSceneList.GetSeasonRaceValue(venue, sizeof(venue), "VenueName", names.PeekAt(i)->c_str());
        AddItem(venue);
    }
}

} // namespace qorv
