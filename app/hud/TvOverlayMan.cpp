/*
 * Decides which TV overlay page runs, and runs it each frame with the captions, HUD panel, pit
 * board, escape menu and school prompt. Init sets the screen scales, loads fonts and backgrounds
 * and then makes the overlays the game mode allows. ShowPage picks a page by priority, and Update
 * runs it until it reports 1. Captions are requested separately and run beside the page. mHudMode,
 * refreshed in Update, tells the backgrounds where to lie.
 */
#include "app/hud/TvOverlayMan.h"

#include "app/camera/ScreenFade.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/hud/DataAcquisition.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/render/Render.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/AutoLaunchControl.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "framework/GameGlobal.h"

#include <cstdio>
#include <cstring>

namespace qorv
{

TvOverlayMan gTvOverlayMan;
GAME_GLOBAL(gTvOverlayMan);

namespace
{

// A page that finishes by itself leaves this much time before the next page starts.
constexpr float kTvPageStartDelay = 0.5f;
// Compared character for character with the text from FormatGapAheadShort, so the two must stay
// the same for the blank to replace it.
constexpr const char* kTvNoGapText = " -:--.-";

} // namespace

// ShowPage replaces a page only by one of higher priority. Page 6 (51) takes over from page 1
// (50), but page 1 has to wait until page 6 is gone.
int32_t TvOverlayMan::GetPagePriority(int32_t page)
{
    switch (page)
    {
    case 0:
        return 100;
    case 2:
    case 13:
        return 49;
    case 6:
    case 7:
    case 8:
    case 19:
        return 51;
    case 17:
        return 52;
    default:
        return page >= 0 && page < TV_OVERLAY_PAGES ? 50 : 0;
    }
}

bool TvOverlayMan::IsPageAllowed(int32_t page, int32_t mode)
{
    if (page < 0 || page >= TV_OVERLAY_PAGES)
        return false;
    switch (mode)
    {
    case 1:
    case 7:
    case 8:
    {
        static constexpr int32_t kTestDayPages[] = {1, 3, 6, 7, 9, 10, 11, 12, 20, 21, 22, 23};
        for (int32_t allowed : kTestDayPages)
            if (allowed == page)
                return true;
        return false;
    }
    case 2:
        // Negative pages were turned away above, so this lets in 0 and 1, then 6 to 19, and 24.
        return page <= 1 || (page >= 6 && page <= 19) || page == 24;
    case 3:
    case 4:
    case 5:
        return true;
    default:
        return false;
    }
}

int32_t TvOverlayMan::Init()
{
    // Makes Init repeatable: CreateOverlays fills only the allowed slots, so pages of an earlier
    // mode would otherwise stay. The scales come next because fonts and quads are built from them.
    Release();
    mScaleX = static_cast<float>(gVidMan.GetScreenWidth()) / 1024.0f;
    mScaleY = static_cast<float>(gVidMan.GetScreenHeight()) / 768.0f;
    // HandleControls keeps the HUD option within 0 to 2, so 3 matches none of its modes until
    // CreatePageGraphics stores the real one.
    mPitBoardLayout = 3;
    mClassificationLayout = 3;
    // The null device holds no images, so no font loads there: a dialog would stop every
    // session, and the trace names each font that failed.
    if (CreateTvFont() != 0)
        TRACE_LINE(TRACE_ERROR, "Unable to Create Tv font in TvOverlayMan::Init");
    for (int32_t type : {0, 1, 2, 5, 7, 6, 8, 11, 10, 12, 9, 13, 14})
        CreatePageGraphics(type);
    CreateOverlays();
    return ShowPage(kTvNoPage, 0);
}

void TvOverlayMan::Restart()
{
    for (std::unique_ptr<TvOverlayPage>& page : mPages)
        if (page != nullptr)
            page->Restart();
    if (mPitBoard != nullptr)
        mPitBoard->Restart();
}

void TvOverlayMan::Release()
{
    ReleaseFonts();
    for (int32_t type = 0; type < kTvBackgroundTypes; ++type)
        DestroyPageGraphics(type);
    ReleaseOverlays();
}

int32_t TvOverlayMan::GetOverlayGameMode()
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    // The settings can still name replay playback when no replay is playing; the overlays are then
    // those of a race.
    if (mode == SETTING_REPLAY_PLAYBACK && gReplayMan.GetMode() != kReplayPlayback)
        return SETTING_RACE;
    return mode;
}

