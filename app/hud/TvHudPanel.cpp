/*
 * Draws the race panel over the picture: start light, penalty boxes, and either the full HUD with
 * position, laps and rev counter or the small one in the bottom right corner. The constructor
 * loads the pictures and places the fixed ones for the screen size of that moment; lengths are in
 * units of a 768-line screen times mScale. Draw runs each frame and checks that a car is being
 * viewed before it calls the methods that use that car without a test of their own. Figures come
 * from gDataAcquisition, gSteward and the viewed slot, and text goes through gTvOverlayMan or the
 * panel's own two fonts.
 */
#include "app/hud/TvHudPanel.h"

#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/hud/CockpitGauges.h"
#include "app/hud/DataAcquisition.h"
#include "app/hud/DataDisplay.h"
#include "app/hud/HudDrawList.h"
#include "app/hud/TvOverlayMan.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/Steward.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkFont.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/util/StringUtil.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace qorv
{

namespace
{

constexpr uint32_t kAmber = 0xFFFEA500;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGrey = 0xFF444444;
constexpr uint32_t kPanelTextFlags = 64;
constexpr uint32_t kPanelFontCreationFlags = 1;
constexpr uint32_t kPanelFontRenderFlags = 32;
constexpr int32_t kFullHud = 1;
constexpr int32_t kMiniHud = 2;
constexpr int32_t kUnlimitedLaps = 999;
// This is 60 / (2 * pi), from radians per second to turns per minute: 800 rad/s is about 7639 rpm.
constexpr double kRadiansToRpm = 9.549296;
// Application strings of the panel's labels and penalty boxes.
constexpr int32_t kStringPosition = 12;
constexpr int32_t kStringGapAhead = 13;
constexpr int32_t kStringGapBehind = 14;
constexpr int32_t kStringLap = 15;
constexpr int32_t kStringBestLap = 16;
constexpr int32_t kStringLapTime = 17;
constexpr int32_t kStringSplit = 18;
constexpr int32_t kStringPit = 19;
constexpr int32_t kStringDriveThrough = 20;
constexpr int32_t kStringNotice = 21;

constexpr const char* kFlagFontFile = "UIData\\Fonts\\HUD_FlagFont.tga";
constexpr const char* kStartLightFontFile = "UIData\\Fonts\\HUD_StartlightFont.tga";

// Gives null when the font cannot be made; the methods that draw with these fonts test for that
// and then draw nothing.
zelkFont* CreatePanelFont(const char* file)
{
    zelkFont* font = nullptr;
    if (ZelkCreateFont(file, kPanelFontCreationFlags, &font) != 0)
        return nullptr;
    ZelkSetFontStyle(file, 0, kPanelFontRenderFlags, kPanelTextFlags, 0, 0);
    font->mScaleX = 1.0f;
    font->mScaleY = 1.0f;
    font->SetColor(kWhite);
    return font;
}

// DrawPenaltyBox sets the font's scale before it measures, so that the width belongs to the size
// the text is drawn in.
int32_t TextWidth(const zelkFont* font, const char* text)
{
    int32_t width = 0;
    font->GetTextExtent(text, &width, nullptr, kPanelTextFlags);
    return width;
}

// Text with the panel's own font at scale s, straight through the engine.
void DrawPanelText(zelkFont* font, const char* text, float x, float y, float scale)
{
    font->mScaleX = scale;
    font->mScaleY = scale;
    font->DrawText(text, x, y, nullptr, kPanelTextFlags);
    gHudDrawList.Add(text, static_cast<int32_t>(x), static_cast<int32_t>(y), kWhite, 0, font->GetName());
}

// A box picture in white at its texture's size times the scales; false without the picture.
bool LoadBox(ScreenQuad& quad, const char* file, float scaleX, float scaleY, float& width, float& height)
{
    quad.Create(file);
    if (quad.GetTexture() == nullptr)
        return false;
    width = static_cast<float>(quad.GetTexture()->mWidth) * scaleX;
    height = static_cast<float>(quad.GetTexture()->mHeight) * scaleY;
    quad.SetScale(scaleX, scaleY);
    quad.SetColour(kWhite);
    return true;
}

// The box's top-left corner exactly at (left, top).
void PlaceBox(ScreenQuad& quad, float left, float top)
{
    // SetPosition takes half a pixel off each coordinate, so it is added here first: a left of 10
    // is passed as 10.5 and the corner lands on 10.
    quad.SetPosition(left + 0.5f, top + 0.5f);
}

// Coordinates lose their fraction on the way to whole pixels: 16 units on a 1080-line screen are
// 22.5 and become 22.
void PanelText(const char* text, float x, float y, uint32_t colour, int32_t alignment, int32_t font,
               float scale)
{
    gTvOverlayMan.DrawText(text, static_cast<int32_t>(x), static_cast<int32_t>(y), colour, alignment, font,
                           scale, scale);
}

} // namespace

// True only for a car seen in the cockpit view while the in-car dash setting is 0; a null car
// gives false. Draw leaves out the HUD in that case.
bool IsCockpitWithoutDash(const Slot* car)
{
    return car != nullptr && car->mVehicle.mGraphics.mViewMode == kCockpitViewMode &&
           gPlrFile.GRAPHIC_in_car_dash.Get() == 0;
}

uint32_t GetGearLightColour(float ratio)
{
    // Dark yellow below 0.86 of the maximum engine speed, bright yellow from there up to 0.91, red
    // from 0.91 on. A ratio of 0.90 is still bright yellow.
    if (ratio < 0.86f)
        return 0xFF665813;
    return ratio < 0.91f ? 0xFFFFDB2F : kRed;
}

bool IsRevSegmentLit(int32_t segment, float fromIdle, float ratio)
{
    // A segment lights once the speed above idle passes the share at which the segment begins. At
    // idle fromIdle is 0 and no segment passes, so the second test keeps the first one lit for an
    // engine turning at more than a tenth of its maximum.
    return static_cast<float>(segment) / static_cast<float>(TvHudPanel::kRevSegments) < fromIdle ||
           (segment == 0 && ratio > 0.1f);
}

TvHudPanel::TvHudPanel() : TvOverlayPage(0, true)
{
    mWidth = static_cast<float>(gVidMan.GetScreenWidth());
    mHeight = static_cast<float>(gVidMan.GetScreenHeight());
    // Widths use the height's scale too, so pictures keep their shape on a wide screen. At 1920 by
    // 1080 the scale is 1.40625.
    mScale = mHeight / 768.0f;
    const float s = mScale;
    float w = 0.0f;
    float h = 0.0f;
    if (LoadBox(mRacePositionBox, "UIData\\Hud\\HUD_RacePosition_Background.tga", 1.4f * s, s, w, h))
        PlaceBox(mRacePositionBox, -0.5f * s, 10.0f * s - 0.5f);
    // LoadBox gives back the scaled size, which is needed to set a box against the right or bottom
    // edge; if the picture is missing, the box is not placed.
    if (LoadBox(mLapNumberBox, "UIData\\Hud\\HUD_LapNumber_Background.tga", 1.4f * s, s, w, h))
        PlaceBox(mLapNumberBox, mWidth - w - 0.5f, 10.0f * s - 0.5f);
    if (LoadBox(mRevCounterDial, "UIData\\Hud\\RevCounter_Background.tga", s, s, w, h))
        PlaceBox(mRevCounterDial, mWidth - w - 0.5f, mHeight - h - 0.5f);
    if (LoadBox(mGearLight, "UIData\\Hud\\RevCounter_GearLight.tga", s, s, w, h))
        PlaceBox(mGearLight, mWidth - 176.0f * s - 0.5f, mHeight - 176.0f * s - 0.5f);

    // The needle is set up only when its texture was loaded. Its full scale of 10000 is in rpm,
    // the unit DrawRevCounter passes to SetValue.
    if (zelkTexture* needle = mRevNeedle.InitNeedleTexture("UIData\\Hud\\RevCounter_Needle.tga");
        needle != nullptr)
    {
        mRevNeedle.InitNeedle(static_cast<int32_t>(mWidth - 109.0f * s),
                              static_cast<int32_t>(mHeight - 110.0f * s),
                              static_cast<int32_t>(static_cast<float>(needle->mWidth) * s),
                              static_cast<int32_t>(static_cast<float>(needle->mHeight) * s), 1.0f);
        mRevNeedle.mStartAngle = 247.6f;
        mRevNeedle.mEndAngle = 23.1f;
        mRevNeedle.mDirection = 0;
        mRevNeedle.mFullScale = 10000.0f;
        mRevNeedle.SetValue(0.0f);
    }
    mStartLightFont = CreatePanelFont(kStartLightFontFile);
    mFlagFont = CreatePanelFont(kFlagFontFile);

    // No test for a missing picture is needed here, as operations on an empty quad do nothing.
    mMiniBackground.Create("UIData\\Hud\\MiniHUD_Background.tga");
    mMiniBackground.SetPosition(mWidth - 248.0f * s, mHeight - 87.0f * s);
    mMiniBackground.SetScale(s, s);
    // A quad starts without colour, which would leave the background unseen.
    mMiniBackground.SetColour(kWhite);
    // Position and colour are left out because DrawMiniHud sets both for each segment it draws;
    // the small gear light below likewise gets its colour there.
    mRevSegment.Create("UIData\\Hud\\MiniHUD_RevBar_White.tga");
    mRevSegment.SetScale(s, s);
    mMiniGearLight.Create("UIData\\Hud\\MiniHUD_GearLight.tga");
    mMiniGearLight.SetPosition(mWidth - 236.0f * s, mHeight - 40.0f * s);
    mMiniGearLight.SetScale(s, s);
}

TvHudPanel::~TvHudPanel()
{
    // The quads free their pictures in their own destructors, but the fonts are plain pointers
    // from CreatePanelFont and have to be released here.
    ZelkReleaseFont(mFlagFont);
    ZelkReleaseFont(mStartLightFont);
}

float TvHudPanel::GetRevSegmentX(int32_t segment) const
{
    // Segments stand 7 units apart, starting 236 units from the right edge, level with the small
    // gear light's left side. At 1920 by 1080 segment 0 is at 1588.1 and segment 10 at 1686.6.
    return mWidth - 236.0f * mScale + 7.0f * mScale * static_cast<float>(segment);
}

float TvHudPanel::EngineRatio() const
{
    const Slot* viewed = gDynMan.PCurrentOrNull();
    // With no car, or a maximum speed not above 0, the ratio is 0, which also avoids the division.
    // It is not capped, so an engine past its maximum gives more than 1.
    if (viewed == nullptr || viewed->mVehicle.mMaxEngineSpeed <= 0.0f)
        return 0.0f;
    return viewed->mVehicle.mEngineSpeed / viewed->mVehicle.mMaxEngineSpeed;
}

void TvHudPanel::DrawBackground()
{
    mRacePositionBox.Draw();
    mLapNumberBox.Draw();
}

int32_t TvHudPanel::Draw()
{
    // The start light and penalties come before the HUD setting is tested, so they also appear
    // with the HUD off or in a cockpit without the dash.
    DrawStartLight();
    DrawPenalties();
    const int32_t hud = gPlrFile.GRAPHIC_hud.Get();
    const Slot* viewed = gDynMan.PCurrentOrNull();
    if (hud == 0 || viewed == nullptr || IsCockpitWithoutDash(viewed))
        return 0;
    if (hud == kFullHud)
    {
        DrawBackground();
        DrawPosition();
        DrawLapCounter();
        DrawRevCounter();
    }
    else if (hud == kMiniHud)
        DrawMiniHud();
    return 0;
}

void TvHudPanel::DrawStartLight()
{
    if (mStartLightFont == nullptr || !gGameState.IsRaceSession())
        return;
    const float now = static_cast<float>(gSimClock.mTime);
    // In the countdown and the racing the phase's start is the race's start.
    const float start = gSteward.mPhaseStart;
    // The glyph follows the time to the start. With a start at 30 s, the countdown shows the space
    // glyph until 29 and then the exclamation mark; once the phase is green the space glyph
    // returns until 32. At other times the pointer stays null and nothing is drawn.
    const char* glyph = nullptr;
    if (gGameState.GetPhase() == GPHASE_COUNTDOWN)
        glyph = now < start - 1.0f ? " " : "!";
    else if (gGameState.GetPhase() == GPHASE_GREEN && now < start + 2.0f)
        glyph = " ";
    if (glyph == nullptr)
        return;
    mStartLightFont->mScaleX = mScale;
    mStartLightFont->mScaleY = mScale;
    int32_t width = 0;
    int32_t height = 0;
    // The space glyph is measured whichever one is drawn, so the light does not shift when the
    // glyph changes. Its middle lies at half the width and 32% of the height.
    mStartLightFont->GetTextExtent(" ", &width, &height, kPanelTextFlags);
    DrawPanelText(mStartLightFont, glyph, mWidth * 0.5f - static_cast<float>(width) * 0.5f,
                  mHeight * 0.32f - static_cast<float>(height) * 0.5f, mScale);
}

// Builds the box from glyphs of the flag font: the given left cap, enough middle pieces for the
// text, and a right cap. The text is drawn last, over the pieces, in TV font 1.
void TvHudPanel::DrawPenaltyBox(float left, float top, const char* leftCap, const char* text)
{
    if (mFlagFont == nullptr)
        return;
    // An empty text still gives a whole box with one middle piece, as DrawPenalties uses for the
    // chequered phase.
    if (text == nullptr)
        text = "";
    const float s = mScale;
    mFlagFont->mScaleX = s;
    mFlagFont->mScaleY = s;
    DrawPanelText(mFlagFont, leftCap, left, top, s);
    const float capRight = left + static_cast<float>(TextWidth(mFlagFont, leftCap));
    // The text's width in TV font 1 at 0.81 s.
    int32_t textWidth = 0;
    if (zelkFont* font = gTvOverlayMan.GetFont(1); font != nullptr)
    {
        // The font belongs to gTvOverlayMan, so its scale is changed only for the measurement and
        // then put back; otherwise later text in it would come out in the wrong size.
        const float savedX = font->mScaleX;
        const float savedY = font->mScaleY;
        font->mScaleX *= 0.81f * s;
        font->mScaleY *= 0.81f * s;
        textWidth = TextWidth(font, text);
        font->mScaleX = savedX;
        font->mScaleY = savedY;
    }
    // The middle piece repeats to cover the text; a piece of no width is drawn once.
    const int32_t middleWidth = TextWidth(mFlagFont, "*");
    // The count is the quotient plus one, cut to a whole number. A text of 100 over pieces of 30
    // gives 4.33, so 4 pieces; a text of 90 also gives 4, and an empty one gives 1.
    const int32_t copies =
        middleWidth > 0
            ? static_cast<int32_t>(static_cast<float>(textWidth) / (static_cast<float>(middleWidth)) + 1.0f)
            : 1;
    float x = capRight;
    for (int32_t i = 0; i < copies; ++i)
    {
        DrawPanelText(mFlagFont, "*", x, top, s);
        x += static_cast<float>(middleWidth);
    }
    DrawPanelText(mFlagFont, "+", x, top, s);
    PanelText(text, capRight + 10.0f * s, top + 11.0f * s, kWhite, 0, 1, 0.81f * s);
}

void TvHudPanel::DrawPenalties()
{
    const Slot* viewed = gDynMan.PCurrentOrNull();
    if (viewed == nullptr)
        return;
    const float s = mScale;
    const float left = 49.0f * s;
    // The boxes stack upwards from the bottom left, and top moves up 51 units only after a box is
    // drawn, so notices that are not shown leave no gap. On a 768-line screen the rows start at
    // 673, 622, 571 and so on.
    float top = mHeight - 95.0f * s;
    char text[64];
    for (int32_t notice = 0; notice < Steward::kNotices; ++notice)
    {
        if (gSteward.mNotices[notice] != Steward::kNoticeShown)
            continue;
        FormatOut(text, sizeof text, "%s %d", gDictionary.GetAppString(kStringNotice), notice + 1);
        DrawPenaltyBox(left, top, "#", text);
        top -= 51.0f * s;
    }
    if (viewed->mScore.mDriveThroughPending != 0)
    {
        DrawPenaltyBox(left, top, " ", gDictionary.GetAppString(kStringDriveThrough));
        top -= 51.0f * s;
    }
    // Pending stop-and-gos and a disqualification share one box, so a car with both still shows it
    // once.
    if (viewed->mScore.mNumStopGos > 0 || viewed->mScore.mFinishStatus == FINISH_DQ)
    {
        DrawPenaltyBox(left, top, "\"", "STOPNGO");
        top -= 51.0f * s;
    }
    // This is the last box of the stack, so top need not move any further.
    if (gGameState.GetPhase() == GPHASE_CHECKERED)
        DrawPenaltyBox(left, top, ")", "");
    // The pit box stands apart at 40% of the width, in the bottom row, and so does not depend on
    // how many boxes are stacked.
    if (gDataAcquisition.GetPitState() == 1)
        DrawPenaltyBox(0.4f * mWidth, mHeight - 95.0f * s, ",", gDictionary.GetAppString(kStringPit));
}

void TvHudPanel::DrawPosition()
{
    const Slot* viewed = gDynMan.PCurrentOrNull();
    const float s = mScale;
    char place[32];
    // In a race with a rolling start the place is dashed out while the viewed car's lap start time
    // is still 0.
    if (gGameState.IsRaceSession() && gGameState.IsRollingStart() && viewed->mScore.mLapStartET == 0.0f)
        CopyOut(place, sizeof place, "--/--");
    else
    {
        int32_t cars = gNumVehicles;
        const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
        // Ghost cars take up vehicle ids but are not opponents, so these two modes count only the
        // others: two vehicles of which one is a ghost give a total of 1.
        if (mode == SETTING_TIMETRIAL || mode == SETTING_DRIVERDUEL)
        {
            cars = 0;
            for (int32_t id = 0; id < gNumVehicles; ++id)
                cars += gReplayMan.IsGhostVehicle(id) ? 0 : 1;
        }
        FormatOut(place, sizeof place, "%02d/%02d", viewed->mScore.mPlace, cars);
    }
    PanelText(gDictionary.GetAppString(kStringPosition), 16.0f * s, 14.0f * s, kWhite, 0, 1, s);
    PanelText(place, 223.0f * s, 14.0f * s, kAmber, 1, 1, s);
    PanelText(gDictionary.GetAppString(kStringGapAhead), 16.0f * s, 53.0f * s, kWhite, 0, 2, s);
    PanelText(gDictionary.GetAppString(kStringGapBehind), 16.0f * s, 75.0f * s, kWhite, 0, 2, s);
    char gap[64];
    gDataAcquisition.FormatGapAhead(gap, sizeof gap);
    PanelText(gap, 223.0f * s, 53.0f * s, kAmber, 1, 2, s);
    gDataAcquisition.FormatGapBehind(gap, sizeof gap);
    PanelText(gap, 223.0f * s, 75.0f * s, kAmber, 1, 2, s);
}

void TvHudPanel::DrawLapCounter()
{
    const Slot* viewed = gDynMan.PCurrentOrNull();
    const float s = mScale;
    const int32_t maxLaps = gSteward.mMaxLaps;
    // The lap being driven is one more than those completed. The cap keeps a car that has finished
    // 10 of 10 laps at 10 instead of 11.
    const int32_t lap = std::min(viewed->mScore.mLaps + 1, maxLaps);
    char text[64];
    if (maxLaps == INT_MAX || maxLaps == kUnlimitedLaps)
        FormatOut(text, sizeof text, "%02d/--", lap);
    else
    {
        // A limit of 0 means there is no lap count to show, as outside a race; the time left takes
        // its place, or dashes while the phase is not green.
        const int32_t limit = gGameState.IsRaceSession() ? DataAcquisition::GetShownRaceLaps() : 0;
        const bool known = limit != 0;
        if (gGameState.GetPhase() != GPHASE_GREEN)
        {
            if (known)
                FormatOut(text, sizeof text, "%02d/ %02d", lap, limit);
            else
                FormatOut(text, sizeof text, "%02d/  -:--:--", lap);
        }
        else if (known)
            FormatOut(text, sizeof text, "%02d/%02d", lap, limit);
        else
        {
            // The time left is rounded to the nearest second: 3725.4 becomes 3725 and reads
            // 1:02:05. Just after the end it still rounds to 0, and from then on it is negative
            // and shown as dashes.
            const double left = std::floor(static_cast<double>(gSteward.mPhaseEnd) - gSimClock.mTime + 0.5);
            // The range is tested before the conversion because turning a double too large for an
            // int32_t into one is undefined in C++.
            if (left >= 0.0 && left < static_cast<double>(INT_MAX))
            {
                const int32_t seconds = static_cast<int32_t>(left);
                FormatOut(text, sizeof text, "%02d/  %d:%02d:%02d", lap, seconds / 3600, seconds / 60 % 60,
                          seconds % 60);
            }
            else
                FormatOut(text, sizeof text, "%02d/  -:--:--", lap);
        }
    }
    const float labelX = mWidth - 224.0f * s;
    const float valueX = mWidth - 16.0f * s;
    PanelText(gDictionary.GetAppString(kStringLap), labelX, 14.0f * s, kWhite, 0, 1, s);
    PanelText(gDictionary.GetAppString(kStringBestLap), labelX, 53.0f * s, kWhite, 0, 2, s);
    PanelText(gDictionary.GetAppString(kStringLapTime), labelX, 75.0f * s, kWhite, 0, 2, s);
    PanelText(gDictionary.GetAppString(kStringSplit), labelX, 97.0f * s, kWhite, 0, 2, s);
    PanelText(text, valueX, 14.0f * s, kAmber, 1, 1, s);
    char time[64];
    gDataAcquisition.FormatBestLapTime(time, sizeof time);
    PanelText(time, valueX, 53.0f * s, kAmber, 1, 2, s);
    gDataAcquisition.FormatCurrentLapTime(time, sizeof time);
    PanelText(time, valueX, 75.0f * s, kAmber, 1, 2, s);
    gDataAcquisition.FormatSplitGap(time, sizeof time);
    PanelText(time, valueX, 97.0f * s, kAmber, 1, 2, s);
}

void TvHudPanel::DrawGear(float x, float y, float ratio, bool translated)
{
    // Negative gears are reverse and 0 is neutral. Only the full HUD asks for the letters to be
    // translated.
    const int32_t gear = gDataAcquisition.GetGear();
    char text[16];
    if (gear < 0)
        CopyOut(text, sizeof text, translated ? gDictionary.Translate("R") : "R");
    else if (gear == 0)
        CopyOut(text, sizeof text, translated ? gDictionary.Translate("N") : "N");
    else
        FormatOut(text, sizeof text, "%d", gear);
    // The gear turns red at 0.96, later than the gear light, which is red from 0.91: at 0.93 the
    // light is red and the gear still amber.
    PanelText(text, x, y, ratio >= 0.96f ? kRed : kAmber, 2, 4, mScale);
}

void TvHudPanel::DrawRevCounter()
{
    // The rev counter hides under the in-race replay.
    if (gReplayMan.mFile.IsInstantReplay())
        return;
    const Slot* viewed = gDynMan.PCurrentOrNull();
    const float s = mScale;
    mRevCounterDial.Draw();
    const float ratio = EngineRatio();
    mGearLight.SetColour(GetGearLightColour(ratio));
    mGearLight.Draw();
    DrawWarningIcons();
    DrawAidIcons();
    // A units setting of 1 means km/h and any other value mph; the label and the figure below both
    // follow this one flag.
    const bool kph = gPlrFile.GAMEOPT_speed_units.Get() == 1;
    PanelText(kph ? "KPH" : "MPH", mWidth - 104.0f * s, mHeight - 26.0f * s, kWhite, 0, 3, s);
    char speed[16];
    // The speed is cut, not rounded, and padded to three digits, so 99.9 reads 099.
    FormatOut(speed, sizeof speed, "%03d",
              DisplayInteger(std::trunc(kph ? gDataAcquisition.GetSpeedKmh() : gDataAcquisition.GetSpeedMph())));
    PanelText(speed, mWidth - 106.0f * s, mHeight - 64.0f * s, kAmber, 0, 4, 0.52f * s);
    DrawGear(mWidth - 109.0f * s, mHeight - 158.0f * s, ratio, true);
    // The needle is drawn last so that it lies over the dial, icons and figures. The engine speed
    // is turned into rpm to match its scale.
    mRevNeedle.SetValue(static_cast<float>(viewed->mVehicle.mEngineSpeed * kRadiansToRpm));
    mRevNeedle.Draw(nullptr);
}

void TvHudPanel::DrawWarningIcons()
{
    const float s = mScale;
    const bool lowFuel = gDataAcquisition.IsFuelLow();
    // The letters are used as icons, with one letter for the normal state and another for the
    // warning. Low fuel changes two of them together.
    PanelText(lowFuel ? "J" : "H", mWidth - 53.0f * s, mHeight - 87.0f * s, kWhite, 0, 4, s);
    PanelText(lowFuel ? "G" : "F", mWidth - 42.0f * s, mHeight - 116.0f * s, kWhite, 0, 4, s);
    PanelText(gDataAcquisition.IsEngineOverheating() ? "C" : "B", mWidth - 26.0f * s, mHeight - 87.0f * s,
              kWhite, 0, 4, s);
}

void TvHudPanel::DrawAidIcons()
{
    const float s = mScale;
    // One row for each aid: its distance from the right and bottom edges in 768-line units, the
    // number IsAidOff and IsAidOn know it by, whether its setting is on, and its two glyphs.
    // Stability control counts as on only at 1, the other two at any value but 0.
    const struct
    {
        float x;
        float y;
        int32_t aid;
        bool on;
        const char* first;
        const char* second;
    } aids[] = {
        {251.0f, 88.0f, 2, gPlrFile.DRIVEAIDS_stability_control.Get() == 1, "D", "E"},
        {252.0f, 156.0f, 0, gPlrFile.DRIVEAIDS_throttle_control.Get() != 0, ")", "*"},
        {256.0f, 122.0f, 1, gPlrFile.DRIVEAIDS_antilock_brakes.Get() != 0, "+", ","},
    };
    for (const auto& aid : aids)
    {
        // There are three looks. An aid that is off has the first glyph in grey; one that is not
        // off has the first in white, or the second in white when both its setting and IsAidOn say
        // it is on.
        const bool off = gPlrFile.IsAidOff(aid.aid);
        const char* glyph = !off && aid.on && gPlrFile.IsAidOn(aid.aid) ? aid.second : aid.first;
        PanelText(glyph, mWidth - aid.x * s, mHeight - aid.y * s, off ? kGrey : kWhite, 0, 4, s);
    }
}

void TvHudPanel::DrawMiniHud()
{
    const Slot* viewed = gDynMan.PCurrentOrNull();
    const float s = mScale;
    // The background and gear are drawn before the limiter's test, so they stay steady while the
    // bar and light blink. In each 0.75 s the rest is shown for the first 0.3 s: at 10.0 s the
    // remainder is 0.25 and it shows, at 10.2 s it is 0.45 and it does not.
    mMiniBackground.Draw();
    const float ratio = EngineRatio();
    DrawGear(mWidth - 55.0f * s, mHeight - 103.0f * s, ratio, false);
    // The pit-lane limiter blinks the rest.
    if (viewed->mVehicle.IsPitLimiterOn() && std::fmod(gSimClock.mTime, 0.75) > 0.3)
        return;
    const Vehicle& car = viewed->mVehicle;
    // The bar runs from idle to maximum speed: with idle 100 and maximum 900, a speed of 500 gives
    // 0.5. A span of 0 or less gives 0 instead of a division.
    const float span = car.mMaxEngineSpeed - car.mIdleSpeed;
    const float fromIdle = span > 0.0f ? (car.mEngineSpeed - car.mIdleSpeed) / span : 0.0f;
    // One quad serves the whole bar, so colour and position must be set again before each draw.
    for (int32_t segment = 0; segment < kRevSegments; ++segment)
    {
        mRevSegment.SetColour(IsRevSegmentLit(segment, fromIdle, ratio) ? kRed : kWhite);
        mRevSegment.SetPosition(GetRevSegmentX(segment), mHeight - 77.0f * s);
        mRevSegment.Draw();
    }
    mMiniGearLight.SetColour(GetGearLightColour(ratio));
    mMiniGearLight.Draw();
}

} // namespace qorv
