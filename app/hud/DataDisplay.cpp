/*
 * Init resolves one cockpit display from the car's data: its texture, materials, fonts, background
 * pictures and layout. Update then runs once a frame and paints onto that texture in layers:
 * background, fields, page, session label. Lamps, RPM bars and shift lights go another way, as
 * texture frames set on materials, so they keep working when the texture or a font is absent. Most
 * figures come from the viewed car, while the temperatures on the pages come from gHDVehicle and
 * appear only while the player drives. Release undoes Init and also runs at its start, so a
 * display can be set up again for another car.
 */
#include "app/hud/DataDisplay.h"

#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/dynamics/HDVehicle.h"
#include "app/hud/CockpitArchive.h"
#include "app/hud/DataAcquisition.h"
#include "app/hud/HudDrawList.h"
#include "app/hud/OnScreen.h"
#include "app/player/PlayerFile.h"
#include "app/player/VehData.h"
#include "app/race/Steward.h"
#include "app/render/VidMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkFont.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/util/PhysicalConstants.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qorv
{

namespace
{

constexpr const char* kDisplayUnlit = "DATADISPLAYNL";
constexpr const char* kDisplayLit = "DATADISPLAYL";
// By the text sizes 0, 1, 2: small, medium, large.
constexpr const char* kDisplayFonts[3] = {"fntdatas", "fntdatam", "fntdatal"};
constexpr uint32_t kDisplayFontFlags = 16;
constexpr uint32_t kDisplayTextFlags = 0;
// The bars' radians per second to rpm, and the engine page's shorter one.
constexpr double kDisplayPageRadiansToRpm = 9.549296;
constexpr float kLitresToGallons = 0.26417205f;
constexpr int32_t kEnglishUnits = 1;

// In the order of DisplayLamp: Init fills mLamps by position in this table and UpdateLamps reads
// it by enumerator, so both must change together.
constexpr const char* kLampNames[kDisplayLamps] = {"LEDSL", "LEDPSY", "LEDPSR", "LEDLF",
                                                   "LEDRL", "LEDFR",  "LEDFY",  "LEDFB"};

// An empty name gives null without a search, and SetFrame later passes over a null material.
zelkMaterial* FindDisplayMaterial(const char* name)
{
    return name[0] != '\0' ? gMaterialLibrary.FindMaterial(name, nullptr, false) : nullptr;
}

// On while the session clock is in the second half of its second.
bool BlinkOn()
{
    const double time = gSimClock.mTime;
    // At 12.3 s the result is false, at 12.7 s true; exactly half a second still counts as off.
    return time - std::floor(time) > 0.5;
}

bool IsEnglishUnits()
{
    return gPlrFile.GAMEOPT_measurement_units.Get() == kEnglishUnits;
}

// A count from the file held to what the display keeps, reported when it was beyond.
int32_t ClampCount(int32_t count, int32_t most, const char* what, const char* path)
{
    // Init loops up to the result while filling mBars and mLights, so this bound keeps it inside
    // those arrays. With a most of 70, a count of 80 becomes 70 and -3 becomes 0.
    if (count >= 0 && count <= most)
        return count;
    TRACE_LINE(TRACE_ERROR, "%s of %d in %.64s held to 0..%d", what, count, path, most);
    return count < 0 ? 0 : most;
}

} // namespace

void DrawDisplayText(const char* text, int32_t x, int32_t y, zelkFont* font, zelkSurface* target, int32_t alignment)
{
    if (text == nullptr || font == nullptr || target == nullptr)
        return;
    // The text is always drawn from its left end, so the other alignments move x first. For a text
    // 31 pixels wide, right alignment subtracts 31 and centring 15, as the integer division drops
    // the half.
    if (alignment == DISPLAY_ALIGN_RIGHT || alignment == DISPLAY_ALIGN_CENTER)
    {
        int32_t width = 0;
        font->GetTextExtent(text, &width, nullptr, kDisplayTextFlags);
        x -= alignment == DISPLAY_ALIGN_RIGHT ? width : width / 2;
    }
    // The draw list receives the x already moved, together with the alignment that was asked for.
    gHudDrawList.Add(text, x, y, font->mTextColor, alignment, font->GetName());
    font->DrawText(text, static_cast<float>(x), static_cast<float>(y), target, kDisplayTextFlags);
}

void FormatDisplayTemperature(char* out, size_t size, double celsius, bool english)
{
    // Both scales meet at -40, so shifting by 40, scaling and shifting back converts: 100 Celsius
    // gives 140 * 1.8 - 40 = 212.
    const double shown = english ? (celsius + 40.0) * 1.8 - 40.0 : celsius;
    FormatOut(out, size, "%4d", DisplayInteger(shown));
}

int32_t DisplayInteger(double value)
{
    // Tested ahead of the clamp because std::clamp does not remove a NaN, and converting one to an
    // integer is undefined.
    if (!std::isfinite(value))
        return 0;
    // Clamped while still a double, since the cast is undefined for values outside the integer's
    // range.
    return static_cast<int32_t>(std::clamp(std::round(value), static_cast<double>(INT32_MIN),
                                           static_cast<double>(INT32_MAX)));
}

bool IsDisplayBarLit(int32_t index, int32_t count, const float (&range)[2], float rpm)
{
    if (count <= 0)
        return false;
    // The range is cut into count equal steps and an element lights above the start of its own
    // step. With 8 elements over 4000 to 8000 a step is 500: index 0 lights above 4000 and index 7
    // above 7500, not at 8000. An rpm equal to the threshold leaves it dark.
    return range[0] + (range[1] - range[0]) / static_cast<float>(count) * static_cast<float>(index) < rpm;
}

int32_t DataDisplay::Init(int32_t number, const VehData& car)
{
    // Frees what an earlier Init made before the pointers are overwritten. It comes before the
    // checks, so a call that returns early leaves the display empty rather than showing the former
    // car.
    Release();
    zelkScene* scene = gVidMan.GetTrackScene();
    if (scene == nullptr || number < 1 || number > VehData::kNumDisplays)
        return 0;
    mNumber = number;
    const DigitalDisplay& def = car.mDisplays[number - 1];
    // Display 1 uses names without a display number; displays 2 and 3 carry theirs in the name,
    // which is why nearly each lookup below has two forms.
    const bool first = number == 1;
    const char* path = car.mFilePath.c_str();
    char name[128];

    // When mTexture stays null the backgrounds are skipped and Update drives only lamps, bars and
    // lights. That case alone does not set the returned 1.
    if (first ? FormatCockpitName(name, sizeof name, "%s.TGA", kDisplayUnlit)
              : FormatCockpitName(name, sizeof name, "%s%d.TGA", kDisplayUnlit, number))
        mTexture = ZelkFindTexture(name, 1);

    mBarCount = ClampCount(def.mRPMBars, kDisplayMaxBars, "RPM bars", path);
    mBarRange[0] = def.mRPMBarsRange[0];
    mBarRange[1] = def.mRPMBarsRange[1];
    for (int32_t bar = 0; bar < mBarCount; ++bar)
    {
        // Bars are numbered from 0 and the lights below from 1. On display 2 the first bar is
        // RPMBAR0_2, without the car's number, while the first light is RPMLIGHT1_2_ followed by
        // it.
        const bool fits = first ? FormatCockpitName(name, sizeof name, "RPMBAR%d_%s", bar, car.mNumber)
                                : FormatCockpitName(name, sizeof name, "RPMBAR%d_%d", bar, number);
        mBars[bar] = fits ? FindDisplayMaterial(name) : nullptr;
    }
    mLightCount = ClampCount(def.mRPMLights, kDisplayMaxLights, "RPM lights", path);
    mLightRange[0] = def.mRPMLightsRange[0];
    mLightRange[1] = def.mRPMLightsRange[1];
    for (int32_t light = 0; light < mLightCount; ++light)
    {
        const bool fits =
            first ? FormatCockpitName(name, sizeof name, "RPMLIGHT%d_%s", light + 1, car.mNumber)
                  : FormatCockpitName(name, sizeof name, "RPMLIGHT%d_%d_%s", light + 1, number, car.mNumber);
        mLights[light] = fits ? FindDisplayMaterial(name) : nullptr;
    }

    mInstance = def.mInstance[0] != '\0' ? scene->FindInstance(def.mInstance, nullptr) : nullptr;
    for (int32_t field = 0; field < DigitalDisplay::ELEMENT_MAXIMUM; ++field)
        mFields[field] = def.mElements[field];
    const int32_t allSessions = DISPLAY_SESSION_PRACTICE | DISPLAY_SESSION_WARMUP | DISPLAY_SESSION_RACE;
    // The labels need all three session bits; a mask with only practice and race turns them off
    // altogether.
    mLabelsOn = (def.mSessionMask & allSessions) == allSessions;
    if (mLabelsOn)
    {
        // DrawSessionLabel picks its position by this order: 0 practice, 1 warmup, 2 race.
        const int32_t* positions[3] = {def.mPracticePos, def.mWarmupPos, def.mRacePos};
        for (int32_t label = 0; label < 3; ++label)
        {
            mLabelPos[label][0] = positions[label][0];
            mLabelPos[label][1] = positions[label][1];
        }
    }
    mPagesOn = def.mModesPosGiven != 0;
    mPageOrigin[0] = def.mModesPos[0];
    mPageOrigin[1] = def.mModesPos[1];
    for (int32_t lamp = 0; lamp < kDisplayLamps; ++lamp)
    {
        const bool fits = first ? FormatCockpitName(name, sizeof name, "%s", kLampNames[lamp])
                                : FormatCockpitName(name, sizeof name, "%s%d", kLampNames[lamp], number);
        mLamps[lamp] = fits ? FindDisplayMaterial(name) : nullptr;
    }

    // The archive stays open across the font and background loads and is closed before the single
    // return below, so no early return belongs in between.
    zelkMASFile* archive = OpenCockpitArchive(this, car);
    int32_t missing = 0;
    for (int32_t size = 0; size < 3; ++size)
    {
        // The first display's fonts are named with the UIData\Fonts path, the others by bare name
        // and number, such as fntdatas2.BMP.
        const bool fits =
            first ? FormatCockpitName(name, sizeof name, "UIData\\Fonts\\%s.BMP", kDisplayFonts[size])
                  : FormatCockpitName(name, sizeof name, "%s%d.BMP", kDisplayFonts[size], number);
        // A failed font is recorded and the loop goes on, so the remaining sizes still load. Text
        // in the absent size is dropped by DrawDisplayText.
        if (!fits || ZelkCreateFont(name, kDisplayFontFlags, &mFonts[size]) != 0)
        {
            mFonts[size] = nullptr;
            missing = 1;
        }
    }
    // The pictures are created in the texture's own format, so they can't be made without it.
    if (mTexture != nullptr)
    {
        zelkSurface** backgrounds[2] = {&mUnlit, &mLit};
        const char* files[2] = {kDisplayUnlit, kDisplayLit};
        for (int32_t lit = 0; lit < 2; ++lit)
        {
            const bool fits = first ? FormatCockpitName(name, sizeof name, "%s.TGA", files[lit])
                                    : FormatCockpitName(name, sizeof name, "%s%d.TGA", files[lit], number);
            if (!fits ||
                ZelkCreateSurface(this, backgrounds[lit], name, mTexture->mFormat, ZELK_SURFACE_SYSTEM_SURFACE) != 0)
            {
                *backgrounds[lit] = nullptr;
                missing = 1;
            }
        }
    }
    CloseCockpitArchive(this, archive);
    return missing;
}

// Fonts and background surfaces were created by Init and are released here. The texture, instance
// and materials were only looked up, so their pointers are just cleared. It may run repeatedly,
// since nothing is left to release after the first time.
void DataDisplay::Release()
{
    if (mUnlit != nullptr)
        ZelkReleaseSurface(this, mUnlit);
    if (mLit != nullptr)
        ZelkReleaseSurface(this, mLit);
    for (zelkFont*& font : mFonts)
    {
        ZelkReleaseFont(font);
        font = nullptr;
    }
    mUnlit = mLit = nullptr;
    mTexture = nullptr;
    mInstance = nullptr;
    for (zelkMaterial*& lamp : mLamps)
        lamp = nullptr;
    for (zelkMaterial*& bar : mBars)
        bar = nullptr;
    for (zelkMaterial*& light : mLights)
        light = nullptr;
    // With the counts at 0 and the flags off, UpdateBars and the page and label steps find nothing
    // to do.
    mBarCount = mLightCount = 0;
    mLabelsOn = mPagesOn = false;
}

void DataDisplay::SetVisible(bool visible)
{
    if (mInstance != nullptr)
        mInstance->SetVisible(visible ? 1 : 0, visible ? 1 : 0, 1);
}

void DataDisplay::SetFrame(const zelkMaterial* material, bool on)
{
    if (material == nullptr)
        return;
    const int32_t frame = on ? 1 : 0;
    // The material may be used on the car's body, its cockpit or the display's own instance, so
    // the frame is set on all that exist. Without a viewed car the display's instance still gets
    // it.
    if (const Slot* viewed = gDynMan.PCurrentOrNull())
    {
        const VehGraphics& graphics = viewed->mVehicle.mGraphics;
        for (zelkInstance* instance : {graphics.mBody.ins, graphics.mCockpit})
            if (instance != nullptr)
                instance->SetTextureFrame(frame, material);
    }
    if (mInstance != nullptr)
        mInstance->SetTextureFrame(frame, material);
}

void GetDisplayLampStates(bool (&on)[kDisplayLamps])
{
    // Cleared first, so without a viewed car the caller gets all lamps off instead of leftover
    // values.
    for (bool& lamp : on)
        lamp = false;
    const Slot* viewed = gDynMan.PCurrentOrNull();
    if (viewed == nullptr)
        return;
    // Read once and shared, so the blinking lamps change in step.
    const bool blink = BlinkOn();
    const DataAcquisition& data = gDataAcquisition;
    // The test stands before the blink, here and for low fuel, so it is also called in the dark
    // half of the second. It may also send the pit radio message, which would otherwise wait for
    // the lit half.
    on[LAMP_SL] = data.IsEngineOverheating() && blink;
    on[LAMP_PSY] = data.GetPitState() == 1;
    // The red pit lamp: the car stands in its box.
    on[LAMP_PSR] = viewed->mVehicle.mPitModel.mState == PITSTATE_SERVICE;
    // Disqualification takes precedence: the lamp then blinks even if a penalty is also pending,
    // and a penalty alone shows steadily.
    on[LAMP_FR] = data.IsDisqualified() ? blink : data.HasPenalty();
    on[LAMP_FY] = data.IsYellowFlag() && blink;
    on[LAMP_FB] = data.IsBlueFlag() && blink;
    on[LAMP_RL] = viewed->mVehicle.IsPitLimiterOn() && blink;
    on[LAMP_LF] = data.IsFuelLow() && blink;
}

void DataDisplay::UpdateLamps()
{
    bool on[kDisplayLamps] = {};
    GetDisplayLampStates(on);
    // Set in the order the display has always set them.
    for (int32_t lamp : {LAMP_SL, LAMP_PSY, LAMP_PSR, LAMP_FR, LAMP_FY, LAMP_FB, LAMP_RL, LAMP_LF})
        SetFrame(mLamps[lamp], on[lamp]);
}

// Frames are written for lit and unlit elements alike, so bars go out again as the engine speed
// falls. Without a viewed car the rpm is 0.
void DataDisplay::UpdateBars()
{
    const Slot* viewed = gDynMan.PCurrentOrNull();
    const float rpm =
        viewed != nullptr ? static_cast<float>(viewed->mVehicle.mEngineSpeed * kRadPerSecToRpm) : 0.0f;
    for (int32_t bar = 0; bar < mBarCount; ++bar)
        SetFrame(mBars[bar], IsDisplayBarLit(bar, mBarCount, mBarRange, rpm));
    for (int32_t light = 0; light < mLightCount; ++light)
        SetFrame(mLights[light], IsDisplayBarLit(light, mLightCount, mLightRange, rpm));
}

void DataDisplay::Text(const char* text, int32_t x, int32_t y, int32_t size, int32_t alignment)
{
    DrawDisplayText(text, x, y, GetFont(size), mTexture, alignment);
}

void DataDisplay::UpdateFields()
{
    const Slot* viewed = gDynMan.PCurrentOrNull();
    // Headings, values and mFields share one index in the loop below, so this order must follow
    // the element enumeration of DigitalDisplay.
    const char* headings[DigitalDisplay::ELEMENT_MAXIMUM] = {"G", "UV", "EF", "LM"};
    char values[DigitalDisplay::ELEMENT_MAXIMUM][24] = {};
    float fuel = viewed != nullptr ? viewed->mVehicle.mFuel : 0.0f;
    // 50 litres become 13.2 gallons and are shown as 13.
    if (IsEnglishUnits())
        fuel *= kLitresToGallons;
    FormatOut(values[DigitalDisplay::ELEMENT_FUEL], sizeof values[0], " %.0f", fuel);
    // The speed unit has its own option, independent of the measurement units used for fuel and
    // temperature.
    const float speed = gPlrFile.GAMEOPT_speed_units.Get() == 1 ? gDataAcquisition.GetSpeedKmh()
                                                                  : gDataAcquisition.GetSpeedMph();
    // The precision pads with zeros to three digits, so 87 shows as 087.
    FormatOut(values[DigitalDisplay::ELEMENT_SPEED], sizeof values[0], "%.3d",
              DisplayInteger(speed));
    const int32_t gear = gDataAcquisition.GetGear();
    // The size of 4 holds the translated letter to three characters and the terminator, although
    // the row is longer.
    if (gear <= 0)
        FormatOut(values[DigitalDisplay::ELEMENT_GEAR], 4, "%s", gDictionary.Translate(gear < 0 ? "R" : "N"));
    else
        FormatOut(values[DigitalDisplay::ELEMENT_GEAR], sizeof values[0], "%d", gear);
    char lap[15];
    gDataAcquisition.FormatCurrentLapTimeShort(lap, sizeof lap);
    CopyOut(values[DigitalDisplay::ELEMENT_LAPTIME], sizeof values[0], lap);
    for (int32_t index = 0; index < DigitalDisplay::ELEMENT_MAXIMUM; ++index)
    {
        const DisplayElement& field = mFields[index];
        // A hidden value hides its heading too, whatever mHeadingShown says.
        if (field.mValueShown == 0)
            continue;
        if (field.mHeadingShown != 0)
            Text(headings[index], field.mHeadingPos[0], field.mHeadingPos[1], field.mHeadingSize,
                 field.mHeadingAlignment);
        Text(values[index], field.mValuePos[0], field.mValuePos[1], field.mValueSize, field.mValueAlignment);
    }
}

// In a race this shows the current lap with the lap total or the time left; in other sessions the
// best lap and the split gap.
void DataDisplay::DrawLapPage()
{
    const int32_t x = mPageOrigin[0] + 96;
    const int32_t y = mPageOrigin[1] + 190;
    char text[64];
    const int32_t session = gGameState.mSession;
    const Slot* viewed = gDynMan.PCurrentOrNull();
    if (session == GSESS_RACE1 || session == GSESS_RACE2)
    {
        char label[16];
        CopyOut(label, sizeof label, gDictionary.Translate("L"));
        // mLaps counts completed laps, so a car on its first lap shows 01.
        const int32_t lap = (viewed != nullptr ? viewed->mScore.mLaps : 0) + 1;
        // Only GSESS_RACE1 asks for a lap total. GSESS_RACE2 gets 0 and so takes the branches with
        // a clock.
        const int32_t laps = session == GSESS_RACE1 ? DataAcquisition::GetShownRaceLaps() : 0;
        if (gGameState.GetPhase() == GPHASE_GREEN && laps == 0)
        {
            // Adding 0.5 before the floor rounds to the nearest second. With 3725.4 s left,
            // seconds is 3725 and the text reads 1:02:05.
            const double left = std::floor(static_cast<double>(gSteward.mPhaseEnd) - gSimClock.mTime + 0.5);
            // An end already passed, or one too far off for an integer, shows dashes; the test
            // must precede the cast.
            if (left < 0.0 || left >= static_cast<double>(INT32_MAX))
                FormatOut(text, sizeof text, "%s %02d/   -:--:--", label, lap);
            else
            {
                const int32_t seconds = static_cast<int32_t>(left);
                FormatOut(text, sizeof text, "%s %02d/   %d:%02d:%02d", label, lap, seconds / 3600,
                          seconds / 60 % 60, seconds % 60);
            }
        }
        else if (laps != 0)
            FormatOut(text, sizeof text, "%s %02d/%02d", label, lap, laps);
        else
            FormatOut(text, sizeof text, "%s %02d/   -:--:--", label, lap);
    }
    else
    {
        char best[24];
        char split[24];
        gDataAcquisition.FormatBestLapTimeShort(best, sizeof best);
        gDataAcquisition.FormatSplitGapShort(split, sizeof split);
        FormatOut(text, sizeof text, "%s   %s", best, split);
    }
    Text(text, x, y, DISPLAY_TEXT_SMALL, DISPLAY_ALIGN_LEFT);
}

void DataDisplay::DrawEnginePage()
{
    const int32_t ox = mPageOrigin[0];
    const int32_t oy = mPageOrigin[1];
    // The temperatures belong to the simulated player's car, so they give way to dashes unless the
    // player is at the wheel. The rpm below is read from the viewed car and is shown regardless.
    const Slot* player = gDynMan.PPlayerOrNull();
    const bool driven = player != nullptr && player->mVehicle.GetControl() == CONTROL_PLAYER;
    char oilLabel[16];
    char waterLabel[16];
    CopyOut(oilLabel, sizeof oilLabel, gDictionary.Translate("O"));
    CopyOut(waterLabel, sizeof waterLabel, gDictionary.Translate("W"));
    char text[64];
    if (!driven)
        FormatOut(text, sizeof text, "%s ---    %s ---", oilLabel, waterLabel);
    else
    {
        char oil[16];
        char water[16];
        // gHDVehicle keeps these two in kelvin, while the formatter expects Celsius.
        FormatDisplayTemperature(oil, sizeof oil, gHDVehicle.mOilTemp - kCelsiusToKelvin, IsEnglishUnits());
        FormatDisplayTemperature(water, sizeof water, gHDVehicle.mWaterTemp - kCelsiusToKelvin, IsEnglishUnits());
        FormatOut(text, sizeof text, "%s %s    %s %s", oilLabel, oil, waterLabel, water);
    }
    Text(text, ox + 48, oy + 190, DISPLAY_TEXT_SMALL, DISPLAY_ALIGN_LEFT);
    const Slot* viewed = gDynMan.PCurrentOrNull();
    const int32_t rpm = viewed != nullptr ? DisplayInteger(viewed->mVehicle.mEngineSpeed * kDisplayPageRadiansToRpm) : 0;
    FormatOut(text, sizeof text, "%d", rpm);
    // The number ends at the x where the large glyph after it starts, so the two stay adjacent
    // however many digits there are.
    Text(text, ox + 432, oy + 190, DISPLAY_TEXT_SMALL, DISPLAY_ALIGN_RIGHT);
    Text("S", ox + 432, oy + 190, DISPLAY_TEXT_LARGE, DISPLAY_ALIGN_LEFT);
}

void DataDisplay::DrawWheelPage(bool tyres)
{
    const int32_t ox = mPageOrigin[0];
    const int32_t oy = mPageOrigin[1];
    Text(tyres ? "WX" : "YZ", ox, oy + 156, DISPLAY_TEXT_LARGE, DISPLAY_ALIGN_LEFT);
    const char* wheels[4] = {"=", "<", "?", ">"};
    // Each column's x is the left edge of the wheel's glyph in the upper row and the right edge of
    // its temperature in the lower row.
    const int32_t columns[4] = {168, 264, 360, 456};
    const Slot* player = gDynMan.PPlayerOrNull();
    const bool driven = player != nullptr && player->mVehicle.GetControl() == CONTROL_PLAYER;
    for (int32_t wheel = 0; wheel < 4; ++wheel)
    {
        Text(wheels[wheel], ox + columns[wheel], oy + 156, DISPLAY_TEXT_LARGE, DISPLAY_ALIGN_LEFT);
        char text[16];
        if (!driven)
            CopyOut(text, sizeof text, "---");
        else
        {
            // Both readings go to the formatter as they are, with no kelvin offset as on the
            // engine page.
            const double celsius =
                tyres ? gHDVehicle.GetTyreTemperature(wheel, 1) : gHDVehicle.GetWheelTemperature(wheel);
            FormatDisplayTemperature(text, sizeof text, celsius, IsEnglishUnits());
        }
        Text(text, ox + columns[wheel], oy + 190, DISPLAY_TEXT_SMALL, DISPLAY_ALIGN_RIGHT);
    }
}

void DataDisplay::DrawPage(int32_t page)
{
    switch (page)
    {
    case 1:
        DrawLapPage();
        break;
    case 2:
        DrawEnginePage();
        break;
    case 3:
    case 4:
        DrawWheelPage(page == 3);
        break;
    // Page 0, which Update uses for modes without a page, ends here and draws nothing.
    default:
        break;
    }
}

void DataDisplay::DrawSessionLabel()
{
    const int32_t session = gGameState.mSession;
    // The practice label is the default, so a session that is neither warmup nor in the race range
    // below gets it as well.
    const char* glyphs = "JK";
    int32_t label = 0;
    if (session == GSESS_WARMUP)
    {
        glyphs = "HI";
        label = 1;
    }
    else if (session >= GSESS_RACE1 && session <= GSESS_OVERALLRESULT)
    {
        glyphs = "CD";
        label = 2;
    }
    Text(glyphs, mLabelPos[label][0], mLabelPos[label][1], DISPLAY_TEXT_LARGE, DISPLAY_ALIGN_LEFT);
}

void DataDisplay::Update()
{
    // Done before the resource check, because lamps need neither texture nor fonts.
    UpdateLamps();
    // The medium font is not required here; fields set in it are simply left out when it is null.
    if (mTexture == nullptr || mFonts[DISPLAY_TEXT_LARGE] == nullptr || mFonts[DISPLAY_TEXT_SMALL] == nullptr)
    {
        UpdateBars();
        return;
    }
    const Slot* viewed = gDynMan.PCurrentOrNull();
    const bool lit = viewed != nullptr && viewed->mVehicle.mGraphics.mHeadlightsOn != 0;
    // Copied first because it covers the previous frame's text; drawn later, it would wipe out the
    // fields and pages.
    if (zelkSurface* background = lit ? mLit : mUnlit)
        background->Blit(0, 0, mTexture, 0, 0, background->mWidth, background->mHeight, 0, 0, 0);
    UpdateBars();
    UpdateFields();
    if (mPagesOn)
    {
        // On-screen modes 0, 2, 3 and 4 show pages 1 to 4; modes 1 and 5 none.
        static constexpr int32_t kPageOfMode[6] = {1, 0, 2, 3, 4, 0};
        // The mode indexes a table of six, so a value outside 0 to 5 must be turned away first.
        const int32_t mode = gOnScreen.GetMode();
        if (mode >= 0 && mode < 6)
            DrawPage(kPageOfMode[mode]);
    }
    if (mLabelsOn)
        DrawSessionLabel();
}

} // namespace qorv