int32_t TvOverlayMan::CreateOverlays()
{
    const int32_t mode = GetOverlayGameMode();
    // A page that is not allowed keeps a null slot, and ShowPage refuses it for that reason.
    for (int32_t page = 0; page < TV_OVERLAY_PAGES; ++page)
        if (IsPageAllowed(page, mode))
            mPages[page] = mMaker(page);
    for (int32_t i = 0; i < TV_OVERLAY_CAPTIONS; ++i)
        mCaptions[i] = mMaker(TV_OVERLAY_CAPTION_FIRST + i);
    if (mode >= 1 && mode <= 9 && mode != SETTING_REPLAY_PLAYBACK)
        mPanel = std::make_unique<TvHudPanel>();
    mPitBoard = mMaker(TV_OVERLAY_PIT_BOARD);
    mEscapeMenu = mMaker(TV_OVERLAY_ESCAPE_MENU);
    mSchoolPrompt = mMaker(TV_OVERLAY_SCHOOL_PROMPT);
    return 0;
}

void TvOverlayMan::ReleaseOverlays()
{
    for (std::unique_ptr<TvOverlayPage>& page : mPages)
        page.reset();
    for (std::unique_ptr<TvOverlayPage>& caption : mCaptions)
        caption.reset();
    mPanel.reset();
    mPitBoard.reset();
    mEscapeMenu.reset();
    mSchoolPrompt.reset();
}

TvOverlayPage* TvOverlayMan::GetPage(int32_t page) const
{
    return page >= 0 && page < TV_OVERLAY_PAGES ? mPages[page].get() : nullptr;
}

int32_t TvOverlayMan::ShowPage(int32_t page, int32_t immediate)
{
    TvOverlayPage* shown = GetPage(page);
    const bool enabled = gPlrFile.GRAPHIC_broadcast_overlay.Get() != 0;
    // An equal priority is not enough, but asking for the page already shown restarts it.
    const bool outranks =
        mShownPage == kTvNoPage || GetPagePriority(mShownPage) < GetPagePriority(page) || page == mShownPage;
    if (shown != nullptr && enabled && outranks && !gAutoLaunchControl.IsLaunchActive())
    {
        mStartDelay = immediate == 1 ? 0.0f : kTvPageStartDelay;
        mShownPage = page;
        shown->Restart();
        return 0;
    }
    if (page == kTvNoPage)
        mShownPage = kTvNoPage;
    return 1;
}

// An index without a caption is ignored and leaves the current request in place.
void TvOverlayMan::SetRequestedPage(int32_t index)
{
    if (index == kTvNoPage)
        mRequestedPage = kTvNoPage;
    else if (index >= 0 && index < TV_OVERLAY_CAPTIONS && mCaptions[index] != nullptr)
        mRequestedPage = index;
}

void TvOverlayMan::AdvancePage()
{
    TvOverlayPage* shown = GetPage(mShownPage);
    if (shown != nullptr && shown->Advance() == 1)
        mShownPage = kTvNoPage;
}

// Takes the gap and place once, at the call. Update does not refresh them, so a later change needs
// another call with 1.
void TvOverlayMan::ShowPitBoard(int32_t flag)
{
    if (flag != 1)
    {
        mPitBoardShown = false;
        return;
    }
    const Slot* viewed = gDynMan.PCurrentOrNull();
    if (viewed != nullptr)
    {
        gDataAcquisition.FormatGapAheadShort(mGapText, sizeof mGapText);
        if (std::strcmp(mGapText, kTvNoGapText) == 0)
            std::snprintf(mGapText, sizeof mGapText, "       ");
        mViewedPlace = viewed->mScore.mPlace;
    }
    else
    {
        std::snprintf(mGapText, sizeof mGapText, "       ");
        mViewedPlace = 0;
    }
    mPitBoardShown = true;
}

