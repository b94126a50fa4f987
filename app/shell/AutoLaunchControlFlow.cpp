// The auto-launch's flow: idleness counted on the main menu, the launch of a computer-only
// quick race, its first frame, and the settings put back when it ends.
#include "app/shell/AutoLaunchControl.h"

#include "app/audio/Sound.h"
#include "app/camera/CamMan.h"
#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/core/Trace.h"
#include "app/hud/TvOverlayMan.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/render/VidMan.h"
#include "app/shell/Options.h"
#include "app/ui/OptionsScreens.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

#include <algorithm>

namespace qorv
{

namespace
{

// A frame adds at most this much idleness, however long it took.
constexpr float kMaxIdleStep = 0.5f;
// The input manager's key mask while a launched race runs: the menu keys only.
constexpr uint32_t kLaunchKeyMask = 2;

// The launched race's music plays unless its volume is off.
bool MusicAudible()
{
    return gPlrFile.SOUND_music_volume.Get() > 0.0f;
}

// The page the menus show, whichever way it was reached (a click, a key, a request): the
// main menu unless the menus' manager shows another. Without a manager, or before it shows
// any page (menus that did not load), nothing is shown that is not the main menu.
bool OnMainMenu()
{
    const char* page = gOptionsObjectPtr != nullptr ? gOptionsObjectPtr->GetCurrentPageName() : nullptr;
    return page == nullptr || platform::EqualsNoCase(page, "MAIN MENU");
}

void ReadMouse(int32_t (&state)[AutoLaunchControl::kMouseValues])
{
    state[0] = gHWInput.mMouse.mX;
    state[1] = gHWInput.mMouse.mY;
    for (int32_t button = 0; button < 3; ++button)
        state[2 + button] = gHWInput.mMouse.mButtons[button];
}

} // namespace

void AutoLaunchControl::Reset()
{
    // Back at the menus from a launch whose race never ran: its session did not load. The
    // player's settings come back, and the same load is not tried again at every launch time.
    if (mLaunched && !mStarted)
    {
        PostLaunchRestore();
        mLoadFailed = true;
        TRACE_LINE(TRACE_ERROR, "The auto-launched race did not load: no further launches this run");
    }
    mLaunched = false;
    mStarted = false;
    mIdleTime = 0.0f;
}

void AutoLaunchControl::Update()
{
    Update(static_cast<float>(gVidMan.GetRealFrameTime()));
}

void AutoLaunchControl::Update(float frameSeconds)
{
    if (mMode == ALM_OFF || mLoadFailed)
        return;
    const int32_t state = gGameState.GetState();
    // The launched session's frames run under the page the front end shows after it (its
    // monitor page, asked for as it loads): only the idleness is counted on the main menu.
    if (state == GSTATE_DYN && mLaunched)
    {
        gSound.UpdateMusic(-1.0f);
        if (!mStarted)
        {
            StartLaunched();
            mStarted = true;
        }
        return;
    }
    if (!OnMainMenu())
    {
        mIdleTime = 0.0f;
        return;
    }
    if (state == GSTATE_SETUP)
    {
        int32_t mouse[kMouseValues];
        ReadMouse(mouse);
        if (std::equal(std::begin(mouse), std::end(mouse), std::begin(mInputSnapshot)))
            mIdleTime += std::clamp(frameSeconds, 0.0f, kMaxIdleStep);
        else
            mIdleTime = 0.0f;
        std::copy(std::begin(mouse), std::end(mouse), std::begin(mInputSnapshot));
        if (mIdleTime >= static_cast<float>(mLaunchTime))
        {
            Launch();
            mIdleTime = 0.0f;
        }
    }
}

bool AutoLaunchControl::IsLaunchActive() const
{
    return mLaunched && (mMode == ALM_QUICKRACE || mMode == ALM_REPLAY);
}

void AutoLaunchControl::EndLaunch()
{
    gOptions.LeaveRace(true);
    gOptions.EnterFrontEnd();
    if (IsLaunchActive())
        gOptions.GoToPage("MAIN MENU");
    PostLaunchRestore();
}

void AutoLaunchControl::Launch()
{
    switch (mMode)
    {
    case ALM_QUICKRACE:
        mSavedNoPlayer = gPlrFile.mNoPlayer;
        gPlrFile.mNoPlayer = 1;
        mSavedSettingsType = gPlrFile.GAMEOPT_settings_type.Get();
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
        gOptions.RequestStart();
        gCamMan.SetAutoSwitchInterval(1, 15);
        gPlrFile.GAMEOPT_race_length[SETTING_CURRENT].Set(0.05f);
        mSavedKeyMask = gHWInput.mKeyboard.mEnabledKeyMask;
        mKeyMaskSaved = true;
        gHWInput.mKeyboard.mEnabledKeyMask = kLaunchKeyMask;
        gOptions.PrepareSession();
        // Only a launch that started something counts as one.
        mLaunched = true;
        mStarted = false;
        mRestored = false;
        break;
    case ALM_REPLAY:
    case ALM_MULTISERVER:
    case ALM_MULTICLIENT:
        break;
    default:
        DIALOG_ASSERT(!"Unknown mode set in AutoLaunchControlImpl::Launch()");
        break;
    }
}

void AutoLaunchControl::StartLaunched()
{
    // Only a quick race is ever launched (Launch starts nothing for the other modes).
    gCamMan.SetAutoSwitchInterval(1, 15);
    gTvOverlayMan.SetRequestedPage(1);
    if (MusicAudible())
    {
        gSound.StartMusic();
        gSound.FadeInMusic(3.0f);
    }
}

void AutoLaunchControl::PostLaunchRestore()
{
    if (!mLaunched || mRestored)
        return;
    mRestored = true;
    switch (mMode)
    {
    case ALM_QUICKRACE:
        gPlrFile.mNoPlayer = mSavedNoPlayer;
        gPlrFile.GAMEOPT_settings_type.Set(mSavedSettingsType);
        gCamMan.ClearTemporaryOverride();
        if (MusicAudible())
            gSound.StopMusic();
        [[fallthrough]];
    case ALM_REPLAY:
        // Only a mask that was saved is put back.
        if (mKeyMaskSaved)
            gHWInput.mKeyboard.mEnabledKeyMask = mSavedKeyMask;
        mKeyMaskSaved = false;
        break;
    case ALM_MULTISERVER:
    case ALM_MULTICLIENT:
        break;
    default:
        DIALOG_ASSERT(!"Unknown mode set in AutoLaunchControlImpl::PostLaunchRestore()");
        break;
    }
}

} // namespace qorv
