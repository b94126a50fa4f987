/*
 * Sets up, resets and draws the race view's overlay by calling the HUD's other global objects in a
 * fixed order. Init loads what Post later releases, Restart puts the state back for a new run of
 * the session, and Update does one frame: the LCD key first, then the drawing. The mode, the
 * text-entry flag and the escape-menu flag belong together, the last two living in gTvOverlayMan,
 * so a mode change goes through SetMode, which keeps them and the keyboard in step.
 */
#include "app/hud/OnScreen.h"

#include "app/camera/CamMan.h"
#include "app/camera/ScreenFade.h"
#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/dynamics/HDVehicle.h"
#include "app/hud/CockpitGauges.h"
#include "app/hud/FrameRateDisplay.h"
#include "app/hud/HudDrawList.h"
#include "app/hud/HudIcons.h"
#include "app/hud/MessageCenter.h"
#include "app/hud/TvOverlayMan.h"
#include "app/input/HWInput.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/render/VidMan.h"
#include "app/shell/CornerMarkers.h"
#include "app/shell/PitExitArrows.h"
#include "app/slots/DynMan.h"
#include "engine/graphics/zelkFont.h"
#include "framework/GameGlobal.h"

namespace qorv
{

OnScreen gOnScreen;
GAME_GLOBAL(gOnScreen);
uint32_t gHudTextColour = 0xFFFFFFFF;
GAME_GLOBAL(gHudTextColour);

namespace
{

constexpr int32_t kOnboardCockpitMode = 1;
// Bit 3 of "Support" shows the detailed car's input readout.
constexpr int32_t kSupportInputReadout = 8;

} // namespace

void OnScreen::Enter()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered OnScreen::Enter()");
}

void OnScreen::Setup()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered OnScreen::Setup()");
}

void OnScreen::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered OnScreen::Init()");
    gTvOverlayMan.Init();
    // The gauges are loaded only when there is at least one vehicle, while Post calls their
    // Release in either case.
    if (gNumVehicles > 0)
        gCockpitGauges.Load();
    gMessageCenter.Init();
    LoadSharedMaps(-1);
    mGridGuideState = -1;
}

void OnScreen::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered OnScreen::Restart()");
    gMessageCenter.Clear();
    mMode = ONSCREEN_NORMAL;
    // The key modes are rebuilt only if a text field had taken them, so this test must come before
    // the flag is cleared below.
    if (gTvOverlayMan.mTextEntryActive)
        gHWInput.RebuildKeyModes();
    gTvOverlayMan.mTextEntryActive = false;
    mEscapeMenuItem = 0;
    gTvOverlayMan.mEscapeMenuShown = false;
    mNameTagsOn = false;
    gMessageCenter.Clear();
    gTvOverlayMan.Restart();
    mGridGuideState = -1;
}

void OnScreen::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered OnScreen::Post()");
    gTvOverlayMan.Release();
    gCockpitGauges.Release();
    ReleaseSharedMaps();
}

void OnScreen::Exit()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered OnScreen::Exit()");
}

void OnScreen::SetMode(int32_t mode)
{
    mMode = mode;
    // Text entry sets every key mode to 0 and raises the flag. The flag is what tells a later mode
    // change, or Restart, that the key modes have to be rebuilt.
    if (mode == ONSCREEN_TEXT_ENTRY)
    {
        gHWInput.mKeyboard.SetAllKeyModes(0);
        gTvOverlayMan.mTextEntryActive = true;
    }
    else
    {
        if (gTvOverlayMan.mTextEntryActive)
            gHWInput.RebuildKeyModes();
        gTvOverlayMan.mTextEntryActive = false;
    }
    gTvOverlayMan.mEscapeMenuShown = mode == ONSCREEN_ESCAPE_MENU && !gGameState.IsMenuMode();
}

void OnScreen::HandleLcdKey()
{
    if (gHWInput.GetControl(CF_LCD_MODE) == 0)
        return;
    // The key does nothing unless the onboard manager is the active one and its camera is the
    // cockpit, so the page cannot change from another view.
    const OnboardCameraManager* onboard = gCamMan.GetOnboard();
    if (onboard == nullptr || gCamMan.GetActiveManager() != onboard ||
        onboard->GetActiveCamType() != kOnboardCockpitMode)
        return;
    // The cycle is normal, temperatures, tyres, wheels and back to normal. From text entry it goes
    // on to the temperatures, and SetMode then gives the keyboard back; the escape menu's mode
    // falls into the default and returns to normal.
    switch (mMode)
    {
    case ONSCREEN_NORMAL:
    case ONSCREEN_TEXT_ENTRY:
        SetMode(ONSCREEN_TEMPERATURES);
        break;
    case ONSCREEN_TEMPERATURES:
        SetMode(ONSCREEN_TYRES);
        break;
    case ONSCREEN_TYRES:
        SetMode(ONSCREEN_WHEELS);
        break;
    default:
        SetMode(ONSCREEN_NORMAL);
        break;
    }
}

void OnScreen::DrawText(const char* font, int32_t x, int32_t y, uint32_t colour, const char* text)
{
    // The font is looked up by name on each call, and a missing font or a null text leaves both
    // the screen and the draw list untouched.
    zelkFont* face = ZelkFindFont(font);
    if (face == nullptr || text == nullptr)
        return;
    face->SetColor(colour);
    face->DrawText(text, static_cast<float>(x), static_cast<float>(y), nullptr, ZELK_TEXT_ROUND_EACH);
    gHudDrawList.Add(text, x, y, colour, 0, face->GetName());
}

void OnScreen::DrawPauseText()
{
    // The flag is stored before the early return, so IsPauseTextShown also turns false in the
    // first frame without the text.
    mPauseTextShown = gGameState.mPaused != 0 && !gTvOverlayMan.mEscapeMenuShown && !gGameState.IsMenuMode();
    if (!mPauseTextShown)
        return;
    constexpr uint32_t kPauseColour = 0xFFFFFFFFu;
    constexpr float kPauseScale = 1.5f;
    gTvOverlayMan.DrawText(gDictionary.Translate("Paused"), gVidMan.GetScreenWidth() / 2,
                           gVidMan.GetScreenHeight() * 2 / 5, kPauseColour, 2, 0, kPauseScale, kPauseScale);
}

void OnScreen::Update()
{
    // The key is handled before anything is drawn, so a page chosen in this frame is already the
    // mode when the gauges update below.
    HandleLcdKey();
    gScreenFade.Update(static_cast<float>(gVidMan.GetRealFrameTime()));
    gNetComm.CheckConnection(static_cast<float>(gVidMan.GetRealFrameTime()));
    gTvOverlayMan.Update();
    if (!gTvOverlayMan.mEscapeMenuShown)
    {
        if (gPlrFile.DRIVEAIDS_corner_markers.Get() != 0)
            gCornerMarkers.Update();
        if (gPlrFile.DRIVEAIDS_pit_direction_indicator.Get() != 0)
            gPitExitArrows.Update();
    }
    gCockpitGauges.Update();
    gMessageCenter.Draw();
    DrawNameTags();
    DrawGridGuide();
    DrawNetworkIcon();
    DrawPauseText();
    // The setting is a set of bits: 12 has bit 3 set and shows the readout, 7 does not.
    if ((gPlrFile.GAMEOPT_support.Get() & kSupportInputReadout) != 0)
    {
        // The readout's text is in the frame-rate counter's face, made when first needed.
        gVidMan.GetFrameRate().OpenFace();
        gHDVehicle.DrawInputText();
    }
    DrawFrameRate(gVidMan.GetFrameRate(), gVidMan.GetScreenWidth());
}

} // namespace qorv