void TvOverlayMan::UpdateShownPage(float frameTime)
{
    // While the bars fade the shown page stands still, and goes on where it was afterwards.
    if (mShownPage == kTvNoPage || gScreenFade.GetLevel() > 0.0f)
        return;
    // The frame that uses up the delay still returns. With frames of 0.2 s, 0.5 goes to 0.3, 0.1
    // and -0.1, and the page first runs in the fourth.
    if (mStartDelay > 0.0f)
    {
        mStartDelay -= frameTime;
        return;
    }
    TvOverlayPage* shown = GetPage(mShownPage);
    if (shown == nullptr)
    {
        mShownPage = kTvNoPage;
        return;
    }
    if (shown->Run(frameTime) == 1)
    {
        mStartDelay = kTvPageStartDelay;
        mShownPage = kTvNoPage;
    }
}

void TvOverlayMan::HandleControls()
{
    if (gHWInput.GetKeyState(KEY_LCONTROL, 1) || gGameState.IsMenuMode())
        return;
    if (gHWInput.GetControl(CF_TOGGLE_HUD) != 0)
    {
        // Cycles 0, 1, 2 and back to 0. Update has already read the option for this frame, so
        // mHudMode follows in the next one.
        const int32_t next = (gPlrFile.GRAPHIC_hud.Get() + 1) % 3;
        gPlrFile.GRAPHIC_hud.Set(next);
    }
    if (gHWInput.GetControl(CF_TOGGLE_LCD) != 0)
        gPlrFile.GRAPHIC_show_lcd_in_cockpit.Set(gPlrFile.GRAPHIC_show_lcd_in_cockpit.Get() != 0 ? 0 : 1);
}

void TvOverlayMan::Update()
{
    const float frameTime = static_cast<float>(gVidMan.GetRealFrameTime());
    UpdateShownPage(frameTime);

    // Run apart from UpdateShownPage, which stops while the bars are up; the captions are drawn in
    // just that time.
    if (mRequestedPage >= 0 && mRequestedPage < TV_OVERLAY_CAPTIONS && mCaptions[mRequestedPage] != nullptr &&
        mCaptions[mRequestedPage]->Run(frameTime) == 1)
        mRequestedPage = kTvNoPage;

    // The page and caption above ran with the last frame's mHudMode; the pit board below sees this
    // one.
    mHudMode = gPlrFile.GRAPHIC_hud.Get();
    const Slot* viewed = gDynMan.PCurrentOrNull();
    const bool bareCockpit = IsCockpitWithoutDash(viewed);
    // Nobody sees the panel drawn on the null device (no window).
    if (mPanelShown && mPanel != nullptr && Render::DrawsPictures())
        mPanel->Draw();
    // Comes after the panel's Draw, which still runs in a bare cockpit. With mode 0 the pit board
    // and classification backgrounds take their places without the full HUD.
    if (!mPanelShown || bareCockpit)
        mHudMode = 0;

    HandleControls();

    // The cursor shows over the in-race replay's menu on the faded picture, or over the escape
    // menu.
    gHWInput.HideMouseCursor();
    if (gScreenFade.GetLevel() > 0.0f && gReplayMan.IsInstantReplayMenuShown())
    {
        gHWInput.ShowMouseCursor();
    }
    else if (mEscapeMenuShown && mEscapeMenu != nullptr)
    {
        gHWInput.ShowMouseCursor();
        mEscapeMenu->Run(frameTime);
    }

    if (mPitBoardShown && mPitBoard != nullptr)
        mPitBoard->Run(frameTime);

    // The school's prompts run in every frame of the driving view; the page itself keeps to the
    // school's lessons.
    if (mSchoolPrompt != nullptr && !mEscapeMenuShown)
        mSchoolPrompt->Run(frameTime);
}

} // namespace qorv
